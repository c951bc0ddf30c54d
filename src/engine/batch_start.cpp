// Starting a batch job from the interface and the body of the batch worker. The UI thread is the only one
// that starts jobs; the worker publishes its results and the restore-point outcome and then, as its very
// last write, lets go of jobRunning.
#include <system_error>
#include <thread>
#include <utility>

#include "app/app.h"
#include "engine/batch_job.h"
#include "engine/elevation.h"
#include "store/data_folder.h"
#include "store/pending_selection.h"

namespace {

// Shown on every row of a batch whose worker could not be started, so the results overlay ends instead of
// showing "Working" for ever.
constexpr char kJobNotStarted[] = "Could not start the job.";

bool inCatalog(const TweakCatalog& catalog, int index) {
    return index >= 0 && static_cast<size_t>(index) < catalog.tweaks.size();
}

bool anyNeedsElevation(const TweakCatalog& catalog, const std::vector<int>& indices) {
    for (const int index : indices) {
        if (inCatalog(catalog, index) && needsElevation(catalog.tweaks[static_cast<size_t>(index)])) {
            return true;
        }
    }
    return false;
}

// Every tweak of the batch, not only those that need the rights: the elevated instance stages the batch the
// user chose. Indices outside the catalog name no tweak and are left out, as the job itself would skip them.
std::vector<std::string> batchIds(const TweakCatalog& catalog, const std::vector<int>& indices) {
    std::vector<std::string> ids;
    ids.reserve(indices.size());
    for (const int index : indices) {
        if (inCatalog(catalog, index)) {
            ids.push_back(catalog.tweaks[static_cast<size_t>(index)].id);
        }
    }
    return ids;
}

}  // namespace

void App::startJob(std::vector<int> indices, bool revert) {
    if (indices.empty() || jobRunning.load()) {
        return;
    }

    if (!isAdmin && anyNeedsElevation(catalog, indices)) {
        // Only an apply batch travels; after a relaunch for a revert the user repeats it in the new instance.
        std::wstring arguments;
        if (!revert) {
            writePendingSelection(batchIds(catalog, indices));
            arguments = pendingHandoffArguments(pendingSelectionPath());
        }
        if (relaunchElevated(arguments)) {
            closeRequested = true;  // the frame loop fades this instance out
        }
        // Declined or failed: this instance carries on unchanged, and the pending file waits for the next
        // start of the program.
        return;
    }

    if (jobThread.joinable()) {
        jobThread.join();  // a finished worker that no frame has joined yet
    }
    jobIndices = std::move(indices);
    jobRevert = revert;
    restorePointStatus = RestorePointStatus::Unavailable;
    jobResults.clear();
    overlay = Overlay::Results;

    jobRunning.exchange(true);
    try {
        jobThread = std::thread(runJob, std::ref(*this));
    } catch (const std::system_error&) {
        // No worker: the batch ends at once with every tweak reported as not run.
        for (const int index : jobIndices) {
            if (inCatalog(catalog, index)) {
                jobResults.push_back(JobResult{index, false, kJobNotStarted});
            }
        }
        jobRunning.exchange(false);
    }
}

void runJob(App& app) {
    // Built apart from the App and published in one step below.
    RestorePointStatus status = RestorePointStatus::Unavailable;
    try {
        // A batch of another program (qel.exe, or a second window) that is still running after the lock's
        // wait leaves this one unrun: every row then says so, and the overlay counts none of them done.
        BatchOutcome outcome =
            runBatch(app.catalog, app.jobIndices, app.jobRevert ? BatchAction::Revert : BatchAction::Apply);
        status = outcome.restorePoint.value_or(RestorePointStatus::Unavailable);
        app.restorePointStatus = status;
        app.jobResults = std::move(outcome.results);
    } catch (...) {
        // Nothing may leave the worker, or the process ends. Each tweak has already caught its own failure,
        // so what lands here failed around them: the overlay is told that none finished.
        app.restorePointStatus = status;
        app.jobResults.clear();
        try {
            for (const int index : app.jobIndices) {
                if (inCatalog(app.catalog, index)) {
                    app.jobResults.push_back(JobResult{index, false, kTweakInterrupted});
                }
            }
        } catch (...) {
        }
    }
    // The last write: the UI thread reads the two fields above only after it has seen this.
    app.jobRunning.exchange(false);
}
