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
