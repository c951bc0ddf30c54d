// Reading back the state of the records no registry value or service names: the queries of the catalog's
// read-back table run as hidden children with a time limit, and what they print decides. Blocking, so only
// for workers and the console program. A query that fails, runs out of time or prints what this program
// cannot read leaves the state Unknown.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "catalog/read_back.h"
#include "catalog/tweak.h"

// A read that takes longer than this is stuck; the answer is Unknown.
inline constexpr std::chrono::milliseconds kReadBackTimeLimit = std::chrono::seconds(60);

struct ReadBackValue {
    std::string subject;  // which task, setting, adapter or package; empty where there is one value
    std::string value;    // what the system reported: a GUID, a status, a level, a state, present or absent
    bool operator==(const ReadBackValue&) const = default;
};

struct ReadBackReading {
    bool answered = false;  // the query ran and its output read; values hold what it said
    TweakState state = TweakState::Unknown;
    std::vector<ReadBackValue> values;
};

// The current user's Store packages, listed once for every Store record.
struct StorePackages {
    bool answered = false;
    std::vector<std::string> names;
};
// `stop`, here and below, ends a query that runs (see ProcessOptions::stop); its answer is then Unknown.
StorePackages readStorePackages(std::chrono::milliseconds timeLimit, const std::atomic<int>* stop = nullptr);

// One record's setting as the machine reports it; `packages` answers a Store record without a new query.
ReadBackReading readBack(const Tweak& t, std::chrono::milliseconds timeLimit = kReadBackTimeLimit,
                         const StorePackages* packages = nullptr, const std::atomic<int>* stop = nullptr);

// Reads back every listed record that has a read-back and stores its state in the catalog, each as soon as
// it is known; the Store packages are listed once. `stillCurrent`, when given, is asked before each store:
// a reading taken before a batch changed the machine is thrown away.
void readBackStates(TweakCatalog& catalog, const std::vector<int>& indices,
                    std::chrono::milliseconds timeLimit = kReadBackTimeLimit,
                    const std::function<bool()>& stillCurrent = {}, const std::atomic<int>* stop = nullptr);

// Runs a tool of the system folder by its full path ("powercfg.exe" and its arguments), hidden, with the time
// limit; -1 when it could not start or ran out of time.
int runSystemTool(const std::wstring& program, const std::wstring& arguments, std::chrono::milliseconds timeLimit,
                  std::string& output, const std::atomic<int>* stop = nullptr);

// The catalog indices of every record that has a read-back.
std::vector<int> readBackIndices(const TweakCatalog& catalog);
