#include "cli/commands.h"

#include <exception>

#include "base/version.h"
#include "cli/exit_codes.h"
#include "cli/plan.h"
#include "cli/report.h"
#include "cli/run_event.h"
#include "engine/detect.h"
#include "engine/read_back.h"
#include "engine/windows_release.h"
#include "store/data_folder.h"
#include "store/history_log.h"
#include "store/share_code.h"

namespace {

std::string prefix(CliCommand command) {
    return std::string("qel ") + commandWord(command) + ": ";
}

ExitCode runList(const CliRequest& request, const CliHost& host, const CliRun& run) {
    TweakCatalog catalog;
    catalog.load();
    catalog.windows = readWindowsRelease();
    std::vector<int> indices;
    for (size_t i = 0; i < catalog.tweaks.size(); ++i) {
        if (!request.category || catalog.tweaks[i].category == *request.category) {
            indices.push_back(static_cast<int>(i));
        }
    }
    readStates(catalog, indices);
    host.out(request.json ? listJson(run, catalog, indices) : listText(catalog, indices));
    return ExitCode::Done;
}

ExitCode runShow(const CliRequest& request, const CliHost& host, CliRun& run) {
    TweakCatalog catalog;
    catalog.load();
    catalog.windows = readWindowsRelease();
    const TweakChoice choice = chooseTweaks(catalog, request, host);
    if (!choice.ok()) {
        return refuseChoice(request, choice, host, run);
    }
    warnUnknown(request, choice, host);
    if (request.json) {
        // The text shows no state: only its document reads them, with what each setting holds now.
        host.out(showJson(run, catalog, readCheckLines(catalog, choice.indices), choice.unknownIds));
    } else {
        host.out(showText(catalog, choice.indices));
    }
    return ExitCode::Done;
}

ExitCode runExport(const CliRequest& request, const CliHost& host, const CliRun& run) {
    TweakCatalog catalog;
    catalog.load();
    catalog.windows = readWindowsRelease();
    refreshStates(catalog);
    // Only what detection reads counts: a command or an app removal is not carried from one machine to
    // another by a code of what happens to be in effect.
    std::vector<std::string> ids;
    for (size_t i = 0; i < catalog.tweaks.size(); ++i) {
        if (catalog.stateOf(i) == TweakState::Applied) {
            ids.push_back(catalog.tweaks[i].id);
        }
    }
    const std::string code = encodeShareCode(request.exportName, ids);
    host.out(request.json ? exportJson(run, code, request.exportName, ids) : code + "\n");
    return ExitCode::Done;
}

// A missing log (or no data folder) is an empty history; one that is there and cannot be read is an error,
// never an empty list that a script would take for "nothing was changed here".
// A log that cannot be read gives the error document alone: an empty list beside the error would read as
// "nothing was changed here" to a script that looks at the entries first.
ExitCode runHistory(const CliRequest& request, const CliHost& host, CliRun& run) {
    if (!hasDataFolder()) {
        host.err(prefix(request.command) + kNoDataFolder + "\n");
    }
    const HistoryReading reading = readHistoryChecked(static_cast<size_t>(request.historyCount));
    if (!reading.readable) {
        const CliOutcome outcome{CliError::HistoryUnreadable, reading.problem};
        run.error = outcome.error;
        host.err(prefix(request.command) + reading.problem + ".\n");
        if (request.json) {
            host.out(errorJson(run, request.command, outcome));
        }
        return outcome.exit();
    }
    host.out(request.json ? historyJson(run, reading.entries) : historyText(reading.entries));
    return ExitCode::Done;
}

ExitCode runVersion(const CliRequest& request, const CliHost& host, const CliRun& run) {
    host.out(request.json ? versionJson(run) : std::string("qel ") + QEL_VERSION_TEXT + "\n");
    return ExitCode::Done;
}

}  // namespace

void readStates(TweakCatalog& catalog, const std::vector<int>& indices) {
    refreshStates(catalog);
    readBackStates(catalog, indices);  // one pass: at most one PowerShell for all of them
}

ExitCode refuseChoice(const CliRequest& request, const TweakChoice& choice, const CliHost& host, CliRun& run) {
    host.err(prefix(request.command) + choice.message + "; nothing was changed.\n");
    const CliOutcome outcome{choice.error, choice.message};
    run.summary = choice.message;
    run.ids = choice.namedIds;
    run.error = choice.error;
    if (request.json) {
        host.out(errorJson(run, request.command, outcome, choice.unknownIds));
    }
    return outcome.exit();
}

void warnUnknown(const CliRequest& request, const TweakChoice& choice, const CliHost& host) {
    if (!choice.unknownIds.empty()) {
        host.err(prefix(request.command) + "left out, as --skip-unknown asks: " + unknownIdsText(choice.unknownIds) +
                 ".\n");
    }
}

ExitCode runCommand(const CliRequest& request, const CliHost& host, CliRun& run) {
    switch (request.command) {
        case CliCommand::List:
            return runList(request, host, run);
        case CliCommand::Show:
            return runShow(request, host, run);
        case CliCommand::Apply:
        case CliCommand::Revert:
            return runApplyOrRevert(request, host, run);
        case CliCommand::Check:
            return runCheck(request, host, run);
        case CliCommand::Export:
            return runExport(request, host, run);
        case CliCommand::Version:
            return runVersion(request, host, run);
        default:
            return runHistory(request, host, run);
    }
}

int runQel(const std::vector<std::string>& arguments, const CliHost& host) {
    CliRun run;
    const ParsedArguments parsed = parseArguments(arguments);
    run.exitCodes = parsed.exitCodes;
    run.identity = readRunIdentity();
    switch (parsed.outcome) {
        case ParsedArguments::Outcome::Help:
            host.out(parsed.json ? helpJson(run, parsed.help) : parsed.text);
            return run.exitFor(ExitCode::Done);
        case ParsedArguments::Outcome::Error: {
            host.err(parsed.text);
            const CliOutcome outcome{CliError::BadArguments, parsed.text.substr(0, parsed.text.find('\n'))};
            if (parsed.json) {
                host.out(errorJson(run, parsed.command, outcome));
            }
            run.summary = outcome.message;
            run.error = outcome.error;
            const int code = run.exitFor(outcome.exit());
            if (!parsed.noEventLog) {
                logRunEvent(parsed.command, run, code, host);
            }
            return code;
        }
        default:
            break;
    }
    const CliRequest& request = parsed.request;
    ExitCode exit = ExitCode::Done;
    try {
        exit = runCommand(request, host, run);
    } catch (const std::exception& failure) {
        // A batch catches everything inside itself; what lands here failed around it (out of memory, say).
        // Nothing has been printed yet: every command prints its report in one piece at its end.
        const CliOutcome outcome{CliError::CouldNotFinish, std::string("could not finish: ") + failure.what()};
        host.err(prefix(request.command) + outcome.message + "\n");
        if (request.json) {
            host.out(errorJson(run, request.command, outcome));
        }
        run.summary = outcome.message;
        run.error = outcome.error;
        exit = outcome.exit();
    }
    const int code = run.exitFor(exit);
    if (!request.noEventLog) {
        logRunEvent(request.command, run, code, host);
    }
    return code;
}
