// Start-up loading, the per-frame housekeeping, the Selection and the visible list of the App.
#include "app/app.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/layout.h"
#include "catalog/read_back.h"
#include "catalog/search.h"
#include "engine/command_runner.h"
#include "engine/detect.h"
#include "engine/windows_release.h"
#include "store/changelog_flag.h"
#include "store/data_folder.h"
#include "store/pending_selection.h"
#include "store/presets.h"

namespace {

// How long a shutdown waits for the inventory's worker once asked to stop. Ending its process takes a few
// milliseconds; the bound is for a system that is slow even to do that.
constexpr std::chrono::seconds kInventoryStopWait{2};

}  // namespace

App::~App() {
    finishWorkers();
}

void App::finishWorkers() {
    // Nobody will look at the list any more; its winget is ended with all it started.
    scan.stop = static_cast<int>(StopRequest::EndChild);
    // An install goes on by itself (winget, once it has begun, is best left to finish); only the wait ends.
    sideTask.stop = static_cast<int>(StopRequest::LeaveChild);
    // The read-backs only read: the query that runs is ended, and no other starts.
    readBacks.stop = static_cast<int>(StopRequest::EndChild);
    // The inventory only reads: the process asking WMI is ended, not waited for.
    inventory.stop();
    inventory.waitFor(kInventoryStopWait);
    // A batch is let finish, so that its changes and their history lines are complete before the process ends.
    batch.worker.join();
    sideTask.worker.join();
    scan.worker.join();
    readBacks.worker.join();
}

void App::setWorkerFinishedHook(const std::function<void()>& hook) {
    inventory.onFinished = hook;
    batch.worker.onFinished = hook;
    sideTask.worker.onFinished = hook;
    scan.worker.onFinished = hook;
    readBacks.worker.onFinished = hook;
}

void App::initialize() {
    loadState();
    startBackgroundTasks();
}

void App::loadState() {
    dataFolderFound = hasDataFolder();
    catalog.load();
    catalog.windows = readWindowsRelease();
    refreshStates(catalog);

    const size_t count = catalog.tweaks.size();
    staged.assign(count, 0);
    cards.expanded.assign(count, 0);
    cards.checkAnim.assign(count, 0.0f);
    cards.expandAnim.assign(count, 0.0f);
    cards.hoverAnim.assign(count, 0.0f);
    cards.oneTimeAction.assign(count, 0);
    cards.needsRights.assign(count, 0);
    cards.confirmNoEffect.assign(count, 0);
    settingFacts = CatalogSettings(catalog.tweaks);
    cards.conflicts.assign(count, {});
    for (size_t i = 0; i < count; ++i) {
        cards.oneTimeAction[i] = isOneTimeAction(catalog.tweaks[i]) ? 1 : 0;
        cards.needsRights[i] = needsElevation(catalog.tweaks[i]) ? 1 : 0;
        cards.conflicts[i] = settingFacts.conflictingTweaks(i);
    }
    cards.inEffectThrough.assign(count, -1);
    refreshHolds();
    // Registry values and services were read above; commands and Store apps are read on a worker once the
    // window is up, and their cards say "Checking..." until then.
    readBacks.startPending = true;
    refreshDrift();

    // A selection handed over by an unelevated instance is staged here, before the presets are read: the ids
    // on the command line of a relaunch, and those of a hand-off whose relaunch did not happen.
    stagePendingSelection(catalog, staged);
    stageKnownIds(catalog, handedOverIds, staged);
    dropConflictingStaged();
    LoadedPresets loaded = loadPresets();
    presets = std::move(loaded.presets);
    presetsReadable = loaded.readable;

    std::fill(std::begin(sampler.cpuHistory), std::end(sampler.cpuHistory), 0.0f);
    std::fill(std::begin(sampler.memoryHistory), std::end(sampler.memoryHistory), 0.0f);

    // A first start of this release shows the what's-new overlay until the user dismisses it.
    if (!changelogSeen()) {
        overlay = Overlay::WhatsNew;
    }
}

void App::startBackgroundTasks() {
    // The process's COM security was set by the entry point, before anything else could use COM. The
    // inventory runs on its own worker, which opens and closes COM for itself.
    takeHardwareInventory();
    startInstalledScan();
}

void App::runHousekeeping() {
    // A worker's last act is to let its flag fall, so these joins never wait in practice.
    if (batch.worker.joinIfFinished()) {
        historyCache.drop();  // the batch wrote its lines: the history page reads the log again
        drift.history.drop();
        // A batch that ran anything read every state again, commands and Store apps included. One that ran
        // nothing read only its own tweaks, and made a read-back still running then void: any card still
        // waiting for its answer gets one.
        for (size_t i = 0; i < catalog.states.size(); ++i) {
            if (catalog.stateOf(i) == TweakState::Checking) {
                startReadBacks();
                break;
            }
        }
        refreshDrift();
        refreshHolds();
    }
    if (readBacks.worker.joinIfFinished()) {
        refreshDrift();
        if (readBacks.rerunRequested) {
            startReadBacks();
        }
    }
    sideTask.worker.joinIfFinished();
    scan.worker.joinIfFinished();
    if (!hardwareKnown && inventory.finished()) {
        hardware = inventory.result();
        hardwareKnown = true;
    }
    // The window is up and faded in by then; a frame is due until it starts (frame_activity.cpp).
    if (readBacks.startPending) {
        const auto now = std::chrono::steady_clock::now();
        if (readBacks.firstFrame == std::chrono::steady_clock::time_point{}) {
            readBacks.firstFrame = now;
        } else if (now - readBacks.firstFrame >= readBacks.startDelay) {
            startReadBacks();
        }
    }
    // A scan still running keeps a rescan request for a later frame.
    if (!scan.worker.running() && scan.rescanRequested.exchange(false)) {
        startInstalledScan();
    }
    sampleSystemLoad();
}

int App::stagedCount() const {
    return static_cast<int>(std::count_if(staged.begin(), staged.end(), [](uint8_t s) { return s != 0; }));
}

std::vector<int> App::stagedIndices() const {
    std::vector<int> indices;
    for (size_t i = 0; i < staged.size(); ++i) {
        if (staged[i] != 0) {
            indices.push_back(static_cast<int>(i));
        }
    }
    return indices;
}

void App::stageIds(const std::vector<std::string>& ids) {
    std::string refused;  // a refusal is still said when later ids stage
    for (const std::string& id : ids) {
        const int index = catalog.indexOf(id);
        if (index < 0 || static_cast<size_t>(index) >= staged.size()) {
            continue;
        }
        if (catalog.stateOf(static_cast<size_t>(index)) != TweakState::Applied && !staged[static_cast<size_t>(index)] &&
            !toggleStaged(index)) {
            refused = selectionNotice;
        }
    }
    if (!refused.empty()) {
        selectionNotice = refused;
    }
}

void App::clearStaged() {
    std::fill(staged.begin(), staged.end(), uint8_t{0});
    selectionNotice.clear();
}

void App::refreshVisibleList() {
    const char* end = std::find(searchText, searchText + kSearchCapacity, '\0');
    const std::string_view text(searchText, static_cast<size_t>(end - searchText));
    if (visibleListKey.built && visibleListKey.page == page && visibleListKey.searchText == text) {
        return;
    }
    rebuildVisibleList();
    visibleListKey = VisibleListKey{true, page, std::string(text)};
}

void App::rebuildVisibleList() {
    const int p = static_cast<int>(page);
    const bool categoryPage = p >= kFirstCategoryPage && p < kFirstCategoryPage + kCategoryPageCount;
    const int categoryFilter = categoryPage ? p - kFirstCategoryPage : kNoCategoryFilter;
    // The buffer is always terminated by the text field; the bound only guards against a stray write.
    const char* end = std::find(searchText, searchText + kSearchCapacity, '\0');
    const std::string_view text(searchText, static_cast<size_t>(end - searchText));
    filterTweaks(catalog.tweaks, text, categoryFilter, visibleTweaks);
}
