// The installer's two workers on the App: the installed-packages scan, and one install on the side-task
// slot that it shares with turning System Restore on. Each publishes its results before its slot's flag.
#include "app/app.h"
#include "installer/app_catalog.h"
#include "installer/winget.h"

namespace {

constexpr char kInstalled[] = "Installed.";
constexpr char kInstallNotStarted[] = "Could not start the install.";

bool inAppCatalog(int index) {
    return index >= 0 && static_cast<size_t>(index) < appCatalog().size();
}

}  // namespace

void App::startInstalledScan() {
    scan.worker.joinIfFinished();
    if (scan.worker.running()) {
        return;
    }
    scan.completed = false;
    if (!scan.worker.start([this] {
            scan.installedApps = scanInstalledApps(appCatalog());
            scan.completed = true;
        })) {
        // No worker: nothing is known to be installed, and every card offers its install.
        scan.installedApps.assign(appCatalog().size(), 0);
        scan.completed = true;
    }
}

bool App::installedScanReady() const {
    // The scan's results belong to its worker until its flag has fallen.
    return !scan.worker.running() && scan.completed;
}

void App::startAppInstall(int index) {
    if (sideTask.worker.running() || !inAppCatalog(index)) {
        return;  // one side task at a time: an install or turning System Restore on
    }
    sideTask.worker.joinIfFinished();
    sideTask.kind = SideTaskKind::AppInstall;
    sideTask.installingAppIndex = index;
    sideTask.message.clear();
    sideTask.failedInstallIndex = -1;
    sideTask.failedInstallMessage.clear();
    const bool started = sideTask.worker.start([this, index] {
        const ActionResult result = installApp(appCatalog()[static_cast<size_t>(index)]);
        if (result.ok) {
            sideTask.message = kInstalled;
            scan.rescanRequested.exchange(true);
        } else {
            sideTask.message = result.message;
            sideTask.failedInstallIndex = index;
            sideTask.failedInstallMessage = result.message;
        }
    });
    if (!started) {
        sideTask.message = kInstallNotStarted;
        sideTask.failedInstallIndex = index;
        sideTask.failedInstallMessage = kInstallNotStarted;
    }
}

bool App::isAppInstalled(int index) const {
    return installedScanReady() && index >= 0 && static_cast<size_t>(index) < scan.installedApps.size() &&
           scan.installedApps[static_cast<size_t>(index)];
}
