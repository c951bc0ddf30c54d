// The one-window-per-user claim on Windows' own mutexes: the first start holds it, a second start of the same
// user finds it held, an instance that ends (however it ends) leaves it free, and a name someone else holds
// is not taken as this user's claim. Each case uses a name of its own, so the tests never meet a real window.
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "app/single_instance_win32.h"
#include "wait_until.h"

namespace {

std::wstring uniqueName(const wchar_t* what) {
    return L"Local\\QelRuzideruz.Test." + std::wstring(what) + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
           std::to_wstring(GetTickCount64());
}

// Another start of the program: a thread of its own, since a mutex is held by a thread.
InstanceClaimOutcome claimElsewhere(const std::wstring& name) {
    InstanceClaimOutcome outcome = InstanceClaimOutcome::NotVerifiable;
    std::thread([&] {
        InstanceClaim other;
        outcome = other.claim(name);
    }).join();
    return outcome;
}

TEST(InstanceClaim, TheFirstHoldsItTheSecondFindsItHeldAndItIsFreeAgainOnceLetGo) {
    const std::wstring name = uniqueName(L"first");
    InstanceClaim first;
    ASSERT_EQ(first.claim(name), InstanceClaimOutcome::Claimed);
    EXPECT_TRUE(first.held());
    EXPECT_EQ(claimElsewhere(name), InstanceClaimOutcome::HeldByThisUser);

    // Handed over to an elevated copy: that copy is the first now.
    first.release();
    EXPECT_FALSE(first.held());
    EXPECT_EQ(claimElsewhere(name), InstanceClaimOutcome::Claimed);
    // And when no copy started, the instance takes it back.
    EXPECT_EQ(first.claim(name), InstanceClaimOutcome::Claimed);
}

TEST(InstanceClaim, AnInstanceThatEndedWithoutLettingGoLeavesItFree) {
    const std::wstring name = uniqueName(L"abandoned");
    HANDLE kept = nullptr;
    std::thread([&] {
        InstanceClaim crashed;
        ASSERT_EQ(crashed.claim(name), InstanceClaimOutcome::Claimed);
        // A process that dies holds no handle any more; here a handle is kept so the object stays, held by
        // a thread that is gone.
        kept = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
        TerminateThread(GetCurrentThread(), 0);
    }).join();
    InstanceClaim next;
    EXPECT_EQ(next.claim(name), InstanceClaimOutcome::Claimed);
    if (kept != nullptr) {
        CloseHandle(kept);
    }
}

TEST(InstanceClaim, ANameHeldByAnObjectThatIsNotThisUsersDoesNotStopTheProgram) {
    const std::wstring name = uniqueName(L"squatted");
    // Somebody else's object under the name: owned by the system account, open to everyone, held.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"O:SYD:(A;;GA;;;WD)", SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    std::atomic<bool> holding{false};
    std::atomic<bool> done{false};
    std::thread squatter([&] {
        HANDLE mutex = CreateMutexW(&attributes, TRUE, name.c_str());
        holding = true;
        waitUntil("the test to let the squatter go", [&] { return done.load(); });
        if (mutex != nullptr) {
            ReleaseMutex(mutex);
            CloseHandle(mutex);
        }
    });
    waitUntil("the squatter to hold the name", [&] { return holding.load(); });
    InstanceClaim mine;
    EXPECT_EQ(mine.claim(name), InstanceClaimOutcome::NotVerifiable);
    EXPECT_FALSE(mine.held());
    done = true;
    squatter.join();
    LocalFree(descriptor);
}

TEST(InstanceClaim, TheNameCarriesTheUsersSidInTheSessionsNamespace) {
    const std::wstring name = instanceClaimName();
    EXPECT_EQ(name.rfind(L"Local\\QelRuzideruz.Window.S-1-5-", 0), 0u);
}

}  // namespace
