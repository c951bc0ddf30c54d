#include "engine/batch_job.h"

#include "engine/apply.h"
#include "engine/detect.h"
#include "engine/restore_point.h"
#include "store/history_log.h"

namespace {

// Where applying and reverting differ: the restore point's name, the operation and the history action.
struct BatchKind {
    const wchar_t* restorePointDescription;
    ActionResult (*operation)(const Tweak&);
    const char* historyAction;
};

// One tweak through the operation, with its history line on success. Nothing thrown inside (an allocation
// that fails, say) leaves the worker: the tweak then counts as failed and the batch goes on.
JobResult runOne(const Tweak& tweak, int index, const BatchKind& kind) {
    JobResult result{index, false, {}};
    try {
        // A tweak already in its target state runs again and, on success, is logged again.
        ActionResult outcome = kind.operation(tweak);
        result.ok = outcome.ok;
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

std::vector<JobResult> runBatch(TweakCatalog& catalog, const std::vector<int>& indices, RestorePointStatus& status,
                                const BatchKind& kind) {
    try {
        status = createRestorePoint(kind.restorePointDescription);
    } catch (...) {
        status = RestorePointStatus::Unavailable;
    }

    std::vector<JobResult> results;
    results.reserve(indices.size());
    for (const int index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= catalog.tweaks.size()) {
            continue;
        }
        results.push_back(runOne(catalog.tweaks[static_cast<size_t>(index)], index, kind));
    }

    // The whole catalog, not only the job's tweaks: one change can move another card's state. A detection
    // cut short leaves the states it did not reach as they were.
    try {
        refreshStates(catalog);
    } catch (...) {
    }
    return results;
}

}  // namespace

std::vector<JobResult> applyBatch(TweakCatalog& catalog, const std::vector<int>& indices, RestorePointStatus& status) {
    return runBatch(catalog, indices, status, {kApplyRestorePointDescription, applyTweak, kApplyAction});
}

std::vector<JobResult> revertBatch(TweakCatalog& catalog, const std::vector<int>& indices, RestorePointStatus& status) {
    return runBatch(catalog, indices, status, {kRevertRestorePointDescription, revertTweak, kRevertAction});
}
