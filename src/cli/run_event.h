// The event an apply, revert or check leaves in the Application log: one per run, its id saying how the run
// ended, its inserts the summary line, the tweaks, the account and the exit code. The ids are a promise like
// the exit codes: a SIEM or an endpoint manager may filter on them, so they never change meaning. The texts
// of each id live in qel_events.mc, compiled into qel.exe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/event_log.h"
#include "cli/host.h"
#include "cli/run.h"

struct RunEventKind {
    uint32_t id;
    EventLevel level;
    const char* meaning;  // for the fleet guide's table
};

// Every event, in the order the fleet guide lists them.
inline constexpr RunEventKind kRunEvents[] = {
    {1000, EventLevel::Information, "apply: done (tweaks applied, or already applied)"},
    {1001, EventLevel::Information, "revert: done (tweaks reverted, or not in effect)"},
    {1002, EventLevel::Information, "apply or revert --dry-run: what would change, nothing changed"},
    {1010, EventLevel::Information, "check: every tweak is in effect"},
    {1011, EventLevel::Warning, "check: drift, some tweak is not in effect"},
    {1020, EventLevel::Error,
     "a tweak failed or is not in effect, a change was not recorded, or something could not be read"},
    {1021, EventLevel::Warning, "another batch held the lock for the whole wait: nothing was changed"},
    {1022, EventLevel::Error, "administrator rights needed and missing: nothing was changed"},
    {1023, EventLevel::Error, "refused before anything ran: bad arguments, unknown ids, conflicting tweaks"},
};

// The event of a run of `command` that ended as `run` says; null for a command that writes none (list,
// show, export, history, version, or a line that named no command).
const RunEventKind* runEventFor(std::optional<CliCommand> command, const CliRun& run);

// The inserts: %1 the summary line, %2 the tweaks, %3 the account, %4 the exit code, %5 the command line's
// command and qel's version.
std::vector<std::string> runEventStrings(std::optional<CliCommand> command, const CliRun& run, int exitCode);

// Writes the run's event, if its command writes one. A failure is said on standard error and changes
// nothing else: the report and the exit code stay what the run made them.
void logRunEvent(std::optional<CliCommand> command, const CliRun& run, int exitCode, const CliHost& host);
