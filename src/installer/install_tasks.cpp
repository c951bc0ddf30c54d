// The installer's two workers on the App: the installed-packages scan, and one install on the side-task
// slot that it shares with turning System Restore on. Each publishes its results before its flag.
#include <system_error>
#include <thread>

#include "app/app.h"
#include "installer/app_catalog.h"
#include "installer/winget.h"

namespace {

// sideTaskKind of an install; 2 is turning System Restore on.
constexpr int kInstallTask = 1;

constexpr char kInstalled[] = "Installed.";
constexpr char kInstallNotStarted[] = "Could not start the install.";

bool inAppCatalog(int index) {
    return index >= 0 && static_cast<size_t>(index) < appCatalog().size();
}

void installedScan(App& app) {
    std::string list = listInstalledPackages();
    app.installedApps = installedFlags(list, appCatalog());
    app.installedPackagesText = std::move(list);
    // The last write: the page reads the text and the flags only after it has seen this.
    app.installedScanReady.exchange(true);
    app.wakeFrameLoop();
}

void installTask(App& app, int index) {
    const ActionResult result = installApp(appCatalog()[static_cast<size_t>(index)]);
    if (result.ok) {
        app.sideTaskMessage = kInstalled;
        app.installedRescanRequested.exchange(true);
    } else {
        app.sideTaskMessage = result.message;
        app.failedInstallIndex = index;
        app.failedInstallMessage = result.message;
    }
    // The last write: the UI thread reads the message only after it has seen this.
    app.sideTaskBusy.exchange(false);
    app.wakeFrameLoop();
}

}  // namespace

void App::startInstalledScan() {
    if (installedScanThread.joinable()) {
        installedScanThread.join();
    }
    installedScanReady.exchange(false);
    try {
        installedScanThread = std::thread(installedScan, std::ref(*this));
    } catch (const std::system_error&) {
        // No worker: nothing is known to be installed, and every card offers its install.
        installedPackagesText.clear();
        installedApps.assign(appCatalog().size(), 0);
        installedScanReady.exchange(true);
    }
}

void App::startAppInstall(int index) {
    if (sideTaskBusy.load() || !inAppCatalog(index)) {
        return;  // one side task at a time: an install or turning System Restore on
    }
    if (sideTaskThread.joinable()) {
        sideTaskThread.join();
    }
    sideTaskKind = kInstallTask;
    installingAppIndex = index;
    sideTaskMessage.clear();
    failedInstallIndex = -1;
    failedInstallMessage.clear();
    sideTaskBusy.exchange(true);
    try {
        sideTaskThread = std::thread(installTask, std::ref(*this), index);
    } catch (const std::system_error&) {
        sideTaskMessage = kInstallNotStarted;
        failedInstallIndex = index;
        failedInstallMessage = kInstallNotStarted;
        sideTaskBusy.exchange(false);
    }
}

bool App::isAppInstalled(int index) const {
    // The scan's results belong to its worker until it raises the flag.
    if (!installedScanReady.load() || installedPackagesText.empty()) {
        return false;
    }
    return index >= 0 && static_cast<size_t>(index) < installedApps.size() && installedApps[static_cast<size_t>(index)];
}
