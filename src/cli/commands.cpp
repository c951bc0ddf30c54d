#include "cli/commands.h"

#include <exception>

#include "cli/exit_codes.h"
#include "cli/plan.h"
#include "cli/report.h"
#include "engine/detect.h"
#include "engine/elevation.h"
#include "engine/read_back.h"
#include "store/data_folder.h"
#include "store/history_log.h"
#include "store/share_code.h"

namespace {

// Why a tweak was skipped.
constexpr char kAlreadyApplied[] = "already applied";
constexpr char kNotInEffect[] = "not in effect";

std::string joinIds(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) {
        text += (text.empty() ? "" : ", ") + id;
    }
    return text;
}

std::string joinIds(const TweakCatalog& catalog, const std::vector<int>& indices) {
    std::vector<std::string> ids;
    for (const int index : indices) {
        ids.push_back(catalog.tweaks[static_cast<size_t>(index)].id);
    }
    return joinIds(ids);
}

// Unknown ids, or a code or preset that cannot be used: said on standard error (and as JSON when asked),
// exit 2, and nothing changed.
int refuseChoice(const CliRequest& request, const TweakChoice& choice, const CliHost& host) {
    std::string error = choice.error;
    if (error.empty()) {
        error = std::string(choice.unknownIds.size() == 1 ? "unknown tweak id: " : "unknown tweak ids: ") +
                joinIds(choice.unknownIds) + " (qel list shows every id)";
    }
    const char* command = commandWord(request.command);
    host.err(std::string("qel ") + command + ": " + error + "; nothing was changed.\n");
    if (request.json) {
        host.out(requestErrorJson(request.command, error, choice.unknownIds));
    }
    return exitValue(ExitCode::BadArguments);
}

int runList(const CliRequest& request, const CliHost& host) {
    TweakCatalog catalog;
    catalog.load();
    // Every state read from the machine exactly as the window's cards read it, read-backs included.
    refreshStates(catalog);
    readBackStates(catalog, readBackIndices(catalog));
    std::vector<int> indices;
    for (size_t i = 0; i < catalog.tweaks.size(); ++i) {
        if (!request.category || catalog.tweaks[i].category == *request.category) {
            indices.push_back(static_cast<int>(i));
        }
    }
    host.out(request.json ? listJson(catalog, indices) : listText(catalog, indices));
    return exitValue(ExitCode::Done);
}

int runShow(const CliRequest& request, const CliHost& host) {
    TweakCatalog catalog;
    catalog.load();
    const TweakChoice choice = chooseTweaks(catalog, request);
    if (!choice.ok()) {
        return refuseChoice(request, choice, host);
    }
    host.out(request.json ? showJson(catalog, choice.indices) : showText(catalog, choice.indices));
    return exitValue(ExitCode::Done);
}

void print(const TweakCatalog& catalog, const BatchReport& report, bool json, const CliHost& host) {
    host.out(json ? batchJson(catalog, report) : batchText(catalog, report));
}

int runApplyOrRevert(const CliRequest& request, const CliHost& host) {
    TweakCatalog catalog;
    catalog.load();
    const TweakChoice choice = chooseTweaks(catalog, request);
    if (!choice.ok()) {
        return refuseChoice(request, choice, host);
    }
    const bool apply = request.command == CliCommand::Apply;
    BatchReport report;
    report.action = apply ? BatchAction::Apply : BatchAction::Revert;
    report.dryRun = request.dryRun;

    // Read before anything runs: what is already in the requested state is skipped, and only what is left
    // to run decides whether administrator rights are needed.
    const BatchPlan plan = planBatch(catalog, choice.indices, report.action);
    for (const PlannedTweak& planned : plan.tweaks) {
        TweakLine line;
        line.index = planned.index;
        line.state = planned.before;
        line.outcome = !planned.run     ? TweakOutcome::Skipped
                       : request.dryRun ? (apply ? TweakOutcome::WouldApply : TweakOutcome::WouldRevert)
                                        : TweakOutcome::NotRun;
        if (!planned.run) {
            line.message = apply ? kAlreadyApplied : kNotInEffect;
        }
        report.tweaks.push_back(line);
    }

    // Never a relaunch: a script's run either has the rights or is told to get them.
    report.needingRights = plan.needingRights(catalog);
    if (!report.needingRights.empty() && !isProcessElevated()) {
        report.exit = ExitCode::NeedsAdmin;
        report.error = "administrator rights are needed for " + joinIds(catalog, report.needingRights) +
                       "; run qel from an elevated prompt (Run as administrator)";
        host.err("qel " + std::string(commandWord(request.command)) + ": " + report.error + ". Nothing was changed.\n");
        if (request.json || request.dryRun) {
            print(catalog, report, request.json, host);
        }
        return exitValue(report.exit);
    }
    report.needingRights.clear();

    const std::vector<int> toRun = plan.toRun();
    if (request.dryRun || toRun.empty()) {
        print(catalog, report, request.json, host);
        return exitValue(ExitCode::Done);
    }

    // The batch runs all the same; its changes just leave no history line.
    if (!hasDataFolder()) {
        host.err("qel " + std::string(commandWord(request.command)) + ": " + kNoDataFolder + "\n");
    }
    BatchOptions options;
    options.requestRestorePoint = !request.noRestorePoint;
    options.lockWait = std::chrono::seconds(request.waitSeconds);
    options.started = host.batchStarted;
    options.useDefaultWithoutRecord = request.useDefault;
    BatchOutcome outcome = runBatch(catalog, toRun, report.action, options);
    report.restorePoint = outcome.restorePoint;

    if (outcome.busy) {
        report.exit = ExitCode::Busy;
        report.error = "another batch is running on this machine (waited " + std::to_string(request.waitSeconds) +
                       " s; --wait SECONDS waits longer)";
        for (TweakLine& line : report.tweaks) {
            if (line.outcome == TweakOutcome::NotRun) {
                line.message = kBatchBusy;
            }
        }
        host.err("qel " + std::string(commandWord(request.command)) + ": " + report.error + ". Nothing was changed.\n");
        print(catalog, report, request.json, host);
        return exitValue(report.exit);
    }

    // The batch detected the whole catalog again; the tweaks of this report read back by a query are
    // read back too, so the states printed are the machine's.
    std::vector<int> readBacks;
    for (const TweakLine& line : report.tweaks) {
        if (hasReadBack(catalog.tweaks[static_cast<size_t>(line.index)])) {
            readBacks.push_back(line.index);
        }
    }
    readBackStates(catalog, readBacks);

    bool anyFailed = false;
    for (TweakLine& line : report.tweaks) {
        for (const JobResult& result : outcome.results) {
            if (result.index == line.index && line.outcome == TweakOutcome::NotRun) {
                // A skip (nothing to restore) is neither done nor failed.
                line.outcome = result.skipped ? TweakOutcome::Skipped
                               : !result.ok   ? TweakOutcome::Failed
                               : apply        ? TweakOutcome::Applied
                                              : TweakOutcome::Reverted;
                line.message = result.message;
                anyFailed = anyFailed || (!result.ok && !result.skipped);
            }
        }
        line.state = catalog.stateOf(static_cast<size_t>(line.index));
    }
    report.exit = anyFailed ? ExitCode::TweakFailed : ExitCode::Done;
    print(catalog, report, request.json, host);
    return exitValue(report.exit);
}

int runExport(const CliRequest& request, const CliHost& host) {
    TweakCatalog catalog;
    catalog.load();
    refreshStates(catalog);
    // Only what can be read counts: commands and app removals never read as applied, so they are never in it.
    std::vector<std::string> ids;
    for (size_t i = 0; i < catalog.tweaks.size(); ++i) {
        if (catalog.stateOf(i) == TweakState::Applied) {
            ids.push_back(catalog.tweaks[i].id);
        }
    }
    const std::string code = encodeShareCode(request.exportName, ids);
    host.out(request.json ? exportJson(code, request.exportName, ids) : code + "\n");
    return exitValue(ExitCode::Done);
}

int runHistory(const CliRequest& request, const CliHost& host) {
    if (!hasDataFolder()) {
        host.err(std::string("qel history: ") + kNoDataFolder + "\n");
    }
    const std::vector<HistoryEntry> entries = readHistory(static_cast<size_t>(request.historyCount));
    host.out(request.json ? historyJson(entries) : historyText(entries));
    return exitValue(ExitCode::Done);
}

}  // namespace

int runCommand(const CliRequest& request, const CliHost& host) {
    switch (request.command) {
        case CliCommand::List:
            return runList(request, host);
        case CliCommand::Show:
            return runShow(request, host);
        case CliCommand::Apply:
        case CliCommand::Revert:
            return runApplyOrRevert(request, host);
        case CliCommand::Export:
            return runExport(request, host);
        default:
            return runHistory(request, host);
    }
}

int runQel(const std::vector<std::string>& arguments, const CliHost& host) {
    const ParsedArguments parsed = parseArguments(arguments);
    switch (parsed.outcome) {
        case ParsedArguments::Outcome::Help:
            host.out(parsed.text);
            return exitValue(ExitCode::Done);
        case ParsedArguments::Outcome::Error:
            host.err(parsed.text);
            return exitValue(ExitCode::BadArguments);
        default:
            return runCommand(parsed.request, host);
    }
}
