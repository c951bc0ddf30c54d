// The read-back worker: the states of the command and Store-app records, read in one pass whose script takes
// seconds (PowerShell above all), so never on the frame. It runs after start-up (a batch reads them again
// itself); each state is stored as soon as it is known, and a batch that starts meanwhile makes the rest of
// its answers void.
#include "app/app.h"

void App::startReadBacks() {
    readBacks.startPending = false;
    if (readBacks.worker.running()) {
        readBacks.rerunRequested = true;  // the housekeeping starts it again once this one has finished
        return;
    }
    readBacks.rerunRequested = false;
    readBacks.worker.joinIfFinished();
    const uint32_t generation = readBacks.generation.load();
    ReadBackOptions options;
    options.timeLimit = readBacks.timeLimit;
    options.stop = &readBacks.stop;
    options.elevated = isAdmin;
    readBacks.worker.start([this, generation, indices = readBackIndices(catalog), options] {
        try {
            readBackStates(catalog, indices, options,
                           [this, generation] { return readBacks.generation.load() == generation; });
        } catch (...) {
            // What was not read cannot be said: a card still waiting for its answer stops waiting.
            for (const int index : indices) {
                std::atomic<int32_t>& state = catalog.states[static_cast<size_t>(index)];
                int32_t checking = static_cast<int32_t>(TweakState::Checking);
                state.compare_exchange_strong(checking, static_cast<int32_t>(TweakState::Unknown),
                                              std::memory_order_relaxed);
            }
        }
    });
}
