// Which owner of the machine-wide folder an elevated process takes its undo records from, asked of the real
// Windows security API with well-known SIDs: under Wine every file belongs to the prefix's one user, whatever
// owner was asked for, so no folder on disk can show the decision an owner that is someone else's.
#include <windows.h>
// After windows.h, which they need.
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/process_user_win32.h"
#include "base/wide_text.h"
#include "engine/elevation.h"
#include "store/machine_folder_win32.h"

namespace {

// A SID as bytes of its own, from its well-known type or from its string form.
std::vector<BYTE> wellKnown(WELL_KNOWN_SID_TYPE type) {
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    if (!CreateWellKnownSid(type, nullptr, sid.data(), &size)) {
        ADD_FAILURE() << "CreateWellKnownSid(" << type << ") failed: " << GetLastError();
        return {};
    }
    sid.resize(size);
    return sid;
}

std::vector<BYTE> fromText(const wchar_t* text) {
    PSID converted = nullptr;
    if (!ConvertStringSidToSidW(text, &converted)) {
        ADD_FAILURE() << "ConvertStringSidToSidW failed: " << GetLastError();
        return {};
    }
    const BYTE* bytes = static_cast<const BYTE*>(converted);
    std::vector<BYTE> sid(bytes, bytes + GetLengthSid(converted));
    LocalFree(converted);
    return sid;
}

bool trusted(std::vector<BYTE>& sid) {
    return !sid.empty() && trustedFolderOwner(sid.data());
}

bool underWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// What inspectFolderTrust would make of a folder of that owner.
FolderTrust folderOf(std::vector<BYTE>& sid) {
    return sid.empty() ? FolderTrust::Unreadable : folderTrustOfOwner(sid.data());
}

TEST(MachineFolderOwner, OnlyAdministratorsSystemAndTrustedInstallerAreTrusted) {
    struct Owner {
        const char* who;
        std::vector<BYTE> sid;
    };
    std::vector<Owner> owners = {
        {"Administrators", wellKnown(WinBuiltinAdministratorsSid)},
        {"SYSTEM", wellKnown(WinLocalSystemSid)},
        {"TrustedInstaller", fromText(L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464")},
        {"Administrators, from its string", fromText(L"S-1-5-32-544")},
        {"SYSTEM, from its string", fromText(L"S-1-5-18")},
    };
    for (Owner& owner : owners) {
        EXPECT_TRUE(trusted(owner.sid)) << owner.who;
        EXPECT_EQ(folderOf(owner.sid), FolderTrust::Trusted) << owner.who;
    }
}

TEST(MachineFolderOwner, EveryOtherOwnerIsSomeoneElses) {
    struct Owner {
        const char* who;
        std::vector<BYTE> sid;
    };
    std::vector<Owner> owners = {
        {"Users", wellKnown(WinBuiltinUsersSid)},
        {"Users, from its string", fromText(L"S-1-5-32-545")},
        {"Everyone", wellKnown(WinWorldSid)},
        {"Authenticated Users", wellKnown(WinAuthenticatedUserSid)},
        {"Interactive", wellKnown(WinInteractiveSid)},
        {"Guests", wellKnown(WinBuiltinGuestsSid)},
        {"Power Users", fromText(L"S-1-5-32-547")},
        {"Local Service", wellKnown(WinLocalServiceSid)},
        {"Network Service", wellKnown(WinNetworkServiceSid)},
        {"Creator Owner", wellKnown(WinCreatorOwnerSid)},
        {"another service's SID", fromText(L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478465")},
        {"a domain's Administrator account", fromText(L"S-1-5-21-1004336348-1177238915-682003330-500")},
    };
    for (Owner& owner : owners) {
        ASSERT_FALSE(owner.sid.empty()) << owner.who;
        EXPECT_FALSE(trusted(owner.sid)) << owner.who;
        EXPECT_EQ(folderOf(owner.sid), FolderTrust::Foreign) << owner.who << ", even under Wine";
    }
    EXPECT_FALSE(trustedFolderOwner(nullptr));
    EXPECT_EQ(folderTrustOfOwner(nullptr), FolderTrust::Foreign);
}

// The account that runs the program is someone else's too, elevated or not: a standard program of the same
// user could have made the folder. Under Wine the process is elevated and its user is the prefix's one user,
// who owns every file there: a folder of that owner is taken, under Wine only.
TEST(MachineFolderOwner, TheAccountThatRunsTheProgramIsNotTrustedEvenElevated) {
    EXPECT_TRUE(isProcessElevated()) << "Wine's token says elevated";
    std::vector<BYTE> self = processUserSid();
    ASSERT_FALSE(self.empty());
    EXPECT_FALSE(trusted(self)) << toUtf8(sidText(self.data()));
    EXPECT_EQ(folderOf(self), underWine() ? FolderTrust::Trusted : FolderTrust::Foreign);
}

}  // namespace
