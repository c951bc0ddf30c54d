// Reading the catalog's command lines: every reg step of every registry record is understood, the values a
// record touches are the ones its lines name, and the quoting of value names and string data survives.
#include <gtest/gtest.h>

#include "catalog/command_steps.h"
#include "catalog/loaded_catalog.h"

namespace {

using enum RegistryAction;
using enum RegistryHive;
using enum ValueType;

const Tweak& record(const char* id) {
    return recordAt(static_cast<size_t>(loadedCatalog().indexOf(id)));
}

TEST(CommandSteps, EveryRegistryRecordIsReadWholeAndNamesItsOwnValue) {
    int records = 0;
    for (const Tweak& t : loadedCatalog().tweaks) {
        if (t.kind != TweakKind::Registry) {
            continue;
        }
        ++records;
        SCOPED_TRACE(t.id);
        for (const std::string* line : {&t.applyCommand, &t.revertCommand}) {
            const RegistryLine parsed = parseRegistryLine(*line);
            EXPECT_TRUE(parsed.onlyRegistrySteps) << *line;
            EXPECT_EQ(parsed.operations.size(), splitCommandSteps(*line).size()) << *line;
            EXPECT_EQ(joinCommandSteps(splitCommandSteps(*line)), *line);
        }
        // The value detection reads is among those the lines touch, with the record's type.
        bool understood = false;
        const std::vector<RegistryOperation> values = touchedRegistryValues(t, &understood);
        EXPECT_TRUE(understood);
        const auto own = std::find_if(values.begin(), values.end(), [&t](const RegistryOperation& op) {
            return op.hive == t.hive && op.keyPath == t.keyPath && op.valueName == t.regValue;
        });
        ASSERT_NE(own, values.end());
        if (own->action == Write) {
            EXPECT_EQ(own->type, t.valueType);
        }
        // The apply line establishes the record's enabled data for its own value.
        const RegistryLine apply = parseRegistryLine(t.applyCommand);
        const auto applied = std::find_if(apply.operations.begin(), apply.operations.end(),
                                          [&t](const RegistryOperation& op) { return op.valueName == t.regValue; });
        ASSERT_NE(applied, apply.operations.end());
        if (isDeleteMarker(t.enabledData)) {
            EXPECT_EQ(applied->action, Delete);
        } else {
            EXPECT_EQ(applied->action, Write);
            EXPECT_EQ(applied->data, t.enabledData);
        }
    }
    EXPECT_EQ(records, 38);
}

TEST(CommandSteps, RecordsThatTouchMoreThanTheirOwnValue) {
    struct Case {
        const char* id;
        std::vector<RegistryOperation> touched;  // hive, key, name; the first operation naming each
    };
    const char* const kSystem = R"(SOFTWARE\Policies\Microsoft\Windows\System)";
    const char* const kGames = R"(SOFTWARE\Microsoft\Windows NT\CurrentVersion\Multimedia\SystemProfile\Tasks\Games)";
    const Case cases[] = {
        {"activity_history",
         {{Write, HKLM, kSystem, "EnableActivityFeed", Dword, "0"},
          {Write, HKLM, kSystem, "PublishUserActivities", Dword, "0"},
          {Write, HKLM, kSystem, "UploadUserActivities", Dword, "0"}}},
        {"inking_typing_personalization",
         {{Write, HKCU, R"(Software\Microsoft\InputPersonalization)", "RestrictImplicitTextCollection", Dword, "1"},
          {Write, HKCU, R"(Software\Microsoft\InputPersonalization)", "RestrictImplicitInkCollection", Dword, "1"},
          {Write, HKCU, R"(Software\Microsoft\InputPersonalization\TrainedDataStore)", "HarvestContacts", Dword, "0"},
          {Write, HKCU, R"(Software\Microsoft\Personalization\Settings)", "AcceptedPrivacyPolicy", Dword, "0"}}},
        {"disable_gamedvr",
         {{Write, HKCU, R"(System\GameConfigStore)", "GameDVR_Enabled", Dword, "0"},
          {Write, HKCU, R"(Software\Microsoft\Windows\CurrentVersion\GameDVR)", "AppCaptureEnabled", Dword, "0"},
          {Write, HKLM, R"(SOFTWARE\Policies\Microsoft\Windows\GameDVR)", "AllowGameDVR", Dword, "0"}}},
        // Quoted value names, one with a blank; string data without quotes.
        {"gpu_priority_games",
         {{Write, HKLM, kGames, "Priority", Dword, "6"}, {Write, HKLM, kGames, "Scheduling Category", String, "High"}}},
        // A delete on apply; the revert's data keeps its inner quotes and its variable for cmd.exe to expand.
        {"disable_startupapproved_onedrive",
         {{Delete, HKCU, R"(Software\Microsoft\Windows\CurrentVersion\Run)", "OneDrive", Dword, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(touchedRegistryValues(record(c.id)), c.touched);
    }
    const RegistryLine oneDriveRevert = parseRegistryLine(record("disable_startupapproved_onedrive").revertCommand);
    ASSERT_EQ(oneDriveRevert.operations.size(), 1u);
    EXPECT_EQ(oneDriveRevert.operations[0].data, R"("%LocalAppData%\Microsoft\OneDrive\OneDrive.exe" /background)");
    EXPECT_EQ(oneDriveRevert.operations[0].type, String);
}

TEST(CommandSteps, StepsSplitOutsideQuotesOnly) {
    const std::vector<CommandStep> steps = splitCommandSteps(R"(a "x & y" && b & c "&&")");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].text, R"(a "x & y" )");
    EXPECT_TRUE(steps[0].stopsOnFailure);
    EXPECT_EQ(steps[1].text, " b ");
    EXPECT_FALSE(steps[1].stopsOnFailure);
    EXPECT_EQ(steps[2].text, R"( c "&&")");
}

TEST(CommandSteps, StepsThisProgramDoesNotReadAreNotGuessed) {
    for (const char* step : {
             R"(reg add "HKCR\X" /v A /t REG_DWORD /d 1 /f)",          // a root the catalog never writes
             R"(reg add "HKLM" /v A /t REG_DWORD /d 1 /f)",            // the root itself
             R"(reg add "HKCU\X" /v A /t REG_BINARY /d 01 /f)",        // a type the catalog never writes
             R"(reg add "HKCU\X" /ve /t REG_SZ /d 1 /f)",              // the default value
             R"(reg add "HKCU\X" /v A /t REG_DWORD /f)",               // no data
             R"(reg delete "HKCU\X" /v A /t REG_DWORD /f)",            // a delete with a type
             R"(reg delete "HKCU\X" /f)",                              // a whole key
             R"(reg add "HKCU\X" /v A /t REG_DWORD /d 1 /reg:32 /f)",  // another view
             R"(sc config DiagTrack start= disabled)",
         }) {
        EXPECT_FALSE(parseRegistryStep(step)) << step;
    }
    Tweak mixed;
    mixed.kind = TweakKind::Registry;
    mixed.hive = HKCU;
    mixed.applyCommand = R"(reg add "HKCU\X" /v A /t REG_DWORD /d 1 /f & del C:\x)";
    EXPECT_TRUE(needsElevation(mixed)) << "a step that could touch anything needs rights";
}

TEST(CommandSteps, ConsentValues) {
    EXPECT_TRUE(isConsentValue("AcceptedPrivacyPolicy"));
    EXPECT_TRUE(isConsentValue("harvestcontacts"));
    EXPECT_FALSE(isConsentValue("RestrictImplicitTextCollection"));
}

}  // namespace
