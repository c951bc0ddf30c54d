/*
 * Summarizes log entries per tweak id; find gives null for an id never listed, which everApplied
 * and appliedLast both read as false.
 */
#include "store/history_index.h"

HistoryIndex::HistoryIndex(const std::vector<HistoryEntry>& newestFirst) {
    for (const HistoryEntry& entry : newestFirst) {
        // try_emplace inserts only for an unseen id, so with newest-first input the first entry
        // seen sets the newest action and timestamp.
        auto [it, first] = tweaks_.try_emplace(entry.id);
        if (first) {
            it->second.newestAction = entry.action;
            it->second.newestTimestamp = entry.timestamp;
        }
        if (entry.action == "apply") {
            it->second.everApplied = true;
        }
    }
}

const TweakHistory* HistoryIndex::find(std::string_view id) const {
    const auto it = tweaks_.find(id);
    return it == tweaks_.end() ? nullptr : &it->second;
}

bool HistoryIndex::everApplied(std::string_view id) const {
    const TweakHistory* h = find(id);
    return h != nullptr && h->everApplied;
}

bool HistoryIndex::appliedLast(std::string_view id) const {
    const TweakHistory* h = find(id);
    return h != nullptr && h->newestAction == "apply";
}
