// History texts the tests share: the log as "action id" texts, and a log just big enough to be trimmed.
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

// 2000 lines over 300000 bytes: the next append trims.
inline std::string fullLog() {
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        std::string line = "2024-05-01 09:07:03\tid" + std::to_string(i) + "\t";
        line.resize(199, 't');
        text += line + "\n";
    }
    return text;
}
