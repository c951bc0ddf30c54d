/*
 * Emulates the batch locks inside one process. Each party is a flag in heldHere, guarded by one
 * mutex, and released wakes the waiters whenever flags clear. heldElsewhere makes a party fail at
 * once. Every attempt's wait, and the parties of the last successful lock, are recorded for tests.
 */
#include <condition_variable>
#include <map>
#include <mutex>

#include "engine/batch_lock.h"
#include "engine/elevation.h"
#include "fakes/fake_batch_lock.h"

namespace {

std::mutex lock;
std::condition_variable released;
// Flags of the parties held by BatchLock objects in this process; a party with no entry reads as
// free.
std::map<LockParty, bool> heldHere;
std::map<LockParty, bool> heldElsewhere;
std::vector<std::chrono::milliseconds> waits;
std::vector<LockParty> lastTaken;

}  // namespace

namespace fake {

void resetBatchLock() {
    std::lock_guard<std::mutex> guard(lock);
    heldElsewhere.clear();
    waits.clear();
    lastTaken.clear();
}

void setBatchLockHeldElsewhere(bool held) {
    std::lock_guard<std::mutex> guard(lock);
    heldElsewhere[LockParty::User] = held;
    heldElsewhere[LockParty::Machine] = held;
}

void setPartyLockHeldElsewhere(LockParty party, bool held) {
    std::lock_guard<std::mutex> guard(lock);
    heldElsewhere[party] = held;
}

std::vector<std::chrono::milliseconds> batchLockWaits() {
    std::lock_guard<std::mutex> guard(lock);
    return waits;
}

std::vector<LockParty> lastLockParties() {
    std::lock_guard<std::mutex> guard(lock);
    return lastTaken;
}

}  // namespace fake

// The parties this lock holds, in the order taken.
struct BatchLock::Handles {
    std::vector<LockParty> held;
};

BatchLock::BatchLock(std::chrono::milliseconds wait) : handles_(std::make_unique<Handles>()) {
    const std::vector<LockParty> parties = batchLockParties(isProcessElevated());
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::unique_lock<std::mutex> guard(lock);
    waits.push_back(wait);
    for (const LockParty party : parties) {
        // A party held elsewhere fails without waiting. Otherwise the wait ends as soon as no
        // holder in this process has the party, since the predicate is checked first, so a free
        // party is taken at once even with a zero wait.
        if (heldElsewhere[party] || !released.wait_until(guard, deadline, [party] { return !heldHere[party]; })) {
            // On failure every party already taken is given back and waiters are woken, so a
            // half-taken lock holds nothing. held_ stays false and lastTaken keeps its earlier
            // value.
            for (const LockParty taken : handles_->held) {
                heldHere[taken] = false;
            }
            handles_->held.clear();
            released.notify_all();
            return;
        }
        heldHere[party] = true;
        handles_->held.push_back(party);
    }
    lastTaken = handles_->held;
    held_ = true;
}

BatchLock::~BatchLock() {
    // A lock that failed took nothing, so it has nothing to release.
    if (!held_) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const LockParty party : handles_->held) {
            heldHere[party] = false;
        }
    }
    released.notify_all();
}
