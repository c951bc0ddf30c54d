// The results overlay: a spinner while the batch runs, then every tweak's outcome, the restore point's
// outcome, and "Done", which unstages the batch's tweaks.
#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "app/app.h"
#include "engine/batch_job.h"
#include "store/data_folder.h"
#include "ui/draw_helpers.h"
#include "ui/overlay_frame.h"
#include "ui/text_fit.h"
#include "ui/theme.h"

namespace {

// A failure message shows at most this many bytes, cut on a character boundary.
constexpr size_t kMessageBytes = 74;

}  // namespace

void App::drawResultsOverlay(float width, float height) {
    const float s = dpiScale;
    beginOverlay("##resultsoverlay");
    const OverlayPanel panel = drawOverlayPanel(width, height, 640.0f, 560.0f, s);
    const float px = panel.topLeft.x;
    const float py = panel.topLeft.y;
    const float pw = panel.size.x;
    const float ph = panel.size.y;
    ImDrawList* drawList = ImGui::GetWindowDrawList();

    // The results are the worker's until it lowers the flag; until then only the spinner shows.
    // The heading is the overlay's name and, as it turns from "Applying" to the summary, a live region a
    // screen reader reads out.
    const ImGuiID summaryId = ImGui::GetID("##summary");
    const ImVec2 headingEnd(px + pw, py + 62.0f * s);
    if (batch.worker.running()) {
        const char* heading = batch.revert ? "Reverting" : "Applying";
        drawList->AddText(fontHeading, fontHeading->FontSize, ImVec2(px + 28.0f * s, py + 30.0f * s),
                          palette::primaryText, heading);
        drawList->AddText(fontBody, fontBody->FontSize, ImVec2(px + 28.0f * s, py + 70.0f * s), palette::secondaryText,
                          "Working. A restore point may take a moment.");
        controls.nameGroup(heading);
        controls.text(heading, ImVec2(px + 28.0f * s, py + 30.0f * s), headingEnd, control::kLive, summaryId);
        controls.text("Working. A restore point may take a moment.", ImVec2(px + 28.0f * s, py + 70.0f * s),
                      ImVec2(px + pw, py + 92.0f * s));
        drawSpinner(drawList, ImVec2(px + pw * 0.5f, py + 0.56f * ph), 26.0f * s, 3.4f * s, palette::accent);
        endOverlay();
        return;
    }

    // A skipped tweak had nothing to do: it is neither among the done nor among the failed.
    const int skipped = static_cast<int>(
        std::count_if(batch.results.begin(), batch.results.end(), [](const JobResult& r) { return r.skipped; }));
    const int total = static_cast<int>(batch.results.size()) - skipped;
    // An apply that Windows does not report in effect is not among the done.
    const int succeeded = static_cast<int>(std::count_if(batch.results.begin(), batch.results.end(),
                                                         [](const JobResult& r) { return r.ok && !r.notInEffect; }));
    char title[64];
    const char* done = batch.revert ? "Reverted" : "Applied";
    if (skipped > 0) {
        std::snprintf(title, sizeof(title), "%s  %d of %d, %d skipped", done, succeeded, total, skipped);
    } else {
        std::snprintf(title, sizeof(title), "%s  %d of %d", done, succeeded, total);
    }
    drawList->AddText(fontHeading, fontHeading->FontSize, ImVec2(px + 28.0f * s, py + 26.0f * s), palette::primaryText,
                      title);
    drawList->AddText(fontBody, fontBody->FontSize, ImVec2(px + 28.0f * s, py + 62.0f * s), palette::secondaryText,
                      restorePointLine(batch.restorePointStatus));
    controls.nameGroup(title);
    controls.text(title, ImVec2(px + 28.0f * s, py + 26.0f * s), headingEnd, control::kLive, summaryId);
    controls.text(restorePointLine(batch.restorePointStatus), ImVec2(px + 28.0f * s, py + 62.0f * s),
                  ImVec2(px + pw, py + 92.0f * s));

    beginOverlayList("##res", ImVec2(px + 18.0f * s, py + 92.0f * s),
                     ImVec2(pw - 36.0f * s, ph - 92.0f * s - 66.0f * s), "Results");
    const float v = ImGui::GetContentRegionAvail().x;
    ImDrawList* listDraw = ImGui::GetWindowDrawList();
    for (size_t row = 0; row < batch.results.size(); ++row) {
        const JobResult& result = batch.results[row];
        const ImVec2 p = ImGui::GetCursorScreenPos();
        // A change whose history line could not be written is done, but on record nowhere: its row reads as
        // a failure so that it is not passed over. One that Windows does not report in effect reads as a
        // warning: the tool did its part, and Windows (a policy, the edition) took no notice.
        const bool clean = result.ok && !result.historyUnwritten && !result.notInEffect;
        const bool warned = result.ok && result.notInEffect && !result.historyUnwritten;
        // A done row that says what stays, what it released, or through which tweak it is in effect, says all
        // of it: the row grows to hold the wrapped line.
        const bool explained = (clean || result.skipped) && result.explained;
        const float wrap = v - 32.0f * s;
        const float rowHeight =
            explained ? std::max(44.0f * s, 30.0f * s + fontBody->CalcTextSizeA(fontBody->FontSize, FLT_MAX, wrap,
                                                                                 result.message.c_str())
                                                            .y)
                      : 44.0f * s;
        drawPanel(listDraw, p, ImVec2(v, rowHeight), IM_COL32(5, 5, 5, 255), palette::line, 1.0f);
        const ImU32 rowColour = clean ? palette::accent
                                : warned ? palette::warning
                                : result.skipped ? palette::mutedText
                                                 : palette::danger;
        listDraw->AddRectFilled(p, ImVec2(p.x + 3.0f * s, p.y + rowHeight), rowColour);
        const bool known = result.index >= 0 && static_cast<size_t>(result.index) < catalog.tweaks.size();
        // The row holds one line: a message of several lines shows its first.
        const std::string_view message(result.message);
        const std::string_view firstLine =
            clean ? std::string_view() : message.substr(0, message.find_first_of("\r\n"));
        // A row the arrows read through: the tweak and what became of it.
        const std::string_view outcome = explained ? message
                                         : clean   ? std::string_view(batch.revert ? "reverted" : "applied")
                                                   : firstLine;
        controls.beginGroup(
            ControlRole::ListItem, ImGui::GetID(reinterpret_cast<const void*>(row + 1)), p,
            ImVec2(p.x + v, p.y + rowHeight),
            known ? std::string_view(catalog.tweaks[static_cast<size_t>(result.index)].title) : std::string_view(),
            control::kFocusable, outcome);
        controls.endGroup();
        if (known) {
            listDraw->AddText(fontBody, fontBody->FontSize, ImVec2(p.x + 16.0f * s, p.y + 6.0f * s),
                              palette::primaryText, catalog.tweaks[static_cast<size_t>(result.index)].title.c_str());
        }
        const ImVec2 detail(p.x + 16.0f * s, p.y + 24.0f * s);
        if (explained) {
            listDraw->AddText(fontBody, fontBody->FontSize, detail, palette::secondaryText, result.message.c_str(),
                              nullptr, wrap);
        } else if (clean) {
            listDraw->AddText(fontBody, fontBody->FontSize, detail, palette::secondaryText,
                              batch.revert ? "reverted" : "applied");
        } else {
            const size_t shown = utf8PrefixLength(firstLine, kMessageBytes);
            listDraw->AddText(fontBody, fontBody->FontSize, detail,
                              result.skipped ? palette::secondaryText : rowColour, message.data(),
                              message.data() + shown);
        }
        reserveBlock(p, ImVec2(v, rowHeight + 8.0f * s));
    }
    endOverlayList();

    // Beside "Done", where it is read before the overlay closes.
    if (!dataFolderFound) {
        drawList->AddText(fontBody, fontBody->FontSize, ImVec2(px + 28.0f * s, py + ph - 44.0f * s),
                          palette::secondaryText, kNoDataFolder);
    } else if (!batch.notices.empty()) {
        // What the batch did on its own (the machine-wide folder made again), in two lines at most.
        const std::string& notice = batch.notices.front();
        drawList->AddText(fontBody, fontBody->FontSize, ImVec2(px + 28.0f * s, py + ph - 56.0f * s),
                          palette::secondaryText, notice.data(), notice.data() + notice.size(), pw - 200.0f * s);
    }

    const bool donePressed =
        drawButton(drawList, "##done", ImVec2(px + pw - 138.0f * s, py + ph - 54.0f * s), ImVec2(120.0f * s, 40.0f * s),
                   "Done", palette::accent, IM_COL32(0, 0, 0, 255), 0, fontMedium);
    controls.flagLast(control::kPrimary);  // what Enter presses
    // Escape closes the finished results as Done does.
    if (donePressed || ImGui::IsKeyPressed(ImGuiKey_Escape, false)) {
        // Only the batch's own tweaks are unstaged: anything staged since stays staged.
        for (int index : batch.indices) {
            if (index >= 0 && static_cast<size_t>(index) < staged.size()) {
                staged[static_cast<size_t>(index)] = 0;
            }
        }
        overlay = Overlay::None;
    }
    endOverlay();
}
