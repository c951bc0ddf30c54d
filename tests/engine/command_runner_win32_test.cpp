// The command runner with real child processes under Wine: cmd.exe, reg.exe and qel_test_child, a program
// of our own whose command line says what to print, how to end and whether to leave a grandchild behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "base/wide_text.h"
#include "child/wine_path.h"
#include "engine/command_runner.h"
#include "engine/system_access.h"
#include "wait_until.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Bounds for "did not wait for the grandchild" and "the time limit ended it": far above the few seconds
// these take, far below the minute the sleeping processes would otherwise last.
constexpr auto kPrompt = 20s;

// The test child as a Windows path. Under Wine, CTest gives its Unix path, which Wine maps under drive Z:.
std::string childPath() {
    return winePathFromEnvironment("QEL_TEST_CHILD");
}

// ASCII paths and text, for comparing what cmd.exe prints with what the API says.
std::string narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}
std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// "0\n1\n2\n..." cut to the length asked for, as the child's pattern step writes it.
std::string countingText(size_t length) {
    std::string text;
    for (size_t k = 0; text.size() < length; ++k) {
        text += std::to_string(k) + '\n';
    }
    text.resize(length);
    return text;
}

std::string quoted(const std::string& path) {
    std::string text(1, '"');
    text += path;
    text += '"';
    return text;
}

class CommandRunner : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(child.empty()) << "QEL_TEST_CHILD is not set"; }

    // Runs the child directly, without cmd.exe in between.
    int runChild(const std::string& steps, std::string* output, const ProcessOptions& options = {},
                 bool* timedOut = nullptr) {
        return runProcess(toWide(child), toWide(steps), output, true, options, timedOut);
    }

    // The process and its grandchild, as the child's spawn step reports them.
    static unsigned pidAfter(const std::string& output, const std::string& label) {
        const size_t at = output.find(label + "=");
        return at == std::string::npos ? 0u : static_cast<unsigned>(std::stoul(output.substr(at + label.size() + 1)));
    }

    bool endsWithin(unsigned pid, int milliseconds) {
        return runChild("gone " + std::to_string(pid) + " " + std::to_string(milliseconds), nullptr) == 0;
    }

    void kill(unsigned pid) { runChild("kill " + std::to_string(pid), nullptr); }

    const std::string child = childPath();
    const std::string quotedChild = quoted(child);
};

TEST_F(CommandRunner, ExitCodeAndOutputBecomeTheResult) {
    struct Case {
        std::string steps;
        bool ok;
        std::string message;
    };
    const Case cases[] = {
        {"", true, "Done."},
        {"exit 1", false, "Command failed."},
        {"out fine", true, "fine"},
        {"out oops\\r\\n exit 2", false, "oops"},
        // Trailing CR, LF and blanks go; tabs and leading white space are the tool's own.
        {"out ab\\r\\n\\n\\s", true, "ab"},
        {"out \\s\\tab\\t\\r\\n", true, " \tab\t"},
        // Standard output and standard error share one pipe, in the order written.
        {"out A err B out C", true, "ABC"},
    };
    for (const Case& c : cases) {
        const ActionResult result = runShellCommand(quotedChild + " " + c.steps);
        EXPECT_EQ(result.ok, c.ok) << c.steps;
        EXPECT_EQ(result.message, c.message) << c.steps;
    }
}

TEST_F(CommandRunner, OutputFarBeyondThePipeBufferArrivesWholeAndInOrder) {
    std::string output = "before|";
    ASSERT_EQ(runChild("pattern 100000", &output), 0);
    EXPECT_TRUE(output == "before|" + countingText(100000)) << "got " << output.size() << " bytes";

    // Through cmd.exe the child writes into the inherited pipe just the same.
    const ActionResult viaShell = runShellCommand(quotedChild + " pattern 1000000");
    EXPECT_TRUE(viaShell.ok);
    EXPECT_TRUE(viaShell.message == countingText(1000000).substr(0, 999999)) << viaShell.message.size();
}

TEST_F(CommandRunner, InnerQuotesOfACatalogLineReachRegIntact) {
    runShellCommand("reg delete \"HKCU\\Software\\QelRunnerTest\" /f");
    const ActionResult added =
        runShellCommand("reg add \"HKCU\\Software\\QelRunnerTest\" /v \"Two Words\" /t REG_SZ /d \"a b\" /f");
    EXPECT_TRUE(added.ok) << added.message;

    std::wstring stored;
    EXPECT_TRUE(regReadString(RegistryHive::HKCU, L"Software\\QelRunnerTest", L"Two Words", stored));
    EXPECT_EQ(stored, L"a b");
    EXPECT_TRUE(runShellCommand("reg delete \"HKCU\\Software\\QelRunnerTest\" /f").ok);
}

TEST_F(CommandRunner, NothingToRunOrNothingThatStarts) {
    const ActionResult empty = runShellCommand("");
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.message, "No command provided.");

    std::string output;
    bool timedOut = true;
    EXPECT_EQ(runProcess(L"qel-no-such-program.exe", L"", &output, true, {}, &timedOut), -1);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(output, "");

    // cmd.exe itself starts and reports the missing program with its own text and exit code.
    const ActionResult missing = runShellCommand("qel-no-such-program");
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.message.empty());
}

TEST_F(CommandRunner, TheApplicationPathIsWhatStarts) {
    const std::wstring system = systemDirectory();
    ASSERT_GE(system.size(), 3u);
    EXPECT_TRUE(iswalpha(system[0]) && system[1] == L':' && system[2] == L'\\') << toUtf8(system);
    EXPECT_NE(system.back(), L'\\');

    std::string output;
    ProcessOptions shell;
    shell.applicationPath = system + L"\\cmd.exe";
    EXPECT_EQ(runProcess(L"cmd.exe", L"/s /c \"exit 7\"", &output, true, shell), 7);

    // The quoted program name names nothing that exists; only the application path can have started it.
    ProcessOptions direct;
    direct.applicationPath = toWide(child);
    output.clear();
    EXPECT_EQ(runProcess(L"qel-bogus-name.exe", L"out started exit 3", &output, true, direct), 3);
    EXPECT_EQ(output, "started");
}

TEST_F(CommandRunner, AGrandchildHoldingThePipeDoesNotHoldTheCaller) {
    // Without a limit the child runs bare; with one it runs in a job. Either way the grandchild it leaves
    // behind keeps the write end open for a minute, and is left running when the child ends normally.
    for (const std::chrono::milliseconds limit : {kNoTimeLimit, kCommandTimeLimit}) {
        ProcessOptions options;
        options.timeLimit = limit;
        std::string output;
        bool timedOut = true;
        const auto start = Clock::now();
        EXPECT_EQ(runChild("spawn 60000 out last\\sline exit 5", &output, options, &timedOut), 5);
        EXPECT_LT(Clock::now() - start, kPrompt);
        EXPECT_FALSE(timedOut);
        EXPECT_NE(output.find("last line"), std::string::npos) << output;

        const unsigned grandchild = pidAfter(output, "grandchild");
        ASSERT_NE(grandchild, 0u) << output;
        EXPECT_FALSE(endsWithin(grandchild, 0)) << "limit " << limit.count();
        kill(grandchild);
        EXPECT_TRUE(endsWithin(grandchild, 5000));
    }
}

TEST_F(CommandRunner, ATimeLimitEndsTheChildAndEverythingItStarted) {
    ProcessOptions options;
    options.timeLimit = 1500ms;
    std::string output;
    bool timedOut = false;
    auto start = Clock::now();
    EXPECT_EQ(runChild("spawn 60000 sleep 60000", &output, options, &timedOut), -1);
    EXPECT_LT(Clock::now() - start, kPrompt);
    EXPECT_TRUE(timedOut);
    const unsigned childPid = pidAfter(output, "child");
    const unsigned grandchild = pidAfter(output, "grandchild");
    ASSERT_NE(childPid, 0u) << output;
    ASSERT_NE(grandchild, 0u) << output;
    EXPECT_TRUE(endsWithin(childPid, 5000));
    if (!endsWithin(grandchild, 5000)) {
        kill(grandchild);
        ADD_FAILURE() << "the grandchild outlived the time-out";
    }

    // Without an output pipe the wait is bounded the same way.
    timedOut = false;
    start = Clock::now();
    EXPECT_EQ(runChild("sleep 60000", nullptr, options, &timedOut), -1);
    EXPECT_LT(Clock::now() - start, kPrompt);
    EXPECT_TRUE(timedOut);

    start = Clock::now();
    const ActionResult shell = runShellCommand(quotedChild + " sleep 60000", 1500ms);
    EXPECT_LT(Clock::now() - start, kPrompt);
    EXPECT_FALSE(shell.ok);
    EXPECT_EQ(shell.message, "Command timed out.");
}

TEST_F(CommandRunner, ChildrenStartInTheSystemDirectoryWithoutTheCurrentDirectoryInTheirSearch) {
    const ActionResult r = runShellCommand("cd & set NoDefaultCurrentDirectoryInExePath");
    ASSERT_TRUE(r.ok) << r.message;
    const std::string expected = narrow(systemDirectory());
    ASSERT_FALSE(expected.empty());
    const std::string firstLine = r.message.substr(0, r.message.find_first_of("\r\n"));
    EXPECT_EQ(lower(firstLine), lower(expected));
    EXPECT_NE(r.message.find("NoDefaultCurrentDirectoryInExePath=1"), std::string::npos) << r.message;
}

}  // namespace

namespace {

// Sets a variable of this process for the life of a scope (the children inherit it, as an elevated instance
// inherits what the user set in HKCU\Environment); nullptr removes it.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const std::wstring* value) : name_(name) {
        wchar_t old[32767];
        const DWORD length = GetEnvironmentVariableW(name, old, 32767);
        if (length > 0 && length < 32767) {
            old_ = std::wstring(old, length);
        }
        SetEnvironmentVariableW(name, value != nullptr ? value->c_str() : nullptr);
    }
    ~ScopedVariable() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};

// The value of NAME in the output of cmd.exe's "set", or nullopt.
std::optional<std::string> valueIn(const std::string& setOutput, const std::string& name) {
    size_t at = 0;
    while (at < setOutput.size()) {
        const size_t end = std::min(setOutput.find_first_of("\r\n", at), setOutput.size());
        const std::string line = setOutput.substr(at, end - at);
        if (lower(line.substr(0, name.size() + 1)) == lower(name + "=")) {
            return line.substr(name.size() + 1);
        }
        at = end + 1;
    }
    return std::nullopt;
}

}  // namespace

// cmd.exe runs without the AutoRun commands of the registry, which any user may set for their own account.
// Wine's cmd.exe ignores AutoRun anyway, so what is checked is the /d on the command line it was given.
TEST_F(CommandRunner, CmdIsStartedWithoutItsAutoRunCommands) {
    const ActionResult r = runShellCommand(quotedChild + " parentline");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message.substr(0, 21), "\"cmd.exe\" /d /s /c \"\"") << r.message;
}

// A folder of the user's own on PATH (here this process's PATH, which every child of the old runner
// inherited), and the other variables that decide what a child runs, reach no child: the catalog's bare tool
// names resolve in the system's own folders. PowerShell shows it: it lives in a folder of its own, not in the
// system directory that children start in (which Wine's cmd.exe searches before PATH, so a planted reg.bat
// loses to reg.exe there anyway).
TEST_F(CommandRunner, AChildsEnvironmentFindsOnlyTheSystemsOwnTools) {
    const std::filesystem::path planted = std::filesystem::temp_directory_path() /
                                          ("qel-planted-" + std::to_string(Clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(planted);
    const std::filesystem::path marker = planted / "ran.txt";
    std::ofstream(planted / "reg.bat") << "@echo planted> \"" << marker.string() << "\"\r\n";
    std::ofstream(planted / "cmd.bat") << "@echo planted> \"" << marker.string() << "\"\r\n";
    std::ofstream(planted / "powershell.bat") << "@echo planted> \"" << marker.string() << "\"\r\n";

    wchar_t path[32767];
    const DWORD length = GetEnvironmentVariableW(L"PATH", path, 32767);
    const std::wstring userPath = planted.wstring() + L";" + std::wstring(path, length);
    const std::wstring folder = planted.wstring();
    const std::wstring comSpec = (planted / "cmd.bat").wstring();
    const std::wstring one = L"1";
    const std::wstring kept = L"kept";
    const std::wstring batFirst = L".BAT;.EXE";
    const ScopedVariable pathVariable(L"PATH", &userPath);
    const ScopedVariable pathExt(L"PATHEXT", &batFirst);
    const ScopedVariable modules(L"PSModulePath", &folder);
    const ScopedVariable shell(L"ComSpec", &comSpec);
    const ScopedVariable profiling(L"COR_ENABLE_PROFILING", &one);
    const ScopedVariable profiler(L"COR_PROFILER_PATH", &comSpec);
    const ScopedVariable harmless(L"QEL_TEST_KEPT", &kept);

    const ActionResult reg = runShellCommand("reg query \"HKCU\\Software\"");
    EXPECT_TRUE(reg.ok) << reg.message;
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the planted reg.bat ran";
    // A catalog line as it stands (disable_smbv1): Wine's own PowerShell answers it, and nothing planted.
    runShellCommand(
        R"(powershell -Command "Disable-WindowsOptionalFeature -Online -FeatureName SMB1Protocol -NoRestart")");
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the planted powershell.bat ran";

    const ActionResult set = runShellCommand("set");
    ASSERT_TRUE(set.ok);
    const std::string system = narrow(systemDirectory());
    const std::string windows = system.substr(0, system.find_last_of('\\'));
    EXPECT_EQ(lower(valueIn(set.message, "PATH").value_or("")),
              lower(system + ";" + system + "\\Wbem;" + system + "\\WindowsPowerShell\\v1.0"));
    EXPECT_EQ(lower(valueIn(set.message, "ComSpec").value_or("")), lower(system + "\\cmd.exe"));
    EXPECT_EQ(lower(valueIn(set.message, "SystemRoot").value_or("")), lower(windows));
    EXPECT_EQ(valueIn(set.message, "PATHEXT").value_or(""), ".COM;.EXE;.BAT;.CMD;.VBS;.VBE;.JS;.JSE;.WSF;.WSH;.MSC");
    EXPECT_EQ(valueIn(set.message, "PSModulePath").value_or("").find(narrow(folder)), std::string::npos);
    EXPECT_FALSE(valueIn(set.message, "COR_ENABLE_PROFILING")) << set.message;
    EXPECT_FALSE(valueIn(set.message, "COR_PROFILER_PATH"));
    EXPECT_EQ(valueIn(set.message, "QEL_TEST_KEPT").value_or(""), "kept");
    EXPECT_FALSE(std::filesystem::exists(marker));

    std::error_code ignored;
    std::filesystem::remove_all(planted, ignored);
}

TEST_F(CommandRunner, OutputIsKeptToItsFirstMebibyteAndTheRestIsDrained) {
    std::string output = "before|";
    // The exit code after three MiB of output: the child was never left blocked on a full pipe.
    ASSERT_EQ(runChild("pattern 3000000 out end exit 4", &output), 4);
    EXPECT_EQ(output.size(), 7 + kOutputLimit);
    EXPECT_TRUE(output == "before|" + countingText(kOutputLimit)) << "not the first bytes, in order";

    const ActionResult viaShell = runShellCommand(quotedChild + " pattern 3000000");
    EXPECT_TRUE(viaShell.ok);
    std::string kept = countingText(kOutputLimit);
    while (kept.back() == '\n') {
        kept.pop_back();  // a message loses its trailing line ends
    }
    EXPECT_TRUE(viaShell.message == kept) << viaShell.message.size();
}

// A stop ends the child with everything it started, or leaves it running on its own; either way the caller is
// free at once, long before the child would have ended.
TEST_F(CommandRunner, AStopEndsTheWholeTreeOrLeavesTheChildRunning) {
    for (const StopRequest request : {StopRequest::EndChild, StopRequest::LeaveChild}) {
        SCOPED_TRACE(static_cast<int>(request));
        const std::filesystem::path started =
            std::filesystem::temp_directory_path() /
            ("qel-started-" + std::to_string(Clock::now().time_since_epoch().count()));
        std::atomic<int> stop{0};
        std::thread caller([&] {
            waitUntil("the child to start its grandchild", [&] { return std::filesystem::exists(started); });
            stop = static_cast<int>(request);
        });
        ProcessOptions options;
        options.stop = &stop;
        std::string output;
        const auto begin = Clock::now();
        EXPECT_EQ(runChild("spawn 60000 touch " + started.string() + " sleep 60000", &output, options), -1);
        caller.join();
        EXPECT_LT(Clock::now() - begin, kPrompt);
        const unsigned childPid = pidAfter(output, "child");
        const unsigned grandchild = pidAfter(output, "grandchild");
        ASSERT_NE(childPid, 0u) << output;
        ASSERT_NE(grandchild, 0u) << output;
        if (request == StopRequest::EndChild) {
            EXPECT_TRUE(endsWithin(childPid, 5000));
            EXPECT_TRUE(endsWithin(grandchild, 5000));
        } else {
            EXPECT_FALSE(endsWithin(childPid, 0)) << "the child was not left running";
        }
        kill(grandchild);
        kill(childPid);
        std::filesystem::remove(started);
    }
}
