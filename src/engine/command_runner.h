// Starting system tools as hidden child processes, capturing what they print and their exit code.
// runProcess (command_runner_win32.cpp) is the only place a process is created.
//
// Nothing that an ordinary user controls steers a child, even one started by an elevated instance: each child
// starts in the system directory, with an environment whose PATH holds only the system's own folders (so a
// bare tool name in a catalog line finds the system's tool and nothing planted elsewhere), cmd.exe runs
// without its AutoRun commands (/d), and PowerShell without profiles.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>

#include "engine/action_result.h"

// No bound on how long a child may run.
inline constexpr std::chrono::milliseconds kNoTimeLimit{0};
// Tweak command lines and the System Restore script get ten minutes; a child still running then is stuck.
inline constexpr std::chrono::milliseconds kCommandTimeLimit = std::chrono::minutes(10);
// The most of a child's output that is kept: the first MiB. What comes after is read and dropped, so the
// child never blocks on a full pipe and a runaway tool cannot fill the memory.
inline constexpr size_t kOutputLimit = size_t{1} << 20;

// What a caller can ask of a child that is still running, through ProcessOptions::stop.
enum class StopRequest : int {
    Keep = 0,        // wait for it as usual
    EndChild = 1,    // end it, with every process it started, and return
    LeaveChild = 2,  // stop waiting and return; it runs on by itself
};

struct ProcessOptions {
    // Full path of the executable to start. Empty: CreateProcessW's own search for the quoted program name.
    // System tools are given from the system directory so that nothing planted beside the program runs.
    std::wstring applicationPath;
    // A child still running after this long is ended together with every process it started.
    std::chrono::milliseconds timeLimit = kNoTimeLimit;
    // Looked at every few milliseconds while the child runs (a StopRequest); a request other than Keep makes
    // runProcess return -1 soon after. The caller that set it knows why.
    const std::atomic<int>* stop = nullptr;
};

// Runs `"program" arguments` hidden, in the system directory as its current directory, with the safe
// environment described above. With output, stdout and stderr are appended as raw bytes, at most
// kOutputLimit of them. Returns the exit code (0 once started when wait is false), or -1 when the pipe or
// process could not be created, the time limit ended it or a stop was asked for; timedOut, when given, says
// whether the time limit did.
int runProcess(const std::wstring& program, const std::wstring& arguments, std::string* output, bool wait,
               const ProcessOptions& options = {}, bool* timedOut = nullptr);

// The Windows system directory (for example C:\Windows\System32), without a trailing backslash.
std::wstring systemDirectory();

// Runs one catalog command line through cmd.exe /d /s /c and turns the outcome into a result line. The line
// runs as withPowerShellFlags gives it.
ActionResult runShellCommand(std::string_view commandLine, std::chrono::milliseconds timeLimit = kCommandTimeLimit);

// Runs a PowerShell script (no unescaped double quotes) without profiles and returns its exit code, -1 when
// it could not start, ran past the time limit or was stopped.
int runPowerShell(const std::wstring& script, std::string& output,
                  std::chrono::milliseconds timeLimit = kCommandTimeLimit, const std::atomic<int>* stop = nullptr);

// The catalog line as it is started: each PowerShell that cmd.exe would start from it (the command word
// "powershell" or "powershell.exe", in any case, at the start of the line or after &, &&, | or ||, outside
// quotes) gets -NoProfile -NonInteractive right after its name, leaving out what it has already. Everything
// else stays byte for byte, so the line the user reviewed is the line that runs, without anyone's profile
// script and without waiting for input nobody can give.
std::string withPowerShellFlags(std::string_view commandLine);
