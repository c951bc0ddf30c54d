#include "engine/read_back_output.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "catalog/read_back.h"

namespace {

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return out;
}

constexpr size_t kGuidLength = 36;
constexpr size_t kDashes[] = {8, 13, 18, 23};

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

// The fields of one CSV line: quoted fields may hold commas, and a doubled quote is a quote.
std::vector<std::string> csvFields(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back().push_back('"');
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
    return fields;
}

}  // namespace

bool isSchemeGuid(std::string_view text) {
    if (text.size() == kGuidLength + 2 && text.front() == '{' && text.back() == '}') {
        text = text.substr(1, kGuidLength);
    }
    return isBareGuid(text);
}

std::optional<std::string> parseActiveScheme(std::string_view output) {
    for (size_t at = 0; at + kGuidLength <= output.size(); ++at) {
        if (isBareGuid(output.substr(at, kGuidLength)) && (at == 0 || !isHex(output[at - 1])) &&
            (at + kGuidLength == output.size() || !isHex(output[at + kGuidLength]))) {
            return loweredAscii(output.substr(at, kGuidLength));
        }
    }
    return std::nullopt;
}

std::optional<std::string> parseTaskStatus(std::string_view output, std::string_view taskPath) {
    static constexpr std::string_view kStatuses[] = {"Ready", "Running", "Queued", "Disabled"};
    for (const std::string_view line : lines(output)) {
        const std::string_view text = trimmed(line);
        if (text.empty() || text.front() != '"') {
            continue;  // a blank line, a "Folder:" heading or an error
        }
        const std::vector<std::string> fields = csvFields(text);
        if (fields.size() < 3 || !equalsIgnoringCase(trimmed(fields.front()), taskPath)) {
            continue;
        }
        const std::string_view status = trimmed(fields.back());
        for (const std::string_view known : kStatuses) {
            if (equalsIgnoringCase(status, known)) {
                return std::string(known);
            }
        }
        return std::nullopt;  // a status in another language, or one this program does not know
    }
    return std::nullopt;
}

std::optional<std::string> parseTcpGlobalRow(std::string_view output, std::string_view label) {
    for (const std::string_view line : lines(output)) {
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || !equalsIgnoringCase(trimmed(line.substr(0, colon)), label)) {
            continue;
        }
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (value.empty()) {
            return std::nullopt;
        }
        return loweredAscii(value);
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> parseTaggedLines(std::string_view output, std::string_view tag) {
    std::vector<std::string> values;
    bool ended = false;
    for (const std::string_view line : lines(output)) {
        const std::string_view text = trimmed(line);
        if (text == kReadBackEnd) {
            ended = true;
            break;
        }
        if (text.size() > tag.size() && text.substr(0, tag.size()) == tag && text[tag.size()] == '=') {
            values.emplace_back(text.substr(tag.size() + 1));
        }
    }
    if (!ended) {
        return std::nullopt;
    }
    return values;
}
