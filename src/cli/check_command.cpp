// qel check: is this machine as it should be? Each named tweak's state is read as the window's cards read it
// (detection, and the read-backs of commands and Store apps), with what each of its settings holds and should
// hold, and nothing else happens: no lock, no restore point, no history line, no record. A state that cannot
// be read is not proof that a tweak is in effect, so it counts as drift; one that only administrators may read
// makes the check need them (exit 3). One-time actions leave no state, a record this Windows does not honour
// changes nothing Windows does, and a tweak whose target is not on this machine has nothing to check: none of
// them is counted.
#include <map>

#include "catalog/read_back.h"
#include "cli/commands.h"
#include "cli/plan.h"
#include "cli/report.h"
#include "engine/windows_release.h"

std::vector<CheckLine> readCheckLines(TweakCatalog& catalog, const std::vector<int>& indices) {
    // Every read-back in one pass (one script at most), then each tweak as detection and that pass read it.
    std::map<int, ReadBackReading> backs;
    readBackEach(catalog.tweaks, indices, {}, [&backs](int index, ReadBackReading reading) {
        backs[index] = std::move(reading);
    });
    std::vector<CheckLine> lines;
    for (const int index : indices) {
        const auto at = static_cast<size_t>(index);
        const Tweak& t = catalog.tweaks[at];
        const auto back = backs.find(index);
        TweakReading reading = readTweak(t, back == backs.end() ? nullptr : &back->second);
        catalog.states[at].store(static_cast<int32_t>(reading.state));
        CheckLine line{index, reading.state};
        line.effect = catalog.effectOf(at);
        line.checkable = !isOneTimeAction(t) && line.effect == WindowsEffect::Honoured;
        line.settings = std::move(reading.settings);
        lines.push_back(std::move(line));
    }
    return lines;
}

ExitCode runCheck(const CliRequest& request, const CliHost& host, CliRun& run) {
    TweakCatalog catalog;
    catalog.load();
    catalog.windows = readWindowsRelease();
    const TweakChoice choice = chooseTweaks(catalog, request, host);
    if (!choice.ok()) {
        return refuseChoice(request, choice, host, run);
    }
    warnUnknown(request, choice, host);

    CheckReport report;
    report.unknownIds = choice.unknownIds;
    report.tweaks = readCheckLines(catalog, choice.indices);
    int drifted = 0;
    int unreadable = 0;
    for (const CheckLine& line : report.tweaks) {
        unreadable += locked(line) ? 1 : 0;
        drifted += counted(line) && !locked(line) && !inEffect(line.state) ? 1 : 0;
        run.ids.push_back(catalog.tweaks[static_cast<size_t>(line.index)].id);
    }
    if (unreadable > 0) {
        // Windows shows these settings to administrators only: without them the check cannot be finished.
        report.outcome = {CliError::NoRights,
                          std::to_string(unreadable) + (unreadable == 1 ? " tweak" : " tweaks") +
                              " can be read only with administrator rights; run qel from an elevated prompt"};
        host.err("qel check: " + report.outcome.message + ".\n");
    } else if (drifted > 0) {
        report.outcome = {CliError::Drift,
                          std::to_string(drifted) + (drifted == 1 ? " tweak is" : " tweaks are") + " not in effect"};
    }
    run.error = report.outcome.error;
    run.summary = checkSummary(catalog, report);
    host.out(request.json ? checkJson(run, catalog, report) : checkText(catalog, report));
    return report.outcome.exit();
}
