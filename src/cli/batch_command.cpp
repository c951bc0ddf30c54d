// qel apply and qel revert: the window's batch, run from a script. What is already as asked is decided by
// the batch once it holds the lock; before it, qel reads only what it must to refuse early: whether rights
// are needed (exit 3), and for --dry-run what would change.
#include <algorithm>
#include <string>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/plan.h"
#include "cli/report.h"
#include "engine/detect.h"
#include "engine/elevation.h"
#include "engine/read_back.h"
#include "engine/windows_release.h"
#include "store/data_folder.h"

namespace {

std::string joinIds(const TweakCatalog& catalog, const std::vector<int>& indices) {
    std::string text;
    for (const int index : indices) {
        text += (text.empty() ? "" : ", ") + catalog.tweaks[static_cast<size_t>(index)].id;
    }
    return text;
}

TweakOutcome outcomeOf(const JobResult& result, bool apply) {
    // A skip (already as asked, nothing to restore) is neither done nor failed.
    return result.skipped      ? TweakOutcome::Skipped
           : !result.ok        ? TweakOutcome::Failed
           : result.notInEffect ? TweakOutcome::NotInEffect
           : apply             ? TweakOutcome::Applied
                               : TweakOutcome::Reverted;
}

// The states of the report's tweaks after the batch, which read them again itself.
void takeStatesAfter(const TweakCatalog& catalog, BatchReport& report) {
    for (TweakLine& line : report.tweaks) {
        line.state = catalog.stateOf(static_cast<size_t>(line.index));
    }
}

void print(const TweakCatalog& catalog, const BatchReport& report, bool json, const CliHost& host) {
    host.out(json ? batchJson(catalog, report) : batchText(catalog, report));
}

}  // namespace

int runApplyOrRevert(const CliRequest& request, const CliHost& host) {
    const std::string prefix = std::string("qel ") + commandWord(request.command) + ": ";
    TweakCatalog catalog;
    catalog.load();
    catalog.windows = readWindowsRelease();
    const TweakChoice choice = chooseTweaks(catalog, request, host);
    if (!choice.ok()) {
        return refuseChoice(request, choice, host);
    }
    const bool apply = request.command == CliCommand::Apply;
    BatchReport report;
    report.action = apply ? BatchAction::Apply : BatchAction::Revert;
    report.dryRun = request.dryRun;

    // A code or a preset may have been made on a machine that needed a network reset once; it runs where a
    // person names it, never as part of a set that a script applies at every start.
    std::vector<int> indices;
    for (const int index : choice.indices) {
        if (apply && !choice.byId && isOneTimeAction(catalog.tweaks[static_cast<size_t>(index)])) {
            report.tweaks.push_back({index, TweakOutcome::Skipped, kOneTimeNotNamed});
        } else {
            indices.push_back(index);
        }
    }

    // What detection reads now, and for a dry run what the queries read too: enough to know whether rights
    // are needed and what would change. The batch reads the machine again under its lock.
    if (request.dryRun) {
        readStates(catalog, indices);
    } else {
        refreshStates(catalog);
    }
    const BatchPlan plan = planBatch(catalog, indices, report.action);
    for (const PlannedTweak& planned : plan.tweaks) {
        TweakLine line;
        line.index = planned.index;
        line.state = planned.before;
        if (request.dryRun) {
            line.outcome = !planned.run ? TweakOutcome::Skipped
                           : apply      ? TweakOutcome::WouldApply
                                        : TweakOutcome::WouldRevert;
            line.message = planned.run ? "" : apply ? kAlreadyApplied : kNotInEffect;
        }
        report.tweaks.push_back(line);
    }
    std::sort(report.tweaks.begin(), report.tweaks.end(),
              [](const TweakLine& a, const TweakLine& b) { return a.index < b.index; });

    // Never a relaunch: a script's run either has the rights or is told to get them.
    report.needingRights = plan.needingRights(catalog);
    if (!report.needingRights.empty() && !isProcessElevated()) {
        report.outcome = {CliError::NoRights, "administrator rights are needed for " +
                                                  joinIds(catalog, report.needingRights) +
                                                  "; run qel from an elevated prompt (Run as administrator)"};
        host.err(prefix + report.outcome.message + ". Nothing was changed.\n");
        if (request.json || request.dryRun) {
            print(catalog, report, request.json, host);
        }
        return exitValue(report.outcome.exit());
    }
    report.needingRights.clear();

    if (request.dryRun || indices.empty()) {
        print(catalog, report, request.json, host);
        return exitValue(ExitCode::Done);
    }

    if (!hasDataFolder()) {
        host.err(prefix + kNoDataFolder + "\n");
    }
    BatchOptions options;
    options.requestRestorePoint = !request.noRestorePoint;
    options.lockWait = std::chrono::seconds(request.waitSeconds);
    options.started = host.batchStarted;
    options.useDefaultWithoutRecord = request.useDefault;
    options.waiting = [&] {
        host.err(prefix + "another batch is running on this machine; waiting up to " +
                 std::to_string(request.waitSeconds) + " s for it to finish.\n");
    };
    BatchOutcome outcome = runBatch(catalog, indices, report.action, options);
    report.restorePoint = outcome.restorePoint;

    if (outcome.busy) {
        report.outcome = {CliError::LockBusy, "another batch is running on this machine (waited " +
                                                  std::to_string(request.waitSeconds) +
                                                  " s; --wait SECONDS waits longer)"};
        for (TweakLine& line : report.tweaks) {
            if (line.outcome == TweakOutcome::NotRun) {
                line.message = kBatchBusy;
            }
        }
        host.err(prefix + report.outcome.message + ". Nothing was changed.\n");
        print(catalog, report, request.json, host);
        return exitValue(report.outcome.exit());
    }

    int failed = 0;
    int ignored = 0;  // applied, but Windows does not report it in effect
    int unrecorded = 0;
    for (TweakLine& line : report.tweaks) {
        for (const JobResult& result : outcome.results) {
            if (result.index != line.index || line.outcome != TweakOutcome::NotRun) {
                continue;
            }
            line.outcome = outcomeOf(result, apply);
            line.message = result.message;
            line.restored = result.restored;
            line.history = !result.ok                ? HistoryMark::None
                           : result.historyUnwritten ? HistoryMark::Unwritten
                                                     : HistoryMark::Written;
            failed += line.outcome == TweakOutcome::Failed ? 1 : 0;
            ignored += line.outcome == TweakOutcome::NotInEffect ? 1 : 0;
            unrecorded += result.historyUnwritten ? 1 : 0;
        }
    }
    takeStatesAfter(catalog, report);

    if (failed > 0) {
        report.outcome = {CliError::TweakFailed, std::to_string(failed) + (failed == 1 ? " tweak" : " tweaks") +
                                                     " failed; each entry says why"};
    } else if (ignored > 0) {
        report.outcome = {CliError::NotInEffect, std::to_string(ignored) + (ignored == 1 ? " tweak was" : " tweaks were") +
                                                     " applied, but Windows does not report " +
                                                     (ignored == 1 ? "it" : "them") + " in effect"};
    } else if (unrecorded > 0) {
        report.outcome = {CliError::HistoryUnwritable, std::to_string(unrecorded) +
                                                           (unrecorded == 1 ? " change was" : " changes were") +
                                                           " made but could not be written to the history"};
    }
    if (unrecorded > 0 && hasDataFolder()) {
        // Without a data folder, the line above already said why.
        host.err(prefix + "the history log could not be written: " + std::to_string(unrecorded) +
                 (unrecorded == 1 ? " change is" : " changes are") + " not recorded.\n");
    }
    print(catalog, report, request.json, host);
    return exitValue(report.outcome.exit());
}
