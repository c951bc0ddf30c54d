#include "app/accessibility_win32.h"

#include <mutex>

#include "app/automation_provider_win32.h"
#include "app/window_win32.h"
#include "base/com_ptr_win32.h"

namespace {

template <class Function>
void lookUp(HMODULE module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

class WindowAccessibility final : public AccessibilityHost {
public:
    WindowAccessibility() : shared_(std::make_shared<AutomationShared>()) {}

    const std::shared_ptr<AutomationShared>& shared() const { return shared_; }

    // uiautomationcore.dll, from the system folder, once; it stays loaded for the providers clients hold.
    const UiaApi& api() {
        std::call_once(loaded_, [this] {
            const HMODULE module = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
            if (module == nullptr) {
                return;
            }
            UiaApi& api = shared_->api;
            lookUp(module, "UiaReturnRawElementProvider", api.returnRawElementProvider);
            lookUp(module, "UiaHostProviderFromHwnd", api.hostProviderFromHwnd);
            lookUp(module, "UiaRaiseAutomationEvent", api.raiseAutomationEvent);
            lookUp(module, "UiaRaiseAutomationPropertyChangedEvent", api.raisePropertyChangedEvent);
            lookUp(module, "UiaClientsAreListening", api.clientsAreListening);
        });
        return shared_->api;
    }

    void handOut() {
        if (!handedOut_.exchange(true)) {
            // The first client: the loop, asleep maybe, draws a frame for it to read.
            if (const HWND window = shared_->window.load()) {
                PostMessageW(window, kWakeMessage, 0, 0);
            }
        }
    }

    // Built only once a client has asked for this window's tree, and then while UI Automation says some
    // client listens to events, or while a client keeps asking (one that reads without listening).
    bool clientsListening() override {
        if (!handedOut_.load()) {
            return false;
        }
        const UiaApi& uia = shared_->api;
        if (uia.clientsAreListening != nullptr && uia.clientsAreListening() != FALSE) {
            return true;
        }
        return GetTickCount64() - shared_->lastAsked.load() < kClientQuietMilliseconds;
    }
    AccessibilityTable& table() override { return shared_->table; }

    void focusChanged(ImGuiID id) override { raise(id, uia::kAutomationFocusChanged); }
    void liveTextChanged(ImGuiID id) override { raise(id, uia::kLiveRegionChanged); }
    void toggleChanged(ImGuiID id, bool on) override {
        if (shared_->api.raisePropertyChangedEvent == nullptr || !eventsHeard()) {
            return;
        }
        ComPtr<IRawElementProviderSimple> element;
        *element.put() = newElementProvider(shared_, id);
        VARIANT before;
        VARIANT after;
        VariantInit(&before);
        VariantInit(&after);
        before.vt = VT_I4;
        before.lVal = on ? ToggleState_Off : ToggleState_On;
        after.vt = VT_I4;
        after.lVal = on ? ToggleState_On : ToggleState_Off;
        shared_->api.raisePropertyChangedEvent(element.get(), UIA_ToggleToggleStatePropertyId, before, after);
    }

private:
    // Events only while a client has subscribed to some, as UI Automation asks of providers: a client that only
    // reads (the tree is built for it too) hears none, and each raise is a call into UI Automation from the
    // frame loop. (Wine 8's UiaClientsAreListening always says no, so under Wine none is raised.)
    bool eventsHeard() const {
        const UiaApi& uia = shared_->api;
        return uia.clientsAreListening != nullptr && uia.clientsAreListening() != FALSE;
    }

    void raise(ImGuiID id, EVENTID event) {
        if (shared_->api.raiseAutomationEvent == nullptr || !eventsHeard()) {
            return;
        }
        ComPtr<IRawElementProviderSimple> element;
        *element.put() = newElementProvider(shared_, id);
        shared_->api.raiseAutomationEvent(element.get(), event);
    }

    std::shared_ptr<AutomationShared> shared_;
    std::once_flag loaded_;
    std::atomic<bool> handedOut_{false};
};

WindowAccessibility& instance() {
    // Never destroyed: a client may call a provider it holds until the very end of the process.
    static WindowAccessibility* const host = new WindowAccessibility();
    return *host;
}

}  // namespace

AccessibilityHost& windowAccessibility() {
    return instance();
}

void attachAccessibility(HWND window) {
    instance().shared()->uiThread = GetCurrentThreadId();
    instance().shared()->window.store(window);
}

void detachAccessibility(HWND window) {
    WindowAccessibility& host = instance();
    if (host.shared()->window.load() != window) {
        return;
    }
    host.shared()->window.store(nullptr);
    // Clients let go of what they hold of this window's tree.
    if (host.api().returnRawElementProvider != nullptr) {
        host.api().returnRawElementProvider(window, 0, 0, nullptr);
    }
}

bool answerAutomationRequest(HWND window, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (static_cast<LONG>(static_cast<DWORD>(lParam)) != UiaRootObjectId) {
        return false;
    }
    WindowAccessibility& host = instance();
    if (host.shared()->window.load() != window || host.api().returnRawElementProvider == nullptr) {
        return false;
    }
    ComPtr<IRawElementProviderSimple> root;
    *root.put() = newRootProvider(host.shared());
    result = host.api().returnRawElementProvider(window, wParam, lParam, root.get());
    // Noted as every question of a client is: one that comes back after the tree was dropped wakes the loop,
    // which draws the frame that builds it again (the loop may sleep until the user does something).
    host.shared()->noteAsked();
    host.handOut();
    return true;
}

IRawElementProviderSimple* newAccessibilityRoot() {
    WindowAccessibility& host = instance();
    host.api();
    return newRootProvider(host.shared());
}
