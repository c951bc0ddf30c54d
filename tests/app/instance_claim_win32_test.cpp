// The one-window-per-user claim on Windows' own mutexes: the first start holds it, a second start of the same
// user finds it held, an instance that ends (however it ends) leaves it free, a name someone else holds is not
// taken as this user's claim, and an elevated instance does not give way to a claim a program of the user
// without rights could hold. Each case uses a name of its own, so the tests never meet a real window. Under
// Wine every process is elevated: which way a claim is made is the test's to say.
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "app/single_instance_win32.h"
#include "base/process_user_win32.h"
#include "wait_until.h"

namespace {

std::wstring uniqueName(const wchar_t* what) {
    return L"Local\\QelRuzideruz.Test." + std::wstring(what) + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
           std::to_wstring(GetTickCount64());
}

// Another start of the program: a thread of its own, since a mutex is held by a thread.
InstanceClaimOutcome claimElsewhere(const std::wstring& name, bool elevated = true) {
    InstanceClaimOutcome outcome = InstanceClaimOutcome::NotVerifiable;
    std::thread([&] {
        InstanceClaim other;
        outcome = other.claim(name, elevated);
    }).join();
    return outcome;
}

// Holds a mutex of the name, made with the descriptor given, on a thread of its own until it goes.
class HeldName {
public:
    HeldName(const std::wstring& name, const std::wstring& securityText) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        made_ = ConvertStringSecurityDescriptorToSecurityDescriptorW(securityText.c_str(), SDDL_REVISION_1,
                                                                    &descriptor, nullptr) != FALSE;
        if (!made_) {
            return;
        }
        thread_ = std::thread([this, name, descriptor] {
            SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
            HANDLE mutex = CreateMutexW(&attributes, TRUE, name.c_str());
            holding_ = mutex != nullptr;
            ready_ = true;
            while (!done_) {
                Sleep(1);
            }
            if (mutex != nullptr) {
                ReleaseMutex(mutex);
                CloseHandle(mutex);
            }
            LocalFree(descriptor);
        });
        while (!ready_) {
            Sleep(1);
        }
    }
    ~HeldName() {
        done_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    bool holding() const { return made_ && holding_; }

private:
    std::thread thread_;
    std::atomic<bool> ready_{false};
    std::atomic<bool> holding_{false};
    std::atomic<bool> done_{false};
    bool made_ = false;
};

std::wstring userSid() {
    return sidText(processUserSid().data());
}

TEST(InstanceClaim, TheFirstHoldsItTheSecondFindsItHeldAndItIsFreeAgainOnceLetGo) {
    const std::wstring name = uniqueName(L"first");
    InstanceClaim first;
    ASSERT_EQ(first.claim(name, true), InstanceClaimOutcome::Claimed);
    EXPECT_TRUE(first.held());
    EXPECT_EQ(claimElsewhere(name), InstanceClaimOutcome::HeldByThisUser);

    // Handed over to an elevated copy: that copy is the first now.
    first.release();
    EXPECT_FALSE(first.held());
    EXPECT_EQ(claimElsewhere(name), InstanceClaimOutcome::Claimed);
    // And when no copy started, the instance takes it back.
    EXPECT_EQ(first.claim(name, true), InstanceClaimOutcome::Claimed);
}

TEST(InstanceClaim, AnInstanceThatEndedWithoutLettingGoLeavesItFree) {
    const std::wstring name = uniqueName(L"abandoned");
    HANDLE kept = nullptr;
    std::thread([&] {
        InstanceClaim crashed;
        ASSERT_EQ(crashed.claim(name, true), InstanceClaimOutcome::Claimed);
        // A process that dies holds no handle any more; here a handle is kept so the object stays, held by
        // a thread that is gone.
        kept = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
        TerminateThread(GetCurrentThread(), 0);
    }).join();
    InstanceClaim next;
    EXPECT_EQ(next.claim(name, true), InstanceClaimOutcome::Claimed);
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
    EXPECT_EQ(mine.claim(name, true), InstanceClaimOutcome::NotVerifiable);
    EXPECT_FALSE(mine.held());
    done = true;
    squatter.join();
    LocalFree(descriptor);
}

// A program of the same user without rights holds the name, as the program itself would without rights (the
// user as owner, no label), beside a look-alike window. An elevated start opens its own window instead of
// handing it the foreground; a start without rights gives way to it, as to any instance of its own level.
TEST(InstanceClaim, AnElevatedStartNeverGivesWayToAClaimWithoutRights) {
    const std::wstring name = uniqueName(L"unelevated");
    const HeldName squatter(name, L"O:" + userSid() + L"D:P(A;;GA;;;" + userSid() + L")(A;;GA;;;SY)");
    ASSERT_TRUE(squatter.holding());
    InstanceClaim elevated;
    EXPECT_EQ(elevated.claim(name, true), InstanceClaimOutcome::HeldBelowThisInstance);
    EXPECT_FALSE(elevated.held());
    EXPECT_EQ(claimElsewhere(name, false), InstanceClaimOutcome::HeldByThisUser);
}

// An elevated instance's claim is one every start of the user gives way to, with rights or without.
TEST(InstanceClaim, EveryStartOfTheUserGivesWayToAnElevatedClaim) {
    const std::wstring name = uniqueName(L"elevated");
    InstanceClaim first;
    ASSERT_EQ(first.claim(name, true), InstanceClaimOutcome::Claimed);
    EXPECT_EQ(claimElsewhere(name, true), InstanceClaimOutcome::HeldByThisUser);
    EXPECT_EQ(claimElsewhere(name, false), InstanceClaimOutcome::HeldByThisUser);
}

TEST(InstanceClaim, TheNameCarriesTheUsersSidInTheSessionsNamespace) {
    const std::wstring name = instanceClaimName();
    EXPECT_EQ(name.rfind(L"Local\\QelRuzideruz.Window.S-1-5-", 0), 0u);
}

}  // namespace
