// Which undo records a record file may give. A revert writes what a record says, with the rights of the
// process that reverts, so a record counts only when the file it comes from could only have been written by
// someone who could make that change anyway:
// - the per-user file (the data folder, which every program of the account may write) gives only the
//   account's own registry values (HKCU) and its own Store packages, which the account may change itself;
// - the machine-wide file (a folder only administrators may write) gives everything else: machine-wide
//   values, services, and what the command records' read-backs reported.
// And a record names only what its tweak itself changes: a value its lines write or delete (a machine-wide one
// only in the type they write it as); its service; the setting its read-back reads. Anything else in a file (a planted line, one
// of the other file's kind, a value of another type) is dropped as it is read, as a line that does not parse
// is, so it never stands in for a real record and is gone when the file is next written.
#pragma once

#include <vector>

#include "catalog/tweak.h"
#include "store/undo_record.h"

enum class UndoOrigin { UserFile, MachineFile };

// Where an entry is kept, and so the one file it may come from.
UndoOrigin originOf(const UndoEntry& entry);

// The entry names what `t` changes: a registry value its lines (or fields) touch (a machine-wide value present
// only in the type they write it as, when they write it); the tweak's own service; the setting its read-back reads, for the subject
// it reads. False for an entry of another tweak.
bool recordFitsTweak(const UndoEntry& entry, const Tweak& t);

// The entries of a file read from `origin` that may be believed: the origin is theirs, and they fit the
// catalog's tweak of their id (an id the catalog does not know has nothing to restore). In file order.
std::vector<UndoEntry> believableEntries(std::vector<UndoEntry> entries, UndoOrigin origin);
