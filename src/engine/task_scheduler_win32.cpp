// The Task Scheduler 2.0 interface: ITaskService, the root folder, and each task by its full path from there.
// Every COM pointer and BSTR is owned, and COM is left on this thread as it was found.
#include <windows.h>

#include <oleauto.h>
#include <taskschd.h>

#include "base/bstr_win32.h"
#include "base/com_ptr_win32.h"
#include "engine/com_setup.h"
#include "engine/task_scheduler.h"

namespace {

TaskReading readOne(ITaskFolder* root, const std::wstring& path) {
    ComPtr<IRegisteredTask> task;
    const Bstr name(path);
    const HRESULT found = root->GetTask(name.get(), task.put());
    // A task this Windows lacks is ERROR_FILE_NOT_FOUND; one in a folder it lacks, ERROR_PATH_NOT_FOUND.
    if (found == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || found == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)) {
        return TaskReading::Missing;
    }
    VARIANT_BOOL enabled = VARIANT_FALSE;
    if (FAILED(found) || !task || FAILED(task->get_Enabled(&enabled))) {
        return TaskReading::CannotTell;
    }
    return enabled != VARIANT_FALSE ? TaskReading::Enabled : TaskReading::Disabled;
}

}  // namespace

std::vector<TaskReading> readScheduledTasks(const std::vector<std::wstring>& paths) {
    std::vector<TaskReading> readings(paths.size(), TaskReading::CannotTell);
    const ThreadCom com;
    ComPtr<ITaskService> service;
    if (FAILED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                service.putVoid()))) {
        return readings;
    }
    // Empty arguments: this computer, as the calling account.
    VARIANT none;
    VariantInit(&none);
    if (FAILED(service->Connect(none, none, none, none))) {
        return readings;
    }
    ComPtr<ITaskFolder> root;
    const Bstr rootPath(L"\\");
    if (FAILED(service->GetFolder(rootPath.get(), root.put())) || !root) {
        return readings;
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        readings[i] = readOne(root.get(), paths[i]);
    }
    return readings;
}
