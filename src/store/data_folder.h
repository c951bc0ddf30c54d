// The per-user data folder and the files in it. Every path is UTF-16, ready for the Windows calls.
#pragma once

#include <string>
#include <string_view>

// %LOCALAPPDATA%\QelRuzideruz, or .\QelRuzideruz when the variable is missing, empty or 260 or more UTF-16
// units long. The folder is created on every call; an existing folder is fine, and one that cannot be
// created only makes the later file opens fail.
std::wstring dataFolder();

std::wstring historyLogPath();        // one line per successful change
std::wstring pendingSelectionPath();  // ids handed to an elevated instance
std::wstring presetsFilePath();       // the user's presets
std::wstring lastRestorePointPath();  // FILETIME of the last restore point, 8 bytes
std::wstring changelogFlagPath();     // the what's-new overlay was seen
std::wstring userUndoRecordPath();    // what the user's own registry values were before a tweak changed them

// The data folder for a given value of LOCALAPPDATA (empty when unset), without creating anything.
std::wstring dataFolderFor(std::wstring_view localAppData);

// Every TAB, LF and CR becomes one space, so that a field can never break the line structure of a data file.
std::string sanitizeField(std::string_view text);
