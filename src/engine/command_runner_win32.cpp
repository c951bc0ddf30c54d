// Creating child processes: the one place in the program that does. A child runs hidden, with its standard
// output and standard error on one anonymous pipe that is read here as raw bytes.
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cwchar>
#include <string_view>
#include <vector>

#include "base/unique_handle_win32.h"
#include "engine/command_runner.h"

namespace {

constexpr DWORD kReadChunk = 4096;
// How long the reader sleeps on the child's process handle while the pipe is empty.
constexpr DWORD kPollMilliseconds = 10;
// The exit code given to processes ended for running too long.
constexpr UINT kTimedOutExitCode = ERROR_TIMEOUT;

// The caller's bound on the wait, on the tick clock so that a change of the wall clock cannot stretch it.
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds limit)
        : unlimited_(limit.count() <= 0),
          end_(unlimited_ ? 0 : GetTickCount64() + static_cast<ULONGLONG>(limit.count())) {}

    bool passed() const { return !unlimited_ && GetTickCount64() >= end_; }

    // Milliseconds to the deadline as a wait argument: INFINITE without a limit, 0 once it has passed.
    DWORD remaining() const {
        if (unlimited_) {
            return INFINITE;
        }
        const ULONGLONG now = GetTickCount64();
        return now >= end_ ? 0 : static_cast<DWORD>(std::min<ULONGLONG>(end_ - now, INFINITE - 1));
    }

private:
    bool unlimited_;
    ULONGLONG end_;
};

// Where a child's output goes: the caller's string, up to kOutputLimit bytes of this child's; the rest is
// read all the same and dropped.
class OutputSink {
public:
    explicit OutputSink(std::string& output) : output_(output), end_(output.size() + kOutputLimit) {}
    void add(const char* bytes, size_t count) {
        const size_t room = output_.size() < end_ ? end_ - output_.size() : 0;
        output_.append(bytes, std::min(count, room));
    }

private:
    std::string& output_;
    size_t end_;
};

// One ReadFile of at most `limit` bytes, handed to the sink. The number of bytes read; 0 when the read
// failed or gave nothing.
DWORD readChunk(HANDLE pipe, OutputSink& sink, DWORD limit = kReadChunk) {
    char buffer[kReadChunk];
    DWORD got = 0;
    if (!ReadFile(pipe, buffer, std::min(limit, kReadChunk), &got, nullptr)) {
        return 0;
    }
    sink.add(buffer, got);
    return got;
}

// Reads whatever is left once every holder of the write end has closed it; this never blocks.
void readUntilBroken(HANDLE pipe, OutputSink& sink) {
    while (readChunk(pipe, sink) > 0) {
    }
}

// Takes what the pipe holds now: after the child has exited (everything it wrote is in the pipe by then), or
// when the caller stops waiting. Only what is there now is read, so a grandchild that keeps writing cannot
// hold the caller.
void drainWhatIsThere(HANDLE pipe, OutputSink& sink) {
    DWORD available = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
        if (GetLastError() == ERROR_BROKEN_PIPE) {
            readUntilBroken(pipe, sink);
        }
        return;
    }
    while (available > 0) {
        const DWORD got = readChunk(pipe, sink, available);
        if (got == 0) {
            return;
        }
        available -= std::min(got, available);
    }
}

// A stop the caller asked for, if any.
StopRequest stopAsked(const ProcessOptions& options) {
    return options.stop == nullptr ? StopRequest::Keep : static_cast<StopRequest>(options.stop->load());
}

// Why the wait for a child ended.
enum class WaitEnd { Finished, TimedOut, Stopped };

// Collects the child's output until the child has exited or every write end is closed. A grandchild that
// inherited the write end may hold the pipe open long after the child is gone, so the reader never waits
// for the pipe to break; it polls it while watching the child, the deadline and the caller's stop. A full
// pipe is emptied at once, so a child that prints far more than the pipe holds never blocks.
WaitEnd collectOutput(HANDLE pipe, HANDLE process, OutputSink& sink, const Deadline& deadline,
                      const ProcessOptions& options) {
    for (;;) {
        if (deadline.passed()) {
            return WaitEnd::TimedOut;
        }
        if (stopAsked(options) != StopRequest::Keep) {
            drainWhatIsThere(pipe, sink);  // what is there already is kept; nothing more is waited for
            return WaitEnd::Stopped;
        }
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
            if (GetLastError() == ERROR_BROKEN_PIPE) {
                readUntilBroken(pipe, sink);
            }
            return WaitEnd::Finished;
        }
        if (available > 0) {
            if (readChunk(pipe, sink) == 0) {
                return WaitEnd::Finished;
            }
            continue;
        }
        const DWORD waited = WaitForSingleObject(process, std::min(kPollMilliseconds, deadline.remaining()));
        if (waited == WAIT_OBJECT_0) {
            drainWhatIsThere(pipe, sink);
            return WaitEnd::Finished;
        }
        if (waited == WAIT_FAILED) {
            return WaitEnd::Finished;
        }
    }
}

// Waits for the child to exit, in short steps so that the deadline and the caller's stop are seen.
WaitEnd waitForExit(HANDLE process, const Deadline& deadline, const ProcessOptions& options) {
    for (;;) {
        if (stopAsked(options) != StopRequest::Keep) {
            return WaitEnd::Stopped;
        }
        const DWORD step =
            options.stop == nullptr ? deadline.remaining() : std::min(kPollMilliseconds, deadline.remaining());
        const DWORD waited = WaitForSingleObject(process, step);
        if (waited != WAIT_TIMEOUT) {
            return WaitEnd::Finished;
        }
        if (deadline.passed()) {
            return WaitEnd::TimedOut;
        }
    }
}

// Ends a child that ran past its time limit or was stopped, together with every process it started when it
// is in a job.
void endProcessTree(HANDLE job, HANDLE process) {
    if (job != nullptr) {
        TerminateJobObject(job, kTimedOutExitCode);
    } else {
        TerminateProcess(process, kTimedOutExitCode);
    }
    // Termination completes asynchronously; give it a moment so the caller sees the child gone.
    WaitForSingleObject(process, 5000);
}

bool sameNameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                                        static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The name of an environment entry "NAME=value". The hidden entries of drive folders ("=C:=C:\\...") begin
// with their "=".
std::wstring_view entryName(std::wstring_view entry) {
    return entry.substr(0, entry.find(L'=', 1));
}

std::wstring windowsDirectory() {
    wchar_t path[MAX_PATH] = {};
    const UINT length = GetSystemWindowsDirectoryW(path, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(path, length);
}

std::wstring programFilesDirectory() {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramFiles, 0, nullptr, &path)) && path != nullptr) {
        folder = path;
    }
    CoTaskMemFree(path);
    return folder;
}

// The environment a child gets: ours, with what decides which program runs set from the system itself.
// Everything in our own environment can come from the account's HKCU\Environment, which any program of the
// user can write, and an elevated instance of the same user inherits it. So:
//   - PATH is the system's own folders only (System32, its Wbem and Windows PowerShell folders), where the
//     catalog's bare tool names (reg, sc, schtasks, powercfg, netsh, ipconfig, powershell) are found;
//   - PATHEXT, ComSpec, SystemRoot and windir are the system's values;
//   - PSModulePath holds only the machine's module folders, which only administrators can write (PowerShell
//     loads a module by its name from the first folder that has one);
//   - the variables that make the .NET runtime load a library of their naming into PowerShell (COR_*,
//     CORECLR_*, COMPlus_*, DOTNET_*) and PowerShell's own execution-policy override are dropped;
//   - NoDefaultCurrentDirectoryInExePath is set, so that cmd.exe never looks for a bare command name in its
//     current directory first.
// A double-NUL terminated UTF-16 block; empty when the system directory is unknown (no child is then safe
// to start).
std::vector<wchar_t> childEnvironment() {
    const std::wstring system = systemDirectory();
    const std::wstring windows = windowsDirectory();
    if (system.empty() || windows.empty()) {
        return {};
    }
    const std::wstring programFiles = programFilesDirectory();
    std::wstring modules = system + L"\\WindowsPowerShell\\v1.0\\Modules";
    if (!programFiles.empty()) {
        modules = programFiles + L"\\WindowsPowerShell\\Modules;" + modules;
    }
    const std::wstring overrides[] = {
        L"PATH=" + system + L";" + system + L"\\Wbem;" + system + L"\\WindowsPowerShell\\v1.0",
        L"PATHEXT=.COM;.EXE;.BAT;.CMD;.VBS;.VBE;.JS;.JSE;.WSF;.WSH;.MSC",
        L"ComSpec=" + system + L"\\cmd.exe",
        L"SystemRoot=" + windows,
        L"windir=" + windows,
        L"PSModulePath=" + modules,
        L"NoDefaultCurrentDirectoryInExePath=1",
    };

    std::vector<wchar_t> block;
    if (wchar_t* own = GetEnvironmentStringsW(); own != nullptr) {
        for (const wchar_t* entry = own; *entry != L'\0'; entry += wcslen(entry) + 1) {
            const std::wstring_view text(entry);
            const std::wstring_view name = entryName(text);
            bool replaced = false;
            for (const std::wstring_view set :
                 {L"PATH", L"PATHEXT", L"ComSpec", L"SystemRoot", L"windir", L"PSModulePath",
                  L"NoDefaultCurrentDirectoryInExePath", L"PSExecutionPolicyPreference"}) {
                replaced = replaced || sameNameIgnoringCase(name, set);
            }
            bool loadsCode = false;
            for (const std::wstring_view prefix : {L"COR_", L"CORECLR_", L"COMPlus_", L"DOTNET_"}) {
                loadsCode = loadsCode || sameNameIgnoringCase(name.substr(0, prefix.size()), prefix);
            }
            if (!replaced && !loadsCode) {
                block.insert(block.end(), text.begin(), text.end());
                block.push_back(L'\0');
            }
        }
        FreeEnvironmentStringsW(own);
    }
    for (const std::wstring& entry : overrides) {
        block.insert(block.end(), entry.begin(), entry.end());
        block.push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

// Starts the child. A start the system answers with ERROR_INTERNAL_ERROR is tried once more: the new
// process died while it was being set up, before any of its own code ran, so nothing of it happened. Under
// Wine on a busy machine about one start in ten thousand ends so, and a read-back or a change would
// otherwise fail for nothing the user did.
BOOL startChild(const wchar_t* applicationName, const std::wstring& commandLine, bool inheritHandles, DWORD flags,
                std::vector<wchar_t>& environment, const std::wstring& directory, STARTUPINFOW& startup,
                PROCESS_INFORMATION& info) {
    for (int attempt = 0;; ++attempt) {
        // CreateProcessW may write into the command line, so each try gets a private, NUL-terminated copy.
        std::vector<wchar_t> commandBuffer(commandLine.begin(), commandLine.end());
        commandBuffer.push_back(L'\0');
        if (CreateProcessW(applicationName, commandBuffer.data(), nullptr, nullptr, inheritHandles, flags,
                           environment.data(), directory.c_str(), &startup, &info)) {
            return TRUE;
        }
        if (attempt == 1 || GetLastError() != ERROR_INTERNAL_ERROR) {
            return FALSE;
        }
    }
}

}  // namespace

int runProcess(const std::wstring& program, const std::wstring& arguments, std::string* output, bool wait,
               const ProcessOptions& options, bool* timedOut) {
    if (timedOut != nullptr) {
        *timedOut = false;
    }

    UniqueKernelHandle readEnd;
    UniqueKernelHandle writeEnd;
    if (output != nullptr) {
        SECURITY_ATTRIBUTES security{};
        security.nLength = sizeof(security);
        security.bInheritHandle = TRUE;
        if (!CreatePipe(readEnd.put(), writeEnd.put(), &security, 0)) {
            return -1;
        }
        // The child gets only the write end: a copy of the read end in its hands could take output meant for us.
        SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
    }

    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty()) {
        commandLine += L" ";
        commandLine += arguments;
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    if (output != nullptr) {
        startup.dwFlags |= STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd.get();
        startup.hStdError = writeEnd.get();
    }

    // With a time limit or a stop to honour, the child starts suspended and joins a job before it runs a
    // single instruction, so every process it starts is in the job too and a time-out or a stop can end the
    // whole tree. The job does not kill on close: what a child leaves running after a normal end, or when the
    // caller stops waiting for it, is its own business.
    const bool watched = wait && (options.timeLimit.count() > 0 || options.stop != nullptr);
    const DWORD creationFlags = CREATE_NO_WINDOW | (watched ? CREATE_SUSPENDED : 0);
    const wchar_t* applicationName = options.applicationPath.empty() ? nullptr : options.applicationPath.c_str();

    // A child starts in the system directory, never in ours: cmd.exe runs a reg.bat or sc.cmd from its current
    // directory before the real tool, and a program started from a downloads folder must not hand that folder
    // to the shells it runs, least of all as administrator. Without a system directory nothing is started.
    const std::wstring directory = systemDirectory();
    std::vector<wchar_t> environment = childEnvironment();
    if (directory.empty() || environment.empty()) {
        return -1;
    }

    PROCESS_INFORMATION info{};
    const BOOL started = startChild(applicationName, commandLine, output != nullptr,
                                    creationFlags | CREATE_UNICODE_ENVIRONMENT, environment, directory, startup, info);
    // The child holds its own copy now; ours must go, or the pipe could never break.
    writeEnd.reset();
    if (!started) {
        return -1;
    }
    UniqueKernelHandle process(info.hProcess);
    UniqueKernelHandle thread(info.hThread);

    UniqueKernelHandle job;
    if (watched) {
        job.reset(CreateJobObjectW(nullptr, nullptr));
        if (job && !AssignProcessToJobObject(job.get(), process.get())) {
            job.reset();  // a time-out or a stop then ends the child alone
        }
        ResumeThread(thread.get());
    }

    if (!wait && output == nullptr) {
        return 0;
    }

    const Deadline deadline(wait ? options.timeLimit : kNoTimeLimit);
    WaitEnd end = WaitEnd::Finished;
    if (output != nullptr) {
        OutputSink sink(*output);
        end = collectOutput(readEnd.get(), process.get(), sink, deadline, options);
        readEnd.reset();
    }
    if (end == WaitEnd::Finished && wait) {
        end = waitForExit(process.get(), deadline, options);
    }
    if (end == WaitEnd::TimedOut) {
        endProcessTree(job.get(), process.get());
        if (timedOut != nullptr) {
            *timedOut = true;
        }
        return -1;
    }
    if (end == WaitEnd::Stopped) {
        if (stopAsked(options) == StopRequest::EndChild) {
            endProcessTree(job.get(), process.get());
        }
        return -1;
    }
    if (!wait) {
        return 0;
    }

    // An exit code that cannot be read is no proof of success.
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(process.get(), &exitCode)) {
        return -1;
    }
    return static_cast<int>(exitCode);
}

std::wstring systemDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    UINT length = GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
    if (length >= path.size()) {
        // Too small: the answer is the size needed, terminator included.
        path.resize(length);
        length = GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
        if (length >= path.size()) {
            return {};
        }
    }
    path.resize(length);
    while (!path.empty() && path.back() == L'\\') {
        path.pop_back();
    }
    return path;
}
