// The book's records as the tests set them up and read them: a tweak's entries kept as records it holds, and
// the entries of the records a tweak holds.
#pragma once

#include "store/undo_book.h"

inline UndoBookProblem keep(UndoBook& book, const std::vector<UndoEntry>& entries, bool mayCreateMachineFolder) {
    const UndoBook before = book;
    for (const UndoEntry& e : entries) {
        UndoRecord record{e.takenAt, e.prior, {}};
        if (const UndoRecord* known = book.find(settingKeyOf(e.prior))) {
            record = *known;
        }
        book.addHold(record, e.id, false);
        book.add(record);
    }
    const UndoBookProblem problem = book.save(mayCreateMachineFolder);
    if (problem != UndoBookProblem::None) {
        book = before;  // as the engine does: a record that could not be kept is not kept
    }
    return problem;
}

// Lets go of the tweak's holds; records without a hold go.
inline UndoBookProblem drop(UndoBook& book, const std::string& id) {
    std::vector<SettingKey> held;
    for (const UndoRecord* r : book.heldRecords(id)) {
        held.push_back(settingKeyOf(r->prior));
    }
    for (const SettingKey& key : held) {
        UndoRecord* r = book.find(key);
        book.releaseHolds(*r, id);
        if (r->holds.empty()) {
            book.remove(key);
        }
    }
    return book.save(false);
}

inline std::vector<UndoEntry> entriesOf(const UndoBook& book, const std::string& id) {
    std::vector<UndoEntry> entries;
    for (const UndoRecord* r : book.heldRecords(id)) {
        entries.push_back({id, r->takenAt, r->prior});
    }
    return entries;
}
