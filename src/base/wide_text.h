// UTF-8 inside the program, UTF-16 at every Windows call: the two conversions, shared by every room.
#pragma once

#include <string>
#include <string_view>

// UTF-8 to UTF-16 for every text that reaches Windows. The explicit length carries embedded NULs through.
std::wstring toWide(std::string_view utf8);
// UTF-16 back to UTF-8, for the few texts that come from Windows.
std::string toUtf8(std::wstring_view utf16);
