// qel check: is this machine as it should be? Each named tweak's state is read as the window's cards read it
// (detection, and the read-back queries of commands and Store apps), with what each of its settings holds and
// should hold, and nothing else happens: no lock, no restore point, no history line, no record. A state that
// cannot be read is not proof that a tweak is in effect, so it counts as drift; one-time actions leave no
// state and a tweak whose target is not on this machine has nothing to check: neither is counted.
#include <optional>

#include "catalog/read_back.h"
#include "cli/commands.h"
#include "cli/plan.h"
#include "cli/report.h"

std::vector<CheckLine> readCheckLines(TweakCatalog& catalog, const std::vector<int>& indices) {
    std::optional<StorePackages> packages;  // listed once for every Store app
    std::vector<CheckLine> lines;
    for (const int index : indices) {
        const Tweak& t = catalog.tweaks[static_cast<size_t>(index)];
        if (t.kind == TweakKind::AppRemoval && !packages) {
            packages = readStorePackages(kReadBackTimeLimit);
        }
        TweakReading reading = readTweak(t, kReadBackTimeLimit, packages ? &*packages : nullptr);
        catalog.states[static_cast<size_t>(index)].store(static_cast<int32_t>(reading.state));
        CheckLine line{index, reading.state};
        line.checkable = !isOneTimeAction(t);
        line.settings = std::move(reading.settings);
        lines.push_back(std::move(line));
    }
    return lines;
}

ExitCode runCheck(const CliRequest& request, const CliHost& host, CliRun& run) {
    TweakCatalog catalog;
    catalog.load();
    const TweakChoice choice = chooseTweaks(catalog, request, host);
    if (!choice.ok()) {
        return refuseChoice(request, choice, host, run);
    }
    warnUnknown(request, choice, host);

    CheckReport report;
    report.unknownIds = choice.unknownIds;
    report.tweaks = readCheckLines(catalog, choice.indices);
    int drifted = 0;
    for (const CheckLine& line : report.tweaks) {
        drifted += counted(line) && !inEffect(line.state) ? 1 : 0;
        run.ids.push_back(catalog.tweaks[static_cast<size_t>(line.index)].id);
    }
    if (drifted > 0) {
        report.outcome = {CliError::Drift,
                          std::to_string(drifted) + (drifted == 1 ? " tweak is" : " tweaks are") + " not in effect"};
    }
    run.error = report.outcome.error;
    run.summary = checkSummary(report);
    host.out(request.json ? checkJson(run, catalog, report) : checkText(catalog, report));
    return report.outcome.exit();
}
