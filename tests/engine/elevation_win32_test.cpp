// The elevation check and the executable path under Wine. Wine reports every process as elevated; the
// unelevated paths are exercised with the native stand-ins. relaunchElevated itself is not called here: it
// would start a second copy of the test program.
#include <windows.h>

#include <gtest/gtest.h>

#include "engine/elevation.h"
#include "engine/test_copy_win32.h"

TEST(ElevationOnWindows, TheTokenOfThisProcessIsRead) {
    EXPECT_TRUE(isProcessElevated());
}

TEST(ElevationOnWindows, ExecutablePathIsThisProgram) {
    EXPECT_EQ(executablePath(), testcopy::ownPath());
}

// Runs only in a copy of this program in a folder deeper than 260 characters.
TEST(ElevationChild, DISABLED_SeesItsWholeLongPath) {
    wchar_t expected[1024] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"QEL_EXPECTED_EXE", expected, 1024), 0u);
    const std::wstring path = executablePath();
    EXPECT_GT(path.size(), 300u);
    EXPECT_EQ(CompareStringOrdinal(path.c_str(), -1, expected, -1, TRUE), CSTR_EQUAL)
        << "got " << path.size() << " units";
}

TEST(ElevationOnWindows, ExecutablePathOfAProgramInAFolderDeeperThan260Characters) {
    const std::wstring base = testcopy::scratchFolder(L"qel-deep-");
    const std::wstring folder =
        base + L"\\" + std::wstring(120, L'a') + L"\\" + std::wstring(120, L'b') + L"\\" + std::wstring(60, L'c');
    ASSERT_GT(folder.size() + 9, 300u);
    ASSERT_TRUE(testcopy::placeCopy(folder, L"copy.exe"));
    SetEnvironmentVariableW(L"QEL_EXPECTED_EXE", (folder + L"\\copy.exe").c_str());
    EXPECT_EQ(
        testcopy::runCopyThroughHostShell(folder, L"copy.exe", L"ElevationChild.DISABLED_SeesItsWholeLongPath", base),
        0);
    SetEnvironmentVariableW(L"QEL_EXPECTED_EXE", nullptr);
    testcopy::removeTree(base);
}
