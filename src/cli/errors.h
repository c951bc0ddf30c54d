// What went wrong, as a script reads it: each error has a fixed code word in the JSON documents
// ("error": {"code": ..., "message": ...}) and decides the exit code. The words are a promise like the exit
// codes: a script may match them, so they never change meaning and are never reused.
#pragma once

#include <string>

#include "cli/exit_codes.h"

enum class CliError {
    None,
    BadArguments,
    UnknownId,
    BadCode,
    CodeFileUnreadable,
    UnknownPreset,
    AmbiguousPreset,
    PresetsUnreadable,
    ConflictingTweaks,
    NoRights,
    LockBusy,
    TweakFailed,
    NotInEffect,
    HistoryUnwritable,
    HistoryUnreadable,
    UndoRecordsUnreadable,
    Drift,
    CouldNotFinish,
};

struct ErrorKind {
    CliError error;
    const char* code;  // the word in "error": {"code": ...}
    ExitCode exit;
    const char* meaning;  // for the fleet guide's table and for people
};

// Every error, in the order the fleet guide (docs/managing-many-machines.md) lists them.
inline constexpr ErrorKind kErrorKinds[] = {
    {CliError::BadArguments, "bad_arguments", ExitCode::BadArguments, "the command line could not be read"},
    {CliError::UnknownId, "unknown_id", ExitCode::BadArguments, "an id names no tweak of this version"},
    {CliError::BadCode, "bad_code", ExitCode::BadArguments, "a code is not a share code with at least one id"},
    {CliError::CodeFileUnreadable, "code_file_unreadable", ExitCode::BadArguments,
     "the --code-file could not be read, or is larger than 64 KiB"},
    {CliError::UnknownPreset, "unknown_preset", ExitCode::BadArguments, "no preset has the name"},
    {CliError::AmbiguousPreset, "ambiguous_preset", ExitCode::BadArguments, "more than one preset has the name"},
    {CliError::PresetsUnreadable, "presets_unreadable", ExitCode::BadArguments,
     "the presets file is there but could not be read"},
    {CliError::ConflictingTweaks, "conflicting_tweaks", ExitCode::BadArguments,
     "two of the tweaks set the same thing differently; the message names both"},
    {CliError::NoRights, "no_rights", ExitCode::NeedsAdmin, "a tweak needs administrator rights this process lacks"},
    {CliError::LockBusy, "lock_busy", ExitCode::Busy, "another batch held the lock for the whole wait"},
    {CliError::TweakFailed, "tweak_failed", ExitCode::TweakFailed, "a tweak failed; its entry says why"},
    {CliError::NotInEffect, "not_in_effect", ExitCode::TweakFailed,
     "a tweak's tool succeeded, but Windows does not report it in effect"},
    {CliError::HistoryUnwritable, "history_unwritable", ExitCode::TweakFailed,
     "a change was made but its history line could not be written"},
    {CliError::HistoryUnreadable, "history_unreadable", ExitCode::TweakFailed,
     "the history log is there but could not be read"},
    {CliError::UndoRecordsUnreadable, "undo_records_unreadable", ExitCode::TweakFailed,
     "an undo record file is there but could not be read"},
    {CliError::Drift, "drift", ExitCode::Drift, "check: a tweak is not in effect"},
    {CliError::CouldNotFinish, "could_not_finish", ExitCode::TweakFailed,
     "something failed around the command (out of memory, say)"},
};

inline const ErrorKind* errorKind(CliError error) {
    for (const ErrorKind& kind : kErrorKinds) {
        if (kind.error == error) {
            return &kind;
        }
    }
    return nullptr;
}

// The exit code an outcome gives: 0 without an error.
inline ExitCode exitFor(CliError error) {
    const ErrorKind* kind = errorKind(error);
    return kind != nullptr ? kind->exit : ExitCode::Done;
}

// What a command ended with: no error, or one and the message that says it.
struct CliOutcome {
    CliError error = CliError::None;
    std::string message;
    ExitCode exit() const { return exitFor(error); }
};
