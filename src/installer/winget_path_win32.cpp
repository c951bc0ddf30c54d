// Finding winget without searching for it: in the App Installer package's own folder for an elevated
// process, in the user's alias folder otherwise.
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include "engine/elevation.h"
#include "installer/winget.h"

namespace {

std::wstring knownFolder(const KNOWNFOLDERID& id) {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path != nullptr) {
        folder = path;
    }
    CoTaskMemFree(path);
    return folder;
}

// The names of the App Installer package folders in `folder`.
std::vector<std::wstring> packageFolders(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW((folder + L"\\Microsoft.DesktopAppInstaller_*").c_str(), FindExInfoBasic,
                                           &found, FindExSearchLimitToDirectories, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            names.emplace_back(found.cFileName);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// The package architectures this machine runs, best first.
std::vector<std::wstring> machineArchitectures() {
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    switch (info.wProcessorArchitecture) {
        case PROCESSOR_ARCHITECTURE_ARM64:
            return {L"arm64", L"neutral"};
        case PROCESSOR_ARCHITECTURE_INTEL:
            return {L"x86", L"neutral"};
        default:
            return {L"x64", L"neutral"};
    }
}

// A file is there (an app execution alias counts: it is what starts the packaged program).
bool isFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

std::wstring wingetPathFor(bool elevated) {
    std::wstring path;
    if (elevated) {
        const std::wstring programFiles = knownFolder(FOLDERID_ProgramFiles);
        if (programFiles.empty()) {
            return {};
        }
        const std::wstring apps = programFiles + L"\\WindowsApps";
        const std::wstring package = newestAppInstallerFolder(packageFolders(apps), machineArchitectures());
        if (package.empty()) {
            return {};
        }
        path = apps + L"\\" + package + L"\\winget.exe";
    } else {
        const std::wstring local = knownFolder(FOLDERID_LocalAppData);
        if (local.empty()) {
            return {};
        }
        path = local + L"\\Microsoft\\WindowsApps\\winget.exe";
    }
    return isFile(path) ? path : std::wstring();
}

std::wstring wingetPath() {
    return wingetPathFor(isProcessElevated());
}
