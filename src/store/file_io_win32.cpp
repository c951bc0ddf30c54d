// The data files through the Windows file API: no C runtime stream, so no newline translation, and every
// share mode chosen on purpose. Each operation opens the file's folder once as a handle, walked from the root
// of its drive without following a link (folder_walk_win32.h), and opens, creates and renames the file
// relative to it: a folder swapped for a link meanwhile never redirects the operation.
#include <windows.h>
// After windows.h, which they need.
#include <ntsecapi.h>
#include <userenv.h>

#include <algorithm>
#include <vector>

#include "base/process_user_win32.h"
#include "base/unique_handle_win32.h"
#include "store/file_io.h"
#include "store/folder_security.h"
#include "store/folder_walk_win32.h"

namespace {

// Readers and the appending writer deny nothing: the batch worker appends while the history page reads, and
// the trim's replace must succeed while a reader still holds the log open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// How long replaceFileBytes waits, in all, for a reader to let go of the file: 20 x 10 ms.
constexpr int kReplaceAttempts = 20;
constexpr DWORD kReplaceRetryMs = 10;

// NtCreateFile's dispositions and the create option that refuses a folder.
constexpr ULONG kOpenExisting = 1;  // FILE_OPEN
constexpr ULONG kCreateNew = 2;     // FILE_CREATE
constexpr ULONG kOpenAlways = 3;    // FILE_OPEN_IF
constexpr ULONG kNotAFolder = 0x40;  // FILE_NON_DIRECTORY_FILE

// The local application-data folder below the account's profile.
constexpr wchar_t kLocalAppDataBelowProfile[] = L"\\AppData\\Local";

// A data file: its folder and its one name in it.
struct Spot {
    std::wstring folder;
    std::wstring name;
};

Spot spotOf(const std::wstring& path) {
    const size_t cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut + 1 >= path.size()) {
        return {};
    }
    return {path.substr(0, cut), path.substr(cut + 1)};
}

// What opening a data file found.
enum class Found { Opened, Missing, Refused };

// The file, and the handle of the folder it was opened in, which a rename goes through.
struct DataFile {
    Found found = Found::Refused;
    UniqueKernelHandle folder;
    UniqueKernelHandle file;
    explicit operator bool() const { return found == Found::Opened; }
};

// A file with one name that is neither a folder nor a reparse point, as the handle itself tells it, that
// its folder lists as itself, and whose final path is the one asked for: a link at the name, which Wine
// follows without a word, shows in the listing.
bool isPlainFile(HANDLE folder, HANDLE file, const Spot& spot) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(file, &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0 &&
           info.nNumberOfLinks == 1 && listedAsItself(folder, spot.name, file) &&
           finalPathIs(file, spot.folder + L"\\" + spot.name);
}

// Opens the data file itself: its folder walked without links, then the file relative to it, opened as
// itself (a link as the link, never what it points at) and refused along with folders and hard links, on the
// very handle the caller goes on to use. Dispositions that would change an existing file on opening
// (overwrite, supersede) are never used here: a hard-linked file would be emptied before it could be looked at.
DataFile openDataFile(const std::wstring& path, DWORD access, DWORD share, ULONG disposition) {
    DataFile data;
    const Spot spot = spotOf(path);
    if (spot.name.empty()) {
        return data;
    }
    OpenFolder folder = openFolderWithoutLinks(spot.folder);
    if (!folder) {
        data.found = folder.status == FolderOpened::Missing ? Found::Missing : Found::Refused;
        return data;
    }
    const LONG status =
        openInFolder(folder.handle.get(), spot.name, access | FILE_READ_ATTRIBUTES, share, disposition, kNotAFolder,
                     data.file);
    if (!data.file) {
        data.found = isNotFound(status) ? Found::Missing : Found::Refused;
        return data;
    }
    if (!isPlainFile(folder.handle.get(), data.file.get(), spot)) {
        data.file.reset();
        return data;
    }
    data.found = Found::Opened;
    data.folder = std::move(folder.handle);
    return data;
}

// Marks the open file for deletion; it goes when the last handle closes.
bool deleteThrough(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// A temporary name beside the file that nobody can guess (16 bytes of the system's random numbers in hex),
// so nothing can be planted under it beforehand; empty when no random numbers came.
std::wstring unguessableNameBeside(const std::wstring& name) {
    unsigned char random[16];
    if (!RtlGenRandom(random, sizeof random)) {
        return {};
    }
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    std::wstring temporary = name + L".";
    for (const unsigned char byte : random) {
        temporary.push_back(kHex[byte >> 4]);
        temporary.push_back(kHex[byte & 15]);
    }
    return temporary + L".tmp";
}

// Whether replacing the name in the folder can only ever replace a plain file of ours: nothing is there yet,
// or a file that passes the same check as every other open.
bool mayReplace(HANDLE folder, const Spot& spot) {
    UniqueKernelHandle existing;
    const LONG status = openInFolder(folder, spot.name, FILE_READ_ATTRIBUTES, kShareAll, kOpenExisting, 0, existing);
    if (!existing) {
        return isNotFound(status);
    }
    return isPlainFile(folder, existing.get(), spot);
}

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// Reads from the file's position to its end, or fails once it has read more than maxBytes (then `out` holds
// maxBytes + 1 bytes, which the caller may keep or drop). Reads until the end rather than trusting a size
// taken up front: a line may be appended meanwhile. On a read error `out` is emptied.
bool readToEnd(HANDLE file, std::string& out, size_t maxBytes) {
    char chunk[65536];
    for (;;) {
        const size_t room = maxBytes + 1 - out.size();
        DWORD got = 0;
        if (!ReadFile(file, chunk, static_cast<DWORD>(std::min<size_t>(room, sizeof chunk)), &got, nullptr)) {
            out.clear();
            return false;
        }
        if (got == 0) {
            return true;
        }
        out.append(chunk, got);
        if (out.size() > maxBytes) {
            return false;
        }
    }
}

}  // namespace

std::optional<std::wstring> localAppDataFolder() {
    // The profile's own folder, from the token: the shell's name for the folder follows the account's
    // registry (User Shell Folders), which every program of the account may point anywhere, System32 or the
    // machine-wide folder included, for an elevated instance to write into.
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) {
        return std::nullopt;
    }
    const UniqueKernelHandle token(raw);
    DWORD units = 0;
    GetUserProfileDirectoryW(token.get(), nullptr, &units);
    if (units == 0 || units > 32768) {
        return std::nullopt;
    }
    std::wstring profile(units, L'\0');
    if (!GetUserProfileDirectoryW(token.get(), profile.data(), &units)) {
        return std::nullopt;
    }
    profile.resize(wcsnlen(profile.c_str(), profile.size()));
    while (!profile.empty() && profile.back() == L'\\') {
        profile.pop_back();
    }
    if (profile.empty()) {
        return std::nullopt;
    }
    return profile + kLocalAppDataBelowProfile;
}

bool makePlainFolder(const std::wstring& path) {
    if (path.empty()) {
        return false;
    }
    // Made with the account and the machine's administrators only, nothing inherited from the folder above.
    std::vector<BYTE> user = processUserSid();
    const std::wstring sid = user.empty() ? std::wstring() : sidText(user.data());
    return !sid.empty() && static_cast<bool>(makeFolderWithoutLinks(path, userFolderSecurityText(sid)));
}

bool readFileBytes(const std::wstring& path, std::string& out, size_t maxBytes) {
    out.clear();
    const DataFile data = openDataFile(path, GENERIC_READ, kShareAll, kOpenExisting);
    if (!data || !readToEnd(data.file.get(), out, maxBytes)) {
        out.clear();
        return false;
    }
    return true;
}

bool readFileTail(const std::wstring& path, std::string& out, size_t maxBytes, bool& wholeFile) {
    out.clear();
    wholeFile = true;
    const DataFile data = openDataFile(path, GENERIC_READ, kShareAll, kOpenExisting);
    HANDLE file = data.file.get();
    LARGE_INTEGER size{};
    if (!data || !GetFileSizeEx(file, &size)) {
        return false;
    }
    if (static_cast<uint64_t>(size.QuadPart) > maxBytes) {
        LARGE_INTEGER start{};
        start.QuadPart = size.QuadPart - static_cast<LONGLONG>(maxBytes);
        if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
            return false;
        }
        wholeFile = false;
    }
    // Lines appended since the size was taken are cut off, not counted: the tail stays within its bound.
    if (readToEnd(file, out, maxBytes)) {
        return true;
    }
    if (out.size() > maxBytes) {
        out.resize(maxBytes);
        return true;
    }
    return false;
}

bool appendFileBytes(const std::wstring& path, std::string_view bytes) {
    // Append access only: every write lands at the current end of the file.
    const DataFile data = openDataFile(path, FILE_APPEND_DATA, kShareAll, kOpenAlways);
    return data && writeAll(data.file.get(), bytes);
}

bool writeFileBytes(const std::wstring& path, std::string_view bytes, bool shared) {
    // Opened as it is, checked, and only then cut to what is written.
    const DataFile data = openDataFile(path, GENERIC_WRITE, shared ? kShareAll : 0, kOpenAlways);
    return data && writeAll(data.file.get(), bytes) && SetEndOfFile(data.file.get());
}

bool replaceFileBytes(const std::wstring& path, std::string_view bytes) {
    const Spot spot = spotOf(path);
    const std::wstring temporary = spot.name.empty() ? std::wstring() : unguessableNameBeside(spot.name);
    if (temporary.empty()) {
        return false;
    }
    const OpenFolder folder = openFolderWithoutLinks(spot.folder);
    if (!folder) {
        return false;
    }
    // A new file, which fails on anything already there, a link included; no sharing, so nobody can open it
    // (or link to it) before it has its final name.
    UniqueKernelHandle file;
    openInFolder(folder.handle.get(), temporary, GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES, 0, kCreateNew,
                 kNotAFolder, file);
    if (!file) {
        return false;
    }
    // On disk before the rename, or a power loss could leave the renamed file empty.
    if (!isPlainFile(folder.handle.get(), file.get(), Spot{spot.folder, temporary}) || !writeAll(file.get(), bytes) ||
        !FlushFileBuffers(file.get()) || !mayReplace(folder.handle.get(), spot)) {
        deleteThrough(file.get());
        return false;
    }
    // Windows will not replace a file that another handle holds open without delete sharing. The program's
    // own readers hold a file only for one read, so a refused rename is tried again for a moment before
    // giving up; the old file then stays whole (the history's next append trims it). The rename acts on the
    // name in the folder this operation checked, so a link at that name would be replaced, never followed.
    for (int attempt = 0;; ++attempt) {
        if (renameInFolder(file.get(), folder.handle.get(), spot.name, true)) {
            return true;
        }
        const DWORD error = GetLastError();
        if (attempt == kReplaceAttempts - 1 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
            break;
        }
        Sleep(kReplaceRetryMs);
    }
    deleteThrough(file.get());
    return false;
}

int64_t fileSize(const std::wstring& path) {
    const DataFile data = openDataFile(path, FILE_READ_ATTRIBUTES, kShareAll, kOpenExisting);
    LARGE_INTEGER size{};
    if (!data || !GetFileSizeEx(data.file.get(), &size)) {
        return -1;
    }
    return size.QuadPart;
}

std::optional<FileStamp> fileStamp(const std::wstring& path) {
    // Only tells one version from the next for a cache; every read of the contents goes through the checks.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    const auto join = [](DWORD high, DWORD low) {
        return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
    };
    return FileStamp{join(data.nFileSizeHigh, data.nFileSizeLow),
                     join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime)};
}

bool removeFile(const std::wstring& path) {
    const DataFile data = openDataFile(path, DELETE, kShareAll, kOpenExisting);
    return data && deleteThrough(data.file.get());
}

bool fileExists(const std::wstring& path) {
    // Anything at the name counts, a link or a folder included; only a name that leads nowhere does not.
    const Spot spot = spotOf(path);
    if (spot.name.empty()) {
        return false;
    }
    const OpenFolder folder = openFolderWithoutLinks(spot.folder);
    if (!folder) {
        return folder.status == FolderOpened::Refused;
    }
    UniqueKernelHandle found;
    return !isNotFound(openInFolder(folder.handle.get(), spot.name, FILE_READ_ATTRIBUTES, kShareAll, kOpenExisting, 0,
                                    found));
}

FileRead readFileIfPresent(const std::wstring& path, std::string& out, size_t maxBytes) {
    out.clear();
    const DataFile data = openDataFile(path, GENERIC_READ, kShareAll, kOpenExisting);
    if (data.found == Found::Missing) {
        return FileRead::Missing;
    }
    // Anything else that is there (a file held open without sharing, one this account may not read, one too
    // long, a folder, a link) is kept as it is.
    if (!data || !readToEnd(data.file.get(), out, maxBytes)) {
        out.clear();
        return FileRead::Unreadable;
    }
    return FileRead::Read;
}

bool appendFileLine(const std::wstring& path, std::string_view line) {
    // Append access for the writes (each lands at the current end), read access for the last byte.
    const DataFile data = openDataFile(path, FILE_APPEND_DATA | FILE_READ_DATA, kShareAll, kOpenAlways);
    HANDLE file = data.file.get();
    LARGE_INTEGER size{};
    if (!data || !GetFileSizeEx(file, &size)) {
        return false;
    }
    std::string bytes;
    bytes.reserve(line.size() + 1);
    if (size.QuadPart > 0) {
        LARGE_INTEGER last{};
        last.QuadPart = size.QuadPart - 1;
        char lastByte = 0;
        DWORD got = 0;
        if (!SetFilePointerEx(file, last, nullptr, FILE_BEGIN) || !ReadFile(file, &lastByte, 1, &got, nullptr) ||
            got != 1) {
            return false;
        }
        if (lastByte != '\n') {
            bytes.push_back('\n');
        }
    }
    bytes.append(line);
    // One write for both, so that no other appender's line can come between the LF and the line.
    return writeAll(file, bytes);
}
