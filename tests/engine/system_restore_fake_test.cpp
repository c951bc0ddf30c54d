// Turning System Restore on, with the scripted process stand-in in place of PowerShell.
#include <gtest/gtest.h>

#include "engine/restore_point.h"
#include "fakes/fake_process.h"

TEST(TurnOnSystemRestore, SucceedsExactlyWhenTheScriptExitsWithZero) {
    struct Case {
        fake::ProcessReply reply;
        bool on;
    };
    const Case cases[] = {
        {{"", 0, false}, true},
        {{"Access is denied.\r\n", 1, false}, false},
        {{"", 1, false}, false},
        {{"", 0, true}, false},  // ran past its time limit
    };
    for (const Case& c : cases) {
        fake::resetProcesses();
        fake::setProcessResponder([&](const fake::ProcessCall&) { return c.reply; });
        EXPECT_EQ(turnOnSystemRestore(), c.on) << c.reply.exitCode;
        const std::vector<fake::ProcessCall> calls = fake::processCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].program, L"powershell.exe");
        // The script reaches PowerShell whole, inside the one pair of quotes of -Command.
        EXPECT_EQ(calls[0].arguments, L"-NoProfile -NonInteractive -ExecutionPolicy Bypass -Command \"" +
                                          std::wstring(kTurnOnSystemRestoreScript) + L"\"");
        EXPECT_EQ(calls[0].options.timeLimit, kCommandTimeLimit);
    }
}
