// The lines under a tweak in a review, which a dry run prints too: for each setting the batch would change,
// what is there now and what the batch leaves ("HKLM\...\AllowTelemetry: 1 -> 0"), and for a revert where
// its values come from. The window's review and `qel apply|revert --dry-run` both build their rows here, so
// what a person reviews and what a script is told are the same words.
#pragma once

#include <string>
#include <vector>

#include "catalog/tweak.h"
#include "engine/batch_job.h"
#include "engine/setting_reading.h"
#include "engine/undo_holds.h"
#include "store/history_index.h"
#include "store/undo_book.h"

// Where a revert takes its values from, decided from the undo records, who holds them and this account's
// history, as the revert itself decides (engine/undoable.h).
enum class RevertSource {
    Record,             // it holds records: puts back those it holds last, lets go of the others
    HeldElsewhere,      // holds nothing, and another tweak holds what it sets: skipped, that stays
    Catalog,            // Windows' usual values: applied before records were kept, or asked for by name
    Nothing,            // never applied here: nothing to restore, skipped
    OneTimeAction,      // cannot be undone
    RecordsUnreadable,  // a record file that may hold its record could not be read: it will not run
};

struct RevertReview {
    RevertSource source = RevertSource::Nothing;
    RevertPlan holds;                                // Record and HeldElsewhere: what it restores, lets go, keeps
    std::string takenAt;                             // Record: when its earliest record was taken, "2026-12-13 09:07"
    std::vector<UndoEntry> record;                   // Record: the values of the settings it puts back
    UndoBookProblem unread = UndoBookProblem::None;  // RecordsUnreadable: which file
};

// What reverting `t` would do now. `useDefault`: the catalog's values where there is no record, or where the
// records cannot be read.
RevertReview reviewRevert(const Tweak& t, const std::vector<Tweak>& tweaks, const CatalogSettings& settings,
                          const UndoBook& book, const HistoryIndex& history, bool useDefault);

// The line that says where a revert's values come from; empty for none.
std::string revertSourceLine(const RevertReview& plan);

// "SETTING: NOW -> AFTER" for each setting.
std::vector<std::string> changeLines(const std::vector<SettingReading>& settings);

// The settings as a revert by `plan` would leave them: what is there now, and the record's or the catalog's
// values. Empty when the revert would not run.
std::vector<SettingReading> revertReadings(const Tweak& t, const std::vector<SettingReading>& now,
                                           const RevertReview& plan);

// Every line of the tweak's row under its change description: the change lines of an apply (and "This cannot
// be undone." for a one-time action), or of a revert by `plan` followed by its source line.
std::vector<std::string> reviewLines(const Tweak& t, const std::vector<SettingReading>& now, BatchAction action,
                                     const RevertReview& plan = {});
