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

TEST(HistoryCache, AnAppendOfThisProcessShowsEvenWhenTheTrimKeepsSizeAndTime) {
    ScopedDataFolder data;
    // 2000 lines as long as the one appended, over the trim size: the append's trim keeps the size as it was.
    const std::string title(180, 'N');
    const size_t length = historyLine("2024-05-01 09:07:03", "newest", title, "apply").size();
    std::string log;
    for (int i = 0; i < 2000; ++i) {
        std::string l = "2024-05-01 09:07:03\tid" + std::to_string(i) + "\t";
        l.resize(length - 1, 'y');
        log += l + "\n";
    }
    ASSERT_GE(log.size(), static_cast<size_t>(kHistoryTrimBytes));
    data.write("history.log", log);
    std::filesystem::last_write_time(data.file("history.log"), someTime());
    HistoryCache cache;
    ASSERT_EQ(cache.entries(400).size(), 400u);

    appendHistory("newest", title, "apply");
    ASSERT_EQ(data.size("history.log"), log.size()) << "the fixture must keep the size";
    // A clock that did not move: the stamp is the one the cache saw.
    std::filesystem::last_write_time(data.file("history.log"), someTime());
    EXPECT_EQ(cache.entries(400)[0].title, title);
}
