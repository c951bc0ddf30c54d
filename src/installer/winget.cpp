#include "installer/winget.h"

#include <algorithm>
#include <cctype>

#include "base/wide_text.h"
#include "engine/command_runner.h"

namespace {

constexpr char kInstalled[] = "Installed.";
constexpr char kWingetFailed[] = "winget failed.";
constexpr char kTimedOut[] = "Command timed out.";

// winget ends an id cut to fit its table with this (U+2026 in UTF-8).
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
// A cut id names a package only when enough of it is left to tell it from its neighbours.
constexpr size_t kShortestCutId = 16;

bool isTokenSeparator(char c) {
    return c == '\n' || c == '\r' || c == ' ' || c == '\t';
}

void lowerCase(std::string& text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
}

bool tokenNamesId(std::string_view token, std::string_view lowerId) {
    if (token == lowerId) {
        return true;
    }
    if (token.size() > kEllipsis.size() && token.ends_with(kEllipsis)) {
        const std::string_view head = token.substr(0, token.size() - kEllipsis.size());
        return head.size() >= kShortestCutId && lowerId.starts_with(head);
    }
    return false;
}

// Calls `visit` with every whole token of the text, in order, until it returns true.
template <typename Visit>
bool anyToken(std::string_view text, Visit visit) {
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isTokenSeparator(text[at])) {
            ++at;
        }
        size_t end = at;
        while (end < text.size() && !isTokenSeparator(text[end])) {
            ++end;
        }
        if (end > at && visit(text.substr(at, end - at))) {
            return true;
        }
        at = end;
    }
    return false;
}

// Starts winget by its full path, without a shell in between and without any search, with the arguments
// after its command word: the command line it gets reads "winget ARGUMENTS", as the user knows it.
int runWinget(const std::wstring& arguments, std::string& output, std::chrono::milliseconds timeLimit,
              const std::atomic<int>* stop, bool& timedOut) {
    timedOut = false;
    ProcessOptions options;
    options.applicationPath = wingetPath();
    options.timeLimit = timeLimit;
    options.stop = stop;
    if (options.applicationPath.empty()) {
        return -1;
    }
    return runProcess(L"winget", arguments, &output, true, options, &timedOut);
}

bool isBlankOrSpinner(std::string_view line) {
    return line.find_first_not_of(" \t-\\|/") == std::string_view::npos;
}

}  // namespace

bool isWingetAvailable() {
    return !wingetPath().empty();
}

std::string listInstalledPackages(std::chrono::milliseconds timeLimit, const std::atomic<int>* stop) {
    if (!isWingetAvailable()) {
        return {};
    }
    std::string output;
    bool timedOut = false;
    const int exitCode = runWinget(L"list --accept-source-agreements", output, timeLimit, stop, timedOut);
    // The exit code says nothing about the list, except that a run that was ended gave only part of one.
    if (timedOut || (exitCode == -1 && stop != nullptr && stop->load() != 0)) {
        return {};
    }
    lowerCase(output);
    return output;
}

ActionResult installApp(const AppEntry& app, std::chrono::milliseconds timeLimit, const std::atomic<int>* stop) {
    const std::wstring arguments =
        L"install -e --id " + toWide(app.wingetId) + L" --accept-package-agreements --accept-source-agreements -h";
    std::string output;
    bool timedOut = false;
    const int exitCode = runWinget(arguments, output, timeLimit, stop, timedOut);
    if (timedOut) {
        return {false, kTimedOut};
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r' || output.back() == ' ')) {
        output.pop_back();
    }
    ActionResult result;
    result.ok = exitCode == 0;
    if (!output.empty()) {
        result.message = std::move(output);
    } else {
        result.message = result.ok ? kInstalled : kWingetFailed;
    }
    return result;
}

bool packageListNames(std::string_view lowerList, std::string_view id) {
    std::string lowerId(id);
    lowerCase(lowerId);
    return anyToken(lowerList, [&](std::string_view token) { return tokenNamesId(token, lowerId); });
}

std::vector<uint8_t> installedFlags(std::string_view lowerList, const AppCatalog& catalog) {
    std::vector<std::string> ids;
    ids.reserve(catalog.size());
    for (const AppEntry& app : catalog) {
        ids.push_back(app.wingetId);
        lowerCase(ids.back());
    }
    std::vector<uint8_t> flags(catalog.size(), 0);
    anyToken(lowerList, [&](std::string_view token) {
        for (size_t i = 0; i < ids.size(); ++i) {
            if (flags[i] == 0 && tokenNamesId(token, ids[i])) {
                flags[i] = 1;
            }
        }
        return false;  // every token is looked at
    });
    return flags;
}

std::string_view firstMessageLine(std::string_view message) {
    size_t at = 0;
    while (at < message.size()) {
        const size_t end = std::min(message.find_first_of("\r\n", at), message.size());
        std::string_view line = message.substr(at, end - at);
        if (!isBlankOrSpinner(line)) {
            line.remove_prefix(line.find_first_not_of(" \t"));
            line.remove_suffix(line.size() - 1 - line.find_last_not_of(" \t"));
            return line;
        }
        at = end + 1;
    }
    return {};
}
