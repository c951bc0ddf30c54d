// qel's JSON documents, made by nlohmann/json: ASCII only (anything else escaped), so any console or code page
// reads them; text that is not valid UTF-8 (a tool's output in the console's code page, say) is replaced,
// never a failure. Every document begins with the same head, and every tweak entry with the same fields.
#include <nlohmann/json.hpp>

#include "base/version.h"
#include "catalog/read_back.h"
#include "cli/report.h"
#include "engine/detect.h"

namespace {

// Keys in the order they are written: the head first, then id first in every entry, as people read them too.
using json = nlohmann::ordered_json;

std::string dump(const json& document) {
    return document.dump(2, ' ', /*ensure_ascii=*/true, json::error_handler_t::replace) + "\n";
}

// The precondition is that index is in 0..tweaks.size()-1. operator[] is used, so nothing is
// checked here, and a negative int would wrap to a huge size_t.
const Tweak& tweakAt(const TweakCatalog& catalog, int index) {
    return catalog.tweaks[static_cast<size_t>(index)];
}

// The default branch catches every value not named in the four cases, so any other kind is written
// as "task_command".
const char* kindWord(TweakKind kind) {
    switch (kind) {
        case TweakKind::Registry:
            return "registry";
        case TweakKind::Service:
            return "service";
        case TweakKind::AppRemoval:
            return "app_removal";
        case TweakKind::Command:
            return "command";
        default:
            return "task_command";
    }
}

// Any level other than Safe or Caution is written as "advanced".
const char* safetyWord(SafetyLevel safety) {
    switch (safety) {
        case SafetyLevel::Safe:
            return "safe";
        case SafetyLevel::Caution:
            return "caution";
        default:
            return "advanced";
    }
}

// The enum's Unwritten becomes "unwritable" in the JSON. Every mark other than Written and
// Unwritten becomes "none".
const char* historyWord(HistoryMark mark) {
    switch (mark) {
        case HistoryMark::Written:
            return "written";
        case HistoryMark::Unwritten:
            return "unwritable";
        default:
            return "none";
    }
}

// Null unless the line was actually reverted. A Reverted line whose source is neither Record nor
// Catalog is also null. batchJson writes this key only in revert batches, so apply entries lack
// it, while revert entries that were skipped or failed carry null.
json restoredValue(const TweakLine& line) {
    if (line.outcome != TweakOutcome::Reverted) {
        return nullptr;
    }
    switch (line.restored) {
        case RestoredFrom::Record:
            return "record";
        case RestoredFrom::Catalog:
            return "catalog";
        default:
            return nullptr;
    }
}

// An empty optional means no restore point was asked for. Any status other than Set or
// SystemRestoreOff is written as "unavailable".
const char* restorePointWord(const std::optional<RestorePointStatus>& status) {
    if (!status) {
        return "not_requested";
    }
    switch (*status) {
        case RestorePointStatus::Set:
            return "set";
        case RestorePointStatus::SystemRestoreOff:
            return "system_restore_off";
        default:
            return "unavailable";
    }
}

// An empty optional becomes JSON null rather than a missing key, so "computer" and "account"
// always have both of their fields.
json optionalText(const std::optional<std::string>& text) {
    return text ? json(*text) : json(nullptr);
}

// What every document begins with: what it is and how the run ended, then where, as whom and when it ran,
// so a collector that gathers the documents of many machines needs nothing else beside them.
json head(const CliRun& run, std::optional<CliCommand> command, const CliOutcome& outcome) {
    // ordered_json keeps insertion order, so "schema" is always the first key. exitCode goes
    // through run.exitFor, so it is the number the process ends with under the chosen convention,
    // not necessarily outcome.exit() itself. A null command means the command line named none.
    json document{{"schema", kJsonSchema},
                  {"command", command ? json(commandWord(*command)) : json(nullptr)},
                  {"version", QEL_VERSION_TEXT},
                  {"exitCode", run.exitFor(outcome.exit())},
                  {"exitCodes", conventionWord(run.exitCodes)}};
    // The "error" object is added only when errorKind finds a kind for the outcome's error.
    // Otherwise the key is absent rather than null.
    if (const ErrorKind* kind = errorKind(outcome.error)) {
        document["error"] = json{{"code", kind->code}, {"message", outcome.message}};
    }
    const RunIdentity& who = run.identity;
    document["computer"] = json{{"netbiosName", optionalText(who.netbiosName)}, {"dnsName", optionalText(who.dnsName)}};
    document["account"] = json{{"name", optionalText(who.accountName)}, {"sid", optionalText(who.accountSid)}};
    document["elevated"] = who.elevated;
    // finishedAt is the moment the document is built. The wall clock gives the timestamps, and the
    // steady clock gives the duration, so a clock change during the run cannot make durationMs
    // negative or wrong.
    const auto finished = std::chrono::system_clock::now();
    const auto took = std::chrono::steady_clock::now() - run.startedSteady;
    document["startedAt"] = utcText(run.startedAt);
    document["finishedAt"] = utcText(finished);
    // duration_cast truncates toward zero, so 1234.9 ms of steady time is written as 1234.
    document["durationMs"] = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
    return document;
}

// The fields every tweak entry has, whatever the command. Where this Windows does not honour the record, its
// effect says how and effectReason says why, in the vendor's terms. A tweak whose target is not on this
// machine keeps the state word "unknown" (the words a state has are schema 1's) and says why in
// "notApplicable".
json tweakEntry(const TweakCatalog& catalog, int index, TweakState state) {
    // The precondition is that index is valid for the catalog: it is used both for tweakAt and for
    // effectOf.
    const Tweak& t = tweakAt(catalog, index);
    const WindowsEffect effect = catalog.effectOf(static_cast<size_t>(index));
    // "readable" is false exactly for one-time actions. "notApplicable" holds the reason text only
    // when the state is NotApplicable, and is null otherwise. The key order here is the order
    // every command's entries show.
    json entry{{"id", t.id},
               {"title", t.title},
               {"category", categoryName(t.category)},
               {"kind", kindWord(t.kind)},
               {"safety", safetyWord(t.safety)},
               {"needsAdmin", needsElevation(t)},
               {"rebootRequired", t.rebootRequired},
               {"readable", !isOneTimeAction(t)},
               {"state", stateWord(state)},
               {"notApplicable", state == TweakState::NotApplicable ? json(notApplicableReason(t)) : json(nullptr)},
               {"effect", effectWord(effect)}};
    // For example, a tweak this Windows ignores gets effectLine's sentence, then ". ", then the
    // tweak's own scope reason. The key is absent for honoured tweaks.
    if (effect != WindowsEffect::Honoured) {
        entry["effectReason"] = effectLine(effect, catalog.windows) + ". " + std::string(t.scope.reason);
    }
    return entry;
}

// Per setting: what the machine holds now ("found") and what the tweak sets ("wanted"), as text.
json settingList(const std::vector<SettingReading>& settings) {
    // Starting from json::array() makes an empty reading list write [] rather than null. A
    // default-constructed json stays null until something is pushed.
    json list = json::array();
    for (const SettingReading& s : settings) {
        list.push_back(json{{"setting", s.setting}, {"found", s.found}, {"wanted", s.wanted}});
    }
    return list;
}

// Each index must be valid for tweakAt. An empty input gives [] for the same reason as
// settingList.
json idList(const TweakCatalog& catalog, const std::vector<int>& indices) {
    json ids = json::array();
    for (const int index : indices) {
        ids.push_back(tweakAt(catalog, index).id);
    }
    return ids;
}

// Reads the tweak's current state from the catalog. list has no check lines to take a state from,
// so it uses this.
TweakState stateNow(const TweakCatalog& catalog, int index) {
    return catalog.stateOf(static_cast<size_t>(index));
}

}  // namespace

// NotApplicable falls to the default and is written as "unknown". The text report runs these same
// words through phrase(), so renaming one changes the people's output too.
const char* stateWord(TweakState state) {
    switch (state) {
        case TweakState::Applied:
            return "applied";
        case TweakState::NotApplied:
            return "not_applied";
        case TweakState::NeedsAdmin:
            return "needsAdmin";
        default:
            return "unknown";
    }
}

// Honoured is the default branch, so any value other than NoEffect or NotOnThisWindows is written
// as "honoured".
const char* effectWord(WindowsEffect effect) {
    switch (effect) {
        case WindowsEffect::NoEffect:
            return "noEffect";
        case WindowsEffect::NotOnThisWindows:
            return "notOnThisWindows";
        default:
            return "honoured";
    }
}

// Mixes snake_case and camelCase words. phrase() in the text report turns both into spaced words,
// e.g. "would_apply" becomes "would apply" and "notInEffect" becomes "not in effect". Any unnamed
// value is "not_run".
const char* outcomeWord(TweakOutcome outcome) {
    switch (outcome) {
        case TweakOutcome::Applied:
            return "applied";
        case TweakOutcome::Reverted:
            return "reverted";
        case TweakOutcome::Failed:
            return "failed";
        case TweakOutcome::Skipped:
            return "skipped";
        case TweakOutcome::WouldApply:
            return "would_apply";
        case TweakOutcome::WouldRevert:
            return "would_revert";
        case TweakOutcome::NotInEffect:
            return "notInEffect";
        default:
            return "not_run";
    }
}

// A default-constructed outcome is passed, so the head's exit code and error come from that.
// Entries follow the order of indices.
std::string listJson(const CliRun& run, const TweakCatalog& catalog, const std::vector<int>& indices) {
    json document = head(run, CliCommand::List, {});
    // The reference points into the document. ordered_json keeps its keys in a vector, so no other
    // key may be added while it is held, or the array could move. Here "tweaks" is the last key.
    json& tweaks = document["tweaks"] = json::array();
    for (const int index : indices) {
        tweaks.push_back(tweakEntry(catalog, index, stateNow(catalog, index)));
    }
    return dump(document);
}

std::string showJson(const CliRun& run, const TweakCatalog& catalog, const std::vector<CheckLine>& lines,
                     const std::vector<std::string>& unknownIds) {
    // unknownIds converts from the vector, so an empty list is written as [], never omitted.
    json document = head(run, CliCommand::Show, {});
    document["unknownIds"] = unknownIds;
    json& tweaks = document["tweaks"] = json::array();
    for (const CheckLine& line : lines) {
        json entry = tweakEntry(catalog, line.index, line.state);
        // show adds the change description and the readings to the common fields, after "effect"
        // or "effectReason".
        entry["change"] = describeChange(tweakAt(catalog, line.index));
        entry["settings"] = settingList(line.settings);
        tweaks.push_back(std::move(entry));
    }
    return dump(document);
}

std::string batchJson(const CliRun& run, const TweakCatalog& catalog, const BatchReport& report) {
    const bool revert = report.action == BatchAction::Revert;
    // Every action other than Revert is reported as the apply command.
    json document = head(run, revert ? CliCommand::Revert : CliCommand::Apply, report.outcome);
    // Built apart and moved in at the end, so "tweaks" comes after the batch-wide keys in the
    // written order.
    json tweaks = json::array();
    for (const TweakLine& line : report.tweaks) {
        json entry = tweakEntry(catalog, line.index, line.state);
        entry["outcome"] = outcomeWord(line.outcome);
        entry["message"] = line.message;
        entry["history"] = historyWord(line.history);
        if (revert) {
            entry["restored"] = restoredValue(line);
        }
        // "changes" appears only in dry runs, where it lists each setting now and after.
        if (report.dryRun) {
            entry["changes"] = line.changes;
        }
        tweaks.push_back(std::move(entry));
    }
    document["dryRun"] = report.dryRun;
    document["restorePoint"] = restorePointWord(report.restorePoint);
    document["rebootRequired"] = report.rebootRequired;
    // The indices of tweaks that lacked rights become their ids.
    document["missingRights"] = idList(catalog, report.needingRights);
    document["unknownIds"] = report.unknownIds;
    document["tweaks"] = std::move(tweaks);
    return dump(document);
}

std::string checkJson(const CliRun& run, const TweakCatalog& catalog, const CheckReport& report) {
    json document = head(run, CliCommand::Check, report.outcome);
    // Only a run that ended with no error is compliant. Drift or any other error makes this false.
    document["compliant"] = report.outcome.error == CliError::None;
    document["unknownIds"] = report.unknownIds;
    json& tweaks = document["tweaks"] = json::array();
    for (const CheckLine& line : report.tweaks) {
        json entry = tweakEntry(catalog, line.index, line.state);
        // check always expects the applied state, so every entry carries "applied" here.
        entry["expected"] = stateWord(TweakState::Applied);
        // Not known: a one-time action, a record this Windows ignores, a target not on this machine, or a
        // setting only administrators read.
        entry["inEffect"] = counted(line) && !locked(line) ? json(inEffect(line.state)) : json(nullptr);
        entry["settings"] = settingList(line.settings);
        tweaks.push_back(std::move(entry));
    }
    return dump(document);
}

std::string exportJson(const CliRun& run, const std::string& code, const std::string& name,
                       const std::vector<std::string>& ids) {
    // The code and name are written exactly as given, after the head.
    json document = head(run, CliCommand::Export, {});
    document["code"] = code;
    document["name"] = name;
    document["ids"] = ids;
    return dump(document);
}

std::string historyJson(const CliRun& run, const std::vector<HistoryEntry>& entries) {
    json document = head(run, CliCommand::History, {});
    json& list = document["entries"] = json::array();
    for (const HistoryEntry& e : entries) {
        json entry{{"timestamp", e.timestamp}, {"action", e.action}, {"id", e.id}, {"title", e.title}};
        // The note key is left out when the note is empty, rather than written as "".
        if (!e.note.empty()) {
            entry["note"] = e.note;
        }
        list.push_back(std::move(entry));
    }
    return dump(document);
}

std::string versionJson(const CliRun& run) {
    return dump(head(run, CliCommand::Version, {}));
}

std::string helpJson(const CliRun& run, const HelpDocument& help) {
    // The head's command is help.command, so the command that help was asked about is named in the
    // head.
    json document = head(run, help.command, {});
    // Only options carry a "value" key (withValue is true for them), and an empty value is written
    // as null. Commands carry just a name and a description.
    const auto entries = [](const std::vector<HelpEntry>& list, bool withValue) {
        json out = json::array();
        for (const HelpEntry& e : list) {
            json entry{{"name", e.name}};
            if (withValue) {
                entry["value"] = e.value.empty() ? json(nullptr) : json(e.value);
            }
            entry["description"] = e.description;
            out.push_back(std::move(entry));
        }
        return out;
    };
    // A generic lambda, so the same code writes both exit-code tables.
    const auto codes = [](const auto& table) {
        json out = json::array();
        for (const ExitCodeMeaning& c : table) {
            out.push_back(json{{"code", c.code}, {"meaning", c.meaning}});
        }
        return out;
    };
    document["help"] = json{{"usage", help.usage},
                            {"description", help.description},
                            {"commands", entries(help.commands, false)},
                            {"options", entries(help.options, true)},
                            {"exitCodes", codes(kExitCodes)},
                            {"installerExitCodes", codes(kInstallerExitCodes)}};
    return dump(document);
}

std::string errorJson(const CliRun& run, std::optional<CliCommand> command, const CliOutcome& outcome,
                      const std::vector<std::string>& unknownIds) {
    // Unlike show, batch and check, which always write unknownIds, this adds the key only when
    // some id was unknown.
    json document = head(run, command, outcome);
    if (!unknownIds.empty()) {
        document["unknownIds"] = unknownIds;
    }
    return dump(document);
}
