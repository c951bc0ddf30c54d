// The App's batch and its System Restore switch: starting a batch from the interface (or handing it to an
// elevated instance), the body of the batch worker, and turning System Restore on as the side task. The
// engine does the work; this file decides when, and publishes what it found.
#include <utility>

#include "app/app.h"
#include "engine/batch_job.h"
#include "engine/command_runner.h"
#include "engine/elevation.h"
#include "engine/restore_point.h"
#include "store/data_folder.h"
#include "store/pending_selection.h"

namespace {

// Shown on every row of a batch whose worker could not be started, so the results overlay ends instead of
// showing "Working" for ever.
constexpr char kJobNotStarted[] = "Could not start the job.";

constexpr char kSystemRestoreOn[] = "System Restore is on.";
constexpr char kSystemRestoreFailed[] = "Could not enable System Restore.";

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

// A failure row for every tweak of the batch that the catalog knows.
std::vector<JobResult> everyTweakFailed(const TweakCatalog& catalog, const std::vector<int>& indices,
                                        const char* message) {
    std::vector<JobResult> results;
    for (const int index : indices) {
        if (inCatalog(catalog, index)) {
            results.push_back(JobResult{index, false, message});
        }
    }
    return results;
}

// The body of the batch worker. Its results are built apart from the App and published in one step; the
// slot's flag falls after it returns.
void runJob(App::Batch& batch, TweakCatalog& catalog, bool elevated) {
    try {
        // A batch of another program (qel.exe, or a second window) that is still running after the lock's
        // wait leaves this one unrun: every row then says so, and the overlay counts none of them done.
        BatchOptions options;
        options.elevated = elevated;
        options.readBackEverything = true;  // every card shows its state, not only the batch's
        BatchOutcome outcome =
            runBatch(catalog, batch.indices, batch.revert ? BatchAction::Revert : BatchAction::Apply, options);
        batch.restorePointStatus = outcome.restorePoint;
        batch.results = std::move(outcome.results);
        batch.notices = std::move(outcome.notices);
    } catch (...) {
        // Nothing may leave the worker, or the process ends. Each tweak has already caught its own failure,
        // so what lands here failed around them: the overlay is told that none finished (and the restore
        // point stays "unavailable", as the batch began).
        batch.results.clear();
        try {
            batch.results = everyTweakFailed(catalog, batch.indices, kTweakInterrupted);
        } catch (...) {
        }
    }
}

}  // namespace

void App::startJob(std::vector<int> indices, bool revert) {
    if (indices.empty() || batch.worker.running()) {
        return;
    }

    if (!isAdmin && anyNeedsElevation(catalog, indices)) {
        // Only an apply batch travels, as its ids on the elevated instance's command line; after a relaunch
        // for a revert the user repeats it in the new instance.
        const std::vector<std::string> ids = revert ? std::vector<std::string>() : batchIds(catalog, indices);
        if (relaunchAsAdministrator(revert ? std::wstring() : stageArguments(ids))) {
            closeRequested = true;  // the frame loop fades this instance out
        } else if (!revert) {
            // Declined or failed: this instance carries on unchanged, and the batch waits in the pending file
            // for the next start of the program.
            writePendingSelection(ids);
        }
        return;
    }

    batch.worker.joinIfFinished();  // a finished worker that no frame has joined yet
    // Asked again for every batch: the results say whether its history lines had anywhere to go.
    dataFolderFound = hasDataFolder();
    // A read-back still running reads what the batch is about to change: its answers no longer count.
    readBacks.generation.fetch_add(1);
    batch.indices = std::move(indices);
    batch.revert = revert;
    batch.restorePointStatus = RestorePointStatus::Unavailable;
    batch.results.clear();
    batch.notices.clear();
    overlay = Overlay::Results;

    if (!batch.worker.start([this, elevated = isAdmin] { runJob(batch, catalog, elevated); })) {
        // No worker: the batch ends at once with every tweak reported as not run.
        batch.results = everyTweakFailed(catalog, batch.indices, kJobNotStarted);
        batch.restorePointStatus = std::nullopt;
    }
}

void App::enableSystemRestore() {
    if (sideTask.worker.running()) {
        return;  // an enabling or an application install is running
    }
    if (!isAdmin) {
        // Nothing is handed over: the user presses the button again in the elevated instance.
        if (relaunchAsAdministrator({})) {
            closeRequested = true;
        }
        return;
    }
    sideTask.worker.joinIfFinished();
    sideTask.kind = SideTaskKind::EnableSystemRestore;
    sideTask.message.clear();
    sideTask.stop = static_cast<int>(StopRequest::Keep);
    if (!sideTask.worker.start([this] {
            bool on = false;
            try {
                on = turnOnSystemRestore(&sideTask.stop);
            } catch (...) {
            }
            sideTask.message = on ? kSystemRestoreOn : kSystemRestoreFailed;
        })) {
        sideTask.message = kSystemRestoreFailed;
    }
}

bool App::relaunchAsAdministrator(const std::wstring& arguments) {
    // Nothing is started from a folder others may change, least of all with rights.
    if (programFolderOpen) {
        return false;
    }
    // The elevated copy must find no other instance, or it would give way to this one, which is about to go.
    if (handOverInstance) {
        handOverInstance();
    }
    if (relaunchElevated(arguments)) {
        return true;
    }
    if (keepInstance) {
        keepInstance();  // declined or failed: this instance carries on, and is the first again
    }
    return false;
}
