// Looks at the program as the Win32 API sees it. Run by the end-to-end scripts in the program's own Wine
// prefix:
//   qel_window_probe.exe
//     finds the window by class and title and prints
//     "found X Y WIDTH HEIGHT SCREEN_WIDTH SCREEN_HEIGHT ALPHA CLASS" (ALPHA: the layered opacity, -1 when it
//     cannot be read), or "missing" with exit code 1;
//   qel_window_probe.exe --resources PROGRAM.exe
//     loads the program's icon resource 1 at 16 and 32 pixels and reads its manifest, and prints
//     "icon16 0|1 icon32 0|1 asInvoker 0|1";
//   qel_window_probe.exe --modules
//     finds the window and prints the file name of every module loaded in the process that owns it, one
//     per line in lower case, or "missing" with exit code 1;
//   qel_window_probe.exe --place
//     prints "place X Y WIDTH HEIGHT DPI MAXIMIZED WORK_LEFT WORK_TOP WORK_RIGHT WORK_BOTTOM": the window's
//     rectangle, its DPI, 1 when it is maximised, and the work area of its monitor;
//   qel_window_probe.exe --dpi-changed DPI X Y WIDTH HEIGHT
//     sends the window WM_DPICHANGED as Windows does when the window moves to a monitor of another scale
//     (Wine never sends it), with the suggested rectangle in the program's own memory, and prints "sent".
#include <windows.h>
// after windows.h, which it needs
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

HWND findProgramWindow() {
    return FindWindowW(L"QelRuzideruzWndClass", L"Qel Free Ruzideruz");
}

int probeWindow() {
    HWND window = findProgramWindow();
    if (window == nullptr) {
        std::printf("missing\n");
        return 1;
    }
    RECT r{};
    GetWindowRect(window, &r);
    BYTE alpha = 0;
    DWORD flags = 0;
    const int opacity =
        GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) && (flags & LWA_ALPHA) ? alpha : -1;
    char className[128] = {};
    GetClassNameA(window, className, sizeof(className));
    std::printf("found %ld %ld %ld %ld %d %d %d %s\n", r.left, r.top, r.right - r.left, r.bottom - r.top,
                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), opacity, className);
    return 0;
}

bool hasIcon(HMODULE module, int size) {
    HANDLE icon = LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0);
    if (icon == nullptr) {
        return false;
    }
    DestroyIcon(static_cast<HICON>(icon));
    return true;
}

bool manifestAsksAsInvoker(HMODULE module) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const char* text = loaded != nullptr ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (text == nullptr) {
        return false;
    }
    const std::string manifest(text, SizeofResource(module, found));
    return manifest.find("level=\"asInvoker\"") != std::string::npos;
}

int probeResources(const char* program) {
    HMODULE module = LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) {
        std::printf("unreadable\n");
        return 1;
    }
    std::printf("icon16 %d icon32 %d asInvoker %d\n", hasIcon(module, 16) ? 1 : 0, hasIcon(module, 32) ? 1 : 0,
                manifestAsksAsInvoker(module) ? 1 : 0);
    FreeLibrary(module);
    return 0;
}

int probeModules() {
    HWND window = findProgramWindow();
    DWORD processId = 0;
    if (window == nullptr || GetWindowThreadProcessId(window, &processId) == 0) {
        std::printf("missing\n");
        return 1;
    }
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
    if (snapshot == INVALID_HANDLE_VALUE) {
        std::printf("missing\n");
        return 1;
    }
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry)) {
        char name[MAX_PATH] = {};
        WideCharToMultiByte(CP_UTF8, 0, entry.szModule, -1, name, sizeof(name), nullptr, nullptr);
        CharLowerA(name);
        std::printf("%s\n", name);
    }
    CloseHandle(snapshot);
    return 0;
}

int probePlace() {
    HWND window = findProgramWindow();
    if (window == nullptr) {
        std::printf("missing\n");
        return 1;
    }
    RECT r{};
    GetWindowRect(window, &r);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    std::printf("place %ld %ld %ld %ld %u %d %ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top,
                GetDpiForWindow(window), IsZoomed(window) ? 1 : 0, monitor.rcWork.left, monitor.rcWork.top,
                monitor.rcWork.right, monitor.rcWork.bottom);
    return 0;
}

// The message carries a pointer to the suggested rectangle, which the window procedure reads in its own
// process: the rectangle is written there first.
int sendDpiChanged(int dpi, const RECT& suggested) {
    HWND window = findProgramWindow();
    DWORD processId = 0;
    if (window == nullptr || GetWindowThreadProcessId(window, &processId) == 0) {
        std::printf("missing\n");
        return 1;
    }
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    void* remote = process != nullptr
                       ? VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)
                       : nullptr;
    if (remote == nullptr || !WriteProcessMemory(process, remote, &suggested, sizeof(RECT), nullptr)) {
        std::printf("unwritable\n");
        if (process != nullptr) {
            CloseHandle(process);
        }
        return 1;
    }
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote), SMTO_NORMAL,
                        10000, &result);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    std::printf("sent\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--place") == 0) {
        return probePlace();
    }
    if (argc == 7 && std::strcmp(argv[1], "--dpi-changed") == 0) {
        const int x = std::atoi(argv[3]);
        const int y = std::atoi(argv[4]);
        return sendDpiChanged(std::atoi(argv[2]), RECT{x, y, x + std::atoi(argv[5]), y + std::atoi(argv[6])});
    }
    if (argc == 2 && std::strcmp(argv[1], "--modules") == 0) {
        return probeModules();
    }
    if (argc == 3 && std::strcmp(argv[1], "--resources") == 0) {
        return probeResources(argv[2]);
    }
    return probeWindow();
}
