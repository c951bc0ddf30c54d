#include "app/single_instance_win32.h"

// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <thread>
#include <vector>

#include "app/instance_rules.h"
#include "app/window_win32.h"
#include "base/process_user_win32.h"

namespace {

void freeLocal(HLOCAL memory) {
    LocalFree(memory);
}
using UniqueLocal = UniqueHandle<HLOCAL, freeLocal>;

// The claim's descriptor, with its label or (`labelled` false) without it.
UniqueLocal claimSecurity(const std::wstring& sid, bool elevated, bool labelled = true) {
    std::wstring text = claimSecurityText(sid, elevated);
    if (!labelled) {
        text = text.substr(0, text.find(L"S:"));
    }
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        return UniqueLocal();
    }
    return UniqueLocal(descriptor);
}

// The level of the object's mandatory label (0x3000 high), or 0 when it has none or it cannot be read.
uint32_t labelLevel(PSECURITY_DESCRIPTOR descriptor) {
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL sacl = nullptr;
    if (!GetSecurityDescriptorSacl(descriptor, &present, &sacl, &defaulted) || !present || sacl == nullptr) {
        return 0;
    }
    for (DWORD i = 0; i < sacl->AceCount; ++i) {
        void* ace = nullptr;
        if (GetAce(sacl, i, &ace) && static_cast<ACE_HEADER*>(ace)->AceType == SYSTEM_MANDATORY_LABEL_ACE_TYPE) {
            const PSID sid = &static_cast<SYSTEM_MANDATORY_LABEL_ACE*>(ace)->SidStart;
            const UCHAR count = *GetSidSubAuthorityCount(sid);
            return count > 0 ? *GetSidSubAuthority(sid, count - 1) : 0;
        }
    }
    return 0;
}

// Whose the held claim is, from its owner and label.
ClaimHolder holderOf(HANDLE object, PSID user) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION | LABEL_SECURITY_INFORMATION, &owner,
                        nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS &&
        GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS) {
        return ClaimHolder::Unverifiable;
    }
    const UniqueLocal keep(descriptor);
    if (owner == nullptr) {
        return ClaimHolder::Unverifiable;
    }
    return claimHolderOf(EqualSid(owner, user) != FALSE, IsWellKnownSid(owner, WinBuiltinAdministratorsSid) != FALSE,
                         labelLevel(descriptor));
}

}  // namespace

std::wstring instanceClaimName() {
    std::vector<BYTE> user = processUserSid();
    const std::wstring sid = user.empty() ? std::wstring() : sidText(user.data());
    return sid.empty() ? std::wstring() : L"Local\\QelRuzideruz.Window." + sid;
}

InstanceClaimOutcome InstanceClaim::claim(const std::wstring& name, bool elevated) {
    release();
    std::vector<BYTE> user = processUserSid();
    if (user.empty() || name.empty()) {
        return InstanceClaimOutcome::NotVerifiable;
    }
    UniqueLocal security = claimSecurity(sidText(user.data()), elevated);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, security.get(), FALSE};
    mutex_.reset(CreateMutexW(security ? &attributes : nullptr, FALSE, name.c_str()));
    if (!mutex_ && elevated && GetLastError() == ERROR_PRIVILEGE_NOT_HELD) {
        // A label this token may not give: the Administrators as owner still say that it is elevated.
        security = claimSecurity(sidText(user.data()), true, false);
        attributes.lpSecurityDescriptor = security.get();
        mutex_.reset(CreateMutexW(security ? &attributes : nullptr, FALSE, name.c_str()));
    }
    if (!mutex_) {
        // There, but not to be opened with every right (an elevated instance's, or a stranger's): enough to
        // wait on it and read its owner will do.
        mutex_.reset(OpenMutexW(SYNCHRONIZE | READ_CONTROL, FALSE, name.c_str()));
    }
    if (!mutex_) {
        return InstanceClaimOutcome::NotVerifiable;
    }
    // The claim is holding the mutex, not its being there: an instance that ended, however it ended, lets
    // go of it (an abandoned mutex is taken over).
    const DWORD wait = WaitForSingleObject(mutex_.get(), 0);
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) {
        owned_ = true;
        return InstanceClaimOutcome::Claimed;
    }
    const ClaimHolder holder = holderOf(mutex_.get(), user.data());
    mutex_.reset();
    if (givesWayTo(holder, elevated)) {
        return InstanceClaimOutcome::HeldByThisUser;
    }
    return holder == ClaimHolder::ThisUser ? InstanceClaimOutcome::HeldBelowThisInstance
                                           : InstanceClaimOutcome::NotVerifiable;
}

void InstanceClaim::release() {
    if (owned_) {
        ReleaseMutex(mutex_.get());
        owned_ = false;
    }
    mutex_.reset();
}

bool showRunningInstance(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    HWND window = nullptr;
    // FindWindowW looks on this session's desktop only.
    while ((window = FindWindowW(kWindowClassName, kWindowTitle)) == nullptr) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // This process was just started by the user, so it may hand the foreground on; the first instance then
    // takes it itself, and this process tries too, in case the message cannot get through.
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    AllowSetForegroundWindow(process);
    PostMessageW(window, kShowWindowMessage, 0, 0);
    comeToFront(window);
    return true;
}

void comeToFront(HWND window) {
    if (IsIconic(window)) {
        ShowWindow(window, SW_RESTORE);
    }
    SetForegroundWindow(window);
}

void acceptShowRequests(HWND window) {
    ChangeWindowMessageFilterEx(window, kShowWindowMessage, MSGFLT_ALLOW, nullptr);
}
