// The one application-state object. Every page, overlay and worker works on this single instance: pages
// and overlays are member operations defined in the file of their own subsystem, workers get a pointer.
//
// Threads share it without a mutex. Each worker writes its results first and then, as its last write,
// flips its completion flag (jobRunning, sideTaskBusy, installedScanReady) with a sequentially consistent
// exchange; the UI thread reads results only after the flag says done and starts a worker of a kind only
// when the previous one of that kind is done.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/window_control.h"
#include "catalog/tweak.h"
#include "engine/job_result.h"
#include "imgui.h"
#include "monitor/hardware_summary.h"
#include "monitor/system_load.h"
#include "store/history_cache.h"
#include "store/preset.h"

struct ID3D11Device;
struct FrameActivity;

// The ten pages, in navigation order. Pages 1 to 6 show the categories 0 to 5.
enum class Page : int {
    Dashboard,
    Privacy,
    Performance,
    Gaming,
    Network,
    Bloatware,
    Startup,
    Presets,
    AppInstaller,
    History
};
inline constexpr int kPageCount = 10;

// The modal layer drawn above the pages.
enum class Overlay : int { None, Review, Results, WhatsNew };

// Smooth vertical scroll shared by the scrolling pages, in pixels.
struct PageScroll {
    float current = 0.0f;
    float target = 0.0f;
};

inline constexpr int kSearchCapacity = 128;
// The selection bar: its height, and how far below its place it starts when it rises in (96 DPI pixels).
inline constexpr float kSelectionBarHeight = 58.0f;
inline constexpr float kSelectionBarRise = 24.0f;
inline constexpr int kHistoryLength = 160;
inline constexpr int kPresetNameCapacity = 64;

class App {
public:
    App() = default;
    // Waits for every worker that still runs, so a batch always finishes and logs.
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Start-up, once, after the GUI context exists and before the fonts are loaded.
    void initialize();
    // One frame: housekeeping, then the whole interface.
    void drawFrame(WindowHandle window);
    // What of the App can make the next frame differ from the last: its animations, the page and the
    // workers (app/frame_activity.cpp).
    FrameActivity frameActivity() const;

    // The Selection.
    int stagedCount() const;
    std::vector<int> stagedIndices() const;
    // Stages each known id whose tweak is not applied; unknown ids are skipped.
    void stageIds(const std::vector<std::string>& ids);
    void clearStaged();

    // Applies or reverts the listed tweaks on the batch worker, or hands a batch that needs rights the
    // process lacks to an elevated instance (engine/batch_start.cpp).
    void startJob(std::vector<int> indices, bool revert);
    // Turns System Restore on as the side task, or relaunches elevated to do it there
    // (engine/system_restore_task.cpp).
    void enableSystemRestore();

    // The catalog indices the content area lists, from the search text and the page.
    void rebuildVisibleList();
    // Rebuilds the list when the page or the search text differs from what it was built for. Called by the
    // content area before it draws anything, so a navigation click earlier in the same frame already shows
    // the new page's list under the new page's title.
    void refreshVisibleList();

    // Assets: the five fonts and the logo texture, which is released before the device goes away.
    void loadFonts(ImGuiIO& io);
    void loadLogo(ID3D11Device* device);
    void releaseGraphics();

    // The interface.
    void applyStyle();
    void drawTitleBar(WindowHandle window, float width);
    // Draws navigation item `index` at the running x and advances it.
    void drawNavItem(int index, float& x);
    void drawContent(float x0, float y0, float width, float height);
    // The title above the content: "Search" while the search box holds text, else the page's label.
    const char* pageTitle() const;

    // --- fields ---
    bool closeRequested = false;
    HardwareSummary hardware;
    ImFont* fontBody = nullptr;
    ImFont* fontMedium = nullptr;
    ImFont* fontBrand = nullptr;
    ImFont* fontHeading = nullptr;
    ImFont* fontDisplay = nullptr;
    float dpiScale = 1.0f;
    bool isAdmin = false;
    // The pending file named on the command line by the instance that relaunched this one elevated; empty
    // for the data folder's own.
    std::wstring pendingSelectionFile;
    ImTextureID logoTexture = nullptr;
    int logoWidth = 0;
    int logoHeight = 0;
    bool dragging = false;
    ScreenPoint dragStartCursor;
    ScreenPoint dragStartWindow;

    TweakCatalog catalog;
    Page page = Page::Dashboard;
    Page previousPage = Page::Dashboard;
    float pageTransition = 1.0f;
    char searchText[kSearchCapacity] = {};

    // Per tweak, in catalog order, sized once by initialize().
    std::vector<uint8_t> staged;
    std::vector<uint8_t> expanded;
    std::vector<float> cardCheckAnim;
    std::vector<float> cardExpandAnim;
    std::vector<float> cardHoverAnim;

    std::vector<int> visibleTweaks;
    // What visibleTweaks was built for.
    struct VisibleListKey {
        bool built = false;
        Page page = Page::Dashboard;
        std::string searchText;
    } visibleListKey;
    float selectionBarReveal = 0.0f;
    PageScroll pageScroll;
    float clickRipple = 0.0f;
    ImVec2 clickRipplePos = ImVec2(0.0f, 0.0f);
    Overlay overlay = Overlay::None;

    // Called by each worker on its own thread right after its completion flag flips, so that a frame loop
    // asleep for want of change wakes at once to show the results. Set before the first worker starts and
    // never changed afterwards.
    std::function<void()> wakeFrameLoop = [] {};

    // The batch worker.
    std::atomic<bool> jobRunning{false};
    std::thread jobThread;
    std::vector<int> jobIndices;
    bool jobRevert = false;
    std::vector<JobResult> jobResults;
    RestorePointStatus restorePointStatus = RestorePointStatus::Unavailable;

    // The side task: one application install (kind 1) or enabling System Restore (kind 2).
    std::atomic<bool> sideTaskBusy{false};
    std::thread sideTaskThread;
    int sideTaskKind = 0;
    int installingAppIndex = -1;
    std::string sideTaskMessage;

    // The installed-packages scan.
    std::atomic<bool> installedScanReady{false};
    std::atomic<bool> installedRescanRequested{false};
    std::thread installedScanThread;
    std::string installedPackagesText;

    // CPU and memory sampler: ring buffers in percent and their state.
    float cpuHistory[kHistoryLength] = {};
    float memoryHistory[kHistoryLength] = {};
    int sampleCursor = 0;
    float sampleClock = 0.0f;
    float cpuPercent = 0.0f;
    float memoryPercent = 0.0f;
    float cpuPercentShown = 0.0f;
    float memoryPercentShown = 0.0f;
    // The last successful reading; a kernel time of 0 means there is none yet.
    CpuTimes previousCpuTimes;

    // The presets page (ui/presets_page.cpp): the user's presets, its two text fields and its status line.
    std::vector<Preset> presets;
    char presetNameBuffer[kPresetNameCapacity] = {};
    // The import field, sized from the catalog by sizeShareCodeField so that every code "Copy my code" can
    // make fits in it whole.
    std::vector<char> shareCodeBuffer;
    std::string lastShareCode;
    std::string presetsMessage;
    void sizeShareCodeField();
    void drawPresetsPage(float x, float y, float width, float height);

    // The history page (ui/history_page.cpp) and its copy of the log, dropped when a batch ends.
    HistoryCache historyCache;
    void drawHistoryPage(float x, float y, float width, float height);

    // The what's-new overlay of a first start (ui/whats_new_overlay.cpp).
    void drawWhatsNewOverlay(float width, float height);

    // Joins finished workers and rebuilds the visible list: the first part of every frame.
    void runHousekeeping();
    // Where the pages, the selection bar and the overlays are drawn into the frame.
    void drawPage(float x, float y, float width, float height);
    void drawSearchResults(float x, float y, float width, float height);
    void drawSelectionBar(float x, float width, float bottom);
    void drawOverlay(float width, float height);

    // The tweak cards of the category pages and the search results (ui/tweak_list.cpp).
    void drawTweakList(float x, float y, float width, float height, const std::vector<int>& indices);
    // One card at its top-left, `width` wide; returns its height.
    float drawTweakCard(int index, ImVec2 topLeft, float width);
    float revertButtonWidth() const;
    // The exact change line of a tweak, built once per record.
    const std::string& changeLine(int index);
    std::vector<std::string> changeLines;

    // The batch's two overlays (ui/review_overlay.cpp, ui/results_overlay.cpp).
    void drawReviewOverlay(float width, float height);
    void drawResultsOverlay(float width, float height);

    // The system monitor: one sampler step per frame (monitor/sampler.cpp) and the dashboard page
    // (monitor/dashboard_page.cpp), drawn at the content area's left, top and width.
    void sampleSystemLoad();
    void drawDashboard(float x, float y, float width);

    // The app installer: the installed-packages scan and one install on the side-task slot
    // (installer/install_tasks.cpp), and its page (installer/installer_page.cpp).
    void startInstalledScan();
    // Does nothing while a side task runs or for an index outside the app catalog.
    void startAppInstall(int index);
    // True when the last finished scan names the app's id.
    bool isAppInstalled(int index) const;
    void drawAppInstaller(float x, float y, float width, float height);
    // Per app catalog entry, 1 when the scan found it; written by the scan worker before installedScanReady.
    std::vector<uint8_t> installedApps;
    // The last install that failed and why, kept for its card until the next install starts; written by
    // the install worker before sideTaskBusy falls.
    int failedInstallIndex = -1;
    std::string failedInstallMessage;
};

// The navigation labels, in Page order.
extern const char* const navLabels[kPageCount];
