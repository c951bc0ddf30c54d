// The two undo record files as one book: the per-user file in the data folder holds the current user's
// registry values, the machine-wide file in %ProgramData%\QelRuzideruz everything else, so a record whose
// values span both is split by value. Read once per batch (or per review), written whole through an atomic
// replace whenever a record is added or dropped.
//
// A file that cannot be read whole (larger than its bound, a read error, a later program's version) is never
// written either: replacing it with the records read from it would lose the rest. A line that does not read is
// skipped, and dropped when the file is next written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/machine_folder.h"
#include "store/undo_record.h"

// More than any real book holds by far (75 tweaks of a few values each); a larger file is not ours.
inline constexpr size_t kUndoFileMaxBytes = 4 * 1024 * 1024;

// Why a record could not be kept or dropped.
enum class UndoBookProblem {
    None,
    UserFileUnreadable,      // the per-user file exists but cannot be read whole
    MachineFileUnreadable,   // the machine-wide file exists but cannot be read whole
    MachineFolderUntrusted,  // the machine-wide folder is not a folder of the Administrators or the system
    MachineFolderMissing,    // it does not exist and this process may not create it
    NoDataFolder,            // there is no per-user data folder to keep the per-user file in
    NotSaved                 // a file could not be written
};

class UndoBook {
public:
    // Reads the per-user file, and the machine-wide one when its folder may be trusted.
    static UndoBook open();

    bool has(std::string_view id) const;
    // Every entry of the tweak, per-user ones first.
    std::vector<UndoEntry> entriesOf(std::string_view id) const;
    // When the record was taken (its first entry's time), or empty without one.
    std::string takenAt(std::string_view id) const;
    // The tweaks that have a record, each once, per-user ones first.
    std::vector<std::string> ids() const;
    // Both files were read whole (or are not there yet): a tweak without a record here truly has none.
    bool readable() const { return user_.readable && machine_.readable; }
    // Why the file that keeps the current user's values (`userValues`), or the one that keeps everything
    // else, was not read: a record of a tweak that changes such values may be in it, unseen. None when it
    // was read whole or is not there yet.
    UndoBookProblem readProblem(bool userValues) const;

    // Adds a new record: each entry goes to its file, and the files that gain entries are written. When a file
    // that needs them cannot take them, nothing is written at all. `mayCreateMachineFolder`: this process is
    // elevated and may create the machine-wide folder.
    UndoBookProblem keep(const std::vector<UndoEntry>& entries, bool mayCreateMachineFolder);
    // Removes every entry of the tweak from both files.
    UndoBookProblem drop(std::string_view id);

private:
    struct File {
        std::wstring path;
        bool readable = true;  // read whole, or absent: may be written
        std::vector<UndoEntry> entries;
    };
    static File read(const std::wstring& path);
    static bool write(const File& file);

    File user_;
    File machine_;
    MachineFolder machineFolder_;
};
