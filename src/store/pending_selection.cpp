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

constexpr std::wstring_view kHandoffOption = L"--pending";
constexpr std::wstring_view kPendingFileName = L"pending.txt";

wchar_t asciiLower(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// The last component of a Windows path is pending.txt, in any case.
bool namesPendingFile(std::wstring_view path) {
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring_view name = slash == std::wstring_view::npos ? path : path.substr(slash + 1);
    if (name.size() != kPendingFileName.size()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        if (asciiLower(name[i]) != kPendingFileName[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::wstring pendingHandoffArguments(const std::wstring& path) {
    // A Windows path holds no double quote, so quoting it whole keeps its blanks inside one argument.
    return std::wstring(kHandoffOption) + L" \"" + path + L"\"";
}

std::wstring pendingSelectionFileFrom(const std::vector<std::wstring>& arguments) {
    if (arguments.size() == 2 && arguments[0] == kHandoffOption && namesPendingFile(arguments[1])) {
        return arguments[1];
    }
    return {};
}

std::vector<std::string> takePendingSelection() {
    return takePendingSelection(pendingSelectionPath());
}

std::vector<std::string> takePendingSelection(const std::wstring& path) {
    std::string text;
    // A hand-off is a few dozen ids; a file far beyond that is damaged and ignored, and deleted all the same.
    readFileBytes(path, text, kPendingSelectionMaxBytes);
    // Consumed by every start, read or not, so that a stale batch never comes back.
    removeFile(path);
    std::vector<std::string> ids;
    for (std::string_view line : splitDataLines(text)) {
        ids.emplace_back(line);
    }
    return ids;
}
