// The tweak list of the category pages and the search results: one card per tweak, with its live state,
// one-click staging, the exact change behind a link, and an on-the-spot revert for applied tweaks.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/app.h"
#include "app/layout.h"
#include "ui/draw_helpers.h"
#include "ui/scroll_page.h"
#include "ui/text_fit.h"
#include "ui/theme.h"

namespace {

constexpr const char* kEmptyList = "Nothing here. Try the search, or another section.";

// The cards' animation rates, for approach: the check mark and its bar, the hover fill, the details panel.
constexpr float kCheckRate = 16.0f;
constexpr float kHoverRate = 14.0f;
constexpr float kExpandRate = 14.0f;

void ease(float& value, float target, float rate) {
    value = approach(value, target, rate);
}

ImVec2 textSize(ImFont* font, const char* text, float wrapWidth = 0.0f) {
    return font->CalcTextSizeA(font->FontSize, FLT_MAX, wrapWidth, text);
}

// The circular arrow of the Revert button: an open ring with an arrowhead at its start.
void drawRevertIcon(ImDrawList* drawList, ImVec2 centre, float s, ImU32 colour) {
    constexpr int kPoints = 25;
    const float radius = 6.5f * s;
    ImVec2 points[kPoints];
    for (int j = 0; j < kPoints; ++j) {
        const float angle = -1.7278761f + static_cast<float>(j) * 5.340708f / 24.0f;
        points[j] = ImVec2(centre.x + std::cos(angle) * radius, centre.y + std::sin(angle) * radius);
    }
    drawList->AddPolyline(points, kPoints, colour, ImDrawFlags_None, 1.5f * s);
    float dx = points[0].x - points[1].x;
    float dy = points[0].y - points[1].y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0.0f) {
        return;
    }
    dx /= length;
    dy /= length;
    const float a = 3.5f * s;
    const ImVec2 tip(points[0].x + 1.15f * a * dx, points[0].y + 1.15f * a * dy);
    const ImVec2 left(points[0].x + a * -dy, points[0].y + a * dx);
    const ImVec2 right(points[0].x - a * -dy, points[0].y - a * dx);
    drawList->AddTriangleFilled(tip, left, right, colour);
}

}  // namespace

float App::drawStateNote(int i, ImVec2 topRight) {
    // What a card that is not in effect can still say about its state, at its top right: its read-back has
    // not answered yet, only an administrator may read it, what it changes is not on this machine, this Windows
    // does not honour it, it has no state at all, or Windows undid it since this account applied it.
    const size_t at = static_cast<size_t>(i);
    const float s = dpiScale;
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const auto note = [&](const char* text, ImU32 colour) {
        const float w = textSize(fontBody, text).x;
        drawList->AddText(fontBody, fontBody->FontSize, ImVec2(topRight.x - w, topRight.y), colour, text);
        return w;
    };
    if (batch.worker.running()) {
        return 0.0f;  // the states are being rewritten
    }
    const WindowsEffect effect = catalog.effectOf(at);
    if (catalog.stateOf(at) == TweakState::Checking) {
        return note("Checking...", palette::mutedText);
    }
    if (catalog.stateOf(at) == TweakState::NeedsAdmin) {
        return note("Run as administrator to read this", palette::mutedText);
    }
    if (catalog.stateOf(at) == TweakState::NotApplicable) {
        return note("Not on this machine", palette::mutedText);
    }
    if (effect == WindowsEffect::NoEffect && at < cards.confirmNoEffect.size() && cards.confirmNoEffect[at]) {
        return note("No effect here. Click again to stage it anyway.", palette::warning);
    }
    if (effect != WindowsEffect::Honoured) {
        return note(effectLine(effect, catalog.windows).c_str(), palette::mutedText);
    }
    if (at < cards.oneTimeAction.size() && cards.oneTimeAction[at]) {
        return note("One-time action", palette::mutedText);
    }
    if (const std::string& since = undoneSince(at); !since.empty()) {
        const std::string text = "Undone since " + since;
        const ImVec2 size = textSize(fontBody, text.c_str());
        const ImVec2 padding(8.0f * s, 3.0f * s);
        const ImVec2 box(topRight.x - size.x - 2.0f * padding.x, topRight.y - padding.y);
        drawPanel(drawList, box, ImVec2(size.x + 2.0f * padding.x, size.y + 2.0f * padding.y),
                  palette::withAlpha(palette::warning, 20), palette::warning, 1.0f);
        drawList->AddText(fontBody, fontBody->FontSize, ImVec2(box.x + padding.x, topRight.y), palette::warning,
                          text.c_str());
        return size.x + 2.0f * padding.x;
    }
    return 0.0f;
}

const std::string& App::changeLine(int index) {
    // A change line depends only on its record, which never changes after start-up: build them once.
    if (cards.changeLines.size() != catalog.tweaks.size()) {
        cards.changeLines.clear();
        cards.changeLines.reserve(catalog.tweaks.size());
        for (const Tweak& t : catalog.tweaks) {
            cards.changeLines.push_back(describeChange(t));
        }
    }
    return cards.changeLines[static_cast<size_t>(index)];
}

std::string App::cardDetails(int index) {
    const size_t at = static_cast<size_t>(index);
    std::string text = changeLine(index);
    const WindowsEffect effect = catalog.effectOf(at);
    if (effect != WindowsEffect::Honoured) {
        text += '\n';
        text += effectLine(effect, catalog.windows);
        text += ". ";
        text += catalog.tweaks[at].scope.reason;
    }
    return text;
}

float App::revertButtonWidth() const {
    return 46.0f * dpiScale + textSize(fontBody, "Revert").x;
}

void App::drawTweakList(float x, float y, float width, float height, const std::vector<int>& indices) {
    const float s = dpiScale;
    if (height < 40.0f * s) {
        return;
    }
    const float u = beginScrollPage("##list", ImVec2(x, y), ImVec2(width, height), pageScroll, s);
    // One list for the keyboard's arrows and for a screen reader, named as the page is.
    controls.beginGroup(ControlRole::List, ImGui::GetID("##cards"), ImVec2(x, y), ImVec2(x + width, y + height),
                        pageTitle());
    if (indices.empty()) {
        ImGui::GetWindowDrawList()->AddText(fontMedium, fontMedium->FontSize, ImVec2(x + 4.0f * s, y + 24.0f * s),
                                            palette::secondaryText, kEmptyList);
        controls.text(kEmptyList, ImVec2(x + 4.0f * s, y + 24.0f * s),
                      ImVec2(x + width, y + 24.0f * s + fontMedium->FontSize));
        controls.endGroup();
        controls.endScrollView();
        ImGui::EndChild();  // nothing to scroll
        return;
    }

    for (int index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= catalog.tweaks.size()) {
            continue;
        }
        ImGui::PushID(index);
        const ImVec2 topLeft = ImGui::GetCursorScreenPos();
        const float h = drawTweakCard(index, topLeft, u);
        reserveBlock(topLeft, ImVec2(u, h));
        ImGui::PopID();
    }
    controls.endGroup();

    finishScrollPage(pageScroll);
}

std::string App::cardStateText(int i, bool applied) const {
    const size_t at = static_cast<size_t>(i);
    if (applied) {
        // As the card's corner says it: its own revert would leave the setting as the other tweak set it.
        const int through = at < cards.inEffectThrough.size() ? cards.inEffectThrough[at] : -1;
        if (through >= 0 && static_cast<size_t>(through) < catalog.tweaks.size()) {
            return "Applied, in effect through " + shortTitle(catalog.tweaks[static_cast<size_t>(through)]);
        }
        return "Applied";
    }
    if (!batch.worker.running()) {
        if (catalog.stateOf(at) == TweakState::Checking) {
            return "Checking...";
        }
        if (at < cards.oneTimeAction.size() && cards.oneTimeAction[at]) {
            return "One-time action";
        }
        if (const std::string& since = undoneSince(at); !since.empty()) {
            return "Undone since " + since;
        }
    }
    return "Not applied";
}

float App::drawTweakCard(int i, ImVec2 topLeft, float u) {
    const float s = dpiScale;
    const size_t at = static_cast<size_t>(i);
    const Tweak& tweak = catalog.tweaks[at];
    const float x = topLeft.x;
    const float y = topLeft.y;
    ImDrawList* drawList = ImGui::GetWindowDrawList();

    // While a batch runs the states are being rewritten: every card shows as not applied until it ends.
    const bool applied = cardApplied(at);
    // A record this Windows ignores is never shown as in effect: applied, its bar and line are muted.
    const bool noEffect = !batch.worker.running() && catalog.effectOf(at) == WindowsEffect::NoEffect;
    const std::string change = cards.expandAnim[at] > 0.001f ? cardDetails(i) : std::string();

    // The change text is measured at the width it is drawn with, 10s inside each side of its panel, so the
    // panel always holds all of it.
    const float detailsWrap = u - 68.0f * s;
    float detailsHeight = 0.0f;
    if (cards.expandAnim[at] > 0.001f) {
        detailsHeight = textSize(fontBody, change.c_str(), detailsWrap).y;
    }
    const float extra = cards.expandAnim[at] > 0.001f ? (22.0f * s + detailsHeight) * cards.expandAnim[at] : 0.0f;
    const float h = layout::kCardHeight * s + extra;

    const float textX = applied ? x + 24.0f * s : x + 62.0f * s;
    const ImVec2 linkPos(textX, y + 64.0f * s);
    const float revertWidth = revertButtonWidth();
    const ImVec2 revertPos(x + u - 24.0f * s - revertWidth, y + 49.0f * s);
    const ImVec2 revertSize(revertWidth, 30.0f * s);
    {
        // The card as the keyboard and a screen reader know it, also while it is scrolled out of view (the
        // arrows move onto such a card, and its list scrolls to it): a list item named by its title with its
        // state, holding its check box (the whole card takes the click), its details link and its Revert.
        const ImVec2 cardMax(x + u, y + h);
        controls.beginGroup(ControlRole::ListItem, ImGui::GetID("##item"), topLeft, cardMax, tweak.title,
                            applied ? control::kFocusable : 0,
                            controls.accessible() ? cardStateText(i, applied) : std::string());
        if (!applied && controls.add(ControlRole::CheckBox, ImGui::GetID("##card"), topLeft, cardMax, tweak.title,
                                     staged[at] ? control::kChecked : 0)) {
            toggleStaged(i);  // refused, and said so, as a click is
        }
        controls.text(tweak.description, ImVec2(textX, y + 50.0f * s), ImVec2(x + u, linkPos.y));
        const char* label = cards.expanded[at] ? "hide details" : "exact change";
        const ImVec2 labelSize = textSize(fontBody, label);
        if (controls.add(ControlRole::Link, ImGui::GetID("##tog"), linkPos,
                         ImVec2(linkPos.x + labelSize.x + 2.0f, linkPos.y + labelSize.y + 2.0f), label)) {
            cards.expanded[at] = cards.expanded[at] ? 0 : 1;
        }
        if (applied && controls.add(ControlRole::Button, ImGui::GetID("##rev"), revertPos,
                                    ImVec2(revertPos.x + revertSize.x, revertPos.y + revertSize.y), "Revert")) {
            openRevertReview({i});
        }
        if (cards.expanded[at]) {
            controls.text(change, ImVec2(x + 24.0f * s, y + 88.0f * s), cardMax);
        }
        controls.endGroup();
    }

    // Cards scrolled out of view keep their animations going but draw nothing and take no input.
    if (!ImGui::IsRectVisible(ImVec2(x, y), ImVec2(x + u, y + h))) {
        ease(cards.checkAnim[at], (!applied && staged[at]) ? 1.0f : 0.0f, kCheckRate);
        ease(cards.hoverAnim[at], 0.0f, kHoverRate);
        ease(cards.expandAnim[at], cards.expanded[at] ? 1.0f : 0.0f, kExpandRate);
        return h;
    }

    bool hovered = false;
    float target = 0.0f;
    if (!applied) {
        ImGui::SetNextItemAllowOverlap();
        ImGui::SetCursorScreenPos(topLeft);
        ImGui::InvisibleButton("##card", ImVec2(u, layout::kCardHeight * s));
        hovered = ImGui::IsItemHovered();
        if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) {
            // Staging a record this Windows ignores takes a second click, after the card has said so.
            const bool confirmed = !noEffect || staged[at] || cards.confirmNoEffect[at];
            cards.confirmNoEffect[at] = confirmed ? 0 : 1;
            if (confirmed) {
                toggleStaged(i);  // refused, and said so, when a staged tweak sets the same setting differently
            }
        }
        target = staged[at] ? 1.0f : 0.0f;
    }
    ease(cards.checkAnim[at], target, kCheckRate);
    ease(cards.hoverAnim[at], hovered ? 1.0f : 0.0f, kHoverRate);

    if (cards.hoverAnim[at] > 0.01f) {
        const float alpha = std::clamp(0.55f * cards.hoverAnim[at], 0.0f, 1.0f) * 255.0f;
        drawList->AddRectFilled(ImVec2(x, y), ImVec2(x + u, y + h),
                                palette::withAlpha(palette::hoverFill, static_cast<unsigned>(alpha)));
    }
    const bool isStaged = !applied && staged[at];
    drawList->AddLine(ImVec2(x, y), ImVec2(x + u, y),
                      isStaged ? palette::withAlpha(palette::accent, 153) : palette::line, 1.0f);

    if (applied) {
        drawList->AddRectFilled(ImVec2(x + 1.5f * s, y + 16.0f * s), ImVec2(x + 4.5f * s, y + h - 16.0f * s),
                                noEffect ? palette::mutedText : palette::accent, 1.5f * s);
    } else {
        const float k = (h - 32.0f * s) * cards.checkAnim[at];
        if (k > 1.0f) {
            drawList->AddRectFilled(ImVec2(x + 1.5f * s, y + (h - k) * 0.5f), ImVec2(x + 4.5f * s, y + (h + k) * 0.5f),
                                    palette::accent, 1.5f * s);
        }
        const ImVec2 box(x + 24.0f * s, y + 28.0f * s);
        const float side = 22.0f * s;
        drawPanel(drawList, box, ImVec2(side, side), isStaged ? palette::accent : IM_COL32(0, 0, 0, 0),
                  isStaged ? palette::accent : palette::mutedText, 1.4f);
        if (cards.checkAnim[at] > 0.02f) {
            const unsigned alpha = static_cast<unsigned>(std::clamp(cards.checkAnim[at], 0.0f, 1.0f) * 255.0f);
            const ImU32 mark = IM_COL32(0, 0, 0, alpha);
            const ImVec2 a(box.x + 0.26f * side, box.y + 0.52f * side);
            const ImVec2 b(box.x + 0.44f * side, box.y + 0.70f * side);
            const ImVec2 c(box.x + 0.76f * side, box.y + 0.30f * side);
            drawList->AddLine(a, b, mark, 2.0f * s);
            drawList->AddLine(b, c, mark, 2.0f * s);
        }
    }

    // What stands at the card's top right: "ON", the muted line of a record this Windows ignores, or a note
    // on the state.
    float corner = 0.0f;
    if (applied && noEffect) {
        // Written, and ignored: the muted line stands where "ON" would.
        const std::string line = effectLine(WindowsEffect::NoEffect, catalog.windows);
        corner = textSize(fontBody, line.c_str()).x;
        drawList->AddText(fontBody, fontBody->FontSize, ImVec2(x + u - 24.0f * s - corner, y + 23.0f * s),
                          palette::mutedText, line.c_str());
    } else if (applied) {
        corner = textSize(fontMedium, "ON").x;
        drawList->AddText(fontMedium, fontMedium->FontSize, ImVec2(x + u - 24.0f * s - corner, y + 21.0f * s),
                          palette::accent, "ON");
        // In effect because another tweak set it first: its revert alone will leave the setting as it is.
        const int through = at < cards.inEffectThrough.size() ? cards.inEffectThrough[at] : -1;
        if (through >= 0 && static_cast<size_t>(through) < catalog.tweaks.size()) {
            const float right = x + u - 24.0f * s - corner - 16.0f * s;
            const float left = textX + textSize(fontMedium, tweak.title.c_str()).x + 24.0f * s;
            const std::string note = fitWithEllipsis(
                fontBody, fontBody->FontSize,
                "In effect through " + shortTitle(catalog.tweaks[static_cast<size_t>(through)]), right - left);
            const float w = textSize(fontBody, note.c_str()).x;
            // A name cut to fit leaves no room for the note: the note shows only beside a whole name.
            if (right - left > 0.0f) {
                drawList->AddText(fontBody, fontBody->FontSize, ImVec2(right - w, y + 23.0f * s), palette::mutedText,
                                  note.c_str());
            }
        }
    } else {
        corner = drawStateNote(i, ImVec2(x + u - 24.0f * s, y + 23.0f * s));
    }
    // The name stops short of it; only a narrow window has to cut a long name (and pays for the copy).
    const float nameWidth = u - (textX - x) - 24.0f * s - (corner > 0.0f ? corner + 16.0f * s : 0.0f);
    const ImVec2 namePos(textX, y + 22.0f * s);
    if (textSize(fontMedium, tweak.title.c_str()).x <= nameWidth) {
        drawList->AddText(fontMedium, fontMedium->FontSize, namePos, palette::primaryText, tweak.title.c_str());
    } else {
        drawList->AddText(fontMedium, fontMedium->FontSize, namePos, palette::primaryText,
                          fitWithEllipsis(fontMedium, fontMedium->FontSize, tweak.title, nameWidth).c_str());
    }

    const float reserve = applied ? revertWidth + 36.0f * s : 54.0f * s;
    const float descriptionWidth = u - (textX - x) - reserve;
    const std::string description = fitWithEllipsis(fontBody, fontBody->FontSize, tweak.description, descriptionWidth);
    drawList->AddText(fontBody, fontBody->FontSize, ImVec2(textX, y + 50.0f * s), palette::secondaryText,
                      description.c_str());

    const char* linkLabel = cards.expanded[at] ? "hide details" : "exact change";
    const ImVec2 linkSize = textSize(fontBody, linkLabel);
    ImGui::SetCursorScreenPos(linkPos);
    ImGui::InvisibleButton("##tog", ImVec2(linkSize.x + 2.0f, linkSize.y + 2.0f));
    const bool linkHovered = ImGui::IsItemHovered();
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) {
        cards.expanded[at] = cards.expanded[at] ? 0 : 1;
    }
    drawList->AddText(fontBody, fontBody->FontSize, linkPos, linkHovered ? palette::primaryText : palette::mutedText,
                      linkLabel);
    ease(cards.expandAnim[at], cards.expanded[at] ? 1.0f : 0.0f, kExpandRate);

    if (applied) {
        const ImVec2 buttonPos = revertPos;
        const ImVec2 buttonSize = revertSize;
        ImGui::SetCursorScreenPos(buttonPos);
        ImGui::InvisibleButton("##rev", buttonSize);
        const bool buttonHovered = ImGui::IsItemHovered();
        const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
        drawPanel(drawList, buttonPos, buttonSize,
                  buttonHovered ? palette::withAlpha(palette::accent, 25) : IM_COL32(0, 0, 0, 0),
                  buttonHovered ? palette::accent : palette::line, 1.0f);
        const ImU32 ink = buttonHovered ? palette::accent : palette::secondaryText;
        drawRevertIcon(drawList, ImVec2(buttonPos.x + 19.5f * s, buttonPos.y + buttonSize.y * 0.5f), s, ink);
        drawList->AddText(fontBody, fontBody->FontSize,
                          ImVec2(buttonPos.x + 33.0f * s, buttonPos.y + (buttonSize.y - fontBody->FontSize) * 0.5f),
                          ink, "Revert");
        if (clicked) {
            openRevertReview({i});  // the review says what the revert will put back
        }
    }

    if (cards.expandAnim[at] > 0.02f) {
        const float alpha = std::clamp(cards.expandAnim[at], 0.0f, 1.0f) * 255.0f;
        const ImVec2 panel(x + 24.0f * s, y + 88.0f * s);
        const ImVec2 panelSize(u - 48.0f * s, 12.0f * s + detailsHeight);
        drawList->AddRectFilled(panel, ImVec2(panel.x + panelSize.x, panel.y + panelSize.y),
                                IM_COL32(0, 0, 0, static_cast<unsigned>(alpha)));
        drawList->AddText(fontBody, fontBody->FontSize, ImVec2(panel.x + 10.0f * s, panel.y + 6.0f * s),
                          palette::withAlpha(palette::secondaryText, static_cast<unsigned>(alpha)), change.c_str(),
                          nullptr, detailsWrap);
    }
    return h;
}
