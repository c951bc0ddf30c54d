#include "store/pending_selection.h"

#include "store/data_folder.h"
#include "store/file_io.h"
#include "store/text_lines.h"

void writePendingSelection(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) {
        text += sanitizeField(id);
        text.push_back('\n');
    }
    writeFileBytes(pendingSelectionPath(), text);
}

std::vector<std::string> takePendingSelection() {
    const std::wstring path = pendingSelectionPath();
    std::string text;
    readFileBytes(path, text);
    // Consumed by every start, read or not, so that a stale batch never comes back.
    removeFile(path);
    return parsePendingSelection(text);
}

std::vector<std::string> parsePendingSelection(std::string_view text) {
    std::vector<std::string> ids;
    for (std::string_view line : splitDataLines(text)) {
        ids.emplace_back(line);
    }
    return ids;
}
