// Starting system tools as hidden child processes, capturing what they print and their exit code.
// runProcess (command_runner_win32.cpp) is the only place a process is created.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "engine/action_result.h"

// No bound on how long a child may run.
inline constexpr std::chrono::milliseconds kNoTimeLimit{0};
// Tweak command lines and the System Restore script get ten minutes; a child still running then is stuck.
inline constexpr std::chrono::milliseconds kCommandTimeLimit = std::chrono::minutes(10);

struct ProcessOptions {
    // Full path of the executable to start. Empty: CreateProcessW's own search for the quoted program name.
    // System tools are given from the system directory so that nothing planted beside the program runs.
    std::wstring applicationPath;
    // A child still running after this long is ended together with every process it started.
    std::chrono::milliseconds timeLimit = kNoTimeLimit;
};

// Runs `"program" arguments` hidden, in the system directory as its current directory and with
// NoDefaultCurrentDirectoryInExePath in its environment, so no tool planted where we were started runs. With output, stdout and stderr are appended as raw bytes. Returns the
// exit code (0 once started when wait is false), or -1 when the pipe or process could not be created or the
// time limit ended it; timedOut, when given, says which.
int runProcess(const std::wstring& program, const std::wstring& arguments, std::string* output, bool wait,
               const ProcessOptions& options = {}, bool* timedOut = nullptr);

// The Windows system directory (for example C:\Windows\System32), without a trailing backslash.
std::wstring systemDirectory();

// Runs one catalog command line through cmd.exe /s /c and turns the outcome into a result line.
ActionResult runShellCommand(std::string_view commandLine, std::chrono::milliseconds timeLimit = kCommandTimeLimit);

// Runs a PowerShell script (no unescaped double quotes) and returns its exit code, -1 when it could not start
// or ran past the time limit.
int runPowerShell(const std::wstring& script, std::string& output,
                  std::chrono::milliseconds timeLimit = kCommandTimeLimit);
