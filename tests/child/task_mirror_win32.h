// Puts the stand-in machine's scheduled tasks (tool_behaviour.h) into Wine's own Task Scheduler, where the
// program reads them through COM as it does on Windows: each task the machine has is registered in its
// folder, enabled or disabled as the machine says, and each task the machine lacks is deleted. Wine keeps no
// change made with put_Enabled, so a task is registered again from XML that carries its Enabled flag.
#pragma once

#include <windows.h>

#include <oleauto.h>
#include <taskschd.h>

#include <map>
#include <string>

namespace tools {

namespace mirror {

inline std::wstring wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());  // task paths are ASCII
}

template <typename T>
struct Owned {
    T* p = nullptr;
    ~Owned() {
        if (p != nullptr) {
            p->Release();
        }
    }
};

struct Text {
    BSTR b;
    explicit Text(const std::wstring& s) : b(SysAllocString(s.c_str())) {}
    ~Text() { SysFreeString(b); }
};

// The folder of `path`, made with every folder above it when missing.
inline ITaskFolder* folderOf(ITaskService* service, const std::wstring& folderPath) {
    ITaskFolder* folder = nullptr;
    if (SUCCEEDED(service->GetFolder(Text(folderPath.empty() ? L"\\" : folderPath).b, &folder))) {
        return folder;
    }
    Owned<ITaskFolder> root;
    if (FAILED(service->GetFolder(Text(L"\\").b, &root.p))) {
        return nullptr;
    }
    VARIANT none;
    VariantInit(&none);
    if (FAILED(root.p->CreateFolder(Text(folderPath).b, none, &folder))) {
        return nullptr;
    }
    return folder;
}

inline std::wstring taskXml(bool enabled) {
    return std::wstring(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                        L"<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">"
                        L"<Settings><Enabled>") +
           (enabled ? L"true" : L"false") +
           L"</Enabled></Settings><Actions><Exec><Command>cmd.exe</Command></Exec></Actions></Task>";
}

}  // namespace mirror

// `tasks` is the machine's (path -> status); `known` every task path a machine may hold, so that the ones it
// lacks are deleted. False when the Task Scheduler could not be reached.
inline bool mirrorTasks(const std::map<std::string, std::string>& tasks, const std::map<std::string, std::string>& known) {
    const bool comEntered = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    bool ok = false;
    {
        mirror::Owned<ITaskService> service;
        VARIANT none;
        VariantInit(&none);
        if (SUCCEEDED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                       reinterpret_cast<void**>(&service.p))) &&
            SUCCEEDED(service.p->Connect(none, none, none, none))) {
            ok = true;
            for (const auto& [path, ignored] : known) {
                const std::wstring full = mirror::wide(path);
                const size_t cut = full.find_last_of(L'\\');
                mirror::Owned<ITaskFolder> folder;
                folder.p = mirror::folderOf(service.p, full.substr(0, cut));
                if (folder.p == nullptr) {
                    ok = false;
                    continue;
                }
                const mirror::Text name(full.substr(cut + 1));
                const auto task = tasks.find(path);
                if (task == tasks.end()) {
                    folder.p->DeleteTask(name.b, 0);  // missing already is as good
                    continue;
                }
                mirror::Owned<IRegisteredTask> registered;
                const mirror::Text xml(mirror::taskXml(task->second != "Disabled"));
                ok = SUCCEEDED(folder.p->RegisterTask(name.b, xml.b, TASK_CREATE_OR_UPDATE, none, none,
                                                      TASK_LOGON_NONE, none, &registered.p)) &&
                     ok;
            }
        }
    }
    if (comEntered) {
        CoUninitialize();
    }
    return ok;
}

}  // namespace tools
