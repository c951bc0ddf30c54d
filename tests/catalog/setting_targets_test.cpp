// Which tweaks of the catalog set the same setting, and which set it differently: the one answer the undo
// records (one record per setting, held by each tweak that set it), the selection and qel's refusal read.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "catalog/loaded_catalog.h"
#include "catalog/setting_targets.h"

namespace {

// Returns the catalog's int index for an id, which callers cast to size_t before recordAt. A
// negative value cast this way becomes huge, so at() throws instead of reading another record.
int indexOf(const char* id) {
    return loadedCatalog().indexOf(id);
}

// Every group of tweaks that share a setting, as sets of ids, found by following the overlaps.
std::set<std::set<std::string>> sharingGroups() {
    const std::vector<Tweak>& tweaks = loadedCatalog().tweaks;
    // CatalogSettings is built over the whole tweak list, so the overlaps it reports are between
    // catalog indexes.
    const CatalogSettings settings(tweaks);
    std::set<std::set<std::string>> groups;
    // Each group is one tweak plus the tweaks it overlaps directly. Groups are not merged
    // transitively, and the outer set drops duplicates. The three DiagTrack tweaks each produce
    // the same three-member set, which is stored once.
    for (size_t i = 0; i < tweaks.size(); ++i) {
        const std::vector<TweakOverlap> overlaps = settings.overlapsOf(i);
        // A tweak sharing nothing is skipped; otherwise a one-member group would appear for it.
        if (overlaps.empty()) {
            continue;
        }
        std::set<std::string> group{tweaks[i].id};
        for (const TweakOverlap& o : overlaps) {
            // o.other is an int index into the same tweak vector, cast to size_t for indexing.
            group.insert(tweaks[static_cast<size_t>(o.other)].id);
        }
        groups.insert(group);
    }
    return groups;
}

// Because groups are not merged, disable_gamedvr's own overlaps give the three-member set. Each of
// its two partners gives a separate pair.
TEST(SettingTargets, TheCatalogsSharedSettingsAreExactlyTheseGroups) {
    const std::set<std::set<std::string>> expected = {
        {"diagtrack_service", "disable_telemetry_diagtrack", "disable_diagtrack"},
        {"dmwappushservice", "disable_dmwappushservice"},
        {"disable_sysmain_ssd", "sysmain_manual"},
        {"high_performance_power_plan", "gpu_preference_high_perf"},
        {"disable_gamedvr", "gamedvr_disable", "xbox_gamebar_disable"},
        // gamedvr_disable and xbox_gamebar_disable share nothing with each other, only with disable_gamedvr.
        {"disable_gamedvr", "gamedvr_disable"},
        {"disable_gamedvr", "xbox_gamebar_disable"},
    };
    EXPECT_EQ(sharingGroups(), expected);
}

// Conflicts are listed from each side, so the expected map holds both directions of the one
// SysMain disagreement.
TEST(SettingTargets, OnlySysMainIsSetDifferently) {
    const std::vector<Tweak>& tweaks = loadedCatalog().tweaks;
    const CatalogSettings settings(tweaks);
    std::map<std::string, std::vector<std::string>> conflicts;
    for (size_t i = 0; i < tweaks.size(); ++i) {
        for (const int other : settings.conflictingTweaks(i)) {
            conflicts[tweaks[i].id].push_back(tweaks[static_cast<size_t>(other)].id);
        }
    }
    const std::map<std::string, std::vector<std::string>> expected = {
        {"disable_sysmain_ssd", {"sysmain_manual"}},
        {"sysmain_manual", {"disable_sysmain_ssd"}},
    };
    EXPECT_EQ(conflicts, expected);
    // The free conflictingTweaks over the plain vector must give the same answer as the
    // CatalogSettings member.
    EXPECT_EQ(conflictingTweaks(tweaks, static_cast<size_t>(indexOf("sysmain_manual"))),
              std::vector<int>{indexOf("disable_sysmain_ssd")});
}

// Besides the count, only the first target of each record is checked. For
// telemetry_scheduled_tasks that is the first of its five tasks.
TEST(SettingTargets, EachKindNamesItsSettingAndWhatItLeavesThere) {
    const auto targets = [](const char* id) { return settingTargets(recordAt(static_cast<size_t>(indexOf(id)))); };
    struct Case {
        const char* id;
        size_t count;
        SettingKind kind;
        const char* path;
        const char* words;
        bool perUser;
    } cases[] = {
        {"diagtrack_service", 1, SettingKind::ServiceStart, "DiagTrack", "disabled", false},
        {"sysmain_manual", 1, SettingKind::ServiceStart, "SysMain", "on Manual", false},
        {"high_performance_power_plan", 1, SettingKind::PowerScheme, "", "High performance", false},
        {"telemetry_scheduled_tasks", 5, SettingKind::ScheduledTask,
         "\\Microsoft\\Windows\\Application Experience\\Microsoft Compatibility Appraiser", "disabled", false},
        {"tcp_ecn_off", 1, SettingKind::TcpGlobal, "ecncapability", "disabled", false},
        {"disable_smbv1", 1, SettingKind::OptionalFeature, "SMB1Protocol", "off", false},
        {"remove_bing_news", 1, SettingKind::StorePackage, "Microsoft.BingNews", "removed", true},
        {"disable_gamedvr", 3, SettingKind::RegistryValue, "System\\GameConfigStore", "0", true},
        {"disable_startupapproved_onedrive", 1, SettingKind::RegistryValue,
         "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "removed", true},
        {"flush_dns_reset_stack", 0, SettingKind::RegistryValue, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::vector<SettingTarget> got = targets(c.id);
        ASSERT_EQ(got.size(), c.count);
        // flush_dns_reset_stack has no targets. Skipping it avoids calling front() on an empty
        // vector, which is undefined behavior.
        if (c.count == 0) {
            continue;
        }
        EXPECT_EQ(got.front().key.kind, c.kind);
        EXPECT_EQ(got.front().key.path, c.path);
        EXPECT_EQ(targetWords(got.front()), c.words);
        EXPECT_EQ(isPerUser(got.front().key), c.perUser);
    }
    // The machine-wide policy of disable_gamedvr is its one machine half.
    const std::vector<SettingTarget> gameDvr = targets("disable_gamedvr");
    // Exactly one of disable_gamedvr's three targets is machine-wide; the other two are per user.
    EXPECT_EQ(std::count_if(gameDvr.begin(), gameDvr.end(), [](const SettingTarget& t) { return !isPerUser(t.key); }),
              1);
}

// sysmain_manual keeps "(Superfetch/Prefetch)" because the parentheses do not close the title;
// only a trailing parenthesized name is dropped.
TEST(SettingTargets, TitlesLoseOnlyAClosingNameInParentheses) {
    EXPECT_EQ(shortTitle(recordAt(static_cast<size_t>(indexOf("disable_telemetry_diagtrack")))),
              "Disable Connected User Experiences and Telemetry");
    EXPECT_EQ(shortTitle(recordAt(static_cast<size_t>(indexOf("sysmain_manual")))),
              "Set SysMain (Superfetch/Prefetch) to Manual");
}

TEST(SettingTargets, AUserPolicyNeedsRightsLikeAMachineValue) {
    // Windows lets only administrators write HKCU\Software\Policies: without rights the apply would fail with
    // "Access is denied", so the window and qel ask for them first.
    EXPECT_TRUE(needsElevation(recordAt(static_cast<size_t>(indexOf("tailored_experiences")))));
    EXPECT_FALSE(needsElevation(recordAt(static_cast<size_t>(indexOf("menu_show_delay")))));
    // The check ignores letter case but demands "Policies" as the whole component directly under
    // Software. "PoliciesAndMore" and a Policies key below Microsoft both fail.
    EXPECT_TRUE(isUserPolicyKey("Software\\Policies"));
    EXPECT_TRUE(isUserPolicyKey("SOFTWARE\\policies\\Microsoft\\Windows\\CloudContent"));
    EXPECT_FALSE(isUserPolicyKey("Software\\PoliciesAndMore"));
    EXPECT_FALSE(isUserPolicyKey("Software\\Microsoft\\Policies"));
}

}  // namespace
