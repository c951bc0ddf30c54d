// The System Restore client: srclient.dll, loaded for each request and only from the system directory.
#include <windows.h>
// After windows.h, which it needs.
#include <srrestoreptapi.h>

#include "base/unique_handle_win32.h"
#include "engine/restore_point.h"

namespace {

void freeModule(HMODULE module) {
    FreeLibrary(module);
}
using UniqueModule = UniqueHandle<HMODULE, freeModule>;

using SetRestorePointFn = BOOL(WINAPI*)(PRESTOREPOINTINFOW, PSTATEMGRSTATUS);

}  // namespace

uint64_t currentFileTime() {
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

SystemRestoreReply requestSystemRestorePoint(const std::wstring& description) {
    SystemRestoreReply reply;
    // System32 only: an elevated instance started from a downloads folder must not pick up a planted DLL
    // of that name from its own folder.
    UniqueModule client(LoadLibraryExW(L"srclient.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!client) {
        return reply;
    }
    const auto setRestorePoint = reinterpret_cast<SetRestorePointFn>(
        reinterpret_cast<void*>(GetProcAddress(client.get(), "SRSetRestorePointW")));
    if (setRestorePoint == nullptr) {
        return reply;
    }
    reply.clientFound = true;

    RESTOREPOINTINFOW info{};
    info.dwEventType = BEGIN_SYSTEM_CHANGE;
    info.dwRestorePtType = MODIFY_SETTINGS;
    info.llSequenceNumber = 0;
    lstrcpynW(info.szDescription, description.c_str(), static_cast<int>(kRestorePointDescriptionLimit + 1));
    STATEMGRSTATUS status{};
    if (!setRestorePoint(&info, &status)) {
        reply.status = status.nStatus;
        return reply;
    }
    reply.made = true;

    // Close the change that the first call opened; its answer changes nothing.
    RESTOREPOINTINFOW end = info;
    end.dwEventType = END_SYSTEM_CHANGE;
    end.llSequenceNumber = status.llSequenceNumber;
    STATEMGRSTATUS endStatus{};
    setRestorePoint(&end, &endStatus);
    return reply;
}
