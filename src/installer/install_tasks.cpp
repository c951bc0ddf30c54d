// The installer's two workers on the App: the installed-packages scan, and one install on the side-task
// slot that it shares with turning System Restore on. Each publishes its results before its slot's flag.
#include "app/app.h"
#include "engine/batch_job.h"
#include "engine/command_runner.h"
#include "installer/app_catalog.h"
#include "installer/winget.h"

namespace {

constexpr char kInstalled[] = "Installed.";
constexpr char kInstallNotStarted[] = "Could not start the install.";

bool inAppCatalog(int index) {
    return index >= 0 && static_cast<size_t>(index) < appCatalog().size();
}

// An install that ended without winget's word on it: the message shows on its card.
void failInstall(App::SideTask& task, int index, const char* message) {
    task.message = message;
    task.failedInstallIndex = index;
    task.failedInstallMessage = message;
}

}  // namespace

void App::startInstalledScan() {
    scan.worker.joinIfFinished();
    if (scan.worker.running()) {
        return;
    }
    scan.completed = false;
    scan.stop = static_cast<int>(StopRequest::Keep);
    if (!scan.worker.start([this] {
            try {
                scan.installedApps = scanInstalledApps(appCatalog(), &scan.stop);
                scan.completed = true;
            } catch (...) {
                // Not ready: every card offers its install, as before any scan.
                scan.installedApps.clear();
                scan.completed = false;
            }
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
    sideTask.stop = static_cast<int>(StopRequest::Keep);
    const bool started = sideTask.worker.start([this, index] {
        try {
            const ActionResult result =
                installApp(appCatalog()[static_cast<size_t>(index)], kInstallTimeLimit, &sideTask.stop);
            if (result.ok) {
                sideTask.message = kInstalled;
                scan.rescanRequested.exchange(true);
            } else {
                sideTask.message = result.message;
                sideTask.failedInstallIndex = index;
                sideTask.failedInstallMessage = result.message;
            }
        } catch (...) {
            failInstall(sideTask, index, kTweakInterrupted);
        }
    });
    if (!started) {
        failInstall(sideTask, index, kInstallNotStarted);
    }
}

bool App::isAppInstalled(int index) const {
    return installedScanReady() && index >= 0 && static_cast<size_t>(index) < scan.installedApps.size() &&
           scan.installedApps[static_cast<size_t>(index)];
}
