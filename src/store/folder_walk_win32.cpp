// Folders walked name by name from the root of their drive, and files relative to them, through the native
// calls that take a root directory (NtCreateFile, and NtSetInformationFile for a rename): the Win32 calls
// take full paths only.
#include "store/folder_walk_win32.h"

// After windows.h, which they need.
#include <sddl.h>
#include <winternl.h>

#include <vector>

namespace {

constexpr LONG kStatusSuccess = 0;
constexpr LONG kStatusNameNotFound = static_cast<LONG>(0xC0000034);
constexpr LONG kStatusPathNotFound = static_cast<LONG>(0xC000003A);
constexpr LONG kStatusUnavailable = static_cast<LONG>(0xC0000001);  // STATUS_UNSUCCESSFUL
constexpr ULONG kOpen = 1;                                          // FILE_OPEN

// FileRenameInformation, whose structure is FILE_RENAME_INFO's; FileIdBothDirectoryInformation, whose entries
// are FILE_ID_BOTH_DIR_INFO's.
constexpr int kFileRenameInformation = 10;
constexpr int kFileIdBothDirectoryInformation = 37;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Enough to go through a folder, look at it and list it; what a folder on the way is opened with.
constexpr ACCESS_MASK kFolderAccess = FILE_TRAVERSE | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

using NtCreateFileCall = LONG(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PLARGE_INTEGER,
                                      ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
using NtSetInformationFileCall = LONG(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, int);
using NtQueryDirectoryFileCall = LONG(NTAPI*)(HANDLE, HANDLE, PVOID, PVOID, PIO_STATUS_BLOCK, PVOID, ULONG, int, BOOLEAN,
                                              PUNICODE_STRING, BOOLEAN);
using RtlNtStatusToDosErrorCall = ULONG(NTAPI*)(LONG);

// ntdll is in every process from its first instruction; its calls are looked up once.
struct Native {
    NtCreateFileCall createFile = nullptr;
    NtSetInformationFileCall setInformation = nullptr;
    NtQueryDirectoryFileCall queryDirectory = nullptr;
    RtlNtStatusToDosErrorCall toError = nullptr;
};

const Native& native() {
    static const Native calls = [] {
        Native n;
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        if (ntdll != nullptr) {
            n.createFile = reinterpret_cast<NtCreateFileCall>(
                reinterpret_cast<void*>(GetProcAddress(ntdll, "NtCreateFile")));
            n.setInformation = reinterpret_cast<NtSetInformationFileCall>(
                reinterpret_cast<void*>(GetProcAddress(ntdll, "NtSetInformationFile")));
            n.queryDirectory = reinterpret_cast<NtQueryDirectoryFileCall>(
                reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryDirectoryFile")));
            n.toError = reinterpret_cast<RtlNtStatusToDosErrorCall>(
                reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlNtStatusToDosError")));
        }
        return n;
    }();
    return calls;
}

void freeLocal(HLOCAL memory) {
    LocalFree(memory);
}
using UniqueLocal = UniqueHandle<HLOCAL, freeLocal>;

// The names of a full path below a drive letter, the drive's root ("C:\") first; empty for any other form.
std::vector<std::wstring> namesOf(const std::wstring& path) {
    if (path.size() < 3 || !iswalpha(path[0]) || path[1] != L':' || path[2] != L'\\') {
        return {};
    }
    std::vector<std::wstring> names{path.substr(0, 3)};
    size_t start = 3;
    while (start < path.size()) {
        const size_t end = path.find(L'\\', start);
        const std::wstring name = path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (name.empty() || name == L"." || name == L".." || name.find_first_of(L"/:*?\"<>|") != std::wstring::npos) {
            return {};
        }
        names.push_back(name);
        if (end == std::wstring::npos) {
            break;
        }
        start = end + 1;
    }
    return names;
}

// A folder as its own handle tells it: a folder, and no link, junction or mount point.
bool isPlainFolder(HANDLE folder) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(folder, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

std::wstring withoutTrailingSeparator(std::wstring path) {
    while (path.size() > 3 && path.back() == L'\\') {
        path.pop_back();
    }
    return path;
}

// The walk itself; with `securityText`, the last name is created with it when missing.
OpenFolder walk(const std::wstring& asked, const std::wstring* securityText) {
    OpenFolder result;
    const std::wstring path = withoutTrailingSeparator(asked);
    const std::vector<std::wstring> names = namesOf(path);
    if (names.empty()) {
        return result;  // Refused
    }
    HANDLE root = CreateFileW(names.front().c_str(), kFolderAccess, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (root == INVALID_HANDLE_VALUE) {
        result.status = FolderOpened::Missing;
        return result;
    }
    UniqueKernelHandle folder(root);
    UniqueLocal security;
    for (size_t i = 1; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (last && securityText != nullptr) {
            PSECURITY_DESCRIPTOR made = nullptr;
            if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(securityText->c_str(), SDDL_REVISION_1, &made,
                                                                      nullptr)) {
                return result;
            }
            security.reset(made);
            descriptor = made;
        }
        UniqueKernelHandle next;
        const ACCESS_MASK access = kFolderAccess | (last ? READ_CONTROL : 0);
        const LONG status = openInFolder(folder.get(), names[i], access, kShareAll,
                                         descriptor != nullptr ? FILE_OPEN_IF : FILE_OPEN, FILE_DIRECTORY_FILE, next,
                                         descriptor);
        if (status != kStatusSuccess) {
            result.status = isNotFound(status) ? FolderOpened::Missing : FolderOpened::Refused;
            return result;
        }
        if (!isPlainFolder(next.get()) || !listedAsItself(folder.get(), names[i], next.get())) {
            return result;
        }
        folder = std::move(next);
    }
    // Every name was opened as itself; the final path shows what a check of each name alone cannot (Wine, for
    // one, follows a Unix link without saying so, and resolves it in the path it reports).
    if (!finalPathIs(folder.get(), path)) {
        return result;
    }
    result.status = FolderOpened::Opened;
    result.handle = std::move(folder);
    return result;
}

}  // namespace

bool listedAsItself(HANDLE folder, std::wstring_view name, HANDLE opened) {
    const Native& calls = native();
    BY_HANDLE_FILE_INFORMATION info{};
    if (calls.queryDirectory == nullptr || !GetFileInformationByHandle(opened, &info) || name.empty() ||
        name.size() > 255) {
        return false;
    }
    // A listing keeps the name it was first asked for for the life of its handle, so each is made through a
    // handle of its own: the folder opened again through its own handle (an empty name relative to it).
    UNICODE_STRING none{};
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &none, 0, folder, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE raw = nullptr;
    if (calls.createFile(&raw, FILE_LIST_DIRECTORY | SYNCHRONIZE, &attributes, &io, nullptr, 0, kShareAll, kOpen,
                         FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0) != kStatusSuccess) {
        return false;
    }
    const UniqueKernelHandle listing(raw);
    // One entry, the one of that name (the names the program uses hold no wildcard), from the start.
    alignas(8) unsigned char buffer[sizeof(FILE_ID_BOTH_DIR_INFO) + 256 * sizeof(wchar_t)];
    UNICODE_STRING mask;
    mask.Buffer = const_cast<PWSTR>(name.data());
    mask.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    mask.MaximumLength = mask.Length;
    if (calls.queryDirectory(listing.get(), nullptr, nullptr, nullptr, &io, buffer, sizeof buffer,
                             kFileIdBothDirectoryInformation, TRUE, &mask, TRUE) != kStatusSuccess) {
        return false;
    }
    const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer);
    const std::wstring_view listed(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
    const uint64_t listedId = static_cast<uint64_t>(entry->FileId.QuadPart);
    const uint64_t openedId = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return CompareStringOrdinal(listed.data(), static_cast<int>(listed.size()), name.data(),
                                static_cast<int>(name.size()), TRUE) == CSTR_EQUAL &&
           (entry->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
           (entry->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           listedId == openedId;
}

bool isNotFound(LONG status) {
    return status == kStatusNameNotFound || status == kStatusPathNotFound;
}

LONG openInFolder(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG share, ULONG disposition,
                  ULONG options, UniqueKernelHandle& out, PSECURITY_DESCRIPTOR security) {
    out.reset();
    const Native& calls = native();
    if (calls.createFile == nullptr || folder == nullptr || name.empty() ||
        name.find_first_of(L"\\/") != std::wstring_view::npos || name.size() > 255) {
        return kStatusUnavailable;
    }
    UNICODE_STRING text;
    text.Buffer = const_cast<PWSTR>(name.data());
    text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    text.MaximumLength = text.Length;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, folder, security);
    IO_STATUS_BLOCK io{};
    HANDLE handle = nullptr;
    const LONG status = calls.createFile(&handle, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL,
                                         share, disposition,
                                         options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT, nullptr, 0);
    if (status == kStatusSuccess) {
        out.reset(handle);
    }
    return status;
}

bool renameInFolder(HANDLE object, HANDLE folder, std::wstring_view name, bool replace) {
    const Native& calls = native();
    if (calls.setInformation == nullptr || name.empty() || name.find_first_of(L"\\/") != std::wstring_view::npos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = folder;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::copy(name.begin(), name.end(), info->FileName);
    IO_STATUS_BLOCK io{};
    const LONG status =
        calls.setInformation(object, &io, info, static_cast<ULONG>(buffer.size()), kFileRenameInformation);
    if (status != kStatusSuccess) {
        SetLastError(calls.toError != nullptr ? calls.toError(status) : ERROR_GEN_FAILURE);
        return false;
    }
    return true;
}

bool finalPathIs(HANDLE object, const std::wstring& expected) {
    std::wstring final(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD units = GetFinalPathNameByHandleW(object, final.data(), static_cast<DWORD>(final.size()),
                                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (units == 0) {
            return false;
        }
        if (units < final.size()) {
            final.resize(units);
            break;
        }
        final.assign(units + 1, L'\0');
    }
    constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
    std::wstring_view seen(final);
    if (seen.starts_with(kLongPrefix)) {
        seen.remove_prefix(kLongPrefix.size());
    }
    const std::wstring wanted = withoutTrailingSeparator(expected);
    std::wstring_view trimmed = seen;
    while (trimmed.size() > 3 && trimmed.back() == L'\\') {
        trimmed.remove_suffix(1);
    }
    return CompareStringOrdinal(trimmed.data(), static_cast<int>(trimmed.size()), wanted.data(),
                                static_cast<int>(wanted.size()), TRUE) == CSTR_EQUAL;
}

OpenFolder openFolderWithoutLinks(const std::wstring& path) {
    return walk(path, nullptr);
}

OpenFolder makeFolderWithoutLinks(const std::wstring& path, const std::wstring& securityText) {
    return walk(path, &securityText);
}
