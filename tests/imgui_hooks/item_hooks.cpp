// Dear ImGui calls these from ItemAdd when the context's TestEngineHookItems is set.
#include "item_hooks.h"

namespace {

// One list for the whole process, which only startRecordingItems empties.
std::vector<RecordedItem>& items() {
    static std::vector<RecordedItem> recorded;
    return recorded;
}

}  // namespace

void startRecordingItems() {
    items().clear();
    // Needs a current context, and Dear ImGui calls the ItemAdd hook below only while this flag is
    // set.
    ImGui::GetCurrentContext()->TestEngineHookItems = true;
}

void stopRecordingItems() {
    ImGui::GetCurrentContext()->TestEngineHookItems = false;
}

const std::vector<RecordedItem>& recordedItems() {
    return items();
}

// Appends one entry per laid-out item. Without a current window the clip falls back to the item's
// own rectangle, and without item data the flags are 0.
void ImGuiTestEngineHook_ItemAdd(ImGuiContext* ctx, ImGuiID id, const ImRect& bb, const ImGuiLastItemData* item) {
    ImGuiWindow* window = ctx->CurrentWindow;
    RecordedItem recorded;
    recorded.id = id;
    recorded.rect = bb;
    recorded.window = window;
    recorded.clip = window != nullptr ? window->ClipRect : bb;
    recorded.flags = item != nullptr ? item->InFlags : 0;
    items().push_back(recorded);
}

// Left empty, because only item placement is recorded.
void ImGuiTestEngineHook_ItemInfo(ImGuiContext*, ImGuiID, const char*, ImGuiItemStatusFlags) {}

void ImGuiTestEngineHook_Log(ImGuiContext*, const char*, ...) {}

const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext*, ImGuiID) {
    return nullptr;
}
