#include "engine/windows_release.h"

#include "base/wide_text.h"
#include "engine/system_access.h"

namespace {

constexpr wchar_t kCurrentVersion[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
// EditionIDs are short words ("Core", "ServerDatacenter"); anything longer is not one.
constexpr size_t kLongestEdition = 64;

}  // namespace

WindowsRelease readWindowsRelease() {
    WindowsRelease release;
    std::wstring edition;
    if (regReadString(RegistryHive::HKLM, kCurrentVersion, L"EditionID", edition) && edition.size() <= kLongestEdition) {
        release.editionId = toUtf8(edition);
    }
    std::wstring build;
    if (regReadString(RegistryHive::HKLM, kCurrentVersion, L"CurrentBuildNumber", build) && !build.empty() &&
        build.size() <= 9) {
        uint32_t number = 0;
        for (const wchar_t c : build) {
            if (c < L'0' || c > L'9') {
                return release;  // not a build number: the build stays unknown
            }
            number = number * 10 + static_cast<uint32_t>(c - L'0');
        }
        release.build = number;
    }
    return release;
}
