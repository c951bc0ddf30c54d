// Which records this Windows honours, as a table of editions and builds against the records that name them,
// and the names the cards and qel give a Windows. An edition or build that cannot be read claims nothing.
#include <gtest/gtest.h>

#include <map>

#include "catalog/loaded_catalog.h"

namespace {

using enum WindowsEffect;

// Looks up a catalog record by its id; at() throws std::out_of_range for an index past the end of
// the tweaks, so the test fails instead of reading outside them.
const Tweak& record(const char* id) {
    return loadedCatalog().tweaks.at(static_cast<size_t>(loadedCatalog().indexOf(id)));
}

// Runs each case through windowsName and effectOn, then checks that only the records the table
// names carry a scope.
TEST(WindowsScope, EditionsAndBuildsAgainstTheRecordsThatNameThem) {
    // One Windows release with its expected display name and the expected effect of some records;
    // records left out of `effects` are not checked for that release.
    struct Case {
        const char* edition;
        uint32_t build;
        const char* name;
        std::map<std::string, WindowsEffect> effects;  // with each app absent
    } cases[] = {
        {"Core", 22631,
         "Windows 11 Home",
         {{"telemetry_allowtelemetry", NoEffect},
          {"consumer_features", NoEffect},
          {"enable_doh", Honoured},
          {"remove_3d_viewer", NotOnThisWindows},
          {"remove_skype_app", NotOnThisWindows},
          {"remove_mixed_reality_portal", Honoured}}},
        {"Professional", 19045,
         "Windows 10 Pro",
         {{"telemetry_allowtelemetry", NoEffect},
          {"consumer_features", NoEffect},
          {"enable_doh", NoEffect},
          {"remove_3d_viewer", Honoured},
          {"remove_mixed_reality_portal", Honoured}}},
        {"ProfessionalEducation", 26100,
         "Windows 11 Pro Education",
         {{"telemetry_allowtelemetry", NoEffect}, {"remove_mixed_reality_portal", NotOnThisWindows}}},
        {"Enterprise", 22631,
         "Windows 11 Enterprise",
         {{"telemetry_allowtelemetry", Honoured}, {"consumer_features", Honoured}, {"enable_doh", Honoured}}},
        {"EnterpriseS", 17763,
         "Windows 10 Enterprise LTSC",
         {{"telemetry_allowtelemetry", Honoured}, {"consumer_features", Honoured}, {"enable_doh", NoEffect}}},
        {"EducationN", 22000,
         "Windows 11 Education",
         {{"telemetry_allowtelemetry", Honoured}, {"consumer_features", Honoured}}},
        {"IoTEnterprise", 19044,
         "Windows 10 IoT Enterprise",
         {{"telemetry_allowtelemetry", Honoured}, {"consumer_features", NoEffect}}},
        {"ServerStandard", 20348,
         "Windows Server 2022 Standard",
         {{"telemetry_allowtelemetry", Honoured}, {"consumer_features", NoEffect}, {"enable_doh", Honoured}}},
        // Not known (Wine says build 7601 and no edition): nothing is claimed.
        {"", 7601,
         "this Windows",
         {{"telemetry_allowtelemetry", Honoured},
          {"consumer_features", Honoured},
          {"enable_doh", Honoured},
          {"remove_3d_viewer", Honoured}}},
        {"Core", 0, "this Windows", {{"telemetry_allowtelemetry", NoEffect}, {"enable_doh", Honoured}}},
    };
    // Each case is checked on its own; the last two cases (empty edition, build 0) both expect the
    // name "this Windows".
    for (const Case& c : cases) {
        // Tags every failure in this iteration with the edition and build, e.g. "Core 22631", or "
        // 7601" for the case with no edition.
        SCOPED_TRACE(std::string(c.edition) + " " + std::to_string(c.build));
        const WindowsRelease release{c.edition, c.build};
        EXPECT_EQ(windowsName(release), c.name);
        for (const auto& [id, effect] : c.effects) {
            // The true argument means the app is absent; comparing as int lets a failure print the
            // two numbers.
            EXPECT_EQ(static_cast<int>(effectOn(record(id.c_str()).scope, release, true)), static_cast<int>(effect))
                << id;
        }
    }
    // An app that is there on a Windows 11 is there to remove: only its absence is no removal.
    EXPECT_EQ(static_cast<int>(effectOn(record("remove_3d_viewer").scope, {"Core", 22631}, false)),
              static_cast<int>(Honoured));
    // Every other record is honoured everywhere.
    size_t scoped = 0;
    for (const Tweak& t : loadedCatalog().tweaks) {
        // A record counts as scoped if it names editions, a first build or an app shipping build;
        // any one of the three is enough.
        const bool hasScope = !t.scope.editions.empty() || t.scope.firstBuild != 0 || t.scope.appShippedBefore != 0;
        scoped += hasScope ? 1 : 0;
        // A reason must be present exactly when a scope is, so a scope without a reason fails, and
        // so does a reason without a scope.
        EXPECT_EQ(hasScope, !t.scope.reason.empty()) << t.id << ": a scope says why";
    }
    // Six is the number of distinct ids in the table above, so any record scoped outside the table
    // raises the count.
    EXPECT_EQ(scoped, 6u);
}

// The card line is empty when the record is Honoured, and only NoEffect names the release. An
// unknown edition on build 27000 keeps its raw name after "Windows 11", and ServerRdsh on 19045
// falls back to plain "Windows Server".
TEST(WindowsScope, TheCardsLine) {
    EXPECT_EQ(effectLine(NoEffect, {"Core", 22631}), "No effect on Windows 11 Home");
    EXPECT_EQ(effectLine(NoEffect, {"CoreSingleLanguage", 19045}), "No effect on Windows 10 Home Single Language");
    EXPECT_EQ(effectLine(NotOnThisWindows, {"Core", 22631}), "Not on this Windows");
    EXPECT_EQ(effectLine(Honoured, {"Core", 22631}), "");
    EXPECT_EQ(windowsName({"ServerDatacenter", 26100}), "Windows Server 2025 Datacenter");
    EXPECT_EQ(windowsName({"ServerRdsh", 19045}), "Windows Server");
    EXPECT_EQ(windowsName({"SomethingNew", 27000}), "Windows 11 SomethingNew");
}

}  // namespace
