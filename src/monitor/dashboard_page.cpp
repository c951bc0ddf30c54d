// The dashboard: live CPU and memory with their 40-second bar histories, what this machine is, and the
// switch that turns System Restore on so that the restore point taken before every batch can be made.
// It keeps no state; on a window too short for all of it, it scrolls like the other pages.
#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "app/app.h"
#include "app/program_folder.h"
#include "ui/draw_helpers.h"
#include "ui/scroll_page.h"
#include "ui/text_fit.h"
#include "ui/theme.h"

namespace {

constexpr ImU32 kCardFill = IM_COL32(5, 5, 5, 255);
constexpr ImU32 kMemoryColour = IM_COL32(129, 137, 255, 255);
constexpr ImU32 kButtonLabel = IM_COL32(0, 0, 0, 255);
constexpr char kReading[] = "Reading...";

// Lengths at scale 1.
constexpr float kPad = 20.0f;
constexpr float kGap = 16.0f;
constexpr float kMetricHeight = 150.0f;
constexpr float kSystemHeight = 132.0f;
constexpr float kSafetyHeight = 120.0f;
constexpr float kValueIndent = 132.0f;  // from a row's label to its value
constexpr float kSamplesPerSecond = 4.0f;

struct MetricCard {
    const char* label;
    float value;
    const float* ring;
    ImU32 colour;
};

void drawText(ImDrawList* drawList, ImFont* font, ImVec2 at, ImU32 colour, const char* text) {
    drawList->AddText(font, font->FontSize, at, colour, text);
}

}  // namespace

void App::drawDashboard(float left, float top, float pageWidth, float pageHeight) {
    const float s = dpiScale;
    const float width = beginScrollPage("##dash", ImVec2(left, top), ImVec2(pageWidth, pageHeight), pageScroll, s);
    const float x = ImGui::GetCursorScreenPos().x;
    const float y = ImGui::GetCursorScreenPos().y;
    const float pad = kPad * s;
    const float gap = kGap * s;
    const float metricHeight = kMetricHeight * s;
    const float metricWidth = (width - gap) * 0.5f;
    ImDrawList* drawList = ImGui::GetWindowDrawList();

    // The two live readings. Between samples the bars slide left by up to one step, so the row moves
    // smoothly rather than jumping four times a second. A window nobody watches is drawn only when a reading
    // comes, and then without the slide: nothing moves between two readings.
    const float phase = view.watched ? std::clamp(sampler.clock * kSamplesPerSecond, 0.0f, 1.0f) : 0.0f;
    const MetricCard metrics[] = {{"CPU", sampler.cpuPercentShown, sampler.cpuHistory, palette::accent},
                                  {"MEMORY", sampler.memoryPercentShown, sampler.memoryHistory, kMemoryColour}};
    for (int m = 0; m < 2; ++m) {
        const MetricCard& card = metrics[m];
        const ImVec2 at(x + static_cast<float>(m) * (metricWidth + gap), y);
        drawPanel(drawList, at, ImVec2(metricWidth, metricHeight), kCardFill, palette::line, 1.0f);
        drawText(drawList, fontBody, ImVec2(at.x + pad, at.y + 18.0f * s), palette::secondaryText, card.label);
        char number[16];
        std::snprintf(number, sizeof(number), "%.0f", card.value);
        const float numberWidth = fontDisplay->CalcTextSizeA(fontDisplay->FontSize, FLT_MAX, 0.0f, number).x;
        drawText(drawList, fontDisplay, ImVec2(at.x + pad, at.y + 38.0f * s), palette::primaryText, number);
        drawText(drawList, fontBrand, ImVec2(at.x + pad + numberWidth + 5.0f * s, at.y + 50.0f * s),
                 palette::secondaryText, "%");
        drawHistoryBars(drawList, ImVec2(at.x + pad, at.y + metricHeight - 42.0f * s),
                        ImVec2(metricWidth - 2.0f * pad, 28.0f * s), card.ring, kHistoryLength, sampler.cursor,
                        card.colour, s, phase, card.value);
    }

    // What this machine is: processor, graphics and memory on the left, board and account on the right.
    const float y1 = y + metricHeight + gap;
    drawPanel(drawList, ImVec2(x, y1), ImVec2(width, kSystemHeight * s), kCardFill, palette::line, 1.0f);
    drawText(drawList, fontBody, ImVec2(x + pad, y1 + 16.0f * s), palette::secondaryText, "SYSTEM");
    struct Row {
        const char* label;
        const std::string& value;
    };
    const Row rows[] = {{"Processor", hardware.cpuName},
                        {"Graphics", hardware.gpuName},
                        {"Memory", hardware.memoryText},
                        {"Board", hardware.boardName},
                        {"Account", hardware.userName}};
    const float columnWidth = width * 0.5f;
    // A value longer than its column ends in "..." rather than running into the next one.
    const float valueRoom = columnWidth - pad - kValueIndent * s - gap;
    for (int r = 0; r < 5; ++r) {
        const float rowX = x + pad + (r < 3 ? 0.0f : columnWidth);
        const float rowY = y1 + (44.0f + 26.0f * static_cast<float>(r % 3)) * s;
        drawText(drawList, fontBody, ImVec2(rowX, rowY), palette::mutedText, rows[r].label);
        // Until the inventory is in, every value says so; then the value, or its fallback.
        const std::string shown =
            hardwareKnown ? fitWithEllipsis(fontMedium, fontMedium->FontSize, rows[r].value, valueRoom) : kReading;
        drawText(drawList, fontMedium, ImVec2(rowX + kValueIndent * s, rowY), palette::primaryText, shown.c_str());
    }
    if (programFolderOpen) {
        // Beneath the account, in the right column's free row: why the details stay unknown.
        const std::string why = fitWithEllipsis(fontBody, fontBody->FontSize, kProgramFolderOpen, columnWidth - pad - gap);
        drawText(drawList, fontBody, ImVec2(x + pad + columnWidth, y1 + (44.0f + 52.0f) * s), palette::secondaryText,
                 why.c_str());
    }

    // System Restore: the one switch of the page.
    const float y2 = y1 + kSystemHeight * s + gap;
    drawPanel(drawList, ImVec2(x, y2), ImVec2(width, kSafetyHeight * s), kCardFill, palette::line, 1.0f);
    drawText(drawList, fontBody, ImVec2(x + pad, y2 + 16.0f * s), palette::secondaryText, "SAFETY");
    drawText(drawList, fontMedium, ImVec2(x + pad, y2 + 40.0f * s), palette::primaryText, "System Restore");
    drawText(drawList, fontBody, ImVec2(x + pad, y2 + 66.0f * s), palette::secondaryText,
             "A restore point is taken before changes are applied. Turn it on so it can.");

    const bool busy = sideTask.worker.running();
    const bool working = busy && sideTask.kind == SideTaskKind::EnableSystemRestore;
    const char* label = working ? "Working..." : (isAdmin ? "Enable System Restore" : "Enable (needs admin)");
    if (drawButton(drawList, "##ensr", ImVec2(x + width - 200.0f * s, y2 + 40.0f * s), ImVec2(184.0f * s, 38.0f * s),
                   label, palette::accent, kButtonLabel, 0, fontMedium) &&
        !working) {
        enableSystemRestore();  // does nothing while an install holds the side task
    }
    // The message is the worker's until it lets go of the flag, which is read again here: the click above
    // may just have started one. An install's message is never shown here.
    if (!sideTask.worker.running() && sideTask.kind == SideTaskKind::EnableSystemRestore && !sideTask.message.empty()) {
        drawText(drawList, fontBody, ImVec2(x + pad, y2 + 90.0f * s), palette::accent, sideTask.message.c_str());
    }

    const float y3 = y2 + kSafetyHeight * s + gap;
    const float noticeHeight = drawUndoneNotice(x, y3, width);
    endScrollPage(width, y, noticeHeight > 0.0f ? y3 + noticeHeight : y2 + kSafetyHeight * s, pageScroll);
}
