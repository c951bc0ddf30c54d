// Start-up of the real App with a selection handed over by an unelevated instance: staged after the first
// detection, applied tweaks included, and the file consumed. On the in-memory registry: under Wine other test
// programs running alongside apply and revert the same records in the prefix's registry.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.h"
#include "engine/apply.h"
#include "fakes/fake_elevation.h"
#include "fakes/fake_system.h"
#include "store/data_folder.h"
#include "store/pending_selection.h"
#include "store/scoped_data_folder.h"

TEST(PendingStartUp, InitializeStagesEveryKnownIdOnceAppliedOrNotAndConsumesTheFile) {
    fake::resetSystem();
    ScopedDataFolder data;
    data.markWhatsNewSeen();
    App app;
    // The catalog is needed first to put one tweak into effect on the live system.
    TweakCatalog catalog;
    catalog.load();
    const Tweak& tailored = catalog.tweaks[static_cast<size_t>(catalog.indexOf("tailored_experiences"))];
    ASSERT_TRUE(writeRegistryData(tailored, tailored.enabledData));

    data.write("pending.txt",
               "tailored_experiences\r\n\r\nno_such_tweak\r\ndisable_llmnr\r\ntailored_experiences\r\n"
               "diagtrack_service");
    app.initialize();

    const int tailoredIndex = app.catalog.indexOf("tailored_experiences");
    EXPECT_EQ(app.catalog.stateOf(static_cast<size_t>(tailoredIndex)), TweakState::Applied);
    std::vector<int> expected = {tailoredIndex, app.catalog.indexOf("disable_llmnr"),
                                 app.catalog.indexOf("diagtrack_service")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(app.stagedIndices(), expected);
    EXPECT_FALSE(data.exists("pending.txt"));
    // Staged for review only: nothing runs and no overlay opens.
    EXPECT_FALSE(app.batch.worker.holdsThread());
    EXPECT_EQ(app.overlay, Overlay::None);

    // The next start finds no file and stages nothing.
    App next;
    next.initialize();
    EXPECT_EQ(next.stagedCount(), 0);

    EXPECT_TRUE(writeRegistryData(tailored, tailored.defaultData));
}

// A standard user who elevates with an administrator's password gets an instance running as that
// administrator, with a data folder of its own: the hand-off reaches it through the command line.
TEST(PendingStartUp, AnElevatedInstanceWithAnotherDataFolderStagesTheFileNamedOnItsCommandLine) {
    fake::resetSystem();
    fake::resetElevation();
    fake::setRelaunchAccepted(true);
    ScopedDataFolder user;
    App standard;
    standard.initialize();
    const int llmnr = standard.catalog.indexOf("disable_llmnr");  // machine-wide: needs rights
    standard.startJob({llmnr}, false);
    ASSERT_EQ(fake::relaunchCount(), 1);
    const std::wstring userFile = pendingSelectionPath();
    EXPECT_EQ(fake::lastRelaunchArguments(), L"--pending \"" + userFile + L"\"");
    ASSERT_TRUE(user.exists("pending.txt"));

    ScopedDataFolder administrator;  // the elevated instance's own LOCALAPPDATA
    App elevated;
    elevated.pendingSelectionFile = pendingSelectionFileFrom({L"--pending", userFile});
    elevated.initialize();
    EXPECT_EQ(elevated.stagedIndices(), std::vector<int>{llmnr});
    EXPECT_FALSE(user.exists("pending.txt")) << "consumed where it was read";
    fake::resetElevation();
}
