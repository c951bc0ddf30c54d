#include "store/history_log.h"

#include <atomic>
#include <cstdio>

#include "base/wide_text.h"
#include "store/data_folder.h"
#include "store/file_io.h"
#include "store/text_lines.h"

namespace {

HistoryEntry parseHistoryLine(std::string_view line) {
    HistoryEntry entry;
    std::string* fields[] = {&entry.timestamp, &entry.id, &entry.title, &entry.action, &entry.note};
    size_t start = 0;
    for (std::string* field : fields) {
        const size_t tab = line.find('\t', start);
        const size_t end = tab == std::string_view::npos ? line.size() : tab;
        field->assign(line.substr(start, end - start));
        if (tab == std::string_view::npos) {
            break;  // fewer fields: the rest stay empty
        }
        start = tab + 1;
    }
    return entry;
}

}  // namespace

bool readHistoryTail(const std::wstring& path, std::string& text, bool& wholeFile) {
    if (!readFileTail(path, text, kHistoryReadBytes, wholeFile)) {
        return false;
    }
    if (!wholeFile) {
        const size_t lineEnd = text.find('\n');
        text.erase(0, lineEnd == std::string::npos ? text.size() : lineEnd + 1);
    }
    return true;
}

namespace {

// Keeps the log bounded: it is read in full every frame while the history page shows. One size query per
// append; the full read happens only once the size limit is reached.
void trimHistory(const std::wstring& path) {
    const int64_t size = fileSize(path);
    if (size < kHistoryTrimBytes) {
        return;  // includes -1: the size could not be read
    }
    std::string text;
    bool wholeFile = true;
    if (!readHistoryTail(path, text, wholeFile)) {
        return;
    }
    const std::vector<std::string_view> lines = splitDataLines(text);
    // A log longer than its readable tail is rewritten whatever its line count: what lies before the tail
    // would otherwise stay on disk for ever.
    if (lines.size() <= kHistoryKeepLines && wholeFile) {
        return;
    }
    const size_t first = lines.size() > kHistoryKeepLines ? lines.size() - kHistoryKeepLines : 0;
    std::string kept;
    kept.reserve(text.size());
    for (size_t i = first; i < lines.size(); ++i) {
        kept.append(lines[i]);
        kept.push_back('\n');
    }
    // The rewrite goes through a temporary file that replaces the log in one step: a crash or power loss
    // half-way leaves the old log whole instead of a truncated one.
    replaceFileBytes(path, kept);
}

}  // namespace

std::string formatTimestamp(const LocalTime& t) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buffer;
}

std::string historyLine(std::string_view timestamp, std::string_view id, std::string_view title,
                        std::string_view action, std::string_view note) {
    std::string line(timestamp);
    for (std::string_view field : {id, title, action}) {
        line.push_back('\t');
        line += sanitizeField(field);
    }
    if (!note.empty()) {
        line.push_back('\t');
        line += sanitizeField(note);
    }
    line.push_back('\n');
    return line;
}

namespace {

std::atomic<uint64_t> appendsOfThisProcess{0};

}  // namespace

bool appendHistory(std::string_view id, std::string_view title, std::string_view action, std::string_view note) {
    const std::wstring path = historyLogPath();
    // A log whose last line lacks its LF gets one first: appended onto that line, the new one would vanish
    // with it in the trim, which drops what it cannot read as whole lines.
    const bool written =
        !path.empty() && appendFileLine(path, historyLine(formatTimestamp(localTimeNow()), id, title, action, note));
    if (written) {
        trimHistory(path);  // the line is in; a trim that fails only leaves the log longer
    }
    // Moved once the log is as this append leaves it, trimmed or not.
    appendsOfThisProcess.fetch_add(1);
    return written;
}

uint64_t historyAppendCount() {
    return appendsOfThisProcess.load();
}

std::vector<HistoryEntry> parseHistory(std::string_view text, size_t limit) {
    const std::vector<std::string_view> lines = splitDataLines(text);
    const size_t count = lines.size() < limit ? lines.size() : limit;
    std::vector<HistoryEntry> entries;
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        entries.push_back(parseHistoryLine(lines[lines.size() - 1 - i]));
    }
    return entries;
}

std::vector<HistoryEntry> readHistory(size_t limit) {
    std::string text;
    bool wholeFile = true;
    if (!readHistoryTail(historyLogPath(), text, wholeFile)) {
        return {};
    }
    return parseHistory(text, limit);
}

HistoryReading readHistoryChecked(size_t limit) {
    HistoryReading reading;
    const std::wstring path = historyLogPath();
    if (path.empty() || !fileExists(path)) {
        return reading;  // nothing was ever recorded here
    }
    std::string text;
    bool wholeFile = true;
    if (!readHistoryTail(path, text, wholeFile)) {
        reading.readable = false;
        // fileStamp finds files only: something there that it does not find is a folder.
        reading.problem = "the history log " + toUtf8(path) +
                          (fileStamp(path) ? " could not be read (a link, no access, or another program holds it)"
                                           : " is a folder, not a file");
        return reading;
    }
    reading.entries = parseHistory(text, limit);
    return reading;
}
