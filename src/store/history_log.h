// The history log: one tab-separated line per tweak that was applied or reverted successfully, appended by
// the batch worker and read back, newest first, by the history page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/local_time.h"

struct HistoryEntry {
    std::string timestamp;
    std::string id;
    std::string title;
    std::string action;  // "apply" or "revert"
    // What the change came to when it was not all it says: "not in effect" for an apply that Windows does not
    // report in effect. A fifth field, which readers of four fields pass over; empty on most lines.
    std::string note;
};

// Once the log reaches this size, the append that got it there keeps only the last kHistoryKeepLines lines.
inline constexpr long long kHistoryTrimBytes = 300000;
inline constexpr size_t kHistoryKeepLines = 2000;
// What is read of the log: its newest bytes, room for the kHistoryKeepLines lines a trim keeps at up to 512
// bytes each (a line of ours is rarely a third of that). Anything before them is trimmed away by the next
// append, or a damaged file's, and never shown.
inline constexpr size_t kHistoryReadBytes = kHistoryKeepLines * 512;

// Appends "timestamp TAB id TAB title TAB action LF" with the local time (and "TAB note" before the LF when
// there is a note), then trims the log when it has grown too large. False when the line could not be written
// (no data folder, or a log that cannot be opened): the change it tells of is then on record nowhere, and the
// caller says so.
bool appendHistory(std::string_view id, std::string_view title, std::string_view action,
                   std::string_view note = {});

// How many appends this process has made to the log so far. It moves with every append, so a reader can
// tell that the log changed even when its size and last-write time came out the same (a trim that keeps
// the size, a clock that did not tick between two writes).
uint64_t historyAppendCount();

// The newest whole lines of the log at `path`, within kHistoryReadBytes: a tail that starts inside a line
// loses that line's remains. `wholeFile` says whether the text is all of the log.
bool readHistoryTail(const std::wstring& path, std::string& text, bool& wholeFile);

// At most `limit` entries, the most recent first. An unreadable or missing log reads as empty.
std::vector<HistoryEntry> readHistory(size_t limit);

// readHistory for a caller that must tell an empty history from one it could not read: a missing log (or no
// data folder) is empty and readable; a log that is there and cannot be read (a folder in its place, a link,
// no access) is not, and `problem` says why.
struct HistoryReading {
    bool readable = true;
    std::string problem;
    std::vector<HistoryEntry> entries;
};
HistoryReading readHistoryChecked(size_t limit);

// "2024-05-01 09:07:03".
std::string formatTimestamp(const LocalTime& time);
// One log line, LF included, with the text fields sanitized; the note's field only when there is one.
std::string historyLine(std::string_view timestamp, std::string_view id, std::string_view title,
                        std::string_view action, std::string_view note = {});
// The parsed form of one log text, newest first, at most `limit` entries.
std::vector<HistoryEntry> parseHistory(std::string_view text, size_t limit);
