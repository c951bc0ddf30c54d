// Batch apply and revert jobs: a restore-point request, then every listed tweak in order through applyTweak
// or revertTweak, a history line for every success, and a fresh detection of the whole catalog. Whoever
// runs one (the window's batch worker) publishes the results.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "catalog/tweak.h"
#include "engine/batch_lock.h"
#include "engine/job_result.h"
#include "engine/read_back.h"

// The result of a tweak whose run ended in an exception rather than an outcome (out of memory, say).
inline constexpr char kTweakInterrupted[] = "Could not finish this change.";

// History action texts.
inline constexpr char kApplyAction[] = "apply";
inline constexpr char kRevertAction[] = "revert";

// The result of every tweak of a batch that found another batch running for the whole of its wait.
inline constexpr char kBatchBusy[] = "Another batch is running on this machine; nothing was changed.";

enum class BatchAction { Apply, Revert };

struct BatchOptions {
    // False skips the restore-point request (for scripts that make their own, or machines without one).
    bool requestRestorePoint = true;
    // How long to wait for a batch that is already running, in this program or another.
    std::chrono::milliseconds lockWait = kBatchLockWait;
    // Called once the lock is held, before anything changes: from here on the batch runs to its end.
    void (*started)() = nullptr;
    // A revert of a tweak with neither an undo record nor an apply in this account's history writes the
    // catalog's values anyway, instead of being skipped.
    bool useDefaultWithoutRecord = false;
    // Whether this process runs elevated and so may create the machine-wide undo folder; empty: ask Windows.
    std::optional<bool> elevated = std::nullopt;
    // How long the read of a command's or Store app's setting may take before its apply.
    std::chrono::milliseconds readBackTimeLimit = kReadBackTimeLimit;
};

struct BatchOutcome {
    // Another batch held the machine-wide lock for the whole wait: nothing ran, nothing changed, nothing
    // was detected again, and every listed tweak has a failed result saying so.
    bool busy = false;
    // What the restore-point request gave; empty when none was made (busy, or not requested).
    std::optional<RestorePointStatus> restorePoint;
    std::vector<JobResult> results;
};

// The line under a batch's results that tells what became of its restore point; `status` is empty when none
// was asked for (the batch never ran, or was told not to ask).
const char* restorePointLine(const std::optional<RestorePointStatus>& status);

// One batch, under the machine-wide batch lock: the restore-point request, every listed tweak in list order
// with a history line per success, and a fresh detection of the whole catalog. An apply first keeps a record
// of what the tweak changes; a revert puts that record back (engine/undoable.h). Indices outside the catalog
// are skipped without a result. Blocking: for the batch worker, or a console program's own thread.
BatchOutcome runBatch(TweakCatalog& catalog, const std::vector<int>& indices, BatchAction action,
                      const BatchOptions& options = {});

// runBatch with the default options, as the window runs it: one result per tweak that ran, in list order.
// `status` receives the outcome of the restore-point request, which never stops the job (Unavailable when
// another batch kept it from starting).
std::vector<JobResult> applyBatch(TweakCatalog& catalog, const std::vector<int>& indices, RestorePointStatus& status);
std::vector<JobResult> revertBatch(TweakCatalog& catalog, const std::vector<int>& indices, RestorePointStatus& status);
