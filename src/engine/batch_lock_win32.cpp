// The batch lock: the user's own lock for every batch, and the machine's after it for an elevated one
// (batchLockParties).
//
// Nobody else may hold either: an ordinary user must not be able to keep an administrator's batches from ever
// running, and still less make them run without the lock. Where Windows offers private namespaces, each lock
// is a mutex inside one: the machine's in a namespace whose boundary is the Administrators group, the user's
// in one bound to the user's own SID. Only a process whose token holds that SID can create or open the
// namespace, so nobody outside it can hold the mutex or put a look-alike in its place. The machine's carries
// a high mandatory label as well, so that nothing below high integrity may open it.
//
// Where there are none (Wine gives no boundary descriptor), each lock is a pair of named mutexes, as batches
// of every session must exclude each other: "Global\" names live in the one namespace every session shares,
// "Local\" names in the caller's session; the user's names carry the user's SID. Creating an object in the
// global namespace from any session but 0 takes SeCreateGlobalPrivilege, which a standard user lacks, so a
// process without rights that cannot make the user's global mutex takes its session's alone. The order is
// always global before local, so two batches never hold one each while waiting for the other. Each mutex is
// made with an owner of its own (the Administrators group for the machine's, the user for the user's) and
// checked when opened: an object under either name that is of another kind, that may not be opened, or whose
// owner is someone else belongs to another party. The batch waits for it to go, and when it does not, ends
// unrun as if another batch ran.
//
// No path runs a batch without the lock: whatever cannot be made or checked counts as held by someone else.
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/process_user_win32.h"
#include "base/unique_handle_win32.h"
#include "engine/batch_lock.h"
#include "engine/elevation.h"

namespace {

// A process refers to the objects of a namespace it opened by the namespace's alias, so the two parties'
// namespaces have aliases of their own.
constexpr wchar_t kMachineAlias[] = L"QelRuzideruz";
constexpr wchar_t kUserAlias[] = L"QelRuzideruz.User";
constexpr wchar_t kGlobalName[] = L"Global\\QelRuzideruz.Batch";
constexpr wchar_t kLocalName[] = L"Local\\QelRuzideruz.Batch";

// How often a name held by someone else is looked at again while the batch waits.
constexpr DWORD kRetryMilliseconds = 50;

void deleteBoundary(HANDLE boundary) {
    DeleteBoundaryDescriptor(boundary);
}
void closeNamespace(HANDLE space) {
    ClosePrivateNamespace(space, 0);  // not destroyed: another batch of the same party may still use it
}
void freeLocal(void* memory) {
    LocalFree(memory);
}
using UniqueBoundary = UniqueHandle<HANDLE, deleteBoundary>;
using UniqueNamespace = UniqueHandle<HANDLE, closeNamespace>;
using UniqueLocal = UniqueHandle<void*, freeLocal>;

// Whose lock this is, as the lock knows it: the SID its objects are made with and bound to, the owners that
// mark an object as this party's, and the names of its objects where there are no namespaces.
struct Party {
    LockParty which = LockParty::User;
    std::wstring sid;  // in string form, for the security descriptors
    std::vector<std::wstring> owners;
    std::wstring alias;  // of its private namespace
    std::wstring globalName;
    std::wstring localName;
    bool mayCreateGlobal = false;  // this process may make objects in the global namespace
};

Party partyOf(LockParty which, bool elevated) {
    Party party;
    party.which = which;
    party.mayCreateGlobal = elevated;
    if (which == LockParty::Machine) {
        party.sid = L"S-1-5-32-544";              // Administrators
        party.owners = {party.sid, L"S-1-5-18"};  // and SYSTEM, whose objects are the machine's own
        party.alias = kMachineAlias;
        party.globalName = kGlobalName;
        party.localName = kLocalName;
    } else {
        std::vector<BYTE> user = processUserSid();
        party.sid = user.empty() ? std::wstring() : sidText(user.data());
        party.owners = {party.sid};
        party.alias = kUserAlias;
        party.globalName = std::wstring(kGlobalName) + L"." + party.sid;
        party.localName = std::wstring(kLocalName) + L"." + party.sid;
    }
    return party;
}

// A security descriptor from its text; null on failure.
UniqueLocal descriptorOf(const std::wstring& text) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        return UniqueLocal();
    }
    return UniqueLocal(descriptor);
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

// How an attempt on the lock ended.
enum class Attempt { Taken, Busy, Foreign, NoNamespaces };

// The mutex in the party's private namespace.
Attempt takeInPrivateNamespace(const Party& party, ULONGLONG deadline, UniqueBoundary& boundary, UniqueNamespace& space,
                               UniqueKernelHandle& mutex) {
    HANDLE raw = CreateBoundaryDescriptorW(party.alias.c_str(), 0);
    if (raw == nullptr) {
        return Attempt::NoNamespaces;  // checked first: Wine has no boundary descriptors at all
    }
    PSID sid = nullptr;
    if (party.sid.empty() || !ConvertStringSidToSidW(party.sid.c_str(), &sid)) {
        DeleteBoundaryDescriptor(raw);
        return Attempt::Busy;
    }
    const UniqueLocal ownedSid(sid);
    if (!AddSIDToBoundaryDescriptor(&raw, sid)) {  // may move the descriptor: kept only afterwards
        DeleteBoundaryDescriptor(raw);
        return Attempt::Busy;
    }
    boundary.reset(raw);

    const std::wstring rights = L"(A;;GA;;;" + party.sid + L")(A;;GA;;;SY)";
    UniqueLocal descriptor = descriptorOf(batchLockSecurityText(party.which, party.sid, rights));
    if (!descriptor) {
        return Attempt::Busy;
    }
    SECURITY_ATTRIBUTES security{sizeof security, descriptor.get(), FALSE};
    HANDLE created = CreatePrivateNamespaceW(&security, boundary.get(), party.alias.c_str());
    if (created == nullptr && GetLastError() != ERROR_ALREADY_EXISTS && party.which == LockParty::Machine) {
        // A label the system does not take here: the boundary alone keeps everyone else out.
        descriptor = descriptorOf(L"O:" + party.sid + L"D:" + rights);
        security.lpSecurityDescriptor = descriptor.get();
        created = descriptor ? CreatePrivateNamespaceW(&security, boundary.get(), party.alias.c_str()) : nullptr;
    }
    if (created == nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
        created = OpenPrivateNamespaceW(boundary.get(), party.alias.c_str());
    }
    if (created == nullptr) {
        return Attempt::Busy;
    }
    space.reset(created);
    const std::wstring name = party.alias + L"\\Batch";
    mutex.reset(CreateMutexExW(&security, name.c_str(), 0, SYNCHRONIZE | MUTEX_MODIFY_STATE));
    if (!mutex && party.which == LockParty::Machine) {
        const UniqueLocal unlabelled = descriptorOf(L"O:" + party.sid + L"D:" + rights);
        SECURITY_ATTRIBUTES plain{sizeof plain, unlabelled.get(), FALSE};
        mutex.reset(unlabelled ? CreateMutexExW(&plain, name.c_str(), 0, SYNCHRONIZE | MUTEX_MODIFY_STATE) : nullptr);
    }
    if (!mutex) {
        return Attempt::Busy;
    }
    return take(mutex.get(), deadline) ? Attempt::Taken : Attempt::Busy;
}

// The owner of an object, in string form; empty when it cannot be read or there is none.
std::wstring ownerOf(HANDLE object) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS) {
        return {};
    }
    const UniqueLocal owned(descriptor);
    return owner == nullptr ? std::wstring() : sidText(owner);
}

enum class Opened { Mine, Foreign, Skipped };

// Opens the named mutex, creating it when it does not exist yet, and checks that it is one of this party's.
Opened openNamedMutex(const Party& party, const std::wstring& name, bool global, UniqueKernelHandle& mutex) {
    // Every signed-in account may wait on it, release what it took and read its owner; SYSTEM and the
    // administrators have full control. The owner says whose it is.
    const std::wstring rights = L"(A;;0x00120001;;;AU)(A;;GA;;;SY)(A;;GA;;;BA)";
    constexpr DWORD kAccess = SYNCHRONIZE | MUTEX_MODIFY_STATE | READ_CONTROL;
    UniqueLocal descriptor = descriptorOf(batchLockSecurityText(party.which, party.sid, rights));
    SECURITY_ATTRIBUTES security{sizeof security, descriptor.get(), FALSE};
    mutex.reset(descriptor ? CreateMutexExW(&security, name.c_str(), 0, kAccess) : nullptr);
    if (!mutex && (GetLastError() == ERROR_INVALID_OWNER || GetLastError() == ERROR_PRIVILEGE_NOT_HELD)) {
        // A token that may not name that owner (or give that label) makes its objects with its own default
        // owner, and without the label.
        descriptor = descriptorOf(L"D:" + rights);
        security.lpSecurityDescriptor = descriptor.get();
        mutex.reset(descriptor ? CreateMutexExW(&security, name.c_str(), 0, kAccess) : nullptr);
    }
    if (!mutex) {
        // Without rights, a global name that does not exist yet cannot be made (see above): the session's
        // own mutex guards this batch then. Anything else (an object of another kind under the name, or one
        // we may not open) is someone else's.
        const DWORD error = GetLastError();
        return global && !party.mayCreateGlobal && error == ERROR_ACCESS_DENIED ? Opened::Skipped : Opened::Foreign;
    }
    const std::wstring owner = ownerOf(mutex.get());
    if (owner.empty() || std::find(party.owners.begin(), party.owners.end(), owner) == party.owners.end()) {
        mutex.reset();
        return Opened::Foreign;
    }
    return Opened::Mine;
}

}  // namespace

struct BatchLock::Handles {
    std::vector<UniqueBoundary> boundaries;
    std::vector<UniqueNamespace> spaces;
    // The mutexes taken, in the order they were taken.
    std::vector<UniqueKernelHandle> taken;

    void releaseAll() { releaseDownTo(0); }

    // Lets go of the mutexes taken since `count` were held.
    void releaseDownTo(size_t count) {
        while (taken.size() > count) {
            ReleaseMutex(taken.back().get());
            taken.pop_back();
        }
    }

    // The party's lock, waiting at most until the deadline: its namespace's mutex, or where there are no
    // namespaces its named mutexes, looked at again while a name is held by someone else.
    bool takeParty(const Party& party, ULONGLONG deadline) {
        UniqueBoundary boundary;
        UniqueNamespace space;
        UniqueKernelHandle mutex;
        Attempt attempt = takeInPrivateNamespace(party, deadline, boundary, space, mutex);
        if (attempt == Attempt::Taken) {
            boundaries.push_back(std::move(boundary));
            spaces.push_back(std::move(space));
            taken.push_back(std::move(mutex));
            return true;
        }
        if (attempt != Attempt::NoNamespaces) {
            return false;
        }
        for (;;) {
            attempt = takeNamed(party, deadline);
            if (attempt != Attempt::Foreign || remainingMs(deadline) == 0) {
                return attempt == Attempt::Taken;
            }
            Sleep(std::min(kRetryMilliseconds, remainingMs(deadline)));
        }
    }

    // One try at the named mutexes: both opened and checked, then taken in order.
    Attempt takeNamed(const Party& party, ULONGLONG deadline) {
        const size_t before = taken.size();
        UniqueKernelHandle global;
        UniqueKernelHandle local;
        const Opened globalOpened = openNamedMutex(party, party.globalName, true, global);
        const Opened localOpened = openNamedMutex(party, party.localName, false, local);
        if (globalOpened == Opened::Foreign || localOpened != Opened::Mine) {
            return Attempt::Foreign;
        }
        for (UniqueKernelHandle* mutex : {&global, &local}) {
            if (!*mutex) {
                continue;  // the global one, skipped
            }
            if (!take(mutex->get(), deadline)) {
                releaseDownTo(before);
                return Attempt::Busy;
            }
            taken.push_back(std::move(*mutex));
        }
        return Attempt::Taken;
    }
};

BatchLock::BatchLock(std::chrono::milliseconds wait) : handles_(std::make_unique<Handles>()) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max<long long>(wait.count(), 0));
    Handles& h = *handles_;
    const bool elevated = isProcessElevated();
    for (const LockParty which : batchLockParties(elevated)) {
        if (!h.takeParty(partyOf(which, elevated), deadline)) {
            h.releaseAll();
            return;
        }
    }
    held_ = true;
}

BatchLock::~BatchLock() {
    handles_->releaseAll();
}
