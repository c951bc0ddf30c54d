// The history page on the real App, headless: rows newest first from the log as it is on disk, kept in step
// with appends, edits from outside and the end of a batch.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/app.h"
#include "store/data_folder.h"
#include "store/history_log.h"
#include "store/scoped_data_folder.h"
#include "ui/draw_probe.h"
#include "ui/headless_ui.h"
#include "ui/theme.h"
#include "ui/window_probe.h"
#include "wait_until.h"

namespace {

// Layout at scale 1: rows from y 152, 30 px in, 44 px tall and 52 px apart; the marker is the strip
// 1.5 to 4.5 px inside the row's left edge, 11 px in from its top and bottom.
constexpr float kPageTop = 152.0f;
constexpr float kRowPitch = 52.0f;
const std::string kHistoryChild = "##root/##hist";

std::string logLine(int n, const char* action = "apply") {
    return "2024-05-01 09:07:03\tid" + std::to_string(n) + "\tTitle " + std::to_string(n) + "\t" + action + "\n";
}

// A time in whole seconds, so that a file system that keeps only seconds restores it exactly.
std::filesystem::file_time_type someTime(int secondsLater = 0) {
    return std::filesystem::file_time_type(std::chrono::seconds(1700000000 + secondsLater));
}

class HistoryPage : public ::testing::Test {
protected:
    HistoryPage() : ui(app) {
        data.markWhatsNewSeen();
        app.initialize();
        app.page = Page::History;
        ui.frame();
    }
    const std::vector<HistoryEntry>& rows() { return app.historyCache.entries(400); }
    size_t rowsDrawn() const { return static_cast<size_t>(probe::contentHeight(kHistoryChild) / kRowPitch + 0.5f); }
    int markerVertices(int row, ImU32 colour) const {
        const float top = kPageTop + kRowPitch * static_cast<float>(row);
        return probe::verticesIn(kHistoryChild, ImVec2(31.0f, top + 10.0f), ImVec2(35.0f, top + 34.0f), colour);
    }
    void writeLog(const std::string& text, int secondsLater) {
        data.write("history.log", text);
        std::filesystem::last_write_time(data.file("history.log"), someTime(secondsLater));
    }

    ScopedDataFolder data;
    App app;
    HeadlessUi ui;
};

TEST_F(HistoryPage, AnEmptyLogShowsOnlyItsLine) {
    ui.frame();
    EXPECT_TRUE(probe::drawn(kHistoryChild));
    EXPECT_EQ(rowsDrawn(), 0u);
    EXPECT_TRUE(rows().empty());
}

TEST_F(HistoryPage, ALongLogShowsItsNewestFourHundredNewestFirst) {
    std::string text;
    for (int n = 1; n <= 1000; ++n) {
        text += logLine(n);
    }
    data.write("history.log", text);
    ui.frame();
    EXPECT_EQ(rowsDrawn(), 400u);
    ASSERT_EQ(rows().size(), 400u);
    EXPECT_EQ(rows().front().title, "Title 1000");
    EXPECT_EQ(rows().back().title, "Title 601");
}

TEST_F(HistoryPage, OnlyARevertIsDrawnAsOneAnythingElseAsApplied) {
    data.write("history.log", logLine(1, "apply") + logLine(2, "revert") + logLine(3, "wibble") + logLine(4, "Revert"));
    ui.frame();
    ASSERT_EQ(rowsDrawn(), 4u);
    // Newest first: "Revert", "wibble", "revert", "apply".
    const bool revertRows[] = {false, false, true, false};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(markerVertices(row, palette::danger) > 0, revertRows[row]);
        EXPECT_EQ(markerVertices(row, palette::accent) > 0, !revertRows[row]);
    }
}

TEST_F(HistoryPage, ALineAppendedByTheBatchShowsOnTheNextFrame) {
    appendHistory("first", "First tweak", "apply");
    ui.frame();
    ASSERT_EQ(rows().size(), 1u);
    appendHistory("second", "Second tweak", "revert");  // as the batch worker does, between two frames
    ui.frame();
    EXPECT_EQ(rowsDrawn(), 2u);
    EXPECT_EQ(rows()[0].title, "Second tweak");
}

TEST_F(HistoryPage, ALogEditedFromOutsideShowsItsNewText) {
    writeLog(logLine(1) + logLine(2), 0);
    ui.frame();
    ASSERT_EQ(rows()[0].title, "Title 2");

    // The same size, a later time.
    writeLog(logLine(1) + logLine(3), 2);
    ui.frame();
    EXPECT_EQ(rows()[0].title, "Title 3");

    // The same size and the same time: only a batch that ends makes the page read the log again.
    writeLog(logLine(1) + logLine(4), 2);
    ui.frame();
    EXPECT_EQ(rows()[0].title, "Title 3");
    ASSERT_TRUE(app.batch.worker.start([] {}));  // a batch that ends
    ASSERT_TRUE(spinUntil("the batch's flag to fall", [&] { return !app.batch.worker.running(); }));
    ui.frame();
    EXPECT_EQ(rows()[0].title, "Title 4");
}

TEST_F(HistoryPage, ARowShowsTheTitleAboveTheTimeAndWhatWasDone) {
    data.write("history.log",
               "2024-05-01 09:07:03\tdiagtrack_service\tConnected User Experiences service\tapply\n"
               "2024-05-02 10:00:00\tgame_mode\tGame Mode\trevert\n");
    ui.frame();
    struct Row {
        const char* title;
        const char* detail;
    };
    const Row rows[] = {{"Game Mode", "2024-05-02 10:00:00   reverted"},
                        {"Connected User Experiences service", "2024-05-01 09:07:03   applied"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(rows[i].title);
        const float top = kPageTop + kRowPitch * static_cast<float>(i);
        EXPECT_TRUE(drawprobe::drewText(app.fontBody, ImVec2(50.0f, top + 6.0f), palette::primaryText, rows[i].title));
        EXPECT_TRUE(drawprobe::drewText(app.fontBody, ImVec2(50.0f, top + 24.0f), palette::mutedText, rows[i].detail));
    }
    // The id is not shown.
    EXPECT_EQ(drawprobe::timesDrawn(app.fontBody, palette::primaryText, "game_mode"), 0);
}

}  // namespace

TEST(HistoryPageWithoutDataFolder, SaysThatChangesAreNotRecorded) {
    ScopedDataFolder data;
    data.blockFolder();
    App app;
    HeadlessUi ui(app);
    app.initialize();
    app.overlay = Overlay::None;
    app.page = Page::History;
    ui.frames(2);
    EXPECT_FALSE(app.dataFolderFound);
    EXPECT_TRUE(drawprobe::drewText(app.fontMedium, ImVec2(34.0f, 172.0f), palette::secondaryText, kNoDataFolder));
}
