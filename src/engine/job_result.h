// What a finished batch hands to the user interface: one result per tweak, and the restore-point outcome.
#pragma once

#include <cstdint>
#include <string>

struct JobResult {
    int32_t index = 0;  // catalog index
    bool ok = false;
    std::string message;
    // Not run, and not a failure: nothing to do (a revert with nothing to restore). ok is false.
    bool skipped = false;
};

enum class RestorePointStatus : int32_t { Set = 0, SystemRestoreOff = 1, Unavailable = 2 };
