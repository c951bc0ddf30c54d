// What a finished batch hands to the user interface: one result per tweak, and the restore-point outcome.
#pragma once

#include <cstdint>
#include <string>

#include "engine/action_result.h"

struct JobResult {
    int32_t index = 0;  // catalog index
    bool ok = false;
    std::string message;
    // Not run, and not a failure: nothing to do (already in the requested state, or a revert with nothing to
    // restore). ok is false.
    bool skipped = false;
    // The change was made (ok is true) but its history line could not be written: the message says so, and
    // the change is on record nowhere.
    bool historyUnwritten = false;
    // An apply whose tool succeeded (ok is true) while Windows, read again after the batch, does not report the
    // tweak in effect: the message says so.
    bool notInEffect = false;
    RestoredFrom restored = RestoredFrom::Nothing;  // a revert's source, when it ran
    // Not run: an undo record file that may hold its record could not be read (the message says which).
    bool recordsUnreadable = false;
    // ok, and the message says more than that it was done: what stays because another tweak still sets it,
    // which tweak's hold the change released, or through which tweak it is in effect already. Shown in place
    // of the plain "applied" or "reverted".
    bool explained = false;
};

enum class RestorePointStatus : int32_t { Set = 0, SystemRestoreOff = 1, Unavailable = 2 };
