// System Restore's real client library under Wine. Wine's srclient.dll has the entry point but refuses
// every request with status 0, so a real request reads as "unavailable" there.
#include <windows.h>

#include <gtest/gtest.h>

#include "engine/restore_point.h"
#include "engine/test_copy_win32.h"
#include "store/scoped_data_folder.h"

TEST(RestorePointOnWindows, OneRealRequestThroughTheSystemClient) {
    ScopedDataFolder data;
    const SystemRestoreReply reply = requestSystemRestorePoint(kApplyRestorePointDescription);
    EXPECT_TRUE(reply.clientFound);

    // The full request answers as its reply says, and stores a time only for a point that was made.
    const RestorePointStatus status = createRestorePoint(kApplyRestorePointDescription);
    const RestorePointStatus expected = reply.made             ? RestorePointStatus::Set
                                        : reply.status == 1058 ? RestorePointStatus::SystemRestoreOff
                                                               : RestorePointStatus::Unavailable;
    EXPECT_EQ(status, expected);
    EXPECT_EQ(data.exists("lastrp.dat"), status == RestorePointStatus::Set);
}

TEST(RestorePointOnWindows, APointThatWasMadeStoresTheSystemTimeInEightBytes) {
    ScopedDataFolder data;
    const uint64_t before = currentFileTime();
    int requests = 0;
    const RestorePointSystem made{currentFileTime, [&](const std::wstring&) {
                                      ++requests;
                                      return SystemRestoreReply{true, true, 0};
                                  }};
    EXPECT_EQ(createRestorePoint(kApplyRestorePointDescription, made), RestorePointStatus::Set);
    const uint64_t after = currentFileTime();

    const std::string bytes = data.read("lastrp.dat");
    ASSERT_EQ(bytes.size(), 8u);
    uint64_t stored = 0;
    for (int i = 7; i >= 0; --i) {
        stored = (stored << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
    }
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, after);

    // Within the day the real clock throttles the next request.
    EXPECT_EQ(createRestorePoint(kRevertRestorePointDescription, made), RestorePointStatus::Set);
    EXPECT_EQ(requests, 1);
}

// Runs only in a copy of this program that has a planted srclient.dll beside it.
TEST(RestorePointChild, DISABLED_LoadsTheClientFromTheSystemDirectory) {
    EXPECT_TRUE(requestSystemRestorePoint(kApplyRestorePointDescription).clientFound);
}

TEST(RestorePointOnWindows, APlantedClientBesideTheProgramIsNeverLoaded) {
    // A program file named srclient.dll: loaded by mistake, it has no SRSetRestorePointW.
    const std::wstring folder = testcopy::scratchFolder(L"qel-planted-");
    ASSERT_TRUE(testcopy::placeCopy(folder, L"copy.exe", {{testcopy::ownPath(), L"srclient.dll"}}));
    EXPECT_EQ(
        testcopy::runCopy(folder, L"copy.exe", L"RestorePointChild.DISABLED_LoadsTheClientFromTheSystemDirectory"), 0);
    testcopy::removeTree(folder);
}
