// The presets page: the share card (the selection as a code on the clipboard, a pasted code staged), the
// save card, one row per saved preset with Select and Delete, and the status line of the last action.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <string>
#include <utility>

#include "app/app.h"
#include "store/presets.h"
#include "store/share_code.h"
#include "ui/draw_helpers.h"
#include "ui/scroll_page.h"
#include "ui/text_fit.h"
#include "ui/theme.h"

namespace {

constexpr ImU32 kCardFill = IM_COL32(5, 5, 5, 255);
constexpr ImU32 kFieldFill = IM_COL32(0, 0, 0, 255);
constexpr ImU32 kLabelOnAccent = IM_COL32(0, 0, 0, 255);

// Rows push 2000 + their index, so that their buttons never meet the cards' identifiers.
constexpr int kPresetRowIdBase = 2000;
// The name every exported code carries; an imported code's name is not used.
constexpr const char* kExportName = "shared";
constexpr const char* kSaveFailed = "Could not save presets.";
constexpr const char* kReadFailed = "Could not read presets; they were left as they are.";
// A status line's height at scale 1.
constexpr float kStatusLineHeight = 26.0f;

// The cards of the page stack down one column, 12s apart.
struct CardColumn {
    ImDrawList* drawList;
    float x;
    float width;
    float y;
    float gap;

    // Draws the next card `height` tall and returns its top-left corner.
    ImVec2 card(float height) {
        const ImVec2 corner(x, y);
        drawPanel(drawList, corner, ImVec2(width, height), kCardFill, palette::line, 1.0f);
        y += height + gap;
        return corner;
    }
    // Makes room for a card without drawing it (a row scrolled out of view).
    void skip(float height) { y += height + gap; }
};

// A single-line text field on a black box with the line colour round it.
void drawTextField(ImDrawList* drawList, const char* id, const char* hint, char* buffer, size_t capacity,
                   ImVec2 topLeft, ImVec2 size, ImFont* font, float s) {
    drawPanel(drawList, topLeft, size, kFieldFill, palette::line, 1.0f);
    ImGui::PushFont(font);
    ImGui::SetCursorScreenPos(ImVec2(topLeft.x + 12.0f * s, topLeft.y + (size.y - ImGui::GetFrameHeight()) * 0.5f));
    ImGui::SetNextItemWidth(size.x - 24.0f * s);
    // The keyboard's focus gives it the keyboard; a screen reader knows it by its hint.
    FrameControls* controls = FrameControls::current();
    const ImGuiID fieldId = ImGui::GetID(id);
    if (controls != nullptr && controls->takesTextFocus(fieldId)) {
        ImGui::SetKeyboardFocusHere();
    }
    ImGui::InputTextWithHint(id, hint, buffer, capacity);
    if (controls != nullptr) {
        controls->add(ControlRole::Edit, fieldId, topLeft, ImVec2(topLeft.x + size.x, topLeft.y + size.y), hint, 0, {},
                      buffer);
    }
    ImGui::PopFont();
}

void drawText(ImDrawList* drawList, ImFont* font, ImVec2 at, ImU32 colour, const char* text) {
    drawList->AddText(font, font->FontSize, at, colour, text);
}

}  // namespace

void App::sizeShareCodeField() {
    // The longest code this catalog can give is the one of every tweak. Twice that leaves room for a code
    // made by a later version with more or longer ids. A paste that still does not fit is refused whole by
    // the field, so no code ever imports in part.
    std::vector<std::string> everyId;
    everyId.reserve(catalog.tweaks.size());
    for (const Tweak& tweak : catalog.tweaks) {
        everyId.push_back(tweak.id);
    }
    const size_t capacity = encodeShareCode(kExportName, everyId).size() * 2 + 1;
    if (presetsPage.shareCodeBuffer.size() < capacity) {
        presetsPage.shareCodeBuffer.resize(capacity, '\0');
    }
}

void App::drawPresetsPage(float x, float y, float width, float height) {
    const float s = dpiScale;
    if (presetsPage.shareCodeBuffer.empty()) {
        sizeShareCodeField();  // once, on the page's first frame
    }
    const auto say = [this](std::string text) {
        presetsPage.message = std::move(text);
        ++presetsPage.messageSerial;
    };
    // A list read or written by a change is what the file holds now; one that could not be read leaves the
    // rows as they were.
    const auto adoptPresets = [this](const PresetsChange& change) {
        presetsReadable = change.readable;
        if (change.readable) {
            presets = change.presets;
        }
    };
    const float w = beginScrollPage("##pre", ImVec2(x, y), ImVec2(width, height), pageScroll, s);
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float y0 = origin.y;
    const float left = origin.x;

    drawText(drawList, fontBody, ImVec2(left + 2.0f * s, y0 + 2.0f * s), palette::secondaryText,
             "Stage tweaks anywhere, then save the selection here as your own preset or share it as a code.");
    controls.text("Stage tweaks anywhere, then save the selection here as your own preset or share it as a code.",
                  ImVec2(left + 2.0f * s, y0 + 2.0f * s), ImVec2(left + w, y0 + 26.0f * s));
    CardColumn column{drawList, left, w, y0 + 34.0f * s, 12.0f * s};

    // Share card.
    {
        const ImVec2 c = column.card(112.0f * s);
        drawText(drawList, fontMedium, ImVec2(c.x + 20.0f * s, c.y + 14.0f * s), palette::primaryText,
                 "Share your selection");
        drawText(drawList, fontBody, ImVec2(c.x + 20.0f * s, c.y + 40.0f * s), palette::secondaryText,
                 "Export the selected tweaks as a code, or paste one in.");
        const float rowY = c.y + 66.0f * s;
        if (drawButton(drawList, "##exp", ImVec2(c.x + 20.0f * s, rowY), ImVec2(150.0f * s, 36.0f * s), "Copy my code",
                       palette::inputFill, palette::primaryText, palette::line, fontBody)) {
            std::vector<std::string> ids;
            for (int index : stagedIndices()) {
                ids.push_back(catalog.tweaks[static_cast<size_t>(index)].id);
            }
            presetsPage.lastShareCode = encodeShareCode(kExportName, ids);
            ImGui::SetClipboardText(presetsPage.lastShareCode.c_str());
            say("Copied to clipboard.");
        }
        drawTextField(drawList, "##imp", "paste a qelset: code", presetsPage.shareCodeBuffer.data(),
                      presetsPage.shareCodeBuffer.size(), ImVec2(c.x + 20.0f * s + 150.0f * s + 12.0f * s, rowY),
                      ImVec2(w - 334.0f * s, 36.0f * s), fontBody, s);
        if (drawButton(drawList, "##impb", ImVec2(c.x + w - 20.0f * s - 120.0f * s, rowY),
                       ImVec2(120.0f * s, 36.0f * s), "Import", palette::inputFill, palette::primaryText, palette::line,
                       fontBody)) {
            Preset decoded;
            if (decodeShareCode(presetsPage.shareCodeBuffer.data(), decoded)) {
                // Every id the code carries is counted, also those this catalog does not know and those
                // already in effect, which are not staged.
                stageIds(decoded.ids);
                say("Imported " + std::to_string(decoded.ids.size()) + " tweaks.");
                presetsPage.shareCodeBuffer[0] = '\0';
            } else {
                say("That code didn't look right.");
            }
        }
    }

    // Save card.
    {
        const ImVec2 c = column.card(94.0f * s);
        drawText(drawList, fontMedium, ImVec2(c.x + 20.0f * s, c.y + 14.0f * s), palette::primaryText,
                 "Save selection as preset");
        const float rowY = c.y + 46.0f * s;
        drawTextField(drawList, "##pn", "preset name", presetsPage.nameBuffer, sizeof presetsPage.nameBuffer,
                      ImVec2(c.x + 20.0f * s, rowY), ImVec2(w - 202.0f * s, 36.0f * s), fontBody, s);
        if (drawButton(drawList, "##save", ImVec2(c.x + w - 20.0f * s - 150.0f * s, rowY),
                       ImVec2(150.0f * s, 36.0f * s), "Save preset", palette::accent, kLabelOnAccent, 0, fontBody) &&
            presetsPage.nameBuffer[0] != '\0') {
            Preset preset{presetsPage.nameBuffer, {}};
            for (int index : stagedIndices()) {
                preset.ids.push_back(catalog.tweaks[static_cast<size_t>(index)].id);
            }
            if (!preset.ids.empty()) {
                // Against the file as it is now, so that another window's presets survive; a name saved again
                // keeps only its latest selection.
                const PresetsChange change = savePresetByName(preset);
                adoptPresets(change);
                if (change.saved) {
                    say("Saved \"" + preset.name + "\".");
                    presetsPage.nameBuffer[0] = '\0';
                } else {
                    say(kSaveFailed);  // the name stays for another try
                }
            }
        }
    }

    // The status lines stand above the rows, so that no number of presets pushes them out of sight; when a
    // new message comes the page scrolls up to it if it is above the view.
    const float statusTop = column.y - column.gap;
    if (!presetsReadable) {
        drawText(drawList, fontBody, ImVec2(left + 2.0f * s, column.y), palette::danger, kReadFailed);
        column.y += kStatusLineHeight * s;
    }
    if (!presetsPage.message.empty()) {
        drawText(drawList, fontBody, ImVec2(left + 2.0f * s, column.y), palette::accent, presetsPage.message.c_str());
        // Read out as it changes: it is the answer to what the user just did.
        controls.text(presetsPage.message, ImVec2(left + 2.0f * s, column.y),
                      ImVec2(left + w, column.y + kStatusLineHeight * s), control::kLive, ImGui::GetID("##status"));
    }
    column.y += kStatusLineHeight * s;  // kept when empty, so the rows never jump when a message comes
    if (presetsPage.messageShown != presetsPage.messageSerial) {
        presetsPage.messageShown = presetsPage.messageSerial;
        pageScroll.target = std::min(pageScroll.target, std::max(0.0f, statusTop - y0));
    }

    // The presets, in file order: a list whose rows the arrows move between, each with Select and Delete. A
    // row scrolled out of view is not drawn, but the keyboard still knows its buttons.
    const float rowHeight = 66.0f * s;
    controls.beginGroup(ControlRole::List, ImGui::GetID("##presets"), ImVec2(left, column.y),
                        ImVec2(left + w, column.y + static_cast<float>(presets.size()) * (rowHeight + column.gap)),
                        "Presets");
    for (size_t i = 0; i < presets.size(); ++i) {
        const Preset& preset = presets[i];
        const ImVec2 r(left, column.y);
        const bool visible = ImGui::IsRectVisible(r, ImVec2(left + w, column.y + rowHeight));
        ImGui::PushID(kPresetRowIdBase + static_cast<int>(i));
        char count[40] = {};
        if (visible || controls.accessible()) {
            std::snprintf(count, sizeof count, "%d tweaks", static_cast<int>(preset.ids.size()));
        }
        controls.beginGroup(ControlRole::ListItem, ImGui::GetID("##row"), r, ImVec2(r.x + w, r.y + rowHeight),
                            preset.name, 0, count);
        const ImVec2 selectAt(r.x + w - 20.0f * s - 212.0f * s, r.y + 16.0f * s);
        const ImVec2 deleteAt(r.x + w - 20.0f * s - 100.0f * s, r.y + 16.0f * s);
        const ImVec2 buttonSize(100.0f * s, 34.0f * s);
        bool select = false;
        bool remove = false;
        if (visible) {
            column.card(rowHeight);
            const float nameWidth = w - 20.0f * s - 212.0f * s - 32.0f * s;
            drawText(drawList, fontMedium, ImVec2(r.x + 20.0f * s, r.y + 12.0f * s), palette::primaryText,
                     fitWithEllipsis(fontMedium, fontMedium->FontSize, preset.name, nameWidth).c_str());
            drawText(drawList, fontBody, ImVec2(r.x + 20.0f * s, r.y + 36.0f * s), palette::secondaryText, count);
            select = drawButton(drawList, "##usel", selectAt, buttonSize, "Select", palette::accent, kLabelOnAccent, 0,
                                fontBody);
            remove = drawButton(drawList, "##udel", deleteAt, buttonSize, "Delete", palette::inputFill,
                                palette::secondaryText, palette::line, fontBody);
        } else {
            column.skip(rowHeight);
            select = recordControl(ControlRole::Button, ImGui::GetID("##usel"), selectAt,
                                   ImVec2(selectAt.x + buttonSize.x, selectAt.y + buttonSize.y), "Select");
            remove = recordControl(ControlRole::Button, ImGui::GetID("##udel"), deleteAt,
                                   ImVec2(deleteAt.x + buttonSize.x, deleteAt.y + buttonSize.y), "Delete");
        }
        controls.endGroup();
        if (select) {
            stageIds(preset.ids);
        }
        if (remove) {
            const PresetsChange change = deletePresetByName(preset.name);
            adoptPresets(change);
            if (!change.saved) {
                say(kSaveFailed);
            }
            // The rows may have moved; they are drawn again from the next frame on.
            ImGui::PopID();
            break;
        }
        ImGui::PopID();
    }
    controls.endGroup();

    endScrollPage(w, y0, column.y, pageScroll);
}
