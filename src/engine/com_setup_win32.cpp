#include <windows.h>
// After windows.h, which it needs.
#include <objbase.h>

#include <atomic>

#include "engine/com_setup.h"

void prepareProcessCom() {
    static std::atomic<bool> prepared{false};
    if (prepared.exchange(true)) {
        return;
    }
    const HRESULT entered = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // No security descriptor: no access check, so System Restore's services can call back. The
    // impersonation level is what WMI asks of its clients as well.
    CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr,
                         EOAC_NONE, nullptr);
    // Never given back: with the multithreaded apartment kept alive, COM is not unloaded when the last
    // thread leaves it, and the security above still holds when a batch asks for a restore point.
    CO_MTA_USAGE_COOKIE keepAlive = nullptr;
    CoIncrementMTAUsage(&keepAlive);
    if (SUCCEEDED(entered)) {
        CoUninitialize();  // this thread is free again for the apartment the logo loader wants
    }
}

ThreadCom::ThreadCom() : entered_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}

ThreadCom::~ThreadCom() {
    if (entered_) {
        CoUninitialize();
    }
}
