// From a command line to the tweaks it names and what a batch would do with each, before anything changes:
// ids, a share code or a preset become catalog indices; each tweak's state is read from the machine; tweaks
// already in the requested state are set aside; and the tweaks left to run say whether they need rights.
#pragma once

#include <string>
#include <vector>

#include "catalog/tweak.h"
#include "cli/arguments.h"
#include "engine/batch_job.h"

struct TweakChoice {
    std::vector<int> indices;             // in catalog order, each tweak once
    std::vector<std::string> unknownIds;  // ids the catalog does not know, in the order given
    std::string error;                    // the code or preset itself could not be used
    bool ok() const { return unknownIds.empty() && error.empty(); }
};

// The tweaks a show, apply or revert names: its ids, the ids of its code, or those of its preset (read from
// the data folder). Every id must be known: a batch runs all of what it was given or none of it.
TweakChoice chooseTweaks(const TweakCatalog& catalog, const CliRequest& request);

struct PlannedTweak {
    int index = 0;
    TweakState before = TweakState::Unknown;  // read from the machine just now
    bool run = false;                         // false: already in the requested state, skipped
};

struct BatchPlan {
    std::vector<PlannedTweak> tweaks;  // in catalog order
    std::vector<int> toRun() const;
    // The tweaks that would run and need administrator rights, in catalog order.
    std::vector<int> needingRights(const TweakCatalog& catalog) const;
};

// A tweak is skipped when its state is the requested one (Applied for apply, NotApplied for revert); one
// whose state cannot be read runs, as the window would run it.
BatchPlan planBatch(const TweakCatalog& catalog, const std::vector<int>& indices, BatchAction action);
