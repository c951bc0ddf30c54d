// The history log as "action id" texts, oldest first: what a batch test compares after a run.
#pragma once

#include <string>
#include <vector>

#include "store/history_log.h"

inline std::vector<std::string> historyTexts() {
    std::vector<std::string> lines;
    const std::vector<HistoryEntry> entries = readHistory(5000);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        lines.push_back(it->action + " " + it->id);
    }
    return lines;
}
