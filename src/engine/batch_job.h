// Batch apply and revert jobs: a restore-point request, then every listed tweak in order through applyTweak
// or revertTweak, a history line for every success, and a fresh detection of the whole catalog. Whoever
// runs one (the window's batch worker) publishes the results.
#pragma once

#include <vector>

#include "catalog/tweak.h"
#include "engine/job_result.h"

// The result of a tweak whose run ended in an exception rather than an outcome (out of memory, say).
inline constexpr char kTweakInterrupted[] = "Could not finish this change.";

// History action texts.
inline constexpr char kApplyAction[] = "apply";
inline constexpr char kRevertAction[] = "revert";

// Run one job and return one result per tweak that ran, in list order. Indices outside the catalog are
// skipped without a result. `status` receives the outcome of the restore-point request, which never stops
// the job. Blocking: only for the batch worker.
std::vector<JobResult> applyBatch(TweakCatalog& catalog, const std::vector<int>& indices, RestorePointStatus& status);
std::vector<JobResult> revertBatch(TweakCatalog& catalog, const std::vector<int>& indices, RestorePointStatus& status);
