#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "base/process_user_win32.h"
#include "engine/com_setup.h"

namespace {

std::atomic<bool> comReady{false};

std::vector<BYTE> wellKnownSid(WELL_KNOWN_SID_TYPE type) {
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    if (!CreateWellKnownSid(type, nullptr, sid.data(), &size)) {
        return {};
    }
    sid.resize(size);
    return sid;
}

// The absolute security descriptor COM checks callers against, as System Restore's documentation builds
// it: execute rights (local and remote) for Administrators, SYSTEM, LocalService, NetworkService and this
// process's own user, nobody else; owner and group this process's user.
class ComAccess {
public:
    bool build() {
        user_ = processUserSid();
        if (user_.empty()) {
            return false;
        }
        sids_ = {wellKnownSid(WinBuiltinAdministratorsSid), wellKnownSid(WinLocalSystemSid),
                 wellKnownSid(WinLocalServiceSid), wellKnownSid(WinNetworkServiceSid), user_};
        DWORD aclSize = sizeof(ACL);
        for (const std::vector<BYTE>& sid : sids_) {
            if (sid.empty()) {
                return false;
            }
            aclSize += static_cast<DWORD>(sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + sid.size());
        }
        acl_.assign(aclSize, 0);
        auto* acl = reinterpret_cast<PACL>(acl_.data());
        if (!InitializeAcl(acl, aclSize, ACL_REVISION)) {
            return false;
        }
        constexpr DWORD kExecute = COM_RIGHTS_EXECUTE | COM_RIGHTS_EXECUTE_LOCAL | COM_RIGHTS_EXECUTE_REMOTE;
        for (std::vector<BYTE>& sid : sids_) {
            if (!AddAccessAllowedAce(acl, ACL_REVISION, kExecute, sid.data())) {
                return false;
            }
        }
        return InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
               SetSecurityDescriptorOwner(&descriptor_, user_.data(), FALSE) &&
               SetSecurityDescriptorGroup(&descriptor_, user_.data(), FALSE) &&
               SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) && IsValidSecurityDescriptor(&descriptor_);
    }
    PSECURITY_DESCRIPTOR descriptor() { return &descriptor_; }

private:
    std::vector<BYTE> user_;
    std::vector<std::vector<BYTE>> sids_;
    std::vector<BYTE> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
};

bool setUpProcessCom() {
    const HRESULT entered = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ComAccess access;
    const bool secured = access.build() && SUCCEEDED(CoInitializeSecurity(
                                               access.descriptor(), -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                                               RPC_C_IMP_LEVEL_IDENTIFY, nullptr, EOAC_NONE, nullptr));
    // Never given back: with the multithreaded apartment kept alive, COM is not unloaded when the last
    // thread leaves it, and the security above still holds when a batch asks for a restore point.
    CO_MTA_USAGE_COOKIE keepAlive = nullptr;
    CoIncrementMTAUsage(&keepAlive);
    if (SUCCEEDED(entered)) {
        CoUninitialize();  // this thread is free again for the apartment the logo loader wants
    }
    return secured;
}

}  // namespace

bool prepareProcessCom() {
    static std::once_flag once;
    std::call_once(once, [] { comReady = setUpProcessCom(); });
    return comReady;
}

bool processComReady() {
    return comReady;
}

ThreadCom::ThreadCom() : entered_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}

ThreadCom::~ThreadCom() {
    if (entered_) {
        CoUninitialize();
    }
}
