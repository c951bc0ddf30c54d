// qel.exe's entry point: the console companion of the window, for scripts and fleets. It shows no window,
// never asks for elevation, and writes its report to standard output and its complaints to standard error.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>
#include <vector>

#include "base/wide_text.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "engine/com_setup.h"

namespace {

// Text to a console goes as UTF-16, whatever the console's code page; to a pipe or a file as the UTF-8
// bytes themselves, which is what a script reading them expects.
void write(DWORD which, std::string_view text) {
    HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) {
        return;
    }
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = toWide(text);
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0) {
            return;  // a closed pipe: nobody is reading any more
        }
        text.remove_prefix(written);
    }
}

// Standard input as bytes, to its end or to `maxBytes`: a code piped in, or typed and ended with Ctrl+Z.
bool readInput(std::string& out, size_t maxBytes) {
    HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    out.clear();
    char buffer[4096];
    while (out.size() < maxBytes) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min(sizeof buffer, maxBytes - out.size()));
        if (!ReadFile(handle, buffer, want, &got, nullptr)) {
            // A pipe whose writer has gone has simply ended.
            return GetLastError() == ERROR_BROKEN_PIPE;
        }
        if (got == 0) {
            break;
        }
        out.append(buffer, got);
    }
    return true;
}

// Once a batch has begun it runs to its end, as the window's does: Ctrl+C and Ctrl+Break would otherwise
// end the process between a change and its history line, and leave a child tool running with nobody to
// wait for it. Until then (reading states, waiting for another batch) they end the program as usual.
std::atomic<bool> batchRunning{false};

BOOL WINAPI onConsoleBreak(DWORD event) {
    return (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) && batchRunning.load() ? TRUE : FALSE;
}

void markBatchRunning() {
    batchRunning = true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // First of all: every DLL loaded by name from now on comes from the system directory, never from the
    // folder qel.exe was started from or lies in.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // The process-wide COM security that System Restore's call-back needs, as the window sets it. Without it
    // no restore point is asked for, and the report says "unavailable".
    const bool comReady = prepareProcessCom();
    SetConsoleCtrlHandler(onConsoleBreak, TRUE);
    // Unattended runs never stop at a system message box (a drive that is not ready, say): the call fails
    // and the report says so.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

    // The arguments arrive as UTF-16 and are UTF-8 from here on.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(toUtf8(argv[i]));
    }
    if (!comReady) {
        write(STD_ERROR_HANDLE, "qel: COM security could not be set; no restore point will be requested.\n");
    }
    const CliHost host{[](std::string_view text) { write(STD_OUTPUT_HANDLE, text); },
                       [](std::string_view text) { write(STD_ERROR_HANDLE, text); }, markBatchRunning, readInput};
    try {
        return runQel(arguments, host);
    } catch (const std::exception& error) {
        // A batch catches everything inside itself; what lands here failed around it (out of memory, say).
        write(STD_ERROR_HANDLE, std::string("qel: could not finish: ") + error.what() + "\n");
        return exitValue(ExitCode::TweakFailed);
    }
}
