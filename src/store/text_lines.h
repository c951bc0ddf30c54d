// The line rule shared by the line-based data files (history, pending selection, presets): lines end in LF,
// one trailing CR is stripped so that a file edited to CRLF still parses, and empty lines are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::vector<std::string_view> splitDataLines(std::string_view text);

// The pieces of the text between delimiters, in order. Empty pieces are dropped and nothing is trimmed, so
// "a,,b," gives "a" and "b". Shared by the presets file and the share codes.
std::vector<std::string> splitList(std::string_view text, char delimiter);
