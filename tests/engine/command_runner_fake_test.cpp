// The shell and PowerShell layers on the native build: what they hand to runProcess, and how they turn the
// child's output and exit code into a result. The real processes are exercised under Wine.
#include <gtest/gtest.h>

#include "engine/command_runner.h"
#include "fakes/fake_process.h"

namespace {

using namespace std::chrono_literals;

class CommandRunnerFake : public ::testing::Test {
protected:
    void SetUp() override { fake::resetProcesses(); }
    void TearDown() override { fake::resetProcesses(); }

    static void reply(std::string output, int exitCode, bool timedOut = false) {
        fake::setProcessResponder([=](const fake::ProcessCall&) {
            return fake::ProcessReply{output, exitCode, timedOut};
        });
    }
};

// cmd.exe starts with /d, so no AutoRun command of the user's runs first.
TEST_F(CommandRunnerFake, ShellCommandStartsCmdFromTheSystemDirectoryWithTheLineQuotedOnce) {
    runShellCommand(
        "reg add \"HKLM\\SOFTWARE\\Policies\\Microsoft\\Windows\\DataCollection\" /v AllowTelemetry /t REG_DWORD "
        "/d 0 /f");
    runShellCommand("echo caf\xC3\xA9", 2s);

    const auto calls = fake::processCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].program, L"cmd.exe");
    EXPECT_EQ(calls[0].arguments,
              L"/d /s /c \"reg add \"HKLM\\SOFTWARE\\Policies\\Microsoft\\Windows\\DataCollection\" /v AllowTelemetry "
              L"/t REG_DWORD /d 0 /f\"");
    EXPECT_EQ(calls[0].options.applicationPath, L"C:\\Windows\\System32\\cmd.exe");
    EXPECT_EQ(calls[0].options.timeLimit, kCommandTimeLimit);
    EXPECT_EQ(calls[0].options.timeLimit, std::chrono::milliseconds(600000));
    EXPECT_TRUE(calls[0].capturesOutput);
    EXPECT_TRUE(calls[0].wait);
    // The UTF-8 line reaches the process layer as UTF-16, and the caller's own limit is passed on.
    EXPECT_EQ(calls[1].arguments, L"/d /s /c \"echo caf\u00E9\"");
    EXPECT_EQ(calls[1].options.timeLimit, 2s);
}

TEST_F(CommandRunnerFake, ShellCommandResultFromOutputAndExitCode) {
    struct Case {
        std::string output;
        int exitCode;
        bool timedOut;
        bool ok;
        std::string message;
    };
    const Case cases[] = {
        {"", 0, false, true, "Done."},
        {"", 1, false, false, "Command failed."},
        {"", -1, false, false, "Command failed."},  // the process could not be started
        {"\r\n \n", 5, false, false, "Command failed."},
        {"ab\r\n\n ", 0, false, true, "ab"},
        {"ERROR: Access is denied.\r\n", 1, false, false, "ERROR: Access is denied."},
        {" \tlead and tab\t\r\n", 0, false, true, " \tlead and tab\t"},
        {"line one\r\nline two\r\n", 0, false, true, "line one\r\nline two"},
        {"partial output\r\n", -1, true, false, "Command timed out."},
    };
    for (const Case& c : cases) {
        reply(c.output, c.exitCode, c.timedOut);
        const ActionResult result = runShellCommand("some command");
        EXPECT_EQ(result.ok, c.ok) << c.message;
        EXPECT_EQ(result.message, c.message);
    }
}

TEST_F(CommandRunnerFake, NothingStartsForAnEmptyLineOrWithoutASystemDirectory) {
    const ActionResult empty = runShellCommand("");
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.message, "No command provided.");

    // Falling back to a searched "cmd.exe" is exactly what the full path prevents.
    fake::setSystemDirectory(L"");
    const ActionResult noDirectory = runShellCommand("echo hi");
    EXPECT_FALSE(noDirectory.ok);
    EXPECT_EQ(noDirectory.message, "Command failed.");
    std::string output;
    EXPECT_EQ(runPowerShell(L"exit 0", output), -1);

    EXPECT_TRUE(fake::processCalls().empty());
}

TEST_F(CommandRunnerFake, PowerShellRunsTheScriptFromTheSystemFolderAndReturnsItsExitCode) {
    reply("script said this\r\n", 7);
    std::string output = "kept ";
    EXPECT_EQ(runPowerShell(L"Write-Output 'x'; exit 7", output), 7);
    EXPECT_EQ(output, "kept script said this\r\n");

    const auto calls = fake::processCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, L"powershell.exe");
    EXPECT_EQ(calls[0].arguments,
              L"-NoProfile -NonInteractive -ExecutionPolicy Bypass -Command \"Write-Output 'x'; exit 7\"");
    EXPECT_EQ(calls[0].options.applicationPath, L"C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
    EXPECT_EQ(calls[0].options.timeLimit, kCommandTimeLimit);
    EXPECT_TRUE(calls[0].wait);

    reply("", 0, true);
    EXPECT_EQ(runPowerShell(L"Start-Sleep 9999", output, 1s), -1);
    EXPECT_EQ(fake::processCalls().back().options.timeLimit, 1s);
}

}  // namespace
