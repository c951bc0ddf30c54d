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

// Which numbers the process ends with: qel's own (above), or on request the ones endpoint managers already
// act on for installers: 0 done, 3010 done and a restart needed, 1618 another installation (here: batch) in
// progress, try again later, 1603 anything else.
enum class ExitConvention { Qel, Installer };

inline constexpr int kInstallerDone = 0;
inline constexpr int kInstallerRestartNeeded = 3010;  // ERROR_SUCCESS_REBOOT_REQUIRED
inline constexpr int kInstallerBusy = 1618;           // ERROR_INSTALL_ALREADY_RUNNING
inline constexpr int kInstallerFailed = 1603;         // ERROR_INSTALL_FAILURE

// The number the process ends with. `restartNeeded`: a change that takes full effect after a restart was made.
inline int processExit(ExitCode code, ExitConvention convention, bool restartNeeded = false) {
    if (convention == ExitConvention::Qel) {
        return exitValue(code);
    }
    switch (code) {
        case ExitCode::Done:
            return restartNeeded ? kInstallerRestartNeeded : kInstallerDone;
        case ExitCode::Busy:
            return kInstallerBusy;
        default:
            return kInstallerFailed;
    }
}

// The word --exit-codes takes, and the documents' "exitCodes" field.
inline const char* conventionWord(ExitConvention convention) {
    return convention == ExitConvention::Installer ? "installer" : "qel";
}

struct ExitCodeMeaning {
    int code;
    const char* meaning;
};

// Both tables as --help --json gives them; the text below says the same for people.
inline constexpr ExitCodeMeaning kExitCodes[] = {
    {0,
     "all done (tweaks already in the requested state are skipped and count as done); check: every tweak is in "
     "effect"},
    {1,
     "some tweak failed (the others ran), a change could not be written to the history, or what was asked for "
     "could not be read"},
    {2,
     "bad arguments, or an unknown id, code or preset, or tweaks that set the same thing differently (nothing "
     "changed)"},
    {3, "administrator rights needed and missing: run from an elevated prompt (nothing changed)"},
    {4, "another batch is running on this machine (nothing changed)"},
    {5, "check: some tweak is not in effect (drift)"},
};
inline constexpr ExitCodeMeaning kInstallerExitCodes[] = {
    {kInstallerDone, "all done, no restart needed"},
    {kInstallerRestartNeeded, "all done; a change takes full effect after a restart"},
    {kInstallerBusy, "another batch is running on this machine: try again later (nothing changed)"},
    {kInstallerFailed, "anything else: the document's error says what"},
};

// The table as every command's --help ends.
inline constexpr char kExitCodeHelp[] =
    "Exit codes:\n"
    "  0  all done (tweaks already in the requested state are skipped and count as done);\n"
    "     check: every tweak is in effect\n"
    "  1  some tweak failed (the others ran), a change could not be written to the\n"
    "     history, or what was asked for could not be read\n"
    "  2  bad arguments, or an unknown id, code or preset, or tweaks that set the same\n"
    "     thing differently (nothing changed)\n"
    "  3  administrator rights needed and missing: run from an elevated prompt (nothing changed)\n"
    "  4  another batch is running on this machine (nothing changed)\n"
    "  5  check: some tweak is not in effect (drift)\n"
    "With --exit-codes installer: 0 done, 3010 done and a restart is needed, 1618 another\n"
    "batch is running (try again later), 1603 anything else.\n";
