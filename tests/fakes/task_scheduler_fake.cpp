// Native stand-in for task_scheduler_win32.cpp: the tasks of the stand-in tools' machine (fake_tools.h), as
// the Task Scheduler would report them.
#include "base/wide_text.h"
#include "engine/task_scheduler.h"
#include "fakes/fake_tools.h"

std::vector<TaskReading> readScheduledTasks(const std::vector<std::wstring>& paths) {
    const fake::ToolMachine machine = fake::toolMachineNow();
    std::vector<TaskReading> readings;
    for (const std::wstring& path : paths) {
        const auto task = machine.tasks.find(toUtf8(path));
        readings.push_back(task == machine.tasks.end()     ? TaskReading::Missing
                           : task->second == "Denied"      ? TaskReading::CannotTell
                           : task->second == "Disabled"    ? TaskReading::Disabled
                                                           : TaskReading::Enabled);
    }
    return readings;
}
