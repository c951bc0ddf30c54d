// The machine-wide folder on the host file system, with its owner chosen by the test (fake_machine_folder.h).
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>

#include "base/wide_text.h"
#include "fakes/fake_machine_folder.h"
#include "store/file_io.h"
#include "store/machine_folder.h"

namespace {

std::atomic<bool> foreignOwner{false};
std::atomic<int> creations{0};

std::string hostPath(const std::wstring& path) {
    std::string out = toUtf8(path);
    for (char& c : out) {
        c = c == '\\' ? '/' : c;
    }
    return out;
}

}  // namespace

namespace fake {

void resetMachineFolder() {
    foreignOwner = false;
    creations = 0;
}
void setMachineFolderForeign(bool foreign) {
    foreignOwner = foreign;
}
int protectedFolderCreations() {
    return creations;
}

}  // namespace fake

std::wstring programDataFolder() {
    // A test that gives the program a data folder of its own gives it its own ProgramData with it.
    if (const char* set = std::getenv("ProgramData"); set != nullptr && *set != '\0') {
        return toWide(set);
    }
    const std::optional<std::wstring> local = localAppDataFolder();
    if (!local) {
        return {};
    }
    const std::wstring folder = *local + L"\\ProgramData";
    ::mkdir(hostPath(folder).c_str(), 0755);
    return folder;
}

FolderTrust inspectFolderTrust(const std::wstring& path) {
    struct stat st {};
    if (::lstat(hostPath(path).c_str(), &st) != 0) {
        return FolderTrust::Missing;
    }
    if (!S_ISDIR(st.st_mode)) {
        return FolderTrust::NotAFolder;  // a file, or a symbolic link standing in for a reparse point
    }
    return foreignOwner ? FolderTrust::Foreign : FolderTrust::Trusted;
}

bool createProtectedFolder(const std::wstring& path) {
    ++creations;
    return ::mkdir(hostPath(path).c_str(), 0755) == 0;
}
