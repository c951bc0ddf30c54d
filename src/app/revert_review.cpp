// Opening the review of a revert: for each tweak, where the revert takes its values from, read once from
// the undo records and this account's history when the review opens.
#include "app/app.h"
#include "catalog/read_back.h"
#include "store/history_index.h"
#include "store/undo_book.h"

namespace {

constexpr size_t kMinuteLength = 16;  // "2026-12-13 09:07" of "2026-12-13 09:07:03"

}  // namespace

void App::openRevertReview(std::vector<int> indices) {
    const UndoBook book = UndoBook::open();
    const HistoryIndex history(drift.history.entries(kHistoryKeepLines));
    review.sources.clear();
    review.takenAt.clear();
    for (const int index : indices) {
        const Tweak& t = catalog.tweaks.at(static_cast<size_t>(index));
        RevertSource source = RevertSource::Nothing;
        std::string takenAt;
        if (isOneTimeAction(t)) {
            source = RevertSource::OneTimeAction;
        } else if (book.has(t.id)) {
            source = RevertSource::Record;
            takenAt = book.takenAt(t.id).substr(0, kMinuteLength);
        } else if (history.everApplied(t.id)) {
            source = RevertSource::History;
        }
        review.sources.push_back(source);
        review.takenAt.push_back(std::move(takenAt));
    }
    review.revertIndices = std::move(indices);
    overlay = Overlay::Review;
}
