// The process entry point: the window, Direct3D 11 and Dear ImGui come up, the App initialises, the frame
// loop runs until the window is closed, and everything goes down again in a fixed order.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <chrono>
#include <exception>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/cursor_win32.h"
#include "app/d3d_win32.h"
#include "app/display_scale_win32.h"
#include "app/frame_activity.h"
#include "app/inventory_process.h"
#include "app/program_folder.h"
#include "app/single_instance_win32.h"
#include "app/window_geometry.h"
#include "app/window_memory.h"
#include "app/window_win32.h"
#include "engine/com_setup.h"
#include "engine/elevation.h"
#include "imgui.h"
#include "imgui_impl_dx11.h"
#include "imgui_impl_win32.h"
#include "store/data_folder.h"
#include "store/pending_selection.h"

namespace {

// How long a second start looks for the first one's window, which may still be coming up.
constexpr std::chrono::seconds kFirstInstanceWait{5};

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

// How a sleep of the frame loop ended.
enum class Wake { Due, Input, Quit };

void closeChangeNotification(HANDLE handle) {
    FindCloseChangeNotification(handle);
}
using UniqueChangeNotification = UniqueHandle<HANDLE, closeChangeNotification>;

// While the history page is shown, a change in the data folder (qel.exe, or another program, writing the
// history log) wakes the sleeping loop; the page's copy of the log then decides whether to read it again.
UniqueChangeNotification watchDataFolder() {
    const HANDLE handle = FindFirstChangeNotificationW(
        dataFolder().c_str(), FALSE,
        FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_FILE_NAME);
    return UniqueChangeNotification(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// Sleeps until something the next frame must show arrives (input for Dear ImGui, a window change, a
// worker's wake, a change of the watched folder), or `milliseconds` pass, or the window is gone. Messages
// that change nothing (the system's timers and notifications) are handled here without a frame.
Wake sleepUntilChange(DWORD milliseconds, HANDLE folderChange) {
    const bool forever = milliseconds == kWaitForever;
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (!forever && now >= deadline) {
            return Wake::Due;
        }
        const DWORD left = forever ? INFINITE : static_cast<DWORD>(deadline - now);
        // MWMO_INPUTAVAILABLE: messages already in the queue (a wake posted just before) end it at once.
        const DWORD handles = folderChange != nullptr ? 1 : 0;
        const DWORD woke = MsgWaitForMultipleObjectsEx(handles, handles != 0 ? &folderChange : nullptr, left,
                                                       QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (handles != 0 && woke == WAIT_OBJECT_0) {
            FindNextChangeNotification(folderChange);  // armed again for the next change
            return Wake::Due;
        }
        if (woke != WAIT_OBJECT_0 + handles) {
            return Wake::Due;
        }
        if (pumpMessages()) {
            return Wake::Quit;
        }
        if (guiInputWaiting() || windowChangePending()) {
            return Wake::Input;
        }
    }
}

void freeArgumentList(LPWSTR* list) {
    LocalFree(list);
}
using ArgumentList = UniqueHandle<LPWSTR*, freeArgumentList>;

// The arguments after the program's own name. The only ones the program knows are the tweak ids handed over
// by the instance that relaunched it elevated.
std::vector<std::wstring> commandLineArguments() {
    int count = 0;
    const ArgumentList parsed(CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<std::wstring> arguments;
    for (int i = 1; parsed && i < count; ++i) {
        arguments.emplace_back(parsed.get()[i]);
    }
    return arguments;
}

// Dear ImGui's context and its two backends for the length of a scope, shut down in the reverse order.
class GuiSession {
public:
    GuiSession() = default;
    ~GuiSession() {
        if (dx11_) {
            ImGui_ImplDX11_Shutdown();
        }
        if (win32_) {
            ImGui_ImplWin32_Shutdown();
        }
        if (context_ != nullptr) {
            ImGui::DestroyContext(context_);
        }
    }
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

    // The context draws with `atlas`, built beforehand, which must outlive it.
    bool start(HWND window, ImFontAtlas& atlas) {
        IMGUI_CHECKVERSION();
        context_ = ImGui::CreateContext(&atlas);
        ImGuiIO& io = ImGui::GetIO();
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NoMouseCursorChange;
        io.IniFilename = nullptr;  // no layout file is read or written
        ImGui::StyleColorsDark();
        win32_ = ImGui_ImplWin32_Init(window);
        dx11_ = win32_ && ImGui_ImplDX11_Init(graphics.d3dDevice.get(), graphics.d3dContext.get());
        return dx11_;
    }

private:
    ImGuiContext* context_ = nullptr;
    bool win32_ = false;
    bool dx11_ = false;
};

// What the first frame needs and no window does, prepared on a thread of its own while the main thread brings
// up Direct3D: the App's state (the ids handed over on the command line and the first detection of every tweak
// among it), the fonts in their atlas, built, and the logo's pixels. finish() waits for it before the GUI context
// exists, so nothing shows before it was read, and nothing else touches the App or the atlas meanwhile (nor, with no
// context yet, Dear ImGui's globals, which the atlas build's allocations count into when one exists). Without a thread
// the same work runs in finish(); what the work throws, finish() throws.
class StartupWork {
public:
    StartupWork(App& app, ImFontAtlas& atlas) : app_(app), atlas_(atlas) {
        try {
            thread_ = std::thread([this] {
                try {
                    run();
                } catch (...) {
                    failure_ = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // no thread: finish() does the work
        }
    }
    ~StartupWork() {
        if (thread_.joinable()) {
            thread_.join();  // a start-up that stopped before finish(): the work is waited for, never left
        }
    }
    StartupWork(const StartupWork&) = delete;
    StartupWork& operator=(const StartupWork&) = delete;

    // The window's places remembered from earlier runs, once finish() has returned.
    const std::vector<RememberedPlace>& rememberedPlaces() const { return remembered_; }

    // The logo's pixels, once everything is done.
    DecodedImage finish() {
        if (thread_.joinable()) {
            thread_.join();
        } else {
            run();
        }
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        return std::move(logo_);
    }

private:
    void run() {
        app_.handedOverIds = stagedIdsFrom(commandLineArguments());
        app_.loadState();
        app_.buildFonts(atlas_);
        logo_ = decodeLogo(app_.dpiScale);
        remembered_ = readWindowMemory();
    }

    App& app_;
    ImFontAtlas& atlas_;
    std::thread thread_;
    std::exception_ptr failure_;
    DecodedImage logo_;
    std::vector<RememberedPlace> remembered_;
};

// The logo texture goes first at shutdown, before the backends and the device.
class LogoScope {
public:
    LogoScope(App& app, const DecodedImage& image) : app_(app) { app_.loadLogo(graphics.d3dDevice.get(), image); }
    ~LogoScope() { app_.releaseGraphics(); }
    LogoScope(const LogoScope&) = delete;
    LogoScope& operator=(const LogoScope&) = delete;

private:
    App& app_;
};

void renderFrame() {
    ImGui::Render();
    ID3D11RenderTargetView* target = graphics.mainRenderTargetView.get();
    graphics.d3dContext->OMSetRenderTargets(1, &target, nullptr);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    graphics.d3dContext->ClearRenderTargetView(target, black);
    ImGui_ImplDX11_RenderDrawData(ImGui::GetDrawData());
}

// The buffers follow the window's last size. A resize the swap chain refuses leaves it the buffers it had
// and stays pending for the next frame drawn; the view of back buffer 0 is made again either way, and a
// frame without one is not drawn.
void resizeBuffersIfPending() {
    if (graphics.pendingResizeWidth != 0 && graphics.pendingResizeHeight != 0) {
        cleanupRenderTarget();
        if (SUCCEEDED(graphics.swapChain->ResizeBuffers(0, graphics.pendingResizeWidth, graphics.pendingResizeHeight,
                                                        DXGI_FORMAT_UNKNOWN, 0))) {
            graphics.pendingResizeWidth = 0;
            graphics.pendingResizeHeight = 0;
        }
    }
    if (!graphics.mainRenderTargetView) {
        createRenderTarget();
    }
}

// The frame loop's view of whether the window can sit still: an event (input, a window change, a worker's
// wake) keeps frames going for a few more, and a sleep that input ends eases the next frame by one
// ordinary step.
struct IdleState {
    int framesSinceEvent = 0;
    bool slept = false;
    bool wokenByInput = false;
    // The sleep ended at the time of the dashboard's next reading (and not at a caret's blink).
    bool wokenForReading = false;
    float frameStep = 1.0f / 60.0f;  // the time between two frames of a busy loop, as last measured
};

// The window as the user sees it: watched while it is the foreground window and its last frame was not
// reported covered; minimised while it is iconic.
App::WindowView windowView(HWND window) {
    App::WindowView view;
    view.watched = GetForegroundWindow() == window && !graphics.swapChainOccluded;
    view.minimised = IsIconic(window) != FALSE;
    return view;
}

// The sampler's pace. While a watched window draws frame after frame, each frame counts its own time toward
// the next reading, as it always has. Otherwise (in the background, minimised, or after a sleep) the wall
// clock does, through the App's catch-up: the histories run on while nobody looks, and show no gap when
// somebody does. Returns the slots the catch-up wrote.
class SamplerPace {
public:
    int step(App& app, bool framesFollowEachOther) {
        const auto now = std::chrono::steady_clock::now();
        const float elapsed = std::chrono::duration<float>(now - last_).count();
        last_ = now;
        app.sampler.pacedByFrames = app.view.watched && !app.view.minimised && framesFollowEachOther;
        return app.sampler.pacedByFrames ? 0 : app.catchUpSampler(elapsed);
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// The window's own drawing while the system's move and size loop holds the frame loop, for as long as the
// frame loop runs.
class LiveFrameScope {
public:
    explicit LiveFrameScope(std::function<void()> frame) { setLiveFrame(std::move(frame)); }
    ~LiveFrameScope() { setLiveFrame(nullptr); }
    LiveFrameScope(const LiveFrameScope&) = delete;
    LiveFrameScope& operator=(const LiveFrameScope&) = delete;
};

void runFrameLoop(App& app, HWND window, ImFontAtlas& atlas, UniqueCursor& cursor) {
    const ULONGLONG fadeInStart = GetTickCount64();
    bool fadeInDone = false;
    bool fadingOut = false;
    ULONGLONG fadeOutStart = 0;
    IdleState idle;
    UniqueChangeNotification historyWatch;
    bool backgroundTasksStarted = false;
    SamplerPace samplerPace;

    // One frame at the window's scale and size, drawn and presented. The frame loop draws them, and so does the
    // window procedure while the user drags an edge: the window shows each size as it comes.
    bool inFrame = false;
    const auto drawOneFrame = [&](bool fromLoop) {
        inFrame = true;
        if (const int dpi = takeDpiChange(); dpi != 0) {
            applyDisplayScale(app, atlas, cursor, window, scaleForDpi(dpi));
        }
        resizeBuffersIfPending();
        ImGui_ImplDX11_NewFrame();
        ImGui_ImplWin32_NewFrame();
        if (fromLoop && !idle.slept) {
            idle.frameStep = ImGui::GetIO().DeltaTime;
        } else if (fromLoop && idle.wokenByInput) {
            easeFirstFrameAfterWait(idle.frameStep);
        }
        ImGui::NewFrame();
        app.drawFrame(window);
        if (app.closeRequested && !fadingOut) {
            fadingOut = true;
            fadeOutStart = GetTickCount64();
        }
        if (graphics.mainRenderTargetView) {
            renderFrame();
            // One vertical blank of sync paces the loop at the display's refresh rate.
            const HRESULT presented = graphics.swapChain->Present(1, 0);
            graphics.swapChainOccluded = presented == DXGI_STATUS_OCCLUDED;
        } else {
            ImGui::Render();  // the frame still ends; there is nothing to draw it into
        }
        inFrame = false;
    };
    const LiveFrameScope liveFrames([&] {
        if (!inFrame) {
            drawOneFrame(false);
        }
    });

    for (;;) {
        if (pumpMessages()) {
            break;  // the system destroyed the window: straight to shutdown, no fade
        }
        app.view = windowView(window);
        const int readings = samplerPace.step(app, !idle.slept);
        // Minimised, nothing is drawn: the loop wakes only for messages and, on the dashboard, for its
        // readings. A wake for a reading that came a moment early draws nothing either and waits out the
        // rest. Nobody sees a fade-out here: a window minimised while it fades is gone at once.
        if (app.view.minimised || (idle.wokenForReading && readings == 0)) {
            if (fadingOut) {
                setWindowOpacity(window, 0);
                break;
            }
            const FrameActivity waiting = app.frameActivity();
            const Wake wake = sleepUntilChange(idleWaitMilliseconds(waiting), historyWatch.get());
            if (wake == Wake::Quit) {
                break;
            }
            idle.slept = true;
            idle.wokenByInput = wake == Wake::Input;
            idle.wokenForReading = wake == Wake::Due && waiting.nextReadingIn >= 0.0f;
            continue;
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
        drawOneFrame(true);
        // The slow workers start once the first frame is on its way, not before it.
        if (!backgroundTasksStarted) {
            app.startBackgroundTasks();
            backgroundTasksStarted = true;
        }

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

        // Nothing can change until a message comes (or the caret's next blink): sleep until then.
        FrameActivity activity = app.frameActivity();
        readGuiActivity(activity);
        const bool windowChanged = takeWindowChange();
        const bool event = activity.inputTaken || windowChanged || !graphics.mainRenderTargetView;
        idle.framesSinceEvent = event ? 0 : idle.framesSinceEvent + 1;
        activity.framesSinceEvent = idle.framesSinceEvent;
        activity.windowFading = fadingOut || !fadeInDone;
        idle.slept = !needsFrame(activity);
        idle.wokenByInput = false;
        if (!app.historyPageShown()) {
            historyWatch.reset();
        } else if (!historyWatch) {
            historyWatch = watchDataFolder();
        }
        idle.wokenForReading = false;
        if (idle.slept) {
            const Wake wake = sleepUntilChange(idleWaitMilliseconds(activity), historyWatch.get());
            if (wake == Wake::Quit) {
                break;  // as at the top of the loop: no fade
            }
            idle.wokenByInput = wake == Wake::Input;
            // With a caret blinking the wake may be its blink, which must be drawn whatever the sampler says.
            idle.wokenForReading = wake == Wake::Due && activity.nextReadingIn >= 0.0f && !activity.caretBlinking;
        }
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // First of all: every DLL loaded from now on by name (the delay-loaded Direct3D, its compiler and the
    // window manager's, and whatever they load) comes from the system directory, never from our own folder.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Then the process's COM security, before the window, Direct3D or Dear ImGui can use COM and so fix it
    // for good. If it cannot be set, batches ask for no restore point, and their results say it is
    // unavailable.
    prepareProcessCom();
    // The window's own inventory process: it asks WMI, prints the answers for the window and ends, before the
    // single-instance claim, the window or the data folder are touched. It only reads.
    if (asksForHardwareInventory(GetCommandLineW())) {
        return printHardwareInventory();
    }
    enablePerMonitorDpiAwareness();

    // One window per user: a second start brings the first one's window to the front and ends. A claim that
    // cannot be shown to be this user's is ignored, so no other account can keep the program from starting.
    // An elevated instance gives way only to an elevated one: a program of the user without rights could hold
    // the name with a look-alike window, to be handed the foreground.
    const bool elevated = isProcessElevated();
    const std::wstring claimName = instanceClaimName();
    InstanceClaim instanceClaim;
    if (instanceClaim.claim(claimName, elevated) == InstanceClaimOutcome::HeldByThisUser &&
        showRunningInstance(kFirstInstanceWait)) {
        return 0;
    }

    // The one App, a local of this function: it goes before any static of the program does, so that no
    // worker still running at the end can reach something already destroyed (the app catalog, say). Declared
    // after the claim, whose hand-over it calls.
    App app;

    // From here on every resource is owned by a local of this function and released when it returns, in
    // the reverse of the order of these declarations: a start-up that stops half-way and a normal shutdown
    // take the same road down (logo, Dear ImGui, device, the start-up work and the font atlas, window, cursor,
    // class, and last the App).
    const WindowClassRegistration windowClass = registerWindowClass(instance);
    if (!windowClass) {
        return 1;
    }
    UniqueCursor appCursor;  // declared before the window, whose class cursor it is, so it outlives it
    float dpiScale = 1.0f;
    // On the monitor under the pointer, at the size that fits it; a size remembered for that monitor is read
    // with the rest of the data files by the start-up work, and taken before the window fades in.
    const std::vector<Display> displays = listDisplays();
    const ScreenPoint pointer = pointerPosition();
    const OpeningPlace fitted = openingPlace(displays, pointer, {});
    const UniqueWindow window = createMainWindow(instance, fitted, dpiScale);
    if (!window) {
        return 1;
    }
    appCursor = createDotCursor(dpiScale);
    if (appCursor) {
        SetClassLongPtrW(window.get(), GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(appCursor.get()));
    }
    setWindowOpacity(window.get(), 0);
    acceptShowRequests(window.get());

    app.dpiScale = dpiScale;
    // Taken once, before the App reads its state, and never again. The ids handed over on the command line
    // are read with the rest of the state, by the start-up work.
    app.isAdmin = elevated;
    // Elevated, the program starts nothing from its own folder, nor reads its fonts there, when others than
    // the administrators may change it: what is there could be anything by now.
    app.programFolderOpen = elevated && !programFolderOnlyAdministratorsMayChange();
    app.assetFontsTrusted = !app.programFolderOpen;
    app.inventoryProgram = app.programFolderOpen ? std::wstring() : executablePath();
    // The elevated copy this instance may start is the new first instance: the claim goes before it starts,
    // and comes back when it did not.
    app.handOverInstance = [&instanceClaim] { instanceClaim.release(); };
    app.keepInstance = [&instanceClaim, &claimName, elevated] { instanceClaim.claim(claimName, elevated); };
    // Before the first worker starts. A wake posted after the window is gone (a worker outliving the loop)
    // fails harmlessly.
    app.setWorkerFinishedHook([hwnd = window.get()] { PostMessageW(hwnd, kWakeMessage, 0, 0); });

    // The App's state, the fonts and the logo's pixels come in on their own thread meanwhile. The atlas is
    // declared before the GUI context that draws with it, so it outlives it.
    ImFontAtlas atlas;
    StartupWork startup(app, atlas);

    const DeviceScope device;
    if (!createDeviceD3D(window.get()) || !createRenderTarget()) {
        return 1;
    }
    // Shown while still fully transparent; the frame loop fades it in.
    ShowWindow(window.get(), SW_SHOWDEFAULT);
    UpdateWindow(window.get());

    const DecodedImage logoPixels = startup.finish();
    const OpeningPlace remembered = openingPlace(displays, pointer, startup.rememberedPlaces());
    if (!(remembered.window == fitted.window) || remembered.maximized) {
        moveToOpeningPlace(window.get(), remembered);
    }
    GuiSession gui;
    if (!gui.start(window.get(), atlas)) {
        return 1;
    }
    // The font texture is made now rather than in the first frame, so the atlas's own copies can go at once.
    if (!ImGui_ImplDX11_CreateDeviceObjects()) {
        return 1;
    }
    releaseAtlasCopies(atlas);
    app.applyStyle();
    const LogoScope logo(app, logoPixels);

    runFrameLoop(app, window.get(), atlas, appCursor);

    // Closed: the user sees the window go at once, whatever a worker still has to do. Its size and place are
    // kept for the next start on the same monitor.
    ShowWindow(window.get(), SW_HIDE);
    writeWindowMemory(windowPlaceToRemember());
    app.finishWorkers();
    return 0;
}
