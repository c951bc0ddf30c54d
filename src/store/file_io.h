// The few file-system operations behind the data files. file_io_win32.cpp does them with CreateFileW and
// its kin; the native build uses a stand-in over the host file system (tests/fakes/file_io_fake.cpp).
// Every file is opened without newline translation, so the bytes written are the bytes stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The whole value of an environment variable, however long; nullopt when it is not set.
std::optional<std::wstring> environmentVariable(const std::wstring& name);

// CreateDirectoryW without security attributes. False for a folder that already exists, too.
bool createFolder(const std::wstring& path);

// Reads the whole file, which may hold at most maxBytes: a longer one is damaged for its reader, and reading
// it whole could mean one allocation of gigabytes. The program's readers share read, write and delete
// access, so the writer can still append to the history log, and replace it when it trims, while a reader
// has it open. On failure (no file, a read error, more than maxBytes) `out` is left empty.
bool readFileBytes(const std::wstring& path, std::string& out, size_t maxBytes);

// What readFileIfPresent found.
enum class FileRead { Read, Missing, Unreadable };

// readFileBytes that tells a file that is not there from one that is there but could not be read (held by
// another program, access denied, longer than maxBytes, refused). A file of the second kind holds data that
// must not be replaced by a writer that never saw it.
FileRead readFileIfPresent(const std::wstring& path, std::string& out, size_t maxBytes);

// The last maxBytes bytes of the file, or the whole file when it is no longer; `wholeFile` says which. The
// same sharing as readFileBytes. On failure `out` is left empty.
bool readFileTail(const std::wstring& path, std::string& out, size_t maxBytes, bool& wholeFile);

// Appends at the end of the file, creating it when absent.
bool appendFileBytes(const std::wstring& path, std::string_view bytes);

// Appends `line` at the end of the file, creating it when absent. When the file does not end in an LF (a
// damaged or hand-edited file whose last line was never ended), an LF is written first, so that the line
// always stands on a line of its own. The last byte is read through the same handle the line is written by.
bool appendFileLine(const std::wstring& path, std::string_view line);

// Creates or truncates the file and writes the bytes. `shared` lets other handles read and write meanwhile.
bool writeFileBytes(const std::wstring& path, std::string_view bytes, bool shared = true);

// Writes the bytes to path + ".tmp" in the same folder, flushes them to disk and then moves that file over
// `path` in one step (MoveFileExW, replace and write-through). Whatever happens, `path` holds either its old
// content or the new one, never a part of either. Windows refuses to replace a file that some handle holds
// open, so a refused move is retried for about 200 ms. On failure the temporary file is removed.
bool replaceFileBytes(const std::wstring& path, std::string_view bytes);

// The size in bytes from a metadata-only open, or -1 when the file cannot be opened or queried.
int64_t fileSize(const std::wstring& path);

// What tells one version of a file from the next without reading it: its size and last-write time.
struct FileStamp {
    int64_t size = 0;
    int64_t lastWrite = 0;  // in the platform's own units; only compared
    bool operator==(const FileStamp&) const = default;
};

// One metadata query (GetFileAttributesExW), no handle kept. nullopt when nothing, or a folder, is there.
std::optional<FileStamp> fileStamp(const std::wstring& path);

// DeleteFileW.
bool removeFile(const std::wstring& path);

// GetFileAttributesW finds something at the path.
bool fileExists(const std::wstring& path);
