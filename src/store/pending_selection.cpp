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

namespace {

constexpr std::wstring_view kStageOption = L"--stage";

// The characters of a tweak id. An id of anything else is no catalog id, and on a command line it could be
// more than one argument.
bool travels(std::string_view id) {
    if (id.empty()) {
        return false;
    }
    for (const char c : id) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '-' || c == '.';
        if (!word) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::wstring stageArguments(const std::vector<std::string>& ids) {
    std::wstring list;
    for (const std::string& id : ids) {
        if (!travels(id)) {
            continue;
        }
        if (!list.empty()) {
            list.push_back(L',');
        }
        list.append(id.begin(), id.end());  // ASCII: one unit per byte
    }
    return std::wstring(kStageOption) + L" " + list;
}

std::vector<std::string> stagedIdsFrom(const std::vector<std::wstring>& arguments) {
    if (arguments.size() != 2 || arguments[0] != kStageOption) {
        return {};
    }
    std::vector<std::string> ids;
    std::string id;
    for (const wchar_t c : arguments[1] + L",") {
        if (c == L',') {
            if (travels(id)) {
                ids.push_back(id);
            }
            id.clear();
        } else if (c < 0x80) {
            id.push_back(static_cast<char>(c));
        } else {
            id.push_back('\x01');  // no id holds it: the whole piece is dropped
        }
    }
    return ids;
}

std::vector<std::string> takePendingSelection() {
    const std::wstring path = pendingSelectionPath();
    std::string text;
    // A hand-off is a few dozen ids; a file far beyond that is damaged and ignored, and deleted all the same.
    readFileBytes(path, text, kPendingSelectionMaxBytes);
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
