// Applying a tweak with a record of what it changes, and reverting it to exactly that. Each setting has one
// record, taken just before the program first changes it and held by every tweak that sets it (engine/
// undo_holds.h): an apply adds the tweak's hold, a revert lets go of it, and the setting goes back only when
// the last hold goes. Applying again keeps the first record, so a revert always returns to the machine as it
// was before the program touched it; unless the machine no longer has what the holders set (someone changed
// it by hand since), when the next apply takes the record afresh from what is there now.
//
// A revert without a record: a tweak this account's history says was applied (by a version that kept no
// records) gets the catalog's revert, except that a consent value is deleted rather than given; one never
// applied here has nothing to restore and is skipped, unless the caller asks for the catalog's values anyway.
#pragma once

#include <chrono>
#include <map>
#include <string>

#include "catalog/setting_targets.h"
#include "catalog/tweak.h"
#include "engine/action_result.h"
#include "engine/read_back.h"
#include "store/history_index.h"
#include "store/undo_book.h"

inline constexpr char kNothingToRestore[] = "Nothing to restore: this was never applied here.";
inline constexpr char kCannotBeUndone[] = "This cannot be undone.";
inline constexpr char kPutBack[] = "Put back what was there before it was applied.";

struct UndoContext {
    UndoBook& book;
    const HistoryIndex& history;
    // The catalog the batch runs from, and what each of its tweaks sets.
    const std::vector<Tweak>& tweaks;
    const CatalogSettings& settings;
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

// Keeps a record of each setting the tweak changes (or adds its hold to the record kept already), then applies.
// A tweak whose settings are all as it leaves them already, through another tweak, runs nothing: it adds its
// holds and says through which tweak it is in effect. A tweak that sets a setting differently from another
// that holds it releases that tweak's hold, and says so. Nothing is changed when a record cannot be read or
// kept: the result says why. When the apply fails, the records of the settings it did not change are as
// before it.
ActionResult applyKeepingRecord(const Tweak& t, UndoContext& context);

// Why a record of the tweak (whose settings are `targets`) may be in an undo record file that could not be
// read; None when every file its records would be kept in was read.
UndoBookProblem unreadRecordFile(const Tweak& t, const std::vector<SettingTarget>& targets, const UndoBook& book);
// Lets go of the tweak's holds, and puts back each setting it held last; a setting another tweak (or this one
// for another account) still holds stays, and the result says so and counts as done. A restore that fails
// keeps every record and hold. Without a hold: when another tweak holds what this one sets, a skip saying so;
// else the catalog's revert for a tweak applied before records were kept, or a skip saying there is nothing
// to restore. When an undo record file that may hold the tweak's records could not be read, nothing runs and
// nothing is written (the values kept there are the only copy of what the machine had): a failed result
// saying so, unless the caller asked for the catalog's values.
ActionResult revertToRecord(const Tweak& t, UndoContext& context);

// A revert skipped because the machine already has what was there: the tweak's holds go, and the records
// they were the last of, without changing anything.
void releaseWithoutRestoring(const Tweak& t, UndoContext& context);

// The catalog's revert, with each consent value deleted instead of set.
ActionResult revertToCatalogDefault(const Tweak& t);

// Why a record could not be kept, as the results list says it.
const char* undoBookMessage(UndoBookProblem problem);
