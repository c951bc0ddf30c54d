// Any text pasted into the import field: decoding never fails unsafely, and whatever decodes is a list of
// ids that encodes back into a code carrying the same name and ids.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "store/share_code.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Preset decoded;
    if (!decodeShareCode(text, decoded)) {
        return 0;
    }
    FUZZ_CHECK(decoded.name.find(':') == std::string::npos);
    FUZZ_CHECK(!decoded.ids.empty());
    for (const std::string& id : decoded.ids) {
        FUZZ_CHECK(!id.empty() && id.find(',') == std::string::npos);
        FUZZ_CHECK(std::string_view(" \t\r\n").find(id.front()) == std::string_view::npos);
        FUZZ_CHECK(std::string_view(" \t\r\n").find(id.back()) == std::string_view::npos);
    }
    Preset again;
    FUZZ_CHECK(decodeShareCode(encodeShareCode(decoded.name, decoded.ids), again));
    FUZZ_CHECK(again.name == decoded.name && again.ids == decoded.ids);
    return 0;
}
