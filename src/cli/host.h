// What qel's commands need of the process that runs them: its standard streams, and a word when a batch
// begins. main_win32.cpp connects them to the console; the tests to strings.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct CliHost {
    std::function<void(std::string_view)> out;  // standard output: the report
    std::function<void(std::string_view)> err;  // standard error: what went wrong, and usage
    // Called once a batch holds the lock, before anything changes: from there on it must run to its end.
    void (*batchStarted)() = nullptr;
    // Reads standard input to its end, or to its first `maxBytes` bytes; false when it could not be read.
    // Empty: there is no standard input to read.
    std::function<bool(std::string& out, size_t maxBytes)> readInput = nullptr;
};
