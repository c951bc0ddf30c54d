#include "store/data_folder.h"

#include "store/file_io.h"

namespace {

// GetEnvironmentVariableW is asked with a 260-unit buffer; a longer value would also leave no room for
// the file names below it in a classic path.
constexpr size_t kMaxBaseLength = 260;

std::wstring dataFile(const wchar_t* name) {
    return dataFolder() + name;
}

}  // namespace

std::wstring dataFolderFor(std::wstring_view localAppData) {
    std::wstring base = L".";
    if (!localAppData.empty() && localAppData.size() < kMaxBaseLength) {
        base.assign(localAppData);
    }
    return base + L"\\QelRuzideruz";
}

std::wstring dataFolder() {
    const std::optional<std::wstring> value = environmentVariable(L"LOCALAPPDATA");
    std::wstring folder = dataFolderFor(value ? std::wstring_view(*value) : std::wstring_view());
    createFolder(folder);
    return folder;
}

std::wstring historyLogPath() {
    return dataFile(L"\\history.log");
}
std::wstring pendingSelectionPath() {
    return dataFile(L"\\pending.txt");
}
std::wstring presetsFilePath() {
    return dataFile(L"\\presets.txt");
}
std::wstring lastRestorePointPath() {
    return dataFile(L"\\lastrp.dat");
}
std::wstring changelogFlagPath() {
    return dataFile(L"\\changelog-v1_1.flag");
}
std::wstring userUndoRecordPath() {
    return dataFile(L"\\undo.txt");
}

std::string sanitizeField(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return out;
}
