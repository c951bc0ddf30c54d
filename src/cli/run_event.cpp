/*
 * Chooses the Application-log event for an apply, revert or check from how the run ended, builds
 * its five inserts, and writes it. logRunEvent calls runEventFor and then runEventStrings. Both
 * read the run's error, dryRun, ids, summary and identity, so these must be set before it is
 * called. A write failure or an exception only prints a line on standard error.
 */
#include "cli/run_event.h"

#include "base/version.h"

namespace {

// A linear search of kRunEvents. An id missing from that table gives null, and then no event is
// written.
const RunEventKind* kindOf(uint32_t id) {
    for (const RunEventKind& kind : kRunEvents) {
        if (kind.id == id) {
            return &kind;
        }
    }
    return nullptr;
}

// For example, {"a", "b"} gives "a, b". No ids gives "(none)", so the insert is never empty.
std::string joined(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) {
        text += (text.empty() ? "" : ", ") + id;
    }
    return text.empty() ? std::string("(none)") : text;
}

}  // namespace

const RunEventKind* runEventFor(std::optional<CliCommand> command, const CliRun& run) {
    if (!command ||
        (*command != CliCommand::Apply && *command != CliCommand::Revert && *command != CliCommand::Check)) {
        return nullptr;
    }
    const bool check = *command == CliCommand::Check;
    switch (run.error) {
        case CliError::None:
            // check succeeds with 1010. Otherwise a dry run gives 1002, whether it was an apply or
            // a revert. Otherwise apply gives 1000 and revert gives 1001.
            return kindOf(check ? 1010 : run.dryRun ? 1002 : *command == CliCommand::Apply ? 1000 : 1001);
        case CliError::Drift:
            return kindOf(1011);
        case CliError::LockBusy:
            return kindOf(1021);
        case CliError::NoRights:
            return kindOf(1022);
        case CliError::TweakFailed:
        case CliError::NotInEffect:
        case CliError::HistoryUnwritable:
        case CliError::HistoryUnreadable:
        case CliError::UndoRecordsUnreadable:
        case CliError::CouldNotFinish:
            return kindOf(1020);
        // Any error not listed above falls to 1023.
        default:
            return kindOf(1023);
    }
}

std::vector<std::string> runEventStrings(std::optional<CliCommand> command, const CliRun& run, int exitCode) {
    const RunIdentity& who = run.identity;
    // A missing name and SID with no elevation give "(unknown account), not elevated".
    std::string account = who.accountName.value_or("(unknown account)");
    if (who.accountSid) {
        account += " (" + *who.accountSid + ")";
    }
    account += who.elevated ? ", elevated" : ", not elevated";
    return {run.summary.empty() ? std::string("(no summary)") : run.summary, joined(run.ids), account,
            std::to_string(exitCode),
            std::string("qel ") + (command ? commandWord(*command) : "") + ", version " + QEL_VERSION_TEXT};
}

void logRunEvent(std::optional<CliCommand> command, const CliRun& run, int exitCode, const CliHost& host) {
    bool written = true;
    // Worked out before the try, so the failure message can name the command even if building the
    // event throws.
    const char* word = command ? commandWord(*command) : "";
    try {
        const RunEventKind* kind = runEventFor(command, run);
        if (kind == nullptr) {
            // A command that writes no event returns here silently, so no failure message is
            // printed.
            return;
        }
        written = writeEvent(EventRecord{kind->id, kind->level, runEventStrings(command, run, exitCode)});
    } catch (...) {
        written = false;
    }
    if (!written) {
        host.err(std::string("qel ") + word + ": the event could not be written to the Application log.\n");
    }
}
