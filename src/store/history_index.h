// What this account's history log says of each tweak: its newest line, and whether it was ever applied.
// The revert asks whether a tweak without an undo record was applied here before records were kept; the
// cards ask whether one applied last is still in effect.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "store/history_log.h"

struct TweakHistory {
    std::string newestAction;     // "apply" or "revert"
    std::string newestTimestamp;  // "2026-12-13 09:07:03"
    bool everApplied = false;
};

class HistoryIndex {
public:
    HistoryIndex() = default;
    // From the log's entries, newest first (readHistory's order).
    explicit HistoryIndex(const std::vector<HistoryEntry>& newestFirst);

    // Empty for a tweak the log never names.
    const TweakHistory* find(std::string_view id) const;
    bool everApplied(std::string_view id) const;
    // The newest line for the tweak is an apply.
    bool appliedLast(std::string_view id) const;

private:
    std::map<std::string, TweakHistory, std::less<>> tweaks_;
};
