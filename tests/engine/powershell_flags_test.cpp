// How a catalog line is started: every PowerShell it starts runs without profiles and without prompts, and
// nothing else of the line the user reviewed changes.
#include <gtest/gtest.h>

#include <string>

#include "catalog/tweak.h"
#include "engine/command_runner.h"

namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

TEST(PowerShellFlags, EveryPowerShellThatCmdStartsGetsThemAndNothingElseChanges) {
    const struct {
        const char* line;
        const char* started;
    } cases[] = {
        {"powershell -Command \"Get-Thing | Set-Thing\"",
         "powershell -NoProfile -NonInteractive -Command \"Get-Thing | Set-Thing\""},
        {"PowerShell.EXE -command x", "PowerShell.EXE -NoProfile -NonInteractive -command x"},
        {"powershell", "powershell -NoProfile -NonInteractive"},
        // What the line has already is not doubled.
        {"powershell -noprofile -Command x", "powershell -NonInteractive -noprofile -Command x"},
        {"powershell -NoProfile -NonInteractive -Command x", "powershell -NoProfile -NonInteractive -Command x"},
        // After each of cmd.exe's command separators.
        {"reg add K /f & powershell -Command y", "reg add K /f & powershell -NoProfile -NonInteractive -Command y"},
        {"a&&powershell x||  powershell.exe y|powershell z",
         "a&&powershell -NoProfile -NonInteractive x||  powershell.exe -NoProfile -NonInteractive y|powershell "
         "-NoProfile -NonInteractive z"},
        // A quoted or full name starts PowerShell just the same.
        {"\"C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe\" -Command x",
         "\"C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe\" -NoProfile -NonInteractive -Command x"},
        // Not a command of its own: an argument, text inside quotes, an escaped separator, another name.
        {"echo powershell", "echo powershell"},
        {"reg add \"HKCU\\a & powershell\" /f", "reg add \"HKCU\\a & powershell\" /f"},
        {"echo ^& powershell", "echo ^& powershell"},
        {"powershellx -Command", "powershellx -Command"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withPowerShellFlags(c.line), c.started) << c.line;
    }
}

// Over every command line of the catalog, as the review shows them: PowerShell lines gain the flags right
// after the command word, every other line starts exactly as written.
TEST(PowerShellFlags, TheCatalogsLinesStartAsReviewedPlusTheFlags) {
    TweakCatalog catalog;
    catalog.load();
    int powerShellLines = 0;
    for (const Tweak& t : catalog.tweaks) {
        for (const std::string& line : {t.applyCommand, t.revertCommand}) {
            std::string expected =
                replaceAll(line, "powershell -NoProfile -Command", "powershell -NonInteractive -NoProfile -Command");
            expected = replaceAll(expected, "powershell -Command", "powershell -NoProfile -NonInteractive -Command");
            powerShellLines += expected != line;
            EXPECT_EQ(withPowerShellFlags(line), expected) << t.id;
        }
    }
    EXPECT_GT(powerShellLines, 0);
}
