#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>

#include <sddl.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "base/process_user_win32.h"
#include "engine/com_setup.h"
#include "engine/elevation.h"

namespace {

std::atomic<bool> comReady{false};

// A descriptor in the absolute form CoInitializeSecurity takes, made from its text form; its parts live in
// buffers of this object.
class AbsoluteDescriptor {
public:
    bool build(const std::wstring& text) {
        PSECURITY_DESCRIPTOR relative = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &relative, nullptr)) {
            return false;
        }
        DWORD descriptorSize = 0;
        DWORD daclSize = 0;
        DWORD saclSize = 0;
        DWORD ownerSize = 0;
        DWORD groupSize = 0;
        MakeAbsoluteSD(relative, nullptr, &descriptorSize, nullptr, &daclSize, nullptr, &saclSize, nullptr, &ownerSize,
                       nullptr, &groupSize);
        descriptor_.assign(std::max<DWORD>(descriptorSize, sizeof(SECURITY_DESCRIPTOR)), 0);
        dacl_.assign(std::max<DWORD>(daclSize, 1), 0);
        sacl_.assign(std::max<DWORD>(saclSize, 1), 0);
        owner_.assign(std::max<DWORD>(ownerSize, 1), 0);
        group_.assign(std::max<DWORD>(groupSize, 1), 0);
        const bool made = MakeAbsoluteSD(relative, descriptor_.data(), &descriptorSize,
                                         reinterpret_cast<PACL>(dacl_.data()), &daclSize,
                                         reinterpret_cast<PACL>(sacl_.data()), &saclSize, owner_.data(), &ownerSize,
                                         group_.data(), &groupSize) != FALSE;
        LocalFree(relative);
        return made && IsValidSecurityDescriptor(descriptor_.data());
    }
    PSECURITY_DESCRIPTOR get() { return descriptor_.data(); }

private:
    std::vector<BYTE> descriptor_;
    std::vector<BYTE> dacl_;
    std::vector<BYTE> sacl_;
    std::vector<BYTE> owner_;
    std::vector<BYTE> group_;
};

bool secureWith(const std::wstring& text) {
    AbsoluteDescriptor access;
    return access.build(text) &&
           SUCCEEDED(CoInitializeSecurity(access.get(), -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                                          RPC_C_IMP_LEVEL_IDENTIFY, nullptr, EOAC_NONE, nullptr));
}

bool setUpProcessCom() {
    const HRESULT entered = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::vector<BYTE> user = processUserSid();
    const std::wstring sid = user.empty() ? std::wstring() : sidText(user.data());
    // Labelled where the system takes the label; without it where it does not (a failed call leaves the
    // process's one chance unused).
    const bool secured =
        !sid.empty() && ((isProcessElevated() && secureWith(comSecurityText(sid, true))) ||
                         secureWith(comSecurityText(sid, false)));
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
