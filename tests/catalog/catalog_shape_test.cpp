// The shape of the built-in catalog: how many records of each category and kind, their order, their ids,
// the fields each kind leaves empty, the written texts, and the states that load() leaves behind.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "catalog/loaded_catalog.h"

namespace {

// Counts UTF-8 code points by counting the bytes that are not continuation bytes (10xxxxxx). For
// example, the em dash E2 80 94 counts as one, so the title limit is in characters, not bytes.
size_t codePoints(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) {
        n += (c & 0xC0) != 0x80;
    }
    return n;
}

// True only for non-empty text of lower-case ASCII letters, digits and underscores. The characters
// are compared by range, so the locale plays no part.
bool isIdText(const std::string& id) {
    if (id.empty()) {
        return false;
    }
    for (char c : id) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

// The per-category counts sum to 14+12+12+10+15+12 = 75, and the per-kind counts to 38+14+15+7+1 =
// 75. Every record therefore falls in one of the values listed.
TEST(CatalogShape, HoldsSeventyFiveRecordsInTheCategoryAndKindCounts) {
    const auto& tweaks = loadedCatalog().tweaks;
    ASSERT_EQ(tweaks.size(), 75u);
    std::map<Category, int> perCategory;
    std::map<TweakKind, int> perKind;
    for (const Tweak& t : tweaks) {
        ++perCategory[t.category];
        ++perKind[t.kind];
    }
    EXPECT_EQ(perCategory[Category::Privacy], 14);
    EXPECT_EQ(perCategory[Category::Performance], 12);
    EXPECT_EQ(perCategory[Category::Gaming], 12);
    EXPECT_EQ(perCategory[Category::Network], 10);
    EXPECT_EQ(perCategory[Category::Debloat], 15);
    EXPECT_EQ(perCategory[Category::Startup], 12);
    EXPECT_EQ(perKind[TweakKind::Registry], 38);
    EXPECT_EQ(perKind[TweakKind::Service], 14);
    EXPECT_EQ(perKind[TweakKind::AppRemoval], 15);
    EXPECT_EQ(perKind[TweakKind::Command], 7);
    EXPECT_EQ(perKind[TweakKind::TaskCommand], 1);
}

TEST(CatalogShape, CategoriesAreContiguousAndInNumericOrder) {
    const auto& tweaks = loadedCatalog().tweaks;
    // First index of each category: Privacy #0, Performance #14, Gaming #26, Network #38, Debloat #48, Startup #63.
    const size_t firstOf[] = {0, 14, 26, 38, 48, 63, 75};
    // c runs over the six category values, 0 to 5, compared as int32_t.
    for (int32_t c = 0; c < 6; ++c) {
        // tweaks.at throws rather than reading past the end if the catalog is shorter than 75
        // records.
        for (size_t i = firstOf[c]; i < firstOf[c + 1]; ++i) {
            EXPECT_EQ(static_cast<int32_t>(tweaks.at(i).category), c) << "record #" << i;
        }
    }
}

TEST(CatalogShape, IdsAreUniqueLowerCaseKeys) {
    std::set<std::string> seen;
    for (const Tweak& t : loadedCatalog().tweaks) {
        EXPECT_TRUE(isIdText(t.id)) << t.id;
        // Ids are at most 35 bytes long.
        EXPECT_LE(t.id.size(), 35u) << t.id;
        // insert's second member is false when the id was already in the set, which marks a
        // duplicate.
        EXPECT_TRUE(seen.insert(t.id).second) << "duplicate id " << t.id;
    }
}

TEST(CatalogShape, KnownIdsSitAtTheirCatalogIndices) {
    const TweakCatalog& catalog = loadedCatalog();
    // The pairs include the first and last record of several categories, matching firstOf above.
    // For example, game_mode_enable at 26 opens Gaming and network_throttling_off at 37 closes it.
    const std::pair<const char*, int> known[] = {
        {"telemetry_allowtelemetry", 0}, {"diagtrack_service", 1},       {"telemetry_scheduled_tasks", 10},
        {"cloud_search_bing", 13},       {"disable_fast_startup", 14},   {"high_performance_power_plan", 25},
        {"game_mode_enable", 26},        {"network_throttling_off", 37}, {"disable_llmnr", 38},
        {"flush_dns_reset_stack", 47},   {"remove_bing_news", 48},       {"remove_todos", 61},
        {"remove_family_safety", 62},    {"disable_diagtrack", 63},      {"disable_startupapproved_onedrive", 72},
        {"background_apps_disable", 74},
    };
    for (const auto& [id, index] : known) {
        EXPECT_EQ(catalog.indexOf(id), index) << id;
    }
}

TEST(CatalogShape, IndexOfMatchesWholeIdsExactly) {
    const TweakCatalog& catalog = loadedCatalog();
    // Anything but an exact whole-id match gives -1: the empty text, another letter case, a
    // prefix, an extra character at either end.
    EXPECT_EQ(catalog.indexOf(""), -1);
    EXPECT_EQ(catalog.indexOf("Remove_Todos"), -1);
    EXPECT_EQ(catalog.indexOf("REMOVE_TODOS"), -1);
    EXPECT_EQ(catalog.indexOf("remove_todo"), -1);    // a prefix of an id
    EXPECT_EQ(catalog.indexOf("remove_todos "), -1);  // a trailing blank
    EXPECT_EQ(catalog.indexOf("xremove_todos"), -1);
    // The view is 13 characters long including the NUL. A comparison that stopped at the NUL would
    // wrongly match remove_todos.
    EXPECT_EQ(catalog.indexOf(std::string_view("remove_todos\0", 13)), -1);  // embedded NUL
    // A default-constructed catalog holds no records, so every lookup misses.
    EXPECT_EQ(TweakCatalog{}.indexOf("remove_todos"), -1);                   // empty catalog
}

TEST(CatalogShape, LoadLeavesOneUnknownStatePerRecordAndStartsAfresh) {
    TweakCatalog catalog;
    catalog.load();
    // load makes one state per record.
    ASSERT_EQ(catalog.states.size(), catalog.tweaks.size());
    // States are atomics holding a TweakState as int32_t. Two are set here so the second load has
    // something to forget.
    catalog.states[3].store(static_cast<int32_t>(TweakState::Applied));
    catalog.states[74].store(static_cast<int32_t>(TweakState::NotApplied));

    // A second load replaces the records instead of appending to them, and forgets every state.
    catalog.load();
    ASSERT_EQ(catalog.tweaks.size(), 75u);
    ASSERT_EQ(catalog.states.size(), 75u);
    for (size_t i = 0; i < catalog.states.size(); ++i) {
        EXPECT_EQ(catalog.stateOf(i), TweakState::Unknown) << "record #" << i;
    }
    EXPECT_EQ(catalog.indexOf("telemetry_allowtelemetry"), 0);
}

TEST(CatalogShape, EachKindFillsOnlyItsOwnTargetFields) {
    for (const Tweak& t : loadedCatalog().tweaks) {
        SCOPED_TRACE(t.id);
        EXPECT_FALSE(t.title.empty());
        EXPECT_LE(codePoints(t.title), 70u);
        EXPECT_FALSE(t.applyCommand.empty());
        EXPECT_FALSE(t.revertCommand.empty());
        if (t.kind == TweakKind::Registry) {
            // Registry records use only the two hives that the command-line check below can write.
            EXPECT_TRUE(t.hive == RegistryHive::HKLM || t.hive == RegistryHive::HKCU);
            EXPECT_FALSE(t.keyPath.empty());
            // keyPath is joined to the hive after a backslash, so a leading or trailing one would
            // double or dangle.
            EXPECT_NE(t.keyPath.front(), '\\');
            EXPECT_NE(t.keyPath.back(), '\\');
            EXPECT_FALSE(t.regValue.empty());
        } else {
            // Records of other kinds leave the hive and value type at HKLM and Dword, and the key
            // and value name empty.
            EXPECT_EQ(t.hive, RegistryHive::HKLM);
            EXPECT_EQ(t.valueType, ValueType::Dword);
            EXPECT_TRUE(t.keyPath.empty());
            EXPECT_TRUE(t.regValue.empty());
        }
        // Comparing the two booleans checks both directions: a service name is present if and only
        // if the kind is Service.
        EXPECT_EQ(t.serviceName.empty(), t.kind != TweakKind::Service);
        EXPECT_EQ(t.packageName.empty(), t.kind != TweakKind::AppRemoval);
        if (t.kind == TweakKind::Registry || t.kind == TweakKind::Service) {
            // At least one of the two data texts is filled.
            EXPECT_FALSE(t.enabledData.empty() && t.defaultData.empty());
        }
        // These kinds carry no data texts at all.
        if (t.kind == TweakKind::AppRemoval || t.kind == TweakKind::TaskCommand) {
            EXPECT_TRUE(t.enabledData.empty());
            EXPECT_TRUE(t.defaultData.empty());
        }
    }
}

TEST(CatalogShape, CommandLinesNameTheTargetThatDetectionReads) {
    // Detection reads the record's fields while apply runs its command: the two must point at the same thing.
    for (const Tweak& t : loadedCatalog().tweaks) {
        SCOPED_TRACE(t.id);
        if (t.kind == TweakKind::Registry) {
            const std::string key =
                std::string(t.hive == RegistryHive::HKCU ? "\"HKCU\\" : "\"HKLM\\") + t.keyPath + "\"";
            // The value name may appear bare or in double quotes, and either way a blank must
            // follow it.
            const std::string plain = key + " /v " + t.regValue + " ";
            const std::string quoted = key + " /v \"" + t.regValue + "\" ";
            for (const std::string* line : {&t.applyCommand, &t.revertCommand}) {
                EXPECT_TRUE(line->find(plain) != std::string::npos || line->find(quoted) != std::string::npos) << *line;
            }
        } else if (t.kind == TweakKind::Service) {
            EXPECT_NE(t.applyCommand.find(t.serviceName), std::string::npos);
            EXPECT_NE(t.revertCommand.find(t.serviceName), std::string::npos);
        } else if (t.kind == TweakKind::AppRemoval) {
            // The package name must appear in single quotes after -Name in both command lines.
            EXPECT_NE(t.applyCommand.find("-Name '" + t.packageName + "'"), std::string::npos);
            EXPECT_NE(t.revertCommand.find("-Name '" + t.packageName + "'"), std::string::npos);
        }
    }
}

TEST(CatalogShape, ThreeDiagTrackRecordsAskForTheSameStartTypes) {
    const TweakCatalog& catalog = loadedCatalog();
    // The three records name the same service. Both start types are read through parseStartType,
    // so the texts may differ while the values agree.
    for (const char* id : {"diagtrack_service", "disable_telemetry_diagtrack", "disable_diagtrack"}) {
        const int index = catalog.indexOf(id);
        ASSERT_GE(index, 0) << id;
        const Tweak& t = catalog.tweaks[index];
        EXPECT_EQ(t.serviceName, "DiagTrack");
        EXPECT_EQ(parseStartType(t.enabledData), 4) << id;
        EXPECT_EQ(parseStartType(t.defaultData), 2) << id;
    }
}

TEST(CatalogShape, EveryRecordHasItsOwnDescriptionAndNotes) {
    std::set<std::string> descriptions;
    std::set<std::string> notes;
    for (const Tweak& t : loadedCatalog().tweaks) {
        SCOPED_TRACE(t.id);
        EXPECT_FALSE(t.description.empty());
        EXPECT_FALSE(t.notes.empty());
        // Byte limits: 530 for the description, 700 for the notes.
        EXPECT_LE(t.description.size(), 530u);
        EXPECT_LE(t.notes.size(), 700u);
        EXPECT_NE(t.description, t.notes);
        EXPECT_TRUE(descriptions.insert(t.description).second) << "description repeated";
        EXPECT_TRUE(notes.insert(t.notes).second) << "notes repeated";
        // One paragraph for the card: no line breaks, no stray blanks at the ends.
        EXPECT_EQ(t.description.find('\n'), std::string::npos);
        // back() on an empty string is undefined. The two emptiness checks above guard it only by
        // failing first, since EXPECT does not stop the test.
        EXPECT_NE(t.description.back(), ' ');
        EXPECT_NE(t.notes.back(), ' ');
    }
}

TEST(CatalogShape, KeepsTheQuotedTextsAndTheEmDash) {
    EXPECT_EQ(recordAt(1).description,
              "DiagTrack is the main service that collects and transmits telemetry/usage data to Microsoft. "
              "Disabling it stops the primary upload channel. It is safe to disable: it is not required for "
              "Windows Update, activation, or normal operation.");
    EXPECT_EQ(recordAt(10).notes,
              "Use /DISABLE (reversible), never /DELETE. Uses '&' (not '&&') chaining so missing tasks don't "
              "abort the rest.");
    // The em dash is written as its UTF-8 bytes E2 80 94, so the source's own encoding cannot
    // change it.
    EXPECT_EQ(recordAt(22).title, "Disable SysMain (Superfetch) \xE2\x80\x94 SSD systems only");
}

TEST(CatalogShape, CategoryNamesAndTheCatchAll) {
    // Values 0 to 5 have names. Everything else, including the int32_t extremes, falls to "All".
    const std::pair<int32_t, const char*> cases[] = {
        {0, "Privacy"}, {1, "Performance"}, {2, "Gaming"}, {3, "Network"},     {4, "Debloat"},
        {5, "Startup"}, {-1, "All"},        {6, "All"},    {INT32_MIN, "All"}, {INT32_MAX, "All"},
    };
    for (const auto& [value, name] : cases) {
        EXPECT_STREQ(categoryName(value), name) << value;
    }
    // An overload takes the Category enum directly.
    EXPECT_STREQ(categoryName(Category::Debloat), "Debloat");
}

}  // namespace
