#include "engine/batch_job.h"

#include "engine/detect.h"
#include "engine/elevation.h"
#include "engine/restore_point.h"
#include "engine/undo_holds.h"
#include "engine/undoable.h"
#include "store/history_index.h"
#include "store/history_log.h"

namespace {

// Where applying and reverting differ: the restore point's name, the operation, the history action, the state
// that makes running the tweak pointless, and what a row says when its history line could not be written.
struct BatchKind {
    const wchar_t* restorePointDescription;
    ActionResult (*operation)(const Tweak&, UndoContext&);
    const char* historyAction;
    TweakState settled;
    const char* settledMessage;
    const char* historyUnwritten;
};

// One tweak through the operation. Nothing thrown inside (an allocation that fails, say) leaves the worker:
// the tweak then counts as failed and the batch goes on.
JobResult runOne(const Tweak& tweak, int index, const BatchKind& kind, UndoContext& context) {
    JobResult result{index, false, {}};
    try {
        ActionResult outcome = kind.operation(tweak, context);
        result.ok = outcome.ok;
        result.skipped = outcome.skipped;
        result.message = std::move(outcome.message);
        result.restored = outcome.restored;
        result.recordsUnreadable = outcome.recordsUnreadable;
        result.explained = outcome.explained;
    } catch (...) {
        if (!result.ok) {
            result.message = kTweakInterrupted;
        }
    }
    return result;
}

// The history line of a change that was made. The change stands either way; a line that could not be
// written leaves it on record nowhere, and the row says so instead of passing for a clean success.
void recordInHistory(const Tweak& tweak, const BatchKind& kind, JobResult& result) {
    if (!result.ok) {
        return;
    }
    try {
        if (!appendHistory(tweak.id, tweak.title, kind.historyAction, result.notInEffect ? kNotInEffectNote : "")) {
            result.historyUnwritten = true;
            result.message = kind.historyUnwritten;
        }
    } catch (...) {
        result.historyUnwritten = true;
        result.message = kind.historyUnwritten;
    }
}

// Every listed tweak's state on the machine now, read as the cards read it: detection for registry values and
// services, one read-back pass for commands and Store apps (whose readings the applies keep for their records).
// Unknown where it cannot be read, or the read throws.
std::vector<TweakState> statesNow(const TweakCatalog& catalog, const std::vector<int>& indices, UndoContext& context) {
    std::vector<TweakState> states(indices.size(), TweakState::Unknown);
    std::vector<int> readBacks;
    for (size_t i = 0; i < indices.size(); ++i) {
        const Tweak& t = catalog.tweaks[static_cast<size_t>(indices[i])];
        try {
            if (hasReadBack(t)) {
                readBacks.push_back(indices[i]);
            } else {
                states[i] = detectState(t);
            }
        } catch (...) {
        }
    }
    try {
        ReadBackOptions options;
        options.timeLimit = context.readBackTimeLimit;
        options.elevated = context.elevated;
        readBackEach(catalog.tweaks, readBacks, options, [&](int index, ReadBackReading reading) {
            for (size_t i = 0; i < indices.size(); ++i) {
                if (indices[i] == index) {
                    states[i] = reading.state;
                }
            }
            context.readings[catalog.tweaks[static_cast<size_t>(index)].id] = std::move(reading);
        });
    } catch (...) {
    }
    return states;
}

// One tweak's state read again, after a tweak of the batch that shares its setting ran: what was read under the
// lock no longer stands for it.
TweakState stateNow(const TweakCatalog& catalog, int index, UndoContext& context) {
    context.readings.erase(catalog.tweaks[static_cast<size_t>(index)].id);
    return statesNow(catalog, {index}, context).front();
}

// The catalog's states after the batch: detection of the whole catalog, then the read-backs of `indices`.
// Reads cut short leave the states they did not reach as they were.
void readStatesAfter(TweakCatalog& catalog, const std::vector<int>& indices, const BatchOptions& options,
                     bool elevated) {
    try {
        refreshStates(catalog);
        ReadBackOptions readOptions;
        readOptions.timeLimit = options.readBackTimeLimit;
        readOptions.elevated = elevated;
        readBackStates(catalog, options.readBackEverything ? readBackIndices(catalog) : indices, readOptions);
    } catch (...) {
    }
}

// Where an index names no tweak, the batch has nothing to run or to report.
bool inCatalog(const TweakCatalog& catalog, int index) {
    return index >= 0 && static_cast<size_t>(index) < catalog.tweaks.size();
}

// Why the tweak is skipped, or empty when it runs: the machine already has it as asked (`now`), or what it
// changes is not on this machine (an apply could only fail, a revert has nothing to do). An apply of a tweak
// in effect through another tweak's hold still runs: it adds its own hold, changing nothing on the machine. A
// revert skipped because the setting is back already lets go of the tweak's holds.
std::string skipReason(const TweakCatalog& catalog, size_t index, TweakState now, BatchAction action,
                       const BatchKind& kind, UndoContext& context) {
    const Tweak& t = catalog.tweaks[index];
    if (now == TweakState::NotApplicable) {
        return notApplicableReason(t);
    }
    if (now != kind.settled) {
        return {};
    }
    if (action == BatchAction::Apply) {
        return heldByOthers(catalog.tweaks, context.settings, context.book, index) ? std::string() : kind.settledMessage;
    }
    try {
        releaseWithoutRestoring(t, context);
    } catch (...) {
    }
    return kind.settledMessage;
}

// The tweak sets a setting that a tweak run earlier in this batch set too: what was decided before the
// batch no longer holds for it.
bool sharesWithEarlier(const CatalogSettings& settings, size_t index, const std::vector<size_t>& ran) {
    for (const size_t earlier : ran) {
        for (const SettingTarget& mine : settings.targets[index]) {
            for (const SettingTarget& theirs : settings.targets[earlier]) {
                if (sameSetting(mine.key, theirs.key)) {
                    return true;
                }
            }
        }
    }
    return false;
}

const BatchKind& kindOf(BatchAction action) {
    static const BatchKind apply{kApplyRestorePointDescription, applyKeepingRecord, kApplyAction,
                                 TweakState::Applied,           kAlreadyApplied,    kAppliedHistoryUnwritten};
    static const BatchKind revert{kRevertRestorePointDescription, revertToRecord, kRevertAction,
                                  TweakState::NotApplied,         kNotInEffect,   kRevertedHistoryUnwritten};
    return action == BatchAction::Revert ? revert : apply;
}

}  // namespace

BatchOutcome runBatch(TweakCatalog& catalog, const std::vector<int>& indices, BatchAction action,
                      const BatchOptions& options) {
    BatchOutcome outcome;
    const BatchKind& kind = kindOf(action);
    // Held to the end of this function, detection included, so the next batch starts from settled states.
    // A caller that says why it waits first learns whether it must.
    std::optional<BatchLock> lock;
    if (options.waiting) {
        lock.emplace(std::chrono::milliseconds(0));
        if (!lock->held()) {
            lock.reset();
            if (options.lockWait.count() > 0) {
                options.waiting();
            }
        }
    }
    if (!lock) {
        lock.emplace(options.lockWait);
    }
    if (!lock->held()) {
        outcome.busy = true;
        for (const int index : indices) {
            if (inCatalog(catalog, index)) {
                outcome.results.push_back(JobResult{index, false, kBatchBusy});
            }
        }
        return outcome;
    }
    if (options.started != nullptr) {
        options.started();
    }

    // The records and this account's history, read once under the lock: no other batch changes them now.
    UndoBook book = UndoBook::open();
    const HistoryIndex history(readHistory(kHistoryKeepLines));
    const CatalogSettings settings(catalog.tweaks);
    UndoContext context{book,
                        history,
                        catalog.tweaks,
                        settings,
                        options.elevated.value_or(isProcessElevated()),
                        options.useDefaultWithoutRecord,
                        options.readBackTimeLimit};

    // Every decision from the machine as it is now that no other batch can change it.
    std::vector<int> listed;
    for (const int index : indices) {
        if (inCatalog(catalog, index)) {
            listed.push_back(index);
        }
    }
    const std::vector<TweakState> before = statesNow(catalog, listed, context);
    outcome.results.reserve(listed.size());
    std::vector<size_t> toRun;
    for (size_t i = 0; i < listed.size(); ++i) {
        JobResult result{listed[i], false, {}};
        const std::string skip =
            skipReason(catalog, static_cast<size_t>(listed[i]), before[i], action, kind, context);
        if (skip.empty()) {
            toRun.push_back(i);
        } else {
            result.skipped = true;
            result.message = skip;
        }
        outcome.results.push_back(std::move(result));
    }

    // A batch that changes nothing needs no restore point.
    if (!toRun.empty() && options.requestRestorePoint) {
        try {
            outcome.restorePoint = createRestorePoint(kind.restorePointDescription);
        } catch (...) {
            outcome.restorePoint = RestorePointStatus::Unavailable;
        }
    }
    std::vector<size_t> ran;
    for (const size_t at : toRun) {
        const int index = outcome.results[at].index;
        const auto tweakAt = static_cast<size_t>(index);
        // Two tweaks of one setting in one batch: the second is decided on what the first left.
        if (sharesWithEarlier(settings, tweakAt, ran)) {
            std::string skip = skipReason(catalog, tweakAt, stateNow(catalog, index, context), action, kind, context);
            if (!skip.empty()) {
                outcome.results[at].skipped = true;
                outcome.results[at].message = std::move(skip);
                continue;
            }
        }
        outcome.results[at] = runOne(catalog.tweaks[tweakAt], index, kind, context);
        ran.push_back(tweakAt);
    }

    // The whole catalog, not only the job's tweaks: one change can move another card's state. A batch that ran
    // nothing changed nothing: what it read under its lock is what the machine has.
    if (toRun.empty()) {
        for (size_t i = 0; i < listed.size(); ++i) {
            catalog.states[static_cast<size_t>(listed[i])].store(static_cast<int32_t>(before[i]),
                                                                 std::memory_order_relaxed);
        }
    } else {
        readStatesAfter(catalog, listed, options, context.elevated);
    }

    // An apply is done when Windows says so: a tool that succeeded without changing what Windows reports (a
    // policy, the edition or the tool itself ignored it) is not passed off as applied. A one-time action leaves
    // nothing to read.
    for (const size_t at : toRun) {
        JobResult& result = outcome.results[at];
        const Tweak& tweak = catalog.tweaks[static_cast<size_t>(result.index)];
        if (action == BatchAction::Apply && result.ok && !isOneTimeAction(tweak) &&
            catalog.stateOf(static_cast<size_t>(result.index)) != TweakState::Applied) {
            result.notInEffect = true;
            result.message = kAppliedNotInEffect;
        }
        recordInHistory(tweak, kind, result);
    }

    // Said once, where the results are read, and kept in the history after the changes.
    if (!book.machineFolderNotice().empty()) {
        outcome.notices.push_back(book.machineFolderNotice());
        appendHistory(kMachineFolderNoteId, book.machineFolderNotice(), kNoteAction);
    }
    return outcome;
}

std::vector<JobResult> applyBatch(TweakCatalog& catalog, const std::vector<int>& indices, RestorePointStatus& status) {
    BatchOutcome outcome = runBatch(catalog, indices, BatchAction::Apply);
    status = outcome.restorePoint.value_or(RestorePointStatus::Unavailable);
    return std::move(outcome.results);
}

std::vector<JobResult> revertBatch(TweakCatalog& catalog, const std::vector<int>& indices, RestorePointStatus& status) {
    BatchOutcome outcome = runBatch(catalog, indices, BatchAction::Revert);
    status = outcome.restorePoint.value_or(RestorePointStatus::Unavailable);
    return std::move(outcome.results);
}

const char* restorePointLine(const std::optional<RestorePointStatus>& status) {
    if (!status) {
        return "Restore point: not requested";
    }
    switch (*status) {
        case RestorePointStatus::Set:
            return "Restore point: set";
        case RestorePointStatus::SystemRestoreOff:
            return "Restore point: System Restore is off (enable it on the Dashboard)";
        default:
            return "Restore point: unavailable";
    }
}
