// qel apply and qel revert: the window's batch, run from a script. What is already as asked is decided by
// the batch once it holds the lock; before it, qel reads only what it must to refuse early: whether rights
// are needed (exit 3), and for --dry-run what would change.
#include <algorithm>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/plan.h"
#include "cli/report.h"
#include "engine/detect.h"
#include "engine/elevation.h"
#include "engine/read_back.h"
#include "engine/review_lines.h"
#include "engine/undo_holds.h"
#include "engine/undoable.h"
#include "engine/windows_release.h"
#include "store/data_folder.h"
#include "store/history_index.h"
#include "store/history_log.h"
#include "store/undo_book.h"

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

// The report on both outputs, and what the run's event says of it.
void print(const TweakCatalog& catalog, const BatchReport& report, bool json, const CliHost& host, CliRun& run) {
    run.error = report.outcome.error;
    run.summary = report.outcome.error != CliError::None ? report.outcome.message : batchSummary(report);
    host.out(json ? batchJson(run, catalog, report) : batchText(catalog, report));
}

std::vector<std::string> idsOf(const TweakCatalog& catalog, const std::vector<int>& indices) {
    std::vector<std::string> ids;
    for (const int index : indices) {
        ids.push_back(catalog.tweaks[static_cast<size_t>(index)].id);
    }
    return ids;
}

// The outcome of a dry run's tweak, and what its entry says, as the batch would decide it under its lock:
// skipped as already so, or not on this machine; an apply in effect through another tweak's hold would run
// to add its own; for a revert, skipped with nothing to restore or because another tweak still sets what it
// sets, or not run when its records cannot be read; else it would run, saying what stays.
void decideDryRun(const Tweak& t, const PlannedTweak& planned, const RevertReview* revert, const std::string& through,
                  TweakLine& line) {
    const bool apply = revert == nullptr;
    if (planned.before == TweakState::NotApplicable) {
        line.outcome = TweakOutcome::Skipped;
        line.message = notApplicableReason(t);
    } else if (apply && !planned.run && !through.empty()) {
        line.outcome = TweakOutcome::WouldApply;
        line.message = "Already in effect through " + through + ".";
    } else if (!planned.run) {
        line.outcome = TweakOutcome::Skipped;
        line.message = apply ? kAlreadyApplied : kNotInEffect;
    } else if (apply) {
        line.outcome = TweakOutcome::WouldApply;
    } else if (revert->source == RevertSource::RecordsUnreadable) {
        line.outcome = TweakOutcome::NotRun;
        line.message = undoBookMessage(revert->unread);
    } else if (revert->source == RevertSource::Nothing || revert->source == RevertSource::OneTimeAction ||
               revert->source == RevertSource::HeldElsewhere) {
        line.outcome = TweakOutcome::Skipped;
        line.message = revert->source == RevertSource::Nothing         ? std::string(kNothingToRestore)
                       : revert->source == RevertSource::OneTimeAction ? std::string(kCannotBeUndone)
                                                                       : revert->holds.staysLine;
    } else {
        line.outcome = TweakOutcome::WouldRevert;
        line.message = revert->holds.staysLine;
    }
}

}  // namespace

ExitCode runApplyOrRevert(const CliRequest& request, const CliHost& host, CliRun& run) {
    const std::string prefix = std::string("qel ") + commandWord(request.command) + ": ";
    TweakCatalog catalog;
    catalog.load();
    catalog.windows = readWindowsRelease();
    const TweakChoice choice = chooseTweaks(catalog, request, host);
    if (!choice.ok()) {
        return refuseChoice(request, choice, host, run);
    }
    warnUnknown(request, choice, host);
    run.ids = idsOf(catalog, choice.indices);
    run.dryRun = request.dryRun;
    const bool apply = request.command == CliCommand::Apply;
    BatchReport report;
    report.action = apply ? BatchAction::Apply : BatchAction::Revert;
    report.dryRun = request.dryRun;
    report.unknownIds = choice.unknownIds;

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

    // What detection reads now, and for a dry run every setting too (the queries included): enough to know
    // whether rights are needed and what would change. The batch reads the machine again under its lock.
    std::vector<CheckLine> readings;
    if (request.dryRun) {
        readings = readCheckLines(catalog, indices);
    } else {
        refreshStates(catalog);
    }
    const BatchPlan plan = planBatch(catalog, indices, report.action);
    // A dry run decides from the undo records, as the batch would: where a revert's values would come from,
    // and through which tweak an apply is in effect already.
    std::optional<UndoBook> book;
    std::optional<HistoryIndex> history;
    std::optional<CatalogSettings> settings;
    if (request.dryRun) {
        book = UndoBook::open();
        history.emplace(readHistory(kHistoryKeepLines));
        settings.emplace(catalog.tweaks);
    }
    bool recordsUnread = false;
    for (size_t i = 0; i < plan.tweaks.size(); ++i) {
        const PlannedTweak& planned = plan.tweaks[i];
        TweakLine line;
        line.index = planned.index;
        line.state = planned.before;
        if (request.dryRun) {
            const auto at = static_cast<size_t>(planned.index);
            const Tweak& t = catalog.tweaks[at];
            std::optional<RevertReview> revert;
            std::string through;
            if (!apply) {
                revert = reviewRevert(t, catalog.tweaks, *settings, *book, *history, request.useDefault);
            } else if (heldByOthers(catalog.tweaks, *settings, *book, at)) {
                const int other = inEffectThrough(catalog.tweaks, *settings, *book, at);
                through = other < 0 ? std::string() : shortTitle(catalog.tweaks[static_cast<size_t>(other)]);
            }
            decideDryRun(t, planned, revert ? &*revert : nullptr, through, line);
            recordsUnread = recordsUnread || (line.outcome == TweakOutcome::NotRun);
            line.changes = reviewLines(t, readings[i].settings, report.action, revert.value_or(RevertReview{}));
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
            print(catalog, report, request.json, host, run);
        } else {
            run.error = report.outcome.error;
            run.summary = report.outcome.message;
        }
        return report.outcome.exit();
    }
    report.needingRights.clear();

    if (recordsUnread) {
        // What the revert itself would end with: those tweaks would not run.
        report.outcome = {CliError::UndoRecordsUnreadable,
                          "an undo record file is there but could not be read; those tweaks would not be reverted"};
        host.err(prefix + report.outcome.message + ".\n");
    }
    if (request.dryRun || indices.empty()) {
        print(catalog, report, request.json, host, run);
        return report.outcome.exit();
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
    for (const std::string& notice : outcome.notices) {
        host.err(prefix + notice + "\n");
    }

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
        print(catalog, report, request.json, host, run);
        return report.outcome.exit();
    }

    int failed = 0;
    int ignored = 0;  // applied, but Windows does not report it in effect
    int unrecorded = 0;
    int unread = 0;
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
            failed += line.outcome == TweakOutcome::Failed && !result.recordsUnreadable ? 1 : 0;
            ignored += line.outcome == TweakOutcome::NotInEffect ? 1 : 0;
            unread += result.recordsUnreadable ? 1 : 0;
            unrecorded += result.historyUnwritten ? 1 : 0;
        }
    }
    takeStatesAfter(catalog, report);
    for (const TweakLine& line : report.tweaks) {
        const bool changed = line.outcome == TweakOutcome::Applied || line.outcome == TweakOutcome::Reverted ||
                             line.outcome == TweakOutcome::NotInEffect;
        report.rebootRequired =
            report.rebootRequired || (changed && catalog.tweaks[static_cast<size_t>(line.index)].rebootRequired);
    }
    run.restartNeeded = report.rebootRequired;

    if (unread > 0) {
        // The values kept there are the only copy of what the machine had: those reverts did not run, and
        // the file is as it was.
        report.outcome = {CliError::UndoRecordsUnreadable,
                          std::to_string(unread) + (unread == 1 ? " tweak was" : " tweaks were") +
                              " not reverted: an undo record file is there but could not be read; each entry says "
                              "which (--use-default writes Windows' usual values instead)"};
    } else if (failed > 0) {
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
    if (unread > 0) {
        host.err(prefix + report.outcome.message + ".\n");
    }
    if (unrecorded > 0 && hasDataFolder()) {
        // Without a data folder, the line above already said why.
        host.err(prefix + "the history log could not be written: " + std::to_string(unrecorded) +
                 (unrecorded == 1 ? " change is" : " changes are") + " not recorded.\n");
    }
    print(catalog, report, request.json, host, run);
    return report.outcome.exit();
}
