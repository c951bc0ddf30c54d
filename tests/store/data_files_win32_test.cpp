// The data files under Wine where Windows' own sharing rules matter: the history trim while another handle
// holds the log, and a pending file that cannot be read at start-up.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "base/wide_text.h"
#include "store/data_folder.h"
#include "store/history_log.h"
#include "store/history_texts.h"
#include "store/pending_selection.h"
#include "store/presets.h"
#include "store/scoped_data_folder.h"

namespace {

// An open handle on a data file, as another reader (or another program) might hold it.
class HeldFile {
public:
    HeldFile(const std::filesystem::path& path, DWORD access, DWORD share)
        : handle_(CreateFileW(path.wstring().c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr)) {}
    ~HeldFile() { close(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    void close() {
        if (isOpen()) {
            CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
        }
    }
    std::string readFromStart() {
        SetFilePointer(handle_, 0, nullptr, FILE_BEGIN);
        std::string out;
        char chunk[65536];
        DWORD got = 0;
        while (ReadFile(handle_, chunk, sizeof chunk, &got, nullptr) && got > 0) {
            out.append(chunk, got);
        }
        return out;
    }

private:
    HANDLE handle_;
};

constexpr DWORD kReaderShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

TEST(HistoryTrimOnWindows, WaitsForAReaderThatLetsGoAndThenReplacesTheLog) {
    ScopedDataFolder data;
    const std::string original = fullLog();
    data.write("history.log", original);
    HeldFile reader(data.file("history.log"), GENERIC_READ, kReaderShare);
    ASSERT_TRUE(reader.isOpen());

    // The history page's read ends while the worker's trim is under way.
    std::thread page([&] {
        Sleep(40);
        EXPECT_EQ(reader.readFromStart().substr(0, original.size()), original);
        reader.close();
    });
    appendHistory("newest", "T", "apply");
    page.join();

    const std::vector<HistoryEntry> entries = readHistory(5000);
    ASSERT_EQ(entries.size(), 2000u);
    EXPECT_EQ(entries[0].id, "newest");
    EXPECT_EQ(entries[1999].id, "id1");
    EXPECT_EQ(data.listing(), "history.log;");
}

// Another program's reader that denies deletion: Windows will not rename over the file it holds (a reader
// that shares deletion is no obstacle to a rename through the new file's handle under Wine).
TEST(HistoryTrimOnWindows, AReaderThatKeepsTheLogOpenLeavesItWholeUntilALaterAppend) {
    ScopedDataFolder data;
    const std::string original = fullLog();
    data.write("history.log", original);
    HeldFile other(data.file("history.log"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(other.isOpen());

    appendHistory("newest", "T", "apply");
    other.close();

    const std::string after = data.read("history.log");
    EXPECT_EQ(after.substr(0, original.size()), original);
    EXPECT_EQ(readHistory(5000).size(), 2001u);
    EXPECT_EQ(data.listing(), "history.log;");  // the temporary file was removed

    appendHistory("later", "T", "apply");  // with the handle gone the next append trims
    EXPECT_EQ(readHistory(5000).size(), 2000u);
}

TEST(HistoryLogOnWindows, ReadsWhileTheWriterAppends) {
    ScopedDataFolder data;
    appendHistory("first", "T", "apply");
    // The history page reads between appends with an append handle open elsewhere.
    HeldFile writer(data.file("history.log"), FILE_APPEND_DATA, kReaderShare);
    ASSERT_TRUE(writer.isOpen());
    appendHistory("second", "T", "apply");
    const std::vector<HistoryEntry> entries = readHistory(400);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, "second");
}

TEST(PendingSelectionOnWindows, AFileThatCannotBeReadIsStillDeleted) {
    ScopedDataFolder data;
    data.write("pending.txt", "one\ntwo\n");
    {
        // Held without read sharing: the start-up read fails, but the delete is allowed.
        HeldFile holder(data.file("pending.txt"), GENERIC_READ, FILE_SHARE_DELETE);
        ASSERT_TRUE(holder.isOpen());
        EXPECT_TRUE(takePendingSelection().empty());
    }
    EXPECT_FALSE(data.exists("pending.txt"));
    EXPECT_TRUE(takePendingSelection().empty());
}

TEST(PresetsOnWindows, ASaveWhileAnotherProgramHoldsTheFileLeavesItByteForByte) {
    ScopedDataFolder data;
    const std::string original = "Kept\ta,b\r\nAlso kept\tc\n";
    data.write("presets.txt", original);
    {
        // An editor or a backup tool reading the file: Windows will not replace a file that is open.
        HeldFile other(data.file("presets.txt"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(other.isOpen());
        EXPECT_FALSE(savePresets({Preset{"New", {"x"}}}));
    }
    EXPECT_EQ(data.read("presets.txt"), original);
    EXPECT_EQ(data.listing(), "presets.txt;");  // the temporary file was removed

    EXPECT_TRUE(savePresets({Preset{"New", {"x"}}}));  // once it is let go
    EXPECT_EQ(data.read("presets.txt"), "New\tx\n");
}

// The folder is the profile's; the environment, which any program of the user can set for the processes it
// starts (an elevated one included), plays no part.
TEST(DataFolderOnWindows, IsTheProfilesLocalAppDataNeverTheEnvironments) {
    ScopedDataFolder data;
    wchar_t before[MAX_PATH] = {};
    const DWORD units = GetEnvironmentVariableW(L"LOCALAPPDATA", before, MAX_PATH);
    SetEnvironmentVariableW(L"LOCALAPPDATA", L"C:\\qel-not-the-data-folder");
    const std::wstring folder = dataFolder();
    SetEnvironmentVariableW(L"LOCALAPPDATA", units > 0 && units < MAX_PATH ? before : nullptr);
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(folder), data.folder())) << toUtf8(folder);
    EXPECT_FALSE(std::filesystem::exists(L"C:\\qel-not-the-data-folder"));
}

// Nor does the account's registry: User Shell Folders, which every program of the user may write, can name any
// folder as the user's local application data, System32 or the machine-wide folder among them. An elevated
// instance that followed it created its history and undo records there; the folder stays the profile's.
TEST(DataFolderOnWindows, IsTheProfilesWhateverTheUsersShellFoldersSay) {
    ScopedDataFolder data;
    constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    wchar_t before[MAX_PATH] = {};
    DWORD bytes = sizeof before;
    DWORD type = 0;
    const bool had = RegQueryValueExW(key, L"Local AppData", nullptr, &type, reinterpret_cast<BYTE*>(before), &bytes) ==
                     ERROR_SUCCESS;
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    for (const std::wstring& elsewhere : {std::wstring(system), std::wstring(L"C:\\ProgramData")}) {
        SCOPED_TRACE(toUtf8(elsewhere));
        const std::wstring value = elsewhere;
        RegSetValueExW(key, L"Local AppData", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        const std::filesystem::path planted = std::filesystem::path(elsewhere) / "QelRuzideruz" / "history.log";
        const bool plantedBefore = std::filesystem::exists(planted);
        EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(dataFolder()), data.folder()));
        EXPECT_TRUE(appendHistory("menu_show_delay", "Reduce Menu Show Delay", "apply"));
        EXPECT_EQ(std::filesystem::exists(planted), plantedBefore) << "a history written into " << planted;
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(elsewhere) / "QelRuzideruz", ignored);  // only when empty
    }
    if (had) {
        RegSetValueExW(key, L"Local AppData", 0, type, reinterpret_cast<const BYTE*>(before), bytes);
    } else {
        RegDeleteValueW(key, L"Local AppData");
    }
    RegCloseKey(key);
    EXPECT_EQ(readHistory(10).size(), 2u);
}

TEST(PresetsOnWindows, AFileAnotherProgramHoldsWithoutSharingIsNotReadAndNotReplaced) {
    ScopedDataFolder data;
    const std::string original = "Kept\ta,b\nAlso kept\tc\n";
    data.write("presets.txt", original);
    {
        // Held for writing with no sharing at all: the read fails, as it does for a file the account may not
        // read. What it holds is unknown, so no save may replace it.
        HeldFile other(data.file("presets.txt"), GENERIC_READ | GENERIC_WRITE, 0);
        ASSERT_TRUE(other.isOpen());
        EXPECT_FALSE(loadPresets().readable);
        EXPECT_FALSE(savePresetByName(Preset{"New", {"x"}}).readable);
        EXPECT_FALSE(deletePresetByName("Kept").saved);
    }
    EXPECT_EQ(data.read("presets.txt"), original);
    EXPECT_TRUE(loadPresets().readable);  // once it is let go
    EXPECT_TRUE(savePresetByName(Preset{"New", {"x"}}).saved);
    EXPECT_EQ(data.read("presets.txt"), original + "New\tx\n");
}
