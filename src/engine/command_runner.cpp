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

// Console tools end their output with line breaks and padding that would only spoil a one-line message.
// Tabs and leading white space are the tool's own and stay.
void stripTrailingLineEnds(std::string& text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
}

}  // namespace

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

    // With /s, cmd.exe removes exactly the outer pair of quotes and runs the text between them verbatim, so
    // the quotes inside catalog command lines reach the tools they name.
    const std::wstring arguments = L"/s /c \"" + toWide(commandLine) + L"\"";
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

int runPowerShell(const std::wstring& script, std::string& output, std::chrono::milliseconds timeLimit) {
    ProcessOptions options;
    // Windows PowerShell lives in its own folder under the system directory, not in the directory itself.
    options.applicationPath = systemToolPath(L"WindowsPowerShell\\v1.0\\powershell.exe");
    options.timeLimit = timeLimit;
    if (options.applicationPath.empty()) {
        return -1;
    }
    const std::wstring arguments = L"-NoProfile -NonInteractive -ExecutionPolicy Bypass -Command \"" + script + L"\"";
    return runProcess(L"powershell.exe", arguments, &output, true, options);
}
