#include "engine/batch_job.h"

#include "engine/apply.h"
#include "engine/restore_point.h"
#include "store/history_log.h"

namespace {

// Where applying and reverting differ: the restore point's name, the operation and the history action.
struct BatchKind {
    const wchar_t* restorePointDescription;
    ActionResult (*operation)(const Tweak&);
    const char* historyAction;
};

std::vector<JobResult> runBatch(TweakCatalog& catalog, const std::vector<int>& indices, RestorePointStatus& status,
                                const BatchKind& kind) {
    status = createRestorePoint(kind.restorePointDescription);

    std::vector<JobResult> results;
    results.reserve(indices.size());
    for (const int index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= catalog.tweaks.size()) {
            continue;
        }
        const Tweak& tweak = catalog.tweaks[static_cast<size_t>(index)];
        // A tweak already in its target state runs again and, on success, is logged again.
        ActionResult outcome = kind.operation(tweak);
        if (outcome.ok) {
            appendHistory(tweak.id, tweak.title, kind.historyAction);
        }
        results.push_back(JobResult{index, outcome.ok, std::move(outcome.message)});
    }

    // The whole catalog, not only the job's tweaks: one change can move another card's state.
    catalog.refreshStates();
    return results;
}

}  // namespace

std::vector<JobResult> applyBatch(TweakCatalog& catalog, const std::vector<int>& indices, RestorePointStatus& status) {
    return runBatch(catalog, indices, status, {kApplyRestorePointDescription, applyTweak, kApplyAction});
}

std::vector<JobResult> revertBatch(TweakCatalog& catalog, const std::vector<int>& indices, RestorePointStatus& status) {
    return runBatch(catalog, indices, status, {kRevertRestorePointDescription, revertTweak, kRevertAction});
}
