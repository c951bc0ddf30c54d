// A batch started through the real App under Wine: the elevation check of the process, the batch worker on
// a real thread, the real cmd.exe and reg.exe against the prefix's registry, the real System Restore client
// and a history log in a temporary data folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/app.h"
#include "base/wide_text.h"
#include "engine/apply.h"
#include "engine/elevation.h"
#include "engine/live_registry_win32.h"
#include "engine/system_access.h"
#include "store/history_log.h"
#include "store/scoped_data_folder.h"
#include "wait_until.h"

namespace {

using namespace std::chrono_literals;

bool waitForJobEnd(App& app) {
    return waitUntil("the batch to end", [&] { return !app.batch.worker.running(); }, 120s);
}

}  // namespace

TEST(BatchStartOnWine, AnApplyAndARevertJobChangeTheRegistryAndLogThroughTheApp) {
    ScopedDataFolder data;
    App app;
    app.isAdmin = isProcessElevated();  // Wine's token says elevated: no relaunch
    ASSERT_TRUE(app.isAdmin);
    app.initialize();
    const int hkcu = app.catalog.indexOf("tailored_experiences");
    const int hklm = app.catalog.indexOf("telemetry_allowtelemetry");
    ASSERT_GE(hkcu, 0);
    ASSERT_GE(hklm, 0);
    const Tweak& user = app.catalog.tweaks[static_cast<size_t>(hkcu)];
    const Tweak& machine = app.catalog.tweaks[static_cast<size_t>(hklm)];
    ASSERT_TRUE(writeRegistryData(user, user.defaultData));
    ASSERT_TRUE(writeRegistryData(machine, machine.defaultData));

    app.startJob({hklm, static_cast<int>(app.catalog.tweaks.size()), hkcu}, false);
    EXPECT_EQ(app.overlay, Overlay::Results);
    ASSERT_TRUE(waitForJobEnd(app));
    ASSERT_EQ(app.batch.results.size(), 2u);
    EXPECT_TRUE(app.batch.results[0].ok) << app.batch.results[0].message;
    EXPECT_TRUE(app.batch.results[1].ok) << app.batch.results[1].message;
    EXPECT_EQ(app.batch.restorePointStatus, RestorePointStatus::Unavailable);  // Wine's srclient refuses
    EXPECT_EQ(liveDword(HKEY_LOCAL_MACHINE, machine.keyPath, machine.regValue), 0u);
    EXPECT_EQ(liveDword(HKEY_CURRENT_USER, user.keyPath, user.regValue), 1u);
    EXPECT_EQ(app.catalog.stateOf(static_cast<size_t>(hklm)), TweakState::Applied);
    EXPECT_EQ(app.catalog.stateOf(static_cast<size_t>(hkcu)), TweakState::Applied);

    app.startJob({hkcu, hklm}, true);  // joins the finished worker first
    ASSERT_TRUE(waitForJobEnd(app));
    ASSERT_EQ(app.batch.results.size(), 2u);
    EXPECT_TRUE(app.batch.results[0].ok && app.batch.results[1].ok);
    EXPECT_EQ(liveDword(HKEY_CURRENT_USER, user.keyPath, user.regValue), std::nullopt);
    EXPECT_EQ(liveDword(HKEY_LOCAL_MACHINE, machine.keyPath, machine.regValue), std::nullopt);

    const std::vector<HistoryEntry> entries = readHistory(10);
    ASSERT_EQ(entries.size(), 4u);
    const char* expected[][2] = {{"revert", "telemetry_allowtelemetry"},
                                 {"revert", "tailored_experiences"},
                                 {"apply", "tailored_experiences"},
                                 {"apply", "telemetry_allowtelemetry"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i].action, expected[i][0]);
        EXPECT_EQ(entries[i].id, expected[i][1]);
    }
}
