// Reading what the system tools print when asked for a setting. The tools print English on an English
// Windows and their own language elsewhere; these readers know the English output, are tolerant of column
// spacing and line ends, and answer "cannot tell" (nullopt) for anything else, never a guess.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The first GUID in powercfg's "Power Scheme GUID: 381b4222-... (Balanced)", lower-cased.
std::optional<std::string> parseActiveScheme(std::string_view output);

// A GUID written as 8-4-4-4-12 hexadecimal digits, with or without braces.
bool isSchemeGuid(std::string_view text);

// The status column ("Ready", "Running", "Queued", "Disabled") of schtasks' CSV line for the task.
std::optional<std::string> parseTaskStatus(std::string_view output, std::string_view taskPath);

// The value of a row of netsh's "TCP Global Parameters" table, lower-cased ("normal", "disabled").
std::optional<std::string> parseTcpGlobalRow(std::string_view output, std::string_view label);

// The values of a read-back script's "Tag=value" lines, in order; nullopt when the script's end line is
// missing (it stopped at an error, or no real PowerShell ran it).
std::optional<std::vector<std::string>> parseTaggedLines(std::string_view output, std::string_view tag);
