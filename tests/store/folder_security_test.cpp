// When the machine-wide folder may be trusted, from the descriptions of its security and its record file's:
// only when nobody but the machine's administrators may write, create, delete, change permissions or take
// ownership. The descriptors are the ones Windows gives such folders, made by hand: an elevated mkdir in
// ProgramData, an installer's folder, one a standard user made first.
#include <gtest/gtest.h>

#include "store/folder_security.h"
#include "store/machine_folder.h"

namespace {

// Windows access-mask bits for files and folders, as the cases grant them. Granting others create,
// modify, delete, delete-child, permission-change, ownership or generic write makes a folder too
// open. Read-and-execute and write-attributes do not.
constexpr uint32_t kFullControl = 0x001F01FF;
constexpr uint32_t kReadAndExecute = 0x001200A9;
constexpr uint32_t kModify = 0x001301BF;
constexpr uint32_t kCreateFilesAndFolders = 0x00000006;  // what ProgramData lets Users do in its subfolders
constexpr uint32_t kWriteDac = 0x00040000;
constexpr uint32_t kWriteOwner = 0x00080000;
constexpr uint32_t kDelete = 0x00010000;
constexpr uint32_t kDeleteChild = 0x00000040;
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kWriteAttributes = 0x00000100;

// Builds an allow entry for one kind of account; a deny entry is written out with false as its
// first field. inheritOnly marks a grant for what is made inside, and such a grant still counts:
// Users' inherit-only modify makes the folder too open.
AccessEntry allow(SidKind who, uint32_t mask, bool inheritOnly = false) {
    return {true, who, mask, inheritOnly};
}

SecurityDescription owned(SidKind owner, std::vector<AccessEntry> entries) {
    SecurityDescription d;
    d.owner = owner;
    d.entries = std::move(entries);
    return d;
}

// The program's own folder: Administrators own it, they and SYSTEM have full control, Users read.
SecurityDescription protectedFolder() {
    return owned(SidKind::Administrators, {allow(SidKind::Administrators, kFullControl),
                                           allow(SidKind::System, kFullControl),
                                           allow(SidKind::Other, kReadAndExecute)});
}

// Takes the description by value, so each case gets its own copy of protectedFolder with one extra
// entry at the end.
SecurityDescription with(SecurityDescription d, AccessEntry extra) {
    d.entries.push_back(extra);
    return d;
}

// Trusted needs an owner among Administrators, SYSTEM and TrustedInstaller, with no write-type
// grant to anyone else. With the protected access list, any other owner gives Foreign, CREATOR
// OWNER included.
TEST(MachineFolderTrust, OnlyAFolderNobodyButTheAdministratorsMayChangeIsTrusted) {
    // hasAccessList set to false stands for a folder with no access list at all, which the cases
    // expect to be judged too open.
    SecurityDescription nullList = protectedFolder();
    nullList.hasAccessList = false;
    // Users get modify twice over: a deny entry placed first and an allow entry after it. The
    // allow alone is enough for TooOpen.
    SecurityDescription denied = with(protectedFolder(), allow(SidKind::Other, kModify));
    denied.entries.insert(denied.entries.begin(), AccessEntry{false, SidKind::Other, kModify, false});
    const struct {
        const char* what;
        SecurityDescription folder;
        FolderTrust trust;
    } cases[] = {
        {"the program's own", protectedFolder(), FolderTrust::Trusted},
        {"owned by SYSTEM", owned(SidKind::System, protectedFolder().entries), FolderTrust::Trusted},
        {"owned by TrustedInstaller", owned(SidKind::TrustedInstaller, protectedFolder().entries),
         FolderTrust::Trusted},
        {"with CREATOR OWNER's full control for what is made inside",
         with(protectedFolder(), allow(SidKind::CreatorOwner, kFullControl, true)), FolderTrust::Trusted},
        {"Users may change attributes only", with(protectedFolder(), allow(SidKind::Other, kWriteAttributes)),
         FolderTrust::Trusted},
        {"an elevated mkdir in ProgramData: Users may create files and folders",
         with(protectedFolder(), allow(SidKind::Other, kCreateFilesAndFolders)), FolderTrust::TooOpen},
        {"Users may modify what is made inside", with(protectedFolder(), allow(SidKind::Other, kModify, true)),
         FolderTrust::TooOpen},
        {"Everyone may change its permissions", with(protectedFolder(), allow(SidKind::Other, kWriteDac)),
         FolderTrust::TooOpen},
        {"Everyone may take it over", with(protectedFolder(), allow(SidKind::Other, kWriteOwner)),
         FolderTrust::TooOpen},
        {"Users may delete it", with(protectedFolder(), allow(SidKind::Other, kDelete)), FolderTrust::TooOpen},
        {"Users may delete inside", with(protectedFolder(), allow(SidKind::Other, kDeleteChild)), FolderTrust::TooOpen},
        {"a generic write", with(protectedFolder(), allow(SidKind::Other, kGenericWrite)), FolderTrust::TooOpen},
        {"a deny entry before an allow does not make it safe", denied, FolderTrust::TooOpen},
        {"no access list at all: everyone may do everything", nullList, FolderTrust::TooOpen},
        {"a standard user's folder", owned(SidKind::Other, protectedFolder().entries), FolderTrust::Foreign},
        {"owned by the account that runs the program, elevated or not",
         owned(SidKind::Other, {allow(SidKind::Other, kFullControl)}), FolderTrust::Foreign},
        {"owned by CREATOR OWNER", owned(SidKind::CreatorOwner, protectedFolder().entries), FolderTrust::Foreign},
    };
    // A null record-file pointer judges the folder by its own description alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(trustFromSecurity(c.folder, nullptr), c.trust);
    }
}

// The record file's description goes in the second argument and is judged by the folder's rules.
// Inside a trusted folder, a file owned by another account is Foreign and one that Users may
// modify is TooOpen.
TEST(MachineFolderTrust, TheRecordFileCountsLikeTheFolder) {
    const SecurityDescription folder = protectedFolder();
    const SecurityDescription ownFile = protectedFolder();
    const SecurityDescription usersFile = owned(SidKind::Other, protectedFolder().entries);
    const SecurityDescription writableFile = with(protectedFolder(), allow(SidKind::Other, kModify));
    EXPECT_EQ(trustFromSecurity(folder, &ownFile), FolderTrust::Trusted);
    EXPECT_EQ(trustFromSecurity(folder, &usersFile), FolderTrust::Foreign);
    EXPECT_EQ(trustFromSecurity(folder, &writableFile), FolderTrust::TooOpen);
}

TEST(MachineFolderTrust, ThingsFoundInItsPlaceAreMovedToDatedNames) {
    const LocalTime time{2026, 12, 3, 9, 7, 3};
    // The date and time are written zero-padded as year-month-day, a hyphen, then
    // hour-minute-second. The first name has no counter; the second ends in -2.
    EXPECT_EQ(movedAsideName(time, 1), L"QelRuzideruz.moved-20261203-090703");
    EXPECT_EQ(movedAsideName(time, 2), L"QelRuzideruz.moved-20261203-090703-2");
}

}  // namespace
