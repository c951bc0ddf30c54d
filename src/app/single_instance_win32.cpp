#include "app/single_instance_win32.h"

// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <thread>
#include <vector>

#include "app/window_win32.h"
#include "base/process_user_win32.h"

namespace {

void freeLocal(HLOCAL memory) {
    LocalFree(memory);
}
using UniqueLocal = UniqueHandle<HLOCAL, freeLocal>;

// The mutex's owner is this user; nobody but this user and the system may use it.
UniqueLocal claimSecurity(const std::wstring& sid) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const std::wstring text = L"O:" + sid + L"D:P(A;;GA;;;" + sid + L")(A;;GA;;;SY)";
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        return UniqueLocal();
    }
    return UniqueLocal(descriptor);
}

bool ownedBy(HANDLE object, PSID sid) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    const UniqueLocal keep(descriptor);
    return owner != nullptr && EqualSid(owner, sid);
}

}  // namespace

std::wstring instanceClaimName() {
    std::vector<BYTE> user = processUserSid();
    const std::wstring sid = user.empty() ? std::wstring() : sidText(user.data());
    return sid.empty() ? std::wstring() : L"Local\\QelRuzideruz.Window." + sid;
}

InstanceClaimOutcome InstanceClaim::claim(const std::wstring& name) {
    release();
    std::vector<BYTE> user = processUserSid();
    if (user.empty() || name.empty()) {
        return InstanceClaimOutcome::NotVerifiable;
    }
    const UniqueLocal security = claimSecurity(sidText(user.data()));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, security.get(), FALSE};
    mutex_.reset(CreateMutexW(security ? &attributes : nullptr, FALSE, name.c_str()));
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
    const bool ours = ownedBy(mutex_.get(), user.data());
    mutex_.reset();
    return ours ? InstanceClaimOutcome::HeldByThisUser : InstanceClaimOutcome::NotVerifiable;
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
