// Describing a real security descriptor for the decision of folder_security.h: the owner's kind, and each
// access entry's kind, rights and inheritance.
#include "store/folder_security_win32.h"

// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "base/process_user_win32.h"

namespace {

// NT SERVICE\TrustedInstaller, the service SID of the Windows Modules Installer.
constexpr wchar_t kTrustedInstallerSid[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

// Releases memory that the system allocates for the caller: the SID from ConvertStringSidToSidW
// and the descriptor from GetSecurityInfo. UniqueLocal does this when it goes out of scope.
void freeLocal(HLOCAL memory) {
    LocalFree(memory);
}
using UniqueLocal = UniqueHandle<HLOCAL, freeLocal>;

// Builds the TrustedInstaller SID from its text on every call and compares it with the given SID.
// If the conversion fails, the answer is false, so the SID falls through to Other, which the
// decision never counts as an administrator.
bool isTrustedInstaller(PSID sid) {
    PSID trustedInstaller = nullptr;
    if (!ConvertStringSidToSidW(kTrustedInstallerSid, &trustedInstaller)) {
        return false;
    }
    const UniqueLocal keep(trustedInstaller);
    return EqualSid(sid, trustedInstaller) != FALSE;
}

// An access entry's rights with the generic ones mapped to what they mean for a file or a folder.
uint32_t fileRights(ACCESS_MASK mask) {
    // Generic rights are mapped to the file rights they stand for. For example, an entry granting
    // GENERIC_WRITE is judged by the bits of FILE_GENERIC_WRITE, which include write data and
    // append, both in kChangeRights.
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    MapGenericMask(&mask, &mapping);
    return mask;
}

// The extra SID is compared before the well-known ones, so under Wine the prefix's user comes out
// as Administrators. With a null extra SID this is just sidKindOf.
SidKind kindOf(PSID sid, PSID countsAsAdministrators) {
    if (countsAsAdministrators != nullptr && sid != nullptr && IsValidSid(sid) &&
        EqualSid(sid, countsAsAdministrators) != FALSE) {
        return SidKind::Administrators;
    }
    return sidKindOf(sid);
}

}  // namespace

SidKind sidKindOf(PSID sid) {
    if (sid == nullptr || !IsValidSid(sid)) {
        return SidKind::Other;
    }
    // A null or invalid SID is Other. The well-known SIDs are tested directly. TrustedInstaller is
    // tested last because it needs its SID built from text.
    if (IsWellKnownSid(sid, WinBuiltinAdministratorsSid)) {
        return SidKind::Administrators;
    }
    if (IsWellKnownSid(sid, WinLocalSystemSid)) {
        return SidKind::System;
    }
    if (IsWellKnownSid(sid, WinCreatorOwnerSid)) {
        return SidKind::CreatorOwner;
    }
    if (IsWellKnownSid(sid, WinCreatorOwnerRightsSid)) {
        return SidKind::OwnerRights;
    }
    return isTrustedInstaller(sid) ? SidKind::TrustedInstaller : SidKind::Other;
}

SecurityDescription describeSecurity(PSECURITY_DESCRIPTOR descriptor, PSID countsAsAdministrators) {
    SecurityDescription description;
    PSID owner = nullptr;
    BOOL ownerDefaulted = FALSE;
    BOOL present = FALSE;
    BOOL daclDefaulted = FALSE;
    PACL dacl = nullptr;
    // If the owner or the access list cannot be read, the result is an Other owner with no list.
    // onlyAdministratorsMayChange returns false for either.
    if (descriptor == nullptr || !GetSecurityDescriptorOwner(descriptor, &owner, &ownerDefaulted) ||
        !GetSecurityDescriptorDacl(descriptor, &present, &dacl, &daclDefaulted)) {
        description.owner = SidKind::Other;  // nothing readable counts as anyone's
        description.hasAccessList = false;
        return description;
    }
    description.owner = kindOf(owner, countsAsAdministrators);
    // A list that is absent or null is described as a null list, which lets everyone do
    // everything. It has no entries to read.
    description.hasAccessList = present && dacl != nullptr;
    if (!description.hasAccessList) {
        return description;
    }
    // Entries are kept in list order, though the decision does not depend on order.
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* raw = nullptr;
        if (!GetAce(dacl, i, &raw)) {
            description.hasAccessList = false;  // an unreadable list could grant anything
            return description;
        }
        const auto* header = static_cast<const ACE_HEADER*>(raw);
        AccessEntry entry;
        // Inherit-only entries are still recorded with their rights, so the decision counts rights
        // granted to things made inside.
        entry.inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
        switch (header->AceType) {
            case ACCESS_ALLOWED_ACE_TYPE:
            case ACCESS_ALLOWED_CALLBACK_ACE_TYPE: {
                // The callback form begins with the same header, mask and SID as the plain allow
                // entry, so it is read through the same structure.
                const auto* ace = static_cast<const ACCESS_ALLOWED_ACE*>(raw);
                entry.mask = fileRights(ace->Mask);
                entry.who = kindOf(const_cast<DWORD*>(&ace->SidStart), countsAsAdministrators);
                break;
            }
            case ACCESS_DENIED_ACE_TYPE:
            case ACCESS_DENIED_CALLBACK_ACE_TYPE:
            case ACCESS_DENIED_OBJECT_ACE_TYPE:
            case ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE:
                // Deny entries keep who as Other. The decision passes over them whatever their
                // SID.
                entry.allows = false;
                entry.mask = fileRights(static_cast<const ACCESS_DENIED_ACE*>(raw)->Mask);
                break;
            default:
                // An allow form this reader does not take apart: counted as granting its rights to anyone.
                entry.mask = fileRights(static_cast<const ACCESS_ALLOWED_ACE*>(raw)->Mask);
                entry.who = SidKind::Other;
                break;
        }
        description.entries.push_back(entry);
    }
    return description;
}

// Wine is recognised by ntdll exporting wine_get_version. The result is empty on Windows or when
// the process user's SID cannot be read.
std::wstring wineFileOwner() {
    using WineVersion = const char*(__cdecl*)();
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr ||
        reinterpret_cast<WineVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version"))) == nullptr) {
        return {};
    }
    std::vector<BYTE> user = processUserSid();
    return user.empty() ? std::wstring() : sidText(user.data());
}

bool describeObject(HANDLE object, SecurityDescription& out) {
    PSECURITY_DESCRIPTOR raw = nullptr;
    if (GetSecurityInfo(object, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr,
                        nullptr, nullptr, nullptr, &raw) != ERROR_SUCCESS) {
        return false;
    }
    const UniqueLocal descriptor(raw);
    const std::wstring wine = wineFileOwner();
    PSID wineSid = nullptr;
    // Under Wine, if the user's text cannot be turned back into a SID, the call fails rather than
    // describing the object without it. In that case `out` is left as it was.
    if (!wine.empty() && !ConvertStringSidToSidW(wine.c_str(), &wineSid)) {
        return false;
    }
    const UniqueLocal keepWineSid(wineSid);
    out = describeSecurity(raw, wineSid);
    return true;
}

bool onlyAdministratorsMayChangeObject(HANDLE object) {
    SecurityDescription description;
    // A descriptor that cannot be read makes the answer false through the short-circuit, before
    // the decision runs.
    return describeObject(object, description) && onlyAdministratorsMayChange(description);
}
