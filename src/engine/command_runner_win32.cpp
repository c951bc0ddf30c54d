// Creating child processes: the one place in the program that does. A child runs hidden, with its standard
// output and standard error on one anonymous pipe that is read here as raw bytes.
#include <windows.h>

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

// One ReadFile of at most `limit` bytes, appended to output. False when the read failed or gave nothing.
bool readChunk(HANDLE pipe, std::string& output, DWORD limit = kReadChunk) {
    char buffer[kReadChunk];
    DWORD got = 0;
    if (!ReadFile(pipe, buffer, std::min(limit, kReadChunk), &got, nullptr) || got == 0) {
        return false;
    }
    output.append(buffer, got);
    return true;
}

// Reads whatever is left once every holder of the write end has closed it; this never blocks.
void readUntilBroken(HANDLE pipe, std::string& output) {
    while (readChunk(pipe, output)) {
    }
}

// Takes what the pipe holds after the child has exited. Everything the child wrote is in the pipe by then;
// only what is there now is read, so a grandchild that keeps writing cannot hold the caller.
void drainAfterExit(HANDLE pipe, std::string& output) {
    DWORD available = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
        if (GetLastError() == ERROR_BROKEN_PIPE) {
            readUntilBroken(pipe, output);
        }
        return;
    }
    while (available > 0) {
        const size_t before = output.size();
        if (!readChunk(pipe, output, available)) {
            return;
        }
        available -= static_cast<DWORD>(output.size() - before);
    }
}

// Collects the child's output until the child has exited or every write end is closed. A grandchild that
// inherited the write end may hold the pipe open long after the child is gone, so the reader never waits
// for the pipe to break; it polls it while watching the child. A full pipe is emptied at once, so a child
// that prints far more than the pipe holds never blocks. False when the deadline passed first.
bool collectOutput(HANDLE pipe, HANDLE process, std::string& output, const Deadline& deadline) {
    for (;;) {
        if (deadline.passed()) {
            return false;
        }
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
            if (GetLastError() == ERROR_BROKEN_PIPE) {
                readUntilBroken(pipe, output);
            }
            return true;
        }
        if (available > 0) {
            if (!readChunk(pipe, output)) {
                return true;
            }
            continue;
        }
        const DWORD waited = WaitForSingleObject(process, std::min(kPollMilliseconds, deadline.remaining()));
        if (waited == WAIT_OBJECT_0) {
            drainAfterExit(pipe, output);
            return true;
        }
        if (waited == WAIT_FAILED) {
            return true;
        }
    }
}

// Ends a child that ran past its time limit, together with every process it started when it is in a job.
void endProcessTree(HANDLE job, HANDLE process) {
    if (job != nullptr) {
        TerminateJobObject(job, kTimedOutExitCode);
    } else {
        TerminateProcess(process, kTimedOutExitCode);
    }
    // Termination completes asynchronously; give it a moment so the caller sees the child gone.
    WaitForSingleObject(process, 5000);
}

// The environment a child gets: ours, with NoDefaultCurrentDirectoryInExePath set, so that cmd.exe never
// looks for a bare command name ("reg", "sc", ...) in its current directory before PATH. A double-NUL
// terminated UTF-16 block; empty when our own block cannot be read (the child then inherits it as it is).
std::vector<wchar_t> childEnvironment() {
    static constexpr std::wstring_view kSafeSearch = L"NoDefaultCurrentDirectoryInExePath=1";
    wchar_t* own = GetEnvironmentStringsW();
    if (own == nullptr) {
        return {};
    }
    std::vector<wchar_t> block;
    for (const wchar_t* entry = own; *entry != L'\0'; entry += wcslen(entry) + 1) {
        const std::wstring_view text(entry);
        const std::wstring_view name = kSafeSearch.substr(0, kSafeSearch.find(L'=') + 1);
        const bool sameName =
            text.size() >= name.size() && CompareStringOrdinal(text.data(), static_cast<int>(name.size()), name.data(),
                                                               static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
        if (!sameName) {
            block.insert(block.end(), text.begin(), text.end());
            block.push_back(L'\0');
        }
    }
    FreeEnvironmentStringsW(own);
    block.insert(block.end(), kSafeSearch.begin(), kSafeSearch.end());
    block.push_back(L'\0');
    block.push_back(L'\0');
    return block;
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
    // CreateProcessW may write into the command line, so it gets a private, NUL-terminated copy.
    std::vector<wchar_t> commandBuffer(commandLine.begin(), commandLine.end());
    commandBuffer.push_back(L'\0');

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    if (output != nullptr) {
        startup.dwFlags |= STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd.get();
        startup.hStdError = writeEnd.get();
    }

    // With a time limit the child starts suspended and joins a job before it runs a single instruction, so
    // every process it starts is in the job too and a time-out can end the whole tree. The job does not kill
    // on close: what a child leaves running after a normal end is its own business.
    const bool limited = wait && options.timeLimit.count() > 0;
    const DWORD creationFlags = CREATE_NO_WINDOW | (limited ? CREATE_SUSPENDED : 0);
    const wchar_t* applicationName = options.applicationPath.empty() ? nullptr : options.applicationPath.c_str();

    // A child starts in the system directory, never in ours: cmd.exe runs a reg.bat or sc.cmd from its current
    // directory before the real tool, and a program started from a downloads folder must not hand that folder
    // to the shells it runs, least of all as administrator.
    const std::wstring directory = systemDirectory();
    std::vector<wchar_t> environment = childEnvironment();
    const DWORD environmentFlag = environment.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT;

    PROCESS_INFORMATION info{};
    const BOOL started =
        CreateProcessW(applicationName, commandBuffer.data(), nullptr, nullptr, output != nullptr,
                       creationFlags | environmentFlag, environment.empty() ? nullptr : environment.data(),
                       directory.empty() ? nullptr : directory.c_str(), &startup, &info);
    // The child holds its own copy now; ours must go, or the pipe could never break.
    writeEnd.reset();
    if (!started) {
        return -1;
    }
    UniqueKernelHandle process(info.hProcess);
    UniqueKernelHandle thread(info.hThread);

    UniqueKernelHandle job;
    if (limited) {
        job.reset(CreateJobObjectW(nullptr, nullptr));
        if (job && !AssignProcessToJobObject(job.get(), process.get())) {
            job.reset();  // a time-out then ends the child alone
        }
        ResumeThread(thread.get());
    }

    if (!wait && output == nullptr) {
        return 0;
    }

    const Deadline deadline(limited ? options.timeLimit : kNoTimeLimit);
    bool finished = true;
    if (output != nullptr) {
        finished = collectOutput(readEnd.get(), process.get(), *output, deadline);
        readEnd.reset();
    }
    if (finished && wait) {
        finished = WaitForSingleObject(process.get(), deadline.remaining()) != WAIT_TIMEOUT;
    }
    if (!finished) {
        endProcessTree(job.get(), process.get());
        if (timedOut != nullptr) {
            *timedOut = true;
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
