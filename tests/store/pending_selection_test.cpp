// The pending-selection file against real files.
#include <gtest/gtest.h>

#include "store/pending_selection.h"
#include "store/scoped_data_folder.h"

// Each id is written on its own line in the given order, duplicates included, and the old contents
// are replaced, not added to. A TAB, a CR and an LF each become one space, so "gamma\r\n" comes
// out as "gamma" followed by two spaces.
TEST(PendingSelection, WritesSanitizedIdsInBatchOrderReplacingTheOldFile) {
    ScopedDataFolder data;
    data.write("pending.txt", "stale-one\nstale-two\nstale-three\n");
    writePendingSelection({"zeta", "alpha\tbeta", "gamma\r\n", "alpha\tbeta"});
    EXPECT_EQ(data.read("pending.txt"), "zeta\nalpha beta\ngamma  \nalpha beta\n");
}

// CR is stripped, blank lines are skipped, and a last line without LF still counts. Taking also
// deletes the file, so a second take finds nothing.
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

// Ids containing a space, a quote or a comma, and empty ids, are dropped before joining.
TEST(StageHandOff, TheIdsTravelAsOneArgumentAndOnlyThatFormHandsAnythingOver) {
    EXPECT_EQ(stageArguments({"telemetry_allowtelemetry", "disable_llmnr"}),
              L"--stage telemetry_allowtelemetry,disable_llmnr");
    // What could not be an id, or could split the argument, does not travel.
    EXPECT_EQ(stageArguments({"a b", "x\"y", "ok", "", "c,d"}), L"--stage ok");

    const std::wstring path = L"C:\\Users\\Someone\\AppData\\Local\\QelRuzideruz\\pending.txt";
    const struct {
        std::vector<std::wstring> arguments;
        std::vector<std::string> ids;
    } cases[] = {
        {{L"--stage", L"telemetry_allowtelemetry,disable_llmnr"}, {"telemetry_allowtelemetry", "disable_llmnr"}},
        {{L"--stage", L"one,,two,"}, {"one", "two"}},
        {{L"--stage", L"one,t\u00e9l\u00e9,two\\..\\x,three"}, {"one", "three"}},
        {{}, {}},
        {{L"--stage"}, {}},
        {{L"--stage", L"one", L"two"}, {}},
        {{L"--STAGE", L"one"}, {}},
        // A path, in whatever form, hands over nothing: never a file to read or delete.
        {{L"--pending", path}, {}},
        {{L"--stage", path}, {}},
        {{L"--stage", L"\\\\host\\share\\pending.txt"}, {}},
        {{L"--stage", L"\\\\.\\pipe\\pending.txt"}, {}},
    };
    // Only the exact lowercase "--stage" followed by exactly one value hands ids over. Empty
    // pieces between commas are skipped, and pieces like "télé" or "two\..\x" are dropped while
    // their neighbours are kept.
    for (const auto& c : cases) {
        EXPECT_EQ(stagedIdsFrom(c.arguments), c.ids) << c.arguments.size() << " arguments";
    }
}
