// Which App Installer package folder an elevated process takes winget from.
#include <gtest/gtest.h>

#include "installer/winget.h"

TEST(WingetPath, TheNewestPackageOfTheMachinesArchitectureOrNeutral) {
    const std::vector<std::wstring> x64 = {L"x64", L"neutral"};
    const std::wstring a = L"Microsoft.DesktopAppInstaller_1.21.3482.0_x64__8wekyb3d8bbwe";
    const std::wstring b = L"Microsoft.DesktopAppInstaller_1.22.10582.0_x64__8wekyb3d8bbwe";
    const std::wstring c = L"Microsoft.DesktopAppInstaller_1.9.99999.0_x64__8wekyb3d8bbwe";
    const struct {
        std::vector<std::wstring> names;
        std::wstring chosen;
    } cases[] = {
        // Numbers, not text: 1.22 is newer than 1.9 and than 1.21.
        {{a, c, b}, b},
        {{L"Microsoft.DesktopAppInstaller_1.22.10582.0_neutral__8wekyb3d8bbwe", a},
         L"Microsoft.DesktopAppInstaller_1.22.10582.0_neutral__8wekyb3d8bbwe"},
        // On a tie the machine's own architecture wins over neutral.
        {{L"Microsoft.DesktopAppInstaller_1.22.10582.0_neutral__8wekyb3d8bbwe", b}, b},
        {{L"microsoft.desktopappinstaller_1.2.3.4_X64__8WEKYB3D8BBWE"},
         L"microsoft.desktopappinstaller_1.2.3.4_X64__8WEKYB3D8BBWE"},
        // Another architecture, another publisher, another package, or no version: none of them.
        {{L"Microsoft.DesktopAppInstaller_9.0.0.0_arm64__8wekyb3d8bbwe"}, L""},
        {{L"Microsoft.DesktopAppInstaller_9.0.0.0_x64__someoneelse00"}, L""},
        {{L"Microsoft.DesktopAppInstaller.Extra_9.0.0.0_x64__8wekyb3d8bbwe"}, L""},
        {{L"Microsoft.DesktopAppInstaller__x64__8wekyb3d8bbwe",
          L"Microsoft.DesktopAppInstaller_1..2_x64__8wekyb3d8bbwe",
          L"Microsoft.DesktopAppInstaller_1.2a_x64__8wekyb3d8bbwe"},
         L""},
        {{}, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(newestAppInstallerFolder(c.names, x64), c.chosen) << c.names.size() << " names";
    }
}
