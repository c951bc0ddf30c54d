/*
 * Builds and parses share codes: encoding joins the prefix, the name, ":" and the comma-joined ids
 * as given, and decoding trims the whole text, cuts the name at the first colon after the prefix
 * and keeps each trimmed, non-empty id in order.
 */
#include "store/share_code.h"

#include "store/text_lines.h"

std::string encodeShareCode(std::string_view name, const std::vector<std::string>& ids) {
    std::string code(sharePrefix);
    code.append(name);
    code.push_back(':');
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) {
            code.push_back(',');
        }
        code += ids[i];
    }
    return code;
}

namespace {

// Returns the part between the first and the last character not in `blanks`; empty or all-blank
// text gives an empty view. For "  a b\n" with " \n": first is 2, last is 4, so the length is 3
// and the result is "a b".
std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

bool decodeShareCode(std::string_view text, Preset& out) {
    text = trimmed(text, " \t\r\n");
    if (!text.starts_with(sharePrefix)) {
        return false;
    }
    const std::string_view rest = text.substr(sharePrefix.size());
    // The name ends at the first ":"; any later ":" belongs to the ids.
    const size_t colon = rest.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    // An empty name is accepted: "qelset::a" decodes to the name "" and the id "a".
    out.name.assign(rest.substr(0, colon));
    out.ids.clear();
    // splitList drops the empty pieces, and trimming here drops pieces made only of blanks, so "a,
    // ,b" gives "a" and "b".
    for (const std::string& piece : splitList(rest.substr(colon + 1), ',')) {
        const std::string_view id = trimmed(piece, " \t\r\n");
        if (!id.empty()) {
            out.ids.emplace_back(id);
        }
    }
    return !out.ids.empty();
}
