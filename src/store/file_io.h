// The few file-system operations behind the data files. file_io_win32.cpp does them with CreateFileW and
// its kin; the native build uses a stand-in over the host file system (tests/fakes/file_io_fake.cpp).
// Every file is opened without newline translation, so the bytes written are the bytes stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The account's local application-data folder below its profile, as the token names the profile
// ("C:\Users\NAME" + "\AppData\Local"): never the shell's redirectable name for it (User Shell Folders, which
// every program of the account may point at System32 or the machine-wide folder), an environment variable or
// the current folder; nullopt when the profile is unknown.
std::optional<std::wstring> localAppDataFolder();

// Creates the folder when it is missing, owned by the account with full control for it, the Administrators
// and SYSTEM only, nothing inherited. True only when a plain folder stands at the path, reached from the root
// of its drive without a link on the way: a link, junction or mount point could send every file written into
// it somewhere else, so it does not count.
bool makePlainFolder(const std::wstring& path);

// Every data file is opened as itself, never followed through a link: a path that names a reparse point (a
// symbolic link, a junction, a mount point), a folder, or a file with more than one name (a hard link into
// some other folder) is refused, before anything is read or changed, as if it could not be opened. Nor is its
// folder found by name at each step: each operation opens the folder once, without a link on the way, and
// works relative to that handle, so a folder swapped for a link meanwhile cannot redirect it. An elevated
// instance writes into a folder the signed-in user controls; this keeps it to the files it means.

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

// Appends at the end of the file, creating it when absent. The file is checked on the handle that writes, so
// no link can be swapped in between the check and the write.
bool appendFileBytes(const std::wstring& path, std::string_view bytes);

// Appends `line` at the end of the file, creating it when absent. When the file does not end in an LF (a
// damaged or hand-edited file whose last line was never ended), an LF is written first, so that the line
// always stands on a line of its own. The last byte is read through the same handle the line is written by,
// which is checked like every other, so no link can be swapped in between.
bool appendFileLine(const std::wstring& path, std::string_view line);

// Creates the file or empties it, and writes the bytes. `shared` lets other handles read and write meanwhile.
// An existing file is checked before it is emptied.
bool writeFileBytes(const std::wstring& path, std::string_view bytes, bool shared = true);

// Writes the bytes to a new temporary file beside `path`, under a name nobody can guess, flushes them to disk
// and then renames that file over `path` through its own handle, in one step. Whatever happens, `path` holds
// either its old content or the new one, never a part of either; a `path` that is a link is refused. Windows
// refuses to replace a file that some handle holds open without delete sharing, so a refused rename is
// retried for about 200 ms. On failure the temporary file is removed.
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

// Deletes the file through the handle that was checked, so only the file itself can go.
bool removeFile(const std::wstring& path);

// GetFileAttributesW finds something at the path.
bool fileExists(const std::wstring& path);
