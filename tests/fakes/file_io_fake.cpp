// Stand-in for the data-file operations on the native build, over the host file system, so the logic above
// them runs under the sanitizers against real files. Windows paths are mapped by turning each backslash
// into a slash. The shell's local application-data folder is the LOCALAPPDATA variable of the test process
// (tests point it at a temporary folder; unset, there is none). A host symbolic link stands for a Windows
// reparse point and a link count above one for a hard link: both are refused as the Windows build refuses
// them, which is how the native tests show the reparse-point cases that Wine cannot.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "base/wide_text.h"
#include "engine/system_access.h"
#include "fakes/fake_file_io.h"
#include "store/file_io.h"

namespace {

std::string hostPath(const std::wstring& path) {
    std::string out = toUtf8(path);
    for (char& c : out) {
        if (c == '\\') {
            c = '/';
        }
    }
    return out;
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// A regular file with one name, as the descriptor itself tells it.
bool isPlainFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

// O_NOFOLLOW: a symbolic link at the path is not followed (the open fails). Never O_TRUNC: a hard-linked
// file would be emptied before it could be looked at.
Fd openDataFile(const std::wstring& path, int flags) {
    if (path.empty()) {
        return Fd(-1);
    }
    Fd fd(::open(hostPath(path).c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (fd && !isPlainFile(fd.get())) {
        return Fd(-1);
    }
    return fd;
}

// As the Windows reader: to the end, or false once more than maxBytes were read; emptied on a read error.
bool readToEnd(int fd, std::string& out, size_t maxBytes) {
    char chunk[65536];
    for (;;) {
        const size_t room = maxBytes + 1 - out.size();
        const ssize_t got = ::read(fd, chunk, std::min(room, sizeof chunk));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            out.clear();
            return false;
        }
        if (got == 0) {
            return true;
        }
        out.append(chunk, static_cast<size_t>(got));
        if (out.size() > maxBytes) {
            return false;
        }
    }
}

}  // namespace

std::optional<std::wstring> localAppDataFolder() {
    const char* value = std::getenv("LOCALAPPDATA");
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return toWide(value);
}

bool makePlainFolder(const std::wstring& path) {
    if (path.empty()) {
        return false;
    }
    const std::string p = hostPath(path);
    ::mkdir(p.c_str(), 0755);
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool readFileBytes(const std::wstring& path, std::string& out, size_t maxBytes) {
    out.clear();
    Fd fd = openDataFile(path, O_RDONLY);
    if (!fd) {
        return false;
    }
    if (!readToEnd(fd.get(), out, maxBytes)) {
        out.clear();
        return false;
    }
    return true;
}

FileRead readFileIfPresent(const std::wstring& path, std::string& out, size_t maxBytes) {
    if (readFileBytes(path, out, maxBytes)) {
        return FileRead::Read;
    }
    struct stat st {};
    if (::stat(hostPath(path).c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        return FileRead::Missing;
    }
    return FileRead::Unreadable;
}

bool readFileTail(const std::wstring& path, std::string& out, size_t maxBytes, bool& wholeFile) {
    out.clear();
    wholeFile = true;
    Fd fd = openDataFile(path, O_RDONLY);
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0) {
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        if (::lseek(fd.get(), st.st_size - static_cast<off_t>(maxBytes), SEEK_SET) < 0) {
            return false;
        }
        wholeFile = false;
    }
    if (readToEnd(fd.get(), out, maxBytes)) {
        return true;
    }
    if (out.size() > maxBytes) {
        out.resize(maxBytes);
        return true;
    }
    return false;
}

bool appendFileBytes(const std::wstring& path, std::string_view bytes) {
    Fd fd = openDataFile(path, O_WRONLY | O_APPEND | O_CREAT);
    return fd && writeAll(fd.get(), bytes);
}

bool appendFileLine(const std::wstring& path, std::string_view line) {
    Fd fd = openDataFile(path, O_RDWR | O_APPEND | O_CREAT);
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0) {
        return false;
    }
    std::string bytes;
    if (st.st_size > 0) {
        char lastByte = 0;
        if (::pread(fd.get(), &lastByte, 1, st.st_size - 1) != 1) {
            return false;
        }
        if (lastByte != '\n') {
            bytes.push_back('\n');
        }
    }
    bytes.append(line);
    return writeAll(fd.get(), bytes);
}

bool writeFileBytes(const std::wstring& path, std::string_view bytes, bool /*shared*/) {
    Fd fd = openDataFile(path, O_WRONLY | O_CREAT);
    return fd && writeAll(fd.get(), bytes) && ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) == 0;
}

namespace {

std::wstring& refusedReplace() {
    static std::wstring path;
    return path;
}

}  // namespace

void fake::refuseReplacing(const std::wstring& path) {
    refusedReplace() = path;
}

bool replaceFileBytes(const std::wstring& path, std::string_view bytes) {
    if (path.empty() || (!refusedReplace().empty() && path == refusedReplace())) {
        return false;
    }
    const std::string target = hostPath(path);
    std::random_device random;
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".%08x%08x%08x%08x.tmp", random(), random(), random(), random());
    const std::string temporary = target + suffix;
    {
        // O_EXCL with O_NOFOLLOW: nothing that stands at the name, a link included, is opened.
        Fd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!fd) {
            return false;
        }
        if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
            ::unlink(temporary.c_str());
            return false;
        }
    }
    // As the Windows build: a target that is a link (symbolic or hard) is refused.
    struct stat st {};
    const bool mayReplace =
        ::lstat(target.c_str(), &st) != 0 ? errno == ENOENT : S_ISREG(st.st_mode) && st.st_nlink == 1;
    if (!mayReplace || std::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

int64_t fileSize(const std::wstring& path) {
    Fd fd = openDataFile(path, O_RDONLY);
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0) {
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

std::optional<FileStamp> fileStamp(const std::wstring& path) {
    struct stat st {};
    if (::stat(hostPath(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        return std::nullopt;
    }
    return FileStamp{static_cast<int64_t>(st.st_size),
                     static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool removeFile(const std::wstring& path) {
    // The Windows build deletes through the handle it checked; here the check and the unlink are two steps,
    // which is all a stand-in needs.
    Fd fd = openDataFile(path, O_RDONLY);
    return fd && ::unlink(hostPath(path).c_str()) == 0;
}

bool fileExists(const std::wstring& path) {
    struct stat st {};
    return ::stat(hostPath(path).c_str(), &st) == 0;
}
