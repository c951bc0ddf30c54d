// A stand-in for cmd.exe running the catalog's reg command lines against the in-memory registry, so native
// tests can apply and revert real catalog records and see detection follow. It understands the forms the
// catalog uses: "reg add "KEY" /v NAME /t REG_DWORD|REG_SZ /d DATA /f" and "reg delete "KEY" /v NAME /f",
// chained with "&&" (stop at the first failure) or "&" (carry on). Anything else prints an error and exits 1.
#pragma once

#include <string>

#include "fakes/fake_process.h"

namespace fake {

// Installs the interpreter as the process responder.
void useRegShell();
// The interpreter's answer to one started process; for responders that add to it (a delay, a gate).
ProcessReply runRegShell(const ProcessCall& call);
// Runs one command line as the interpreter would; for tests of the interpreter itself.
ProcessReply runRegShellLine(const std::string& line);

}  // namespace fake
