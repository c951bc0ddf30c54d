// The data files through the Windows file API: no C runtime stream, so no newline translation, and every
// share mode chosen on purpose.
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <ntsecapi.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

#include "base/unique_handle_win32.h"
#include "store/file_io.h"

namespace {

// Readers and the appending writer deny nothing: the batch worker appends while the history page reads, and
// the trim's replace must succeed while a reader still holds the log open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// How long replaceFileBytes waits, in all, for a reader to let go of the file: 20 x 10 ms.
constexpr int kReplaceAttempts = 20;
constexpr DWORD kReplaceRetryMs = 10;

// A file with one name that is neither a folder nor a reparse point, as the handle itself tells it.
bool isPlainFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(file, &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0 &&
           info.nNumberOfLinks == 1;
}

// Opens the data file itself: with FILE_FLAG_OPEN_REPARSE_POINT a link is opened as the link, never as what
// it points at, and then refused along with folders and hard links, on the very handle the caller goes on
// to use. Dispositions that would change an existing file on opening (CREATE_ALWAYS, TRUNCATE_EXISTING) are
// never used here: a hard-linked file would be emptied before it could be looked at.
UniqueKernelHandle openDataFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
    if (path.empty()) {
        return {};
    }
    HANDLE h = CreateFileW(path.c_str(), access | FILE_READ_ATTRIBUTES, share, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    UniqueKernelHandle file(h == INVALID_HANDLE_VALUE ? nullptr : h);
    if (!file || !isPlainFile(file.get())) {
        return {};
    }
    return file;
}

// Marks the open file for deletion; it goes when the last handle closes.
bool deleteThrough(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Renames the open file to `target`, replacing what is there. The rename acts on the name `target` itself,
// so a link at that name would be replaced, not followed.
bool renameThrough(HANDLE file, const std::wstring& target) {
    const size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::copy(target.begin(), target.end(), info->FileName);
    return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

// A temporary name beside the file that nobody can guess (16 bytes of the system's random numbers in hex),
// so nothing can be planted under it beforehand; empty when no random numbers came.
std::wstring unguessableNameBeside(const std::wstring& path) {
    unsigned char random[16];
    if (!RtlGenRandom(random, sizeof random)) {
        return {};
    }
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    std::wstring name = path + L".";
    for (const unsigned char byte : random) {
        name.push_back(kHex[byte >> 4]);
        name.push_back(kHex[byte & 15]);
    }
    return name + L".tmp";
}

// Whether replacing `path` can only ever replace a plain file of ours: nothing is there yet, or a file that
// passes the same check as every other open.
bool mayReplace(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND;
    }
    const UniqueKernelHandle existing(h);
    return isPlainFile(existing.get());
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
    PWSTR path = nullptr;
    // KF_FLAG_DONT_VERIFY: the folder is made below, where it is checked as well.
    const HRESULT found = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::optional<std::wstring> folder;
    if (SUCCEEDED(found) && path != nullptr && path[0] != L'\0') {
        folder = path;
    }
    CoTaskMemFree(path);
    return folder;
}

bool makePlainFolder(const std::wstring& path) {
    if (path.empty()) {
        return false;
    }
    CreateDirectoryW(path.c_str(), nullptr);  // an existing folder is fine: it is checked all the same
    HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    const UniqueKernelHandle folder(h);
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(folder.get(), &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

bool readFileBytes(const std::wstring& path, std::string& out, size_t maxBytes) {
    out.clear();
    UniqueKernelHandle file = openDataFile(path, GENERIC_READ, kShareAll, OPEN_EXISTING);
    if (!file || !readToEnd(file.get(), out, maxBytes)) {
        out.clear();
        return false;
    }
    return true;
}

bool readFileTail(const std::wstring& path, std::string& out, size_t maxBytes, bool& wholeFile) {
    out.clear();
    wholeFile = true;
    UniqueKernelHandle file = openDataFile(path, GENERIC_READ, kShareAll, OPEN_EXISTING);
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size)) {
        return false;
    }
    if (static_cast<uint64_t>(size.QuadPart) > maxBytes) {
        LARGE_INTEGER start{};
        start.QuadPart = size.QuadPart - static_cast<LONGLONG>(maxBytes);
        if (!SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) {
            return false;
        }
        wholeFile = false;
    }
    // Lines appended since the size was taken are cut off, not counted: the tail stays within its bound.
    if (readToEnd(file.get(), out, maxBytes)) {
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
    UniqueKernelHandle file = openDataFile(path, FILE_APPEND_DATA, kShareAll, OPEN_ALWAYS);
    return file && writeAll(file.get(), bytes);
}

bool writeFileBytes(const std::wstring& path, std::string_view bytes, bool shared) {
    // Opened as it is, checked, and only then cut to what is written.
    UniqueKernelHandle file = openDataFile(path, GENERIC_WRITE, shared ? kShareAll : 0, OPEN_ALWAYS);
    return file && writeAll(file.get(), bytes) && SetEndOfFile(file.get());
}

bool replaceFileBytes(const std::wstring& path, std::string_view bytes) {
    const std::wstring temporary = path.empty() ? std::wstring() : unguessableNameBeside(path);
    if (temporary.empty()) {
        return false;
    }
    // CREATE_NEW fails on anything already there, a link included; no sharing, so nobody can open it (or
    // link to it) before it has its final name.
    HANDLE h = CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    UniqueKernelHandle file(h);
    // On disk before the rename, or a power loss could leave the renamed file empty.
    if (!writeAll(file.get(), bytes) || !FlushFileBuffers(file.get()) || !mayReplace(path)) {
        deleteThrough(file.get());
        return false;
    }
    // Windows will not replace a file that another handle holds open without delete sharing. The program's
    // own readers hold a file only for one read, so a refused rename is tried again for a moment before
    // giving up; the old file then stays whole (the history's next append trims it).
    for (int attempt = 0;; ++attempt) {
        if (renameThrough(file.get(), path)) {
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
    UniqueKernelHandle file = openDataFile(path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING);
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size)) {
        return -1;
    }
    return size.QuadPart;
}

std::optional<FileStamp> fileStamp(const std::wstring& path) {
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
    UniqueKernelHandle file = openDataFile(path, DELETE, kShareAll, OPEN_EXISTING);
    return file && deleteThrough(file.get());
}

bool fileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

FileRead readFileIfPresent(const std::wstring& path, std::string& out, size_t maxBytes) {
    if (readFileBytes(path, out, maxBytes)) {
        return FileRead::Read;
    }
    // Only a path that leads nowhere is a missing file. Anything else that is there (a file held open
    // without sharing, one this account may not read, one too long, a folder) is kept as it is.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return FileRead::Missing;
        }
    }
    return FileRead::Unreadable;
}

bool appendFileLine(const std::wstring& path, std::string_view line) {
    // Append access for the writes (each lands at the current end), read access for the last byte.
    UniqueKernelHandle file = openDataFile(path, FILE_APPEND_DATA | FILE_READ_DATA, kShareAll, OPEN_ALWAYS);
    if (!file) {
        return false;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) {
        return false;
    }
    std::string bytes;
    bytes.reserve(line.size() + 1);
    if (size.QuadPart > 0) {
        LARGE_INTEGER last{};
        last.QuadPart = size.QuadPart - 1;
        char lastByte = 0;
        DWORD got = 0;
        if (!SetFilePointerEx(file.get(), last, nullptr, FILE_BEGIN) ||
            !ReadFile(file.get(), &lastByte, 1, &got, nullptr) || got != 1) {
            return false;
        }
        if (lastByte != '\n') {
            bytes.push_back('\n');
        }
    }
    bytes.append(line);
    // One write for both, so that no other appender's line can come between the LF and the line.
    return writeAll(file.get(), bytes);
}
