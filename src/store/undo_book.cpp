#include "store/undo_book.h"

#include <algorithm>

#include "store/data_folder.h"
#include "store/file_io.h"

namespace {

bool isOf(const UndoEntry& entry, std::string_view id) {
    return entry.id == id;
}

}  // namespace

UndoBook::File UndoBook::read(const std::wstring& path) {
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
    ParsedUndoText parsed = parseUndoText(text);
    file.readable = !parsed.otherVersion;
    file.entries = std::move(parsed.entries);
    return file;
}

bool UndoBook::write(const File& file) {
    return replaceFileBytes(file.path, formatUndoText(file.entries));
}

UndoBook UndoBook::open() {
    UndoBook book;
    book.user_ = read(userUndoRecordPath());
    book.machineFolder_ = machineDataFolder(false);
    if (book.machineFolder_.usable()) {
        book.machine_ = read(machineUndoRecordPath(book.machineFolder_));
    } else {
        // Missing: nothing kept there yet. Anything else is never read, and never written.
        book.machine_.readable = book.machineFolder_.trust == FolderTrust::Missing;
    }
    return book;
}

UndoBookProblem UndoBook::readProblem(bool userValues) const {
    if (userValues) {
        return user_.readable ? UndoBookProblem::None : UndoBookProblem::UserFileUnreadable;
    }
    if (machine_.readable) {
        return UndoBookProblem::None;
    }
    return machineFolder_.usable() ? UndoBookProblem::MachineFileUnreadable : UndoBookProblem::MachineFolderUntrusted;
}

bool UndoBook::has(std::string_view id) const {
    const auto match = [id](const UndoEntry& e) { return isOf(e, id); };
    return std::any_of(user_.entries.begin(), user_.entries.end(), match) ||
           std::any_of(machine_.entries.begin(), machine_.entries.end(), match);
}

std::vector<UndoEntry> UndoBook::entriesOf(std::string_view id) const {
    std::vector<UndoEntry> entries;
    for (const File* file : {&user_, &machine_}) {
        for (const UndoEntry& e : file->entries) {
            if (isOf(e, id)) {
                entries.push_back(e);
            }
        }
    }
    return entries;
}

std::string UndoBook::takenAt(std::string_view id) const {
    const std::vector<UndoEntry> entries = entriesOf(id);
    return entries.empty() ? std::string() : entries.front().takenAt;
}

std::vector<std::string> UndoBook::ids() const {
    std::vector<std::string> list;
    for (const File* file : {&user_, &machine_}) {
        for (const UndoEntry& e : file->entries) {
            if (std::find(list.begin(), list.end(), e.id) == list.end()) {
                list.push_back(e.id);
            }
        }
    }
    return list;
}

UndoBookProblem UndoBook::keep(const std::vector<UndoEntry>& entries, bool mayCreateMachineFolder) {
    std::vector<UndoEntry> forUser;
    std::vector<UndoEntry> forMachine;
    for (const UndoEntry& e : entries) {
        (belongsToUser(e) ? forUser : forMachine).push_back(e);
    }
    if (!forUser.empty() && user_.path.empty()) {
        return UndoBookProblem::NoDataFolder;
    }
    if (!forUser.empty() && !user_.readable) {
        return UndoBookProblem::UserFileUnreadable;
    }
    if (!forMachine.empty()) {
        if (machineFolder_.trust == FolderTrust::Missing) {
            if (!mayCreateMachineFolder) {
                return UndoBookProblem::MachineFolderMissing;
            }
            machineFolder_ = machineDataFolder(true);
            if (machineFolder_.usable()) {
                machine_ = read(machineUndoRecordPath(machineFolder_));
            }
        }
        if (!machineFolder_.usable()) {
            return UndoBookProblem::MachineFolderUntrusted;
        }
        if (!machine_.readable) {
            return UndoBookProblem::MachineFileUnreadable;
        }
    }

    File user = user_;
    File machine = machine_;
    user.entries.insert(user.entries.end(), forUser.begin(), forUser.end());
    machine.entries.insert(machine.entries.end(), forMachine.begin(), forMachine.end());
    if (!forMachine.empty() && !write(machine)) {
        return UndoBookProblem::NotSaved;
    }
    if (!forUser.empty() && !write(user)) {
        if (!forMachine.empty()) {
            write(machine_);  // no half a record: the machine-wide file as it was
        }
        return UndoBookProblem::NotSaved;
    }
    user_ = std::move(user);
    machine_ = std::move(machine);
    return UndoBookProblem::None;
}

UndoBookProblem UndoBook::drop(std::string_view id) {
    UndoBookProblem problem = UndoBookProblem::None;
    for (File* file : {&user_, &machine_}) {
        const auto match = [id](const UndoEntry& e) { return isOf(e, id); };
        if (!file->readable || std::none_of(file->entries.begin(), file->entries.end(), match)) {
            continue;
        }
        File changed = *file;
        changed.entries.erase(std::remove_if(changed.entries.begin(), changed.entries.end(), match),
                              changed.entries.end());
        if (write(changed)) {
            *file = std::move(changed);
        } else {
            problem = UndoBookProblem::NotSaved;
        }
    }
    return problem;
}
