#include "engine/batch_job.h"

#include "engine/detect.h"
#include "engine/elevation.h"
#include "engine/restore_point.h"
#include "engine/undoable.h"
#include "store/history_index.h"
#include "store/history_log.h"

namespace {

// Where applying and reverting differ: the restore point's name, the operation and the history action.
struct BatchKind {
    const wchar_t* restorePointDescription;
    ActionResult (*operation)(const Tweak&, UndoContext&);
    const char* historyAction;
};

// One tweak through the operation, with its history line on success. Nothing thrown inside (an allocation
// that fails, say) leaves the worker: the tweak then counts as failed and the batch goes on.
JobResult runOne(const Tweak& tweak, int index, const BatchKind& kind, UndoContext& context) {
    JobResult result{index, false, {}};
    try {
        // A tweak already in its target state runs again and, on success, is logged again.
        ActionResult outcome = kind.operation(tweak, context);
        result.ok = outcome.ok;
        result.skipped = outcome.skipped;
        result.message = std::move(outcome.message);
        if (result.ok) {
            appendHistory(tweak.id, tweak.title, kind.historyAction);
        }
    } catch (...) {
        if (!result.ok) {
            result.message = kTweakInterrupted;
        }
    }
    return result;
}

// Where an index names no tweak, the batch has nothing to run or to report.
bool inCatalog(const TweakCatalog& catalog, int index) {
    return index >= 0 && static_cast<size_t>(index) < catalog.tweaks.size();
}

const BatchKind& kindOf(BatchAction action) {
    static const BatchKind apply{kApplyRestorePointDescription, applyKeepingRecord, kApplyAction};
    static const BatchKind revert{kRevertRestorePointDescription, revertToRecord, kRevertAction};
    return action == BatchAction::Revert ? revert : apply;
}

}  // namespace

BatchOutcome runBatch(TweakCatalog& catalog, const std::vector<int>& indices, BatchAction action,
                      const BatchOptions& options) {
    BatchOutcome outcome;
    const BatchKind& kind = kindOf(action);
    // Held to the end of this function, detection included, so the next batch starts from settled states.
    const BatchLock lock(options.lockWait);
    if (!lock.held()) {
        outcome.busy = true;
        for (const int index : indices) {
            if (inCatalog(catalog, index)) {
                outcome.results.push_back(JobResult{index, false, kBatchBusy});
            }
        }
        return outcome;
    }
    if (options.started != nullptr) {
        options.started();
    }

    if (options.requestRestorePoint) {
        try {
            outcome.restorePoint = createRestorePoint(kind.restorePointDescription);
        } catch (...) {
            outcome.restorePoint = RestorePointStatus::Unavailable;
        }
    }

    // The records and this account's history, read once under the lock: no other batch changes them now.
    UndoBook book = UndoBook::open();
    const HistoryIndex history(readHistory(kHistoryKeepLines));
    UndoContext context{book, history, options.elevated.value_or(isProcessElevated()), options.useDefaultWithoutRecord,
                        options.readBackTimeLimit};
    outcome.results.reserve(indices.size());
    for (const int index : indices) {
        if (inCatalog(catalog, index)) {
            outcome.results.push_back(runOne(catalog.tweaks[static_cast<size_t>(index)], index, kind, context));
        }
    }

    // The whole catalog, not only the job's tweaks: one change can move another card's state. A detection
    // cut short leaves the states it did not reach as they were.
    try {
        refreshStates(catalog);
    } catch (...) {
    }
    return outcome;
}

std::vector<JobResult> applyBatch(TweakCatalog& catalog, const std::vector<int>& indices, RestorePointStatus& status) {
    BatchOutcome outcome = runBatch(catalog, indices, BatchAction::Apply);
    status = outcome.restorePoint.value_or(RestorePointStatus::Unavailable);
    return std::move(outcome.results);
}

std::vector<JobResult> revertBatch(TweakCatalog& catalog, const std::vector<int>& indices, RestorePointStatus& status) {
    BatchOutcome outcome = runBatch(catalog, indices, BatchAction::Revert);
    status = outcome.restorePoint.value_or(RestorePointStatus::Unavailable);
    return std::move(outcome.results);
}

const char* restorePointLine(const std::optional<RestorePointStatus>& status) {
    if (!status) {
        return "Restore point: not requested";
    }
    switch (*status) {
        case RestorePointStatus::Set:
            return "Restore point: set";
        case RestorePointStatus::SystemRestoreOff:
            return "Restore point: System Restore is off (enable it on the Dashboard)";
        default:
            return "Restore point: unavailable";
    }
}
