/*
 * Reads catalog command lines into steps, words and registry operations. splitCommandSteps cuts a
 * line at unquoted & and &&, commandWords splits one step into arguments, and parseRegistryStep
 * accepts only a reg add or reg delete of one exact shape. parseRegistryLine passes every step of
 * a line through that parser, and touchedRegistryValues gathers the distinct values a record's
 * fields or lines name, reporting whether every step was read.
 */
#include "catalog/command_steps.h"

#include <algorithm>

#include "base/ascii_case.h"

namespace {

// "HKLM\key" (or the long root names) as a hive and a key path below it. Only the two roots the catalog
// writes: a line naming another is not one this program reads.
bool splitRoot(std::string_view full, RegistryHive& hive, std::string& keyPath) {
    // With no backslash, substr(0, npos) takes the whole text as the root, so a bare "HKLM" still
    // matches a hive before the npos check refuses it.
    const size_t slash = full.find('\\');
    const std::string_view root = full.substr(0, slash);
    if (equalsIgnoringCase(root, "HKLM") || equalsIgnoringCase(root, "HKEY_LOCAL_MACHINE")) {
        hive = RegistryHive::HKLM;
    } else if (equalsIgnoringCase(root, "HKCU") || equalsIgnoringCase(root, "HKEY_CURRENT_USER")) {
        hive = RegistryHive::HKCU;
    } else {
        return false;
    }
    if (slash == std::string_view::npos) {
        return false;  // the root itself holds no value of ours
    }
    std::string_view rest = full.substr(slash + 1);
    // Trailing backslashes go, so "HKCU\Software\" and "HKCU\Software" give the same key path for
    // the duplicate check in touchedRegistryValues.
    while (!rest.empty() && rest.back() == '\\') {
        rest.remove_suffix(1);
    }
    keyPath.assign(rest);
    return !keyPath.empty();
}

}  // namespace

std::vector<CommandStep> splitCommandSteps(std::string_view line) {
    std::vector<CommandStep> steps;
    std::string current;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // The quote toggles before the & test and stays in the step text, so "a&b" in quotes is
        // kept whole; an unbalanced quote makes the rest of the line one step.
        if (c == '"') {
            quoted = !quoted;
        }
        if (!quoted && c == '&') {
            // Example: "a && b & c" gives "a " (stops on failure), " b " and " c". The final push
            // always adds one step, so an empty line yields one empty step and a trailing & an
            // empty last step.
            const bool both = i + 1 < line.size() && line[i + 1] == '&';
            steps.push_back({current, both});
            current.clear();
            i += both ? 1 : 0;
            continue;
        }
        current.push_back(c);
    }
    steps.push_back({current, false});
    return steps;
}

std::string joinCommandSteps(const std::vector<CommandStep>& steps) {
    std::string line;
    for (size_t i = 0; i < steps.size(); ++i) {
        std::string_view text = steps[i].text;
        // Blanks around each step are trimmed so that splitting and joining again keeps exactly
        // one blank either side of every operator.
        while (!text.empty() && text.front() == ' ') {
            text.remove_prefix(1);
        }
        while (!text.empty() && text.back() == ' ') {
            text.remove_suffix(1);
        }
        line += text;
        if (i + 1 < steps.size()) {
            line += steps[i].stopsOnFailure ? " && " : " & ";
        }
    }
    return line;
}

std::vector<std::string> commandWords(std::string_view step) {
    std::vector<std::string> words;
    std::string current;
    bool quoted = false;
    bool inWord = false;
    for (size_t i = 0; i < step.size(); ++i) {
        const char c = step[i];
        // Inside quotes a backslash-quote pair becomes one literal quote and both characters are
        // consumed; elsewhere a backslash is ordinary text.
        if (quoted && c == '\\' && i + 1 < step.size() && step[i + 1] == '"') {
            current.push_back('"');
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;  // "" is an empty word, not nothing
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) {
                words.push_back(current);
            }
            current.clear();
            inWord = false;
        } else {
            current.push_back(c);
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(current);
    }
    return words;
}

std::optional<RegistryOperation> parseRegistryStep(std::string_view step) {
    const std::vector<std::string> words = commandWords(step);
    if (words.size() < 3 || !(equalsIgnoringCase(words[0], "reg") || equalsIgnoringCase(words[0], "reg.exe"))) {
        return std::nullopt;
    }
    RegistryOperation op;
    if (equalsIgnoringCase(words[1], "add")) {
        op.action = RegistryAction::Write;
    } else if (equalsIgnoringCase(words[1], "delete")) {
        op.action = RegistryAction::Delete;
    } else {
        return std::nullopt;
    }
    if (!splitRoot(words[2], op.hive, op.keyPath)) {
        return std::nullopt;
    }
    // Each switch is taken once: a repeated /v, /t or /d, or one with no word after it, falls to
    // the last branch and refuses the step.
    bool named = false;
    bool typed = false;
    bool hasData = false;
    for (size_t i = 3; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool hasNext = i + 1 < words.size();
        if (equalsIgnoringCase(word, "/v") && hasNext && !named) {
            op.valueName = words[++i];
            named = true;
        } else if (equalsIgnoringCase(word, "/t") && hasNext && !typed) {
            const std::string& type = words[++i];
            if (equalsIgnoringCase(type, "REG_DWORD")) {
                op.type = ValueType::Dword;
            } else if (equalsIgnoringCase(type, "REG_SZ")) {
                op.type = ValueType::String;
            } else {
                return std::nullopt;  // a type the catalog never writes
            }
            typed = true;
        } else if (equalsIgnoringCase(word, "/d") && hasNext && !hasData) {
            op.data = words[++i];
            hasData = true;
        } else if (equalsIgnoringCase(word, "/f")) {
            continue;
        } else {
            return std::nullopt;  // /ve, /reg:32, a stray word: not a step this program reads
        }
    }
    // A step naming no value, such as one for the key's default value, is refused.
    if (!named || op.valueName.empty()) {
        return std::nullopt;
    }
    // A write needs both /t and /d; a delete must carry neither.
    if (op.action == RegistryAction::Write ? !(typed && hasData) : (typed || hasData)) {
        return std::nullopt;
    }
    return op;
}

RegistryLine parseRegistryLine(std::string_view line) {
    RegistryLine parsed;
    // An unreadable step clears the flag, but the other steps' operations are still collected.
    for (const CommandStep& step : splitCommandSteps(line)) {
        if (std::optional<RegistryOperation> op = parseRegistryStep(step.text)) {
            parsed.operations.push_back(std::move(*op));
        } else {
            parsed.onlyRegistrySteps = false;
        }
    }
    return parsed;
}

std::vector<RegistryOperation> touchedRegistryValues(const Tweak& t, bool* understood) {
    std::vector<RegistryOperation> values;
    bool allRead = true;
    // Duplicates match on hive plus case-insensitive key path and value name; the first mention
    // keeps its action, type and data.
    const auto add = [&values](const RegistryOperation& op) {
        const bool known = std::any_of(values.begin(), values.end(), [&op](const RegistryOperation& v) {
            return v.hive == op.hive && equalsIgnoringCase(v.keyPath, op.keyPath) &&
                   equalsIgnoringCase(v.valueName, op.valueName);
        });
        if (!known) {
            values.push_back(op);
        }
    };
    // Fields are read only when the record has neither line; with either line present they are
    // ignored.
    if (t.applyCommand.empty() && t.revertCommand.empty()) {
        // Written directly from the fields: the one value they name.
        RegistryOperation op;
        // A delete marker as enabled data makes the operation a delete; any type other than Dword
        // is recorded as String.
        op.action = isDeleteMarker(t.enabledData) ? RegistryAction::Delete : RegistryAction::Write;
        op.hive = t.hive;
        op.keyPath = t.keyPath;
        op.valueName = t.regValue;
        op.type = t.valueType == ValueType::Dword ? ValueType::Dword : ValueType::String;
        op.data = t.enabledData;
        add(op);
    }
    for (const std::string* line : {&t.applyCommand, &t.revertCommand}) {
        if (line->empty()) {
            continue;
        }
        const RegistryLine parsed = parseRegistryLine(*line);
        allRead = allRead && parsed.onlyRegistrySteps;
        for (const RegistryOperation& op : parsed.operations) {
            add(op);
        }
    }
    if (understood != nullptr) {
        *understood = allRead;
    }
    return values;
}

bool isConsentValue(std::string_view valueName) {
    // Compared ignoring ASCII case, as elsewhere in this file's name checks.
    return equalsIgnoringCase(valueName, "AcceptedPrivacyPolicy") || equalsIgnoringCase(valueName, "HarvestContacts");
}
