// The dashboard's "turn System Restore on": the enabling script as the side task, or, without administrator
// rights, an elevated relaunch in which the user presses the button again.
#include <system_error>
#include <thread>

#include "app/app.h"
#include "engine/batch_job.h"
#include "engine/elevation.h"
#include "engine/restore_point.h"

namespace {

// sideTaskKind of this task; 1 is an application install.
constexpr int kEnableSystemRestoreTask = 2;

constexpr char kSystemRestoreOn[] = "System Restore is on.";
constexpr char kSystemRestoreFailed[] = "Could not enable System Restore.";

}  // namespace

void systemRestoreTask(App& app) {
    app.sideTaskMessage = turnOnSystemRestore() ? kSystemRestoreOn : kSystemRestoreFailed;
    // The last write: the UI thread reads the message only after it has seen this.
    app.sideTaskBusy.exchange(false);
    app.wakeFrameLoop();
}

void App::enableSystemRestore() {
    if (sideTaskBusy.load()) {
        return;  // an enabling or an application install is running
    }
    if (sideTaskThread.joinable()) {
        sideTaskThread.join();
    }
    if (!isAdmin) {
        // Nothing is handed over: the user presses the button again in the elevated instance.
        if (relaunchElevated()) {
            closeRequested = true;
        }
        return;
    }
    sideTaskKind = kEnableSystemRestoreTask;
    sideTaskMessage.clear();
    sideTaskBusy.exchange(true);
    try {
        sideTaskThread = std::thread(systemRestoreTask, std::ref(*this));
    } catch (const std::system_error&) {
        sideTaskMessage = kSystemRestoreFailed;
        sideTaskBusy.exchange(false);
    }
}
