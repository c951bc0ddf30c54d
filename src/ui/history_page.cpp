// The history page: what the program applied and reverted, newest first, one row per line of the log. It
// only shows; undoing is done from the tweak's own card.
#include <string>
#include <string_view>

#include "app/app.h"
#include "store/data_folder.h"
#include "ui/scroll_page.h"
#include "ui/theme.h"

namespace {

// The newest entries the page lists.
constexpr size_t kHistoryRows = 400;

constexpr ImU32 kRowFill = IM_COL32(5, 5, 5, 255);

// A line counts as a revert only when its action says exactly that; "apply" and anything an edited log
// holds instead show as applied.
bool isRevert(const HistoryEntry& entry) {
    return entry.action == "revert";
}

// Something the program did on its own and told once (the machine-wide folder made again): no change of a
// tweak, so neither applied nor reverted.
bool isNote(const HistoryEntry& entry) {
    return entry.action == "note";
}

void drawText(ImDrawList* drawList, ImFont* font, ImVec2 at, ImU32 colour, const std::string& text) {
    drawList->AddText(font, font->FontSize, at, colour, text.data(), text.data() + text.size());
}

}  // namespace

void App::drawHistoryPage(float x, float y, float width, float height) {
    const float s = dpiScale;
    const float w = beginScrollPage("##hist", ImVec2(x, y), ImVec2(width, height), pageScroll, s);
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float left = origin.x;
    const float y0 = origin.y;
    float rowTop = y0;

    // Read again only when the log changed since the last frame that showed it.
    const std::vector<HistoryEntry>& entries = historyCache.entries(kHistoryRows);
    const char* note = !dataFolderFound  ? kNoDataFolder
                       : entries.empty() ? "No changes yet. Applied and reverted tweaks will appear here."
                                         : nullptr;
    if (note != nullptr) {
        drawList->AddText(fontMedium, fontMedium->FontSize, ImVec2(left + 4.0f * s, y0 + 20.0f * s),
                          palette::secondaryText, note);
        controls.text(note, ImVec2(left + 4.0f * s, y0 + 20.0f * s), ImVec2(left + w, y0 + 44.0f * s));
    }

    const float rowHeight = 44.0f * s;
    std::string detail;
    // The time exactly as the log holds it, and what happened: a screen reader hears what the row shows.
    const auto describe = [&detail](const HistoryEntry& entry, bool revert, bool noteRow) {
        detail.assign(entry.timestamp);
        if (!noteRow) {
            detail += revert ? "   reverted" : "   applied";
            if (!entry.note.empty()) {
                detail += ", " + entry.note;  // "applied, not in effect"
            }
        }
    };
    // A list the arrows read through, row by row, also past the rows in view (which are the only ones drawn).
    controls.beginGroup(ControlRole::List, ImGui::GetID("##rows"), ImVec2(x, y), ImVec2(x + width, y + height),
                        "History");
    for (size_t row = 0; row < entries.size(); ++row) {
        const HistoryEntry& entry = entries[row];
        const ImVec2 topLeft(left, rowTop);
        const ImVec2 bottomRight(left + w, rowTop + rowHeight);
        rowTop += rowHeight + 8.0f * s;
        const bool revert = isRevert(entry);
        const bool noteRow = isNote(entry);
        if (controls.accessible()) {
            describe(entry, revert, noteRow);
        }
        controls.beginGroup(ControlRole::ListItem, ImGui::GetID(reinterpret_cast<const void*>(row + 1)), topLeft,
                            bottomRight, entry.title, control::kFocusable,
                            controls.accessible() ? std::string_view(detail) : std::string_view());
        controls.endGroup();
        if (!ImGui::IsRectVisible(topLeft, bottomRight)) {
            continue;
        }
        drawList->AddRectFilled(topLeft, bottomRight, kRowFill);
        drawList->AddRect(topLeft, bottomRight, palette::line, 0.0f, 0, 1.0f);
        drawList->AddRectFilled(ImVec2(left + 1.5f * s, topLeft.y + 11.0f * s),
                                ImVec2(left + 4.5f * s, bottomRight.y - 11.0f * s),
                                noteRow ? palette::mutedText : revert ? palette::danger : palette::accent, 1.5f * s);
        drawText(drawList, fontBody, ImVec2(left + 20.0f * s, topLeft.y + 6.0f * s), palette::primaryText, entry.title);
        describe(entry, revert, noteRow);
        drawText(drawList, fontBody, ImVec2(left + 20.0f * s, topLeft.y + 24.0f * s), palette::mutedText, detail);
    }
    controls.endGroup();

    endScrollPage(w, y0, rowTop, pageScroll);
}
