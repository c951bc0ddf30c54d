// Who may change a folder or a file, judged from a plain description of its security descriptor. The
// machine-wide records are read by elevated processes and written back into the machine with administrator
// rights, so their folder and file count only when nobody but the machine's administrators (the
// Administrators group, SYSTEM, TrustedInstaller) can write to them, create or delete in them, change their
// permissions or take them over. The platform describes a real descriptor (folder_security_win32.cpp); tests
// describe the ones they need.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Who a SID is, as far as this decision cares.
enum class SidKind {
    Administrators,    // BUILTIN\Administrators
    System,            // NT AUTHORITY\SYSTEM
    TrustedInstaller,  // NT SERVICE\TrustedInstaller, which owns Windows' own files
    CreatorOwner,      // CREATOR OWNER: stands for whoever creates something inside, never for anyone itself
    OwnerRights,       // OWNER RIGHTS: whoever the owner is
    Other              // every other account and group: Users, Everyone, the signed-in user, ...
};

// One entry of the access list, its rights already mapped from generic to specific file rights.
struct AccessEntry {
    bool allows = true;        // an allow entry (any allow form); false: a deny entry
    SidKind who = SidKind::Other;
    uint32_t mask = 0;
    bool inheritOnly = false;  // applies only to what is created inside, not to the object itself
};

struct SecurityDescription {
    SidKind owner = SidKind::Other;
    bool hasAccessList = true;  // false: a null access list, which lets everyone do everything
    std::vector<AccessEntry> entries;
};

// The rights that change a folder or a file: write data or create files, append or create folders, delete
// inside, delete, change permissions, take ownership; and the generic rights that include them.
inline constexpr uint32_t kChangeRights = 0x00000002 | 0x00000004 | 0x00000040 | 0x00010000 | 0x00040000 |
                                          0x00080000 | 0x40000000 | 0x10000000 | 0x02000000;

// True only when the owner is one of the machine's administrators and no allow entry, for the object itself
// or for what is made inside it, gives anyone else a right to change it. Deny entries only take rights away,
// so they are passed over: the answer never depends on their order.
bool onlyAdministratorsMayChange(const SecurityDescription& description);

// The descriptor, in the system's text form, that a folder the program makes in the account's profile gets:
// owned by the account, full control for it, the Administrators and SYSTEM, nothing inherited from above.
std::wstring userFolderSecurityText(const std::wstring& userSid);
// The machine-wide folder's: owned by the Administrators, full control for them and SYSTEM, read and execute
// for Users, nothing inherited from above; on the folder and everything made in it.
inline constexpr wchar_t kMachineFolderSecurityText[] =
    L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)";
