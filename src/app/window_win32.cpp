#include "app/window_win32.h"

#include <windowsx.h>

#include <utility>

#include "app/d3d_win32.h"
#include "app/single_instance_win32.h"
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

// A popup without caption or border, yet with the sizing frame and the maximise box: Windows snaps, maximises
// and restores only windows that have them (Win+arrows, a double click on the caption). WM_NCCALCSIZE gives
// the whole window to the client, so no frame is ever drawn.
constexpr DWORD kWindowStyle = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME;

// The window procedure's state; it runs on the main thread, as does everything that reads this.
struct WindowState {
    bool changed = false;  // taken by the frame loop
    float scale = 1.0f;
    int pendingDpi = 0;
    bool sizeMoving = false;
    bool drawingLive = false;
    std::function<void()> liveFrame;
    // The normal (not maximised, not minimised) rectangle and whether it was maximised, as last seen.
    ScreenRect normal;
    bool maximized = false;
} state;

ScreenRect toScreenRect(const RECT& r) {
    return ScreenRect{static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                      static_cast<int>(r.bottom)};
}

// The work area and bounds of the monitor nearest to a rectangle.
bool monitorOf(const RECT& r, MONITORINFO& info) {
    info = MONITORINFO{};
    info.cbSize = sizeof(info);
    const HMONITOR monitor = MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST);
    return monitor != nullptr && GetMonitorInfoW(monitor, &info) != FALSE;
}

using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

// shcore's GetDpiForMonitor (Windows 8.1 on), looked up once; null where there is none.
GetDpiForMonitorFn dpiForMonitorFunction() {
    static const GetDpiForMonitorFn function = [] {
        const HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return shcore == nullptr ? nullptr
                                 : reinterpret_cast<GetDpiForMonitorFn>(
                                       reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
    }();
    return function;
}

int monitorDpi(HMONITOR monitor) {
    UINT dpiX = 0;
    UINT dpiY = 0;
    const GetDpiForMonitorFn getDpi = dpiForMonitorFunction();
    if (getDpi != nullptr && SUCCEEDED(getDpi(monitor, 0 /* MDT_EFFECTIVE_DPI */, &dpiX, &dpiY)) && dpiX != 0) {
        return static_cast<int>(dpiX);
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : kBaseDpi;
}

BOOL CALLBACK addDisplay(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info)) {
        reinterpret_cast<std::vector<Display>*>(list)->push_back(Display{toScreenRect(info.rcMonitor),
                                                                         toScreenRect(info.rcWork), monitorDpi(monitor),
                                                                         (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    }
    return TRUE;
}

int windowDpi(HWND window) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) {
        return kBaseDpi;
    }
    using GetDpiFn = UINT(WINAPI*)(HWND);
    auto getDpi = reinterpret_cast<GetDpiFn>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
    const UINT dpi = getDpi != nullptr ? getDpi(window) : kBaseDpi;
    return dpi == 0 ? kBaseDpi : static_cast<int>(dpi);
}

// Square corners: a plain rectangular region over the whole window, made again at every size. The system owns
// the region once it has taken it; one it refused is still ours to delete.
void setRectangularRegion(HWND window, int width, int height) {
    UniqueRegion region(CreateRectRgn(0, 0, width + 1, height + 1));
    if (region && SetWindowRgn(window, region.get(), TRUE) != 0) {
        region.release();
    }
}

void placeWindow(HWND window, const ScreenRect& r) {
    SetWindowPos(window, nullptr, r.left, r.top, r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void noteNormalRect(HWND window) {
    RECT r{};
    if (window != nullptr && !IsIconic(window) && !IsZoomed(window) && GetWindowRect(window, &r)) {
        state.normal = toScreenRect(r);
    }
}

LRESULT hitTest(HWND window, LPARAM lParam) {
    RECT r{};
    GetWindowRect(window, &r);
    const ScreenPoint inWindow{GET_X_LPARAM(lParam) - static_cast<int>(r.left),
                               GET_Y_LPARAM(lParam) - static_cast<int>(r.top)};
    const WindowSize size{static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)};
    switch (windowZoneAt(inWindow, size, state.scale, IsZoomed(window) != FALSE)) {
        case WindowZone::Caption:
            return HTCAPTION;
        case WindowZone::Left:
            return HTLEFT;
        case WindowZone::Right:
            return HTRIGHT;
        case WindowZone::Top:
            return HTTOP;
        case WindowZone::Bottom:
            return HTBOTTOM;
        case WindowZone::TopLeft:
            return HTTOPLEFT;
        case WindowZone::TopRight:
            return HTTOPRIGHT;
        case WindowZone::BottomLeft:
            return HTBOTTOMLEFT;
        case WindowZone::BottomRight:
            return HTBOTTOMRIGHT;
        case WindowZone::Client:
            break;
    }
    return HTCLIENT;
}

// The smallest the user may make the window, and a maximised window that covers the work area of its monitor
// exactly: with the sizing frame, the system would otherwise hang the frame's width off every side.
void limitSizes(HWND window, MINMAXINFO* info) {
    RECT r{};
    MONITORINFO monitor{};
    if (info == nullptr || window == nullptr || !GetWindowRect(window, &r) || !monitorOf(r, monitor)) {
        return;
    }
    const ScreenRect work = toScreenRect(monitor.rcWork);
    const WindowSize minimum = minimumWindowSize(state.scale, work);
    info->ptMinTrackSize = POINT{minimum.width, minimum.height};
    info->ptMaxPosition = POINT{monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top};
    info->ptMaxSize = POINT{work.width(), work.height()};
}

// WM_DPICHANGED: the rectangle the system suggests for the new scale, kept on its monitor's work area. What is
// drawn follows before the next frame.
void takeNewDpi(HWND window, WPARAM wParam, LPARAM lParam) {
    const int dpi = LOWORD(wParam);
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    if (dpi <= 0 || suggested == nullptr) {
        return;
    }
    state.pendingDpi = dpi;
    state.scale = scaleForDpi(dpi);
    MONITORINFO monitor{};
    if (!monitorOf(*suggested, monitor)) {
        placeWindow(window, toScreenRect(*suggested));
        return;
    }
    placeWindow(window, scaleChange(dpi, toScreenRect(*suggested), toScreenRect(monitor.rcWork)).window);
}

// A screen that changed its resolution (or lost a monitor) may leave the window partly off it.
void keepOnItsMonitor(HWND window) {
    RECT r{};
    MONITORINFO monitor{};
    if (IsIconic(window) || IsZoomed(window) || !GetWindowRect(window, &r) || !monitorOf(r, monitor)) {
        return;
    }
    const ScreenRect kept = keptWithin(toScreenRect(r), toScreenRect(monitor.rcWork));
    if (!(kept == toScreenRect(r))) {
        placeWindow(window, kept);
    }
}

void onSize(HWND window, WPARAM wParam, LPARAM lParam) {
    // Resized at the start of the next frame, never inside the message. A minimised window keeps its pending
    // size, so restoring it never resizes the buffers to 0 x 0.
    if (wParam == SIZE_MINIMIZED) {
        return;
    }
    graphics.pendingResizeWidth = LOWORD(lParam);
    graphics.pendingResizeHeight = HIWORD(lParam);
    state.changed = true;
    state.maximized = wParam == SIZE_MAXIMIZED;
    if (window == nullptr) {
        return;
    }
    setRectangularRegion(window, LOWORD(lParam), HIWORD(lParam));
    noteNormalRect(window);
    // While the user drags an edge the system's loop runs in here: the window shows every size as it comes.
    if (state.sizeMoving && state.liveFrame && !state.drawingLive) {
        state.drawingLive = true;
        state.liveFrame();
        state.drawingLive = false;
    }
}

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

std::vector<Display> listDisplays() {
    std::vector<Display> displays;
    EnumDisplayMonitors(nullptr, nullptr, addDisplay, reinterpret_cast<LPARAM>(&displays));
    return displays;
}

ScreenPoint pointerPosition() {
    POINT p{};
    GetCursorPos(&p);
    return ScreenPoint{static_cast<int>(p.x), static_cast<int>(p.y)};
}

UniqueWindow createMainWindow(HINSTANCE instance, const OpeningPlace& place, float& dpiScale) {
    const ScreenRect& r = place.window;
    UniqueWindow window(CreateWindowExW(WS_EX_LAYERED | WS_EX_APPWINDOW, kWindowClassName, kWindowTitle, kWindowStyle,
                                        r.left, r.top, r.width(), r.height(), nullptr, nullptr, instance, nullptr));
    if (!window) {
        return window;
    }
    const int dpi = windowDpi(window.get());
    dpiScale = scaleForDpi(dpi);
    state.scale = dpiScale;
    // Created on its monitor, the window has that monitor's DPI. Should the system say otherwise, the size
    // follows what the window really has.
    MONITORINFO monitor{};
    RECT created{};
    const bool located = GetWindowRect(window.get(), &created) && monitorOf(created, monitor);
    const ScreenRect placed =
        dpi != place.dpi && located ? fittedWindowRect(dpiScale, toScreenRect(monitor.rcWork)) : place.window;
    placeWindow(window.get(), placed);
    setRectangularRegion(window.get(), placed.width(), placed.height());
    state.normal = placed;
    setWindowOpacity(window.get(), 0);
    return window;
}

void moveToOpeningPlace(HWND window, const OpeningPlace& place) {
    placeWindow(window, place.window);
    state.normal = place.window;
    if (place.maximized) {
        ShowWindow(window, SW_MAXIMIZE);
    }
}

void setWindowOpacity(HWND window, int alpha) {
    SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
}

LRESULT CALLBACK wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ImGui_ImplWin32_WndProcHandler(window, message, wParam, lParam)) {
        return 1;
    }
    switch (message) {
        case WM_NCCALCSIZE:
            return 0;  // the client is the whole window: no frame, no caption
        case WM_NCHITTEST:
            return hitTest(window, lParam);
        case WM_SETCURSOR:
            // The title bar is the caption to the system, which would show its arrow there: the dot stays.
            if (LOWORD(lParam) == HTCAPTION) {
                if (const auto dot = reinterpret_cast<HCURSOR>(GetClassLongPtrW(window, GCLP_HCURSOR))) {
                    SetCursor(dot);
                    return TRUE;
                }
            }
            break;
        case WM_GETMINMAXINFO:
            limitSizes(window, reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        case WM_ENTERSIZEMOVE:
            state.sizeMoving = true;
            break;
        case WM_EXITSIZEMOVE:
            state.sizeMoving = false;
            state.changed = true;
            noteNormalRect(window);
            break;
        case WM_DPICHANGED:
            takeNewDpi(window, wParam, lParam);
            state.changed = true;
            return 0;
        case WM_SIZE:
            onSize(window, wParam, lParam);
            return 0;
        case WM_MOVE:
            noteNormalRect(window);
            break;
        case WM_DISPLAYCHANGE:
            keepOnItsMonitor(window);
            state.changed = true;  // and the system's own handling below
            break;
        case WM_PAINT:
        case WM_SHOWWINDOW:
        case WM_ACTIVATEAPP:
            state.changed = true;  // and the system's own handling below (painting validates the window)
            break;
        case kWakeMessage:
            state.changed = true;
            return 0;
        case kShowWindowMessage:
            comeToFront(window);  // a second start of the program asks for this window
            state.changed = true;
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_KEYMENU) {
                return 0;  // Alt alone does not open the window menu
            }
            break;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool takeWindowChange() {
    return std::exchange(state.changed, false);
}

bool windowChangePending() {
    return state.changed;
}

int takeDpiChange() {
    return std::exchange(state.pendingDpi, 0);
}

void setWindowScale(float scale) {
    state.scale = scale;
}

bool windowSizeMoving() {
    return state.sizeMoving;
}

void setLiveFrame(std::function<void()> frame) {
    state.liveFrame = std::move(frame);
}

RememberedPlace windowPlaceToRemember() {
    RememberedPlace place;
    place.window = state.normal;
    place.dpi = static_cast<int>(state.scale * static_cast<float>(kBaseDpi) + 0.5f);
    place.maximized = state.maximized;
    const RECT r{state.normal.left, state.normal.top, state.normal.right, state.normal.bottom};
    MONITORINFO monitor{};
    if (monitorOf(r, monitor)) {
        place.display = toScreenRect(monitor.rcMonitor);
    }
    return place;
}
