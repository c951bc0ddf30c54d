// Start-up of the real App with a selection handed over by an unelevated instance: staged after the first
// detection, applied tweaks included, and the file consumed. On the in-memory registry: under Wine other test
// programs running alongside apply and revert the same records in the prefix's registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "engine/apply.h"
#include "fakes/fake_elevation.h"
#include "fakes/fake_system.h"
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

// The arguments of a relaunch as the new instance's CommandLineToArgvW would split them (no quotes in them).
std::vector<std::wstring> argumentsOf(const std::wstring& line) {
    std::vector<std::wstring> arguments;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = std::min(line.find(L' ', at), line.size());
        if (end > at) {
            arguments.push_back(line.substr(at, end - at));
        }
        at = end + 1;
    }
    return arguments;
}

// A standard user who elevates with an administrator's password gets an instance running as that
// administrator, with a data folder of its own: the hand-off reaches it as ids on its command line.
TEST(PendingStartUp, AnElevatedInstanceWithAnotherDataFolderStagesTheIdsOnItsCommandLine) {
    fake::resetSystem();
    fake::resetElevation();
    fake::setRelaunchAccepted(true);
    ScopedDataFolder user;
    App standard;
    standard.initialize();
    const int llmnr = standard.catalog.indexOf("disable_llmnr");  // machine-wide: needs rights
    const int tailored = standard.catalog.indexOf("tailored_experiences");
    standard.startJob({tailored, llmnr}, false);
    ASSERT_EQ(fake::relaunchCount(), 1);
    EXPECT_FALSE(user.exists("pending.txt")) << "the relaunch happened: nothing waits for a later start";

    ScopedDataFolder administrator;  // the elevated instance's own data folder
    App elevated;
    elevated.handedOverIds = stagedIdsFrom(argumentsOf(fake::lastRelaunchArguments()));
    elevated.initialize();
    EXPECT_EQ(elevated.stagedIndices(), (std::vector<int>{std::min(tailored, llmnr), std::max(tailored, llmnr)}));
    fake::resetElevation();
}

TEST(PendingStartUp, KnownIdsOnTheCommandLineAreStagedOnceAndAPathStagesAndDeletesNothing) {
    fake::resetSystem();
    ScopedDataFolder data;
    data.markWhatsNewSeen();
    TweakCatalog catalog;
    catalog.load();
    const int llmnr = catalog.indexOf("disable_llmnr");
    const int telemetry = catalog.indexOf("telemetry_allowtelemetry");

    App staged;
    staged.handedOverIds =
        stagedIdsFrom({L"--stage", L"disable_llmnr,no_such_tweak,telemetry_allowtelemetry,disable_llmnr"});
    staged.initialize();
    EXPECT_EQ(staged.stagedIndices(), (std::vector<int>{std::min(llmnr, telemetry), std::max(llmnr, telemetry)}));

    // A pending file somewhere else, named on the command line the way older versions handed it over.
    const std::filesystem::path outside = data.folder().parent_path() / "elsewhere" / "pending.txt";
    std::filesystem::create_directories(outside.parent_path());
    std::ofstream(outside, std::ios::binary) << "disable_llmnr\n";
    App pathGiven;
    pathGiven.handedOverIds = stagedIdsFrom({L"--pending", outside.wstring()});
    pathGiven.initialize();
    EXPECT_EQ(pathGiven.stagedCount(), 0);
    EXPECT_TRUE(std::filesystem::exists(outside));
}
