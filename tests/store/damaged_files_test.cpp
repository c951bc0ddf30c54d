// Data files of gigabytes, as a damaged disk or another program might leave them (sparse here, so they take
// no space): every reader keeps to the bound of its own file and never reads one whole.
#include <gtest/gtest.h>

#include "store/history_cache.h"
#include "store/history_log.h"
#include "store/pending_selection.h"
#include "store/presets.h"
#include "store/scoped_data_folder.h"

namespace {

// Five gibibytes (5 × 2^30 = 5,368,709,120 bytes), more than an unsigned 32-bit count can hold.
constexpr uintmax_t kHuge = 5ull << 30;

// One history record as the readers parse it: date and time, id, title and action, separated by
// tabs. For example, logLine(7) gives the id "id7" and the title "Title 7".
std::string logLine(int n) {
    return "2024-05-01 09:00:00\tid" + std::to_string(n) + "\tTitle " + std::to_string(n) + "\tapply\n";
}

}  // namespace

TEST(DamagedDataFiles, AHugePendingFileIsIgnoredAndDeleted) {
    ScopedDataFolder data;
    data.writeSparse("pending.txt", kHuge, "menu_show_delay\n");
    EXPECT_TRUE(takePendingSelection().empty());
    EXPECT_FALSE(data.exists("pending.txt"));
}

TEST(DamagedDataFiles, AHugeHistoryShowsItsNewestWholeLinesAndTheNextAppendTrimsIt) {
    ScopedDataFolder data;
    std::string tail = "\n";  // the hole ends as one damaged line
    for (int n = 0; n < 3; ++n) {
        tail += logLine(n);
    }
    data.writeSparse("history.log", kHuge, tail);

    // readHistory lists the newest first, so the last line written (id2) leads. The hole's leading
    // line, cut by the read bound, yields no entry.
    const std::vector<HistoryEntry> entries = readHistory(400);
    ASSERT_EQ(entries.size(), 3u) << "the hole's remains are cut at the tail's first line end";
    EXPECT_EQ(entries[0].id, "id2");
    EXPECT_EQ(entries[1].id, "id1");
    EXPECT_EQ(entries[2].id, "id0");

    appendHistory("menu_show_delay", "Menu delay", "apply");
    // The append leaves the log no larger than the read bound, so the gigabytes of the hole are
    // gone from it.
    EXPECT_LE(data.size("history.log"), kHistoryReadBytes);
    const std::vector<HistoryEntry> after = readHistory(400);
    ASSERT_GE(after.size(), 4u);
    EXPECT_EQ(after[0].id, "menu_show_delay");
    EXPECT_EQ(after[1].id, "id2");
}

TEST(DamagedDataFiles, ALogJustOverTheReadBoundLosesOnlyTheLineItCutsInto) {
    ScopedDataFolder data;
    std::string text;
    int lines = 0;
    // Grows the log until it passes the read bound by more than 100 bytes, so the bound falls
    // inside an early line and the first lines lie outside it.
    while (text.size() <= kHistoryReadBytes + 100) {
        text += logLine(lines++);
    }
    data.write("history.log", text);
    const std::vector<HistoryEntry> entries = readHistory(100000);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().id, "id" + std::to_string(lines - 1));
    // Every entry read is a whole line of the file, in order.
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].id, "id" + std::to_string(lines - 1 - static_cast<int>(i)));
        EXPECT_EQ(entries[i].action, "apply");
    }
    // There are fewer entries than lines, because the oldest lines, beyond the bound, are not
    // read.
    EXPECT_LT(entries.size(), static_cast<size_t>(lines));
}

TEST(DamagedDataFiles, AHugePresetsFileIsNotReadAndNotReplaced) {
    ScopedDataFolder data;
    data.writeSparse("presets.txt", kHuge, "Mine\tmenu_show_delay\n");
    // The oversized presets file yields no presets and is marked unreadable. A save by name is
    // refused, so the file keeps its full size.
    EXPECT_TRUE(loadPresets().presets.empty());
    EXPECT_FALSE(loadPresets().readable);
    EXPECT_FALSE(savePresetByName(Preset{"New", {"x"}}).saved);
    EXPECT_EQ(data.size("presets.txt"), kHuge);
}

TEST(DamagedDataFiles, TheHistoryPageShowsTheNewestLinesOfAHugeLog) {
    ScopedDataFolder data;
    data.writeSparse("history.log", kHuge, std::string("\n").append(logLine(7)).append(logLine(8)));
    HistoryCache cache;
    // The cache gives the same newest-first tail that readHistory gives for the huge log.
    const std::vector<HistoryEntry>& entries = cache.entries(400);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, "id8");
    EXPECT_EQ(entries[1].id, "id7");
}
