// The outcome of applying or reverting one tweak, or of running one command line.
#pragma once

#include <string>

struct ActionResult {
    bool ok = false;
    std::string message;  // one line of UTF-8 text
    // Neither done nor failed: there was nothing to do (a revert with nothing to restore). ok is false.
    bool skipped = false;
};
