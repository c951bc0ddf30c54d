// What qel.exe prints: one line per tweak for people (report_text.cpp), or one JSON document for scripts
// (report_json.cpp, with --json). The JSON documents are a versioned contract: every one is an object with
// "schema", "command", "version", "exitCode" and, when something went wrong, "error"; docs/managing-many-machines.md
// describes each command's document field by field.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalog/tweak.h"
#include "cli/arguments.h"
#include "cli/errors.h"
#include "engine/batch_job.h"
#include "store/history_log.h"

// The version of the JSON documents' shape. A field's meaning or type never changes within one version; a
// new field may be added.
inline constexpr int kJsonSchema = 1;

// How one tweak of an apply or revert came out.
// NotInEffect: the tool succeeded, but Windows, read again after the batch, does not report the tweak in effect.
enum class TweakOutcome { Applied, Reverted, Failed, Skipped, WouldApply, WouldRevert, NotRun, NotInEffect };

// Whether a tweak's change reached the history log.
enum class HistoryMark { None, Written, Unwritten };

struct TweakLine {
    int index = 0;
    TweakOutcome outcome = TweakOutcome::NotRun;
    std::string message;
    TweakState state = TweakState::Unknown;  // after the batch, or as read before it when it did not run
    HistoryMark history = HistoryMark::None;
    RestoredFrom restored = RestoredFrom::Nothing;
};

struct BatchReport {
    BatchAction action = BatchAction::Apply;
    bool dryRun = false;
    std::optional<RestorePointStatus> restorePoint;  // empty: none was requested
    std::vector<TweakLine> tweaks;                   // in catalog order
    CliOutcome outcome;
    std::vector<int> needingRights;  // the tweaks that need rights this process lacks (exit 3)
};

struct CheckLine {
    int index = 0;
    TweakState state = TweakState::Unknown;
    // false: a one-time action, which leaves no state to read, or a record this Windows does not honour
    // (its effect says which); neither counts for or against the check.
    bool checkable = true;
    WindowsEffect effect = WindowsEffect::Honoured;
};

struct CheckReport {
    std::vector<CheckLine> tweaks;  // in catalog order
    CliOutcome outcome;
};

// People's text.
std::string listText(const TweakCatalog& catalog, const std::vector<int>& indices);
std::string showText(const TweakCatalog& catalog, const std::vector<int>& indices);
std::string batchText(const TweakCatalog& catalog, const BatchReport& report);
std::string checkText(const TweakCatalog& catalog, const CheckReport& report);
std::string historyText(const std::vector<HistoryEntry>& entries);

// The JSON documents.
std::string listJson(const TweakCatalog& catalog, const std::vector<int>& indices);
std::string showJson(const TweakCatalog& catalog, const std::vector<int>& indices);
std::string batchJson(const TweakCatalog& catalog, const BatchReport& report);
std::string checkJson(const TweakCatalog& catalog, const CheckReport& report);
std::string exportJson(const std::string& code, const std::string& name, const std::vector<std::string>& ids);
std::string historyJson(const std::vector<HistoryEntry>& entries, const CliOutcome& outcome);
std::string versionJson();
// A command that stopped before it had anything to report (bad arguments, unknown ids, an unreadable code):
// the document of its error. `command` is empty when the command line named none.
std::string errorJson(std::optional<CliCommand> command, const CliOutcome& outcome,
                      const std::vector<std::string>& unknownIds = {});

// The words a state, an outcome and an effect have in JSON: "applied", "not_applied", "unknown", "needsAdmin";
// "would_apply", "notInEffect", ...; "honoured", "noEffect", "notOnThisWindows". People's text says the same
// in words.
const char* stateWord(TweakState state);
const char* outcomeWord(TweakOutcome outcome);
const char* effectWord(WindowsEffect effect);
// A tweak is in effect: its state reads Applied.
inline bool inEffect(TweakState state) {
    return state == TweakState::Applied;
}
