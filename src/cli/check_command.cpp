// qel check: is this machine as it should be? Each named tweak's state is read as the window's cards read it
// (detection, and the read-backs of commands and Store apps), and nothing else happens: no lock, no restore
// point, no history line, no record. A state that cannot be read is not proof that a tweak is in effect, so it
// counts as drift; one that only administrators may read makes the check need them (exit 3). One-time actions
// leave no state, and a record this Windows does not honour changes nothing Windows does: neither is counted.
#include "catalog/read_back.h"
#include "cli/commands.h"
#include "cli/plan.h"
#include "cli/report.h"
#include "engine/windows_release.h"

int runCheck(const CliRequest& request, const CliHost& host) {
    TweakCatalog catalog;
    catalog.load();
    catalog.windows = readWindowsRelease();
    const TweakChoice choice = chooseTweaks(catalog, request, host);
    if (!choice.ok()) {
        return refuseChoice(request, choice, host);
    }

    readStates(catalog, choice.indices);

    CheckReport report;
    int drifted = 0;
    int unreadable = 0;
    for (const int index : choice.indices) {
        const size_t at = static_cast<size_t>(index);
        CheckLine line{index, catalog.stateOf(at)};
        line.effect = catalog.effectOf(at);
        line.checkable = !isOneTimeAction(catalog.tweaks[at]) && line.effect == WindowsEffect::Honoured;
        const bool locked = line.checkable && line.state == TweakState::NeedsAdmin;
        unreadable += locked ? 1 : 0;
        drifted += line.checkable && !locked && !inEffect(line.state) ? 1 : 0;
        report.tweaks.push_back(line);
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
    host.out(request.json ? checkJson(catalog, report) : checkText(catalog, report));
    return exitValue(report.outcome.exit());
}
