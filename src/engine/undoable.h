// Applying a tweak with a record of what it changes, and reverting it to exactly that. The record is taken
// just before the first apply changes anything and kept until a revert has put everything back; applying
// again keeps the first record, so a revert always returns to the machine as it was before the program
// touched it.
//
// A revert without a record: a tweak this account's history says was applied (by a version that kept no
// records) gets the catalog's revert, except that a consent value is deleted rather than given; one never
// applied here has nothing to restore and is skipped, unless the caller asks for the catalog's values anyway.
#pragma once

#include <chrono>
#include <map>
#include <string>

#include "catalog/tweak.h"
#include "engine/action_result.h"
#include "engine/read_back.h"
#include "store/history_index.h"
#include "store/undo_book.h"

inline constexpr char kNothingToRestore[] = "Nothing to restore: this was never applied here.";
inline constexpr char kCannotBeUndone[] = "This cannot be undone.";

struct UndoContext {
    UndoBook& book;
    const HistoryIndex& history;
    // This process is elevated, and may create the machine-wide undo folder.
    bool elevated = false;
    // Without a record or a history line, write the catalog's values anyway (qel revert --use-default).
    bool useDefaultWithoutRecord = false;
    std::chrono::milliseconds readBackTimeLimit = kReadBackTimeLimit;
    // What the batch read of its tweaks' settings under its lock, by tweak id. A setting the script reads
    // (a TCP level, SMB1, the adapters, a Store app) is changed by its own tweak alone, so its record is taken
    // from this reading, not from another run of the script; the settings read in this process are read
    // again (two records set the same power scheme).
    std::map<std::string, ReadBackReading> readings = {};
};

// Keeps the record (unless one is kept already), then applies. Nothing is changed when the record cannot be
// read or kept: the result says why.
ActionResult applyKeepingRecord(const Tweak& t, UndoContext& context);

// Puts back the record and drops it; or the catalog's revert for a tweak applied before records were kept;
// or a skipped result saying there is nothing to restore.
ActionResult revertToRecord(const Tweak& t, UndoContext& context);

// The catalog's revert, with each consent value deleted instead of set.
ActionResult revertToCatalogDefault(const Tweak& t);

// Why a record could not be kept, as the results list says it.
const char* undoBookMessage(UndoBookProblem problem);
