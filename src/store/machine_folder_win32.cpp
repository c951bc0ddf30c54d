// The machine-wide folder through the Windows security API: the known-folder path, the folder and its record
// file opened relative to ProgramData's handle (never through a reparse point), their owners and access lists
// described for the decision, a creation with an explicit descriptor, and a move aside by handle.
#include <windows.h>

#include <sddl.h>
#include <shlobj.h>

#include "base/process_user_win32.h"
#include "base/unique_handle_win32.h"
#include "store/folder_security_win32.h"
#include "store/folder_walk_win32.h"
#include "store/machine_folder.h"
#include "store/machine_folder_win32.h"


namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr ULONG kOpenExisting = 1;   // FILE_OPEN
constexpr ULONG kOnlyAFolder = 0x1;  // FILE_DIRECTORY_FILE
constexpr ULONG kNotAFolder = 0x40;  // FILE_NON_DIRECTORY_FILE

// A path's folder and its last name.
bool split(const std::wstring& path, std::wstring& folder, std::wstring& name) {
    const size_t cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut + 1 >= path.size()) {
        return false;
    }
    folder = path.substr(0, cut);
    name = path.substr(cut + 1);
    return true;
}

bool isPlain(HANDLE object, DWORD wantDirectory) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(object, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == wantDirectory &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
           (wantDirectory != 0 || info.nNumberOfLinks == 1);
}

}  // namespace

bool trustedFolderOwner(PSID owner) {
    const SidKind kind = sidKindOf(owner);
    return kind == SidKind::Administrators || kind == SidKind::System || kind == SidKind::TrustedInstaller;
}

FolderTrust folderTrustOfOwner(PSID owner) {
    PSECURITY_DESCRIPTOR raw = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kMachineFolderSecurityText, SDDL_REVISION_1, &raw,
                                                              nullptr)) {
        return FolderTrust::Unreadable;
    }
    SecurityDescription folder = describeSecurity(raw);
    LocalFree(raw);
    const std::wstring wine = wineFileOwner();
    const bool wineOwner = !wine.empty() && owner != nullptr && IsValidSid(owner) && sidText(owner) == wine;
    folder.owner = wineOwner ? SidKind::Administrators : sidKindOf(owner);
    return trustFromSecurity(folder, nullptr);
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
    std::wstring parentPath;
    std::wstring name;
    if (!split(path, parentPath, name)) {
        return FolderTrust::Unreadable;
    }
    const OpenFolder parent = openFolderWithoutLinks(parentPath);
    if (!parent) {
        return FolderTrust::Unreadable;
    }
    // Opened as itself: a junction or link is looked at, never what it points at.
    UniqueKernelHandle folder;
    const LONG status = openInFolder(parent.handle.get(), name, READ_CONTROL | FILE_READ_ATTRIBUTES | FILE_LIST_DIRECTORY,
                                     kShareAll, kOpenExisting, 0, folder);
    if (!folder) {
        return isNotFound(status) ? FolderTrust::Missing : FolderTrust::Unreadable;
    }
    if (!isPlain(folder.get(), FILE_ATTRIBUTE_DIRECTORY) || !listedAsItself(parent.handle.get(), name, folder.get()) ||
        !finalPathIs(folder.get(), path)) {
        return FolderTrust::NotAFolder;
    }
    SecurityDescription folderSecurity;
    if (!describeObject(folder.get(), folderSecurity)) {
        return FolderTrust::Unreadable;
    }
    // The record file, when there is one, is judged with the folder: a file that others may write, or that
    // someone else made before the folder was closed to them, holds what they chose.
    UniqueKernelHandle file;
    const LONG fileStatus = openInFolder(folder.get(), L"undo.txt", READ_CONTROL | FILE_READ_ATTRIBUTES, kShareAll,
                                         kOpenExisting, kNotAFolder, file);
    if (!file) {
        if (!isNotFound(fileStatus)) {
            return FolderTrust::TooOpen;  // a folder under its name, or a file no administrator may look at
        }
        return trustFromSecurity(folderSecurity, nullptr);
    }
    SecurityDescription fileSecurity;
    if (!isPlain(file.get(), 0) || !listedAsItself(folder.get(), L"undo.txt", file.get())) {
        return FolderTrust::TooOpen;
    }
    if (!describeObject(file.get(), fileSecurity)) {
        return FolderTrust::Unreadable;
    }
    return trustFromSecurity(folderSecurity, &fileSecurity);
}

bool createProtectedFolder(const std::wstring& path) {
    return static_cast<bool>(makeFolderWithoutLinks(path, kMachineFolderSecurityText));
}

bool renameAside(const std::wstring& path, const std::wstring& newName) {
    std::wstring parentPath;
    std::wstring name;
    if (!split(path, parentPath, name)) {
        return false;
    }
    const OpenFolder parent = openFolderWithoutLinks(parentPath);
    if (!parent) {
        return false;
    }
    // DELETE, which ProgramData's full control for the administrators grants on anything in it, whoever owns it.
    UniqueKernelHandle thing;
    openInFolder(parent.handle.get(), name, DELETE | FILE_READ_ATTRIBUTES, kShareAll, kOpenExisting, 0, thing);
    return thing && renameInFolder(thing.get(), parent.handle.get(), newName, false);
}
