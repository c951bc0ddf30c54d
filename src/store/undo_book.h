// The two undo record files as one book of records, one per setting: the per-user file in the data folder
// holds the settings whose effect is the account's own (its registry values, its Store packages), the
// machine-wide file in %ProgramData%\QelRuzideruz everything else. A record read from the per-user file can
// only be a per-user setting, and one from the machine-wide file only a machine setting: a line of the other
// kind is skipped, and so is a hold of a tweak that does not change the record's setting (or not in the type
// the record names), and a record no hold is left on (undo_origin.h). Read once per batch (or per review),
// each file written whole through an atomic replace when its records changed.
//
// Holds: a per-user record is held by tweak ids (the file is the account's); a machine-wide record by tweak
// ids, each for one account when the tweak also has a per-user part, so that an account's revert lets go only
// of its own. A machine-wide hold without an account, of such a tweak, comes from a file of the first version
// and is let go by whichever account reverts the tweak first.
//
// A file that cannot be read whole (larger than its bound, a read error, a later program's version) is never
// written either: replacing it with the records read from it would lose the rest. A line that does not read is
// skipped, and dropped when the file is next written. A file of the first version is converted on reading and
// written in this version at its next change; its Store package records, which that version kept machine-wide,
// move to the per-user file of the account that next changes the machine-wide file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/machine_folder.h"
#include "store/undo_origin.h"
#include "store/undo_record.h"

// More than any real book holds by far (75 tweaks of a few values each); a larger file is not ours.
inline constexpr size_t kUndoFileMaxBytes = 4 * 1024 * 1024;

// Why a record could not be kept or dropped.
enum class UndoBookProblem {
    None,
    UserFileUnreadable,      // the per-user file exists but cannot be read whole
    MachineFileUnreadable,   // the machine-wide file exists but cannot be read whole
    MachineFolderUntrusted,  // the machine-wide folder may be changed by others than the administrators
    MachineFolderMissing,    // it does not exist and this process may not create it
    NoDataFolder,            // there is no per-user data folder to keep the per-user file in
    NotSaved                 // a file could not be written
};

class UndoBook {
public:
    // Reads the per-user file, and the machine-wide one when its folder may be trusted, for the account this
    // process runs as (or the one given).
    static UndoBook open();
    static UndoBook open(std::string account);

    const std::string& account() const { return account_; }
    // Both files were read whole (or are not there yet): a tweak without a record here truly has none.
    bool readable() const { return user_.readable && machine_.readable; }
    // Why the file that keeps the account's own settings (`userValues`), or the one that keeps everything
    // else, was not read: a record of a tweak that changes such settings may be in it, unseen. None when it
    // was read whole or is not there yet.
    UndoBookProblem readProblem(bool userValues) const;

    // The record of the setting, or none.
    UndoRecord* find(const SettingKey& key);
    const UndoRecord* find(const SettingKey& key) const;
    // Adds a record to the file its setting belongs in (replacing one of the same setting).
    void add(UndoRecord record);
    // Removes the record of the setting.
    void remove(const SettingKey& key);
    // Every record, the per-user ones first.
    std::vector<const UndoRecord*> records() const;

    // A hold of this account: in the per-user file every hold is; in the machine-wide file one for this
    // account or for none.
    bool isOwn(const UndoRecord& record, const UndoHold& hold) const;
    // The tweak holds the record for this account.
    bool heldBy(const UndoRecord& record, std::string_view id) const;
    // Adds the tweak's hold for this account (`perAccount`: the tweak has a per-user part, so a machine-wide
    // record names the account). Nothing when it holds the record already.
    void addHold(UndoRecord& record, std::string_view id, bool perAccount) const;
    // Lets go of the tweak's holds of this account; the holds of other tweaks and accounts stay.
    void releaseHolds(UndoRecord& record, std::string_view id) const;

    // The tweak holds at least one record for this account.
    bool has(std::string_view id) const;
    // The records the tweak holds for this account, per-user ones first.
    std::vector<const UndoRecord*> heldRecords(std::string_view id) const;
    // When the earliest record the tweak holds was taken, or empty without one.
    std::string takenAt(std::string_view id) const;
    // The tweaks that hold a record for this account, each once, in the order first found.
    std::vector<std::string> ids() const;

    // Writes each file whose records changed. When a file that must change cannot be written, neither is (the
    // machine-wide file is put back as it was). `mayCreateMachineFolder`: this process is elevated and may
    // create the machine-wide folder, moving aside whatever stands in its place that it may not trust
    // (machine_folder.h).
    UndoBookProblem save(bool mayCreateMachineFolder);
    // What to say once when save() had to move the machine-wide folder aside and make it again; empty otherwise.
    const std::string& machineFolderNotice() const { return movedAside_; }

private:
    struct File {
        std::wstring path;
        bool readable = true;  // read whole, or absent: may be written
        std::vector<UndoRecord> records;
        std::vector<UndoRecord> written;  // as the file holds them now
    };
    static File read(const std::wstring& path, bool& firstVersion);
    static bool write(const File& file);
    std::vector<UndoRecord>& fileOf(const SettingKey& key);

    std::string account_;
    File user_;
    File machine_;
    MachineFolder machineFolder_;
    // Store package records of a first-version machine-wide file, now in the per-user list: the machine-wide
    // file still holds them until it is next written.
    std::vector<UndoRecord> adopted_;
    std::string movedAside_;
};
