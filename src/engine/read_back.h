// Reading back the state of the records no registry value or service names (catalog/read_back.h). A pass over
// any number of records reads what Windows offers an API for in this process (the Task Scheduler, the power
// scheme), and everything else with one PowerShell script at most, whose run has a time limit. A setting that
// cannot be read leaves the state Unknown; one that only administrators may read, NeedsAdmin. Blocking, so
// only for workers and the console program.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalog/read_back.h"
#include "catalog/tweak.h"
#include "engine/read_back_output.h"

// A read that takes longer than this is stuck; the answer is Unknown.
inline constexpr std::chrono::milliseconds kReadBackTimeLimit = std::chrono::seconds(60);

struct ReadBackOptions {
    std::chrono::milliseconds timeLimit = kReadBackTimeLimit;
    // Ends the script that runs (see ProcessOptions::stop); its answers are then Unknown.
    const std::atomic<int>* stop = nullptr;
    // Whether this process may read what Windows shows administrators only; empty: ask the process token.
    std::optional<bool> elevated = std::nullopt;
};

// Reads every listed record that has a read-back and hands each reading to `take` as soon as it is known:
// the readings taken in this process first, then those of the script. Indices outside `tweaks`, and records
// without a read-back, are passed over.
void readBackEach(const std::vector<Tweak>& tweaks, const std::vector<int>& indices, const ReadBackOptions& options,
                  const std::function<void(int index, ReadBackReading reading)>& take);

// One record's setting as Windows reports it.
ReadBackReading readBack(const Tweak& t, const ReadBackOptions& options = {});

// Reads back every listed record and stores its state in the catalog. `stillCurrent`, when given, is asked
// before each store: a reading taken before a batch changed the machine is thrown away.
void readBackStates(TweakCatalog& catalog, const std::vector<int>& indices, const ReadBackOptions& options = {},
                    const std::function<bool()>& stillCurrent = {});

// Runs a tool of the system folder by its full path ("powercfg.exe" and its arguments), hidden, with the time
// limit; -1 when it could not start or ran out of time.
int runSystemTool(const std::wstring& program, const std::wstring& arguments, std::chrono::milliseconds timeLimit,
                  std::string& output, const std::atomic<int>* stop = nullptr);

// The catalog indices of every record that has a read-back.
std::vector<int> readBackIndices(const TweakCatalog& catalog);
