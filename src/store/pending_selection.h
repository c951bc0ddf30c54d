// The pending-selection file: the ids of an apply batch, handed from an unelevated instance to the elevated
// instance that replaces it. Written just before the relaunch, read and deleted during every start-up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TweakCatalog;

// Replaces the file with one sanitized id per line, in batch order. Silent when it cannot be written: the
// relaunch still goes ahead and the new instance starts with nothing staged.
void writePendingSelection(const std::vector<std::string>& ids);

// The ids in the file, in file order; the file is deleted whether or not it could be read.
std::vector<std::string> takePendingSelection();

// The ids of the file's text: one per non-empty line, one trailing CR stripped.
std::vector<std::string> parsePendingSelection(std::string_view text);

// Start-up: stages every id of the pending file that the catalog knows, applied or not, and consumes the
// file. Nothing is applied; the user reviews and confirms the batch.
void stagePendingSelection(const TweakCatalog& catalog, std::vector<uint8_t>& staged);
