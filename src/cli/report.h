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
#include "cli/run.h"
#include "engine/batch_job.h"
#include "engine/setting_reading.h"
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
    // A dry run: the lines the window's review shows under the tweak (engine/review_lines.h).
    std::vector<std::string> changes = {};
    TweakState state = TweakState::Unknown;  // after the batch, or as read before it when it did not run
    HistoryMark history = HistoryMark::None;
    RestoredFrom restored = RestoredFrom::Nothing;
};

struct BatchReport {
    BatchAction action = BatchAction::Apply;
    bool dryRun = false;
    bool rebootRequired = false;                     // a tweak that changed needs a restart
    std::vector<std::string> unknownIds;             // left out with --skip-unknown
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
    std::vector<SettingReading> settings = {};  // found and wanted, per setting
};

struct CheckReport {
    std::vector<CheckLine> tweaks;  // in catalog order
    CliOutcome outcome;
    std::vector<std::string> unknownIds;  // left out with --skip-unknown
};

// The line that sums up a batch or a check for people, as their text ends and their event says it.
std::string batchSummary(const BatchReport& report);
std::string checkSummary(const TweakCatalog& catalog, const CheckReport& report);
// Whether a check counts the line: not a one-time action, honoured by this Windows, and on this machine.
inline bool counted(const CheckLine& line) {
    return line.checkable && line.state != TweakState::NotApplicable;
}
// A counted line that only administrators may read: not drift, but the check cannot be finished without them.
inline bool locked(const CheckLine& line) {
    return counted(line) && line.state == TweakState::NeedsAdmin;
}

// People's text.
std::string listText(const TweakCatalog& catalog, const std::vector<int>& indices);
std::string showText(const TweakCatalog& catalog, const std::vector<int>& indices);
std::string batchText(const TweakCatalog& catalog, const BatchReport& report);
std::string checkText(const TweakCatalog& catalog, const CheckReport& report);
std::string historyText(const std::vector<HistoryEntry>& entries);

// The JSON documents. Each head says where, as whom and when `run` ran, and the exit code it ends with.
std::string listJson(const CliRun& run, const TweakCatalog& catalog, const std::vector<int>& indices);
std::string showJson(const CliRun& run, const TweakCatalog& catalog, const std::vector<CheckLine>& tweaks,
                     const std::vector<std::string>& unknownIds);
std::string batchJson(const CliRun& run, const TweakCatalog& catalog, const BatchReport& report);
std::string checkJson(const CliRun& run, const TweakCatalog& catalog, const CheckReport& report);
std::string exportJson(const CliRun& run, const std::string& code, const std::string& name,
                       const std::vector<std::string>& ids);
std::string historyJson(const CliRun& run, const std::vector<HistoryEntry>& entries);
std::string versionJson(const CliRun& run);
std::string helpJson(const CliRun& run, const HelpDocument& help);
// A command that stopped before it had anything to report (bad arguments, unknown ids, an unreadable code or
// history): the document of its error. `command` is empty when the command line named none.
std::string errorJson(const CliRun& run, std::optional<CliCommand> command, const CliOutcome& outcome,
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
