// System Restore: a restore point before every batch, at most one per 24 hours by a timestamp file of our
// own (lastrp.dat in the data folder), and the script that turns System Restore on.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/job_result.h"

inline constexpr wchar_t kApplyRestorePointDescription[] = L"Qel Free Ruzideruz - before applying tweaks";
inline constexpr wchar_t kRevertRestorePointDescription[] = L"Qel Free Ruzideruz - before reverting tweaks";

// 24 hours in FILETIME units (100 ns).
inline constexpr uint64_t kRestorePointInterval = 864000000000ull;
// RESTOREPOINTINFOW holds 256 units; the copy keeps at most 254 characters and the terminator.
inline constexpr size_t kRestorePointDescriptionLimit = 254;
// STATEMGRSTATUS code of a System Restore that is switched off.
inline constexpr uint32_t kSystemRestoreDisabledStatus = 1058;  // ERROR_SERVICE_DISABLED

// What srclient.dll answered to one request.
struct SystemRestoreReply {
    bool clientFound = false;  // srclient.dll and SRSetRestorePointW were there
    bool made = false;         // SRSetRestorePointW returned TRUE (the point was then closed again)
    uint32_t status = 0;       // its STATEMGRSTATUS code when it returned FALSE
};

// The two things a restore-point request needs from the system, replaceable so that the throttle can be
// exercised without waiting a day and without System Restore.
struct RestorePointSystem {
    std::function<uint64_t()> now;                                               // the time as a FILETIME value
    std::function<SystemRestoreReply(const std::wstring& description)> request;  // one begin/end pair
};

// The real clock and srclient.dll (restore_point_win32.cpp), or the native stand-ins.
uint64_t currentFileTime();
SystemRestoreReply requestSystemRestorePoint(const std::wstring& description);

// Blocking; called only on the batch worker. Set when a point was made or one of ours is less than 24 hours
// old, SystemRestoreOff when System Restore is disabled, Unavailable otherwise (also when the process's COM
// security could not be set: System Restore is then not asked). lastrp.dat is written only after a point was
// made.
RestorePointStatus createRestorePoint(const std::wstring& description);
RestorePointStatus createRestorePoint(const std::wstring& description, const RestorePointSystem& system);

// Runs the enabling script through PowerShell; true when it exited with 0. Blocking; `stop` lets the caller
// stop waiting (see ProcessOptions).
bool turnOnSystemRestore(const std::atomic<int>* stop = nullptr);
// The exact script that turnOnSystemRestore runs.
extern const wchar_t kTurnOnSystemRestoreScript[];
