#include "store/data_folder.h"

#include "store/file_io.h"

namespace {

// Every data file's path, or none when there is no data folder: a file name alone would be a path below
// the root of the current drive.
std::wstring dataFile(const wchar_t* name) {
    const std::wstring folder = dataFolder();
    return folder.empty() ? std::wstring() : folder + name;
}

}  // namespace

std::wstring dataFolder() {
    const std::optional<std::wstring> base = localAppDataFolder();
    if (!base) {
        return {};
    }
    std::wstring folder = *base + L"\\QelRuzideruz";
    return makePlainFolder(folder) ? folder : std::wstring();
}

bool hasDataFolder() {
    return !dataFolder().empty();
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
