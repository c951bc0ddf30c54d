/*
 * Turns a catalog and the results of a command into what qel prints: space-aligned columns for
 * people, or one nlohmann ordered_json document for scripts. Text functions build each row from
 * column() padding, and JSON functions build objects field by field, starting from tweakHeader for
 * list and show, and finish through dump. Every index passed in goes through tweakAt, so it must
 * be a valid catalog index. States and outcomes have two vocabularies: underscore words for JSON
 * and spaced phrases for people.
 */
#include "cli/report.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

// Keys in the order they are written: id first, as people read them too.
using json = nlohmann::ordered_json;

std::string dump(const json& document) {
    return document.dump(2, ' ', /*ensure_ascii=*/true, json::error_handler_t::replace) + "\n";
}

const Tweak& tweakAt(const TweakCatalog& catalog, int index) {
    return catalog.tweaks[static_cast<size_t>(index)];
}

// A column of people's output: the text and enough blanks to reach `width`, and one more.
std::string column(std::string_view text, size_t width) {
    std::string out(text);
    // Example: "ID" at width 36 gets 35 blanks, 37 characters in all; a 40-character text gets one
    // blank, so columns never touch but that row shifts right.
    out.append(text.size() < width ? width - text.size() + 1 : 1, ' ');
    return out;
}

// A message's first line: people's output keeps one line per tweak; JSON carries the whole message.
std::string_view firstLine(std::string_view message) {
    // With no CR or LF, find_first_of gives npos and the whole message is kept; "a\r\nb" gives
    // "a", and an empty message gives an empty view.
    return message.substr(0, message.find_first_of("\r\n"));
}

// An id longer than this still gets one blank from column(), at the cost of alignment.
constexpr size_t kIdWidth = 36;  // the longest id of the catalog is 35 characters

// Any state other than Applied and NotApplied, NotApplicable among them, reads "unknown" in
// people's lists.
const char* statePhrase(TweakState state) {
    switch (state) {
        case TweakState::Applied:
            return "applied";
        case TweakState::NotApplied:
            return "not applied";
        default:
            return "unknown";
    }
}

// The JSON word for an outcome; any outcome not named here, NotRun among them, reads "not_run".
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
        default:
            return "not_run";
    }
}

// Only the outcomes whose JSON word holds an underscore get a spaced phrase; the rest reuse
// outcomeWord unchanged.
const char* outcomePhrase(TweakOutcome outcome) {
    switch (outcome) {
        case TweakOutcome::WouldApply:
            return "would apply";
        case TweakOutcome::WouldRevert:
            return "would revert";
        case TweakOutcome::NotRun:
            return "not run";
        default:
            return outcomeWord(outcome);
    }
}

// An empty optional means no restore point was asked for; any status besides Set and
// SystemRestoreOff reads "unavailable".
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

// The fields list and show entries share; because the json type is ordered, keys added later by
// the caller land after needsAdmin.
json tweakHeader(const TweakCatalog& catalog, int index) {
    const Tweak& t = tweakAt(catalog, index);
    return json{
        {"id", t.id}, {"category", categoryName(t.category)}, {"title", t.title}, {"needsAdmin", needsElevation(t)}};
}

json idList(const TweakCatalog& catalog, const std::vector<int>& indices) {
    json ids = json::array();
    for (const int index : indices) {
        ids.push_back(tweakAt(catalog, index).id);
    }
    return ids;
}

}  // namespace

// The JSON word for a state; every state other than Applied and NotApplied reads "unknown".
const char* stateWord(TweakState state) {
    switch (state) {
        case TweakState::Applied:
            return "applied";
        case TweakState::NotApplied:
            return "not_applied";
        default:
            return "unknown";
    }
}

// Any command not named here reads "history".
const char* commandWord(CliCommand command) {
    switch (command) {
        case CliCommand::List:
            return "list";
        case CliCommand::Show:
            return "show";
        case CliCommand::Apply:
            return "apply";
        case CliCommand::Revert:
            return "revert";
        case CliCommand::Export:
            return "export";
        default:
            return "history";
    }
}

std::string listText(const TweakCatalog& catalog, const std::vector<int>& indices) {
    // Header widths match the row widths below, so titles start in one column when every id fits
    // kIdWidth.
    std::string text =
        column("ID", kIdWidth) + column("CATEGORY", 11) + column("RIGHTS", 6) + column("STATE", 11) + "TITLE\n";
    for (const int index : indices) {
        const Tweak& t = tweakAt(catalog, index);
        text += column(t.id, kIdWidth) + column(categoryName(t.category), 11) +
                column(needsElevation(t) ? "admin" : "user", 6) +
                column(statePhrase(catalog.stateOf(static_cast<size_t>(index))), 11) + t.title + "\n";
    }
    return text;
}

std::string listJson(const TweakCatalog& catalog, const std::vector<int>& indices) {
    json tweaks = json::array();
    for (const int index : indices) {
        json entry = tweakHeader(catalog, index);
        entry["state"] = stateWord(catalog.stateOf(static_cast<size_t>(index)));
        tweaks.push_back(std::move(entry));
    }
    return dump(json{{"tweaks", std::move(tweaks)}});
}

// Two lines per tweak: id and title, then the change indented by four spaces.
std::string showText(const TweakCatalog& catalog, const std::vector<int>& indices) {
    std::string text;
    for (const int index : indices) {
        const Tweak& t = tweakAt(catalog, index);
        text += t.id + "  " + t.title + (needsElevation(t) ? "  (needs administrator rights)\n" : "\n");
        text += "    " + describeChange(t) + "\n";
    }
    return text;
}

std::string showJson(const TweakCatalog& catalog, const std::vector<int>& indices) {
    json tweaks = json::array();
    for (const int index : indices) {
        json entry = tweakHeader(catalog, index);
        entry["change"] = describeChange(tweakAt(catalog, index));
        tweaks.push_back(std::move(entry));
    }
    return dump(json{{"tweaks", std::move(tweaks)}});
}

std::string batchText(const TweakCatalog& catalog, const BatchReport& report) {
    const bool apply = report.action == BatchAction::Apply;
    std::string text;
    const char* skippedWhy = apply ? "already applied" : "not in effect";
    // done counts Applied and Reverted lines only, and ran counts every line that was not Skipped.
    // Example: an apply with Applied, Skipped "already applied" and Failed gives ran 2, done 1,
    // skipped 1, so "Applied 1 of 2, 1 skipped (already applied)."
    int done = 0;
    int ran = 0;
    int skipped = 0;
    bool skippedOtherwise = false;  // a tweak the batch itself skipped, with its own reason on its line
    for (const TweakLine& line : report.tweaks) {
        text += column(outcomePhrase(line.outcome), 12) + column(tweakAt(catalog, line.index).id, kIdWidth);
        text += firstLine(line.message);
        // Trailing blanks of an empty message would only be noise at the end of the line.
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        text += "\n";
        const bool skip = line.outcome == TweakOutcome::Skipped;
        skipped += skip ? 1 : 0;
        // Any skipped line whose message differs from the default reason switches the summary to
        // "each line says why".
        skippedOtherwise = skippedOtherwise || (skip && line.message != skippedWhy);
        ran += skip ? 0 : 1;
        done += line.outcome == TweakOutcome::Applied || line.outcome == TweakOutcome::Reverted ? 1 : 0;
    }
    char summary[160];
    // A dry run returns before the restore point line, since nothing was changed and no restore
    // point was set.
    if (report.dryRun) {
        std::snprintf(summary, sizeof summary, "Dry run, nothing changed: %d to %s, %d skipped (%s).\n", ran,
                      apply ? "apply" : "revert", skipped, skippedWhy);
        return text + summary;
    }
    if (report.exit == ExitCode::NeedsAdmin || report.exit == ExitCode::Busy) {
        return text;  // standard error says why nothing ran
    }
    text += restorePointLine(report.restorePoint);
    text += "\n";
    // The buffer of 160 bytes holds the longest form of this line; snprintf would truncate rather
    // than overrun.
    std::snprintf(summary, sizeof summary, "%s %d of %d, %d skipped (%s).\n", apply ? "Applied" : "Reverted", done, ran,
                  skipped, skippedOtherwise ? "each line says why" : skippedWhy);
    return text + summary;
}

std::string batchJson(const TweakCatalog& catalog, const BatchReport& report) {
    json tweaks = json::array();
    for (const TweakLine& line : report.tweaks) {
        const Tweak& t = tweakAt(catalog, line.index);
        tweaks.push_back(json{{"id", t.id},
                              {"title", t.title},
                              {"outcome", outcomeWord(line.outcome)},
                              {"message", line.message},
                              {"state", stateWord(line.state)}});
    }
    // The command word here comes from the action, so only "apply" or "revert" appear.
    json document{{"command", report.action == BatchAction::Apply ? "apply" : "revert"},
                  {"dryRun", report.dryRun},
                  {"restorePoint", restorePointWord(report.restorePoint)},
                  {"exitCode", exitValue(report.exit)},
                  {"tweaks", std::move(tweaks)}};
    // "error" and "needsAdmin" are present only when they have content, so a script must treat a
    // missing key as none.
    if (!report.error.empty()) {
        document["error"] = report.error;
    }
    if (!report.needingRights.empty()) {
        document["needsAdmin"] = idList(catalog, report.needingRights);
    }
    return dump(document);
}

// Keys are written as code, name, ids, in that order.
std::string exportJson(const std::string& code, const std::string& name, const std::vector<std::string>& ids) {
    return dump(json{{"code", code}, {"name", name}, {"ids", ids}});
}

std::string historyText(const std::vector<HistoryEntry>& entries) {
    std::string text;
    for (const HistoryEntry& e : entries) {
        // The timestamp column is 19 wide, and action 6; a longer action still gets one blank
        // after it.
        text += column(e.timestamp, 19) + column(e.action, 6) + column(e.id, kIdWidth) + e.title + "\n";
    }
    return text;
}

std::string historyJson(const std::vector<HistoryEntry>& entries) {
    json list = json::array();
    for (const HistoryEntry& e : entries) {
        list.push_back(json{{"timestamp", e.timestamp}, {"action", e.action}, {"id", e.id}, {"title", e.title}});
    }
    return dump(json{{"entries", std::move(list)}});
}

std::string requestErrorJson(CliCommand command, const std::string& error, const std::vector<std::string>& unknownIds) {
    // The exit code is always the value of BadArguments, whatever stopped the request; unknownIds
    // is added only when the list is not empty.
    json document{{"command", commandWord(command)}, {"exitCode", exitValue(ExitCode::BadArguments)}, {"error", error}};
    if (!unknownIds.empty()) {
        document["unknownIds"] = unknownIds;
    }
    return dump(document);
}
