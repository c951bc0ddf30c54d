// The UI Automation providers of the window: the root (the window's fragment root) and one element per
// control of the last frame's tree, found again by its id at every call. UI Automation calls them on threads
// of its own; they read the tree under the table's lock and hand what a client asks to the next frame.
#pragma once

#include <atomic>
#include <memory>

#include "app/accessibility_table.h"
#include "app/uia_win32.h"

// uiautomationcore.dll's functions, looked up once: MinGW-w64 has no import library for it, and it stays out
// of the process until a client asks for the window's tree.
struct UiaApi {
    LRESULT(WINAPI* returnRawElementProvider)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*) = nullptr;
    HRESULT(WINAPI* hostProviderFromHwnd)(HWND, IRawElementProviderSimple**) = nullptr;
    HRESULT(WINAPI* raiseAutomationEvent)(IRawElementProviderSimple*, EVENTID) = nullptr;
    HRESULT(WINAPI* raisePropertyChangedEvent)(IRawElementProviderSimple*, PROPERTYID, VARIANT, VARIANT) = nullptr;
    BOOL(WINAPI* clientsAreListening)() = nullptr;
};

// A client that asked something within this long counts as listening, whether or not it listens to events.
inline constexpr ULONGLONG kClientQuietMilliseconds = 5000;

struct AutomationShared {
    std::atomic<HWND> window{nullptr};
    DWORD uiThread = 0;
    UiaApi api;
    AccessibilityTable table;
    // When a client last asked something (GetTickCount64).
    std::atomic<ULONGLONG> lastAsked{0};

    // A client asks: a loop that stopped building the tree (nobody had asked for a while) is woken to build
    // it again.
    void noteAsked();
};

// New providers, each with one reference for the caller.
IRawElementProviderSimple* newRootProvider(std::shared_ptr<AutomationShared> shared);
IRawElementProviderSimple* newElementProvider(std::shared_ptr<AutomationShared> shared, ImGuiID id);
