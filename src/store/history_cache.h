// The history page's parsed copy of the log. Reading and parsing a full log (2000 lines, over 300 KB) every
// frame would cost far more than a frame has, so the log is read again only when it changed: one metadata
// query a frame compares its size and last-write time with those of the last read, and the count of this
// process's own appends tells every append of ours even when the stamp cannot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/file_io.h"
#include "store/history_log.h"

class HistoryCache {
public:
    // At most `limit` entries, newest first, as the log holds them now.
    const std::vector<HistoryEntry>& entries(size_t limit);

    // Forgets the copy, so the next call reads the log whatever its stamp says. A batch that ends drops it:
    // an edit that kept both the size and the time (a coarse clock, a restored time) still shows after it.
    void drop() { valid_ = false; }

private:
    std::wstring path_;  // the log's path, taken once: asking for it creates the data folder
    bool valid_ = false;
    std::optional<FileStamp> stamp_;
    uint64_t appends_ = 0;
    size_t limit_ = 0;
    std::vector<HistoryEntry> entries_;
};
