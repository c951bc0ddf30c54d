/*
 * Converts the remembered window places to and from the text of window.txt, and reads and writes
 * that file. Parsing needs the version line first and checks every later line token by token,
 * skipping any line that fails. Each accepted entry goes through rememberPlace, the same step used
 * when saving: one entry per display, newest last, oldest dropped beyond the limit. Writing reads
 * the file again, merges the new place in and replaces the file whole.
 */
#include "app/window_memory.h"

#include <algorithm>
#include <charconv>

#include "store/data_folder.h"
#include "store/file_io.h"
#include "store/text_lines.h"

namespace {

constexpr std::string_view kVersionLine = "qel-window 1";
// Beyond any arrangement of screens; keeps every sum and product of the arithmetic well inside an int.
constexpr int kCoordinateLimit = 100000;
constexpr int kMinDpi = 24;
constexpr int kMaxDpi = 1536;

// The whole token must be the number: from_chars stops at the first non-digit, so "12px" leaves
// end short of the token's end and fails. The range is inclusive at both ends.
bool readNumber(std::string_view token, int low, int high, int& out) {
    int value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

bool readRect(const std::vector<std::string>& tokens, size_t at, ScreenRect& out) {
    ScreenRect r;
    const bool read = readNumber(tokens[at], -kCoordinateLimit, kCoordinateLimit, r.left) &&
                      readNumber(tokens[at + 1], -kCoordinateLimit, kCoordinateLimit, r.top) &&
                      readNumber(tokens[at + 2], -kCoordinateLimit, kCoordinateLimit, r.right) &&
                      readNumber(tokens[at + 3], -kCoordinateLimit, kCoordinateLimit, r.bottom);
    // A rectangle with no area is refused: left 100 and right 100 give width 0.
    if (!read || r.width() <= 0 || r.height() <= 0) {
        return false;
    }
    out = r;
    return true;
}

// Token layout: 0 "display", 1 to 4 its rectangle, 5 "window", 6 to 9 its rectangle, 10 "dpi", 11
// the value, 12 "maximized", 13 the flag. The size check comes first, so indices up to 13 are in
// range.
bool readEntry(std::string_view line, RememberedPlace& out) {
    const std::vector<std::string> tokens = splitList(line, ' ');
    if (tokens.size() != 14 || tokens[0] != "display" || tokens[5] != "window" || tokens[10] != "dpi" ||
        tokens[12] != "maximized") {
        return false;
    }
    RememberedPlace place;
    int maximized = 0;
    if (!readRect(tokens, 1, place.display) || !readRect(tokens, 6, place.window) ||
        !readNumber(tokens[11], kMinDpi, kMaxDpi, place.dpi) || !readNumber(tokens[13], 0, 1, maximized)) {
        return false;
    }
    place.maximized = maximized == 1;
    out = place;
    return true;
}

void appendRect(std::string& out, const ScreenRect& r) {
    out += std::to_string(r.left) + ' ' + std::to_string(r.top) + ' ' + std::to_string(r.right) + ' ' +
           std::to_string(r.bottom);
}

}  // namespace

std::vector<RememberedPlace> parseWindowMemory(std::string_view text) {
    std::vector<RememberedPlace> places;
    const std::vector<std::string_view> lines = splitDataLines(text);
    if (lines.empty() || lines.front() != kVersionLine) {
        return places;
    }
    // Starts at 1 to skip the version line. Because rememberPlace is used, a later line for the
    // same display replaces an earlier one.
    for (size_t i = 1; i < lines.size(); ++i) {
        RememberedPlace place;
        if (readEntry(lines[i], place)) {
            places = rememberPlace(std::move(places), place);
        }
    }
    return places;
}

std::string formatWindowMemory(const std::vector<RememberedPlace>& places) {
    std::string out(kVersionLine);
    out += '\n';
    for (const RememberedPlace& p : places) {
        out += "display ";
        appendRect(out, p.display);
        out += " window ";
        appendRect(out, p.window);
        out += " dpi " + std::to_string(p.dpi) + " maximized " + (p.maximized ? "1" : "0") + '\n';
    }
    return out;
}

std::vector<RememberedPlace> rememberPlace(std::vector<RememberedPlace> places, const RememberedPlace& place) {
    // Matching is by the display's bounds alone. Pushing last marks the entry newest. At 17
    // entries, the first one is erased.
    std::erase_if(places, [&](const RememberedPlace& p) { return p.display == place.display; });
    places.push_back(place);
    if (places.size() > kWindowMemoryMaxEntries) {
        places.erase(places.begin(), places.end() - kWindowMemoryMaxEntries);
    }
    return places;
}

std::wstring windowMemoryPath() {
    const std::wstring folder = dataFolder();
    // Without a data folder the path is empty, and readWindowMemory and writeWindowMemory then do
    // nothing.
    return folder.empty() ? std::wstring() : folder + L"\\window.txt";
}

std::vector<RememberedPlace> readWindowMemory() {
    const std::wstring path = windowMemoryPath();
    std::string text;
    if (path.empty() || !readFileBytes(path, text, kWindowMemoryMaxBytes)) {
        return {};
    }
    return parseWindowMemory(text);
}

void writeWindowMemory(const RememberedPlace& place) {
    const std::wstring path = windowMemoryPath();
    if (path.empty()) {
        return;
    }
    std::string text;
    // A file that is there and cannot be read (too long, held, a link) is not merged with: only this display's
    // entry is written. A link is refused by the write as well.
    const std::vector<RememberedPlace> kept =
        readFileBytes(path, text, kWindowMemoryMaxBytes) ? parseWindowMemory(text) : std::vector<RememberedPlace>{};
    replaceFileBytes(path, formatWindowMemory(rememberPlace(kept, place)));
}
