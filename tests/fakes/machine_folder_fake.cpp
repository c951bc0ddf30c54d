// The machine-wide folder on the host file system, with its security chosen by the test
// (fake_machine_folder.h) and judged by the program's own decision.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "base/wide_text.h"
#include "fakes/fake_machine_folder.h"
#include "store/file_io.h"
#include "store/machine_folder.h"

namespace {

// Guards the three values below; every function in this file that reads or changes them takes it
// first.
std::mutex lock;
// Unset means the folder is judged as protectedSecurity(); fileSecurity works the same way for the
// undo.txt record file.
std::optional<SecurityDescription> folderSecurity;
std::optional<SecurityDescription> fileSecurity;
// Counts createProtectedFolder calls, the failed ones included, until resetMachineFolder sets it
// back to zero.
int creations = 0;

std::string hostPath(const std::wstring& path) {
    std::string out = toUtf8(path);
    for (char& c : out) {
        c = c == '\\' ? '/' : c;
    }
    return out;
}

constexpr uint32_t kFullControl = 0x001F01FF;
constexpr uint32_t kReadAndExecute = 0x001200A9;

}  // namespace

namespace fake {

void resetMachineFolder() {
    std::lock_guard<std::mutex> guard(lock);
    folderSecurity.reset();
    fileSecurity.reset();
    creations = 0;
}
void setMachineFolderForeign(bool foreign) {
    std::lock_guard<std::mutex> guard(lock);
    if (foreign) {
        // The foreign folder keeps the protected entries and differs only in its owner, so only
        // the owner check can reject it.
        SecurityDescription someoneElses = protectedSecurity();
        someoneElses.owner = SidKind::Other;
        folderSecurity = someoneElses;
    } else {
        folderSecurity.reset();
    }
}
void setMachineFolderSecurity(const SecurityDescription& folder) {
    std::lock_guard<std::mutex> guard(lock);
    folderSecurity = folder;
}
void setMachineRecordFileSecurity(const SecurityDescription& file) {
    std::lock_guard<std::mutex> guard(lock);
    fileSecurity = file;
}
int protectedFolderCreations() {
    std::lock_guard<std::mutex> guard(lock);
    return creations;
}

SecurityDescription protectedSecurity() {
    SecurityDescription d;
    d.owner = SidKind::Administrators;
    // Administrators and System get kFullControl, Other gets kReadAndExecute, and none of the
    // three is inherit-only.
    d.entries = {{true, SidKind::Administrators, kFullControl, false},
                 {true, SidKind::System, kFullControl, false},
                 {true, SidKind::Other, kReadAndExecute, false}};
    return d;
}

SecurityDescription securityGranting(SidKind owner, SidKind who, uint32_t mask, bool inheritOnly) {
    // protectedSecurity with its owner replaced and one entry appended after its three, so a test
    // can add a single grant to an otherwise protected folder.
    SecurityDescription d = protectedSecurity();
    d.owner = owner;
    d.entries.push_back({true, who, mask, inheritOnly});
    return d;
}

}  // namespace fake

std::wstring programDataFolder() {
    // A test that gives the program a data folder of its own gives it its own ProgramData with it.
    if (const char* set = std::getenv("ProgramData"); set != nullptr && *set != '\0') {
        return toWide(set);
    }
    // Otherwise the folder lives under LOCALAPPDATA; without that variable the empty string is
    // returned.
    const std::optional<std::wstring> local = localAppDataFolder();
    if (!local) {
        return {};
    }
    const std::wstring folder = *local + L"\\ProgramData";
    ::mkdir(hostPath(folder).c_str(), 0755);
    // mkdir's result is not checked, so a folder that already exists is returned just the same.
    return folder;
}

FolderTrust inspectFolderTrust(const std::wstring& path) {
    struct stat st {};
    // lstat, not stat: a symbolic link at the path is judged as itself, never by its target.
    if (::lstat(hostPath(path).c_str(), &st) != 0) {
        return FolderTrust::Missing;
    }
    if (!S_ISDIR(st.st_mode)) {
        return FolderTrust::NotAFolder;  // a file, or a symbolic link standing in for a reparse point
    }
    // The lock is taken only after the host checks, since it guards the scripted security alone.
    std::lock_guard<std::mutex> guard(lock);
    const SecurityDescription folder = folderSecurity.value_or(fake::protectedSecurity());
    struct stat file {};
    // Without an undo.txt in the folder only the folder's security is judged; with one, the
    // scripted file security (or the protected default) is judged with it.
    if (::lstat(hostPath(path + L"\\undo.txt").c_str(), &file) != 0) {
        return trustFromSecurity(folder, nullptr);
    }
    const SecurityDescription record = fileSecurity.value_or(fake::protectedSecurity());
    return trustFromSecurity(folder, &record);
}

bool createProtectedFolder(const std::wstring& path) {
    std::lock_guard<std::mutex> guard(lock);
    // The count rises before mkdir, so a failed creation is counted too; clearing the scripted
    // security makes the new folder read as protected.
    ++creations;
    folderSecurity.reset();
    fileSecurity.reset();
    // mkdir fails on a path that already exists, so this returns false then.
    return ::mkdir(hostPath(path).c_str(), 0755) == 0;
}

bool renameAside(const std::wstring& path, const std::wstring& newName) {
    const std::string from = hostPath(path);
    const std::string to = from.substr(0, from.find_last_of('/') + 1) + toUtf8(newName);
    struct stat st {};
    // lstat also sees a dangling link at the new name, which counts as taken.
    if (::lstat(to.c_str(), &st) == 0) {
        return false;  // never replaces anything
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}
