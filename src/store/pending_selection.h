// The pending-selection file: the ids of an apply batch, handed from an unelevated instance to the elevated
// instance that replaces it. Written just before the relaunch, read and deleted during every start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TweakCatalog;

// The largest pending file that is read: every tweak of the catalog many times over.
inline constexpr size_t kPendingSelectionMaxBytes = 64 * 1024;

// Replaces the file with one sanitized id per line, in batch order. Silent when it cannot be written: the
// relaunch still goes ahead and the new instance starts with nothing staged.
void writePendingSelection(const std::vector<std::string>& ids);

// The ids in the file, in file order; the file is deleted whether or not it could be read. Without a path,
// the data folder's own pending file.
std::vector<std::string> takePendingSelection();
std::vector<std::string> takePendingSelection(const std::wstring& path);

// Start-up: stages every id of the pending file that the catalog knows, applied or not, and consumes the
// file. Nothing is applied; the user reviews and confirms the batch.
void stagePendingSelection(const TweakCatalog& catalog, std::vector<uint8_t>& staged);
void stagePendingSelection(const TweakCatalog& catalog, std::vector<uint8_t>& staged, const std::wstring& path);

// The hand-off travels on the elevated instance's command line as well: a standard user who elevates with an
// administrator's password gets an instance running as that administrator, whose data folder is another one.
// The arguments that name the pending file: --pending "PATH".
std::wstring pendingHandoffArguments(const std::wstring& path);
// The pending file named by a start's arguments (those after the program's own name), or empty when they
// name none. Only a file called pending.txt is taken, so the arguments cannot make the program delete
// any other file.
std::wstring pendingSelectionFileFrom(const std::vector<std::wstring>& arguments);
