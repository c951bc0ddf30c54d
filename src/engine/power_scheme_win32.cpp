// PowerGetActiveScheme from powrprof.dll, loaded from the system folder when first asked rather than imported:
// the window's start does not pay for a library only the read-backs use.
#include <windows.h>

#include <cstdio>

#include "engine/power_scheme.h"

namespace {

using GetActiveScheme = DWORD(WINAPI*)(HKEY, GUID**);

GetActiveScheme schemeApi() {
    static const GetActiveScheme api = [] {
        const HMODULE library = LoadLibraryExW(L"powrprof.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        // Kept loaded for the life of the process: the pointer below stays valid.
        return library == nullptr ? nullptr
                                  : reinterpret_cast<GetActiveScheme>(
                                        reinterpret_cast<void*>(GetProcAddress(library, "PowerGetActiveScheme")));
    }();
    return api;
}

}  // namespace

std::string activePowerScheme() {
    const GetActiveScheme api = schemeApi();
    GUID* scheme = nullptr;
    if (api == nullptr || api(nullptr, &scheme) != ERROR_SUCCESS || scheme == nullptr) {
        return {};
    }
    char text[40];
    std::snprintf(text, sizeof text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  static_cast<unsigned long>(scheme->Data1), scheme->Data2, scheme->Data3, scheme->Data4[0],
                  scheme->Data4[1], scheme->Data4[2], scheme->Data4[3], scheme->Data4[4], scheme->Data4[5],
                  scheme->Data4[6], scheme->Data4[7]);
    LocalFree(scheme);
    return text;
}
