// The batch lock under Wine, which has no private namespaces, so the named mutexes stand: a process that holds
// their names as mutexes of its own, as events, as mutexes nobody may open, or as mutexes of another owner that
// it does not even take keeps every batch from running, and none runs without the lock.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "base/process_user_win32.h"
#include "base/wide_text.h"
#include "child/wine_path.h"
#include "engine/apply.h"
#include "engine/batch_job.h"
#include "engine/detect.h"
#include "store/history_log.h"
#include "store/scoped_data_folder.h"
#include "wait_until.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The names of the machine's lock where there are no namespaces.
const std::vector<std::wstring> kMachineNames = {L"Global\\QelRuzideruz.Batch", L"Local\\QelRuzideruz.Batch"};

// A process of the test child that holds the names (both names of the machine's lock unless said otherwise) as
// objects of `kind` until it is ended.
class Squatter {
public:
    explicit Squatter(const std::string& kind, const std::vector<std::wstring>& names = kMachineNames) {
        const std::filesystem::path ready = std::filesystem::temp_directory_path() /
                                            ("qel-squatter-" + std::to_string(Clock::now().time_since_epoch().count()));
        std::wstring line = L"\"" + toWide(winePathFromEnvironment("QEL_TEST_CHILD")) + L"\"";
        for (const std::wstring& name : names) {
            line += L" " + toWide(kind) + L" " + name;
        }
        line += L" touch \"" + ready.wstring() + L"\" sleep 600000";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                            &info_)) {
            return;
        }
        // Until the names are held, or the child gave up.
        waitUntil("the squatter to hold the lock's names", [&] {
            return std::filesystem::exists(ready) || WaitForSingleObject(info_.hProcess, 10) != WAIT_TIMEOUT;
        });
        holding_ = std::filesystem::exists(ready);
        // The child may still have the file open when it is first seen: a busy machine gets a few tries, and a
        // file left behind in the temporary folder costs nothing. Never a throw here: the squatter would outlive
        // its test, holding the names for the next.
        std::error_code ignored;
        for (int tries = 0; tries < 50 && !std::filesystem::remove(ready, ignored) && ignored; ++tries) {
            Sleep(100);
        }
    }
    ~Squatter() {
        if (info_.hProcess != nullptr) {
            TerminateProcess(info_.hProcess, 0);
            WaitForSingleObject(info_.hProcess, 10000);
            CloseHandle(info_.hProcess);
            CloseHandle(info_.hThread);
        }
    }
    Squatter(const Squatter&) = delete;
    Squatter& operator=(const Squatter&) = delete;
    bool holding() const { return holding_; }

private:
    PROCESS_INFORMATION info_{};
    bool holding_ = false;
};

}  // namespace

TEST(BatchLockOnWine, ASquatterOnTheNamesKeepsEveryBatchFromRunningAndNoneRunsUnlocked) {
    ScopedDataFolder data;
    TweakCatalog catalog;
    catalog.load();
    const int index = catalog.indexOf("tailored_experiences");  // the user's own registry: any batch may run it
    const Tweak& tweak = catalog.tweaks[static_cast<size_t>(index)];
    ASSERT_TRUE(writeRegistryData(tweak, tweak.defaultData));
    BatchOptions options;
    options.lockWait = 300ms;  // the squatter never lets go: no need to wait the full half minute
    options.requestRestorePoint = false;

    // A foreign mutex is not even taken: only its owner says it is not this program's.
    for (const char* kind : {"mutex", "event", "lockedmutex", "foreignmutex"}) {
        SCOPED_TRACE(kind);
        const Squatter squatter(kind);
        ASSERT_TRUE(squatter.holding());
        const auto started = Clock::now();
        const BatchOutcome outcome = runBatch(catalog, {index}, BatchAction::Apply, options);
        EXPECT_TRUE(outcome.busy);
        ASSERT_EQ(outcome.results.size(), 1u);
        EXPECT_FALSE(outcome.results[0].ok);
        EXPECT_EQ(outcome.results[0].message, kBatchBusy);
        EXPECT_EQ(detectState(tweak), TweakState::NotApplied) << "the batch ran without the lock";
        EXPECT_TRUE(readHistory(10).empty());
        EXPECT_LT(Clock::now() - started, 20s);
    }

    // With the names free again, the lock is this program's to take.
    const BatchOutcome outcome = runBatch(catalog, {index}, BatchAction::Apply, options);
    EXPECT_FALSE(outcome.busy);
    EXPECT_EQ(detectState(tweak), TweakState::Applied);
    EXPECT_TRUE(writeRegistryData(tweak, tweak.defaultData));
}

// Under Wine every process is elevated and the lock's mutexes are made with the Administrators group as
// their owner; a second batch of the program waits for the first, and takes the lock once it is let go.
TEST(BatchLockOnWine, ABatchOfThisProgramWaitsForTheOneThatHoldsTheLock) {
    std::atomic<bool> taken{false};
    std::atomic<bool> firstHeld{false};
    // A mutex belongs to the thread that took it: the first batch's lock lives and goes on a thread of its own.
    std::thread first([&] {
        const BatchLock lock(0ms);
        firstHeld = lock.held();
        taken = true;
        std::this_thread::sleep_for(300ms);
    });
    waitUntil("the first batch to try the lock, on its own thread", [&] { return taken.load(); });
    EXPECT_FALSE(BatchLock(0ms).held()) << "taken while the first batch holds it";
    const BatchLock second(30s);
    first.join();
    EXPECT_TRUE(firstHeld);
    EXPECT_TRUE(second.held());
}

// A batch of the user's without rights holds the user's lock (where there are no namespaces, a mutex under a
// name that carries the user's SID, made by the user). An elevated batch of the same user rewrites the same
// history and undo records, so it waits for that batch too, and runs only once it is gone.
TEST(BatchLockOnWine, AnElevatedBatchWaitsForTheUsersOwnBatchWithoutRights) {
    const std::wstring sid = sidText(processUserSid().data());
    ASSERT_FALSE(sid.empty());
    {
        const Squatter unelevatedBatch("mutex", {L"Local\\QelRuzideruz.Batch." + sid});
        ASSERT_TRUE(unelevatedBatch.holding());
        EXPECT_FALSE(BatchLock(300ms).held()) << "both would have written the user's files at once";
    }
    EXPECT_TRUE(BatchLock(0ms).held()) << "and the lock is free once that batch has ended";
}
