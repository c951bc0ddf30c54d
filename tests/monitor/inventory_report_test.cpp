// The inventory's report, as its process prints it and as the window reads it back: the answers WMI gave and
// nothing else, one line each, and a reader that takes only well-formed, bounded lines of the known fields.
#include <gtest/gtest.h>

#include <string>

#include "monitor/inventory_report.h"

namespace {

// The user name is preset to "ada" so each case shows the reader never changes it. The other
// fields start at their defaults, which read as "Unknown".
HardwareSummary read(std::string_view report) {
    HardwareSummary summary;
    summary.userName = "ada";
    readHardwareReport(report, summary);
    return summary;
}

TEST(InventoryReport, PrintsTheAnswersWmiGaveOneLineEach) {
    // Fields in order: cpu, gpu, board, memory, user. The CR LF inside the board name becomes two
    // spaces, so "board=forged" stays inside the board line instead of becoming a line of its own.
    HardwareSummary summary{"AMD Ryzen 7 5800X", "Unknown", "B550\r\nboard=forged", "16.00 GB", "ada"};
    // The graphics card is its fallback: no line. A value is always one line, and the user name never travels.
    EXPECT_EQ(hardwareReport(summary), "cpu=AMD Ryzen 7 5800X\nboard=B550  board=forged\nmemory=16.00 GB\n");
    // A summary of all fallbacks prints nothing at all.
    EXPECT_EQ(hardwareReport(HardwareSummary{}), "");

    // An en dash and an accented letter in UTF-8 come back byte for byte.
    summary.gpuName = "NVIDIA GeForce RTX 3070 \xE2\x80\x93 \xC3\xA9";
    const HardwareSummary back = read(hardwareReport(summary));
    EXPECT_EQ(back.cpuName, summary.cpuName);
    EXPECT_EQ(back.gpuName, summary.gpuName);
    EXPECT_EQ(back.boardName, "B550  board=forged");
    EXPECT_EQ(back.memoryText, "16.00 GB");
}

TEST(InventoryReport, ReadsOnlyWellFormedBoundedLinesOfKnownFields) {
    // A value exactly at kReportValueLimit is read. One byte more drops that line alone, and
    // reading goes on to the lines after it.
    const std::string longest(kReportValueLimit, 'x');
    const std::string tooLong(kReportValueLimit + 1, 'y');
    struct Case {
        const char* name;
        std::string report;
        HardwareSummary expected;
    };
    // Field names match case-sensitively and only at the line start. An empty value or a missing
    // '=' rejects the line, while a value may itself contain '='. A NUL inside a line rejects it.
    // A flood of kReportLimit newlines pushes the last line past the part that is read.
    const Case cases[] = {
        {"a full answer, with Windows line ends",
         "cpu=Test CPU @ 3.00GHz\r\ngpu=Test GPU\r\nboard=Test Board\r\nmemory=31.91 GB\r\n",
         {"Test CPU @ 3.00GHz", "Test GPU", "Test Board", "31.91 GB", "ada"}},
        {"lines missing, the last without its line end",
         "gpu=Test GPU\nmemory=8.00 GB",
         {"Unknown", "Test GPU", "Unknown", "8.00 GB", "ada"}},
        {"nothing at all", "", {"Unknown", "Unknown", "Unknown", "Unknown", "ada"}},
        {"unknown fields, no equals sign, empty values, the user name",
         "user=mallory\nuserName=mallory\ncpu\n=Test CPU\ncpu=\nCPU=upper\n cpu=blank\ngpu=a=b\n",
         {"Unknown", "a=b", "Unknown", "Unknown", "ada"}},
        {"a field twice: the first counts",
         "board=First\nboard=Second\n",
         {"Unknown", "Unknown", "First", "Unknown", "ada"}},
        {"values at and past the bound",
         "cpu=" + longest + "\ngpu=" + tooLong + "\nboard=after\n",
         {longest, "Unknown", "after", "Unknown", "ada"}},
        {"binary garbage around a good line",
         std::string("\x00\xFF\xFE=\x01\n", 6) + "memory=4.00 GB\n" + std::string("cpu=a\x00z\n", 8) +
             std::string(3000, '\n'),
         {"Unknown", "Unknown", "Unknown", "4.00 GB", "ada"}},
        {"only the first part of a flood is read",
         std::string(kReportLimit, '\n') + "cpu=Late CPU\n",
         {"Unknown", "Unknown", "Unknown", "Unknown", "ada"}},
    };
    // Each field is compared on its own so a failure names the field that differs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HardwareSummary got = read(c.report);
        EXPECT_EQ(got.cpuName, c.expected.cpuName);
        EXPECT_EQ(got.gpuName, c.expected.gpuName);
        EXPECT_EQ(got.boardName, c.expected.boardName);
        EXPECT_EQ(got.memoryText, c.expected.memoryText);
        EXPECT_EQ(got.userName, c.expected.userName);
    }
}

}  // namespace
