#include "store/machine_folder.h"

#include <cstdio>

#include "base/wide_text.h"

namespace {

constexpr wchar_t kFolderName[] = L"QelRuzideruz";
// How many dated names a move aside tries before it gives up (someone may have taken the first ones).
constexpr int kMoveAsideAttempts = 5;

bool administratorOwned(const SecurityDescription& description) {
    return description.owner == SidKind::Administrators || description.owner == SidKind::System ||
           description.owner == SidKind::TrustedInstaller;
}

}  // namespace

FolderTrust trustFromSecurity(const SecurityDescription& folder, const SecurityDescription* recordFile) {
    for (const SecurityDescription* d : {&folder, recordFile}) {
        if (d == nullptr) {
            continue;
        }
        if (!administratorOwned(*d)) {
            return FolderTrust::Foreign;
        }
        if (!onlyAdministratorsMayChange(*d)) {
            return FolderTrust::TooOpen;
        }
    }
    return FolderTrust::Trusted;
}

std::wstring movedAsideName(const LocalTime& time, int attempt) {
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, ".moved-%04d%02d%02d-%02d%02d%02d", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    std::wstring name = std::wstring(kFolderName) + toWide(stamp);
    if (attempt > 1) {
        name += L"-" + std::to_wstring(attempt);
    }
    return name;
}

MachineFolder machineDataFolder(bool elevated) {
    MachineFolder folder;
    const std::wstring base = programDataFolder();
    if (base.empty()) {
        folder.trust = FolderTrust::Unreadable;
        return folder;
    }
    folder.path = base + L"\\" + kFolderName;
    folder.trust = inspectFolderTrust(folder.path);
    if (!elevated || folder.trust == FolderTrust::Trusted) {
        return folder;
    }
    if (folder.trust != FolderTrust::Missing) {
        // Whatever it is (a file, a link, a folder of someone else's or one anybody may write), it is kept
        // under another name, for its owner or an administrator to look at; nothing in it is read.
        const LocalTime now = localTimeNow();
        for (int attempt = 1; attempt <= kMoveAsideAttempts && folder.movedAsideTo.empty(); ++attempt) {
            const std::wstring name = movedAsideName(now, attempt);
            if (renameAside(folder.path, name)) {
                folder.movedAsideTo = name;
            }
        }
        if (folder.movedAsideTo.empty()) {
            return folder;
        }
    }
    // Whoever made something there between the move and the creation, the look afterwards decides.
    createProtectedFolder(folder.path);
    folder.trust = inspectFolderTrust(folder.path);
    return folder;
}

std::wstring machineUndoRecordPath(const MachineFolder& folder) {
    return folder.path + L"\\undo.txt";
}

std::string movedAsideNotice(const MachineFolder& folder) {
    if (folder.movedAsideTo.empty()) {
        return {};
    }
    return "ProgramData\\QelRuzideruz was not a folder that only administrators may change: what stood there was "
           "moved aside to " +
           toUtf8(folder.movedAsideTo) + " and the folder made again.";
}
