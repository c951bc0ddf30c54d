// qel.exe without its entry point: the command line parsed, the command run against the catalog, the engine
// and the data folder, the report written, and the exit code returned. Portable, so the native build runs
// every command against the stand-ins; main_win32.cpp only connects it to the console.
#pragma once

#include <string>
#include <vector>

#include "catalog/tweak.h"
#include "cli/arguments.h"
#include "cli/host.h"
#include "cli/run.h"

// The arguments after the program's own name, UTF-8; returns the exit code (cli/exit_codes.h).
int runQel(const std::vector<std::string>& arguments, const CliHost& host);

// One parsed request. Every command fills in `run` what its event says (the tweaks, the summary), and returns
// the exit code its outcome has in qel's own numbers; runQel maps it to the convention asked for.
ExitCode runCommand(const CliRequest& request, const CliHost& host, CliRun& run);

// The commands that change the machine or read it tweak by tweak, each in a file of its own.
ExitCode runApplyOrRevert(const CliRequest& request, const CliHost& host, CliRun& run);
ExitCode runCheck(const CliRequest& request, const CliHost& host, CliRun& run);

// Reads the machine as the window's cards do: detection of the whole catalog, and the read-backs of the
// listed tweaks that have one (only those: the script can take seconds).
void readStates(TweakCatalog& catalog, const std::vector<int>& indices);
struct CheckLine;
// Each listed tweak read now as check and show report it: its state (stored in the catalog too) and what each
// of its settings holds and should hold. One read-back pass for all of them.
std::vector<CheckLine> readCheckLines(TweakCatalog& catalog, const std::vector<int>& indices);

struct TweakChoice;
// Unknown ids, or a code, code file or preset that cannot be used: said on standard error (and as JSON when
// asked), and nothing changed. Returns the exit code.
ExitCode refuseChoice(const CliRequest& request, const TweakChoice& choice, const CliHost& host, CliRun& run);
// --skip-unknown: the ids left out, as a warning on standard error.
void warnUnknown(const CliRequest& request, const TweakChoice& choice, const CliHost& host);
