// The pending-selection file against real files.
#include <gtest/gtest.h>

#include "store/pending_selection.h"
#include "store/scoped_data_folder.h"

TEST(PendingSelection, WritesSanitizedIdsInBatchOrderReplacingTheOldFile) {
    ScopedDataFolder data;
    data.write("pending.txt", "stale-one\nstale-two\nstale-three\n");
    writePendingSelection({"zeta", "alpha\tbeta", "gamma\r\n", "alpha\tbeta"});
    EXPECT_EQ(data.read("pending.txt"), "zeta\nalpha beta\ngamma  \nalpha beta\n");
}

TEST(PendingSelection, TakeReadsCrlfAndBlankLinesAndConsumesTheFile) {
    ScopedDataFolder data;
    data.write("pending.txt", "one\r\n\r\ntwo\n\nthree");
    EXPECT_EQ(takePendingSelection(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_FALSE(data.exists("pending.txt"));
    EXPECT_TRUE(takePendingSelection().empty());  // a start without the file changes nothing
}

TEST(PendingSelection, RoundTripsWhatWasWritten) {
    ScopedDataFolder data;
    const std::vector<std::string> ids = {"disable-telemetry", "game-mode", "disable-telemetry"};
    writePendingSelection(ids);
    EXPECT_EQ(takePendingSelection(), ids);
    EXPECT_FALSE(data.exists("pending.txt"));
}

TEST(PendingSelection, TheCommandLineNamesOnlyAPendingFile) {
    const std::wstring file = L"C:\\Users\\Standard User\\AppData\\Local\\QelRuzideruz\\pending.txt";
    EXPECT_EQ(pendingHandoffArguments(file), L"--pending \"" + file + L"\"");
    const struct {
        std::vector<std::wstring> arguments;
        std::wstring expected;
    } cases[] = {
        {{L"--pending", file}, file},
        {{L"--pending", L"D:\\data\\PENDING.TXT"}, L"D:\\data\\PENDING.TXT"},
        {{}, L""},
        {{L"--pending"}, L""},
        {{L"--pending", L"C:\\Windows\\win.ini"}, L""},
        {{L"--pending", L"C:\\data\\pending.txt.bak"}, L""},
        {{L"--pending", L"C:\\data\\not-pending.txt"}, L""},
        {{L"--other", file}, L""},
        {{L"--pending", file, L"extra"}, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pendingSelectionFileFrom(c.arguments), c.expected)
            << c.arguments.size() << " arguments" << (c.arguments.size() > 1 ? ", second of them checked" : "");
    }
}
