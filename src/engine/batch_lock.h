// Two batches never interleave on one machine: the window and qel.exe, or two qel.exe, each hold this
// machine-wide lock for the whole of a batch, from the restore-point request to the last detection. It also
// keeps the history log and the restore-point timestamp to one writer at a time across programs.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// How long a batch waits for one that is already running before it gives up. Long enough for a short batch
// of another program to end, short enough that a script or a user is told soon that the machine is busy.
inline constexpr std::chrono::milliseconds kBatchLockWait = std::chrono::seconds(30);

// Whose locks a batch takes, in the order it takes them. Every batch takes its user's own: batches of one user,
// elevated or not, write the same per-user files (the history, the per-user undo records). An elevated batch
// also takes the machine's, which every elevated batch of every user takes, and always after the user's: no
// two batches ever hold one each while waiting for the other, and an elevated batch waiting for its user's
// own batch holds nothing the machine's other batches need.
enum class LockParty { User, Machine };
std::vector<LockParty> batchLockParties(bool elevated);

// The security descriptor, in the system's text form, of a party's lock objects, owned by `ownerSid` with the
// access list `rights` (the text after "D:"). The machine's carry a high mandatory label, so that no process
// below high integrity (the user's own unelevated programs among them) may open them at all, whatever the
// list grants; the user's carry none, since the user's unelevated batches use them.
std::wstring batchLockSecurityText(LockParty party, const std::wstring& ownerSid, const std::wstring& rights);

// The lock, taken on construction: each of batchLockParties(this process is elevated), in order. A mutex belongs to the thread that took it: the object must be destroyed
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
