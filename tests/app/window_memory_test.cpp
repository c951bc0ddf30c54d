// The window's remembered places: the file's text read as untrusted (a known first line, exact entries, numbers
// within what a screen can hold, a bounded size), one entry per display kept across writes, and the file in the
// data folder through the store's link-safe reads and writes.
#include <gtest/gtest.h>

#include <string>

#include "app/window_memory.h"
#include "store/scoped_data_folder.h"

namespace {

// Builds a RememberedPlace in the aggregate's field order (display rectangle, window rectangle,
// DPI, maximised flag), so each case below fits on one line.
RememberedPlace place(ScreenRect display, ScreenRect window, int dpi, bool maximized) {
    return RememberedPlace{display, window, dpi, maximized};
}

// Rectangles are left, top, right, bottom: this display is 1920 x 1080 with its corner at the
// origin.
const ScreenRect kPrimary{0, 0, 1920, 1080};
// It begins where the primary ends (left 1920) and reaches above it (top -200), so negative
// coordinates are exercised. Its size is 3200 - 1920 = 1280 by 824 - (-200) = 1024.
const ScreenRect kSecond{1920, -200, 3200, 824};

// Formatting and then parsing is a round trip. The exact text also pins the format: a version
// line, then one line per entry in which four keywords each precede their numbers, and the flag is
// written as 0 or 1.
TEST(WindowMemory, WhatIsWrittenReadsBackExactly) {
    const std::vector<RememberedPlace> places = {place(kPrimary, {180, 45, 1740, 1035}, 96, false),
                                                 place(kSecond, {1936, -183, 3184, 807}, 144, true)};
    const std::string text = formatWindowMemory(places);
    EXPECT_EQ(text,
              "qel-window 1\n"
              "display 0 0 1920 1080 window 180 45 1740 1035 dpi 96 maximized 0\n"
              "display 1920 -200 3200 824 window 1936 -183 3184 807 dpi 144 maximized 1\n");
    // The parser reads the text the formatter just produced, so both sides of the format are
    // checked against each other.
    const std::vector<RememberedPlace> read = parseWindowMemory(text);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].display, kPrimary);
    EXPECT_EQ(read[1].window, (ScreenRect{1936, -183, 3184, 807}));
    EXPECT_EQ(read[1].dpi, 144);
    EXPECT_TRUE(read[1].maximized);
    EXPECT_FALSE(read[0].maximized);
}

// Anything that is not exactly an entry is passed over, the entries around it kept.
TEST(WindowMemory, ALineThatIsNotExactlyAnEntryIsSkipped) {
    // A well-formed entry, used below to build the "a word more" case and the CRLF and version
    // checks.
    const std::string good = "display 0 0 1920 1080 window 180 45 1740 1035 dpi 96 maximized 0";
    struct Case {
        const char* what;
        std::string line;
    };
    // Each bad line sits between the version line and a valid entry whose display is {1, 1, 2, 2}.
    // Exactly that one entry surviving shows the bad line was skipped and did not end the read.
    for (const Case& c : {
             Case{"a word missing", "display 0 0 1920 1080 window 180 45 1740 1035 dpi 96"},
             Case{"a word more", good + " extra"},
             Case{"a keyword changed", "display 0 0 1920 1080 place 180 45 1740 1035 dpi 96 maximized 0"},
             Case{"not a number", "display 0 0 1920 1080 window 180 45 wide 1035 dpi 96 maximized 0"},
             Case{"a number with a tail", "display 0 0 1920 1080 window 180 45 1740x 1035 dpi 96 maximized 0"},
             Case{"a sign of its own", "display 0 0 1920 1080 window + 45 1740 1035 dpi 96 maximized 0"},
             Case{"beyond any screen", "display 0 0 1920 1080 window 180 45 1740 100001 dpi 96 maximized 0"},
             Case{"an int's overflow", "display 0 0 1920 1080 window 180 45 1740 99999999999 dpi 96 maximized 0"},
             Case{"an empty window", "display 0 0 1920 1080 window 180 45 180 1035 dpi 96 maximized 0"},
             Case{"a window upside down", "display 0 0 1920 1080 window 180 1035 1740 45 dpi 96 maximized 0"},
             Case{"an empty display", "display 0 0 0 0 window 180 45 1740 1035 dpi 96 maximized 0"},
             Case{"no DPI", "display 0 0 1920 1080 window 180 45 1740 1035 dpi 0 maximized 0"},
             Case{"a DPI beyond any screen", "display 0 0 1920 1080 window 180 45 1740 1035 dpi 100000 maximized 0"},
             Case{"maximised neither 0 nor 1", "display 0 0 1920 1080 window 180 45 1740 1035 dpi 96 maximized 2"},
             Case{"a tab for a space", "display\t0 0 1920 1080 window 180 45 1740 1035 dpi 96 maximized 0"},
         }) {
        // Labels any failure inside the loop with the case's name.
        SCOPED_TRACE(c.what);
        const std::vector<RememberedPlace> read =
            parseWindowMemory("qel-window 1\n" + c.line + "\ndisplay 1 1 2 2 window 1 1 2 2 dpi 96 maximized 0\n");
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].display, (ScreenRect{1, 1, 2, 2}));
    }
    // The trailing "\r" must be dropped before the numbers are read; otherwise the last field
    // "0\r" would fail like "a number with a tail".
    EXPECT_EQ(parseWindowMemory("qel-window 1\r\n" + good + "\r\n").size(), 1u) << "CRLF line ends are read";
    // Without the first line nothing is read, even though the entry itself is well formed.
    EXPECT_TRUE(parseWindowMemory(good + "\n").empty()) << "no version line";
    // A version other than 1 refuses the whole file, not just lines it cannot read.
    EXPECT_TRUE(parseWindowMemory("qel-window 2\n" + good + "\n").empty()) << "a later version";
    // Empty input gives an empty list rather than an error.
    EXPECT_TRUE(parseWindowMemory("").empty());
}

TEST(WindowMemory, EachDisplayKeepsOneEntryTheNewestAndTheFileAtMostSixteen) {
    std::vector<RememberedPlace> places;
    // rememberPlace returns the new list and does not change its argument in place, so each call
    // assigns the result back.
    places = rememberPlace(places, place(kPrimary, {0, 0, 1000, 700}, 96, false));
    places = rememberPlace(places, place(kSecond, {2000, 0, 3000, 700}, 144, false));
    // A second entry for kPrimary replaces the first rather than adding to it, and moves to the
    // end. The size stays 2 and the order becomes kSecond, kPrimary.
    places = rememberPlace(places, place(kPrimary, {10, 10, 1010, 710}, 96, true));
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[1].display, kPrimary) << "the newest last";
    EXPECT_EQ(places[1].window, (ScreenRect{10, 10, 1010, 710}));
    EXPECT_TRUE(places[1].maximized);

    // Forty displays 2000 apart, so none matches another. The list stops at
    // kWindowMemoryMaxEntries, and the last entry is the fortieth display, at left 39 * 2000 =
    // 78000.
    for (int i = 0; i < 40; ++i) {
        places = rememberPlace(places, place(ScreenRect{i * 2000, 0, i * 2000 + 1920, 1080}, {0, 0, 900, 600}, 96, false));
    }
    ASSERT_EQ(places.size(), kWindowMemoryMaxEntries);
    EXPECT_EQ(places.back().display.left, 39 * 2000);

    // A file that holds one display many times over (written by hand, or by something else) reads as one entry.
    std::string text = "qel-window 1\n";
    // One hundred lines for the same display, with window.left running from 0 to 99. Only one
    // entry is kept: the last line's, with left 99, so later lines win.
    for (int i = 0; i < 100; ++i) {
        text += "display 0 0 1920 1080 window " + std::to_string(i) + " 0 1000 700 dpi 96 maximized 0\n";
    }
    const std::vector<RememberedPlace> read = parseWindowMemory(text);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].window.left, 99);
}

// Through the data folder: written whole, merged with the other displays' entries; a file too long for it, or
// a folder in its place, reads as nothing remembered.
TEST(WindowMemory, TheFileInTheDataFolderKeepsEveryDisplayAndIgnoresWhatItCannotRead) {
    // Gives the reads and writes below a folder of their own. With no window.txt in it yet,
    // reading yields nothing.
    ScopedDataFolder data;
    EXPECT_TRUE(readWindowMemory().empty());
    // Each write takes one place and merges it with what the file already holds: three writes for
    // two displays leave two entries.
    writeWindowMemory(place(kPrimary, {180, 45, 1740, 1035}, 96, false));
    writeWindowMemory(place(kSecond, {1936, -183, 3184, 807}, 144, true));
    writeWindowMemory(place(kPrimary, {100, 50, 1000, 650}, 96, false));
    const std::vector<RememberedPlace> read = readWindowMemory();
    ASSERT_EQ(read.size(), 2u);
    // kPrimary was written last, so it now follows kSecond.
    EXPECT_EQ(read[0].display, kSecond);
    EXPECT_EQ(read[1].window, (ScreenRect{100, 50, 1000, 650}));
    // The file holds exactly the formatted text of the entries read back, so it is written whole.
    EXPECT_EQ(data.read("window.txt"), formatWindowMemory(read));

    // The version line plus kWindowMemoryMaxBytes blanks exceeds the limit by the version line's
    // length. The file is refused whole, not read up to the limit.
    data.write("window.txt", "qel-window 1\n" + std::string(kWindowMemoryMaxBytes, ' '));
    EXPECT_TRUE(readWindowMemory().empty()) << "longer than any the program writes";

    std::filesystem::remove(data.file("window.txt"));
    // A directory now takes the file's name.
    std::filesystem::create_directories(data.file("window.txt"));
    EXPECT_TRUE(readWindowMemory().empty()) << "a folder in its place";
    // A write with the directory in its way neither replaces it nor stops the test.
    writeWindowMemory(place(kPrimary, {180, 45, 1740, 1035}, 96, false));
    EXPECT_TRUE(std::filesystem::is_directory(data.file("window.txt"))) << "and it is left as it is";
}

// What a crafted file can do at the most: the window opens on a display, whole.
TEST(WindowMemory, AnyPlaceReadOpensTheWindowWhollyOnItsDisplay) {
    // One display whose second rectangle ends at 1040, 40 pixels short of the display's 1080. The
    // assertions below bound the window by that second rectangle.
    const std::vector<Display> displays = {Display{kPrimary, ScreenRect{0, 0, 1920, 1040}, 96, true}};
    // Three lines the parser accepts that no real window would leave: a window 200000 pixels
    // across, one in the far corner at the largest DPI, and a 1 x 1 window off the display.
    for (const char* line : {"display 0 0 1920 1080 window -100000 -100000 100000 100000 dpi 24 maximized 0",
                             "display 0 0 1920 1080 window 99990 99990 100000 100000 dpi 1536 maximized 1",
                             "display 0 0 1920 1080 window -5 -5 -4 -4 dpi 96 maximized 0"}) {
        SCOPED_TRACE(line);
        const std::vector<RememberedPlace> read = parseWindowMemory(std::string("qel-window 1\n") + line + "\n");
        ASSERT_EQ(read.size(), 1u);
        // Whatever the entry holds, the opening place lies within 0..1920 by 0..1040 and has a
        // positive size.
        const OpeningPlace opening = openingPlace(displays, ScreenPoint{10, 10}, read);
        EXPECT_GE(opening.window.left, 0);
        EXPECT_GE(opening.window.top, 0);
        EXPECT_LE(opening.window.right, 1920);
        EXPECT_LE(opening.window.bottom, 1040);
        EXPECT_GT(opening.window.width(), 0);
        EXPECT_GT(opening.window.height(), 0);
    }
}

}  // namespace
