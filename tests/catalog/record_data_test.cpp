// Reading a record's data texts (deletion markers, start types, DWORD numbers) and deciding whether a
// record needs administrator rights.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "catalog/loaded_catalog.h"

namespace {

TEST(DeleteMarker, OnlyTheThreeExactTextsMeanAbsent) {
    EXPECT_TRUE(isDeleteMarker("delete value"));
    EXPECT_TRUE(isDeleteMarker("delete"));
    EXPECT_TRUE(isDeleteMarker(""));
    for (const char* text : {"Delete value", "DELETE", "delete value ", " delete", "deletevalue", "delete  value",
                             "delete values", "0", "-"}) {
        EXPECT_FALSE(isDeleteMarker(text)) << '"' << text << '"';
    }
    EXPECT_FALSE(isDeleteMarker(std::string_view("delete\0", 7)));
}

TEST(StartType, LeadingDigitsAreTheNumber) {
    const std::pair<const char*, int32_t> cases[] = {
        {"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"7", 7}, {"04", 4}, {"12abc", 12}, {"4 ", 4}, {"2x", 2},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(parseStartType(text), expected) << '"' << text << '"';
    }
}

TEST(StartType, HugeNumbersStayOutOfRangeInsteadOfWrapping) {
    // 4294967300 wrapped to 32 bits would be 4, which would read as "Disabled".
    EXPECT_EQ(parseStartType("4294967300"), INT32_MAX);
    EXPECT_EQ(parseStartType("99999999999999999999999"), INT32_MAX);
    EXPECT_EQ(parseStartType("2147483647"), INT32_MAX);
    EXPECT_EQ(parseStartType("2147483646"), INT32_MAX - 1);
}

TEST(StartType, WordsInAnyLetterCase) {
    const std::pair<const char*, int32_t> cases[] = {
        {"boot", 0},   {"BOOT", 0},      {"system", 1},    {"System", 1},   {"auto", 2},   {"Auto", 2},
        {"AUTO", 2},   {"automatic", 2}, {"Automatic", 2}, {"manual", 3},   {"Manual", 3}, {"demand", 3},
        {"DeMaNd", 3}, {"disabled", 4},  {"Disabled", 4},  {"DISABLED", 4},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(parseStartType(text), expected) << '"' << text << '"';
    }
}

TEST(StartType, AnythingElseMeansManual) {
    for (const char* text : {"", "autox", "auto ", " auto", "disable", "disabledd", "delayed-auto", "off", "-1", " 4",
                             "+4", "auto\t", "\xC3\x84uto"}) {
        EXPECT_EQ(parseStartType(text), 3) << '"' << text << '"';
    }
}

TEST(DwordData, ReadsLikeStrtoulWithAutomaticBase) {
    const std::pair<const char*, uint32_t> cases[] = {
        {"4294967295", 0xFFFFFFFFu},  // #37's data
        {"0x26", 38u},
        {"0X26", 38u},
        {"0xffffffff", 0xFFFFFFFFu},
        {"010", 8u},  // leading zero: octal
        {"0", 0u},
        {"38", 38u},
        {"1000", 1000u},
        {"abc", 0u},  // no digits
        {"", 0u},
        {"12abc", 12u},  // stops at the first invalid character
        {"09", 0u},      // 9 is not an octal digit
        {"0x", 0u},      // no hexadecimal digit after the prefix: just the 0
        {"0xg", 0u},
        {"  7", 7u},  // leading blanks are skipped
        {"+5", 5u},
        {"-1", 0xFFFFFFFFu},  // negated modulo 2^32, as strtoul does
        {"-0x10", 0xFFFFFFF0u},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(parseDwordData(text), expected) << '"' << text << '"';
    }
}

TEST(DwordData, NumbersPastThirtyTwoBitsSaturateAsOnWindows) {
    // Windows' unsigned long has 32 bits: strtoul answers ULONG_MAX instead of dropping the high bits, and
    // the native build must agree with the shipped one.
    EXPECT_EQ(parseDwordData("4294967296"), 0xFFFFFFFFu);
    EXPECT_EQ(parseDwordData("0x100000000"), 0xFFFFFFFFu);
    EXPECT_EQ(parseDwordData("0x1FFFFFFFF"), 0xFFFFFFFFu);
    EXPECT_EQ(parseDwordData("99999999999999999999999999"), 0xFFFFFFFFu);
    EXPECT_EQ(parseDwordData("-4294967296"), 0xFFFFFFFFu);
}

Tweak record(TweakKind kind, RegistryHive hive, std::string apply = {}, std::string revert = {}) {
    Tweak t;
    t.kind = kind;
    t.hive = hive;
    t.applyCommand = std::move(apply);
    t.revertCommand = std::move(revert);
    return t;
}

TEST(Elevation, OnlyCurrentUserRegistryRecordsRunWithoutAdmin) {
    using enum TweakKind;
    using enum RegistryHive;
    EXPECT_FALSE(needsElevation(record(Registry, HKCU)));
    EXPECT_FALSE(needsElevation(record(Registry, HKCU, R"(reg add "HKCU\Control Panel\Desktop" /v A /t REG_SZ /d 1 /f)",
                                       R"(reg delete "HKCU\Control Panel\Desktop" /v A /f)")));
    EXPECT_TRUE(needsElevation(record(Registry, HKLM)));
    EXPECT_TRUE(needsElevation(record(Registry, HKCR)));
    EXPECT_TRUE(needsElevation(record(Registry, HKU)));
    EXPECT_TRUE(needsElevation(record(Registry, static_cast<RegistryHive>(9))));
    // Other kinds need rights whatever their commands touch, even with the HKCU hive value.
    for (TweakKind kind : {Service, AppRemoval, Command, TaskCommand}) {
        EXPECT_TRUE(needsElevation(record(kind, HKCU, "reg add \"HKCU\\X\" /v A /t REG_DWORD /d 1 /f")));
    }
}

TEST(Elevation, CurrentUserRecordWhoseCommandWritesTheMachineHiveNeedsAdmin) {
    // Without rights the HKLM step would fail after the HKCU steps had already changed the user's values.
    using enum TweakKind;
    using enum RegistryHive;
    EXPECT_TRUE(needsElevation(record(
        Registry, HKCU, R"(reg add "HKCU\A" /v X /t REG_DWORD /d 0 /f & reg add "HKLM\B" /v Y /t REG_DWORD /d 0 /f)",
        R"(reg add "HKCU\A" /v X /t REG_DWORD /d 1 /f)")));
    EXPECT_TRUE(needsElevation(
        record(Registry, HKCU, R"(reg add "HKCU\A" /v X /t REG_DWORD /d 0 /f)", R"(reg delete "HKLM\B" /v Y /f)")));
    EXPECT_TRUE(needsElevation(recordAt(16)));  // disable_gamedvr
}

TEST(Elevation, InTheCatalog) {
    for (const Tweak& t : loadedCatalog().tweaks) {
        const bool currentUserOnly =
            t.kind == TweakKind::Registry && t.hive == RegistryHive::HKCU && t.id != "disable_gamedvr" &&
            t.id != "tailored_experiences";  // a user policy, which only administrators may write
        EXPECT_EQ(needsElevation(t), !currentUserOnly) << t.id;
    }
}

}  // namespace
