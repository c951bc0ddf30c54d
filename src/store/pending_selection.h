// The hand-off of an apply batch from an unelevated instance to the elevated one that replaces it: the ids
// travel on the elevated instance's command line ("--stage ID,ID,..."), never a path, so nothing but tweak ids
// can reach an administrator's process that way. When the relaunch does not happen (declined, or failed),
// the ids wait in the data folder's own pending file for the next start of the program, which reads and
// deletes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TweakCatalog;

// The largest pending file that is read: every tweak of the catalog many times over.
inline constexpr size_t kPendingSelectionMaxBytes = 64 * 1024;

// Replaces the data folder's pending file with one sanitized id per line, in batch order. Silent when it
// cannot be written: the batch is then not kept for a later start.
void writePendingSelection(const std::vector<std::string>& ids);

// The ids in the data folder's pending file, in file order; the file is deleted whether or not it could be
// read.
std::vector<std::string> takePendingSelection();

// The ids of the file's text: one per non-empty line, one trailing CR stripped.
std::vector<std::string> parsePendingSelection(std::string_view text);

// The arguments of the elevated relaunch that hand the batch over: --stage ID,ID,... Only ids made of
// letters, digits, "_", "-" and "." travel (every catalog id is); any other is left out.
std::wstring stageArguments(const std::vector<std::string>& ids);
// The ids a start's arguments (those after the program's own name) hand over: exactly "--stage" and one
// list, or nothing at all. Anything else, a path included, hands over nothing.
std::vector<std::string> stagedIdsFrom(const std::vector<std::wstring>& arguments);

// Stages every id the catalog knows, each once, applied or not; unknown ids are dropped. Nothing is applied:
// the user reviews and confirms the batch.
void stageKnownIds(const TweakCatalog& catalog, const std::vector<std::string>& ids, std::vector<uint8_t>& staged);
// Start-up: stages the pending file's ids and consumes the file.
void stagePendingSelection(const TweakCatalog& catalog, std::vector<uint8_t>& staged);
