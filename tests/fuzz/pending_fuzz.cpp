// Any pending-selection file: one non-empty id per line, never a line break inside one.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "store/pending_selection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& id : parsePendingSelection(text)) {
        FUZZ_CHECK(!id.empty() && id.find('\n') == std::string::npos);
    }
    return 0;
}
