// Tweaks that Windows undid: this account's history says they were applied last, and the machine says they
// are not in effect. The history is read again only when it changed (after start-up, a batch or a read-back),
// never by the cards each frame; the states are the live ones.
#include <algorithm>

#include "app/app.h"
#include "store/history_index.h"

namespace {

constexpr size_t kDateLength = 10;  // "2026-12-13" of "2026-12-13 09:07:03"

}  // namespace

void App::refreshDrift() {
    const HistoryIndex history(drift.history.entries(kHistoryKeepLines));
    drift.appliedOn.assign(catalog.tweaks.size(), std::string());
    for (size_t i = 0; i < catalog.tweaks.size(); ++i) {
        const TweakHistory* h = history.find(catalog.tweaks[i].id);
        if (h != nullptr && h->newestAction == "apply") {
            drift.appliedOn[i] = h->newestTimestamp.substr(0, kDateLength);
        }
    }
}

const std::string& App::undoneSince(size_t index) const {
    static const std::string none;
    // While a batch runs the states are being rewritten; Checking and Unknown say nothing of the machine. A
    // record this Windows does not honour was never in effect, so it cannot have been undone.
    if (index >= drift.appliedOn.size() || drift.appliedOn[index].empty() || batch.worker.running() ||
        catalog.stateOf(index) != TweakState::NotApplied || catalog.effectOf(index) != WindowsEffect::Honoured) {
        return none;
    }
    return drift.appliedOn[index];
}

bool App::cardApplied(size_t index) const {
    if (batch.worker.running() || index >= catalog.tweaks.size() || catalog.stateOf(index) != TweakState::Applied) {
        return false;
    }
    const bool removedHere = index < drift.appliedOn.size() && !drift.appliedOn[index].empty();
    return removedHere || catalog.effectOf(index) != WindowsEffect::NotOnThisWindows;
}

std::vector<int> App::undoneTweaks() const {
    std::vector<int> indices;
    for (size_t i = 0; i < drift.appliedOn.size(); ++i) {
        if (!undoneSince(i).empty()) {
            indices.push_back(static_cast<int>(i));
        }
    }
    return indices;
}

void App::reviewUndoneTweaks() {
    const std::vector<int> undone = undoneTweaks();
    if (undone.empty()) {
        return;
    }
    clearStaged();
    for (const int index : undone) {
        staged[static_cast<size_t>(index)] = 1;
    }
    review.revertIndices.clear();
    overlay = Overlay::Review;
}
