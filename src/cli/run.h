// One run of qel, as its documents and its event tell of it: on which computer, as which account, with or
// without elevation, when it started and finished, which exit codes were asked for, and what the event log
// is told (the tweaks the run named and its summary line).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cli/errors.h"
#include "cli/exit_codes.h"

// Where and as whom the process runs; a name the system would not give is empty.
struct RunIdentity {
    std::optional<std::string> netbiosName;  // "PC01"
    std::optional<std::string> dnsName;      // "pc01.corp.example": fully qualified where the machine has a domain
    std::optional<std::string> accountName;  // "CORP\alice", "NT AUTHORITY\SYSTEM"
    std::optional<std::string> accountSid;   // "S-1-5-21-...", "S-1-5-18"
    bool elevated = false;
};

// The computer's names and the process's account (run_identity_win32.cpp; a stand-in in the native build).
RunIdentity readRunIdentity();

struct CliRun {
    RunIdentity identity;
    ExitConvention exitCodes = ExitConvention::Qel;
    std::chrono::system_clock::time_point startedAt = std::chrono::system_clock::now();
    std::chrono::steady_clock::time_point startedSteady = std::chrono::steady_clock::now();
    // A change that takes full effect after a restart was made (3010 with --exit-codes installer).
    bool restartNeeded = false;
    // What the event of an apply, revert or check says: the tweaks named, and the line that sums the run up.
    std::vector<std::string> ids;
    std::string summary;
    bool dryRun = false;
    CliError error = CliError::None;  // how the command ended

    // The number the process ends with for an outcome of this run.
    int exitFor(ExitCode code) const { return processExit(code, exitCodes, restartNeeded); }
};

// "2026-12-13T06:37:10.123Z": a moment in UTC, ISO 8601 with milliseconds.
std::string utcText(std::chrono::system_clock::time_point moment);
