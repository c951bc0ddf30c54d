// What qel.exe's exit code tells the script that started it. The numbers are a promise to every script
// that checks them: they never change meaning.
#pragma once

enum class ExitCode : int {
    Done = 0,          // every tweak done, skipped as already in the requested state, or nothing to do
    TweakFailed = 1,   // a tweak failed, or a change could not be recorded, or something could not be read
    BadArguments = 2,  // bad arguments, or an unknown id, code or preset: nothing was changed
    NeedsAdmin = 3,    // a tweak needs administrator rights this process lacks: nothing was changed
    Busy = 4,          // another batch kept running for the whole wait: nothing was changed
    Drift = 5,         // check: a tweak is not in effect
};

inline int exitValue(ExitCode code) {
    return static_cast<int>(code);
}

// The table as every command's --help ends.
inline constexpr char kExitCodeHelp[] =
    "Exit codes:\n"
    "  0  all done (tweaks already in the requested state are skipped and count as done);\n"
    "     check: every tweak is in effect\n"
    "  1  some tweak failed (the others ran), a change could not be written to the\n"
    "     history, or what was asked for could not be read\n"
    "  2  bad arguments, or an unknown id, code or preset (nothing changed)\n"
    "  3  administrator rights needed and missing: run from an elevated prompt (nothing changed)\n"
    "  4  another batch is running on this machine (nothing changed)\n"
    "  5  check: some tweak is not in effect (drift)\n";
