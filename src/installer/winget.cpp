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

ListMatch tokenMatch(std::string_view token, std::string_view lowerId) {
    if (token == lowerId) {
        return ListMatch::Exact;
    }
    if (token.size() > kEllipsis.size() && token.ends_with(kEllipsis)) {
        const std::string_view head = token.substr(0, token.size() - kEllipsis.size());
        if (head.size() >= kShortestCutId && lowerId.starts_with(head)) {
            return ListMatch::Cut;
        }
    }
    return ListMatch::None;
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

std::string_view trimmed(std::string_view line) {
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// winget's progress: spinner frames, bars of blocks ("█" and "▒"), a percentage at the end, or a count of
// bytes done out of all ("12.0 MB / 58.3 MB").
bool isProgress(std::string_view line) {
    if (line.find_first_not_of(" \t-\\|/") == std::string_view::npos) {
        return true;
    }
    if (line.find("\xE2\x96\x88") != std::string_view::npos || line.find("\xE2\x96\x92") != std::string_view::npos) {
        return true;
    }
    if (line.size() >= 2 && line.back() == '%' && isDigit(line[line.size() - 2])) {
        return true;
    }
    for (const std::string_view unit : {"B / ", "KB / ", "MB / ", "GB / "}) {
        const size_t at = line.find(unit);
        if (at != std::string_view::npos && at + unit.size() < line.size() && isDigit(line[at + unit.size()])) {
            return true;
        }
    }
    return false;
}

// What winget says before every install and on the way, which tells nothing of why one failed.
bool isNotice(std::string_view line) {
    constexpr std::string_view kNotices[] = {
        "Found ",
        "This application is licensed to you by its owner",
        "Microsoft is not responsible for, nor does it grant any licenses to",
        "The publisher requires that you view the above information and accept the agreements",
        "The source requires that you view the following agreements",
        "Do you agree to ",
        "Installer log is available at",
    };
    for (const std::string_view notice : kNotices) {
        if (line.starts_with(notice)) {
            return true;
        }
    }
    return false;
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

bool isPackageInstalled(std::string_view id, std::chrono::milliseconds timeLimit, const std::atomic<int>* stop) {
    std::string discarded;
    bool timedOut = false;
    const int exitCode = runWinget(L"list -e --id " + toWide(id), discarded, timeLimit, stop, timedOut);
    return exitCode == 0 && !timedOut;
}

std::vector<ListMatch> listMatches(std::string_view lowerList, const AppCatalog& catalog) {
    std::vector<std::string> ids;
    ids.reserve(catalog.size());
    for (const AppEntry& app : catalog) {
        ids.push_back(app.wingetId);
        lowerCase(ids.back());
    }
    std::vector<ListMatch> matches(catalog.size(), ListMatch::None);
    anyToken(lowerList, [&](std::string_view token) {
        for (size_t i = 0; i < ids.size(); ++i) {
            if (matches[i] != ListMatch::Exact) {
                const ListMatch match = tokenMatch(token, ids[i]);
                if (match != ListMatch::None) {
                    matches[i] = match;
                }
            }
        }
        return false;  // every token is looked at
    });
    return matches;
}

std::vector<uint8_t> scanInstalledApps(const AppCatalog& catalog, const std::atomic<int>* stop) {
    const std::vector<ListMatch> matches = listMatches(listInstalledPackages(kWingetQueryTimeLimit, stop), catalog);
    std::vector<uint8_t> installed(catalog.size(), 0);
    const auto deadline = std::chrono::steady_clock::now() + kWingetQueryTimeLimit;
    for (size_t i = 0; i < catalog.size(); ++i) {
        if (matches[i] == ListMatch::Exact) {
            installed[i] = 1;
            continue;
        }
        if (matches[i] != ListMatch::Cut) {
            continue;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (stop != nullptr && stop->load() != 0) {
            break;  // nobody will look at the answer any more
        }
        if (left.count() > 0 && isPackageInstalled(catalog[i].wingetId, left, stop)) {
            installed[i] = 1;
        }
    }
    return installed;
}

std::string_view tellingMessageLine(std::string_view message) {
    std::string_view telling;
    size_t at = 0;
    while (at < message.size()) {
        const size_t end = std::min(message.find_first_of("\r\n", at), message.size());
        const std::string_view line = trimmed(message.substr(at, end - at));
        if (!line.empty() && !isProgress(line) && !isNotice(line)) {
            telling = line;
        }
        at = end + 1;
    }
    return telling;
}
