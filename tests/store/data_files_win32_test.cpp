// The data files under Wine where Windows' own sharing rules matter: the history trim while another handle
// holds the log, and a pending file that cannot be read at start-up.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "store/data_folder.h"
#include "store/history_log.h"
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

// 2000 lines over 300000 bytes: the next append trims.
std::string fullLog() {
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        std::string line = "2024-05-01 09:07:03\tid" + std::to_string(i) + "\t";
        line.resize(199, 't');
        text += line + "\n";
    }
    return text;
}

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

TEST(HistoryTrimOnWindows, AReaderThatKeepsTheLogOpenLeavesItWholeUntilALaterAppend) {
    struct Case {
        const char* holder;
        DWORD share;
    };
    // The program's own sharing, and another program's reader that denies deletion.
    for (const Case c :
         {Case{"shared reader", kReaderShare}, Case{"denying reader", FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
        SCOPED_TRACE(c.holder);
        ScopedDataFolder data;
        const std::string original = fullLog();
        data.write("history.log", original);
        HeldFile other(data.file("history.log"), GENERIC_READ, c.share);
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

TEST(DataFolderOnWindows, FollowsThePrefixLocalAppData) {
    wchar_t base[MAX_PATH] = {};
    const DWORD units = GetEnvironmentVariableW(L"LOCALAPPDATA", base, MAX_PATH);
    ASSERT_GT(units, 0u);
    ASSERT_LT(units, static_cast<DWORD>(MAX_PATH));
    const std::wstring folder = dataFolder();
    EXPECT_EQ(folder, std::wstring(base) + L"\\QelRuzideruz");
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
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
