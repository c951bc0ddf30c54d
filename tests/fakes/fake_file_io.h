// Scripting the stand-in for the data-file routines (file_io_fake.cpp): what the host file system cannot be
// made to do for a test running as root.
#pragma once

#include <string>

namespace fake {

// Every replace of the file at `path` fails, as on Windows while another program holds the file open without
// delete sharing; the file itself can still be read. Empty: replaces work again.
void refuseReplacing(const std::wstring& path);

}  // namespace fake
