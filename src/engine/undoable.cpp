#include "engine/undoable.h"

#include <algorithm>

#include "base/wide_text.h"
#include "catalog/command_steps.h"
#include "engine/apply.h"
#include "engine/command_runner.h"
#include "engine/system_access.h"
#include "engine/undo_capture.h"
#include "store/history_log.h"
#include "store/local_time.h"
#include "store/undo_origin.h"

namespace {

constexpr char kPriorUnreadable[] = "Nothing changed: the current setting could not be read.";
// A machine-wide value that holds another type than the tweak writes: its record would not be believed
// (undo_origin.h), so the change could not be put back.
constexpr char kPriorOfAnotherType[] =
    "Nothing changed: a machine-wide value it sets holds another type, which could not be put back.";

}  // namespace

const char* undoBookMessage(UndoBookProblem problem) {
    switch (problem) {
        case UndoBookProblem::UserFileUnreadable:
            return "Nothing changed: the undo record file (undo.txt) cannot be read.";
        case UndoBookProblem::MachineFileUnreadable:
            return "Nothing changed: the machine's undo record file cannot be read.";
        case UndoBookProblem::MachineFolderUntrusted:
            return "Nothing changed: ProgramData\\QelRuzideruz may be changed by others than the administrators.";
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
    if (!isOneTimeAction(t) && !context.book.has(t.id)) {
        if (t.kind == TweakKind::AppRemoval && (!context.packages || !context.packages->answered)) {
            context.packages = readStorePackages(context.readBackTimeLimit);
        }
        const PriorState prior = readPriorState(t, formatTimestamp(localTimeNow()), context.readBackTimeLimit,
                                                context.packages ? &*context.packages : nullptr);
        if (!prior.read) {
            return {false, kPriorUnreadable};
        }
        // Applied here before records were kept and still in effect: what was there before is gone, and a
        // record of the tweak's own values would make its revert change nothing. The history's revert
        // (the catalog's values) stays the way back.
        const bool unknowable = context.history.appliedLast(t.id) && prior.stateBefore == TweakState::Applied;
        if (!unknowable) {
            if (!std::all_of(prior.entries.begin(), prior.entries.end(),
                             [&t](const UndoEntry& e) { return recordFitsTweak(e, t); })) {
                return {false, kPriorOfAnotherType};
            }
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
