// Share codes: one line of plain text that carries a selection, "qelset:" + name + ":" + ids joined by ",".
// The ids are the catalog's own tweak ids, so a code stays valid when the catalog's order changes. Codes are
// case-sensitive. A code travels through scripts, files and mail: blanks, tabs, CRs and LFs around the whole
// code and around each id are not part of it ("a, b\r\n" carries "a" and "b"). No id holds such a character,
// so nothing is lost; the name keeps its inner blanks as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/preset.h"

inline constexpr std::string_view sharePrefix = "qelset:";

// The code for these ids under this name. An empty list gives a code that ends with ":", which does not
// import.
std::string encodeShareCode(std::string_view name, const std::vector<std::string>& ids);

// True when the text is a well-formed code that carries at least one id; `out` then holds its name and ids.
// After false, `out` holds whatever was parsed so far and means nothing.
bool decodeShareCode(std::string_view text, Preset& out);
