// What qel.exe's exit code tells the script that started it. The numbers are a promise to every script
// that checks them: they never change meaning.
#pragma once

enum class ExitCode : int {
    Done = 0,          // every tweak done, skipped as already in the requested state, or nothing to do
    TweakFailed = 1,   // at least one tweak ran and failed; the others ran
    BadArguments = 2,  // bad arguments, or an unknown id, code or preset: nothing was changed
    NeedsAdmin = 3,    // a tweak needs administrator rights this process lacks: nothing was changed
    Busy = 4,          // another batch kept running for the whole wait: nothing was changed
};

inline int exitValue(ExitCode code) {
    return static_cast<int>(code);
}

// The table as every command's --help ends.
inline constexpr char kExitCodeHelp[] =
    "Exit codes:\n"
    "  0  all done (tweaks already in the requested state are skipped and count as done)\n"
    "  1  some tweak failed (the others ran)\n"
    "  2  bad arguments, or an unknown id, code or preset (nothing changed)\n"
    "  3  administrator rights needed and missing: run from an elevated prompt (nothing changed)\n"
    "  4  another batch is running on this machine (nothing changed)\n";
