// The window's side of UI Automation: it answers WM_GETOBJECT for UiaRootObjectId with a provider whose tree
// is the last frame's controls (app/accessibility_table.h), raises the events a screen reader follows (the
// focus moving, a live text changing, a check box toggled), and hands what a client asks of a control to the
// next frame.
#pragma once

#include <windows.h>

#include <memory>

#include "app/accessibility_table.h"

struct IRawElementProviderSimple;

// What the providers share, and may keep after the window is gone (a client holds them as long as it likes).
struct AutomationShared;

// The program's window's host: the App publishes into it, the window procedure answers through it.
AccessibilityHost& windowAccessibility();
// The window whose WM_GETOBJECT is answered; its frame loop is woken when a client asks something of it.
void attachAccessibility(HWND window);
// On WM_DESTROY: clients are told the tree is gone, and what they still hold answers that it is.
void detachAccessibility(HWND window);
// WM_GETOBJECT: true, with the message's result, when it asked for the UI Automation root. The first answer
// starts the building of the tree (the loop is woken to draw it).
bool answerAutomationRequest(HWND window, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The root provider of the attached window, a new reference (uiautomationcore is loaded for it when it can be):
// for tests that walk the tree by the provider's own interfaces.
IRawElementProviderSimple* newAccessibilityRoot();
