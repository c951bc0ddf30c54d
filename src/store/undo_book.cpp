/*
 * Keeps one account's undo records across the per-user and machine-wide files. open() reads both,
 * filters what each file may hold and moves first-version Store package records over to the
 * per-user list. find, add and remove send each key to its file through fileOf, and the holds
 * decide which records count as this account's. save() writes only the changed files, the
 * machine-wide one first, and puts it back if the per-user write then fails. Each File remembers
 * what it last wrote, so comparing `records` with `written` tells whether a write is due.
 */
#include "store/undo_book.h"

#include <algorithm>

#include "store/account.h"
#include "store/data_folder.h"
#include "store/file_io.h"

// A missing file gives an empty, readable File and leaves firstVersion untouched. A failed read
// marks it unreadable. A file of another version keeps its parsed records but is unreadable, so it
// is never written.
UndoBook::File UndoBook::read(const std::wstring& path, bool& firstVersion) {
    File file;
    file.path = path;
    if (!fileExists(path)) {
        return file;  // nothing kept yet
    }
    std::string text;
    if (!readFileBytes(path, text, kUndoFileMaxBytes)) {
        file.readable = false;
        return file;
    }
    ParsedUndoRecords parsed = parseUndoRecords(text);
    file.readable = !parsed.otherVersion;
    file.records = std::move(parsed.records);
    firstVersion = parsed.firstVersion;
    return file;
}

bool UndoBook::write(const File& file) {
    return replaceFileBytes(file.path, formatUndoRecords(file.records));
}

UndoBook UndoBook::open() {
    return open(currentAccount());
}

UndoBook UndoBook::open(std::string account) {
    UndoBook book;
    book.account_ = std::move(account);
    bool firstVersion = false;
    book.user_ = read(userUndoRecordPath(), firstVersion);
    // The per-user file speaks only of the account's own settings, and each only for the tweaks that change
    // it: anything else in it is not ours to put back.
    book.user_.records = believableRecords(std::move(book.user_.records), UndoOrigin::UserFile);
    // `written` is set after the filtering, so the records dropped here do not count as a change.
    // The file loses them only when another change causes a write.
    book.user_.written = book.user_.records;

    book.machineFolder_ = machineDataFolder(false);
    if (!book.machineFolder_.usable()) {
        // Missing: nothing kept there yet. Anything else is never read, and never written.
        book.machine_.readable = book.machineFolder_.trust == FolderTrust::Missing;
        return book;
    }
    const std::wstring machinePath = machineUndoRecordPath(book.machineFolder_);
    // read() sets the flag only on a successful parse, so it is reset before each file.
    firstVersion = false;
    book.machine_ = read(machinePath, firstVersion);
    book.machine_.records = fittingRecords(std::move(book.machine_.records));
    std::vector<UndoRecord> machineOnly;
    // Machine settings stay. Per-user records are dropped, except the Store package records of a
    // first-version file, which are adopted when the book has no record of that setting yet.
    for (UndoRecord& record : book.machine_.records) {
        if (!belongsToUser(record.prior)) {
            machineOnly.push_back(std::move(record));
            continue;
        }
        // The first version kept Store removals machine-wide: the account that reads them now takes them.
        // Anything else of an account found in the machine-wide file is not read.
        const SettingKey key = settingKeyOf(record.prior);
        if (firstVersion && key.kind == SettingKind::StorePackage && book.find(key) == nullptr) {
            // The copy lets save() tell whether the adopted record changed or was removed since
            // open().
            book.adopted_.push_back(record);
            book.user_.records.push_back(std::move(record));
        }
    }
    book.machine_.records = std::move(machineOnly);
    // Taken after the per-user lines are removed, so their removal alone does not rewrite the
    // machine-wide file.
    book.machine_.written = book.machine_.records;
    return book;
}

UndoBookProblem UndoBook::readProblem(bool userValues) const {
    if (userValues) {
        return user_.readable ? UndoBookProblem::None : UndoBookProblem::UserFileUnreadable;
    }
    if (machine_.readable) {
        return UndoBookProblem::None;
    }
    // The machine file is unreadable although its folder is usable: the file itself failed.
    // Otherwise the folder was neither missing nor trusted.
    return machineFolder_.usable() ? UndoBookProblem::MachineFileUnreadable : UndoBookProblem::MachineFolderUntrusted;
}

std::vector<UndoRecord>& UndoBook::fileOf(const SettingKey& key) {
    return isPerUser(key) ? user_.records : machine_.records;
}

UndoRecord* UndoBook::find(const SettingKey& key) {
    std::vector<UndoRecord>& records = fileOf(key);
    const auto it = std::find_if(records.begin(), records.end(),
                                 [&key](const UndoRecord& r) { return sameSetting(settingKeyOf(r.prior), key); });
    return it == records.end() ? nullptr : &*it;
}

const UndoRecord* UndoBook::find(const SettingKey& key) const {
    // Shares the non-const lookup; that lookup only searches, so nothing in the book changes.
    return const_cast<UndoBook*>(this)->find(key);
}

void UndoBook::add(UndoRecord record) {
    const SettingKey key = settingKeyOf(record.prior);
    // Replaced in place, so the record keeps its position in its file.
    if (UndoRecord* known = find(key)) {
        *known = std::move(record);
        return;
    }
    fileOf(key).push_back(std::move(record));
}

void UndoBook::remove(const SettingKey& key) {
    std::erase_if(fileOf(key), [&key](const UndoRecord& r) { return sameSetting(settingKeyOf(r.prior), key); });
}

std::vector<const UndoRecord*> UndoBook::records() const {
    std::vector<const UndoRecord*> all;
    for (const File* file : {&user_, &machine_}) {
        for (const UndoRecord& r : file->records) {
            all.push_back(&r);
        }
    }
    return all;
}

bool UndoBook::isOwn(const UndoRecord& record, const UndoHold& hold) const {
    return belongsToUser(record.prior) || hold.account.empty() || hold.account == account_;
}

bool UndoBook::heldBy(const UndoRecord& record, std::string_view id) const {
    return std::any_of(record.holds.begin(), record.holds.end(),
                       [&](const UndoHold& hold) { return hold.tweakId == id && isOwn(record, hold); });
}

void UndoBook::addHold(UndoRecord& record, std::string_view id, bool perAccount) const {
    // The account is named only on a machine-wide record of a per-account tweak. Holds of the same
    // tweak and account then compare equal, and the check below keeps one copy.
    UndoHold hold{std::string(id), (perAccount && !belongsToUser(record.prior)) ? account_ : std::string()};
    if (std::find(record.holds.begin(), record.holds.end(), hold) == record.holds.end()) {
        record.holds.push_back(std::move(hold));
    }
}

void UndoBook::releaseHolds(UndoRecord& record, std::string_view id) const {
    // Another account's hold of the same tweak stays, so a machine-wide record can still be held
    // after this revert.
    std::erase_if(record.holds, [&](const UndoHold& hold) { return hold.tweakId == id && isOwn(record, hold); });
}

bool UndoBook::has(std::string_view id) const {
    return !heldRecords(id).empty();
}

std::vector<const UndoRecord*> UndoBook::heldRecords(std::string_view id) const {
    std::vector<const UndoRecord*> held;
    for (const UndoRecord* r : records()) {
        if (heldBy(*r, id)) {
            held.push_back(r);
        }
    }
    return held;
}

// The earliest is the smallest takenAt string among the held records; with none held the result
// stays empty.
std::string UndoBook::takenAt(std::string_view id) const {
    std::string earliest;
    for (const UndoRecord* r : heldRecords(id)) {
        if (earliest.empty() || r->takenAt < earliest) {
            earliest = r->takenAt;
        }
    }
    return earliest;
}

std::vector<std::string> UndoBook::ids() const {
    std::vector<std::string> list;
    for (const UndoRecord* r : records()) {
        for (const UndoHold& hold : r->holds) {
            if (isOwn(*r, hold) && std::find(list.begin(), list.end(), hold.tweakId) == list.end()) {
                list.push_back(hold.tweakId);
            }
        }
    }
    return list;
}

UndoBookProblem UndoBook::save(bool mayCreateMachineFolder) {
    // Adopted records leave the machine-wide file only in a save that writes it; until then the per-user
    // file is written without them, so no second account can take them too.
    const bool adoptedChanged = std::any_of(adopted_.begin(), adopted_.end(), [this](const UndoRecord& a) {
        const UndoRecord* now = find(settingKeyOf(a.prior));
        return now == nullptr || !(*now == a);
    });
    const bool machineDirty = machine_.records != machine_.written || adoptedChanged;
    // The writes work on a copy, so user_ keeps its state when a write fails.
    File user = user_;
    // While the machine-wide file is not written, the adopted records are left out of the per-user
    // file, so they stay only in the machine-wide file.
    if (!machineDirty) {
        std::erase_if(user.records, [this](const UndoRecord& r) {
            return std::find(adopted_.begin(), adopted_.end(), r) != adopted_.end();
        });
    }
    // The stripped copy is compared, so unchanged adopted records alone never cause a per-user
    // write.
    const bool userDirty = user.records != user_.written;
    if (!userDirty && !machineDirty) {
        return UndoBookProblem::None;
    }
    // An empty path means open() got no per-user file path.
    if (userDirty && user_.path.empty()) {
        return UndoBookProblem::NoDataFolder;
    }
    if (userDirty && !user_.readable) {
        return UndoBookProblem::UserFileUnreadable;
    }
    if (machineDirty) {
        if (!machineFolder_.usable()) {
            if (!mayCreateMachineFolder) {
                return machineFolder_.trust == FolderTrust::Missing ? UndoBookProblem::MachineFolderMissing
                                                                    : UndoBookProblem::MachineFolderUntrusted;
            }
            // Elevated: a missing folder is made, and anything else in its place moved aside first. Nothing of
            // what stood there was read, so the new file holds only what this book added.
            machineFolder_ = machineDataFolder(true);
            if (!machineFolder_.movedAsideTo.empty()) {
                movedAside_ = movedAsideNotice(machineFolder_);
            }
            if (!machineFolder_.usable()) {
                return UndoBookProblem::MachineFolderUntrusted;
            }
            machine_.path = machineUndoRecordPath(machineFolder_);
            // The folder was just made, so no earlier file can be lost: the check below lets the
            // write go.
            machine_.readable = true;
        }
        if (!machine_.readable) {
            return UndoBookProblem::MachineFileUnreadable;
        }
        // Written first: if the per-user write then fails, the machine-wide records it held before
        // can be written back.
        if (!write(machine_)) {
            return UndoBookProblem::NotSaved;
        }
    }
    if (userDirty && !write(user)) {
        if (machineDirty) {
            File before = machine_;
            before.records = machine_.written;
            write(before);  // no half a change: the machine-wide file as it was
        }
        return UndoBookProblem::NotSaved;
    }
    // Updated only after every needed write succeeded. After a failure the book stays dirty, and
    // the next save tries again.
    user_.written = user.records;
    if (machineDirty) {
        machine_.written = machine_.records;
        // Cleared only now: the adopted records have left the machine-wide file only with this
        // write.
        adopted_.clear();
    }
    return UndoBookProblem::None;
}
