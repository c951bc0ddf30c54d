// The outcome of applying or reverting one tweak, or of running one command line.
#pragma once

#include <cstdint>
#include <string>

// Where the values a revert wrote came from: the record kept before the first apply, or the catalog's own
// revert (a tweak applied before records were kept, or one reverted with the catalog's values on request).
enum class RestoredFrom : int32_t { Nothing = 0, Record = 1, Catalog = 2 };

struct ActionResult {
    bool ok = false;
    std::string message;  // one line of UTF-8 text
    // Neither done nor failed: there was nothing to do (a revert with nothing to restore). ok is false.
    bool skipped = false;
    RestoredFrom restored = RestoredFrom::Nothing;  // a revert's source; Nothing for everything else
    // A revert that did not run because an undo record file it may have a record in could not be read.
    bool recordsUnreadable = false;
    // ok (or skipped), and the message says more than that it was done: what stays because another tweak
    // still sets it, which tweak's hold the change released, or through which tweak it is in effect already.
    // Shown whole, in place of the plain "applied" or "reverted".
    bool explained = false;
};
