#include "engine/undoable.h"

#include "base/wide_text.h"
#include "catalog/command_steps.h"
#include "engine/apply.h"
#include "engine/command_runner.h"
#include "engine/review_lines.h"
#include "engine/system_access.h"
#include "engine/undo_capture.h"
#include "store/history_log.h"
#include "store/local_time.h"

namespace {

constexpr char kPriorUnreadable[] = "Nothing changed: the current setting could not be read.";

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
            const UndoBookProblem problem = context.book.keep(prior.entries, context.elevated);
            if (problem != UndoBookProblem::None) {
                return {false, undoBookMessage(problem)};
            }
        }
    }
    return applyTweak(t);
}

UndoBookProblem unreadRecordFile(const Tweak& t, const UndoBook& book) {
    if (isOneTimeAction(t)) {
        return UndoBookProblem::None;
    }
    // Values of the current user's registry go to the per-user file, everything else to the machine's.
    bool user = false;
    bool machine = t.kind != TweakKind::Registry;
    if (t.kind == TweakKind::Registry) {
        bool understood = true;
        for (const RegistryOperation& op : touchedRegistryValues(t, &understood)) {
            (op.hive == RegistryHive::HKCU ? user : machine) = true;
        }
        machine = machine || !understood;
    }
    const UndoBookProblem userProblem = user ? book.readProblem(true) : UndoBookProblem::None;
    return userProblem != UndoBookProblem::None ? userProblem
           : machine                            ? book.readProblem(false)
                                                : UndoBookProblem::None;
}

ActionResult revertToRecord(const Tweak& t, UndoContext& context) {
    const RevertPlan plan = planRevert(t, context.book, context.history, context.useDefaultWithoutRecord);
    switch (plan.source) {
        case RevertSource::OneTimeAction:
            return {false, kCannotBeUndone, true};
        case RevertSource::RecordsUnreadable: {
            ActionResult refused{false, undoBookMessage(plan.unread)};
            refused.recordsUnreadable = true;
            return refused;
        }
        case RevertSource::Record: {
            ActionResult result = restorePriorState(t, plan.record, context.readBackTimeLimit);
            result.restored = RestoredFrom::Record;
            if (result.ok) {
                // Everything is back: the next apply takes a fresh record. A record that cannot be dropped
                // only puts the same values back again next time.
                context.book.drop(t.id);
            }
            return result;
        }
        case RevertSource::Catalog: {
            // Applied before records were kept, or asked for by name (qel revert --use-default); with an
            // unread record file, that file stays untouched.
            ActionResult result = revertToCatalogDefault(t);
            result.restored = RestoredFrom::Catalog;
            return result;
        }
        default:
            return {false, kNothingToRestore, true};
    }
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
