// The batch lock as named mutexes.
//
// Windows keeps named objects per session: "Local\" names live in the caller's session, "Global\" names in
// the one namespace every session shares. A batch must exclude batches of every session (a start-up script
// runs as SYSTEM in session 0 while a user's logon script or the window runs in session 1; a remote shell
// has a session of its own), so the global mutex is the lock that counts. But creating an object in the
// global namespace from any session but 0 takes SeCreateGlobalPrivilege, which a standard user lacks (only
// opening one that exists is allowed), so an unelevated qel.exe or window may find itself unable to make it.
// Every batch therefore also takes the mutex of its own session, after the global one:
//   - a process that can open or create the global mutex takes it and then its session's;
//   - a process that cannot takes its session's alone, which still keeps it apart from every batch of its own
//     session, and from any batch elsewhere that holds the global one once it reaches its session's step.
// The order is always global before local, so two batches never hold one each while waiting for the other.
// In session 0 both names denote the same object; a mutex may be taken again by its owner, so that is fine.
//
// Both mutexes are made with a security descriptor that lets every signed-in account wait on them, so that
// a standard user's qel.exe can open the one an administrator's window made, and the other way round.
#include <windows.h>
// After windows.h, which they need.
#include <sddl.h>

#include <algorithm>
#include <memory>

#include "base/unique_handle_win32.h"
#include "engine/batch_lock.h"

namespace {

constexpr wchar_t kGlobalName[] = L"Global\\QelRuzideruz.Batch";
constexpr wchar_t kLocalName[] = L"Local\\QelRuzideruz.Batch";

// Authenticated users may wait on the mutex and release what they took (SYNCHRONIZE | MUTEX_MODIFY_STATE);
// SYSTEM and the administrators have full control.
constexpr wchar_t kMutexSecurity[] = L"D:(A;;0x00100001;;;AU)(A;;GA;;;SY)(A;;GA;;;BA)";

struct LocalFreeDeleter {
    void operator()(void* memory) const { LocalFree(memory); }
};

// Opens the mutex of that name, creating it when it does not exist yet; no handle when neither is allowed.
UniqueKernelHandle openOrCreateMutex(const wchar_t* name) {
    PSECURITY_DESCRIPTOR raw = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kMutexSecurity, SDDL_REVISION_1, &raw, nullptr)) {
        raw = nullptr;  // the creator's default security: still a working lock for its own account
    }
    const std::unique_ptr<void, LocalFreeDeleter> descriptor(raw);
    SECURITY_ATTRIBUTES security{};
    security.nLength = sizeof security;
    security.lpSecurityDescriptor = descriptor.get();
    security.bInheritHandle = FALSE;
    return UniqueKernelHandle(CreateMutexExW(&security, name, 0, SYNCHRONIZE | MUTEX_MODIFY_STATE));
}

// Milliseconds left before the deadline, never negative.
DWORD remainingMs(ULONGLONG deadline) {
    const ULONGLONG now = GetTickCount64();
    return now >= deadline ? 0 : static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, INFINITE - 1));
}

// An abandoned mutex (a batch whose process ended half-way) is ours now: that batch is not running any more.
bool take(HANDLE mutex, ULONGLONG deadline) {
    const DWORD waited = WaitForSingleObject(mutex, remainingMs(deadline));
    return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

}  // namespace

struct BatchLock::Handles {
    UniqueKernelHandle global;
    UniqueKernelHandle local;
    bool globalTaken = false;
    bool localTaken = false;
};

BatchLock::BatchLock(std::chrono::milliseconds wait) : handles_(std::make_unique<Handles>()) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max<long long>(wait.count(), 0));
    Handles& h = *handles_;
    h.global = openOrCreateMutex(kGlobalName);
    h.local = openOrCreateMutex(kLocalName);
    if (h.global) {
        h.globalTaken = take(h.global.get(), deadline);
        if (!h.globalTaken) {
            return;
        }
    }
    if (h.local) {
        h.localTaken = take(h.local.get(), deadline);
        if (!h.localTaken) {
            if (h.globalTaken) {
                ReleaseMutex(h.global.get());
                h.globalTaken = false;
            }
            return;
        }
    }
    // Held. When neither mutex could be opened or made (no resources, or an object of another kind squatting
    // on both names, which only the account itself or an administrator can place), the batch runs unguarded
    // rather than never: the lock keeps batches from interleaving and guards nothing against misuse.
    held_ = true;
}

BatchLock::~BatchLock() {
    Handles& h = *handles_;
    if (h.localTaken) {
        ReleaseMutex(h.local.get());
    }
    if (h.globalTaken) {
        ReleaseMutex(h.global.get());
    }
}
