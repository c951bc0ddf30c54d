// Stand-in for the machine-wide batch lock on the native build: a lock inside the test process, which
// batches on two threads contend for as two programs would, and a switch that says another program holds it.
#pragma once

#include <chrono>
#include <vector>

namespace fake {

// Free, nothing held elsewhere, no attempts recorded.
void resetBatchLock();
// Another program holds the lock: every attempt fails at once (without sleeping through its wait, so tests
// stay fast) as it would once its wait ran out.
void setBatchLockHeldElsewhere(bool held);
// The wait of every attempt so far, in order.
std::vector<std::chrono::milliseconds> batchLockWaits();

}  // namespace fake
