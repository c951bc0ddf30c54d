// Opening the review of a revert: for each tweak, where the revert takes its values from, read once from
// the undo records and this account's history when the review opens; and every review row's lines, read
// from the registry and services when its rows change.
#include "app/app.h"
#include "store/history_index.h"
#include "store/undo_book.h"

void App::openRevertReview(std::vector<int> indices) {
    const UndoBook book = UndoBook::open();
    const HistoryIndex history(drift.history.entries(kHistoryKeepLines));
    review.plans.clear();
    for (const int index : indices) {
        review.plans.push_back(reviewRevert(catalog.tweaks.at(static_cast<size_t>(index)), catalog.tweaks,
                                            settingFacts, book, history, false));
    }
    review.revertIndices = std::move(indices);
    review.linesFor.clear();
    overlay = Overlay::Review;
}

const std::vector<std::vector<std::string>>& App::reviewLinesFor(const std::vector<int>& list, bool reverting) {
    if (list == review.linesFor && reverting == review.linesReverting && review.lines.size() == list.size()) {
        return review.lines;
    }
    review.lines.clear();
    for (size_t row = 0; row < list.size(); ++row) {
        const Tweak& t = catalog.tweaks.at(static_cast<size_t>(list[row]));
        // Registry values and services only: a command's or Store app's setting takes a query, which the
        // card's state already answered. Their rows keep the change description alone.
        const std::vector<SettingReading> now = readDirectSettings(t);
        if (reverting) {
            const RevertReview plan = row < review.plans.size() ? review.plans[row] : RevertReview{};
            review.lines.push_back(reviewLines(t, now, BatchAction::Revert, plan));
        } else {
            review.lines.push_back(reviewLines(t, now, BatchAction::Apply));
        }
    }
    review.linesFor = list;
    review.linesReverting = reverting;
    return review.lines;
}
