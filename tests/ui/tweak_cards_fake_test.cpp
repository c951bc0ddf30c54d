// The core journey on the real App, driven through Dear ImGui's input events: cards staged and expanded,
// applied cards reverted, the selection bar, the review overlay and its elevation gate, and the results.
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/app.h"
#include "app/held_worker.h"
#include "engine/detect.h"
#include "engine/system_access.h"
#include "fakes/fake_batch_lock.h"
#include "fakes/fake_elevation.h"
#include "fakes/fake_machine_folder.h"
#include "fakes/fake_process.h"
#include "fakes/fake_restore_point.h"
#include "fakes/fake_shell.h"
#include "fakes/fake_system.h"
#include "store/changelog_flag.h"
#include "store/data_folder.h"
#include "store/history_log.h"
#include "store/pending_selection.h"
#include "store/undo_book.h"
#include "ui/draw_probe.h"
#include "ui/headless_ui.h"
#include "ui/theme.h"
#include "wait_until.h"

namespace {

// Layout at scale 1: the list starts below the page title, 30 px in from the window's left edge, and
// cards follow each other every 92 px while none is open.
constexpr float kListX = layout::kPageMargin;
constexpr float kListTop = layout::kNavBottom + layout::kPageTop;
constexpr float kListWidth = HeadlessUi::kWidth - 2.0f * layout::kPageMargin;
constexpr float kCardHeight = layout::kCardHeight;

const char* const kTelemetryKey = "SOFTWARE\\Policies\\Microsoft\\Windows\\DataCollection";

class Journey : public ::testing::Test {
protected:
    Journey() {
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("qel-journey-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dataDir_);
        setenv("LOCALAPPDATA", dataDir_.c_str(), 1);
        fake::resetSystem();
        fake::resetProcesses();
        fake::useRegShell();
        fake::resetElevation();
        fake::resetRestorePoints();
        fake::resetBatchLock();
        fake::resetMachineFolder();
        writeChangelogFlag();  // the what's-new overlay was dismissed at an earlier start
        app.isAdmin = true;
        app.initialize();
        ui = std::make_unique<HeadlessUi>(app);
        openPage(Page::Privacy);
    }
    ~Journey() override {
        waitForJob();
        ui.reset();
        fake::resetProcesses();
        std::filesystem::remove_all(dataDir_);
    }

    void openPage(Page p) {
        app.page = p;
        app.pageTransition = 1.0f;
        ui->frames(2);
    }
    // The top of the card in row `row` of the list, with no card open above it.
    static float cardTop(int row) { return kListTop + kCardHeight * static_cast<float>(row); }
    static ImVec2 cardBody(int row) { return ImVec2(kListX + 600.0f, cardTop(row) + 30.0f); }
    ImVec2 detailsLink(int row) const { return ImVec2(kListX + 62.0f + 20.0f, cardTop(row) + 64.0f + 8.0f); }
    ImVec2 revertButton(int row) const {
        return ImVec2(kListX + kListWidth - 24.0f - app.revertButtonWidth() / 2.0f, cardTop(row) + 49.0f + 15.0f);
    }
    static ImVec2 reviewButton() {
        return ImVec2(kListX + kListWidth - 176.0f + 83.0f,
                      HeadlessUi::kHeight - layout::kFooterHeight - 18.0f - kSelectionBarHeight + 29.0f);
    }
    ImVec2 goButton(const char* label) const {
        const float pw = 700.0f;
        const float ph = 600.0f;
        const float px = (HeadlessUi::kWidth - pw) / 2.0f;
        const float py = (HeadlessUi::kHeight - ph) / 2.0f;
        const float w = app.fontMedium->CalcTextSizeA(app.fontMedium->FontSize, FLT_MAX, 0.0f, label).x + 40.0f;
        return ImVec2(px + pw - 28.0f - w / 2.0f, py + ph - 54.0f + 20.0f);
    }
    static ImVec2 doneButton() {
        const float pw = 640.0f;
        const float ph = 560.0f;
        const float px = (HeadlessUi::kWidth - pw) / 2.0f;
        const float py = (HeadlessUi::kHeight - ph) / 2.0f;
        return ImVec2(px + pw - 138.0f + 60.0f, py + ph - 54.0f + 20.0f);
    }
    // Whether the results overlay shows this restore-point line under its title.
    bool showsRestorePointLine(const char* line) const {
        const float px = (HeadlessUi::kWidth - 640.0f) / 2.0f;
        const float py = (HeadlessUi::kHeight - 560.0f) / 2.0f;
        return drawprobe::drewText(app.fontBody, ImVec2(px + 28.0f, py + 62.0f), palette::secondaryText, line);
    }
    void waitForJob() {
        waitUntil("the batch to end", [&] { return !app.batch.worker.running(); }, std::chrono::seconds(10),
                  std::chrono::milliseconds(5));
    }
    int row(const char* id) const {
        const int index = app.catalog.indexOf(id);
        for (size_t r = 0; r < app.visibleTweaks.size(); ++r) {
            if (app.visibleTweaks[r] == index) {
                return static_cast<int>(r);
            }
        }
        return -1;
    }
    size_t at(const char* id) const { return static_cast<size_t>(app.catalog.indexOf(id)); }
    void press(ImGuiKey key) {
        ImGui::GetIO().AddKeyEvent(key, true);
        ui->frame();
        ImGui::GetIO().AddKeyEvent(key, false);
        ui->frame();
    }

    std::filesystem::path dataDir_;
    App app;
    std::unique_ptr<HeadlessUi> ui;
};

TEST_F(Journey, ClickingACardStagesItAndClickingAgainUnstagesIt) {
    ASSERT_EQ(row("telemetry_allowtelemetry"), 0);
    ui->click(cardBody(0));
    EXPECT_EQ(app.staged[at("telemetry_allowtelemetry")], 1);
    EXPECT_EQ(app.stagedCount(), 1);
    ui->click(cardBody(0));
    EXPECT_EQ(app.staged[at("telemetry_allowtelemetry")], 0);
}

TEST_F(Journey, TheDetailsLinkOpensTheChangeWithoutStaging) {
    ui->click(detailsLink(0));
    EXPECT_EQ(app.cards.expanded[at("telemetry_allowtelemetry")], 1);
    EXPECT_EQ(app.staged[at("telemetry_allowtelemetry")], 0);
    ui->frames(30);
    EXPECT_GT(app.cards.expandAnim[at("telemetry_allowtelemetry")], 0.9f);
    ui->click(detailsLink(0));
    EXPECT_EQ(app.cards.expanded[at("telemetry_allowtelemetry")], 0);
    EXPECT_EQ(app.staged[at("telemetry_allowtelemetry")], 0);
}

// The value that was there before the apply (3, not the catalog's absence) comes back through a reviewed
// revert, and the review says where it comes from.
TEST_F(Journey, AnAppliedCardsRevertIsReviewedAndPutsBackTheValueFromBefore) {
    fake::setDword(RegistryHive::HKLM, kTelemetryKey, "AllowTelemetry", 3);
    refreshStates(app.catalog);
    ui->click(cardBody(0));
    app.overlay = Overlay::Review;
    ui->frame();
    // Each row says what its values hold now and will hold: the lines qel's dry run prints too.
    EXPECT_TRUE(drawprobe::drewTextAnywhere(app.fontBody, palette::secondaryText,
                                            "HKLM\\" + std::string(kTelemetryKey) + "\\AllowTelemetry: 3 -> 0"));
    ui->click(goButton("Apply"));
    waitForJob();
    ui->frame();
    ASSERT_EQ(app.catalog.stateOf(at("telemetry_allowtelemetry")), TweakState::Applied);
    ui->click(doneButton());
    ui->click(cardBody(0));
    EXPECT_EQ(app.staged[at("telemetry_allowtelemetry")], 0) << "an applied card has no card button";

    ui->click(revertButton(0));
    ASSERT_EQ(app.overlay, Overlay::Review) << "a revert is reviewed first";
    EXPECT_EQ(app.review.revertIndices, std::vector<int>{app.catalog.indexOf("telemetry_allowtelemetry")});
    const std::string minute = UndoBook::open().takenAt("telemetry_allowtelemetry").substr(0, 16);
    ASSERT_EQ(minute.size(), 16u);
    EXPECT_TRUE(drawprobe::drewTextAnywhere(app.fontBody, palette::secondaryText,
                                            "Puts back the value from before it was applied (" + minute + ")."));
    EXPECT_TRUE(drawprobe::drewTextAnywhere(app.fontBody, palette::secondaryText,
                                            "HKLM\\" + std::string(kTelemetryKey) + "\\AllowTelemetry: 0 -> 3"));
    ui->click(goButton("Revert"));
    EXPECT_EQ(app.overlay, Overlay::Results);
    EXPECT_TRUE(app.batch.revert);
    waitForJob();
    ui->frame();
    ASSERT_EQ(app.batch.results.size(), 1u);
    EXPECT_TRUE(app.batch.results[0].ok) << app.batch.results[0].message;
    EXPECT_EQ(fake::value(RegistryHive::HKLM, kTelemetryKey, "AllowTelemetry")->dword, 3u) << "what was there";
    EXPECT_EQ(app.catalog.stateOf(at("telemetry_allowtelemetry")), TweakState::NotApplied);
}

// The machine's undo records cannot be trusted (others than the administrators may change
// ProgramData\QelRuzideruz): the value kept there is the only copy of what the machine had, so the revert
// must not write the catalog's in its place. The review says it will not run, and the row says nothing
// changed. Before, the revert fell back to the catalog's value (the history says it was applied) and the 3
// was lost.
TEST_F(Journey, ARevertWhoseRecordsCannotBeReadChangesNothingAndSaysSo) {
    fake::setDword(RegistryHive::HKLM, kTelemetryKey, "AllowTelemetry", 3);
    refreshStates(app.catalog);
    ui->click(cardBody(0));
    app.overlay = Overlay::Review;
    ui->frame();
    ui->click(goButton("Apply"));
    waitForJob();
    ui->frame();
    ui->click(doneButton());
    fake::setMachineFolderForeign(true);

    ui->click(revertButton(0));
    ASSERT_EQ(app.overlay, Overlay::Review);
    // The line wraps in the review's row; its first words stand together on the first line.
    EXPECT_TRUE(drawprobe::drewTextAnywhere(app.fontBody, palette::danger,
                                            "Will not run: ProgramData\\QelRuzideruz may be changed"));
    ui->click(goButton("Revert"));
    waitForJob();
    ui->frame();
    ASSERT_EQ(app.batch.results.size(), 1u);
    EXPECT_FALSE(app.batch.results[0].ok);
    EXPECT_EQ(app.batch.results[0].message,
              "Nothing changed: ProgramData\\QelRuzideruz may be changed by others than the administrators.");
    EXPECT_EQ(fake::value(RegistryHive::HKLM, kTelemetryKey, "AllowTelemetry")->dword, 0u) << "left as applied";
    fake::setMachineFolderForeign(false);
    EXPECT_TRUE(UndoBook::open().has("telemetry_allowtelemetry")) << "the record is still there";
}

// A value that is in effect because the machine was that way has nothing to go back to: the review says so,
// the revert changes nothing, and the results count it as skipped, not as done or failed.
TEST_F(Journey, ARevertOfWhatWasNeverAppliedHereIsSkipped) {
    fake::setDword(RegistryHive::HKLM, kTelemetryKey, "AllowTelemetry", 0);
    refreshStates(app.catalog);
    ui->frame();
    ui->click(revertButton(0));
    ASSERT_EQ(app.overlay, Overlay::Review);
    EXPECT_TRUE(drawprobe::drewTextAnywhere(app.fontBody, palette::mutedText,
                                            "Nothing to restore: this was never applied here."));
    ui->click(goButton("Revert"));
    waitForJob();
    ui->frame();
    ASSERT_EQ(app.batch.results.size(), 1u);
    EXPECT_TRUE(app.batch.results[0].skipped);
    EXPECT_TRUE(drawprobe::drewTextAnywhere(app.fontHeading, palette::primaryText, "Reverted  0 of 0, 1 skipped"));
    EXPECT_EQ(fake::value(RegistryHive::HKLM, kTelemetryKey, "AllowTelemetry")->dword, 0u);
    EXPECT_TRUE(readHistory(10).empty()) << "a skip is not logged";
}

TEST_F(Journey, WhileABatchRunsEveryCardIsDrawnAsNotApplied) {
    fake::setDword(RegistryHive::HKLM, kTelemetryKey, "AllowTelemetry", 0);
    refreshStates(app.catalog);
    HeldWorker running(app.batch.worker);  // a batch that has not finished
    ui->frame();
    ui->click(cardBody(0));
    EXPECT_EQ(app.staged[at("telemetry_allowtelemetry")], 1) << "drawn as not applied, so it has its card button";
}

TEST_F(Journey, ReviewApplyResultsAndDone) {
    ui->click(cardBody(row("telemetry_allowtelemetry")));
    ui->click(cardBody(row("advertising_id")));
    ASSERT_EQ(app.stagedCount(), 2);
    ui->frames(40);  // the selection bar rises
    ui->click(reviewButton());
    ASSERT_EQ(app.overlay, Overlay::Review);

    ui->click(goButton("Apply"));
    EXPECT_EQ(app.overlay, Overlay::Results);
    EXPECT_FALSE(app.batch.revert);
    waitForJob();
    ui->frame();
    ASSERT_EQ(app.batch.results.size(), 2u);
    EXPECT_TRUE(app.batch.results[0].ok && app.batch.results[1].ok);
    EXPECT_EQ(app.catalog.stateOf(at("telemetry_allowtelemetry")), TweakState::Applied);

    // Staged while the results were up: "Done" leaves it staged and unstages only the batch.
    app.staged[at("error_reporting")] = 1;
    ui->click(doneButton());
    EXPECT_EQ(app.overlay, Overlay::None);
    EXPECT_EQ(app.staged[at("telemetry_allowtelemetry")], 0);
    EXPECT_EQ(app.staged[at("advertising_id")], 0);
    EXPECT_EQ(app.staged[at("error_reporting")], 1);
}

// A batch refused because another program's batch holds the machine asked for no restore point, and the
// overlay says so rather than calling one unavailable.
TEST_F(Journey, TheResultsSayWhetherARestorePointWasAskedFor) {
    fake::setRestorePointReply({true, true, 0});  // System Restore makes the point
    for (const bool heldElsewhere : {false, true}) {
        SCOPED_TRACE(heldElsewhere);
        fake::setBatchLockHeldElsewhere(heldElsewhere);
        app.startJob({app.catalog.indexOf("advertising_id")}, false);
        waitForJob();
        ui->frame();
        ASSERT_EQ(app.batch.results.size(), 1u);
        EXPECT_EQ(app.batch.results[0].ok, !heldElsewhere);
        EXPECT_TRUE(showsRestorePointLine(heldElsewhere ? "Restore point: not requested" : "Restore point: set"));
        EXPECT_FALSE(showsRestorePointLine("Restore point: unavailable"));
        app.overlay = Overlay::None;
        fake::resetBatchLock();
    }
}

TEST_F(Journey, WithoutADataFolderTheBatchRunsAndTheResultsSayNothingIsRecorded) {
    const std::filesystem::path folder = dataDir_ / "QelRuzideruz";
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "a file where the data folder was";
    app.startJob({app.catalog.indexOf("advertising_id")}, false);
    waitForJob();
    ui->frame();
    ASSERT_EQ(app.batch.results.size(), 1u);
    EXPECT_TRUE(app.batch.results[0].ok) << app.batch.results[0].message;
    const float px = (HeadlessUi::kWidth - 640.0f) / 2.0f;
    const float py = (HeadlessUi::kHeight - 560.0f) / 2.0f;
    EXPECT_TRUE(drawprobe::drewText(app.fontBody, ImVec2(px + 28.0f, py + 560.0f - 44.0f), palette::secondaryText,
                                    kNoDataFolder));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder));
}

// The change happened, but the history log (a folder stands in its place) did not take its line: the row
// says so in the failure red, for an apply as for a revert, and the title still counts the change as done.
TEST_F(Journey, AChangeTheHistoryCouldNotTakeIsShownInTheFailureRed) {
    std::filesystem::create_directories(dataDir_ / "QelRuzideruz" / "history.log");
    for (const bool revert : {false, true}) {
        SCOPED_TRACE(revert);
        app.startJob({app.catalog.indexOf("advertising_id")}, revert);
        waitForJob();
        ui->frame();
        ASSERT_EQ(app.batch.results.size(), 1u);
        EXPECT_TRUE(app.batch.results[0].ok);
        const char* line = revert ? "Reverted, but the history could not be written."
                                  : "Applied, but the history could not be written.";
        EXPECT_TRUE(drawprobe::drewTextAnywhere(app.fontBody, palette::danger, line));
        EXPECT_FALSE(
            drawprobe::drewTextAnywhere(app.fontBody, palette::secondaryText, revert ? "reverted" : "applied"));
        EXPECT_TRUE(drawprobe::drewTextAnywhere(app.fontHeading, palette::primaryText,
                                                revert ? "Reverted  1 of 1" : "Applied  1 of 1"));
        app.overlay = Overlay::None;
    }
}

// A tool that succeeds and changes nothing (a policy or the edition overrides the value it writes): the batch
// reads the tweak again, its row says so in the warning colour, the title does not count it done, and its
// history line says so too.
TEST_F(Journey, AnApplyThatWindowsDoesNotReportInEffectIsShownAsAWarning) {
    // The shell runs the reg line and then the value is put back, as a policy refresh would.
    fake::setProcessResponder([](const fake::ProcessCall& call) {
        const fake::ProcessReply reply = fake::runRegShell(call);
        fake::setDword(RegistryHive::HKLM, "SOFTWARE\\Policies\\Microsoft\\Windows\\AdvertisingInfo",
                       "DisabledByGroupPolicy", 0);
        return reply;
    });
    app.startJob({app.catalog.indexOf("advertising_id")}, false);
    waitForJob();
    ui->frame();
    ASSERT_EQ(app.batch.results.size(), 1u);
    EXPECT_TRUE(app.batch.results[0].ok);
    EXPECT_TRUE(app.batch.results[0].notInEffect);
    EXPECT_TRUE(drawprobe::drewTextAnywhere(app.fontBody, palette::warning,
                                            "Applied, but Windows does not report it in effect."));
    EXPECT_FALSE(drawprobe::drewTextAnywhere(app.fontBody, palette::secondaryText, "applied"));
    EXPECT_TRUE(drawprobe::drewTextAnywhere(app.fontHeading, palette::primaryText, "Applied  0 of 1"));
    const std::vector<HistoryEntry> history = readHistory(10);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].action, "apply");
    EXPECT_EQ(history[0].note, "not in effect");
}

// Cards follow each other every 92 px with no strip between them: a click just inside the top or the bottom
// edge of a card deep in the list stages that card and no other.
TEST_F(Journey, CardsRepeatEveryCardHeightWithNoGap) {
    for (int r = 0; r < 7; ++r) {
        SCOPED_TRACE(r);
        const size_t index = static_cast<size_t>(app.visibleTweaks[static_cast<size_t>(r)]);
        ui->click(ImVec2(kListX + 600.0f, cardTop(r) + 1.0f));
        EXPECT_EQ(app.staged[index], 1);
        EXPECT_EQ(app.stagedCount(), 1);
        ui->click(ImVec2(kListX + 600.0f, cardTop(r) + kCardHeight - 1.0f));
        EXPECT_EQ(app.stagedCount(), 0);
    }
}

TEST_F(Journey, EscapeClosesTheReview) {
    ui->click(cardBody(0));
    app.overlay = Overlay::Review;
    ui->frame();
    press(ImGuiKey_Escape);
    EXPECT_EQ(app.overlay, Overlay::None);
    EXPECT_EQ(app.stagedCount(), 1);
}

TEST_F(Journey, WithoutRightsTheBatchIsHandedToAnElevatedInstance) {
    app.isAdmin = false;
    fake::setProcessElevated(false);
    fake::setRelaunchAccepted(true);
    ui->click(cardBody(row("telemetry_allowtelemetry")));  // HKLM: needs rights
    ui->click(cardBody(row("tailored_experiences")));      // HKCU: does not
    app.overlay = Overlay::Review;
    ui->frame();
    ui->click(goButton("Restart as admin & apply"));
    EXPECT_FALSE(app.batch.worker.running());
    EXPECT_NE(app.overlay, Overlay::Results);
    EXPECT_EQ(fake::relaunchCount(), 1);
    EXPECT_EQ(fake::lastRelaunchArguments(), L"--stage telemetry_allowtelemetry,tailored_experiences");
    EXPECT_FALSE(fake::value(RegistryHive::HKLM, kTelemetryKey, "AllowTelemetry")) << "nothing was applied here";
}

// The button names what it will do: "Apply" for an administrator, "Restart as admin & apply" for a standard
// user, with a machine-wide tweak staged either way. Clicked in the left part of the long label's button,
// which only the long label makes part of the button.
TEST_F(Journey, TheReviewButtonSaysRestartOnlyToAStandardUser) {
    ui->click(cardBody(row("telemetry_allowtelemetry")));  // HKLM: needs rights
    const ImVec2 longOnly(goButton("Restart as admin & apply").x - 100.0f, goButton("Apply").y);
    ASSERT_LT(longOnly.x, goButton("Apply").x - 40.0f) << "the point lies outside the short label's button";
    for (const bool admin : {true, false}) {
        SCOPED_TRACE(admin ? "administrator" : "standard user");
        app.isAdmin = admin;
        app.overlay = Overlay::Review;
        ui->frame();
        ui->click(longOnly);
        EXPECT_FALSE(app.batch.worker.running());
        EXPECT_EQ(fake::relaunchCount(), admin ? 0 : 1);
        EXPECT_EQ(app.overlay, Overlay::Review) << "nothing started, so the review stays up";
    }
    // And the short label's own button applies, for the administrator.
    app.isAdmin = true;
    ui->click(goButton("Apply"));
    EXPECT_EQ(app.overlay, Overlay::Results);
}

TEST_F(Journey, PerUserTweaksApplyWithoutRights) {
    app.isAdmin = false;
    fake::setProcessElevated(false);
    ui->click(cardBody(row("feedback_notifications")));
    app.overlay = Overlay::Review;
    ui->frame();
    ui->click(goButton("Apply"));
    EXPECT_EQ(app.overlay, Overlay::Results);
    waitForJob();
    EXPECT_EQ(fake::relaunchCount(), 0);
}

// A user policy (HKCU\Software\Policies) is the account's own, but only administrators may write it: the
// review offers the elevated relaunch, as for a machine-wide value, instead of an apply that is refused.
TEST_F(Journey, AUserPolicyAsksForRights) {
    app.isAdmin = false;
    fake::setProcessElevated(false);
    fake::setRelaunchAccepted(true);
    ui->click(cardBody(row("tailored_experiences")));
    app.overlay = Overlay::Review;
    ui->frame();
    ui->click(goButton("Restart as admin & apply"));
    EXPECT_FALSE(app.batch.worker.running());
    EXPECT_EQ(fake::relaunchCount(), 1);
    EXPECT_EQ(fake::lastRelaunchArguments(), L"--stage tailored_experiences");
}

TEST_F(Journey, SearchResultsListCardsFromEveryCategory) {
    std::strncpy(app.searchText, "diagtrack", sizeof(app.searchText) - 1);
    ui->frames(2);
    ASSERT_GE(app.visibleTweaks.size(), 3u);
    ui->click(cardBody(0));
    EXPECT_EQ(app.staged[static_cast<size_t>(app.visibleTweaks[0])], 1);
}

}  // namespace

namespace {

TEST_F(Journey, ACardStagesWithTheSearchFieldStillActive) {
    ui->click(HeadlessUi::searchFieldPoint());
    ui->type("menu_show_delay");
    ui->frames(2);
    ASSERT_EQ(app.visibleTweaks, std::vector<int>{app.catalog.indexOf("menu_show_delay")});
    ui->click(cardBody(0));
    EXPECT_EQ(app.staged[at("menu_show_delay")], 1);
}

}  // namespace
