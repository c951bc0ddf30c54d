// What the cards and the selection know of shared settings: which tweak an applied card is in effect
// through, read from the undo records after every batch, and the refusal to stage two tweaks that set one
// setting differently (only one of them can be in effect).
#include "app/app.h"
#include "engine/undo_holds.h"
#include "store/undo_book.h"

namespace {

// The first setting both tweaks set, named as a sentence says it.
std::string sharedSettingName(const CatalogSettings& facts, size_t a, size_t b) {
    for (const SettingTarget& mine : facts.targets[a]) {
        for (const SettingTarget& theirs : facts.targets[b]) {
            if (sameSetting(mine.key, theirs.key)) {
                return settingName(mine.key);
            }
        }
    }
    return "a setting";
}

}  // namespace

void App::refreshHolds() {
    cards.inEffectThrough.assign(catalog.tweaks.size(), -1);
    if (settingFacts.targets.size() != catalog.tweaks.size()) {
        return;
    }
    const UndoBook book = UndoBook::open();
    for (size_t i = 0; i < catalog.tweaks.size(); ++i) {
        cards.inEffectThrough[i] = inEffectThrough(catalog.tweaks, settingFacts, book, i);
    }
}

bool App::toggleStaged(int index) {
    const size_t at = static_cast<size_t>(index);
    if (index < 0 || at >= staged.size()) {
        return false;
    }
    if (staged[at]) {
        staged[at] = 0;
        selectionNotice.clear();
        return true;
    }
    if (at < cards.conflicts.size()) {
        for (const int other : cards.conflicts[at]) {
            const size_t there = static_cast<size_t>(other);
            if (there < staged.size() && staged[there]) {
                selectionNotice = "Not staged: " + catalog.tweaks[there].title + ", which is staged, sets " +
                                  sharedSettingName(settingFacts, at, there) + " differently.";
                return false;
            }
        }
    }
    staged[at] = 1;
    selectionNotice.clear();
    return true;
}

void App::dropConflictingStaged() {
    for (size_t i = 0; i < staged.size() && i < cards.conflicts.size(); ++i) {
        if (!staged[i]) {
            continue;
        }
        for (const int other : cards.conflicts[i]) {
            const size_t there = static_cast<size_t>(other);
            if (there > i && there < staged.size() && staged[there]) {
                staged[there] = 0;
                selectionNotice = "Not staged: " + catalog.tweaks[there].title + " sets " +
                                  sharedSettingName(settingFacts, there, i) + " differently from " +
                                  catalog.tweaks[i].title + ", which is staged.";
            }
        }
    }
}
