// CPU time of one frame of the interface: the housekeeping and drawing of App::drawFrame plus
// ImGui::Render, for the root layout with each page, with text in the search box, the results overlay,
// the presets page with 100 presets and the history page with a full log; and the CPU and memory
// sampler's cost per sample on its own. At 60 Hz a frame
// has 16.7 ms; a figure of 16.7 us is 0.1 % of that budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app.h"
#include "app/frame_activity.h"
#include "app/held_worker.h"
#include "fakes/assets_fake.h"
#include "fakes/fake_process.h"
#include "fakes/fake_system_load.h"
#include "store/changelog_flag.h"
#include "ui/headless_ui.h"

namespace {

// The real Montserrat files, so text measuring and drawing cost what they cost in the program.
void useRepositoryFonts() {
    fakeAssets().folder = (std::filesystem::path(QEL_SOURCE_DIR) / "third_party" / "fonts").string() + "/";
}

// Start-up reads the data folder; the benchmark gets one of its own under the system's temporary folder,
// without the history an earlier benchmark left (its applies would put badges on the cards).
void usePrivateDataFolder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qel-frame-bench";
    std::filesystem::create_directories(folder);
    std::filesystem::remove(folder / "QelRuzideruz" / "history.log");
    setenv("LOCALAPPDATA", folder.string().c_str(), 1);
    writeChangelogFlag();  // no what's-new overlay over the pages being measured
}

enum class Extra {
    None,
    AllDetailsOpen,
    ResultsOverlay,
    HundredPresets,
    HistoryShortLog,
    HistoryFullLog,
    HistoryFullLogReadEveryFrame,
    UndoneBadges
};

// A history log of `lines` lines as the batch writes them, with long titles: 2000 of them come to over
// 300 KB, the most the log keeps.
void writeHistoryLog(int lines) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qel-frame-bench" / "QelRuzideruz";
    std::filesystem::create_directories(folder);
    std::ofstream log(folder / "history.log", std::ios::binary | std::ios::trunc);
    for (int i = 0; i < lines; ++i) {
        log << "2024-05-01 09:07:03\ttweak_" << i << "\tDisable a long-named setting number " << i
            << " that keeps Windows from doing something in the background on its own schedule\t"
            << (i % 3 == 0 ? "revert" : "apply") << "\n";
    }
}

void runFrames(benchmark::State& state, Page page, const char* search, Extra extra = Extra::None) {
    useRepositoryFonts();
    usePrivateDataFolder();
    App app;
    HeadlessUi ui(app);
    app.initialize();
    app.page = page;
    std::strncpy(app.searchText, search, sizeof(app.searchText) - 1);
    if (extra == Extra::AllDetailsOpen) {
        std::fill(app.cards.expanded.begin(), app.cards.expanded.end(), 1);
        std::fill(app.cards.expandAnim.begin(), app.cards.expandAnim.end(), 1.0f);
    }
    if (extra == Extra::HundredPresets) {
        for (int i = 0; i < 100; ++i) {
            Preset preset{"Preset number " + std::to_string(i), {}};
            for (int k = 0; k <= i % 30; ++k) {
                preset.ids.push_back(app.catalog.tweaks[static_cast<size_t>(k)].id);
            }
            app.presets.push_back(preset);
        }
    }
    if (extra == Extra::HistoryShortLog) {
        writeHistoryLog(20);  // a little more than the page shows at once
    }
    if (extra == Extra::HistoryFullLog || extra == Extra::HistoryFullLogReadEveryFrame) {
        writeHistoryLog(2000);
    }
    if (extra == Extra::UndoneBadges) {
        // Every tweak applied last by this account and no longer in effect: an "Undone since" badge on every
        // card, and the dashboard's line counting them.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / "qel-frame-bench" / "QelRuzideruz";
        std::ofstream log(folder / "history.log", std::ios::binary | std::ios::trunc);
        for (const Tweak& t : app.catalog.tweaks) {
            log << "2024-05-01 09:07:03\t" << t.id << "\t" << t.title << "\tapply\n";
        }
        log.close();
        app.readBacks.startPending = false;  // no read-back to overwrite the states below
        for (auto& state : app.catalog.states) {
            state.store(static_cast<int32_t>(TweakState::NotApplied));
        }
        app.refreshDrift();
    }
    if (extra == Extra::ResultsOverlay) {
        // A finished batch of every tweak, every other one failed with a long message.
        for (int i = 0; i < static_cast<int>(app.catalog.tweaks.size()); ++i) {
            app.batch.indices.push_back(i);
            app.batch.results.push_back({i, i % 2 == 0, i % 2 == 0 ? "" : std::string(120, 'e')});
        }
        app.overlay = Overlay::Results;
    }
    ui.frames(3);
    for (auto _ : state) {
        if (extra == Extra::HistoryFullLogReadEveryFrame) {
            app.historyCache.drop();  // what the page cost when it read the log every frame
        }
        ui.frame();
    }
    state.counters["visible"] = static_cast<double>(app.visibleTweaks.size());
    state.counters["undone"] = static_cast<double>(app.undoneTweaks().size());
}

void BM_FrameEmptyPage(benchmark::State& state) {
    runFrames(state, Page::Dashboard, "");
}
void BM_FrameCategoryPage(benchmark::State& state) {
    runFrames(state, Page::Privacy, "");
}
void BM_FrameWithSearchText(benchmark::State& state) {
    runFrames(state, Page::Dashboard, "disable");
}
void BM_FrameWithOneLetterSearch(benchmark::State& state) {
    runFrames(state, Page::Dashboard, "e");
}

// A single blank matches every record: the heaviest list the search can give.
void BM_FrameSearchListingAll(benchmark::State& state) {
    runFrames(state, Page::Dashboard, " ");
}
void BM_FrameSearchListingAllDetailsOpen(benchmark::State& state) {
    runFrames(state, Page::Dashboard, " ", Extra::AllDetailsOpen);
}
// All 75 cards, each with its amber "Undone since" badge: the heaviest list a page can show.
void BM_FrameSearchListingAllUndoneBadges(benchmark::State& state) {
    runFrames(state, Page::Dashboard, " ", Extra::UndoneBadges);
}
// The dashboard with its line about the 75 undone tweaks.
void BM_FrameDashboardAllUndone(benchmark::State& state) {
    runFrames(state, Page::Dashboard, "", Extra::UndoneBadges);
}
void BM_FrameResultsOverlayOf75(benchmark::State& state) {
    runFrames(state, Page::Privacy, "", Extra::ResultsOverlay);
}

void BM_FramePresetsPageOf100(benchmark::State& state) {
    runFrames(state, Page::Presets, "", Extra::HundredPresets);
}
// Against a short log, the full one shows whether a frame's cost grows with the log while it is unchanged.
void BM_FrameHistoryShortLog(benchmark::State& state) {
    runFrames(state, Page::History, "", Extra::HistoryShortLog);
}
// 2000 lines, over 300 KB, unchanged between frames: one size-and-time query a frame.
void BM_FrameHistoryFullLog(benchmark::State& state) {
    runFrames(state, Page::History, "", Extra::HistoryFullLog);
}
// The same log read and parsed again every frame.
void BM_FrameHistoryFullLogReadEveryFrame(benchmark::State& state) {
    runFrames(state, Page::History, "", Extra::HistoryFullLogReadEveryFrame);
}

// The dashboard with both 160-sample histories full and the bars sliding between samples.
void BM_FrameDashboard(benchmark::State& state) {
    useRepositoryFonts();
    usePrivateDataFolder();
    fake::resetSystemLoad();
    App app;
    HeadlessUi ui(app);
    app.initialize();
    for (int i = 0; i < kHistoryLength; ++i) {
        app.sampler.cpuHistory[i] = static_cast<float>((i * 37) % 101);
        app.sampler.memoryHistory[i] = 40.0f + static_cast<float>(i % 20);
    }
    app.sampler.cpuPercent = app.sampler.cpuPercentShown = 63.0f;
    app.sampler.memoryPercent = app.sampler.memoryPercentShown = 48.0f;
    app.hardware = HardwareSummary{"AMD Ryzen 7 5800X 8-Core Processor", "NVIDIA GeForce RTX 3070", "ROG STRIX B550-F",
                                   "31.91 GB", "benchmark"};
    app.sampler.clock = 0.125f;  // half-way between two samples: the bars are shifted
    ui.frames(3);
    for (auto _ : state) {
        ui.frame();
    }
}

// The installer page: all 22 cards, five of them installed, one install running.
void BM_FrameInstallerPage(benchmark::State& state) {
    useRepositoryFonts();
    usePrivateDataFolder();
    fake::resetProcesses();
    fake::setProcessResponder([](const fake::ProcessCall& call) {
        if (call.program != L"winget" || !call.arguments.starts_with(L"list ")) {
            return fake::ProcessReply{};
        }
        return fake::ProcessReply{
            "Mozilla Firefox  Mozilla.Firefox  121.0  winget\r\n"
            "Git  Git.Git  2.43.0  winget\r\n"
            "VLC media player  VideoLAN.VLC  3.0.20  winget\r\n"
            "Steam  Valve.Steam  2.10  winget\r\n"
            "7-Zip  7zip.7zip  23.01  winget\r\n",
            0};
    });
    App app;
    HeadlessUi ui(app);
    app.initialize();
    while (!app.installedScanReady()) {
    }
    app.page = Page::AppInstaller;
    // A running install, shown by its card; the worker behind it only waits.
    app.sideTask.kind = SideTaskKind::AppInstall;
    app.sideTask.installingAppIndex = 3;
    HeldWorker install(app.sideTask.worker);
    ui.frames(3);
    for (auto _ : state) {
        ui.frame();
    }
    install.release();
    fake::resetProcesses();
}

// One real sample of the sampler on its own: the two readings, the CPU share and both rings.
void BM_SamplerPerSample(benchmark::State& state) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    fake::resetSystemLoad();
    fake::setMemoryLoad(52.0f);
    App app;
    uint64_t tick = 0;
    for (auto _ : state) {
        tick += 1000;
        fake::setCpuTimes(CpuTimes{tick / 4, tick / 2, tick / 2});
        app.sampler.clock = 0.25f;  // due: this call samples
        app.sampleSystemLoad();
    }
    benchmark::DoNotOptimize(app.sampler.cpuHistory);
    ImGui::DestroyContext(context);
}

// What the frame loop adds to every frame it draws: the App's activity (every card's three animations),
// Dear ImGui's (the held keys), and the decision.
void BM_FrameDecision(benchmark::State& state) {
    useRepositoryFonts();
    usePrivateDataFolder();
    App app;
    HeadlessUi ui(app);
    app.initialize();
    app.page = Page::Privacy;
    ui.frames(3);
    for (auto _ : state) {
        FrameActivity activity = app.frameActivity();
        readGuiActivity(activity);
        benchmark::DoNotOptimize(needsFrame(activity));
    }
}

BENCHMARK(BM_FrameEmptyPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameCategoryPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithSearchText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithOneLetterSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSearchListingAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSearchListingAllDetailsOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSearchListingAllUndoneBadges)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDashboardAllUndone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameResultsOverlayOf75)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FramePresetsPageOf100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameHistoryShortLog)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameHistoryFullLog)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameHistoryFullLogReadEveryFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDashboard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameInstallerPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SamplerPerSample)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FrameDecision)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
