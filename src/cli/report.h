// What qel.exe prints: one line per tweak for people, or one JSON document for scripts (--json). JSON is
// made by nlohmann/json, ASCII only (anything else escaped), so any console or code page reads it; text that
// is not valid UTF-8 (a tool's output in the console's code page, say) is replaced, never a failure.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalog/tweak.h"
#include "cli/arguments.h"
#include "cli/exit_codes.h"
#include "engine/batch_job.h"
#include "store/history_log.h"

// How one tweak of an apply or revert came out.
enum class TweakOutcome { Applied, Reverted, Failed, Skipped, WouldApply, WouldRevert, NotRun };

struct TweakLine {
    int index = 0;
    TweakOutcome outcome = TweakOutcome::NotRun;
    std::string message;
    TweakState state = TweakState::Unknown;  // after the batch (its own detection), or as read before it
};

struct BatchReport {
    BatchAction action = BatchAction::Apply;
    bool dryRun = false;
    std::optional<RestorePointStatus> restorePoint;  // empty: none was requested
    std::vector<TweakLine> tweaks;                   // in catalog order
    ExitCode exit = ExitCode::Done;
    std::string error;  // why nothing was changed, for the exits 3 and 4
    std::vector<int> needingRights;
};

std::string listText(const TweakCatalog& catalog, const std::vector<int>& indices);
std::string listJson(const TweakCatalog& catalog, const std::vector<int>& indices);

std::string showText(const TweakCatalog& catalog, const std::vector<int>& indices);
std::string showJson(const TweakCatalog& catalog, const std::vector<int>& indices);

std::string batchText(const TweakCatalog& catalog, const BatchReport& report);
std::string batchJson(const TweakCatalog& catalog, const BatchReport& report);

std::string exportJson(const std::string& code, const std::string& name, const std::vector<std::string>& ids);

std::string historyText(const std::vector<HistoryEntry>& entries);
std::string historyJson(const std::vector<HistoryEntry>& entries);

// The JSON document of a command that changed nothing because of what it was given (exit 2).
std::string requestErrorJson(CliCommand command, const std::string& error, const std::vector<std::string>& unknownIds);

// The words a state and a command have in JSON: "applied", "not_applied", "unknown"; "apply", "list", ...
const char* stateWord(TweakState state);
const char* commandWord(CliCommand command);
