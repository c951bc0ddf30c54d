#include "cli/plan.h"

#include <algorithm>
#include <cstdio>

#include "catalog/setting_targets.h"
#include "catalog/tweak_settings.h"
#include "cli/code_input.h"
#include "engine/detect.h"
#include "store/history_index.h"
#include "store/history_log.h"
#include "store/presets.h"
#include "store/share_code.h"
#include "store/undo_book.h"

namespace {

constexpr char kIdBlanks[] = " \t\r\n";

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kIdBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kIdBlanks) - first + 1);
}

std::string hexByte(unsigned char byte) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    return escaped;
}

// The length of the valid UTF-8 sequence of more than one byte that starts at `at`; 0 or 1 otherwise.
size_t utf8Length(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
            return 0;
        }
    }
    return length;
}

// An id as the documents list it: every byte that is not part of valid UTF-8 as \xNN, as its quoted form
// in the message shows it, never the replacement character a JSON writer would put there.
std::string visibleId(std::string_view id) {
    std::string out;
    for (size_t at = 0; at < id.size();) {
        const size_t length = utf8Length(id, at);
        const auto byte = static_cast<unsigned char>(id[at]);
        if (length > 1) {
            out.append(id.substr(at, length));
            at += length;
        } else {
            out += byte >= 0x80 ? hexByte(byte) : std::string(1, id[at]);
            ++at;
        }
    }
    return out;
}

// The first setting the two tweaks set differently, named as `qel check` names it: "service SysMain".
std::string conflictingSetting(const CatalogSettings& settings, size_t first, size_t second) {
    for (const SettingTarget& mine : settings.targets[first]) {
        for (const SettingTarget& theirs : settings.targets[second]) {
            if (sameSetting(mine.key, theirs.key) && setsDifferently(mine, theirs)) {
                switch (mine.key.kind) {
                    case SettingKind::RegistryValue:
                        return registrySettingName(mine.key.hive, mine.key.path, mine.key.name);
                    case SettingKind::ServiceStart:
                        return "service " + mine.key.path;
                    default:
                        return settingName(mine.key);
                }
            }
        }
    }
    return "one setting";
}

void fail(TweakChoice& choice, CliError error, std::string message) {
    choice.error = error;
    choice.message = std::move(message);
}

std::vector<std::string> codeIds(std::string_view code, TweakChoice& choice) {
    Preset decoded;
    if (!decodeShareCode(code, decoded)) {
        fail(choice, CliError::BadCode, "that is not a share code with at least one id (qelset:NAME:ID,ID,...)");
        return {};
    }
    return decoded.ids;
}

std::vector<std::string> presetIds(const std::string& name, TweakChoice& choice) {
    // Names may repeat in the window's list; an unattended run never guesses which one was meant.
    const LoadedPresets loaded = loadPresets();
    if (!loaded.readable) {
        fail(choice, CliError::PresetsUnreadable, "the presets file is there but could not be read");
        return {};
    }
    const std::vector<Preset>& presets = loaded.presets;
    const auto named = [&](const Preset& p) { return p.name == name; };
    const auto count = std::count_if(presets.begin(), presets.end(), named);
    if (count == 0) {
        fail(choice, CliError::UnknownPreset, "no preset is called " + quotedText(name));
        return {};
    }
    if (count > 1) {
        fail(choice, CliError::AmbiguousPreset,
             std::to_string(count) + " presets are called " + quotedText(name) +
                 "; delete all but one of them in the window");
        return {};
    }
    return std::find_if(presets.begin(), presets.end(), named)->ids;
}

// Every tweak applied here and not reverted since: it holds a record (on this machine, or for this account),
// or this account's history names it last as applied (applied before records were kept) and no tweak that
// sets its setting differently has taken its place.
std::vector<std::string> appliedIds(const TweakCatalog& catalog, TweakChoice& choice) {
    const HistoryReading history = readHistoryChecked(kHistoryKeepLines);
    if (!history.readable) {
        fail(choice, CliError::HistoryUnreadable, history.problem);
        return {};
    }
    const UndoBook book = UndoBook::open();
    if (!book.readable()) {
        fail(choice, CliError::UndoRecordsUnreadable,
             "an undo record file (undo.txt, or the one in ProgramData\\QelRuzideruz) is there but could not be read");
        return {};
    }
    const HistoryIndex index(history.entries);
    const CatalogSettings settings(catalog.tweaks);
    // Applying a tweak releases the hold of one that sets a shared setting differently: that one is no
    // longer applied here, though the history names it last, and checking it would find drift for ever.
    const auto replaced = [&](size_t at) {
        const std::vector<int> others = settings.conflictingTweaks(at);
        return std::any_of(others.begin(), others.end(),
                           [&](int other) { return book.has(catalog.tweaks[static_cast<size_t>(other)].id); });
    };
    std::vector<std::string> ids;
    for (size_t at = 0; at < catalog.tweaks.size(); ++at) {
        const Tweak& t = catalog.tweaks[at];
        if (book.has(t.id) || (index.appliedLast(t.id) && !replaced(at))) {
            ids.push_back(t.id);
        }
    }
    return ids;
}

std::vector<std::string> requestedIds(const TweakCatalog& catalog, const CliRequest& request, const CliHost& host,
                                      TweakChoice& choice) {
    if (request.code) {
        return codeIds(*request.code, choice);
    }
    if (request.codeFile) {
        const CodeInput input = readCodeInput(*request.codeFile, host);
        if (!input.text) {
            fail(choice, CliError::CodeFileUnreadable, input.error);
            return {};
        }
        return codeIds(*input.text, choice);
    }
    if (request.preset) {
        return presetIds(*request.preset, choice);
    }
    if (request.applied) {
        return appliedIds(catalog, choice);
    }
    choice.byId = true;
    return request.ids;
}

}  // namespace

std::string quotedText(std::string_view text) {
    std::string out = "\"";
    for (size_t at = 0; at < text.size();) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        if (const size_t length = utf8Length(text, at); length > 1) {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        ++at;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte >= 0x7F) {
            out += hexByte(byte);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string unknownIdsText(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) {
        text += (text.empty() ? "" : ", ") + quotedText(id);
    }
    return text;
}

TweakChoice chooseTweaks(const TweakCatalog& catalog, const CliRequest& request, const CliHost& host) {
    TweakChoice choice;
    const std::vector<std::string> ids = requestedIds(catalog, request, host, choice);
    if (!choice.ok()) {
        return choice;
    }
    std::vector<uint8_t> chosen(catalog.tweaks.size(), 0);
    std::vector<std::string> unknown;
    for (const std::string& given : ids) {
        // Blanks and line ends around an id are what a script's quoting or a file's CRLF left there.
        const std::string id(trimmed(given));
        if (std::find(choice.namedIds.begin(), choice.namedIds.end(), visibleId(id)) == choice.namedIds.end()) {
            choice.namedIds.push_back(visibleId(id));
        }
        const int index = catalog.indexOf(id);
        if (index < 0) {
            if (std::find(unknown.begin(), unknown.end(), id) == unknown.end()) {
                unknown.push_back(id);
                choice.unknownIds.push_back(visibleId(id));
            }
            continue;
        }
        chosen[static_cast<size_t>(index)] = 1;
    }
    const bool anyKnown = std::find(chosen.begin(), chosen.end(), 1) != chosen.end();
    // Left out on request, as long as something known remains: a code of nothing but unknown ids would
    // otherwise pass for an empty set that is all done and all in effect.
    if (!unknown.empty() && (!request.skipUnknown || !anyKnown)) {
        fail(choice, CliError::UnknownId,
             std::string(unknown.size() == 1 ? "unknown tweak id: " : "unknown tweak ids: ") + unknownIdsText(unknown) +
                 " (qel list shows every id)");
        return choice;
    }
    // Catalog order, as the window runs a batch, whatever order the ids came in.
    for (size_t i = 0; i < chosen.size(); ++i) {
        if (chosen[i] != 0) {
            choice.indices.push_back(static_cast<int>(i));
        }
    }
    // A pair that sets one thing two ways never settles: refused before anything runs. show only describes,
    // and check --applied reports what this machine holds, whatever was applied on it before.
    if (request.command != CliCommand::Show && !request.applied) {
        const CatalogSettings settings(catalog.tweaks);
        for (const int index : choice.indices) {
            const auto at = static_cast<size_t>(index);
            for (const int other : settings.conflictingTweaks(at)) {
                if (other > index && chosen[static_cast<size_t>(other)] != 0) {
                    choice.conflicts.push_back({index, other, conflictingSetting(settings, at, static_cast<size_t>(other))});
                }
            }
        }
        if (!choice.conflicts.empty()) {
            const TweakConflict& c = choice.conflicts.front();
            fail(choice, CliError::ConflictingTweaks,
                 catalog.tweaks[static_cast<size_t>(c.first)].id + " and " +
                     catalog.tweaks[static_cast<size_t>(c.second)].id + " set " + c.setting +
                     " differently; name one of them");
        }
    }
    return choice;
}

std::vector<int> BatchPlan::needingRights(const TweakCatalog& catalog) const {
    std::vector<int> indices;
    for (const PlannedTweak& t : tweaks) {
        if (t.run && needsElevation(catalog.tweaks[static_cast<size_t>(t.index)])) {
            indices.push_back(t.index);
        }
    }
    return indices;
}

BatchPlan planBatch(const TweakCatalog& catalog, const std::vector<int>& indices, BatchAction action) {
    const TweakState settled = action == BatchAction::Apply ? TweakState::Applied : TweakState::NotApplied;
    BatchPlan plan;
    for (const int index : indices) {
        PlannedTweak planned;
        planned.index = index;
        planned.before = catalog.stateOf(static_cast<size_t>(index));
        if (planned.before == TweakState::Checking) {
            planned.before = TweakState::Unknown;  // not read: it would run
        }
        planned.run = planned.before != settled && planned.before != TweakState::NotApplicable;
        plan.tweaks.push_back(planned);
    }
    return plan;
}
