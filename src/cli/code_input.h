// A share code from a file or from standard input (--code-file PATH, or "-"), as scripts hand it over: with
// a line end, in a file Notepad saved with a byte-order mark, or in the UTF-16 that Windows PowerShell's
// redirection writes. Portable: the file is read through the standard library, standard input through the
// host.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "cli/host.h"

// A code is one line of a few kilobytes at most (every id of the catalog fits in 3 KiB); anything past this
// is not a code, and is not read further.
inline constexpr size_t kCodeFileMaxBytes = 64 * 1024;

struct CodeInput {
    std::optional<std::string> text;  // the code's text, UTF-8; empty when it could not be read
    std::string error;                // why not
};

// The file at `path` (UTF-8), or standard input for "-". The file is opened as named, links followed: the
// person who runs qel chose the path.
CodeInput readCodeInput(const std::string& path, const CliHost& host);

// Bytes as read, as UTF-8 text: a UTF-8 byte-order mark is dropped, UTF-16 with its mark (either order) is
// converted, anything else is taken as it is.
std::string codeTextFromBytes(const std::string& bytes);
