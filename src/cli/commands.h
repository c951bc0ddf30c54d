// qel.exe without its entry point: the command line parsed, the command run against the catalog, the engine
// and the data folder, the report written, and the exit code returned. Portable, so the native build runs
// every command against the stand-ins; main_win32.cpp only connects it to the console.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"

struct CliHost {
    std::function<void(std::string_view)> out;  // standard output: the report
    std::function<void(std::string_view)> err;  // standard error: what went wrong, and usage
    // Called once a batch holds the lock, before anything changes: from there on it must run to its end.
    void (*batchStarted)() = nullptr;
};

// The arguments after the program's own name, UTF-8; returns the exit code (cli/exit_codes.h).
int runQel(const std::vector<std::string>& arguments, const CliHost& host);

// One parsed request.
int runCommand(const CliRequest& request, const CliHost& host);
