// The window's UI Automation provider in the process, under Wine: a window of the test's own answers
// WM_GETOBJECT through the program's window procedure, and the real App publishes its frames into the
// provider's table. The tree is walked from the root by the provider's own interfaces (names, control types,
// the tabs' selection, the cards' toggle states, bounding rectangles, hit testing, the focus), a tab selected
// and a card toggled through their patterns; and, as far as Wine's uiautomationcore goes, read by UI
// Automation's own client functions through the window handle.
#include <windows.h>
// After windows.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <type_traits>
#include <vector>

#include "app/accessibility_win32.h"
#include "app/app.h"
#include "app/uia_win32.h"
#include "app/window_win32.h"
#include "base/com_ptr_win32.h"
#include "base/wide_text.h"
#include "store/scoped_data_folder.h"
#include "ui/headless_ui.h"
#include "wait_until.h"

namespace {

// Everything but the automation request goes to the system: the test drives the App itself.
LRESULT CALLBACK testWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETOBJECT) {
        return wndProc(window, message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND createTestWindow() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = testWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QelAutomationTest";
    RegisterClassExW(&wc);
    // A message-only window: Wine makes those without a display, and the test draws nothing into it.
    return CreateWindowExW(0, wc.lpszClassName, L"Qel automation test", 0, 100, 50,
                           static_cast<int>(HeadlessUi::kWidth), static_cast<int>(HeadlessUi::kHeight), HWND_MESSAGE,
                           nullptr, wc.hInstance, nullptr);
}

// A property of a provider as text, or empty.
std::string textProperty(IRawElementProviderSimple* element, PROPERTYID property) {
    VARIANT v;
    VariantInit(&v);
    std::string text;
    if (SUCCEEDED(element->GetPropertyValue(property, &v)) && v.vt == VT_BSTR && v.bstrVal != nullptr) {
        text = toUtf8(std::wstring_view(v.bstrVal, SysStringLen(v.bstrVal)));
    }
    VariantClear(&v);
    return text;
}

int intProperty(IRawElementProviderSimple* element, PROPERTYID property) {
    VARIANT v;
    VariantInit(&v);
    const int value = SUCCEEDED(element->GetPropertyValue(property, &v)) && v.vt == VT_I4 ? v.lVal : -1;
    VariantClear(&v);
    return value;
}

template <class Interface, class From>
ComPtr<Interface> query(From* from) {
    ComPtr<Interface> to;
    if (from != nullptr) {
        from->QueryInterface(__uuidof(Interface), to.putVoid());
    }
    return to;
}

// One element of the tree as the provider describes it.
struct Element {
    ComPtr<IRawElementProviderSimple> provider;
    std::string name;
    int type = -1;
};

std::vector<Element> childrenOf(IRawElementProviderFragment* parent) {
    std::vector<Element> out;
    ComPtr<IRawElementProviderFragment> child;
    parent->Navigate(NavigateDirection_FirstChild, child.put());
    while (child) {
        Element e;
        e.provider = query<IRawElementProviderSimple>(child.get());
        e.name = textProperty(e.provider.get(), UIA_NamePropertyId);
        e.type = intProperty(e.provider.get(), UIA_ControlTypePropertyId);
        out.push_back(std::move(e));
        ComPtr<IRawElementProviderFragment> next;
        child->Navigate(NavigateDirection_NextSibling, next.put());
        child = std::move(next);
    }
    return out;
}

const Element* named(const std::vector<Element>& elements, int type, const std::string& name) {
    for (const Element& e : elements) {
        if (e.type == type && e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

std::vector<Element> childrenOf(const Element& element) {
    return childrenOf(query<IRawElementProviderFragment>(element.provider.get()).get());
}

class AutomationOnWine : public ::testing::Test {
protected:
    AutomationOnWine() : ui(app) {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        data.markWhatsNewSeen();
        app.isAdmin = true;
        app.initialize();
        app.readBacks.startPending = false;
        for (auto& state : app.catalog.states) {
            state.store(static_cast<int32_t>(TweakState::NotApplied));
        }
        window = createTestWindow();
        attachAccessibility(window);
        app.accessibility = &windowAccessibility();
        ui.moveMouse(ImVec2(700.0f, HeadlessUi::kHeight - 10.0f));
    }
    ~AutomationOnWine() override {
        detachAccessibility(window);
        DestroyWindow(window);
        CoUninitialize();
    }

    // What a client's first request does: the window hands out its root, and the frames build the tree.
    void connect() {
        const LRESULT answer = wndProc(window, WM_GETOBJECT, 0, static_cast<LPARAM>(UiaRootObjectId));
        EXPECT_NE(answer, 0) << "UiaReturnRawElementProvider gave nothing";
        ui.frames(2);
        root = ComPtr<IRawElementProviderSimple>();
        *root.put() = newAccessibilityRoot();
        rootFragment = query<IRawElementProviderFragment>(root.get());
        ASSERT_TRUE(rootFragment);
    }
    std::vector<Element> top() { return childrenOf(rootFragment.get()); }

    ScopedDataFolder data;
    App app;
    HeadlessUi ui;
    HWND window = nullptr;
    ComPtr<IRawElementProviderSimple> root;
    ComPtr<IRawElementProviderFragment> rootFragment;
};

TEST_F(AutomationOnWine, TheTreeFromTheRootHoldsTheTabsTheSearchAndTheCaptionButtons) {
    ASSERT_NE(window, nullptr);
    connect();
    ASSERT_TRUE(rootFragment);
    const std::vector<Element> elements = top();
    ASSERT_FALSE(elements.empty());
    const Element* tabs = named(elements, uia::kTab, "Pages");
    ASSERT_NE(tabs, nullptr);
    const std::vector<Element> items = childrenOf(*tabs);
    ASSERT_EQ(items.size(), static_cast<size_t>(kPageCount));
    for (int p = 0; p < kPageCount; ++p) {
        EXPECT_EQ(items[static_cast<size_t>(p)].type, uia::kTabItem);
        EXPECT_EQ(items[static_cast<size_t>(p)].name, navLabels[p]);
        const auto selection = query<ISelectionItemProvider>(items[static_cast<size_t>(p)].provider.get());
        ASSERT_TRUE(selection) << navLabels[p];
        BOOL selected = FALSE;
        selection->get_IsSelected(&selected);
        EXPECT_EQ(selected != FALSE, p == static_cast<int>(Page::Dashboard)) << navLabels[p];
    }
    EXPECT_NE(named(elements, uia::kEdit, "Search tweaks"), nullptr);
    EXPECT_NE(named(elements, uia::kButton, "Minimize"), nullptr);
    EXPECT_NE(named(elements, uia::kButton, "Close"), nullptr);

    // A parent, seen from its child, is the element it came from; the outermost ones' parent is the root.
    const auto firstTab = query<IRawElementProviderFragment>(items[0].provider.get());
    ComPtr<IRawElementProviderFragment> parent;
    firstTab->Navigate(NavigateDirection_Parent, parent.put());
    ASSERT_TRUE(parent);
    EXPECT_EQ(textProperty(query<IRawElementProviderSimple>(parent.get()).get(), UIA_NamePropertyId), "Pages");
    ComPtr<IRawElementProviderFragment> above;
    parent->Navigate(NavigateDirection_Parent, above.put());
    EXPECT_TRUE(query<IRawElementProviderFragmentRoot>(above.get())) << "the root";

    // Where a tab is, on the screen: the window's place plus its place in the window.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    UiaRect rect{};
    firstTab->get_BoundingRectangle(&rect);
    const ImVec2 centre = ui.navItemCentre(0);
    const double x = origin.x + centre.x;
    const double y = origin.y + centre.y;
    EXPECT_LT(rect.left, x);
    EXPECT_GT(rect.left + rect.width, x);
    EXPECT_LT(rect.top, y);
    EXPECT_GT(rect.top + rect.height, y);
    const auto fragmentRoot = query<IRawElementProviderFragmentRoot>(root.get());
    ComPtr<IRawElementProviderFragment> hit;
    fragmentRoot->ElementProviderFromPoint(x, y, hit.put());
    ASSERT_TRUE(hit);
    EXPECT_EQ(textProperty(query<IRawElementProviderSimple>(hit.get()).get(), UIA_NamePropertyId), "Dashboard");
}

TEST_F(AutomationOnWine, SelectingATabAndTogglingACardThroughTheirPatternsShowsInTheNextFramesTree) {
    connect();
    const std::vector<Element> outermost = top();
    const Element* tabs = named(outermost, uia::kTab, "Pages");
    ASSERT_NE(tabs, nullptr);
    const std::vector<Element> items = childrenOf(*tabs);
    const Element* privacy = named(items, uia::kTabItem, "Privacy");
    ASSERT_NE(privacy, nullptr);
    ASSERT_EQ(query<ISelectionItemProvider>(privacy->provider.get())->Select(), S_OK);
    ui.frames(2);
    EXPECT_EQ(app.page, Page::Privacy);

    const std::vector<Element> page = top();
    const Element* list = named(page, uia::kList, "Privacy");
    ASSERT_NE(list, nullptr);
    const std::vector<Element> rows = childrenOf(*list);
    ASSERT_EQ(rows.size(), app.visibleTweaks.size());
    const Tweak& first = app.catalog.tweaks[static_cast<size_t>(app.visibleTweaks[0])];
    EXPECT_EQ(rows[0].type, uia::kListItem);
    EXPECT_EQ(rows[0].name, first.title);
    EXPECT_EQ(textProperty(rows[0].provider.get(), UIA_ItemStatusPropertyId), "Not applied");
    const std::vector<Element> inCard = childrenOf(rows[0]);
    const Element* box = named(inCard, uia::kCheckBox, first.title);
    ASSERT_NE(box, nullptr);
    const auto toggle = query<IToggleProvider>(box->provider.get());
    ASSERT_TRUE(toggle);
    ToggleState state = ToggleState_Indeterminate;
    toggle->get_ToggleState(&state);
    EXPECT_EQ(state, ToggleState_Off);
    EXPECT_FALSE(query<IInvokeProvider>(box->provider.get())) << "a check box toggles, it is not invoked";

    ASSERT_EQ(toggle->Toggle(), S_OK);
    ui.frame();
    EXPECT_EQ(app.staged[static_cast<size_t>(app.visibleTweaks[0])], 1);
    ui.frame();
    toggle->get_ToggleState(&state);
    EXPECT_EQ(state, ToggleState_On);
    const std::vector<Element> staged = top();
    const Element* review = named(staged, uia::kButton, "Review  1");
    ASSERT_NE(review, nullptr);
    ASSERT_EQ(query<IInvokeProvider>(review->provider.get())->Invoke(), S_OK);
    ui.frames(2);
    EXPECT_EQ(app.overlay, Overlay::Review);
    EXPECT_NE(named(top(), uia::kWindow, "Review changes"), nullptr);

    // The keyboard's focus (the review's Apply) is the root's focus, and says so.
    ComPtr<IRawElementProviderFragment> focus;
    query<IRawElementProviderFragmentRoot>(root.get())->GetFocus(focus.put());
    ASSERT_TRUE(focus);
    const auto focused = query<IRawElementProviderSimple>(focus.get());
    EXPECT_EQ(textProperty(focused.get(), UIA_NamePropertyId), "Apply");
    VARIANT has;
    VariantInit(&has);
    focused->GetPropertyValue(UIA_HasKeyboardFocusPropertyId, &has);
    EXPECT_EQ(has.vt, VT_BOOL);
    EXPECT_EQ(has.boolVal, VARIANT_TRUE);
    // The page under the overlay takes nothing from a client.
    EXPECT_EQ(toggle->Toggle(), UIA_E_ELEMENTNOTENABLED);
}

TEST_F(AutomationOnWine, AControlThatWentIsNoLongerAvailable) {
    connect();
    const std::vector<Element> elements = top();
    const Element* search = named(elements, uia::kEdit, "Search tweaks");
    ASSERT_NE(search, nullptr);
    ComPtr<IRawElementProviderSimple> kept(std::move(const_cast<Element*>(search)->provider));
    detachAccessibility(window);
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(kept->GetPropertyValue(UIA_NamePropertyId, &v), UIA_E_ELEMENTNOTAVAILABLE);
    attachAccessibility(window);
}

TEST_F(AutomationOnWine, AClientThatComesBackAfterTheTreeWasDroppedWakesTheSleepingLoop) {
    connect();
    ASSERT_FALSE(top().empty());
    // Nobody asks for a while: the frames stop building the tree and drop it.
    ASSERT_TRUE(waitUntil(
        "the tree dropped once no client asked",
        [&] {
            ui.frame();
            return !app.controls.accessible();
        },
        std::chrono::seconds(20)));
    MSG message;
    while (PeekMessageW(&message, window, kWakeMessage, kWakeMessage, PM_REMOVE)) {
    }
    // A client asks again: the loop, asleep until the user does something, is woken to draw the frame that
    // builds the tree, and the client reads the window's controls instead of an empty window.
    EXPECT_NE(wndProc(window, WM_GETOBJECT, 0, static_cast<LPARAM>(UiaRootObjectId)), 0);
    EXPECT_TRUE(PeekMessageW(&message, window, kWakeMessage, kWakeMessage, PM_REMOVE)) << "no wake was posted";
    ui.frame();
    EXPECT_TRUE(app.controls.accessible());
    EXPECT_NE(named(top(), uia::kEdit, "Search tweaks"), nullptr);
}

// UI Automation's own client, as far as Wine 8's uiautomationcore has it: finding the window's node, reading
// properties and walking the tree. Its client-side pattern calls (SelectionItemPattern_Select,
// TogglePattern_Toggle, ...) are unimplemented stubs there that end the process; the patterns are used through
// the provider's own interfaces above. The declarations are in the part of MinGW-w64's headers that C++ cannot
// include (app/uia_win32.h); these follow the Windows SDK's.
struct UiaClient {
    using Node = void*;
    struct Condition {
        int type;  // ConditionType_True: 0
    };
    struct CacheRequest {
        Condition* viewCondition;
        int scope;  // TreeScope_Element: 1
        PROPERTYID* properties;
        int propertyCount;
        PATTERNID* patterns;
        int patternCount;
        int elementMode;  // AutomationElementMode_Full: 1
    };
    HRESULT(WINAPI* nodeFromHandle)(HWND, Node*) = nullptr;
    HRESULT(WINAPI* getPropertyValue)(Node, PROPERTYID, VARIANT*) = nullptr;
    HRESULT(WINAPI* navigate)(Node, NavigateDirection, Condition*, CacheRequest*, SAFEARRAY**, BSTR*) = nullptr;
    HRESULT(WINAPI* nodeFromVariant)(VARIANT*, Node*) = nullptr;
    BOOL(WINAPI* release)(Node) = nullptr;

    UiaClient() {
        const HMODULE module = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        const auto look = [&](const char* name, auto& function) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                reinterpret_cast<void*>(GetProcAddress(module, name)));
        };
        look("UiaNodeFromHandle", nodeFromHandle);
        look("UiaGetPropertyValue", getPropertyValue);
        look("UiaNavigate", navigate);
        look("UiaHUiaNodeFromVariant", nodeFromVariant);
        look("UiaNodeRelease", release);
    }
    bool complete() const { return nodeFromHandle && getPropertyValue && navigate && nodeFromVariant && release; }
    int integer(Node node, PROPERTYID property) const {
        VARIANT v;
        VariantInit(&v);
        const int value = SUCCEEDED(getPropertyValue(node, property, &v)) && v.vt == VT_I4 ? v.lVal : -1;
        VariantClear(&v);
        return value;
    }
    std::string text(Node node, PROPERTYID property) const {
        VARIANT v;
        VariantInit(&v);
        std::string out;
        if (SUCCEEDED(getPropertyValue(node, property, &v)) && v.vt == VT_BSTR && v.bstrVal != nullptr) {
            out = toUtf8(std::wstring_view(v.bstrVal, SysStringLen(v.bstrVal)));
        }
        VariantClear(&v);
        return out;
    }

    std::string name(Node node) const { return text(node, UIA_NamePropertyId); }
    // The node in that direction, or null; the caller releases it.
    Node step(Node from, NavigateDirection direction) const {
        Condition all{0};
        CacheRequest request{&all, 1, nullptr, 0, nullptr, 0, 1};
        SAFEARRAY* data = nullptr;
        BSTR structure = nullptr;
        Node to = nullptr;
        if (SUCCEEDED(navigate(from, direction, &all, &request, &data, &structure)) && data != nullptr) {
            LONG index[2] = {0, 0};
            VARIANT v;
            VariantInit(&v);
            if (SUCCEEDED(SafeArrayGetElement(data, index, &v))) {
                nodeFromVariant(&v, &to);
            }
            SafeArrayDestroy(data);
        }
        SysFreeString(structure);
        return to;
    }
    // The names of the node's children, in order.
    std::vector<std::string> childNames(Node parent) const {
        std::vector<std::string> names;
        Node child = step(parent, NavigateDirection_FirstChild);
        while (child != nullptr) {
            names.push_back(name(child));
            Node next = step(child, NavigateDirection_NextSibling);
            release(child);
            child = next;
        }
        return names;
    }
    // The child of `parent` with that name (and control type, when given), or null; the caller releases it.
    Node child(Node parent, const std::string& wanted, int type = -1) const {
        Node at = step(parent, NavigateDirection_FirstChild);
        while (at != nullptr && (name(at) != wanted || (type >= 0 && integer(at, UIA_ControlTypePropertyId) != type))) {
            Node next = step(at, NavigateDirection_NextSibling);
            release(at);
            at = next;
        }
        return at;
    }
};

// Nodes released when the test is done with them.
class Held {
public:
    Held(const UiaClient& client, UiaClient::Node node) : client_(client), node_(node) {}
    ~Held() {
        if (node_ != nullptr) {
            client_.release(node_);
        }
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    UiaClient::Node get() const { return node_; }

private:
    const UiaClient& client_;
    UiaClient::Node node_;
};

TEST_F(AutomationOnWine, UiAutomationsOwnClientReadsTheTreeThroughTheWindowHandle) {
    const UiaClient client;
    ASSERT_TRUE(client.complete());
    UiaClient::Node handle = nullptr;
    ASSERT_EQ(client.nodeFromHandle(window, &handle), S_OK) << "the window answers WM_GETOBJECT";
    const Held root(client, handle);
    ui.frames(2);  // the tree, built once the window was asked

    const std::vector<std::string> outermost = client.childNames(root.get());
    EXPECT_NE(std::find(outermost.begin(), outermost.end(), "Search tweaks"), outermost.end());
    EXPECT_EQ(outermost.back(), "Enable System Restore") << "the dashboard, as drawn";
    const Held tabs(client, client.child(root.get(), "Pages"));
    ASSERT_NE(tabs.get(), nullptr);
    EXPECT_EQ(client.integer(tabs.get(), UIA_ControlTypePropertyId), uia::kTab);
    EXPECT_EQ(client.childNames(tabs.get()), std::vector<std::string>(navLabels, navLabels + kPageCount));

    const Held privacy(client, client.child(tabs.get(), "Privacy"));
    ASSERT_NE(privacy.get(), nullptr);
    EXPECT_EQ(client.integer(privacy.get(), UIA_ControlTypePropertyId), uia::kTabItem);

    // Another page and a card staged by keyboard: the client reads them through the same nodes' parents.
    ui.press(ImGuiKey_Tab, ImGuiMod_Ctrl);
    ASSERT_EQ(app.page, Page::Privacy);

    const Tweak& first = app.catalog.tweaks[static_cast<size_t>(app.visibleTweaks[0])];
    const Held list(client, client.child(root.get(), "Privacy", uia::kList));
    ASSERT_NE(list.get(), nullptr);
    const Held card(client, client.child(list.get(), first.title));
    ASSERT_NE(card.get(), nullptr);
    EXPECT_EQ(client.text(card.get(), UIA_ItemStatusPropertyId), "Not applied");
    const Held box(client, client.child(card.get(), first.title, uia::kCheckBox));
    ASSERT_NE(box.get(), nullptr);
    ui.press(ImGuiKey_Tab);
    ui.press(ImGuiKey_Tab);
    ui.press(ImGuiKey_Space);
    ASSERT_EQ(app.staged[static_cast<size_t>(app.visibleTweaks[0])], 1);
    const std::vector<std::string> staged = client.childNames(root.get());
    EXPECT_NE(std::find(staged.begin(), staged.end(), "1 selected"), staged.end());
}

}  // namespace
