// Every wait in a test has a deadline. A wait that runs out fails the test, saying what it waited for, and
// returns false so that the test can let go of what it holds and end instead of hanging its suite. Behind
// these deadlines, every test that CTest runs has a time limit of its own (TIMEOUT, set in tests/CMakeLists.txt
// and tests/fuzz/CMakeLists.txt), for a test stuck where none of its own waits is.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>
#include <thread>

namespace test_wait {

// Long enough for anything a test waits for on a busy two-core machine, under a sanitizer or under Wine;
// well below the time limit of any suite.
inline constexpr std::chrono::milliseconds kLimit = std::chrono::seconds(60);

template <class Done>
bool until(std::string_view what, Done&& done, std::chrono::milliseconds limit, std::chrono::milliseconds pause) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ADD_FAILURE() << "gave up after " << limit.count() << " ms waiting for " << what;
            return false;
        }
        if (pause.count() > 0) {
            std::this_thread::sleep_for(pause);
        }
    }
    return true;
}

}  // namespace test_wait

// Asks `done` every `pause` until it says true (true), or until `limit` has passed: then the running test
// fails with "gave up after ... waiting for WHAT" and the call returns false. Safe on any thread of the test.
template <class Done>
bool waitUntil(std::string_view what, Done&& done, std::chrono::milliseconds limit = test_wait::kLimit,
               std::chrono::milliseconds pause = std::chrono::milliseconds(1)) {
    return test_wait::until(what, done, limit, pause);
}

// The same without a pause between two questions, as a busy frame loop watches a flag.
template <class Done>
bool spinUntil(std::string_view what, Done&& done, std::chrono::milliseconds limit = test_wait::kLimit) {
    return test_wait::until(what, done, limit, std::chrono::milliseconds(0));
}
