#include "store/history_cache.h"

#include "store/data_folder.h"

const std::vector<HistoryEntry>& HistoryCache::entries(size_t limit) {
    if (path_.empty()) {
        path_ = historyLogPath();
    }
    // The count and the stamp are taken before the read: a line appended in between makes the next frame
    // read again.
    const uint64_t appends = historyAppendCount();
    const std::optional<FileStamp> stamp = fileStamp(path_);
    if (valid_ && stamp == stamp_ && appends == appends_ && limit == limit_) {
        return entries_;
    }
    entries_.clear();
    stamp_ = stamp;
    appends_ = appends;
    limit_ = limit;
    valid_ = true;
    if (stamp) {
        std::string text;
        bool wholeFile = true;
        if (readHistoryTail(path_, text, wholeFile)) {
            entries_ = parseHistory(text, limit);
        } else {
            valid_ = false;  // there but unreadable for now (held by another program): try again next frame
        }
    }
    return entries_;
}
