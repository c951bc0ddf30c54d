/*
 * Turns the read-back script's printed text into one reading per record. ScriptOutput splits the
 * output into "Tag=value" lines and stops at the end line. Each part's values are grouped under
 * its tag, next to a per-tag mark of whether it was read whole or failed. readingFromScript asks
 * part() for a record's lines and hands them to a parser for that record's form. Every parser
 * returns a default reading (not answered, Unknown) when the lines do not have the shape it
 * expects, so it never guesses.
 */
#include "engine/read_back_output.h"

#include <algorithm>
#include <iterator>

#include "base/ascii_case.h"

namespace {

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Blanks and the CR of a CRLF around a line; tabs stay, since they separate a line's fields.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// There is always at least one field: an empty line gives one empty field, and "a\t\tb" gives
// three, the middle one empty.
std::vector<std::string> fields(std::string_view line) {
    std::vector<std::string> out(1);
    for (const char c : line) {
        if (c == '\t') {
            out.emplace_back();
        } else {
            out.back().push_back(c);
        }
    }
    return out;
}

constexpr size_t kGuidLength = 36;
// The dash positions of the 8-4-4-4-12 form: 8 digits, then a dash at index 8, 4 digits, a dash at
// 13, then dashes at 18 and 23, and 12 digits up to index 35.
constexpr size_t kDashes[] = {8, 13, 18, 23};

// Exactly 36 characters, with a dash at each listed index and a hexadecimal digit of either case
// everywhere else; a braced GUID fails here, so isSchemeGuid strips the braces first.
bool isBareGuid(std::string_view text) {
    if (text.size() != kGuidLength) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = std::find(std::begin(kDashes), std::end(kDashes), i) != std::end(kDashes);
        if (dash ? text[i] != '-' : !isHex(text[i])) {
            return false;
        }
    }
    return true;
}

// Only strips a matching pair of braces around a 38-character text, then lower-cases; it does not
// check the digits, so callers test isSchemeGuid first.
std::string bareGuid(std::string_view text) {
    if (text.size() == kGuidLength + 2 && text.front() == '{' && text.back() == '}') {
        text = text.substr(1, kGuidLength);
    }
    return loweredAscii(text);
}

ReadBackReading answered(std::vector<ReadBackValue> values, TweakState state) {
    ReadBackReading reading;
    reading.answered = true;
    reading.values = std::move(values);
    reading.state = state;
    return reading;
}

// "Name TAB AutoTuningLevelLocal TAB EcnCapability" per template. The Internet template holds the settings
// Windows applies to connections beyond the local network, the ones the records change; without one, the
// first template that has a value.
ReadBackReading tcpReading(const ReadBack& rb, const std::vector<std::string>& lines) {
    // Column 0 would be the template's name, so an unknown subject is sent back unanswered.
    const size_t column = rb.subject == "autotuninglevel" ? 1 : rb.subject == "ecncapability" ? 2 : 0;
    if (column == 0) {
        return {};
    }
    std::string level;
    for (const std::string& line : lines) {
        const std::vector<std::string> f = fields(line);
        if (f.size() != 3 || f[column].empty()) {
            continue;  // the Automatic template carries no values of its own
        }
        const bool internet = equalsIgnoringCase(f[0], "Internet");
        // The first template with a value is kept until an Internet one appears, which overrides
        // it and ends the search. For example, "Datacenter\tnormal\tdisabled" then
        // "Internet\trestricted\tenabled" gives "restricted" for autotuninglevel.
        if (internet || level.empty()) {
            level = loweredAscii(f[column]);
        }
        if (internet) {
            break;
        }
    }
    // An empty level, when no template had a value, also fails here.
    if (!isTcpLevel(rb.subject, level)) {
        return {};  // nothing read, or a value this program does not know
    }
    // The level is compared with the record's in-effect value regardless of case.
    return answered({{rb.subject, level}},
                    equalsIgnoringCase(level, rb.inEffect) ? TweakState::Applied : TweakState::NotApplied);
}

// "Name TAB InstallState": 1 enabled, 2 disabled, 3 absent (removed with its payload), 4 unknown.
ReadBackReading featureReading(const ReadBack& rb, const std::vector<std::string>& lines) {
    // The first line naming the feature decides; any later lines are not looked at.
    for (const std::string& line : lines) {
        const std::vector<std::string> f = fields(line);
        if (f.size() != 2 || !equalsIgnoringCase(f[0], rb.subject)) {
            continue;
        }
        // Enabled counts as NotApplied, while Disabled and Absent both count as Applied.
        if (f[1] == "1") {
            return answered({{rb.subject, "Enabled"}}, TweakState::NotApplied);
        }
        if (f[1] == "2") {
            return answered({{rb.subject, "Disabled"}}, TweakState::Applied);
        }
        if (f[1] == "3") {
            return answered({{rb.subject, "Absent"}}, TweakState::Applied);
        }
        // InstallState 4, or anything else, cannot be told apart from a failed read.
        return {};
    }
    return {};  // Windows did not list the feature at all
}

// "GUID TAB Enabled|Disabled|Unsupported" per physical adapter.
ReadBackReading adapterReading(const std::vector<std::string>& lines) {
    // All or nothing: one malformed line, or a status other than the three known ones, makes the
    // whole reading unanswered.
    std::vector<ReadBackValue> values;
    bool anyEnabled = false;
    for (const std::string& line : lines) {
        const std::vector<std::string> f = fields(line);
        if (f.size() != 2 || !isSchemeGuid(f[0])) {
            return {};
        }
        if (f[1] == "Unsupported") {
            continue;  // nothing to switch on this adapter
        }
        if (f[1] != "Enabled" && f[1] != "Disabled") {
            return {};
        }
        anyEnabled = anyEnabled || f[1] == "Enabled";
        // Each switchable adapter keeps its own value, so found() lists every one. The state is
        // NotApplied if any of them is still Enabled.
        values.push_back({f[0], f[1]});
    }
    // No physical adapter, or none whose power saving can be switched: nothing to apply.
    const TweakState state = values.empty() ? TweakState::NotApplicable
                             : anyEnabled   ? TweakState::NotApplied
                                            : TweakState::Applied;
    return answered(std::move(values), state);
}

// Always answered: an empty list of names simply means absent, which counts as Applied. Names are
// matched regardless of case.
ReadBackReading packageReading(const ReadBack& rb, const std::vector<std::string>& names) {
    const bool present = std::any_of(names.begin(), names.end(),
                                     [&rb](const std::string& name) { return equalsIgnoringCase(name, rb.subject); });
    return answered({{rb.subject, present ? "present" : "absent"}},
                    present ? TweakState::NotApplied : TweakState::Applied);
}

// "Microsoft:PowerPlan\{GUID}": the one active plan.
ReadBackReading planReading(const ReadBack& rb, const std::vector<std::string>& lines) {
    // Exactly one line is accepted; none or several active plans cannot be told.
    if (lines.size() != 1) {
        return {};
    }
    const size_t open = lines.front().find('{');
    // The '}' is searched only from the '{' onward, so a stray '}' before it does not count.
    const size_t close = lines.front().find('}', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos) {
        return {};
    }
    // The length includes both braces, for example "{…}" of "Microsoft:PowerPlan\{…}";
    // schemeReading then checks that it really is a GUID.
    return schemeReading(rb, std::string_view(lines.front()).substr(open, close - open + 1));
}

}  // namespace

// The values are joined with ", ". A value with an empty subject is written alone, the others as
// "subject: value".
std::string ReadBackReading::found() const {
    std::string text;
    for (const ReadBackValue& v : values) {
        text += (text.empty() ? "" : ", ") + (v.subject.empty() ? v.value : v.subject + ": " + v.value);
    }
    return text;
}

ScriptOutput::ScriptOutput(std::string_view output) {
    const std::string_view read = kScriptPartRead;
    const std::string_view failed = kScriptPartFailed;
    size_t start = 0;
    // Using "<=" lets the last line run even without a final newline. Setting start past the end
    // (size + 1) stops the loop.
    while (start <= output.size()) {
        const size_t end = output.find('\n', start);
        const std::string_view line =
            trimmed(output.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        start = end == std::string_view::npos ? output.size() + 1 : end + 1;
        // Only an exact end line, after trimming, counts. Lines after it are ignored, and a
        // missing end line leaves ended_ false, so part() answers nullopt for every tag.
        if (line == kReadBackEnd) {
            ended_ = true;
            break;
        }
        // Only the first '=' splits the line, so a value may itself contain '='. A line that
        // starts with '=' has no tag and is skipped.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            continue;  // a warning or error of PowerShell's own, in whatever language
        }
        const std::string_view tag = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        // For the read and failed marks, the value is the tag of the part being marked.
        if (tag == read || tag == failed) {
            // A part that failed once stays failed, whatever else it printed.
            auto [at, inserted] = read_.try_emplace(std::string(value), tag == read);
            // try_emplace keeps the first entry, and the AND makes a failure stick. "read" then
            // "failed" gives false, and "failed" then "read" also gives false.
            at->second = at->second && tag == read;
        } else {
            // Values are kept in the order printed, duplicates included.
            lines_[std::string(tag)].emplace_back(value);
        }
    }
}

std::optional<std::vector<std::string>> ScriptOutput::part(std::string_view tag) const {
    const auto mark = read_.find(tag);
    if (!ended_ || mark == read_.end() || !mark->second) {
        return std::nullopt;
    }
    const auto found = lines_.find(tag);
    // A part marked as read whole but with no lines gives an empty list, not nullopt. This lets
    // packageReading tell "none installed" from "cannot tell".
    return found == lines_.end() ? std::vector<std::string>{} : found->second;
}

bool isTcpLevel(std::string_view setting, std::string_view level) {
    static constexpr std::string_view kAutoTuning[] = {"disabled", "highlyrestricted", "restricted", "normal",
                                                       "experimental"};
    static constexpr std::string_view kEcn[] = {"enabled", "disabled", "default"};
    const auto in = [level](const auto& words) {
        return std::find(std::begin(words), std::end(words), level) != std::end(words);
    };
    // An exact, case-sensitive match: callers lower-case the level first.
    return (setting == "autotuninglevel" && in(kAutoTuning)) || (setting == "ecncapability" && in(kEcn));
}

bool isSchemeGuid(std::string_view text) {
    if (text.size() == kGuidLength + 2 && text.front() == '{' && text.back() == '}') {
        text = text.substr(1, kGuidLength);
    }
    return isBareGuid(text);
}

ReadBackReading schemeReading(const ReadBack& rb, std::string_view scheme) {
    if (!isSchemeGuid(scheme)) {
        return {};
    }
    const std::string guid = bareGuid(scheme);
    // A single value with an empty subject; the lower-cased bare GUID is compared with the
    // record's in-effect value regardless of case.
    return answered({{"", guid}}, equalsIgnoringCase(guid, rb.inEffect) ? TweakState::Applied : TweakState::NotApplied);
}

ReadBackReading readingFromScript(const ReadBack& rb, const ScriptOutput& output) {
    // Every power-scheme record reads the same shared part, under kSchemeTag rather than its own
    // tag.
    const std::string tag = rb.form == ReadBackForm::ActivePowerScheme ? std::string(kSchemeTag) : rb.tag;
    const std::optional<std::vector<std::string>> lines = output.part(tag);
    if (!lines) {
        return {};
    }
    switch (rb.form) {
        case ReadBackForm::ActivePowerScheme:
            return planReading(rb, *lines);
        case ReadBackForm::TcpGlobal:
            return tcpReading(rb, *lines);
        case ReadBackForm::OptionalFeature:
            return featureReading(rb, *lines);
        case ReadBackForm::AdapterPowerSaving:
            return adapterReading(*lines);
        case ReadBackForm::StorePackage:
            return packageReading(rb, *lines);
        // A form the script does not read stays unanswered.
        default:
            return {};
    }
}
