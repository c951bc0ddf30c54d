#include "store/machine_folder.h"

MachineFolder machineDataFolder(bool create) {
    MachineFolder folder;
    const std::wstring base = programDataFolder();
    if (base.empty()) {
        folder.trust = FolderTrust::Unreadable;
        return folder;
    }
    folder.path = base + L"\\QelRuzideruz";
    folder.trust = inspectFolderTrust(folder.path);
    if (folder.trust == FolderTrust::Missing && create) {
        // Whoever made it between the look and the creation, the look afterwards decides.
        createProtectedFolder(folder.path);
        folder.trust = inspectFolderTrust(folder.path);
    }
    return folder;
}

std::wstring machineUndoRecordPath(const MachineFolder& folder) {
    return folder.path + L"\\undo.txt";
}
