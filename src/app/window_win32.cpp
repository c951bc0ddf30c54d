#include "app/window_win32.h"

#include "app/accessibility_win32.h"
#include "app/d3d_win32.h"
#include "app/single_instance_win32.h"
#include "app/window_geometry.h"
#include "imgui.h"
#include "imgui_impl_win32.h"

extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace {

void freeModule(HMODULE module) {
    FreeLibrary(module);
}
void deleteRegion(HRGN region) {
    DeleteObject(region);
}
using UniqueModule = UniqueHandle<HMODULE, freeModule>;
using UniqueRegion = UniqueHandle<HRGN, deleteRegion>;

// Set by the window procedure, taken by the frame loop; both run on the main thread.
bool windowChanged = false;

}  // namespace

void enablePerMonitorDpiAwareness() {
    // Our own reference, dropped again at the end; user32 itself stays loaded for the life of the process.
    const UniqueModule user32(LoadLibraryW(L"user32.dll"));
    if (!user32) {
        return;
    }
    using SetContextFn = BOOL(WINAPI*)(HANDLE);
    auto setContext = reinterpret_cast<SetContextFn>(
        reinterpret_cast<void*>(GetProcAddress(user32.get(), "SetProcessDpiAwarenessContext")));
    if (setContext != nullptr) {
        setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));  // PER_MONITOR_AWARE_V2
    }
}

WindowClassRegistration registerWindowClass(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_CLASSDC;
    wc.lpfnWndProc = wndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hIconSm = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hCursor = nullptr;  // the dot cursor is installed once the window's scale is known
    wc.lpszClassName = kWindowClassName;
    return WindowClassRegistration(RegisterClassExW(&wc) != 0 ? instance : nullptr);
}

namespace {

float windowDpiScale(HWND window) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) {
        return 1.0f;
    }
    using GetDpiFn = UINT(WINAPI*)(HWND);
    auto getDpi = reinterpret_cast<GetDpiFn>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
    const UINT dpi = getDpi != nullptr ? getDpi(window) : 96;
    return static_cast<float>(dpi == 0 ? 96 : dpi) / 96.0f;
}

}  // namespace

UniqueWindow createMainWindow(HINSTANCE instance, float& dpiScale) {
    UniqueWindow window(CreateWindowExW(WS_EX_LAYERED | WS_EX_APPWINDOW, kWindowClassName, kWindowTitle,
                                        WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 1280, 720, nullptr, nullptr,
                                        instance, nullptr));
    if (!window) {
        return window;
    }
    dpiScale = windowDpiScale(window.get());
    const WindowPlacement p =
        centredWindowPlacement(dpiScale, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    SetWindowPos(window.get(), nullptr, p.x, p.y, p.width, p.height, SWP_NOZORDER);
    // Square corners: a plain rectangular region over the whole window. The system owns the region once
    // it has taken it; one it refused is still ours to delete.
    UniqueRegion region(CreateRectRgn(0, 0, p.width + 1, p.height + 1));
    if (region && SetWindowRgn(window.get(), region.get(), TRUE) != 0) {
        region.release();
    }
    setWindowOpacity(window.get(), 0);
    return window;
}

void setWindowOpacity(HWND window, int alpha) {
    SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
}

LRESULT CALLBACK wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ImGui_ImplWin32_WndProcHandler(window, message, wParam, lParam)) {
        return 1;
    }
    switch (message) {
        case WM_SIZE:
            // Resized at the start of the next frame, never inside the message. A minimised window keeps
            // its pending size, so restoring it never resizes the buffers to 0 x 0.
            if (wParam != SIZE_MINIMIZED) {
                graphics.pendingResizeWidth = LOWORD(lParam);
                graphics.pendingResizeHeight = HIWORD(lParam);
                windowChanged = true;
            }
            return 0;
        case WM_PAINT:
        case WM_SHOWWINDOW:
        case WM_ACTIVATEAPP:
        case WM_DISPLAYCHANGE:
            windowChanged = true;  // and the system's own handling below (painting validates the window)
            break;
        case kWakeMessage:
            windowChanged = true;
            return 0;
        case kShowWindowMessage:
            comeToFront(window);  // a second start of the program asks for this window
            windowChanged = true;
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_KEYMENU) {
                return 0;  // Alt alone does not open the window menu
            }
            break;
        case WM_GETOBJECT: {
            // A screen reader (any UI Automation client) asks for the window's controls.
            LRESULT answer = 0;
            if (answerAutomationRequest(window, wParam, lParam, answer)) {
                return answer;
            }
            break;
        }
        case WM_DESTROY:
            detachAccessibility(window);
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool takeWindowChange() {
    const bool changed = windowChanged;
    windowChanged = false;
    return changed;
}

bool windowChangePending() {
    return windowChanged;
}
