// The program's folder and file, opened without a link on the way, and judged by their owners and access lists.
#include "app/program_folder.h"

#include <windows.h>

#include "base/unique_handle_win32.h"
#include "engine/elevation.h"
#include "store/folder_security_win32.h"
#include "store/folder_walk_win32.h"

bool programFolderOnlyAdministratorsMayChange() {
    const std::wstring path = executablePath();
    const size_t cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut + 1 >= path.size()) {
        return false;
    }
    const OpenFolder folder = openFolderWithoutLinks(path.substr(0, cut));
    if (!folder || !onlyAdministratorsMayChangeObject(folder.handle.get())) {
        return false;
    }
    constexpr ULONG kOpenExisting = 1;   // FILE_OPEN
    constexpr ULONG kNotAFolder = 0x40;  // FILE_NON_DIRECTORY_FILE
    UniqueKernelHandle file;
    openInFolder(folder.handle.get(), path.substr(cut + 1), READ_CONTROL | FILE_READ_ATTRIBUTES,
                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, kOpenExisting, kNotAFolder, file);
    return file && listedAsItself(folder.handle.get(), path.substr(cut + 1), file.get()) &&
           onlyAdministratorsMayChangeObject(file.get());
}
