// Real security descriptors, made by Windows' own parser from the text form, described and judged as the
// machine-wide folder's are: under Wine every file on disk has one owner and Wine's own access list, so a
// folder of another owner, or one Users may write, is shown with descriptors made here. The program's own
// descriptors are among them: what it gives the folders it makes must pass its own check (or, for the
// account's data folder, must not count as the administrators').
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include "base/process_user_win32.h"
#include "store/folder_security_win32.h"
#include "store/machine_folder.h"

namespace {

// A descriptor from its text form, judged; fails the test when Windows cannot read the text.
FolderTrust judge(const std::wstring& text, PSID countsAsAdministrators = nullptr) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        ADD_FAILURE() << "not a descriptor: " << GetLastError();
        return FolderTrust::Unreadable;
    }
    const FolderTrust trust = trustFromSecurity(describeSecurity(descriptor, countsAsAdministrators), nullptr);
    LocalFree(descriptor);
    return trust;
}

TEST(FolderSecurityOnWine, DescriptorsAreJudgedByOwnerAndAccessList) {
    const std::wstring self = sidText(processUserSid().data());
    ASSERT_FALSE(self.empty());
    const struct {
        const char* what;
        std::wstring text;
        FolderTrust trust;
    } cases[] = {
        {"the machine folder the program makes", kMachineFolderSecurityText, FolderTrust::Trusted},
        {"owned by SYSTEM, TrustedInstaller writes",
         L"O:SYD:(A;;FA;;;SY)(A;;FA;;;S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464)",
         FolderTrust::Trusted},
        {"generic all for the administrators, CREATOR OWNER for what is made inside",
         L"O:BAD:(A;;GA;;;BA)(A;OICIIO;GA;;;CO)(A;;GRGX;;;BU)", FolderTrust::Trusted},
        {"an elevated mkdir in ProgramData: Users may create files and folders",
         L"O:BAD:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)(A;CI;0x6;;;BU)", FolderTrust::TooOpen},
        {"Users' generic write on what is made inside", L"O:BAD:(A;;FA;;;BA)(A;OICIIO;GW;;;BU)", FolderTrust::TooOpen},
        {"Everyone may change its permissions", L"O:BAD:(A;;FA;;;BA)(A;;WD;;;WD)", FolderTrust::TooOpen},
        {"Authenticated Users may take it over", L"O:BAD:(A;;FA;;;BA)(A;;WO;;;AU)", FolderTrust::TooOpen},
        {"a deny entry does not make an allow safe", L"O:BAD:(D;;FA;;;BU)(A;;FA;;;BU)", FolderTrust::TooOpen},
        {"a standard user's folder", L"O:S-1-5-21-1-2-3-1001D:(A;;FA;;;BA)", FolderTrust::Foreign},
        {"owned by the account that runs the program", L"O:" + self + L"D:(A;;FA;;;BA)", FolderTrust::Foreign},
        {"the account's data folder as the program makes it", userFolderSecurityText(self), FolderTrust::Foreign},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(judge(c.text), c.trust);
    }
}

// A null access list lets everyone do everything (made by hand: Wine's parser reads "NO_ACCESS_CONTROL" as an
// empty list, which would let nobody).
TEST(FolderSecurityOnWine, ANullAccessListIsTooOpen) {
    SECURITY_DESCRIPTOR descriptor;
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    PSID administrators = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidW(L"S-1-5-32-544", &administrators));
    ASSERT_TRUE(SetSecurityDescriptorOwner(&descriptor, administrators, FALSE));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE));
    EXPECT_EQ(trustFromSecurity(describeSecurity(&descriptor), nullptr), FolderTrust::TooOpen);
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, FALSE, nullptr, FALSE));
    EXPECT_EQ(trustFromSecurity(describeSecurity(&descriptor), nullptr), FolderTrust::TooOpen) << "none at all";
    LocalFree(administrators);
}

// The folders the program makes inherit nothing from the folder above: ProgramData lets Users create and
// write in what is made in it, and a profile's folders may grant whatever their user chose.
TEST(FolderSecurityOnWine, TheProgramsOwnDescriptorsInheritNothing) {
    const std::wstring self = sidText(processUserSid().data());
    for (const std::wstring& text : {std::wstring(kMachineFolderSecurityText), userFolderSecurityText(self)}) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor,
                                                                         nullptr));
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        ASSERT_TRUE(GetSecurityDescriptorControl(descriptor, &control, &revision));
        EXPECT_NE(control & SE_DACL_PROTECTED, 0) << "nothing inherited";
        LocalFree(descriptor);
    }
}

// Wine gives every file the prefix's user as owner and full control for it: that user stands for the
// administrators when files on disk are judged, and only then.
TEST(FolderSecurityOnWine, WinesOwnUserStandsForTheAdministratorsOnlyOnDisk) {
    const std::wstring wine = wineFileOwner();
    ASSERT_FALSE(wine.empty()) << "these tests run under Wine";
    PSID wineSid = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidW(wine.c_str(), &wineSid));
    const std::wstring wineFolder = L"O:" + wine + L"D:(A;OICI;FA;;;SY)(A;OICI;FA;;;" + wine + L")(A;OICI;0x1200a9;;;WD)";
    EXPECT_EQ(judge(wineFolder, wineSid), FolderTrust::Trusted);
    EXPECT_EQ(judge(wineFolder), FolderTrust::Foreign);
    LocalFree(wineSid);
}

}  // namespace
