// Any history log: it parses into at most `limit` entries of four fields, none of which holds a TAB or a
// line break.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "store/history_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the limit, so that small limits meet long logs too.
    const size_t limit = size > 0 ? data[0] : 400;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<HistoryEntry> entries = parseHistory(text, limit);
    FUZZ_CHECK(entries.size() <= limit);
    for (const HistoryEntry& e : entries) {
        for (const std::string* field : {&e.timestamp, &e.id, &e.title, &e.action}) {
            FUZZ_CHECK(field->find_first_of("\t\n") == std::string::npos);
        }
    }
    return 0;
}
