// Batch apply and revert jobs: a restore-point request, then every listed tweak in order through applyTweak
// or revertTweak, a history line for every success, and a fresh detection of the whole catalog. Whoever
// runs one (the window's batch worker) publishes the results.
#pragma once

#include <chrono>
#include <functional>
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
// A history line that is no change of a tweak but something the program did on its own and tells once.
inline constexpr char kNoteAction[] = "note";
inline constexpr char kMachineFolderNoteId[] = "machine_folder";

// The result of every tweak of a batch that found another batch running for the whole of its wait.
inline constexpr char kBatchBusy[] = "Another batch is running on this machine; nothing was changed.";

// Why a tweak was skipped: the machine, read once the batch held the lock, already had it as asked.
inline constexpr char kAlreadyApplied[] = "Already applied.";
inline constexpr char kNotInEffect[] = "Not in effect.";

// The result of a change that was made but could not be written to the history.
inline constexpr char kAppliedHistoryUnwritten[] = "Applied, but the history could not be written.";
// The result of an apply whose tool succeeded while Windows, read again after the batch, does not report the
// tweak in effect (a policy, the edition or the tool itself ignored it), and the note its history line gets.
inline constexpr char kAppliedNotInEffect[] = "Applied, but Windows does not report it in effect.";
inline constexpr char kNotInEffectNote[] = "not in effect";
inline constexpr char kRevertedHistoryUnwritten[] = "Reverted, but the history could not be written.";

enum class BatchAction { Apply, Revert };

struct BatchOptions {
    // False skips the restore-point request (for scripts that make their own, or machines without one).
    bool requestRestorePoint = true;
    // How long to wait for a batch that is already running, in this program or another.
    std::chrono::milliseconds lockWait = kBatchLockWait;
    // Called once the lock is held, before anything changes: from here on the batch runs to its end.
    void (*started)() = nullptr;
    // Called when another batch holds the lock at the start, before this one waits for it: a console can
    // say why nothing seems to happen. Not called when the lock is free.
    std::function<void()> waiting = nullptr;
    // A revert of a tweak with neither an undo record nor an apply in this account's history writes the
    // catalog's values anyway, instead of being skipped.
    bool useDefaultWithoutRecord = false;
    // Whether this process runs elevated and so may create the machine-wide undo folder; empty: ask Windows.
    std::optional<bool> elevated = std::nullopt;
    // How long the read of a command's or Store app's setting may take before its apply.
    std::chrono::milliseconds readBackTimeLimit = kReadBackTimeLimit;
    // After the batch, every record that has a read-back is read again (the window's cards show them all),
    // not only the batch's own tweaks.
    bool readBackEverything = false;
};

struct BatchOutcome {
    // Another batch held the machine-wide lock for the whole wait: nothing ran, nothing changed, nothing
    // was detected again, and every listed tweak has a failed result saying so.
    bool busy = false;
    // What the restore-point request gave; empty when none was made (busy, or not requested).
    std::optional<RestorePointStatus> restorePoint;
    std::vector<JobResult> results;
    // What the batch had to do beside its tweaks and says once, under its results (the machine-wide folder
    // moved aside and made again, say); each is also a line of the history.
    std::vector<std::string> notices;
};

// The line under a batch's results that tells what became of its restore point; `status` is empty when none
// was asked for (the batch never ran, or was told not to ask).
const char* restorePointLine(const std::optional<RestorePointStatus>& status);

// One batch, under the machine-wide batch lock. Once the lock is held, each listed tweak's state is read
// from the machine (detection, and one read-back pass for the command and Store-app records): a tweak already
// in the requested state (apply: Applied; revert: NotApplied) is skipped, with no history line, and so is one
// whose target is not on this machine (NotApplicable, with its reason); one whose state cannot be read runs.
// Two exceptions: an apply in effect through another tweak's hold runs to add its own hold, and a skipped
// revert lets go of the tweak's holds (the setting is back already). A tweak that shares a setting with one run
// earlier in the batch is read and decided again just before it runs. Deciding here, not before the wait, keeps
// a batch that waited behind another from acting on what the machine was. Then, when anything is left to run,
// the restore-point request, every remaining tweak in list order, a fresh detection of the whole catalog and a
// read-back of the listed tweaks (of every record, with readBackEverything), and a history line per success.
// An apply whose tool succeeded but which does not read as in effect afterwards says so in its result and its
// history line (one-time actions leave nothing to read). An apply first keeps a record of what the tweak
// changes; a revert puts that record back (engine/undoable.h). Indices outside the catalog are skipped without
// a result. Blocking: for the batch worker, or a console program's own thread.
BatchOutcome runBatch(TweakCatalog& catalog, const std::vector<int>& indices, BatchAction action,
                      const BatchOptions& options = {});

// runBatch with the default options, as the window runs it: one result per tweak that ran, in list order.
// `status` receives the outcome of the restore-point request, which never stops the job (Unavailable when
// another batch kept it from starting).
std::vector<JobResult> applyBatch(TweakCatalog& catalog, const std::vector<int>& indices, RestorePointStatus& status);
std::vector<JobResult> revertBatch(TweakCatalog& catalog, const std::vector<int>& indices, RestorePointStatus& status);
