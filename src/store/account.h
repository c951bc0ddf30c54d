// The account this process runs as, by its SID in text form ("S-1-5-21-..."): what a machine-wide undo record
// names when a tweak holds it for one account. account_win32.cpp asks the process token; the native build
// scripts it (tests/fakes/account_fake.cpp). Empty when the token cannot be read.
#pragma once

#include <string>

std::string currentAccount();
