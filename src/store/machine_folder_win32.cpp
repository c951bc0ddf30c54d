// The machine-wide folder through the Windows security API: the known-folder path, the owner read from a
// handle to the folder itself (never through a reparse point), and a creation with an explicit DACL.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include "base/unique_handle_win32.h"
#include "store/machine_folder.h"
#include "store/machine_folder_win32.h"

namespace {

// Owner Administrators; protected (nothing inherited from ProgramData, which lets Users create and write);
// full control for Administrators and SYSTEM, read and execute (0x1200a9) for Users, on the folder and
// everything made in it.
constexpr wchar_t kProtectedFolderSddl[] = L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)";

// NT SERVICE\TrustedInstaller, the service SID of the Windows Modules Installer.
constexpr wchar_t kTrustedInstallerSid[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

// Wine gives every file the prefix's one user as owner, whatever was asked for, and nothing separates the
// processes of a prefix from each other; there that user is the owner to expect.
bool ownedByWineUser(PSID owner) {
    using WineVersion = const char*(__cdecl*)();
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr ||
        reinterpret_cast<WineVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version"))) == nullptr) {
        return false;
    }
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &rawToken)) {
        return false;
    }
    const UniqueKernelHandle token(rawToken);
    BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    DWORD size = 0;
    if (!GetTokenInformation(token.get(), TokenUser, buffer, sizeof buffer, &size)) {
        return false;
    }
    return EqualSid(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, owner) != FALSE;
}

}  // namespace

bool trustedFolderOwner(PSID owner) {
    if (owner == nullptr || !IsValidSid(owner)) {
        return false;
    }
    if (IsWellKnownSid(owner, WinBuiltinAdministratorsSid) || IsWellKnownSid(owner, WinLocalSystemSid)) {
        return true;
    }
    PSID trustedInstaller = nullptr;
    if (!ConvertStringSidToSidW(kTrustedInstallerSid, &trustedInstaller)) {
        return false;
    }
    const bool same = EqualSid(owner, trustedInstaller) != FALSE;
    LocalFree(trustedInstaller);
    return same;
}

FolderTrust folderTrustOfOwner(PSID owner) {
    return trustedFolderOwner(owner) || (owner != nullptr && ownedByWineUser(owner)) ? FolderTrust::Trusted
                                                                                      : FolderTrust::Foreign;
}

std::wstring programDataFolder() {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramData, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path != nullptr) {
        folder = path;
    }
    CoTaskMemFree(path);
    while (!folder.empty() && folder.back() == L'\\') {
        folder.pop_back();
    }
    return folder;
}

FolderTrust inspectFolderTrust(const std::wstring& path) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a junction or link itself, so what it points at is never judged
    // in its place; FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened at all.
    HANDLE raw = CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (raw == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FolderTrust::Missing
                                                                              : FolderTrust::Unreadable;
    }
    const UniqueKernelHandle folder(raw);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(folder.get(), &info)) {
        return FolderTrust::Unreadable;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return FolderTrust::NotAFolder;
    }
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(folder.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS) {
        return FolderTrust::Unreadable;
    }
    const FolderTrust trust = folderTrustOfOwner(owner);
    LocalFree(descriptor);
    return trust;
}

bool createProtectedFolder(const std::wstring& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kProtectedFolderSddl, SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
        return false;
    }
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof attributes;
    attributes.lpSecurityDescriptor = descriptor;
    const bool created = CreateDirectoryW(path.c_str(), &attributes) != FALSE;
    LocalFree(descriptor);
    return created;
}
