// Scheduled tasks as the Task Scheduler's COM interface reports them: whether a task is enabled, in flags
// that read the same in every display language (schtasks prints "Ready" or "Bereit" or "Prêt"). Blocking;
// for workers and the console program.
#pragma once

#include <string>
#include <vector>

enum class TaskReading {
    Enabled,
    Disabled,
    Missing,     // this Windows has no such task, or not its folder
    CannotTell,  // anything else, access denied included: never taken for missing
};

// Each task by its full path ("\Microsoft\Windows\...\Name"), in order, over one connection to the local
// Task Scheduler. Every task is CannotTell when the service cannot be reached.
std::vector<TaskReading> readScheduledTasks(const std::vector<std::wstring>& paths);
