#include "engine/undoable.h"

#include "base/wide_text.h"
#include "catalog/command_steps.h"
#include "engine/apply.h"
#include "engine/command_runner.h"
#include "engine/system_access.h"
#include "engine/undo_capture.h"
#include "store/history_log.h"
#include "store/local_time.h"

namespace {

constexpr char kPriorUnreadable[] = "Nothing changed: the current setting could not be read.";

// A record kept by an earlier version of a registry record that changed another value then (enable_doh once
// wrote EnableAutoDoh, which no current Windows reads) names nothing the record's lines touch now: its revert
// would put back nothing and leave the new value standing. Such a record is replaced by a fresh one.
bool namesNothingTouchedNow(const Tweak& t, const std::vector<UndoEntry>& entries) {
    if (t.kind != TweakKind::Registry) {
        return false;
    }
    const std::vector<RegistryOperation> touched = touchedRegistryValues(t);
    for (const UndoEntry& e : entries) {
        const auto* value = std::get_if<PriorRegistryValue>(&e.prior);
        if (value == nullptr) {
            continue;
        }
        if (touchedBy(touched, *value)) {
            return false;
        }
    }
    return true;
}

}  // namespace

const char* undoBookMessage(UndoBookProblem problem) {
    switch (problem) {
        case UndoBookProblem::UserFileUnreadable:
            return "Nothing changed: the undo record file (undo.txt) cannot be read.";
        case UndoBookProblem::MachineFileUnreadable:
            return "Nothing changed: the machine's undo record file cannot be read.";
        case UndoBookProblem::MachineFolderUntrusted:
            return "Nothing changed: ProgramData\\QelRuzideruz is not owned by Administrators.";
        case UndoBookProblem::MachineFolderMissing:
            return "Nothing changed: the machine's undo records need administrator rights.";
        case UndoBookProblem::NoDataFolder:
            return "Nothing changed: without a data folder the earlier value cannot be kept.";
        case UndoBookProblem::NotSaved:
            return "Nothing changed: the undo record could not be saved.";
        default:
            return "";
    }
}

ActionResult applyKeepingRecord(const Tweak& t, UndoContext& context) {
    if (context.book.has(t.id) && namesNothingTouchedNow(t, context.book.entriesOf(t.id))) {
        const UndoBookProblem problem = context.book.drop(t.id);
        if (problem != UndoBookProblem::None) {
            return {false, undoBookMessage(problem)};
        }
    }
    if (!isOneTimeAction(t) && !context.book.has(t.id)) {
        const auto read = context.readings.find(t.id);
        const bool scripted = !readBackOf(t).tag.empty();
        const ReadBackReading* known =
            scripted && read != context.readings.end() && read->second.answered ? &read->second : nullptr;
        ReadBackOptions options;
        options.timeLimit = context.readBackTimeLimit;
        options.elevated = context.elevated;
        const PriorState prior = readPriorState(t, formatTimestamp(localTimeNow()), options, known);
        if (!prior.read) {
            return {false, kPriorUnreadable};
        }
        // Applied here before records were kept and still in effect: what was there before is gone, and a
        // record of the tweak's own values would make its revert change nothing. The history's revert
        // (the catalog's values) stays the way back.
        const bool unknowable = context.history.appliedLast(t.id) && prior.stateBefore == TweakState::Applied;
        if (!unknowable) {
            const UndoBookProblem problem = context.book.keep(prior.entries, context.elevated);
            if (problem != UndoBookProblem::None) {
                return {false, undoBookMessage(problem)};
            }
        }
    }
    return applyTweak(t);
}

ActionResult revertToRecord(const Tweak& t, UndoContext& context) {
    if (isOneTimeAction(t)) {
        return {false, kCannotBeUndone, true};
    }
    if (context.book.has(t.id)) {
        ActionResult result = restorePriorState(t, context.book.entriesOf(t.id), context.readBackTimeLimit);
        result.restored = RestoredFrom::Record;
        if (result.ok) {
            // Everything is back: the next apply takes a fresh record. A record that cannot be dropped
            // only puts the same values back again next time.
            context.book.drop(t.id);
        }
        return result;
    }
    if (context.history.everApplied(t.id) || context.useDefaultWithoutRecord) {
        ActionResult result = revertToCatalogDefault(t);
        result.restored = RestoredFrom::Catalog;
        return result;
    }
    return {false, kNothingToRestore, true};
}

ActionResult revertToCatalogDefault(const Tweak& t) {
    if (t.kind != TweakKind::Registry || t.revertCommand.empty()) {
        return revertTweak(t);
    }
    // The line runs without the steps that would give a consent; those values are deleted instead.
    std::vector<CommandStep> kept;
    std::vector<RegistryOperation> withdrawn;
    for (const CommandStep& step : splitCommandSteps(t.revertCommand)) {
        const std::optional<RegistryOperation> op = parseRegistryStep(step.text);
        if (op && op->action == RegistryAction::Write && isConsentValue(op->valueName)) {
            withdrawn.push_back(*op);
        } else {
            kept.push_back(step);
        }
    }
    if (withdrawn.empty()) {
        return revertTweak(t);
    }
    ActionResult result{true, "Reverted."};
    if (!kept.empty()) {
        kept.back().stopsOnFailure = false;
        result = runShellCommand(joinCommandSteps(kept));
    }
    for (const RegistryOperation& op : withdrawn) {
        if (!regDeleteValue(op.hive, toWide(op.keyPath), toWide(op.valueName)) && result.ok) {
            result = {false, "Access denied (need admin?)."};
        }
    }
    return result;
}
