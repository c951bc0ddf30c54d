// Which undo records a record file may give. A revert writes what a record says, with the rights of the
// process that reverts, so a record counts only when the file it comes from could only have been written by
// someone who could make that change anyway:
// - the per-user file (the data folder, which every program of the account may write) gives only the
//   account's own registry values (HKCU) and its own Store packages, which the account may change itself;
// - the machine-wide file (a folder only administrators may write) gives everything else: machine-wide
//   values, services, and what the command records' read-backs reported.
// And a record is held only by tweaks that change its setting: a value their lines write or delete (a
// machine-wide one only in the type they write it as); their service; the setting their read-back reads. A
// hold of any other tweak (a planted line, a tweak this program does not know) is dropped as it is read, and a
// record left without a hold with it, as a line that does not parse is, so it never stands in for a real record
// and is gone when the file is next written.
#pragma once

#include <vector>

#include "catalog/tweak.h"
#include "store/undo_record.h"

enum class UndoOrigin { UserFile, MachineFile };

// Where a record of that setting is kept, and so the one file it may come from.
UndoOrigin originOf(const UndoPrior& prior);
inline UndoOrigin originOf(const UndoEntry& entry) {
    return originOf(entry.prior);
}

// The prior state names what `t` changes: a registry value its lines (or fields) touch (a machine-wide value
// present only in the type they write it as, when they write it); the tweak's own service; the setting its
// read-back reads, for the subject it reads.
bool priorFitsTweak(const UndoPrior& prior, const Tweak& t);
// The same, for an entry of `t`'s own id; false for an entry of another tweak.
bool recordFitsTweak(const UndoEntry& entry, const Tweak& t);

// The records with only the holds of tweaks of the catalog whose setting they are (priorFitsTweak); a record
// left without a hold is dropped. In file order.
std::vector<UndoRecord> fittingRecords(std::vector<UndoRecord> records);
// The records of a file read from `origin` that may be believed: the origin is theirs, and they fit their
// holders (fittingRecords). In file order.
std::vector<UndoRecord> believableRecords(std::vector<UndoRecord> records, UndoOrigin origin);
// The entries of a first-version file that may be believed, by the same rules; each names its one tweak.
std::vector<UndoEntry> believableEntries(std::vector<UndoEntry> entries, UndoOrigin origin);
