// The batch worker rewrites the states while the interface reads them every frame. Under ThreadSanitizer
// this shows that the sharing is race-free: whole 32-bit atomics, and a vector that never moves.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "catalog/read_back.h"
#include "engine/detect.h"
#include "fakes/fake_system.h"
#include "wait_until.h"

TEST(RefreshStates, WorkerRewritesWhileAnotherThreadReads) {
    fake::resetSystem();
    TweakCatalog catalog;
    catalog.load();
    ASSERT_EQ(catalog.states.size(), catalog.tweaks.size());
    const auto* storage = catalog.states.data();
    const int diag = catalog.indexOf("diagtrack_service");
    ASSERT_GE(diag, 0);

    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int round = 0; round < 200; ++round) {
            // Flip the live state between rounds so the readers see both values.
            fake::addService("DiagTrack", round % 2 == 0 ? 4 : 2);
            refreshStates(catalog);
        }
        done.store(true);
    });

    int appliedSeen = 0;
    int otherSeen = 0;
    int strangeSeen = 0;
    spinUntil("the other thread's 200 refreshes", [&] {
        if (done.load()) {
            return true;
        }
        for (size_t i = 0; i < catalog.tweaks.size(); ++i) {
            const TweakState s = catalog.stateOf(i);
            strangeSeen += s == TweakState::Unknown || s == TweakState::Applied || s == TweakState::NotApplied ||
                                   s == TweakState::Checking || s == TweakState::NotApplicable
                               ? 0
                               : 1;
        }
        (catalog.stateOf(static_cast<size_t>(diag)) == TweakState::Applied ? appliedSeen : otherSeen)++;
        return false;
    });
    worker.join();
    EXPECT_EQ(strangeSeen, 0) << "a state that is none of the five was read";

    EXPECT_EQ(catalog.states.data(), storage) << "the states must never be reallocated";
    EXPECT_EQ(catalog.stateOf(static_cast<size_t>(diag)), TweakState::NotApplied) << "last round left start type 2";
    EXPECT_GT(appliedSeen + otherSeen, 0);
}

TEST(RefreshStates, ReadBackRecordsWaitForTheirQueryAndLiveValuesShow) {
    fake::resetSystem();
    fake::addService("DiagTrack", 4);
    fake::setDword(RegistryHive::HKLM, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Multimedia\\SystemProfile",
                   "NetworkThrottlingIndex", 0xFFFFFFFFu);
    TweakCatalog catalog;
    catalog.load();
    for (size_t i = 0; i < catalog.tweaks.size(); ++i) {
        EXPECT_EQ(catalog.stateOf(i), TweakState::Unknown) << "load leaves every state Unknown";
    }
    refreshStates(catalog);
    for (size_t i = 0; i < catalog.tweaks.size(); ++i) {
        const Tweak& t = catalog.tweaks[i];
        const TweakState s = catalog.stateOf(i);
        if (t.kind == TweakKind::Registry) {
            // On an empty registry only the records whose target is the value's absence are in effect.
            const bool expectApplied = isDeleteMarker(t.enabledData) || t.id == "network_throttling_off";
            EXPECT_EQ(s, expectApplied ? TweakState::Applied : TweakState::NotApplied) << t.id;
        } else if (t.kind == TweakKind::Service) {
            // DiagTrack exists; every other service is not on this machine, so its tweak is not applicable.
            const TweakState expected = t.serviceName == "DiagTrack" ? TweakState::Applied : TweakState::NotApplicable;
            EXPECT_EQ(s, expected) << t.id;
        } else {
            // Commands and Store apps are read back by a query of their own; a one-time action has no state.
            EXPECT_EQ(s, isOneTimeAction(t) ? TweakState::Unknown : TweakState::Checking) << t.id;
        }
    }
}
