// What a card says of a state that is not simply "in effect": a read-back still out, a one-time action, a
// tweak Windows undid since this account applied it; the dashboard's line about those, whose "Review" stages
// exactly them; and the review row of a one-time action.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "app/app.h"
#include "app/read_back_wait.h"
#include "fakes/fake_process.h"
#include "fakes/fake_system.h"
#include "store/scoped_data_folder.h"
#include "app/layout.h"
#include "ui/draw_probe.h"
#include "ui/headless_ui.h"
#include "ui/theme.h"

namespace {

using enum TweakState;

class TweakStates : public ::testing::Test {
protected:
    TweakStates() {
        fake::resetSystem();
        fake::resetProcesses();
        data.markWhatsNewSeen();
        app.isAdmin = true;
        app.initialize();
        ui = std::make_unique<HeadlessUi>(app);
        EXPECT_TRUE(waitForReadBacks(app));
        ui->frame();  // joins the start-up read-back
    }
    ~TweakStates() override {
        ui.reset();
        fake::resetProcesses();
    }

    size_t at(const char* id) const { return static_cast<size_t>(app.catalog.indexOf(id)); }
    void setState(const char* id, TweakState state) {
        app.catalog.states[at(id)].store(static_cast<int32_t>(state), std::memory_order_relaxed);
    }
    // This account's history log, as the batches write it.
    void writeHistory(const std::vector<std::pair<std::string, std::string>>& lines) {
        std::string text;
        for (const auto& [id, action] : lines) {
            text += "2024-05-01 09:07:03\t" + id + "\tTitle\t" + action + "\n";
        }
        data.write("history.log", text);
        app.refreshDrift();
    }
    void showOnly(const char* id) {
        std::strncpy(app.searchText, id, sizeof(app.searchText) - 1);
        ui->frames(2);
    }

    ScopedDataFolder data;
    App app;
    std::unique_ptr<HeadlessUi> ui;
};

TEST_F(TweakStates, ACardSaysWhatItKnowsOfItsState) {
    struct Case {
        const char* id;
        TweakState state;
        const char* lastAction;  // this account's newest history line for the tweak, if any
        const char* note;        // what the card says at its top right, if anything
        ImU32 colour;
    } cases[] = {
        {"remove_bing_news", Checking, nullptr, "Checking...", palette::mutedText},
        {"flush_dns_reset_stack", Unknown, nullptr, "One-time action", palette::mutedText},
        {"menu_show_delay", NotApplied, "apply", "Undone since 2024-05-01", palette::warning},
        {"menu_show_delay", NotApplied, "revert", nullptr, 0},  // reverted here: nothing undid it
        {"menu_show_delay", NotApplied, nullptr, nullptr, 0},
        {"tcp_ecn_off", Unknown, "apply", nullptr, 0},  // no answer says nothing of Windows
        {"tcp_ecn_off", NotApplied, "apply", "Undone since 2024-05-01", palette::warning},
    };
    const char* const notes[] = {"Checking...", "One-time action", "Undone since 2024-05-01"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.lastAction ? std::string(" after ") + c.lastAction : ""));
        writeHistory(c.lastAction ? std::vector<std::pair<std::string, std::string>>{{c.id, c.lastAction}}
                                  : std::vector<std::pair<std::string, std::string>>{});
        setState(c.id, c.state);
        showOnly(c.id);
        for (const char* note : notes) {
            const bool expected = c.note != nullptr && std::strcmp(note, c.note) == 0;
            EXPECT_EQ(drawprobe::drewTextAnywhere(app.fontBody, expected ? c.colour : palette::mutedText, note),
                      expected)
                << note;
        }
    }
}

TEST_F(TweakStates, TheDashboardCountsTheUndoneAndItsReviewStagesExactlyThem) {
    writeHistory({{"menu_show_delay", "apply"},
                  {"tcp_ecn_off", "apply"},
                  {"tailored_experiences", "apply"},
                  {"feedback_notifications", "apply"},
                  {"feedback_notifications", "revert"}});
    setState("menu_show_delay", NotApplied);
    setState("tcp_ecn_off", NotApplied);
    setState("tailored_experiences", Applied);       // still in effect
    setState("feedback_notifications", NotApplied);  // reverted last: nothing undid it
    app.staged[at("disable_llmnr")] = 1;             // staged before: the review is of the undone alone
    app.page = Page::Dashboard;
    ui->frames(2);
    EXPECT_TRUE(
        drawprobe::drewTextAnywhere(app.fontMedium, palette::warning, "2 tweaks you applied are no longer in effect."));

    // The Review button sits at the right of the line below the safety card.
    const float s = 1.0f;
    const float width = HeadlessUi::kWidth - 2.0f * layout::kPageMargin;
    const float y = layout::kNavBottom + layout::kPageTop + (150.0f + 16.0f + 132.0f + 16.0f + 120.0f + 16.0f) * s;
    ui->click(ImVec2(layout::kPageMargin + width - 16.0f - 60.0f, y + 13.0f + 19.0f));
    EXPECT_EQ(app.overlay, Overlay::Review);
    EXPECT_EQ(app.stagedIndices(),
              (std::vector<int>{static_cast<int>(at("menu_show_delay")), static_cast<int>(at("tcp_ecn_off"))}));
    EXPECT_TRUE(app.review.revertIndices.empty()) << "they are applied again";
}

// What a card says where Windows does not let it say more: a setting only an administrator may read, a
// record this edition ignores (muted, with the vendor's reason in its details), an app this Windows never had.
TEST_F(TweakStates, ACardSaysWhereWindowsDoesNotHonourOrShowItsSetting) {
    app.catalog.windows = {"Core", 22631};
    struct Case {
        const char* id;
        TweakState state;
        const char* note;
        bool on;  // "ON" and Revert
    } cases[] = {
        {"nic_power_management_off", NeedsAdmin, "Run as administrator to read this", false},
        {"telemetry_allowtelemetry", NotApplied, "No effect on Windows 11 Home", false},
        {"remove_3d_viewer", Applied, "Not on this Windows", false},  // absent, and never shipped here
        {"remove_3d_viewer", NotApplied, nullptr, false},               // there: it can be removed
        {"tcp_ecn_off", Applied, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        setState(c.id, c.state);
        showOnly(c.id);
        for (const char* note : {"Run as administrator to read this", "No effect on Windows 11 Home",
                                 "Not on this Windows"}) {
            EXPECT_EQ(drawprobe::drewTextAnywhere(app.fontBody, palette::mutedText, note),
                      c.note != nullptr && std::strcmp(note, c.note) == 0)
                << note;
        }
        EXPECT_EQ(drawprobe::drewTextAnywhere(app.fontMedium, palette::accent, "ON"), c.on);
    }
    // Applied where Windows ignores it: written, so it can be reverted, but never shown as on.
    setState("telemetry_allowtelemetry", Applied);
    showOnly("telemetry_allowtelemetry");
    EXPECT_FALSE(drawprobe::drewTextAnywhere(app.fontMedium, palette::accent, "ON"));
    EXPECT_TRUE(drawprobe::drewTextAnywhere(app.fontBody, palette::mutedText, "No effect on Windows 11 Home"));
    EXPECT_TRUE(drawprobe::drewTextAnywhere(app.fontBody, palette::secondaryText, "Revert"));
    const std::string details = app.cardDetails(static_cast<int>(at("telemetry_allowtelemetry")));
    EXPECT_NE(details.find("\nNo effect on Windows 11 Home. Microsoft documents the diagnostic data level 0"),
              std::string::npos)
        << details;
    EXPECT_EQ(app.cardDetails(static_cast<int>(at("tcp_ecn_off"))).find("No effect"), std::string::npos);
    // This account applied it, Windows ignores it, and the value went: nothing was undone that ever worked.
    writeHistory({{"telemetry_allowtelemetry", "apply"}});
    setState("telemetry_allowtelemetry", NotApplied);
    EXPECT_TRUE(app.undoneTweaks().empty());
}

// Staging a record this Windows ignores takes a second click, once the card has said what the first meant.
TEST_F(TweakStates, StagingWhatWindowsIgnoresTakesASecondClick) {
    app.catalog.windows = {"Professional", 19045};
    setState("telemetry_allowtelemetry", NotApplied);
    setState("tailored_experiences", NotApplied);
    app.page = Page::Privacy;
    app.pageTransition = 1.0f;
    ui->frames(2);
    const float top = layout::kNavBottom + layout::kPageTop;
    const ImVec2 telemetryCard(layout::kPageMargin + 600.0f, top + 30.0f);  // the first card of the page
    ui->click(telemetryCard);
    EXPECT_EQ(app.staged[at("telemetry_allowtelemetry")], 0);
    ui->frames(2);
    EXPECT_TRUE(drawprobe::drewTextAnywhere(app.fontBody, palette::warning,
                                            "No effect here. Click again to stage it anyway."));
    ui->click(telemetryCard);
    EXPECT_EQ(app.staged[at("telemetry_allowtelemetry")], 1);
    ui->click(telemetryCard);
    EXPECT_EQ(app.staged[at("telemetry_allowtelemetry")], 0) << "unstaging takes one click";
    // On an edition that honours it, one click stages it.
    app.catalog.windows = {"Enterprise", 19045};
    ui->click(telemetryCard);
    EXPECT_EQ(app.staged[at("telemetry_allowtelemetry")], 1);
}

TEST_F(TweakStates, TheReviewSaysAOneTimeActionCannotBeUndone) {
    app.staged[at("flush_dns_reset_stack")] = 1;
    app.staged[at("tcp_ecn_off")] = 1;
    app.overlay = Overlay::Review;
    ui->frames(2);
    EXPECT_TRUE(drawprobe::drewTextAnywhere(app.fontBody, palette::warning, "This cannot be undone."));
    app.staged[at("flush_dns_reset_stack")] = 0;
    ui->frames(2);
    EXPECT_FALSE(drawprobe::drewTextAnywhere(app.fontBody, palette::warning, "This cannot be undone."));
}

}  // namespace
