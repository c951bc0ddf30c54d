// The one application-state object. Every page, overlay and worker works on this single instance: pages
// and overlays are member operations defined in the file of their own subsystem, workers get a pointer.
//
// Threads share it without a mutex: each worker has a slot of its own (app/worker_slot.h), writes its results
// first and then, as its last write, lets its slot's flag fall; the UI thread reads results only after the
// flag says done and starts a worker of a kind only when the previous one of that kind is done.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/assets.h"
#include "app/frame_controls.h"
#include "app/inventory_task.h"
#include "app/keyboard_focus.h"
#include "app/machine_readings.h"
#include "app/window_control.h"
#include "app/worker_slot.h"
#include "catalog/setting_targets.h"
#include "catalog/tweak.h"
#include "engine/job_result.h"
#include "engine/read_back.h"
#include "engine/review_lines.h"
#include "imgui.h"
#include "store/history_cache.h"
#include "store/preset.h"

struct ID3D11Device;
struct FrameActivity;
class AccessibilityHost;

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

// What the side-task slot is doing, or did last.
enum class SideTaskKind : int { None = 0, AppInstall = 1, EnableSystemRestore = 2 };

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
// How long after the first frame start-up's read-back waits: its child processes are heavy to start (under
// Wine above all) and would slow the window's 250 ms fade-in and first frames on a busy machine.
inline constexpr std::chrono::milliseconds kReadBackStartDelay{1000};

class App {
public:
    App() = default;
    // finishWorkers(), if it has not run yet: no worker outlives the fields it writes.
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Start-up, once: loadState() and then startBackgroundTasks().
    void initialize();
    // What the first frame shows, read from the system and the data folder: the catalog and every tweak's
    // state, the staged selection, the presets, the what's-new decision. Touches neither the GUI nor the
    // window, so the entry point runs it on a thread of its own while Direct3D comes up.
    void loadState();
    // The workers that take their time and show their results when they come: the hardware inventory and
    // the installed-packages scan. The entry point starts them once the first frame is up, so they do not
    // compete with it.
    void startBackgroundTasks();
    // One frame: housekeeping, then the whole interface.
    void drawFrame(WindowHandle window);
    // Joins finished workers, starts a requested rescan and takes the sampler's turn: the first part of
    // every frame.
    void runHousekeeping();
    // Called on a worker right after it has finished; set once at start-up to wake the frame loop.
    void setWorkerFinishedHook(const std::function<void()>& hook);
    // The way out, once the window is gone: the installed-packages scan's winget is ended, the wait for an
    // install's winget (or the System Restore script) is given up while the child runs on by itself, and a
    // running batch is waited for, so that it finishes and logs. Returns once no worker runs.
    void finishWorkers();
    // What of the App can make the next frame differ from the last: its animations, the page and the
    // workers (app/frame_activity.cpp).
    FrameActivity frameActivity() const;

    // The Selection.
    int stagedCount() const;
    std::vector<int> stagedIndices() const;
    // Stages each known id whose tweak is not applied; unknown ids are skipped, and so is a tweak that sets a
    // setting differently from one staged before it (the selection notice says so).
    void stageIds(const std::vector<std::string>& ids);
    void clearStaged();
    // A card's click: unstages, or stages unless a staged tweak sets one of its settings differently, which
    // the selection notice then names. False when refused.
    bool toggleStaged(int index);
    // Of two staged tweaks that set a setting differently, the later in catalog order is unstaged.
    void dropConflictingStaged();
    // Reads the undo records again for what the cards say about shared settings (app/holds.cpp).
    void refreshHolds();

    // The workers (app/jobs.cpp, installer/install_tasks.cpp).
    // Applies or reverts the listed tweaks on the batch worker, or hands a batch that needs rights the
    // process lacks to an elevated instance.
    void startJob(std::vector<int> indices, bool revert);
    // Reads back the state of every command and Store-app record on the read-back worker (app/read_backs.cpp);
    // while one runs, asks for another once it has finished. Start-up leaves it to the housekeeping of the
    // first frame kReadBackStartDelay after the first one, so that the queries' child processes never compete
    // with the first frames and the window's fade-in.
    void startReadBacks();
    // Opens the review for reverting the listed tweaks, each row saying what the revert will put back.
    void openRevertReview(std::vector<int> indices);
    // Stages exactly the tweaks Windows undid since this account applied them, and opens their review.
    void reviewUndoneTweaks();
    // Turns System Restore on as the side task, or relaunches elevated to do it there.
    void enableSystemRestore();
    void startInstalledScan();
    // Does nothing while a side task runs or for an index outside the app catalog.
    void startAppInstall(int index);
    // The last scan has finished and its results may be read.
    bool installedScanReady() const;
    // True when the last finished scan names the app's id.
    bool isAppInstalled(int index) const;

    // The catalog indices the content area lists, from the search text and the page.
    void rebuildVisibleList();
    // Rebuilds the list when the page or the search text differs from what it was built for. Called by the
    // content area before it draws anything, so a navigation click earlier in the same frame already shows
    // the new page's list under the new page's title.
    void refreshVisibleList();
    // The history page is on screen (its page chosen and no search results over it).
    bool historyPageShown() const { return page == Page::History && searchText[0] == '\0'; }
    // The title above the content: "Search" while the search box holds text, else the page's label.
    const char* pageTitle() const;
    // Shows another page, as a click on its tab does: the new page rises in, its scroll starts at the top and
    // a search in progress is cleared. The page already shown is left as it is.
    void switchPage(Page next);
    // One sampler step per frame drawn (monitor/sampler.cpp): the large numbers ease toward the readings and,
    // while frames set the pace (`sampler.pacedByFrames`), the frame's time counts toward the next reading.
    void sampleSystemLoad();
    // The sampler's pace off the frames: `seconds` of wall-clock time passed since the sampler last counted
    // time. Takes the reading that came due, if one did, into every slot that came due (after a long pause,
    // the load over all of it), and shows it without a glide. Returns the number of slots written.
    int catchUpSampler(float seconds);
    // How long until the next reading is due, counted from the sampler's last step.
    float secondsToNextReading() const;
    // Starts the hardware inventory on a worker of its own, which has a process of this executable ask WMI
    // once (monitor/hardware.cpp).
    void takeHardwareInventory();
    float revertButtonWidth() const;
    // A card shows its tweak as applied: "ON" (or its effect line) and Revert. Never while a batch runs, and
    // never for a Store app that this Windows never had, which reads as absent without any removal (unless
    // this account's history says it removed it).
    bool cardApplied(size_t index) const;
    // The card's details: the exact change, and where this Windows does not honour the record, why.
    std::string cardDetails(int index);

    // Tweaks this account applied last (their newest history line is an apply) that the machine says are not
    // in effect now: Windows, or someone, undid them (app/drift.cpp).
    // Reads the history again when it changed; after start-up, every batch and every read-back.
    void refreshDrift();
    // The date of the apply when the tweak is undone since, else empty.
    const std::string& undoneSince(size_t index) const;
    std::vector<int> undoneTweaks() const;

    // Assets: the five fonts and the logo texture, which is released before the device goes away. The fonts
    // go into the atlas given, which needs no GUI context yet (app/fonts.cpp).
    void loadFonts(ImFontAtlas& atlas);
    // loadFonts, then the atlas's build. A font file that is damaged (cut short, not a font) is passed over
    // before the library reads it, and an atlas that still does not build is made again from the library's
    // built-in font alone, which every font field then is: the window always starts with something to draw.
    void buildFonts(ImFontAtlas& atlas);
    // The asset fonts beside the executable may be read: false for an elevated instance whose folder others
    // than the administrators may change, where they could have been replaced with anything.
    bool assetFontsTrusted = true;
    // The window's DPI changed: dpiScale, the fonts (rebuilt in the atlas, which must not be locked by a frame)
    // and the style's sizes at the new scale (app/display_scale.cpp).
    void rescale(float scale, ImFontAtlas& atlas);
    // The logo's pixels, decoded at the size the title bar draws them, and their texture (one level).
    void loadLogo(ID3D11Device* device, const DecodedImage& image);
    void releaseGraphics();
    void applyStyle();

    // --- the shell ---
    bool closeRequested = false;
    float dpiScale = 1.0f;
    bool isAdmin = false;
    // The tweak ids handed over on the command line by the instance that relaunched this one elevated.
    std::vector<std::string> handedOverIds;
    // Whether the data folder could be had, at start-up and again at the start of every batch. Without one
    // the program runs all the same, and says where its history would show that changes are not recorded.
    bool dataFolderFound = true;
    // The one-window-per-user claim: let go just before this instance starts its elevated copy (which is to be
    // the first instance), and taken back when that copy did not start. Set by the entry point.
    std::function<void()> handOverInstance;
    std::function<void()> keepInstance;
    ImFont* fontBody = nullptr;
    ImFont* fontMedium = nullptr;
    ImFont* fontBrand = nullptr;
    ImFont* fontHeading = nullptr;
    ImFont* fontDisplay = nullptr;
    struct Logo {
        ImTextureID texture = nullptr;
        int width = 0;
        int height = 0;
    } logo;

    // --- pages, overlays and their motion ---
    TweakCatalog catalog;
    Page page = Page::Dashboard;
    Page previousPage = Page::Dashboard;
    float pageTransition = 1.0f;
    char searchText[kSearchCapacity] = {};
    Overlay overlay = Overlay::None;
    PageScroll pageScroll;
    float selectionBarReveal = 0.0f;
    float clickRipple = 0.0f;
    ImVec2 clickRipplePos = ImVec2(0.0f, 0.0f);

    // The Selection: per tweak, in catalog order, 1 = staged for the next batch. Sized once by initialize().
    std::vector<uint8_t> staged;

    // The tweak cards (ui/tweak_list.cpp): per tweak, in catalog order, sized once by initialize().
    struct Cards {
        std::vector<uint8_t> expanded;
        std::vector<float> checkAnim;
        std::vector<float> expandAnim;
        std::vector<float> hoverAnim;
        // The exact change line of each record, built once.
        std::vector<std::string> changeLines;
        // Per record, built once: it is a one-time action (no state, no revert); applying it needs rights.
        std::vector<uint8_t> oneTimeAction;
        std::vector<uint8_t> needsRights;
        // Per record: a first click on a card this Windows does not honour asks for a second one to stage it.
        std::vector<uint8_t> confirmNoEffect;
        // Per record: the tweaks that set one of its settings differently, built once; and the tweak whose
        // hold the record is in effect through (-1: its own doing, or none), read after every batch.
        std::vector<std::vector<int>> conflicts;
        std::vector<int> inEffectThrough;
    } cards;
    // What every tweak sets, read from the catalog once.
    CatalogSettings settingFacts;
    // Why the last click or code did not stage a tweak; empty when it did.
    std::string selectionNotice;

    // The catalog indices the content area lists this frame, and what they were built for.
    std::vector<int> visibleTweaks;
    struct VisibleListKey {
        bool built = false;
        Page page = Page::Dashboard;
        std::string searchText;
    } visibleListKey;

    // --- the workers ---
    // The batch (app/jobs.cpp): its tweaks, kind and, once the worker has finished, its results.
    struct Batch {
        WorkerSlot worker;
        std::vector<int> indices;
        bool revert = false;
        std::vector<JobResult> results;
        // Empty when the batch never came to ask for one: another program's batch held the machine, or no
        // worker could be started, and nothing was run.
        std::optional<RestorePointStatus> restorePointStatus = RestorePointStatus::Unavailable;
        std::vector<std::string> notices;  // said once under the results (BatchOutcome::notices)
    } batch;

    // The read-back of the command and Store-app records' states, after start-up and after every batch.
    struct ReadBacks {
        WorkerSlot worker;
        // Raised when a batch starts: what a read-back took before the batch changed the machine is dropped.
        std::atomic<uint32_t> generation{0};
        bool rerunRequested = false;  // a batch ended while a read-back ran
        bool startPending = false;    // start-up's read-back waits for the first frames to be drawn
        std::chrono::steady_clock::time_point firstFrame{};  // of start-up, once drawn
        std::chrono::milliseconds startDelay = kReadBackStartDelay;
        std::chrono::milliseconds timeLimit = kReadBackTimeLimit;
        // A StopRequest for the query that runs, set when the program closes.
        std::atomic<int> stop{0};
    } readBacks;

    // The side task: one application install or turning System Restore on.
    struct SideTask {
        WorkerSlot worker;
        // A StopRequest for the child the task waits for, set when the program closes.
        std::atomic<int> stop{0};
        SideTaskKind kind = SideTaskKind::None;
        int installingAppIndex = -1;
        std::string message;
        // The last install that failed and why, kept for its card until the next install starts.
        int failedInstallIndex = -1;
        std::string failedInstallMessage;
    } sideTask;

    // The installed-packages scan (installer/install_tasks.cpp).
    struct InstalledScan {
        WorkerSlot worker;
        // A StopRequest for the scan's winget, set when the program closes.
        std::atomic<int> stop{0};
        std::atomic<bool> rescanRequested{false};
        // Per app catalog entry, 1 when the scan found it; with `completed`, written before the flag falls.
        std::vector<uint8_t> installedApps;
        bool completed = false;
    } scan;

    // --- the dashboard ---
    // The machine's texts; the fallbacks until the inventory is in.
    HardwareSummary hardware;
    // The inventory's worker, and whether its result has been taken into `hardware` (by the housekeeping);
    // until it has, the system card says it is reading.
    InventoryTask inventory;
    bool hardwareKnown = false;
    // The executable the inventory starts to ask WMI: this program's own file, by its full path, as the entry
    // point sets it. Empty, nothing is started and the texts keep their fallbacks (a test program must never
    // start itself).
    std::wstring inventoryProgram;
    // An elevated instance whose folder others than the administrators may change starts nothing from it (no
    // inventory, no relaunch), and its system card says why (app/program_folder.h).
    bool programFolderOpen = false;
    // The CPU and memory sampler (monitor/sampler.cpp): ring buffers in percent and their state.
    struct Sampler {
        float cpuHistory[kHistoryLength] = {};
        float memoryHistory[kHistoryLength] = {};
        int cursor = 0;
        float clock = 0.0f;
        float cpuPercent = 0.0f;
        float memoryPercent = 0.0f;
        float cpuPercentShown = 0.0f;
        float memoryPercentShown = 0.0f;
        // The last successful reading; a kernel time of 0 means there is none yet.
        CpuTimes previousCpuTimes;
        // Frames count their time toward the next reading; when false, the frame loop counts wall-clock
        // time through catchUpSampler instead (the window in the background, minimised, or asleep).
        bool pacedByFrames = true;
    } sampler;

    // How the user sees the window, as the frame loop found it before this frame.
    struct WindowView {
        bool watched = true;     // the foreground window, not covered
        bool minimised = false;  // nothing of it shows
    } view;

    // --- the keyboard and screen readers ---
    // What this frame draws that takes the focus or a screen reader's attention (app/frame_controls.h).
    FrameControls controls;
    // Where the keyboard's focus is (app/keyboard_focus.h).
    KeyboardFocus keyboard;
    // The window's UI Automation side, set by the entry point; without one no tree is ever built.
    AccessibilityHost* accessibility = nullptr;
    // What the last published tree told a screen reader, to raise events for what changes.
    struct Announced {
        bool building = false;
        ImGuiID focused = 0;
        std::vector<std::pair<ImGuiID, std::string>> liveTexts;
        std::vector<std::pair<ImGuiID, bool>> toggles;
    } announced;

    // --- presets and history ---
    // What the presets file held when it was last read or written.
    std::vector<Preset> presets;
    // The last read of the presets file succeeded (or found none). While it has not, nothing is written to
    // the file: its presets are unknown, and a save would replace them.
    bool presetsReadable = true;
    // The presets page's two text fields and its status line (ui/presets_page.cpp).
    struct PresetsPage {
        char nameBuffer[kPresetNameCapacity] = {};
        // The import field, sized from the catalog so that every code "Copy my code" can make fits in it whole.
        std::vector<char> shareCodeBuffer;
        std::string lastShareCode;
        std::string message;
        // Moves with every new message; the page scrolls the status line into view when it has moved.
        int messageSerial = 0;
        int messageShown = 0;
    } presetsPage;
    // The history page's copy of the log, dropped when a batch ends.
    HistoryCache historyCache;
    // What this account applied last, per tweak, for the cards' "Undone since" and the dashboard.
    struct Drift {
        HistoryCache history;
        // Per record: the date of its newest history line when that line is an apply, else empty.
        std::vector<std::string> appliedOn;
    } drift;

    // The review overlay: the staged tweaks for applying, or the tweaks a card asked to revert.
    struct Review {
        std::vector<int> revertIndices;  // empty: the review applies the staged tweaks
        // Per revert row, read when the review opened: where its values come from (the undo records, who holds
        // them and this account's history), when the record was taken, and what stays because another tweak
        // still sets it, as the result will say.
        std::vector<RevertReview> plans;
        // Per row, the lines under its change (engine/review_lines.h), read from the registry and services
        // when the rows last changed: `linesFor` is the list they were read for.
        std::vector<std::vector<std::string>> lines;
        std::vector<int> linesFor;
        bool linesReverting = false;
    } review;
    // The review's lines for `list`, read again when the list (or what it does) changed since.
    const std::vector<std::vector<std::string>>& reviewLinesFor(const std::vector<int>& list, bool reverting);

private:
    // The keys of a frame, taken before anything is drawn against what the last frame showed, and what
    // follows the frame: the focus settled on what it drew, its ring, and the tree for a screen reader
    // (ui/keyboard.cpp).
    void beginKeyboardFrame();
    void endKeyboardFrame();
    void drawFocusRing();
    void publishAccessibleFrame();
    // A card's state in words, as its screen reader status: "Applied", "Not applied", "Checking...", ...
    std::string cardStateText(int index, bool applied) const;

    // The frame, drawn by drawFrame in this order (ui/).
    void drawTitleBar(WindowHandle window, float width);
    // Draws navigation item `index` at the running x and advances it by its label and `gap`.
    void drawNavItem(int index, float& x, float gap);
    void drawContent(float x0, float y0, float width, float height);
    void drawPage(float x, float y, float width, float height);
    void drawSearchResults(float x, float y, float width, float height);
    void drawSelectionBar(float x, float width, float bottom);
    void drawOverlay(float width, float height);

    // The pages and overlays, each in the room of its subsystem.
    void drawDashboard(float x, float y, float width, float height);
    void drawTweakList(float x, float y, float width, float height, const std::vector<int>& indices);
    // One card at its top-left, `width` wide; returns its height.
    float drawTweakCard(int index, ImVec2 topLeft, float width);
    // "Checking...", "Run as administrator to read this", "No effect on ...", "Not on this Windows", "One-time
    // action" or "Undone since DATE", right-aligned at `topRight`, for a card that is not in effect. Returns the
    // width it took (0 for none).
    float drawStateNote(int index, ImVec2 topRight);
    // The exact change line of a tweak, built once per record.
    const std::string& changeLine(int index);
    void drawPresetsPage(float x, float y, float width, float height);
    void sizeShareCodeField();
    void drawAppInstaller(float x, float y, float width, float height);
    void drawHistoryPage(float x, float y, float width, float height);
    void drawReviewOverlay(float width, float height);
    // Below the dashboard's safety card: how many applied tweaks are no longer in effect, and their review.
    // Returns the height it took (0 when there are none).
    float drawUndoneNotice(float x, float y, float width);
    void drawResultsOverlay(float width, float height);
    void drawWhatsNewOverlay(float width, float height);

    // One reading of the CPU and memory load, written to the next `slots` slots of the histories.
    void takeReading(int slots);

    // Starts this program again elevated (app/jobs.cpp), handing the instance claim over to the new copy.
    bool relaunchAsAdministrator(const std::wstring& arguments);
};

// Horizontal oversampling of a font of this pixel size: 2 below 24 px, 1 from there on.
int fontOversampleH(float pixelSize);
// Once the renderer has made the atlas's texture: the atlas's copies of its pixels and of the font files go.
void releaseAtlasCopies(ImFontAtlas& atlas);

// The navigation labels, in Page order.
extern const char* const navLabels[kPageCount];
// The space between two navigation labels in a window `width` wide (ui/root_layout.cpp).
float navigationGap(ImFont* font, float width, float scale);
