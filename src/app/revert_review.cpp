// Opening the review of a revert: for each tweak, where the revert takes its values from, read once from
// the undo records and this account's history when the review opens.
#include "app/app.h"
#include "catalog/read_back.h"
#include "engine/undo_holds.h"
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
    review.stays.clear();
    review.restores.clear();
    for (const int index : indices) {
        const Tweak& t = catalog.tweaks.at(static_cast<size_t>(index));
        RevertSource source = RevertSource::Nothing;
        std::string takenAt;
        // What the revert keeps because another tweak still sets it: the line its result will show.
        RevertPlan plan;
        if (settingFacts.targets.size() == catalog.tweaks.size()) {
            plan = planRevert(catalog.tweaks, settingFacts, book, static_cast<size_t>(index));
        }
        review.stays.push_back(plan.staysLine);
        review.restores.push_back(plan.held && plan.restore.empty() ? 0 : 1);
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
