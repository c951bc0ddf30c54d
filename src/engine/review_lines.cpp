#include "engine/review_lines.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "catalog/read_back.h"
#include "catalog/tweak_settings.h"
#include "engine/undoable.h"

namespace {

constexpr size_t kMinuteLength = 16;  // "2026-12-13 09:07" of "2026-12-13 09:07:03"
constexpr char kFromCatalog[] = "No record of the earlier value: sets Windows' usual value.";

// What the record kept of one setting, as the setting lists show it; empty when it kept nothing of it.
std::string recordedValue(const Tweak& t, const std::string& setting, const std::vector<UndoEntry>& record) {
    for (const UndoEntry& e : record) {
        if (const auto* value = std::get_if<PriorRegistryValue>(&e.prior)) {
            if (equalsIgnoringCase(registrySettingName(value->hive, value->keyPath, value->valueName), setting)) {
                return registryValueText(value->present, value->type, value->bytes);
            }
        } else if (const auto* service = std::get_if<PriorService>(&e.prior)) {
            if (equalsIgnoringCase("service " + service->name, setting)) {
                std::string text = startTypeName(service->startType);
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

RevertPlan planRevert(const Tweak& t, const UndoBook& book, const HistoryIndex& history, bool useDefault) {
    RevertPlan plan;
    if (isOneTimeAction(t)) {
        plan.source = RevertSource::OneTimeAction;
        return plan;
    }
    plan.unread = unreadRecordFile(t, book);
    if (plan.unread != UndoBookProblem::None) {
        plan.source = useDefault ? RevertSource::Catalog : RevertSource::RecordsUnreadable;
        return plan;
    }
    if (book.has(t.id)) {
        plan.source = RevertSource::Record;
        plan.takenAt = book.takenAt(t.id).substr(0, kMinuteLength);
        plan.record = book.entriesOf(t.id);
        return plan;
    }
    plan.source = history.everApplied(t.id) || useDefault ? RevertSource::Catalog : RevertSource::Nothing;
    return plan;
}

std::string revertSourceLine(const RevertPlan& plan) {
    switch (plan.source) {
        case RevertSource::Record:
            return "Puts back the value from before it was applied (" + plan.takenAt + ").";
        case RevertSource::Catalog:
            return kFromCatalog;
        case RevertSource::OneTimeAction:
            return kCannotBeUndone;
        case RevertSource::RecordsUnreadable: {
            // The batch's row says "Nothing changed: ..."; the review says the same before anything runs.
            std::string why = undoBookMessage(plan.unread);
            const std::string_view said = "Nothing changed: ";
            if (std::string_view(why).starts_with(said)) {
                why.erase(0, said.size());
            }
            return "Will not run: " + why;
        }
        default:
            return kNothingToRestore;
    }
}

std::vector<std::string> changeLines(const std::vector<SettingReading>& settings) {
    std::vector<std::string> lines;
    for (const SettingReading& s : settings) {
        lines.push_back(s.setting + ": " + s.found + " -> " + s.wanted);
    }
    return lines;
}

std::vector<SettingReading> revertReadings(const Tweak& t, const std::vector<SettingReading>& now,
                                           const RevertPlan& plan) {
    std::vector<SettingReading> after;
    if (plan.source == RevertSource::Record) {
        for (const SettingReading& s : now) {
            const std::string kept = recordedValue(t, s.setting, plan.record);
            // A setting the record kept nothing of (an adapter added since, say) stays as it is.
            after.push_back({s.setting, s.found, kept.empty() ? s.found : kept});
        }
    } else if (plan.source == RevertSource::Catalog) {
        const std::vector<TweakSetting> usual = catalogRevertSettingsOf(t);
        for (const SettingReading& s : now) {
            const auto match = std::find_if(usual.begin(), usual.end(), [&](const TweakSetting& u) {
                return equalsIgnoringCase(u.setting, s.setting);
            });
            after.push_back({s.setting, s.found, match != usual.end() ? match->wanted : s.found});
        }
    }
    return after;
}

std::vector<std::string> reviewLines(const Tweak& t, const std::vector<SettingReading>& now, BatchAction action,
                                     const RevertPlan& plan) {
    if (action == BatchAction::Apply) {
        std::vector<std::string> lines = changeLines(now);
        if (isOneTimeAction(t)) {
            lines.push_back(kCannotBeUndone);
        }
        return lines;
    }
    std::vector<std::string> lines = changeLines(revertReadings(t, now, plan));
    lines.push_back(revertSourceLine(plan));
    return lines;
}
