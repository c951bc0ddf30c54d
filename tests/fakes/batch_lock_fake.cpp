#include <condition_variable>
#include <mutex>

#include "engine/batch_lock.h"
#include "fakes/fake_batch_lock.h"

namespace {

std::mutex lock;
std::condition_variable released;
bool heldHere = false;
bool heldElsewhere = false;
std::vector<std::chrono::milliseconds> waits;

}  // namespace

namespace fake {

void resetBatchLock() {
    std::lock_guard<std::mutex> guard(lock);
    heldElsewhere = false;
    waits.clear();
}

void setBatchLockHeldElsewhere(bool held) {
    std::lock_guard<std::mutex> guard(lock);
    heldElsewhere = held;
}

std::vector<std::chrono::milliseconds> batchLockWaits() {
    std::lock_guard<std::mutex> guard(lock);
    return waits;
}

}  // namespace fake

struct BatchLock::Handles {};

BatchLock::BatchLock(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> guard(lock);
    waits.push_back(wait);
    if (heldElsewhere) {
        return;
    }
    if (released.wait_for(guard, wait, [] { return !heldHere; })) {
        heldHere = true;
        held_ = true;
    }
}

BatchLock::~BatchLock() {
    if (!held_) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        heldHere = false;
    }
    released.notify_all();
}
