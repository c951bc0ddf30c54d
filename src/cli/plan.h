// From a command line to the tweaks it names, and what a dry run or the rights check can tell before the
// batch holds its lock: ids, a share code (given, or read from a file) or a preset become catalog indices,
// and each tweak's state, as read just now, says whether it would run. The batch itself decides again once it
// holds the lock (engine/batch_job.h); this plan only answers --dry-run and whether rights are needed.
#pragma once

#include <string>
#include <vector>

#include "catalog/tweak.h"
#include "catalog/tweak_settings.h"
#include "cli/arguments.h"
#include "cli/errors.h"
#include "cli/host.h"
#include "engine/batch_job.h"

// Why a one-time action named only by a code or preset was left out: it changes what cannot be put back,
// so it runs when a person names it.
inline constexpr char kOneTimeNotNamed[] = "one-time action: name it by id to run it";

// Two chosen tweaks that set one setting to different values.
struct TweakConflict {
    int first = 0;        // catalog index, the smaller of the two
    int second = 0;       // catalog index
    std::string setting;  // as `qel check` names it: "service SysMain"
};

struct TweakChoice {
    std::vector<int> indices;             // in catalog order, each tweak once
    std::vector<std::string> unknownIds;  // ids the catalog does not know, in the order given (left out with
                                          // --skip-unknown, else the reason nothing runs)
    std::vector<std::string> namedIds;    // every id as the line, code or preset named it, each once
    CliError error = CliError::None;      // the ids, code, code file or preset could not be used
    std::string message;
    // Pairs of the chosen tweaks that set the same thing differently (the reason for ConflictingTweaks).
    std::vector<TweakConflict> conflicts;
    // Named one by one on the command line, not through a code or preset: one-time actions among them run.
    bool byId = false;
    bool ok() const { return error == CliError::None; }
};

// The tweaks a show, apply, revert or check names: its ids, the ids of its code (given, or read from its code
// file or standard input), those of its preset (read from the data folder), or for check --applied every
// tweak this machine's undo records and this account's history say is applied. Every id must be known (a
// batch runs all of what it was given or none of it), unless --skip-unknown leaves the unknown ones out and
// at least one known id remains. Two tweaks that set the same thing differently are never chosen together
// for an apply, revert or check: each would undo the other, and neither would ever settle.
TweakChoice chooseTweaks(const TweakCatalog& catalog, const CliRequest& request, const CliHost& host);

// `text` as a message quotes it: in double quotes, with quotes, backslashes and control characters escaped,
// and every byte that is not part of valid UTF-8 as \xNN, so a stray blank, CR or code-page byte shows, and
// shows the same on standard error and in a JSON document (which holds only valid UTF-8).
std::string quotedText(std::string_view text);
// The ids, each quoted, joined by ", ".
std::string unknownIdsText(const std::vector<std::string>& ids);

struct PlannedTweak {
    int index = 0;
    TweakState before = TweakState::Unknown;  // as read just now
    bool run = false;  // false: already in the requested state, or not on this machine (NotApplicable)
};

struct BatchPlan {
    std::vector<PlannedTweak> tweaks;  // in catalog order
    // The tweaks that would run and need administrator rights, in catalog order.
    std::vector<int> needingRights(const TweakCatalog& catalog) const;
};

// A tweak would be skipped when its state in the catalog (as the caller last read it) is the requested one
// (Applied for apply, NotApplied for revert) or NotApplicable; one whose state is not known would run, as the
// batch runs it.
BatchPlan planBatch(const TweakCatalog& catalog, const std::vector<int>& indices, BatchAction action);
