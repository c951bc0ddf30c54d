// Running catalog command lines through cmd.exe and scripts through PowerShell, on top of runProcess.
#include "engine/command_runner.h"

#include "base/wide_text.h"
#include "engine/system_access.h"

namespace {

// The shells are started by their full path in the system directory. Left to CreateProcessW's search, the
// program's own folder comes first, so an elevated instance started from a downloads folder would run a
// cmd.exe planted beside it as administrator. No system directory means no shell rather than a searched one.
std::wstring systemToolPath(const wchar_t* relativePath) {
    const std::wstring directory = systemDirectory();
    if (directory.empty()) {
        return {};
    }
    return directory + L"\\" + relativePath;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (asciiLower(text[i]) != lower[i]) {
            return false;
        }
    }
    return true;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Where a word of a command line ends, for cmd.exe: at a blank, a command separator or the end.
size_t wordEnd(std::string_view line, size_t at) {
    while (at < line.size() && !isBlank(line[at]) && line[at] != '&' && line[at] != '|' && line[at] != '"') {
        ++at;
    }
    return at;
}

// The options written right after a PowerShell command word, up to its first word that is no option.
bool hasOption(std::string_view line, size_t at, std::string_view lowerOption) {
    for (;;) {
        while (at < line.size() && isBlank(line[at])) {
            ++at;
        }
        const size_t end = wordEnd(line, at);
        const std::string_view word = line.substr(at, end - at);
        if (word.empty() || word[0] != '-') {
            return false;
        }
        if (equalsIgnoringCase(word, lowerOption)) {
            return true;
        }
        at = end;
    }
}

// Console tools end their output with line breaks and padding that would only spoil a one-line message.
// Tabs and leading white space are the tool's own and stay.
void stripTrailingLineEnds(std::string& text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
}

}  // namespace

std::string withPowerShellFlags(std::string_view commandLine) {
    std::string out;
    out.reserve(commandLine.size() + 64);
    bool quoted = false;
    bool commandStarts = true;  // the next word is a command's name
    size_t at = 0;
    while (at < commandLine.size()) {
        const char c = commandLine[at];
        if (commandStarts && !quoted && !isBlank(c)) {
            commandStarts = false;
            // The command's name, quoted or not, perhaps with a folder before it.
            size_t end = 0;
            std::string_view name;
            if (c == '"') {
                end = commandLine.find('"', at + 1);
                end = end == std::string_view::npos ? commandLine.size() : end + 1;
                name = commandLine.substr(at + 1, end - at - 1);
                if (!name.empty() && name.back() == '"') {
                    name.remove_suffix(1);
                }
            } else {
                end = wordEnd(commandLine, at);
                name = commandLine.substr(at, end - at);
            }
            const size_t slash = name.find_last_of("\\/");
            const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
            if (equalsIgnoringCase(file, "powershell") || equalsIgnoringCase(file, "powershell.exe")) {
                out.append(commandLine.substr(at, end - at));
                for (const std::string_view flag :
                     {std::string_view("-NoProfile"), std::string_view("-NonInteractive")}) {
                    std::string lower(flag);
                    for (char& l : lower) {
                        l = asciiLower(l);
                    }
                    if (!hasOption(commandLine, end, lower)) {
                        out.push_back(' ');
                        out.append(flag);
                    }
                }
                at = end;
                continue;
            }
        }
        out.push_back(c);
        ++at;
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '^' && at < commandLine.size()) {
            out.push_back(commandLine[at++]);  // an escaped character is no operator
        } else if (!quoted && (c == '&' || c == '|')) {
            commandStarts = true;  // &, &&, | and || alike: a doubled one starts the command just the same
        }
    }
    return out;
}

ActionResult runShellCommand(std::string_view commandLine, std::chrono::milliseconds timeLimit) {
    if (commandLine.empty()) {
        return {false, "No command provided."};
    }
    ProcessOptions options;
    options.applicationPath = systemToolPath(L"cmd.exe");
    options.timeLimit = timeLimit;
    if (options.applicationPath.empty()) {
        return {false, "Command failed."};
    }

    // /d: no AutoRun command of the registry runs first (anyone may set one for their own account, and an
    // elevated instance of that account would run it as administrator). With /s, cmd.exe removes exactly the
    // outer pair of quotes and runs the text between them verbatim, so the quotes inside catalog command
    // lines reach the tools they name.
    const std::wstring arguments = L"/d /s /c \"" + toWide(withPowerShellFlags(commandLine)) + L"\"";
    std::string output;
    bool timedOut = false;
    const int exitCode = runProcess(L"cmd.exe", arguments, &output, true, options, &timedOut);
    if (timedOut) {
        return {false, "Command timed out."};
    }

    stripTrailingLineEnds(output);
    ActionResult result;
    result.ok = exitCode == 0;
    if (!output.empty()) {
        result.message = std::move(output);
    } else {
        result.message = result.ok ? "Done." : "Command failed.";
    }
    return result;
}

int runPowerShell(const std::wstring& script, std::string& output, std::chrono::milliseconds timeLimit,
                  const std::atomic<int>* stop) {
    ProcessOptions options;
    // Windows PowerShell lives in its own folder under the system directory, not in the directory itself.
    options.applicationPath = systemToolPath(L"WindowsPowerShell\\v1.0\\powershell.exe");
    options.timeLimit = timeLimit;
    options.stop = stop;
    if (options.applicationPath.empty()) {
        return -1;
    }
    const std::wstring arguments = L"-NoProfile -NonInteractive -ExecutionPolicy Bypass -Command \"" + script + L"\"";
    return runProcess(L"powershell.exe", arguments, &output, true, options);
}
