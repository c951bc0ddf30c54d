// The history log against real files: the host's in the native build, Windows' own under Wine.
#include <gtest/gtest.h>

#include <regex>

#include "store/data_folder.h"
#include "store/history_log.h"
#include "store/local_time.h"
#include "store/scoped_data_folder.h"

namespace {

// The length of the line appendHistory writes for these fields (the timestamp is always 19 characters).
size_t appendedLength(std::string_view id, std::string_view title, std::string_view action) {
    return historyLine(formatTimestamp(LocalTime{2024, 1, 1, 0, 0, 0}), id, title, action).size();
}

// `count` LF-ended lines of exactly `totalBytes` bytes: all "N..." lines of one length, the last one padded.
std::string fillerLog(size_t count, size_t totalBytes) {
    const size_t width = totalBytes / count;  // line length with its LF
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        std::string line = std::to_string(i);
        line.insert(line.begin(), 'L');
        const size_t target = (i + 1 == count) ? totalBytes - text.size() : width;
        line.resize(target - 1, '.');
        text += line + '\n';
    }
    return text;
}

}  // namespace

TEST(HistoryFormat, TimestampsAreZeroPaddedLocalTime) {
    struct Case {
        LocalTime time;
        const char* text;
    };
    const Case cases[] = {
        {{2024, 5, 1, 9, 7, 3}, "2024-05-01 09:07:03"},
        {{2023, 12, 31, 23, 59, 59}, "2023-12-31 23:59:59"},
        {{999, 1, 2, 0, 0, 0}, "0999-01-02 00:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatTimestamp(c.time), c.text);
    }
}

TEST(HistoryFormat, TabsAndLineBreaksInFieldsBecomeSpaces) {
    EXPECT_EQ(sanitizeField("a\tb\nc\rd\r\n"), "a b c d  ");
    EXPECT_EQ(historyLine("2024-05-01 09:07:03", "id\t1", "Title\nwith\rbreaks", "ap\tply"),
              "2024-05-01 09:07:03\tid 1\tTitle with breaks\tap ply\n");
}

TEST(HistoryLog, AppendWritesOneStampedLineThatReadsBackAsFourFields) {
    ScopedDataFolder data;
    appendHistory("disable-telemetry", "Disable\ttelemetry", "apply");
    appendHistory("disable-telemetry", "Disable\ttelemetry", "revert");

    const std::string text = data.read("history.log");
    const std::regex line(
        R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\tdisable-telemetry\tDisable telemetry\t(apply|revert)\n)");
    EXPECT_TRUE(std::regex_match(text.substr(0, text.size() / 2), line)) << text;
    EXPECT_TRUE(std::regex_match(text.substr(text.size() / 2), line)) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);

    const std::vector<HistoryEntry> entries = readHistory(400);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].action, "revert");  // newest first
    EXPECT_EQ(entries[1].action, "apply");
    EXPECT_EQ(entries[0].title, "Disable telemetry");
    EXPECT_EQ(entries[0].timestamp.size(), 19u);
}

TEST(HistoryLog, ReadsNewestFirstUpToTheLimit) {
    ScopedDataFolder data;
    std::string text;
    for (int i = 1; i <= 1000; ++i) {
        text += "2024-05-01 09:07:03\tid" + std::to_string(i) + "\tTitle\tapply\n";
    }
    data.write("history.log", text);

    const std::vector<HistoryEntry> entries = readHistory(400);
    ASSERT_EQ(entries.size(), 400u);
    EXPECT_EQ(entries.front().id, "id1000");
    EXPECT_EQ(entries.back().id, "id601");
    EXPECT_EQ(readHistory(5000).size(), 1000u);
}

TEST(HistoryLog, CrlfBlankAndShortLinesReadBackClean) {
    ScopedDataFolder data;
    data.write("history.log",
               "2024-05-01 09:07:03\ta\tTitle A\tapply\r\n"
               "\r\n"
               "\n"
               "2024-05-02 10:00:00\tb\r\n"
               "2024-05-03 11:00:00\tc\tTitle C\trevert\textra\tmore\n"
               "lonely");
    const std::vector<HistoryEntry> entries = readHistory(400);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].timestamp, "lonely");
    EXPECT_EQ(entries[0].id, "");
    EXPECT_EQ(entries[1].id, "c");
    EXPECT_EQ(entries[1].action, "revert");  // text after a fourth TAB is ignored
    EXPECT_EQ(entries[2].id, "b");
    EXPECT_EQ(entries[2].title, "");
    EXPECT_EQ(entries[2].action, "");
    EXPECT_EQ(entries[3].action, "apply");  // no CR left on the last field
    EXPECT_EQ(entries[3].title, "Title A");
}

TEST(HistoryLog, MissingOrUnreadableLogReadsEmptyAndAppendFailsSilently) {
    ScopedDataFolder data;
    EXPECT_TRUE(readHistory(400).empty());  // no log yet

    // A folder where the log should be: nothing can open it as a file.
    std::filesystem::create_directories(data.file("history.log"));
    EXPECT_TRUE(readHistory(400).empty());
    appendHistory("a", "A", "apply");
    EXPECT_TRUE(std::filesystem::is_directory(data.file("history.log")));
    EXPECT_TRUE(readHistory(400).empty());
}

TEST(HistoryTrim, TwoThousandLongLinesStayAsTheyAreAndTheNextLineCutsToTheLastTwoThousand) {
    ScopedDataFolder data;
    // 1999 lines of 200 bytes with CRLF ends and blank lines between: about 400 kB, over the limit.
    std::string original;
    std::vector<std::string> lines;
    for (int i = 0; i < 1999; ++i) {
        std::string line = "2024-05-01 09:07:03\tid" + std::to_string(i) + "\t";
        line.resize(198, 't');
        lines.push_back(line);
        original += line + "\r\n" + (i % 100 == 0 ? "\r\n\n" : "");
    }
    data.write("history.log", original);

    // 2000 non-empty lines after this append: read back, but not rewritten (CRLF and blank lines survive).
    appendHistory("second-to-last", "T", "apply");
    const std::string afterFirst = data.read("history.log");
    ASSERT_EQ(afterFirst.substr(0, original.size()), original);
    EXPECT_EQ(afterFirst.find('\n', original.size()), afterFirst.size() - 1);  // exactly one line added

    // The 2001st line: the log becomes the last 2000 lines, LF-ended, oldest line gone.
    appendHistory("last", "T", "revert");
    const std::string trimmed = data.read("history.log");
    std::string expected;
    for (size_t i = 1; i < lines.size(); ++i) {
        expected += lines[i] + "\n";
    }
    ASSERT_EQ(trimmed.substr(0, expected.size()), expected);
    EXPECT_EQ(trimmed.find('\r'), std::string::npos);
    const std::vector<HistoryEntry> entries = readHistory(5000);
    ASSERT_EQ(entries.size(), 2000u);
    EXPECT_EQ(entries[0].id, "last");
    EXPECT_EQ(entries[1].id, "second-to-last");
    EXPECT_EQ(entries[1999].id, "id1");
    EXPECT_EQ(data.listing(), "history.log;");  // the temporary file is gone
}

TEST(HistoryTrim, TheLogIsReadBackOnlyFromThreeHundredThousandBytesOn) {
    // Far more than 2000 short lines: a read-back would always trim, so the file shows whether it happened.
    const size_t lineLength = appendedLength("x", "t", "apply");
    struct Case {
        size_t sizeAfterAppend;
        bool trimmed;
    };
    for (const Case c : {Case{299999, false}, Case{300000, true}}) {
        ScopedDataFolder data;
        const std::string original = fillerLog(3000, c.sizeAfterAppend - lineLength);
        data.write("history.log", original);
        appendHistory("x", "t", "apply");
        const std::string after = data.read("history.log");
        if (c.trimmed) {
            EXPECT_EQ(readHistory(5000).size(), 2000u) << c.sizeAfterAppend;
            EXPECT_LT(after.size(), original.size());
        } else {
            EXPECT_EQ(after.size(), c.sizeAfterAppend);
            EXPECT_EQ(after.substr(0, original.size()), original);
        }
    }
}

TEST(HistoryLog, ALineAppendedToALogWithoutAFinalLineFeedStandsAlone) {
    struct Case {
        const char* name;
        std::string original;
        std::vector<std::string> idsAfter;  // newest first
    };
    const Case cases[] = {
        {"a short hand-edited log", "2024-05-01 09:07:03\told\tOld\tapply", {"new", "old"}},
        {"one that ends in CR", "2024-05-01 09:07:03\told\tOld\tapply\r", {"new", "old"}},
        // Past the trim size on one line: the trim drops that line, and the new one must survive it.
        {"five megabytes on one line", std::string(5 * 1024 * 1024, 'x'), {"new"}},
        {"an empty file", "", {"new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDataFolder data;
        data.write("history.log", c.original);
        appendHistory("new", "New tweak", "apply");
        std::vector<std::string> ids;
        for (const HistoryEntry& entry : readHistory(400)) {
            ids.push_back(entry.id);
        }
        EXPECT_EQ(ids, c.idsAfter);
        const std::string after = data.read("history.log");
        EXPECT_EQ(after.back(), '\n');
        EXPECT_NE(after.find("\tnew\tNew tweak\tapply\n"), std::string::npos);
        if (c.original.size() < static_cast<size_t>(kHistoryTrimBytes)) {
            EXPECT_EQ(after.substr(0, c.original.size()), c.original);  // the old text is not touched
            EXPECT_EQ(after.size(),
                      c.original.size() + (c.original.empty() ? 0 : 1) + appendedLength("new", "New tweak", "apply"));
        }
    }
}
