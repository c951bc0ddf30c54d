// Stand-in for the batch locks on the native build: a lock per party (the user's, the machine's) inside the
// test process, which batches on two threads contend for as two programs would, and switches that say another
// program holds them. Each batch takes the parties batchLockParties gives for the fake's elevation, in order.
#pragma once

#include <chrono>
#include <vector>

#include "engine/batch_lock.h"

namespace fake {

// Free, nothing held elsewhere, no attempts recorded.
void resetBatchLock();
// Another program holds every lock: every attempt fails at once (without sleeping through its wait, so tests
// stay fast) as it would once its wait ran out.
void setBatchLockHeldElsewhere(bool held);
// Another program holds this party's lock (a batch of the user's without rights, say).
void setPartyLockHeldElsewhere(LockParty party, bool held);
// The wait of every attempt so far, in order.
std::vector<std::chrono::milliseconds> batchLockWaits();
// The parties the last lock taken took, in the order it took them.
std::vector<LockParty> lastLockParties();

}  // namespace fake
