// The window's size and place, remembered per display for the next start: "window.txt" in the data folder.
//
// The file is the signed-in user's to write, and an elevated instance reads it too, so it is read as untrusted:
// at most kWindowMemoryMaxBytes, a known first line, every line that is not exactly an entry skipped, numbers
// only within what a screen can hold. The worst a crafted file can do is open the window at a size and place
// openingPlace() then keeps on a display anyway.
//
//   qel-window 1
//   display L T R B window L T R B dpi N maximized 0|1
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/window_geometry.h"

inline constexpr size_t kWindowMemoryMaxBytes = 16 * 1024;
// One entry per display; more than this many displays' entries keep the most recent.
inline constexpr size_t kWindowMemoryMaxEntries = 16;

// The entries of the file's text, in file order; none when the first line is not the version line.
std::vector<RememberedPlace> parseWindowMemory(std::string_view text);
std::string formatWindowMemory(const std::vector<RememberedPlace>& places);
// `places` with `place` as the entry of its display, last, and the oldest dropped beyond the limit.
std::vector<RememberedPlace> rememberPlace(std::vector<RememberedPlace> places, const RememberedPlace& place);

// The data folder's "\window.txt", or empty without a data folder.
std::wstring windowMemoryPath();
// What the file holds; nothing when it is missing, unreadable, too long or refused (a link).
std::vector<RememberedPlace> readWindowMemory();
// Keeps `place` for its display, with the other displays' entries the file holds now, replacing the file in one
// step. A failure is silent: the next start then opens at the fitted size.
void writeWindowMemory(const RememberedPlace& place);
