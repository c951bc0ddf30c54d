// CPU time of one frame of the interface: the housekeeping and drawing of App::drawFrame plus
// ImGui::Render, for the root layout with an empty page and with text in the search box. At 60 Hz a frame
// has 16.7 ms; a figure of 16.7 us is 0.1 % of that budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/app.h"
#include "fakes/assets_fake.h"
#include "store/changelog_flag.h"
#include "ui/headless_ui.h"

namespace {

// The real Montserrat files, so text measuring and drawing cost what they cost in the program.
void useRepositoryFonts() {
    const std::filesystem::path here(__FILE__);
    fakeAssets().folder = (here.parent_path().parent_path() / "third_party" / "fonts").string() + "/";
}

// Start-up reads the data folder; the benchmark gets one of its own under the system's temporary folder.
void usePrivateDataFolder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qel-frame-bench";
    std::filesystem::create_directories(folder);
    setenv("LOCALAPPDATA", folder.string().c_str(), 1);
    writeChangelogFlag();  // no what's-new overlay over the pages being measured
}

enum class Extra { None, AllDetailsOpen, ResultsOverlay };

void runFrames(benchmark::State& state, Page page, const char* search, Extra extra = Extra::None) {
    useRepositoryFonts();
    usePrivateDataFolder();
    App app;
    HeadlessUi ui(app);
    app.initialize();
    app.page = page;
    std::strncpy(app.searchText, search, sizeof(app.searchText) - 1);
    if (extra == Extra::AllDetailsOpen) {
        std::fill(app.expanded.begin(), app.expanded.end(), 1);
        std::fill(app.cardExpandAnim.begin(), app.cardExpandAnim.end(), 1.0f);
    }
    if (extra == Extra::ResultsOverlay) {
        // A finished batch of every tweak, every other one failed with a long message.
        for (int i = 0; i < static_cast<int>(app.catalog.tweaks.size()); ++i) {
            app.jobIndices.push_back(i);
            app.jobResults.push_back({i, i % 2 == 0, i % 2 == 0 ? "" : std::string(120, 'e')});
        }
        app.overlay = Overlay::Results;
    }
    ui.frames(3);
    for (auto _ : state) {
        ui.frame();
    }
    state.counters["visible"] = static_cast<double>(app.visibleTweaks.size());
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
void BM_FrameResultsOverlayOf75(benchmark::State& state) {
    runFrames(state, Page::Privacy, "", Extra::ResultsOverlay);
}

BENCHMARK(BM_FrameEmptyPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameCategoryPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithSearchText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithOneLetterSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSearchListingAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSearchListingAllDetailsOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameResultsOverlayOf75)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
