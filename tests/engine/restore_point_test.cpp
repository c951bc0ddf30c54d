// The restore-point request with an injected clock and System Restore, against the real timestamp file in a
// temporary data folder, so the 24-hour throttle runs without waiting a day.
#include <gtest/gtest.h>

#include "engine/restore_point.h"
#include "store/scoped_data_folder.h"

namespace {

constexpr uint64_t kHour = 36000000000ull;        // FILETIME units
constexpr uint64_t kNow = 133600000000000000ull;  // an afternoon in 2024

std::string timestampBytes(uint64_t time) {
    std::string bytes(8, '\0');
    for (size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<char>((time >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// A clock and a System Restore that answer as told and record what they were asked.
struct ScriptedSystem {
    uint64_t now = kNow;
    SystemRestoreReply reply{true, true, 0};
    std::vector<std::wstring> requests;

    RestorePointSystem system() {
        return {[this] { return now; },
                [this](const std::wstring& description) {
                    requests.push_back(description);
                    return reply;
                }};
    }
    RestorePointStatus create(const std::wstring& description = kApplyRestorePointDescription) {
        return createRestorePoint(description, system());
    }
};

}  // namespace

TEST(RestorePointThrottle, AsksSystemRestoreOnlyWhenNoPointOfOursIsUnderADayOld) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // lastrp.dat before the request
        bool asks;
    };
    const Case cases[] = {
        {"no file", std::nullopt, true},
        {"a second ago", timestampBytes(kNow - 10000000), false},
        {"just under a day", timestampBytes(kNow - 24 * kHour + 1), false},
        {"exactly a day", timestampBytes(kNow - 24 * kHour), true},
        {"two days", timestampBytes(kNow - 48 * kHour), true},
        {"now itself", timestampBytes(kNow), true},
        {"in the future (clock moved back)", timestampBytes(kNow + kHour), true},
        {"zero", timestampBytes(0), true},
        {"seven bytes", timestampBytes(kNow - kHour).substr(0, 7), true},
        {"nine bytes (damaged)", timestampBytes(kNow - kHour) + "x", true},
        {"empty", std::string(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDataFolder data;
        if (c.file) {
            data.write("lastrp.dat", *c.file);
        }
        ScriptedSystem sr;
        EXPECT_EQ(sr.create(), RestorePointStatus::Set);
        EXPECT_EQ(sr.requests.size(), c.asks ? 1u : 0u);
        // A new point stores its start time; a throttled request leaves the file alone.
        EXPECT_EQ(data.read("lastrp.dat"), c.asks ? timestampBytes(kNow) : *c.file);
    }
}

TEST(RestorePointThrottle, TwoBatchesWithinADayMakeOnePointAndTheNextDayMakesAnother) {
    ScopedDataFolder data;
    ScriptedSystem sr;
    EXPECT_EQ(sr.create(kApplyRestorePointDescription), RestorePointStatus::Set);
    sr.now += 23 * kHour;
    EXPECT_EQ(sr.create(kRevertRestorePointDescription), RestorePointStatus::Set);
    EXPECT_EQ(sr.requests.size(), 1u);
    EXPECT_EQ(data.read("lastrp.dat"), timestampBytes(kNow));  // still the first point's time

    sr.now += kHour;
    EXPECT_EQ(sr.create(kRevertRestorePointDescription), RestorePointStatus::Set);
    ASSERT_EQ(sr.requests.size(), 2u);
    EXPECT_EQ(sr.requests[1], L"Qel Free Ruzideruz - before reverting tweaks");
    EXPECT_EQ(data.read("lastrp.dat"), timestampBytes(kNow + 24 * kHour));
}

// A damaged timestamp file of gigabytes is not read whole: it counts as no point, and the new point's time
// replaces it.
TEST(RestorePointThrottle, AHugeTimestampFileAsksAgainAndIsReplaced) {
    ScopedDataFolder data;
    data.writeSparse("lastrp.dat", 5ull << 30, timestampBytes(kNow - kHour));
    ScriptedSystem sr;
    EXPECT_EQ(sr.create(), RestorePointStatus::Set);
    EXPECT_EQ(sr.requests.size(), 1u);
    EXPECT_EQ(data.read("lastrp.dat"), timestampBytes(kNow));
}

TEST(RestorePointStatusOf, RefusalsBecomeStatusesAndNeverTouchTheTimestamp) {
    struct Case {
        const char* name;
        SystemRestoreReply reply;
        RestorePointStatus status;
    };
    const Case cases[] = {
        {"System Restore disabled", {true, false, 1058}, RestorePointStatus::SystemRestoreOff},
        {"refused with status 0 (as under Wine)", {true, false, 0}, RestorePointStatus::Unavailable},
        {"refused for another reason", {true, false, 5}, RestorePointStatus::Unavailable},
        {"no client library", {false, false, 0}, RestorePointStatus::Unavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool oldFile : {false, true}) {
            ScopedDataFolder data;
            const std::string old = timestampBytes(kNow - 48 * kHour);
            if (oldFile) {
                data.write("lastrp.dat", old);
            }
            ScriptedSystem sr;
            sr.reply = c.reply;
            EXPECT_EQ(sr.create(), c.status);
            EXPECT_EQ(data.exists("lastrp.dat"), oldFile);
            if (oldFile) {
                EXPECT_EQ(data.read("lastrp.dat"), old);
            }
            // Nothing was recorded, so the next batch asks again.
            EXPECT_EQ(sr.create(), c.status);
            EXPECT_EQ(sr.requests.size(), 2u);
        }
    }
}

TEST(RestorePointDescription, IsCutTo254Characters) {
    ScopedDataFolder data;
    const std::wstring exact(254, L'x');
    for (const std::wstring& description :
         {std::wstring(kApplyRestorePointDescription), exact, exact + L"y", std::wstring(1000, L'z')}) {
        ScriptedSystem sr;
        sr.reply.made = false;  // nothing stored, so every request reaches System Restore
        sr.create(description);
        ASSERT_EQ(sr.requests.size(), 1u);
        EXPECT_EQ(sr.requests[0], description.substr(0, 254));
    }
}
