// qel check: is this machine as it should be? Each named tweak's state is read as the window's cards read it
// (detection, and the read-back queries of commands and Store apps), and nothing else happens: no lock, no
// restore point, no history line, no record. A state that cannot be read is not proof that a tweak is in
// effect, so it counts as drift; one-time actions leave no state and are not counted.
#include "catalog/read_back.h"
#include "cli/commands.h"
#include "cli/plan.h"
#include "cli/report.h"

int runCheck(const CliRequest& request, const CliHost& host) {
    TweakCatalog catalog;
    catalog.load();
    const TweakChoice choice = chooseTweaks(catalog, request, host);
    if (!choice.ok()) {
        return refuseChoice(request, choice, host);
    }

    readStates(catalog, choice.indices);

    CheckReport report;
    int drifted = 0;
    for (const int index : choice.indices) {
        CheckLine line{index, catalog.stateOf(static_cast<size_t>(index))};
        line.checkable = !isOneTimeAction(catalog.tweaks[static_cast<size_t>(index)]);
        drifted += line.checkable && !inEffect(line.state) ? 1 : 0;
        report.tweaks.push_back(line);
    }
    if (drifted > 0) {
        report.outcome = {CliError::Drift,
                          std::to_string(drifted) + (drifted == 1 ? " tweak is" : " tweaks are") + " not in effect"};
    }
    host.out(request.json ? checkJson(catalog, report) : checkText(catalog, report));
    return exitValue(report.outcome.exit());
}
