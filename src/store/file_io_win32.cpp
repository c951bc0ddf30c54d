// The data files through the Windows file API: no C runtime stream, so no newline translation, and every
// share mode chosen on purpose.
#include <windows.h>

#include <algorithm>

#include "base/unique_handle_win32.h"
#include "store/file_io.h"

namespace {

// Readers and the appending writer deny nothing: the batch worker appends while the history page reads, and
// the trim's replace must succeed while a reader still holds the log open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// How long replaceFileBytes waits, in all, for a reader to let go of the file: 20 x 10 ms.
constexpr int kReplaceAttempts = 20;
constexpr DWORD kReplaceRetryMs = 10;

UniqueKernelHandle openFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
    HANDLE h = CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return UniqueKernelHandle(h == INVALID_HANDLE_VALUE ? nullptr : h);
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

std::optional<std::wstring> environmentVariable(const std::wstring& name) {
    std::wstring buffer(260, L'\0');
    for (;;) {
        const DWORD units = GetEnvironmentVariableW(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (units == 0) {
            return std::nullopt;  // unset, or set to the empty text
        }
        if (units < buffer.size()) {
            buffer.resize(units);
            return buffer;
        }
        buffer.resize(units);  // too small: units is the size needed, terminator included
    }
}

bool createFolder(const std::wstring& path) {
    return CreateDirectoryW(path.c_str(), nullptr) != 0;
}

bool readFileBytes(const std::wstring& path, std::string& out, size_t maxBytes) {
    out.clear();
    UniqueKernelHandle file = openFile(path, GENERIC_READ, kShareAll, OPEN_EXISTING);
    if (!file || !readToEnd(file.get(), out, maxBytes)) {
        out.clear();
        return false;
    }
    return true;
}

bool readFileTail(const std::wstring& path, std::string& out, size_t maxBytes, bool& wholeFile) {
    out.clear();
    wholeFile = true;
    UniqueKernelHandle file = openFile(path, GENERIC_READ, kShareAll, OPEN_EXISTING);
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
    UniqueKernelHandle file = openFile(path, FILE_APPEND_DATA, kShareAll, OPEN_ALWAYS);
    return file && writeAll(file.get(), bytes);
}

bool writeFileBytes(const std::wstring& path, std::string_view bytes, bool shared) {
    UniqueKernelHandle file = openFile(path, GENERIC_WRITE, shared ? kShareAll : 0, CREATE_ALWAYS);
    return file && writeAll(file.get(), bytes);
}

bool replaceFileBytes(const std::wstring& path, std::string_view bytes) {
    const std::wstring temporary = path + L".tmp";
    {
        UniqueKernelHandle file = openFile(temporary, GENERIC_WRITE, 0, CREATE_ALWAYS);
        if (!file) {
            return false;
        }
        // On disk before the rename, or a power loss could leave the renamed log empty.
        if (!writeAll(file.get(), bytes) || !FlushFileBuffers(file.get())) {
            file.reset();
            DeleteFileW(temporary.c_str());
            return false;
        }
    }
    // A file that is open cannot be replaced, whatever its sharing. The program's own readers hold the log
    // only for the one read of a frame, so a refused move is tried again for a moment before giving up; the
    // log then stays whole and the next append trims it.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = GetLastError();
        if (attempt == kReplaceAttempts - 1 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
            break;
        }
        Sleep(kReplaceRetryMs);
    }
    DeleteFileW(temporary.c_str());
    return false;
}

int64_t fileSize(const std::wstring& path) {
    UniqueKernelHandle file = openFile(path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING);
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
    return DeleteFileW(path.c_str()) != 0;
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
    UniqueKernelHandle file = openFile(path, FILE_APPEND_DATA | FILE_READ_DATA, kShareAll, OPEN_ALWAYS);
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
