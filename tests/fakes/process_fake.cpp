// Native stand-in for command_runner_win32.cpp: no process is started; the test's responder answers.
// Batch and installer tests call it from worker threads, hence the lock.
#include <mutex>

#include "engine/command_runner.h"
#include "fakes/fake_process.h"

namespace {

const wchar_t* const kDefaultSystemDirectory = L"C:\\Windows\\System32";

// The state behind processes(); each field is read and written only under lock.
struct FakeProcesses {
    std::mutex lock;
    fake::ProcessResponder responder;
    // Every call in arrival order, kept until resetProcesses or clearProcessCalls.
    std::vector<fake::ProcessCall> calls;
    std::wstring systemDirectory = kDefaultSystemDirectory;
};

FakeProcesses& processes() {
    static FakeProcesses instance;
    return instance;
}

}  // namespace

namespace fake {

void resetProcesses() {
    std::lock_guard guard(processes().lock);
    // Without a responder every call gets a default ProcessReply.
    processes().responder = nullptr;
    processes().calls.clear();
    processes().systemDirectory = kDefaultSystemDirectory;
}

void setProcessResponder(ProcessResponder responder) {
    std::lock_guard guard(processes().lock);
    processes().responder = std::move(responder);
}

void setSystemDirectory(std::wstring directory) {
    std::lock_guard guard(processes().lock);
    processes().systemDirectory = std::move(directory);
}

std::vector<ProcessCall> processCalls() {
    std::lock_guard guard(processes().lock);
    return processes().calls;
}

void clearProcessCalls() {
    std::lock_guard guard(processes().lock);
    processes().calls.clear();
}

}  // namespace fake

int runProcess(const std::wstring& program, const std::wstring& arguments, std::string* output, bool wait,
               const ProcessOptions& options, bool* timedOut) {
    // The call records whether output was asked for, not the buffer itself.
    const fake::ProcessCall call{program, arguments, output != nullptr, wait, options};
    fake::ProcessResponder responder;
    {
        std::lock_guard guard(processes().lock);
        processes().calls.push_back(call);
        // The responder is copied under the lock and called after it is released, so a slow
        // responder does not hold up other threads and one that calls processCalls does not
        // deadlock.
        responder = processes().responder;
    }
    const fake::ProcessReply reply = responder ? responder(call) : fake::ProcessReply{};
    if (output != nullptr) {
        // Appended, not assigned: text already in output stays in front of the reply's.
        output->append(reply.output);
    }
    if (timedOut != nullptr) {
        *timedOut = reply.timedOut;
    }
    // A timed-out call gives -1 whether or not it waited; one that did not wait gives 0, whatever
    // exit code the reply holds.
    if (reply.timedOut) {
        return -1;
    }
    return wait ? reply.exitCode : 0;
}

std::wstring systemDirectory() {
    std::lock_guard guard(processes().lock);
    return processes().systemDirectory;
}
