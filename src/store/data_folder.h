// The per-user data folder and the files in it. Every path is UTF-16, ready for the Windows calls.
#pragma once

#include <string>
#include <string_view>

// The account's local application-data folder below its profile (the profile as the token names it, not the
// shell's redirectable name for the folder) + "\QelRuzideruz", created when missing with the account and the
// machine's administrators as the only ones who may use it. Empty when there is none to be had: no profile,
// or the folder cannot be made, or a name on the way to it is a link or junction rather than a plain folder.
// The program then runs without one: nothing is read or written, and every data file's path below is empty
// too.
std::wstring dataFolder();
// The program has a data folder to keep its history in.
bool hasDataFolder();

// Said wherever history would be written when there is no data folder.
inline constexpr char kNoDataFolder[] = "No data folder: changes are not recorded in the history.";

std::wstring historyLogPath();        // one line per successful change
std::wstring pendingSelectionPath();  // ids handed to an elevated instance
std::wstring presetsFilePath();       // the user's presets
std::wstring lastRestorePointPath();  // FILETIME of the last restore point, 8 bytes
std::wstring changelogFlagPath();     // the what's-new overlay was seen
std::wstring userUndoRecordPath();    // what the user's own registry values were before a tweak changed them

// Every TAB, LF and CR becomes one space, so that a field can never break the line structure of a data file.
std::string sanitizeField(std::string_view text);
