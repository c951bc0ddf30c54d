// The history page's copy of the log: read again when the log's size or time changes, kept otherwise.
#include <gtest/gtest.h>

#include "store/history_cache.h"
#include "store/scoped_data_folder.h"

namespace {

std::string line(const char* title, const char* action = "apply") {
    return std::string("2024-05-01 09:07:03\tid\t") + title + "\t" + action + "\n";
}

// A fixed time in whole seconds, so that a file system that keeps only seconds restores it exactly.
std::filesystem::file_time_type someTime(int secondsLater = 0) {
    return std::filesystem::file_time_type(std::chrono::seconds(1700000000 + secondsLater));
}

}  // namespace

TEST(HistoryCache, FollowsAppendsAndAMissingLog) {
    ScopedDataFolder data;
    HistoryCache cache;
    EXPECT_TRUE(cache.entries(400).empty());

    appendHistory("one", "First", "apply");
    ASSERT_EQ(cache.entries(400).size(), 1u);
    appendHistory("two", "Second", "revert");
    ASSERT_EQ(cache.entries(400).size(), 2u);
    EXPECT_EQ(cache.entries(400)[0].title, "Second");
    EXPECT_EQ(cache.entries(1).size(), 1u);  // a new limit reads again

    std::filesystem::remove(data.file("history.log"));
    EXPECT_TRUE(cache.entries(400).empty());
}

TEST(HistoryCache, AnEditOfTheSameSizeShowsByItsTimeAndOtherwiseAfterADrop) {
    ScopedDataFolder data;
    data.write("history.log", line("Title AAAA"));
    std::filesystem::last_write_time(data.file("history.log"), someTime());
    HistoryCache cache;
    ASSERT_EQ(cache.entries(400).size(), 1u);
    EXPECT_EQ(cache.entries(400)[0].title, "Title AAAA");

    // Same size, new time: read again.
    data.write("history.log", line("Title BBBB"));
    std::filesystem::last_write_time(data.file("history.log"), someTime(2));
    EXPECT_EQ(cache.entries(400)[0].title, "Title BBBB");

    // Same size and the time put back: the stamp cannot tell, the copy is kept until it is dropped.
    data.write("history.log", line("Title CCCC"));
    std::filesystem::last_write_time(data.file("history.log"), someTime(2));
    EXPECT_EQ(cache.entries(400)[0].title, "Title BBBB");
    cache.drop();
    EXPECT_EQ(cache.entries(400)[0].title, "Title CCCC");
}
