// Two batches never interleave on one machine: the window and qel.exe, or two qel.exe, each hold this
// machine-wide lock for the whole of a batch, from the restore-point request to the last detection. It also
// keeps the history log and the restore-point timestamp to one writer at a time across programs.
#pragma once

#include <chrono>
#include <memory>

// How long a batch waits for one that is already running before it gives up. Long enough for a short batch
// of another program to end, short enough that a script or a user is told soon that the machine is busy.
inline constexpr std::chrono::milliseconds kBatchLockWait = std::chrono::seconds(30);

// The lock, taken on construction. A mutex belongs to the thread that took it: the object must be destroyed
// on the thread that made it, which is the batch's own.
class BatchLock {
public:
    // Waits at most `wait`; held() then says whether the lock was taken.
    explicit BatchLock(std::chrono::milliseconds wait);
    ~BatchLock();
    BatchLock(const BatchLock&) = delete;
    BatchLock& operator=(const BatchLock&) = delete;

    // False when another batch held the lock for the whole wait, or something that is no batch of this
    // program's held its name: the batch must then not run at all.
    bool held() const { return held_; }

private:
    struct Handles;  // the platform's own objects
    std::unique_ptr<Handles> handles_;
    bool held_ = false;
};
