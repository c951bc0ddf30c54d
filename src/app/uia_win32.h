// What MinGW-w64's UI Automation headers (10.0) leave out, from the Windows SDK's documented values: the
// control type and event ids, the toggle and live-region enumerations, and the control pattern interfaces
// the window's provider implements (Invoke, Toggle, SelectionItem, Value). Its uiautomationcore.h declares the
// provider interfaces (IRawElementProviderSimple, ...Fragment, ...FragmentRoot) and uiautomationclient.h the
// property and pattern ids, which are used from there. Its uiautomationcoreapi.h (the functions, the error
// codes and UiaRootObjectId) cannot be included from C++: a parameter there is named `new`. Its few values are
// given here.
//
// No import library for uiautomationcore.dll comes with MinGW-w64 either: its functions are looked up at run
// time (app/accessibility_win32.cpp), which also keeps the library out of the process until a client asks.
#pragma once

#include <windows.h>
// After windows.h.
#include <ole2.h>
#include <uiautomationclient.h>
#include <uiautomationcore.h>

#ifndef UiaRootObjectId
#define UiaRootObjectId -25
#endif
#ifndef UiaAppendRuntimeId
#define UiaAppendRuntimeId 3
#endif
#ifndef UIA_E_ELEMENTNOTENABLED
#define UIA_E_ELEMENTNOTENABLED static_cast<HRESULT>(0x80040200)
#define UIA_E_ELEMENTNOTAVAILABLE static_cast<HRESULT>(0x80040201)
#define UIA_E_NOTSUPPORTED static_cast<HRESULT>(0x80040204)
#define UIA_E_INVALIDOPERATION static_cast<HRESULT>(0x80131509)
#endif

namespace uia {

// Control types.
inline constexpr CONTROLTYPEID kButton = 50000;
inline constexpr CONTROLTYPEID kCheckBox = 50002;
inline constexpr CONTROLTYPEID kEdit = 50004;
inline constexpr CONTROLTYPEID kHyperlink = 50005;
inline constexpr CONTROLTYPEID kListItem = 50007;
inline constexpr CONTROLTYPEID kList = 50008;
inline constexpr CONTROLTYPEID kTab = 50018;
inline constexpr CONTROLTYPEID kTabItem = 50019;
inline constexpr CONTROLTYPEID kText = 50020;
inline constexpr CONTROLTYPEID kWindow = 50032;

// Events.
inline constexpr EVENTID kAutomationFocusChanged = 20005;
inline constexpr EVENTID kLiveRegionChanged = 20024;

// LiveSetting values.
inline constexpr int kLiveOff = 0;
inline constexpr int kLivePolite = 1;

}  // namespace uia

#ifndef __IToggleProvider_INTERFACE_DEFINED__
#define __IToggleProvider_INTERFACE_DEFINED__

enum ToggleState { ToggleState_Off = 0, ToggleState_On = 1, ToggleState_Indeterminate = 2 };

MIDL_INTERFACE("56d00bd0-c4f4-433c-a836-1a52a57e0892")
IToggleProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Toggle() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ToggleState(enum ToggleState * pRetVal) = 0;
};
__CRT_UUID_DECL(IToggleProvider, 0x56d00bd0, 0xc4f4, 0x433c, 0xa8, 0x36, 0x1a, 0x52, 0xa5, 0x7e, 0x08, 0x92)

#endif

#ifndef __IInvokeProvider_INTERFACE_DEFINED__
#define __IInvokeProvider_INTERFACE_DEFINED__

MIDL_INTERFACE("54fcb24b-e18e-47a2-b4d3-eccbe77599a2")
IInvokeProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};
__CRT_UUID_DECL(IInvokeProvider, 0x54fcb24b, 0xe18e, 0x47a2, 0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2)

#endif

#ifndef __ISelectionItemProvider_INTERFACE_DEFINED__
#define __ISelectionItemProvider_INTERFACE_DEFINED__

MIDL_INTERFACE("2acad808-b2d4-452d-a407-91ff1ad167b2")
ISelectionItemProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL * pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple * *pRetVal) = 0;
};
__CRT_UUID_DECL(ISelectionItemProvider, 0x2acad808, 0xb2d4, 0x452d, 0xa4, 0x07, 0x91, 0xff, 0x1a, 0xd1, 0x67, 0xb2)

#endif

#ifndef __IValueProvider_INTERFACE_DEFINED__
#define __IValueProvider_INTERFACE_DEFINED__

MIDL_INTERFACE("c7935180-6fb3-4201-b174-7df73adbf64a")
IValueProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR val) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR * pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL * pRetVal) = 0;
};
__CRT_UUID_DECL(IValueProvider, 0xc7935180, 0x6fb3, 0x4201, 0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a)

#endif
