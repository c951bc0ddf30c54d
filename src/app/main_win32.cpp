// The process entry point: the window, Direct3D 11 and Dear ImGui come up, the App initialises, the frame
// loop runs until the window is closed, and everything goes down again in a fixed order.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/cursor_win32.h"
#include "app/d3d_win32.h"
#include "app/window_geometry.h"
#include "app/window_win32.h"
#include "engine/elevation.h"
#include "imgui.h"
#include "imgui_impl_dx11.h"
#include "imgui_impl_win32.h"
#include "store/pending_selection.h"

namespace {

// The one App. Its destructor runs after WinMain has shut the window down, and waits for any worker that
// is still running.
App app;

// Drains the message queue; true when WM_QUIT was among the messages. The wide functions keep typed
// characters outside the ANSI code page intact on their way to the search field.
bool pumpMessages() {
    bool quit = false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        quit = quit || msg.message == WM_QUIT;
    }
    return quit;
}

// The arguments after the program's own name. The only one the program knows is the pending file handed
// over by the instance that relaunched it elevated.
std::vector<std::wstring> commandLineArguments() {
    int count = 0;
    wchar_t** parsed = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> arguments;
    if (parsed == nullptr) {
        return arguments;
    }
    for (int i = 1; i < count; ++i) {
        arguments.emplace_back(parsed[i]);
    }
    LocalFree(parsed);
    return arguments;
}

void renderFrame() {
    ImGui::Render();
    ID3D11RenderTargetView* target = graphics.mainRenderTargetView.get();
    graphics.d3dContext->OMSetRenderTargets(1, &target, nullptr);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    graphics.d3dContext->ClearRenderTargetView(target, black);
    ImGui_ImplDX11_RenderDrawData(ImGui::GetDrawData());
}

void runFrameLoop(HWND window) {
    const ULONGLONG fadeInStart = GetTickCount64();
    bool fadeInDone = false;
    bool fadingOut = false;
    ULONGLONG fadeOutStart = 0;

    for (;;) {
        if (pumpMessages()) {
            break;  // the system destroyed the window: straight to shutdown, no fade
        }
        // A minimised or covered window costs one test and a 10 ms sleep per iteration. A fade-out that
        // began before the window was covered still ends the loop on time: a window that turns invisible
        // while it fades (or an instance that handed over to an elevated one and lies hidden beneath it)
        // must not live on in this branch.
        if (graphics.swapChainOccluded && graphics.swapChain->Present(0, DXGI_PRESENT_TEST) == DXGI_STATUS_OCCLUDED) {
            if (fadingOut && GetTickCount64() - fadeOutStart >= kFadeMilliseconds) {
                setWindowOpacity(window, 0);
                break;
            }
            Sleep(10);
            continue;
        }
        graphics.swapChainOccluded = false;

        if (graphics.pendingResizeWidth != 0 && graphics.pendingResizeHeight != 0) {
            cleanupRenderTarget();
            graphics.swapChain->ResizeBuffers(0, graphics.pendingResizeWidth, graphics.pendingResizeHeight,
                                              DXGI_FORMAT_UNKNOWN, 0);
            graphics.pendingResizeWidth = 0;
            graphics.pendingResizeHeight = 0;
            createRenderTarget();
        }

        ImGui_ImplDX11_NewFrame();
        ImGui_ImplWin32_NewFrame();
        ImGui::NewFrame();
        app.drawFrame(window);
        if (app.closeRequested && !fadingOut) {
            fadingOut = true;
            fadeOutStart = GetTickCount64();
        }
        renderFrame();

        // One vertical blank of sync paces the loop at the display's refresh rate.
        const HRESULT presented = graphics.swapChain->Present(1, 0);
        graphics.swapChainOccluded = presented == DXGI_STATUS_OCCLUDED;

        const ULONGLONG now = GetTickCount64();
        if (fadingOut) {
            setWindowOpacity(window, fadeOutAlpha(now - fadeOutStart));
            if (now - fadeOutStart >= kFadeMilliseconds) {
                break;
            }
        } else if (!fadeInDone) {
            setWindowOpacity(window, fadeInAlpha(now - fadeInStart));
            fadeInDone = now - fadeInStart >= kFadeMilliseconds;
        }
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // First of all: every DLL loaded from now on by name (the delay-loaded Direct3D, its compiler and the
    // window manager's, and whatever they load) comes from the system directory, never from our own folder.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    enablePerMonitorDpiAwareness();
    registerWindowClass(instance);
    float dpiScale = 1.0f;
    HWND window = createMainWindow(instance, dpiScale);
    if (window == nullptr) {
        UnregisterClassW(kWindowClassName, instance);
        return 1;
    }

    HCURSOR appCursor = createDotCursor(dpiScale);
    if (appCursor != nullptr) {
        SetClassLongPtrW(window, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(appCursor));
    }
    setWindowOpacity(window, 0);

    if (!createDeviceD3D(window)) {
        cleanupDevice();
        DestroyWindow(window);
        if (appCursor != nullptr) {
            DestroyCursor(appCursor);
        }
        UnregisterClassW(kWindowClassName, instance);
        return 1;
    }
    createRenderTarget();
    // Shown while still fully transparent; the frame loop fades it in.
    ShowWindow(window, SW_SHOWDEFAULT);
    UpdateWindow(window);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NoMouseCursorChange;
    io.IniFilename = nullptr;  // no layout file is read or written
    ImGui::StyleColorsDark();
    ImGui_ImplWin32_Init(window);
    ImGui_ImplDX11_Init(graphics.d3dDevice.get(), graphics.d3dContext.get());

    app.dpiScale = dpiScale;
    // Taken once, before the App initialises, and never again.
    app.isAdmin = isProcessElevated();
    app.pendingSelectionFile = pendingSelectionFileFrom(commandLineArguments());
    app.initialize();
    app.loadFonts(io);
    app.applyStyle();
    app.loadLogo(graphics.d3dDevice.get());

    runFrameLoop(window);

    app.releaseGraphics();
    ImGui_ImplDX11_Shutdown();
    ImGui_ImplWin32_Shutdown();
    ImGui::DestroyContext();
    cleanupDevice();
    DestroyWindow(window);
    if (appCursor != nullptr) {
        DestroyCursor(appCursor);
    }
    UnregisterClassW(kWindowClassName, instance);
    return 0;
}
