// Which catalog indices the content area lists, for the page and the search text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/app.h"

namespace {

// Fills only the fields the page and search rules read; every other field keeps Tweak's defaults.
Tweak record(const char* id, const char* title, const char* description, Category category) {
    Tweak t;
    t.id = id;
    t.title = title;
    t.description = description;
    t.category = category;
    return t;
}

// A small catalog whose texts show each rule.
class VisibleListFixture : public ::testing::Test {
protected:
    VisibleListFixture() {
        // The expectations below refer to these records by their indices 0 to 4 in this order.
        // Index 2 carries the non-ASCII letters for the case-folding rule.
        app.catalog.tweaks = {
            record("disable_telemetry", "Disable telemetry", "Stops DiagTrack.", Category::Privacy),
            record("game_mode", "Game Mode", "Lets Windows favour games.", Category::Gaming),
            record("creme_brulee", "Crème brûlée", "Dessert for the CPU.", Category::Performance),
            record("no_ads", "No ads", "Turns off suggestions.", Category::Privacy),
            record("remove_news", "Remove News", "Removes the news app.", Category::Debloat),
        };
    }
    std::vector<int> list(Page page, const char* search) {
        app.page = page;
        // The whole buffer is cleared first and at most size - 1 bytes are copied. This keeps
        // searchText terminated and leaves nothing of a longer earlier search.
        std::memset(app.searchText, 0, sizeof(app.searchText));
        std::strncpy(app.searchText, search, sizeof(app.searchText) - 1);
        app.rebuildVisibleList();
        return app.visibleTweaks;
    }
    App app;
};

using Indices = std::vector<int>;

TEST_F(VisibleListFixture, WithoutSearchACategoryPageListsItsCategoryAndOtherPagesNothing) {
    // Both Privacy records are listed, in catalog order.
    EXPECT_EQ(list(Page::Privacy, ""), (Indices{0, 3}));
    EXPECT_EQ(list(Page::Gaming, ""), (Indices{1}));
    EXPECT_EQ(list(Page::Bloatware, ""), (Indices{4}));  // the Bloatware page shows Debloat
    EXPECT_EQ(list(Page::Network, ""), (Indices{}));
    // Without search text, non-category pages list nothing, and so does a Page value outside the
    // named ones.
    for (Page p : {Page::Dashboard, Page::Presets, Page::AppInstaller, Page::History, static_cast<Page>(42)}) {
        EXPECT_EQ(list(p, ""), (Indices{})) << static_cast<int>(p);
    }
}

TEST_F(VisibleListFixture, SearchSpansEveryCategoryWhateverThePage) {
    EXPECT_EQ(list(Page::Gaming, "the"), (Indices{2, 4}));  // "for the CPU", "the news app"
    EXPECT_EQ(list(Page::Dashboard, "the"), (Indices{2, 4}));
}

TEST_F(VisibleListFixture, SearchMatchesTitleDescriptionIdAndCategoryNameFoldingAsciiCase) {
    EXPECT_EQ(list(Page::Dashboard, "GAME MODE"), (Indices{1}));   // title
    EXPECT_EQ(list(Page::Dashboard, "diagtrack"), (Indices{0}));   // description
    EXPECT_EQ(list(Page::Dashboard, "no_ads"), (Indices{3}));      // id
    EXPECT_EQ(list(Page::Dashboard, "dEbLoAt"), (Indices{4}));     // category name
    EXPECT_EQ(list(Page::Dashboard, "privacy"), (Indices{0, 3}));  // category name, any case
    // The pieces are joined by single blanks, so a match may run across them.
    EXPECT_EQ(list(Page::Dashboard, "cpu. creme_brulee perf"), (Indices{2}));
}

TEST_F(VisibleListFixture, NonAsciiLettersMustMatchExactly) {
    EXPECT_EQ(list(Page::Dashboard, "CRème"), (Indices{2}));  // ASCII letters fold
    EXPECT_EQ(list(Page::Dashboard, "CRÈME"), (Indices{}));   // È is not folded to è
    EXPECT_EQ(list(Page::Dashboard, "brûlée"), (Indices{2}));
}

TEST_F(VisibleListFixture, ASingleBlankMatchesEveryRecordAndLongerTextMatchesNothing) {
    // Every record's joined text has a blank between its pieces, so one blank matches all five
    // records, even on the Gaming page. The pieces are joined by single blanks, so three blanks in
    // a row occur nowhere.
    EXPECT_EQ(list(Page::Gaming, " "), (Indices{0, 1, 2, 3, 4}));
    EXPECT_EQ(list(Page::Gaming, "   "), (Indices{}));
    // No record contains a run of 'a' that long, whatever part of it the buffer keeps.
    const std::string longer(120, 'a');
    EXPECT_EQ(list(Page::Privacy, longer.c_str()), (Indices{}));
}

TEST_F(VisibleListFixture, TheListIsRebuiltFromEmptyEachTime) {
    // Stale entries must be discarded, and a second identical call must not append a second copy.
    app.visibleTweaks = {99, 98};
    EXPECT_EQ(list(Page::Gaming, ""), (Indices{1}));
    EXPECT_EQ(list(Page::Gaming, ""), (Indices{1}));
}

// The same rules over the real catalog.
class VisibleListCatalog : public ::testing::Test {
protected:
    // The real catalog is loaded once per suite and shared through app_. Each list call overwrites
    // both the page and the whole search buffer before rebuilding.
    static void SetUpTestSuite() {
        app_ = new App();
        app_->catalog.load();
    }
    static void TearDownTestSuite() { delete app_; }
    Indices list(Page page, const char* search) {
        app_->page = page;
        std::memset(app_->searchText, 0, sizeof(app_->searchText));
        std::strncpy(app_->searchText, search, sizeof(app_->searchText) - 1);
        app_->rebuildVisibleList();
        return app_->visibleTweaks;
    }
    static App* app_;
};
App* VisibleListCatalog::app_ = nullptr;

TEST_F(VisibleListCatalog, TheBloatwarePageListsRecords48To62) {
    Indices expected;
    // Records 48 to 62 inclusive make fifteen, the count the Debloat search below expects.
    for (int i = 48; i <= 62; ++i) {
        expected.push_back(i);
    }
    EXPECT_EQ(list(Page::Bloatware, ""), expected);
}

TEST_F(VisibleListCatalog, SearchingDebloatInAnyCaseListsAllFifteenDebloatRecords) {
    for (const char* text : {"Debloat", "debloat", "DEBLOAT"}) {
        // Search ignores the page, so Privacy serves as well as any other. Only Debloat-category
        // hits are counted, so another record whose text holds the word does not change the count.
        const Indices found = list(Page::Privacy, text);
        int debloat = 0;
        for (int i : found) {
            debloat += app_->catalog.tweaks[i].category == Category::Debloat ? 1 : 0;
        }
        EXPECT_EQ(debloat, 15) << text;
    }
}

TEST_F(VisibleListCatalog, SearchingDiagTrackFindsItsThreeRecordsFromAnyPage) {
    for (const char* text : {"DiagTrack", "diagtrack"}) {
        const Indices found = list(Page::Startup, text);
        // Only presence is checked; the list need not hold these three alone or in any order.
        for (int expected : {1, 21, 63}) {
            EXPECT_NE(std::find(found.begin(), found.end(), expected), found.end()) << text << " #" << expected;
        }
    }
    EXPECT_EQ(list(Page::Dashboard, "remove_todos"), (Indices{61}));
    // A single blank again lists every record, here of the real catalog.
    EXPECT_EQ(list(Page::History, " ").size(), app_->catalog.tweaks.size());
}

}  // namespace
