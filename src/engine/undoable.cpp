#include "engine/undoable.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "base/wide_text.h"
#include "catalog/command_steps.h"
#include "engine/apply.h"
#include "engine/batch_job.h"
#include "engine/command_runner.h"
#include "engine/review_lines.h"
#include "engine/system_access.h"
#include "engine/undo_capture.h"
#include "engine/undo_holds.h"
#include "store/history_log.h"
#include "store/local_time.h"
#include "store/undo_origin.h"

namespace {

constexpr char kPriorUnreadable[] = "Nothing changed: the current setting could not be read.";
// A machine-wide value that holds another type than the tweak writes: its record would not be believed
// (undo_origin.h), so the change could not be put back.
constexpr char kPriorOfAnotherType[] =
    "Nothing changed: a machine-wide value it sets holds another type, which could not be put back.";
constexpr char kNotRegistered[] =
    "Could not be registered again: Windows keeps no copy of the app to register. Reinstall it from the "
    "Microsoft Store.";

// A Store app's revert line prints a note and succeeds when Windows keeps no copy to register: the package
// list, asked again, is what tells whether the app is back.
ActionResult checkPackageBack(const Tweak& t, const std::vector<UndoEntry>& entries, UndoContext& context) {
    const bool wasThere = std::any_of(entries.begin(), entries.end(), [](const UndoEntry& e) {
        const auto* setting = std::get_if<PriorSetting>(&e.prior);
        return setting != nullptr && setting->value == "present";
    });
    if (!wasThere) {
        return {true, kPutBack};
    }
    ReadBackOptions options;
    options.timeLimit = context.readBackTimeLimit;
    options.elevated = context.elevated;
    const ReadBackReading now = readBack(t, options);
    context.readings.erase(t.id);
    if (!now.answered) {
        return {false, "Could not tell whether the app was registered again: the package list did not answer."};
    }
    return now.state == TweakState::NotApplied ? ActionResult{true, kPutBack} : ActionResult{false, kNotRegistered};
}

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

namespace {

int indexOfId(const std::vector<Tweak>& tweaks, std::string_view id) {
    for (size_t i = 0; i < tweaks.size(); ++i) {
        if (tweaks[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const std::vector<SettingTarget>& targetsOf(const UndoContext& context, const Tweak& t) {
    static const std::vector<SettingTarget> none;
    const int index = indexOfId(context.tweaks, t.id);
    return index < 0 ? none : context.settings.targets[static_cast<size_t>(index)];
}

// Every hold of the record still matches the machine: each holder's target is what is there now. When one
// does not, someone changed the setting since the program last set it.
bool holdersStillSet(const UndoContext& context, const UndoRecord& record, const UndoPrior& now) {
    const SettingKey key = settingKeyOf(record.prior);
    for (const UndoHold& hold : record.holds) {
        const int holder = indexOfId(context.tweaks, hold.tweakId);
        const SettingTarget* target =
            holder < 0 ? nullptr : targetFor(context.settings.targets[static_cast<size_t>(holder)], key);
        if (target != nullptr && !priorMatches(now, *target)) {
            return false;
        }
    }
    return true;
}

std::string readingTime() {
    return formatTimestamp(localTimeNow());
}

// What the tweak's settings are now. A setting the script reads (a TCP level, SMB1, the adapters, a Store app)
// is set by its own tweak alone, so the reading its batch took under the lock stands for it until the tweak
// runs; `fresh` reads everything again (after the tweak ran).
PriorState readNow(const Tweak& t, UndoContext& context, bool fresh = false) {
    const auto read = context.readings.find(t.id);
    const bool scripted = !readBackOf(t).tag.empty();
    const ReadBackReading* known =
        !fresh && scripted && read != context.readings.end() && read->second.answered ? &read->second : nullptr;
    ReadBackOptions options;
    options.timeLimit = context.readBackTimeLimit;
    options.elevated = context.elevated;
    PriorState prior = readPriorState(t, readingTime(), options, known);
    if (fresh) {
        context.readings.erase(t.id);
    }
    return prior;
}

// What the apply's holds mean for the book, setting by setting; the book is changed in place.
struct HoldOutcome {
    bool allInEffect = true;             // every setting is as the tweak leaves it already
    std::string through;                 // the tweak whose doing that is, when another holds it
    std::vector<std::string> released;   // tweaks whose holds were let go: they set a setting differently
};

HoldOutcome addHolds(const Tweak& t, UndoContext& context, const std::vector<UndoEntry>& now) {
    HoldOutcome outcome;
    const std::vector<SettingTarget>& targets = targetsOf(context, t);
    const bool perAccount = hasPerUserPart(targets);
    for (const UndoEntry& entry : now) {
        const SettingKey key = settingKeyOf(entry.prior);
        const SettingTarget* target = targetFor(targets, key);
        outcome.allInEffect = outcome.allInEffect && (target == nullptr || priorMatches(entry.prior, *target));
        UndoRecord* record = context.book.find(key);
        if (record == nullptr) {
            context.book.add(UndoRecord{entry.takenAt, entry.prior, {}});
            record = context.book.find(key);
        } else if (!holdersStillSet(context, *record, entry.prior)) {
            // Changed by hand since: what is there now is what the user chose, and what a revert returns to.
            record->takenAt = entry.takenAt;
            record->prior = entry.prior;
        }
        // A tweak that sets this setting differently lets go: only one of the two can be in effect.
        std::vector<std::string> differing;
        for (const UndoHold& hold : record->holds) {
            const int holder = indexOfId(context.tweaks, hold.tweakId);
            const SettingTarget* theirs =
                holder < 0 ? nullptr : targetFor(context.settings.targets[static_cast<size_t>(holder)], key);
            if (hold.tweakId != t.id && target != nullptr && theirs != nullptr && setsDifferently(*target, *theirs)) {
                differing.push_back(hold.tweakId);
            }
        }
        for (const std::string& id : differing) {
            std::erase_if(record->holds, [&id](const UndoHold& hold) { return hold.tweakId == id; });
            const std::string title = shortTitle(context.tweaks[static_cast<size_t>(indexOfId(context.tweaks, id))]);
            if (std::find(outcome.released.begin(), outcome.released.end(), title) == outcome.released.end()) {
                outcome.released.push_back(title);
            }
        }
        if (outcome.through.empty()) {
            for (const UndoHold& hold : record->holds) {
                const int holder = indexOfId(context.tweaks, hold.tweakId);
                if (hold.tweakId != t.id && holder >= 0 && context.book.isOwn(*record, hold)) {
                    outcome.through = shortTitle(context.tweaks[static_cast<size_t>(holder)]);
                    break;
                }
            }
        }
        context.book.addHold(*record, t.id, perAccount);
    }
    return outcome;
}

std::string releasedLine(const std::vector<std::string>& released) {
    std::string line;
    for (const std::string& title : released) {
        line += (line.empty() ? "" : " ") + ("Applied in place of " + title + ", which set it differently.");
    }
    return line;
}

// After a failed apply: each setting the apply left as it found it gets its record back as before the apply
// (none, when there was none); a setting it did change keeps the record, so a revert can put it back.
void undoUnchanged(const Tweak& t, UndoContext& context, const UndoBook& before, const std::vector<UndoEntry>& found) {
    const PriorState after = readNow(t, context, true);
    for (const UndoEntry& entry : found) {
        const SettingKey key = settingKeyOf(entry.prior);
        const auto same = std::find_if(after.entries.begin(), after.entries.end(), [&](const UndoEntry& e) {
            return sameSetting(settingKeyOf(e.prior), key);
        });
        if (!after.read || same == after.entries.end() || !(same->prior == entry.prior)) {
            continue;  // changed, or cannot be told: the record stays
        }
        if (const UndoRecord* was = before.find(key)) {
            context.book.add(*was);
        } else {
            context.book.remove(key);
        }
    }
    context.book.save(context.elevated);
}

}  // namespace

ActionResult applyKeepingRecord(const Tweak& t, UndoContext& context) {
    if (isOneTimeAction(t)) {
        return applyTweak(t);
    }
    const PriorState found = readNow(t, context);
    if (!found.read) {
        return {false, kPriorUnreadable};
    }
    // Applied here before records were kept and still in effect: what was there before is gone, and a
    // record of the tweak's own values would make its revert change nothing. The history's revert (the
    // catalog's values) stays the way back.
    if (!context.book.has(t.id) && context.history.appliedLast(t.id) && found.stateBefore == TweakState::Applied &&
        !heldByOthers(context.tweaks, context.settings, context.book,
                      static_cast<size_t>(std::max(0, indexOfId(context.tweaks, t.id))))) {
        return applyTweak(t);
    }
    if (!std::all_of(found.entries.begin(), found.entries.end(),
                     [&t](const UndoEntry& e) { return recordFitsTweak(e, t); })) {
        return {false, kPriorOfAnotherType};
    }
    const UndoBook before = context.book;
    const HoldOutcome holds = addHolds(t, context, found.entries);
    if (holds.allInEffect && holds.released.empty()) {
        if (holds.through.empty()) {
            context.book = before;
            return {false, kAlreadyApplied, true};
        }
        // Nothing to run: another tweak set all of it. The hold keeps it in effect until both are reverted.
        if (const UndoBookProblem problem = context.book.save(context.elevated); problem != UndoBookProblem::None) {
            context.book = before;
            return {false, undoBookMessage(problem)};
        }
        ActionResult result{true, "Already in effect through " + holds.through + "."};
        result.explained = true;
        return result;
    }
    if (const UndoBookProblem problem = context.book.save(context.elevated); problem != UndoBookProblem::None) {
        context.book = before;
        return {false, undoBookMessage(problem)};
    }
    ActionResult result = applyTweak(t);
    context.readings.erase(t.id);  // what the batch read before is not what the tweak left
    if (!result.ok) {
        undoUnchanged(t, context, before, found.entries);
        return result;
    }
    if (!holds.released.empty()) {
        result.message = releasedLine(holds.released);
        result.explained = true;
    }
    return result;
}

UndoBookProblem unreadRecordFile(const Tweak& t, const std::vector<SettingTarget>& targets, const UndoBook& book) {
    if (isOneTimeAction(t)) {
        return UndoBookProblem::None;
    }
    // The account's own settings are kept in the per-user file, everything else in the machine's; a tweak
    // whose settings are not known may have records in either.
    bool user = false;
    bool machine = targets.empty();
    for (const SettingTarget& target : targets) {
        (isPerUser(target.key) ? user : machine) = true;
    }
    const UndoBookProblem userProblem = user ? book.readProblem(true) : UndoBookProblem::None;
    return userProblem != UndoBookProblem::None ? userProblem
           : machine                            ? book.readProblem(false)
                                                : UndoBookProblem::None;
}

ActionResult revertToRecord(const Tweak& t, UndoContext& context) {
    const RevertReview review = reviewRevert(t, context.tweaks, context.settings, context.book, context.history,
                                             context.useDefaultWithoutRecord);
    switch (review.source) {
        case RevertSource::OneTimeAction:
            return {false, kCannotBeUndone, true};
        case RevertSource::RecordsUnreadable: {
            ActionResult refused{false, undoBookMessage(review.unread)};
            refused.recordsUnreadable = true;
            return refused;
        }
        case RevertSource::HeldElsewhere: {
            ActionResult skipped{false, review.holds.staysLine, true};
            skipped.explained = true;
            return skipped;
        }
        case RevertSource::Catalog: {
            // Applied before records were kept, or asked for by name (qel revert --use-default); with an
            // unread record file, that file stays untouched.
            ActionResult result = revertToCatalogDefault(t);
            result.restored = RestoredFrom::Catalog;
            return result;
        }
        case RevertSource::Record:
            break;
        default:
            return {false, kNothingToRestore, true};
    }
    const RevertPlan& plan = review.holds;
    ActionResult result{true, kPutBack};
    if (!review.record.empty()) {
        result = restorePriorState(t, review.record, context.readBackTimeLimit);
        if (result.ok && t.kind == TweakKind::AppRemoval) {
            result = checkPackageBack(t, review.record, context);
        }
    }
    result.restored = RestoredFrom::Record;
    if (!result.ok) {
        return result;  // every record and hold kept: the revert can be tried again
    }
    for (const SettingKey& key : plan.restore) {
        context.book.remove(key);
    }
    for (const SettingKey& key : plan.release) {
        if (UndoRecord* record = context.book.find(key)) {
            context.book.releaseHolds(*record, t.id);
        }
    }
    // A record that cannot be dropped only puts the same values back again next time.
    context.book.save(context.elevated);
    if (!plan.staysLine.empty()) {
        result.message = plan.staysLine;
        result.explained = true;
    }
    return result;
}

void releaseWithoutRestoring(const Tweak& t, UndoContext& context) {
    std::vector<SettingKey> held;
    for (const UndoRecord* record : context.book.heldRecords(t.id)) {
        held.push_back(settingKeyOf(record->prior));
    }
    for (const SettingKey& key : held) {
        UndoRecord* record = context.book.find(key);
        context.book.releaseHolds(*record, t.id);
        if (record->holds.empty()) {
            context.book.remove(key);
        }
    }
    if (!held.empty()) {
        context.book.save(context.elevated);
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
