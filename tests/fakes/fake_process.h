// Scriptable stand-in for runProcess and systemDirectory on the native build. A test sets a responder that
// answers each started program with its output bytes and exit code, and reads back every call made.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/command_runner.h"

namespace fake {

struct ProcessCall {
    std::wstring program;
    std::wstring arguments;
    bool capturesOutput = false;
    bool wait = false;
    ProcessOptions options;
};

struct ProcessReply {
    std::string output;  // appended to the caller's output, when it asked for one
    int exitCode = 0;
    bool timedOut = false;  // the child ran past its limit: runProcess gives -1 and says so
};

using ProcessResponder = std::function<ProcessReply(const ProcessCall&)>;

// Back to the start: no responder (every program prints nothing and exits 0), no recorded calls, and the
// system directory C:\Windows\System32.
void resetProcesses();
// Called outside the fake's lock, so it may block or start further processes.
void setProcessResponder(ProcessResponder responder);
void setSystemDirectory(std::wstring directory);
std::vector<ProcessCall> processCalls();
// Forgets the calls recorded so far and keeps the responder.
void clearProcessCalls();

}  // namespace fake
