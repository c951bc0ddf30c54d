// The high-integrity labels of an elevated process's objects, as Windows' own parser reads the descriptors the
// program hands to it: COM's access check for calls into the process, the machine's batch lock. Wine keeps no
// label on its objects and runs every process at one level, so what a label does cannot be shown here; what
// can is that the descriptors carry the label meant, and the access list beside it.
#include <windows.h>
// After windows.h, which they need.
#include <sddl.h>

#include <gtest/gtest.h>

#include "base/process_user_win32.h"
#include "engine/batch_lock.h"
#include "engine/com_setup.h"

namespace {

struct Label {
    bool present = false;
    DWORD level = 0;   // 0x3000: high
    DWORD policy = 0;  // SYSTEM_MANDATORY_LABEL_NO_WRITE_UP 1, NO_READ_UP 2, NO_EXECUTE_UP 4
};

struct Parsed {
    Label label;
    DWORD allowEntries = 0;
};

Parsed parse(const std::wstring& text) {
    Parsed parsed;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        ADD_FAILURE() << "not a descriptor: " << GetLastError();
        return parsed;
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL acl = nullptr;
    if (GetSecurityDescriptorSacl(descriptor, &present, &acl, &defaulted) && present && acl != nullptr) {
        for (DWORD i = 0; i < acl->AceCount; ++i) {
            void* ace = nullptr;
            if (GetAce(acl, i, &ace) && static_cast<ACE_HEADER*>(ace)->AceType == SYSTEM_MANDATORY_LABEL_ACE_TYPE) {
                auto* label = static_cast<SYSTEM_MANDATORY_LABEL_ACE*>(ace);
                const PSID sid = &label->SidStart;
                parsed.label = {true, *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1), label->Mask};
            }
        }
    }
    if (GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted) && present && acl != nullptr) {
        for (DWORD i = 0; i < acl->AceCount; ++i) {
            void* ace = nullptr;
            if (GetAce(acl, i, &ace) && static_cast<ACE_HEADER*>(ace)->AceType == ACCESS_ALLOWED_ACE_TYPE) {
                ++parsed.allowEntries;
            }
        }
    }
    LocalFree(descriptor);
    return parsed;
}

TEST(IntegrityLabels, AnElevatedProcessKeepsCallersBelowHighIntegrityOutOfCom) {
    const std::wstring self = sidText(processUserSid().data());
    ASSERT_FALSE(self.empty());
    const Parsed elevated = parse(comSecurityText(self, true));
    EXPECT_TRUE(elevated.label.present);
    EXPECT_EQ(elevated.label.level, 0x3000u);
    EXPECT_EQ(elevated.label.policy, static_cast<DWORD>(SYSTEM_MANDATORY_LABEL_NO_EXECUTE_UP));
    EXPECT_EQ(elevated.allowEntries, 5u) << "Administrators, SYSTEM, LocalService, NetworkService and the user";

    const Parsed standard = parse(comSecurityText(self, false));
    EXPECT_FALSE(standard.label.present);
    EXPECT_EQ(standard.allowEntries, 5u);
}

TEST(IntegrityLabels, TheMachinesLockIsClosedToEverythingBelowHighIntegrity) {
    const std::wstring rights = L"(A;;GA;;;S-1-5-32-544)(A;;GA;;;SY)";
    const Parsed machine = parse(batchLockSecurityText(LockParty::Machine, L"S-1-5-32-544", rights));
    EXPECT_TRUE(machine.label.present);
    EXPECT_EQ(machine.label.level, 0x3000u);
    EXPECT_EQ(machine.label.policy, static_cast<DWORD>(SYSTEM_MANDATORY_LABEL_NO_WRITE_UP |
                                                       SYSTEM_MANDATORY_LABEL_NO_READ_UP |
                                                       SYSTEM_MANDATORY_LABEL_NO_EXECUTE_UP));
    EXPECT_EQ(machine.allowEntries, 2u);
    EXPECT_FALSE(parse(batchLockSecurityText(LockParty::User, sidText(processUserSid().data()), rights)).label.present);
}

}  // namespace
