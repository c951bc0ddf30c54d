#include "cli/commands.h"

#include <exception>

#include "base/version.h"
#include "cli/exit_codes.h"
#include "cli/plan.h"
#include "cli/report.h"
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

int runList(const CliRequest& request, const CliHost& host) {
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
    host.out(request.json ? listJson(catalog, indices) : listText(catalog, indices));
    return exitValue(ExitCode::Done);
}

int runShow(const CliRequest& request, const CliHost& host) {
    TweakCatalog catalog;
    catalog.load();
    catalog.windows = readWindowsRelease();
    const TweakChoice choice = chooseTweaks(catalog, request, host);
    if (!choice.ok()) {
        return refuseChoice(request, choice, host);
    }
    if (request.json) {
        readStates(catalog, choice.indices);  // the text shows no state: only its document reads them
    }
    host.out(request.json ? showJson(catalog, choice.indices) : showText(catalog, choice.indices));
    return exitValue(ExitCode::Done);
}

int runExport(const CliRequest& request, const CliHost& host) {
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
    host.out(request.json ? exportJson(code, request.exportName, ids) : code + "\n");
    return exitValue(ExitCode::Done);
}

// A missing log (or no data folder) is an empty history; one that is there and cannot be read is an error,
// never an empty list that a script would take for "nothing was changed here".
int runHistory(const CliRequest& request, const CliHost& host) {
    if (!hasDataFolder()) {
        host.err(prefix(request.command) + kNoDataFolder + "\n");
    }
    const HistoryReading reading = readHistoryChecked(static_cast<size_t>(request.historyCount));
    CliOutcome outcome;
    if (!reading.readable) {
        outcome = {CliError::HistoryUnreadable, reading.problem};
        host.err(prefix(request.command) + reading.problem + ".\n");
    }
    if (request.json) {
        host.out(historyJson(reading.entries, outcome));
    } else if (reading.readable) {
        host.out(historyText(reading.entries));
    }
    return exitValue(outcome.exit());
}

int runVersion(const CliRequest& request, const CliHost& host) {
    host.out(request.json ? versionJson() : std::string("qel ") + QEL_VERSION_TEXT + "\n");
    return exitValue(ExitCode::Done);
}

}  // namespace

void readStates(TweakCatalog& catalog, const std::vector<int>& indices) {
    refreshStates(catalog);
    readBackStates(catalog, indices);  // one pass: at most one PowerShell for all of them
}

int refuseChoice(const CliRequest& request, const TweakChoice& choice, const CliHost& host) {
    host.err(prefix(request.command) + choice.message + "; nothing was changed.\n");
    const CliOutcome outcome{choice.error, choice.message};
    if (request.json) {
        host.out(errorJson(request.command, outcome, choice.unknownIds));
    }
    return exitValue(outcome.exit());
}

int runCommand(const CliRequest& request, const CliHost& host) {
    switch (request.command) {
        case CliCommand::List:
            return runList(request, host);
        case CliCommand::Show:
            return runShow(request, host);
        case CliCommand::Apply:
        case CliCommand::Revert:
            return runApplyOrRevert(request, host);
        case CliCommand::Check:
            return runCheck(request, host);
        case CliCommand::Export:
            return runExport(request, host);
        case CliCommand::Version:
            return runVersion(request, host);
        default:
            return runHistory(request, host);
    }
}

int runQel(const std::vector<std::string>& arguments, const CliHost& host) {
    const ParsedArguments parsed = parseArguments(arguments);
    switch (parsed.outcome) {
        case ParsedArguments::Outcome::Help:
            host.out(parsed.text);
            return exitValue(ExitCode::Done);
        case ParsedArguments::Outcome::Error: {
            host.err(parsed.text);
            const CliOutcome outcome{CliError::BadArguments, parsed.text.substr(0, parsed.text.find('\n'))};
            if (parsed.json) {
                host.out(errorJson(parsed.command, outcome));
            }
            return exitValue(outcome.exit());
        }
        default:
            break;
    }
    try {
        return runCommand(parsed.request, host);
    } catch (const std::exception& error) {
        // A batch catches everything inside itself; what lands here failed around it (out of memory, say).
        // Nothing has been printed yet: every command prints its report in one piece at its end.
        const CliOutcome outcome{CliError::CouldNotFinish, std::string("could not finish: ") + error.what()};
        host.err(prefix(parsed.request.command) + outcome.message + "\n");
        if (parsed.request.json) {
            host.out(errorJson(parsed.request.command, outcome));
        }
        return exitValue(outcome.exit());
    }
}
