// Looks up the program's window as the Win32 API sees it, by class and title, and prints one line:
//   found X Y WIDTH HEIGHT SCREEN_WIDTH SCREEN_HEIGHT ALPHA CLASS
// (ALPHA is the layered opacity, -1 when it cannot be read) and exits 0; prints "missing" and exits 1 when
// no such window exists. Run by the end-to-end scripts in the program's own Wine prefix.
#include <windows.h>

#include <cstdio>

int main() {
    HWND window = FindWindowW(L"QelRuzideruzWndClass", L"Qel Free Ruzideruz");
    if (window == nullptr) {
        std::printf("missing\n");
        return 1;
    }
    RECT r{};
    GetWindowRect(window, &r);
    BYTE alpha = 0;
    DWORD flags = 0;
    const int opacity = GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) && (flags & LWA_ALPHA) ? alpha : -1;
    char className[128] = {};
    GetClassNameA(window, className, sizeof(className));
    std::printf("found %ld %ld %ld %ld %d %d %d %s\n", r.left, r.top, r.right - r.left, r.bottom - r.top,
                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), opacity, className);
    return 0;
}
