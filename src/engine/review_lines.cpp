/*
 * Builds the lines a review shows before a batch runs. For an apply, each setting is shown as
 * "found -> wanted". For a revert, reviewRevert first decides where the put-back values come from,
 * using the undo book, the history and the catalog settings. reviewLines is then called with that
 * plan: it predicts each setting's value after the revert, from the record or the catalog, and
 * ends with one line naming the source. recordedValue maps what the undo record kept back onto the
 * names the setting lists use.
 */
#include "engine/review_lines.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "catalog/read_back.h"
#include "catalog/setting_targets.h"
#include "catalog/tweak_settings.h"
#include "engine/undoable.h"

namespace {

constexpr size_t kMinuteLength = 16;  // "2026-12-13 09:07" of "2026-12-13 09:07:03"
constexpr char kFromCatalog[] = "No record of the earlier value: sets Windows' usual value.";

// What the record kept of one setting, as the setting lists show it; empty when it kept nothing of it.
std::string recordedValue(const Tweak& t, const std::string& setting, const std::vector<UndoEntry>& record) {
    // The first entry whose setting name matches, regardless of case, wins. Registry values,
    // services and read-back settings are each named the way the setting lists name them.
    for (const UndoEntry& e : record) {
        if (const auto* value = std::get_if<PriorRegistryValue>(&e.prior)) {
            if (equalsIgnoringCase(registrySettingName(value->hive, value->keyPath, value->valueName), setting)) {
                return registryValueText(value->present, value->type, value->bytes);
            }
        } else if (const auto* service = std::get_if<PriorService>(&e.prior)) {
            if (equalsIgnoringCase("service " + service->name, setting)) {
                std::string text = startTypeName(service->startType);
                // Only start type 2 can be delayed, and a delay flag that was not recorded counts
                // as not delayed.
                if (service->startType == 2 && service->delayedAutoStart.value_or(false)) {
                    text += " (delayed start)";
                }
                return text;
            }
        } else if (const auto* prior = std::get_if<PriorSetting>(&e.prior)) {
            if (equalsIgnoringCase(readBackSettingName(t, prior->subject), setting)) {
                return prior->value;
            }
        }
    }
    return {};
}

}  // namespace

RevertReview reviewRevert(const Tweak& t, const std::vector<Tweak>& tweaks, const CatalogSettings& settings,
                          const UndoBook& book, const HistoryIndex& history, bool useDefault) {
    RevertReview review;
    // A one-time action has nothing to put back, so no record is looked at.
    if (isOneTimeAction(t)) {
        review.source = RevertSource::OneTimeAction;
        return review;
    }
    const auto at = std::find_if(tweaks.begin(), tweaks.end(), [&t](const Tweak& other) { return other.id == t.id; });
    // The index is used only when the tweak was found and the targets run parallel to the tweaks.
    // Otherwise the targets are worked out from the tweak itself and no revert is planned.
    const bool known = at != tweaks.end() && settings.targets.size() == tweaks.size();
    const auto index = static_cast<size_t>(at - tweaks.begin());
    review.unread = unreadRecordFile(t, known ? settings.targets[index] : settingTargets(t), book);
    if (review.unread != UndoBookProblem::None) {
        // What the revert would put back may be in the file that was not read: only the catalog's values,
        // asked for by name, can be written without it.
        review.source = useDefault ? RevertSource::Catalog : RevertSource::RecordsUnreadable;
        return review;
    }
    if (known) {
        // Without a known index, holds is left as default-built and the later branches decide the
        // source.
        review.holds = planRevert(tweaks, settings, book, index);
    }
    if (review.holds.held) {
        review.source = RevertSource::Record;
        // The record's time is cut to the minute for display.
        review.takenAt = book.takenAt(t.id).substr(0, kMinuteLength);
        for (const SettingKey& key : review.holds.restore) {
            // Keys with no record in the book are skipped, so review.record may hold fewer entries
            // than holds.restore.
            if (const UndoRecord* record = book.find(key)) {
                review.record.push_back(UndoEntry{t.id, record->takenAt, record->prior});
            }
        }
    } else if (!review.holds.staysLine.empty()) {
        // Never applied here, and in effect through another tweak: its revert must not take that back.
        review.source = RevertSource::HeldElsewhere;
    } else {
        // Catalog values are offered only when the tweak was ever applied or the caller asked for
        // defaults; otherwise there is nothing to restore.
        review.source = history.everApplied(t.id) || useDefault ? RevertSource::Catalog : RevertSource::Nothing;
    }
    return review;
}

std::string revertSourceLine(const RevertReview& plan) {
    const std::string& stays = plan.holds.staysLine;
    switch (plan.source) {
        case RevertSource::Record:
            if (plan.holds.restore.empty()) {
                return stays;  // it only lets go: every setting stays as another tweak set it
            }
            return "Puts back the value from before it was applied (" + plan.takenAt + ")." +
                   (stays.empty() ? std::string() : " " + stays);
        case RevertSource::HeldElsewhere:
            return stays;
        case RevertSource::Catalog:
            return kFromCatalog;
        case RevertSource::OneTimeAction:
            return kCannotBeUndone;
        case RevertSource::RecordsUnreadable: {
            // The batch's row says "Nothing changed: ..."; the review says the same before anything runs.
            std::string why = undoBookMessage(plan.unread);
            const std::string_view said = "Nothing changed: ";
            // The prefix is removed only when present, so other messages pass unchanged after
            // "Will not run: ".
            if (std::string_view(why).starts_with(said)) {
                why.erase(0, said.size());
            }
            return "Will not run: " + why;
        }
        // Covers Nothing and any other source.
        default:
            return kNothingToRestore;
    }
}

std::vector<std::string> changeLines(const std::vector<SettingReading>& settings) {
    std::vector<std::string> lines;
    for (const SettingReading& s : settings) {
        // For example, "setting: Enabled -> Disabled".
        lines.push_back(s.setting + ": " + s.found + " -> " + s.wanted);
    }
    return lines;
}

std::vector<SettingReading> revertReadings(const Tweak& t, const std::vector<SettingReading>& now,
                                           const RevertReview& plan) {
    std::vector<SettingReading> after;
    // A setting the record kept shows its kept value; any other setting shows its current value as
    // the after-value.
    if (plan.source == RevertSource::Record) {
        for (const SettingReading& s : now) {
            const std::string kept = recordedValue(t, s.setting, plan.record);
            // A setting the revert does not put back (another tweak still sets it; an adapter added since the
            // record was taken) stays as it is.
            after.push_back({s.setting, s.found, kept.empty() ? s.found : kept});
        }
    } else if (plan.source == RevertSource::Catalog) {
        const std::vector<TweakSetting> usual = catalogRevertSettingsOf(t);
        for (const SettingReading& s : now) {
            const auto match = std::find_if(usual.begin(), usual.end(), [&](const TweakSetting& u) {
                return equalsIgnoringCase(u.setting, s.setting);
            });
            // A setting the catalog does not name keeps its current value. Any source other than
            // Record or Catalog gives no predicted lines at all.
            after.push_back({s.setting, s.found, match != usual.end() ? match->wanted : s.found});
        }
    }
    return after;
}

std::vector<std::string> reviewLines(const Tweak& t, const std::vector<SettingReading>& now, BatchAction action,
                                     const RevertReview& plan) {
    // An apply ignores the revert plan; only a one-time action adds the warning that it cannot be
    // undone.
    if (action == BatchAction::Apply) {
        std::vector<std::string> lines = changeLines(now);
        if (isOneTimeAction(t)) {
            lines.push_back(kCannotBeUndone);
        }
        return lines;
    }
    std::vector<std::string> lines = changeLines(revertReadings(t, now, plan));
    // The source line always comes last, after the predicted changes.
    lines.push_back(revertSourceLine(plan));
    return lines;
}
