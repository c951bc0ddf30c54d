/*
 * Exposes the last drawn frame's controls to UI Automation clients as a tree of COM providers.
 * RootProvider stands for the window, and each ElementProvider holds only a control's ImGuiID and
 * the AutomationShared state. Every query looks the id up again in the latest AccessibleFrame
 * through the table's read, so a provider outlives frames and reports the element not available
 * once its control stops being drawn. Requests from a client are never run on the client's thread.
 * They are queued on the table, and the window is woken with kWakeMessage so the next frame
 * carries them out.
 */
#include "app/automation_provider_win32.h"

#include <oleauto.h>

#include <string>

#include "app/window_win32.h"
#include "base/wide_text.h"

namespace {

// --- the tree of the last frame ---

int indexOf(const AccessibleFrame& frame, ImGuiID id) {
    // A linear search by id; -1 when the last frame did not draw the control.
    for (size_t i = 0; i < frame.nodes.size(); ++i) {
        if (frame.nodes[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The first or last node whose parent is `parent` (-1: the window).
int childOf(const AccessibleFrame& frame, int parent, bool last) {
    int found = -1;
    // The scan starts just past the parent, which relies on every child being listed after its
    // parent. With `last`, it runs to the end and keeps the final match.
    for (size_t i = static_cast<size_t>(parent + 1); i < frame.nodes.size(); ++i) {
        if (frame.nodes[i].parent == parent) {
            found = static_cast<int>(i);
            if (!last) {
                break;
            }
        }
    }
    return found;
}

int siblingOf(const AccessibleFrame& frame, int node, int step) {
    const int parent = frame.nodes[static_cast<size_t>(node)].parent;
    // The walk runs forward or backward by `step` and returns the nearest node with the same
    // parent; -1 when there is none in that direction.
    for (int i = node + step; i >= 0 && i < static_cast<int>(frame.nodes.size()); i += step) {
        if (frame.nodes[static_cast<size_t>(i)].parent == parent) {
            return i;
        }
        // Walking backward, reaching the parent itself means there are no earlier siblings.
        if (i == parent) {
            break;  // walked back out of the parent
        }
    }
    return -1;
}

// Counts the node and each of its ancestors, so an outermost control has depth 1 and its child has
// depth 2.
int depthOf(const AccessibleFrame& frame, int node) {
    int depth = 0;
    for (int i = node; i >= 0; i = frame.nodes[static_cast<size_t>(i)].parent) {
        ++depth;
    }
    return depth;
}

// True when `ancestor` is the node itself or any node on its parent chain.
bool within(const AccessibleFrame& frame, int node, int ancestor) {
    for (int i = node; i >= 0; i = frame.nodes[static_cast<size_t>(i)].parent) {
        if (i == ancestor) {
            return true;
        }
    }
    return false;
}

CONTROLTYPEID controlType(ControlRole role) {
    switch (role) {
        case ControlRole::Window:
            return uia::kWindow;
        case ControlRole::TabList:
            return uia::kTab;
        case ControlRole::TabItem:
            return uia::kTabItem;
        case ControlRole::Edit:
            return uia::kEdit;
        case ControlRole::List:
            return uia::kList;
        case ControlRole::ListItem:
            return uia::kListItem;
        case ControlRole::CheckBox:
            return uia::kCheckBox;
        case ControlRole::Button:
            return uia::kButton;
        case ControlRole::Link:
            return uia::kHyperlink;
        case ControlRole::Text:
            return uia::kText;
    }
    // A role outside the switch is reported as text.
    return uia::kText;
}

bool focusable(const AccessibleNode& node) {
    // A disabled control never takes keyboard focus, whatever its role.
    if ((node.flags & control::kDisabled) != 0) {
        return false;
    }
    switch (node.role) {
        case ControlRole::TabItem:
        case ControlRole::Edit:
        case ControlRole::CheckBox:
        case ControlRole::Button:
        case ControlRole::Link:
            return true;
        case ControlRole::ListItem:
            // List items take focus only when the frame marked them focusable.
            return (node.flags & control::kFocusable) != 0;
        default:
            return false;
    }
}

void setText(VARIANT* v, const std::string& utf8) {
    const std::wstring wide = toWide(utf8);
    v->vt = VT_BSTR;
    // The BSTR is built with an explicit length from the UTF-16 conversion, and the VARIANT's
    // receiver becomes its owner.
    v->bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

void setBool(VARIANT* v, bool value) {
    v->vt = VT_BOOL;
    v->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void setInt(VARIANT* v, int value) {
    v->vt = VT_I4;
    v->lVal = value;
}

UiaRect screenRect(HWND window, const AccessibleNode& node) {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // The node's box is in client coordinates; shifting it by the client origin's screen position
    // gives the rectangle that UI Automation expects.
    return UiaRect{origin.x + node.min.x, origin.y + node.min.y, node.max.x - node.min.x, node.max.y - node.min.y};
}

// --- the COM objects ---

// One reference count for every interface of an object.
template <class... Interfaces>
class ComObject : public Interfaces... {
public:
    // The count starts at 1, so a freshly created object already holds the reference that is
    // handed to the caller; the code returns new objects without calling AddRef.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            // The destructor is protected and virtual, so the last Release is the only way an
            // object is destroyed.
            delete this;
        }
        return left;
    }

protected:
    virtual ~ComObject() = default;

private:
    // The count is atomic because clients call in from their own threads.
    std::atomic<ULONG> references_{1};
};

template <class Interface, class Object>
HRESULT hand(Object* object, void** out) {
    *out = static_cast<Interface*>(object);
    object->AddRef();
    return S_OK;
}

class RootProvider;

// Provides one control of the frame, identified only by its ImGuiID. The pattern interfaces it
// implements are offered only when its current role calls for them.
class ElementProvider final : public ComObject<IRawElementProviderSimple, IRawElementProviderFragment, IToggleProvider,
                                               IInvokeProvider, ISelectionItemProvider, IValueProvider> {
public:
    ElementProvider(std::shared_ptr<AutomationShared> shared, ImGuiID id) : shared_(std::move(shared)), id_(id) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = nullptr;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IRawElementProviderSimple)) {
            return hand<IRawElementProviderSimple>(this, out);
        }
        if (riid == __uuidof(IRawElementProviderFragment)) {
            return hand<IRawElementProviderFragment>(this, out);
        }
        // The patterns, only where the control has them.
        const PATTERNID pattern = patternOfRole();
        if (riid == __uuidof(IToggleProvider) && pattern == UIA_TogglePatternId) {
            return hand<IToggleProvider>(this, out);
        }
        if (riid == __uuidof(IInvokeProvider) && pattern == UIA_InvokePatternId) {
            return hand<IInvokeProvider>(this, out);
        }
        if (riid == __uuidof(ISelectionItemProvider) && pattern == UIA_SelectionItemPatternId) {
            return hand<ISelectionItemProvider>(this, out);
        }
        if (riid == __uuidof(IValueProvider) && pattern == UIA_ValuePatternId) {
            return hand<IValueProvider>(this, out);
        }
        return E_NOINTERFACE;
    }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(enum ProviderOptions* out) override {
        *out = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** out) override {
        *out = nullptr;
        // An unavailable control gives 0 from patternOfRole, so a request returns S_OK with a null
        // provider rather than an error.
        if (pattern == 0 || pattern != patternOfRole()) {
            return S_OK;
        }
        switch (pattern) {
            case UIA_TogglePatternId:
                return hand<IToggleProvider>(this, reinterpret_cast<void**>(out));
            case UIA_InvokePatternId:
                return hand<IInvokeProvider>(this, reinterpret_cast<void**>(out));
            case UIA_SelectionItemPatternId:
                return hand<ISelectionItemProvider>(this, reinterpret_cast<void**>(out));
            case UIA_ValuePatternId:
                return hand<IValueProvider>(this, reinterpret_cast<void**>(out));
            default:
                return S_OK;
        }
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* out) override {
        // Properties not handled below stay VT_EMPTY, which lets UI Automation supply its
        // defaults.
        out->vt = VT_EMPTY;
        return withNode([&](const AccessibleFrame& frame, int i) {
            const AccessibleNode& node = frame.nodes[static_cast<size_t>(i)];
            switch (property) {
                case UIA_ControlTypePropertyId:
                    setInt(out, controlType(node.role));
                    break;
                case UIA_NamePropertyId:
                    setText(out, node.name);
                    break;
                case UIA_ItemStatusPropertyId:
                    // An empty status is left unset rather than reported as an empty string.
                    if (!node.status.empty()) {
                        setText(out, node.status);
                    }
                    break;
                case UIA_ValueValuePropertyId:
                    // Only edit fields report a value, even if other roles carry one.
                    if (node.role == ControlRole::Edit) {
                        setText(out, node.value);
                    }
                    break;
                case UIA_IsKeyboardFocusablePropertyId:
                    setBool(out, focusable(node));
                    break;
                case UIA_HasKeyboardFocusPropertyId:
                    // Focus is matched by id against the frame's focused control rather than read
                    // from the node's flags.
                    setBool(out, frame.focused == id_);
                    break;
                case UIA_IsEnabledPropertyId:
                    setBool(out, (node.flags & control::kDisabled) == 0);
                    break;
                case UIA_IsOffscreenPropertyId:
                    setBool(out, (node.flags & control::kOffscreen) != 0);
                    break;
                case UIA_LiveSettingPropertyId:
                    setInt(out, (node.flags & control::kLive) != 0 ? uia::kLivePolite : uia::kLiveOff);
                    break;
                default:
                    break;
            }
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) override {
        *out = nullptr;
        return S_OK;
    }

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(enum NavigateDirection direction, IRawElementProviderFragment** out) override;
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override {
        *out = SafeArrayCreateVector(VT_I4, 0, 2);
        if (*out == nullptr) {
            return E_OUTOFMEMORY;
        }
        LONG index = 0;
        // UiaAppendRuntimeId followed by the id makes the runtime id unique under the host
        // window's own id.
        int part = UiaAppendRuntimeId;
        SafeArrayPutElement(*out, &index, &part);
        index = 1;
        part = static_cast<int>(id_);
        SafeArrayPutElement(*out, &index, &part);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(struct UiaRect* out) override {
        *out = UiaRect{0, 0, 0, 0};
        const HWND window = shared_->window.load();
        return withNode([&](const AccessibleFrame& frame, int i) {
            const AccessibleNode& node = frame.nodes[static_cast<size_t>(i)];
            // An offscreen control keeps the empty rectangle set above.
            if ((node.flags & control::kOffscreen) == 0) {
                *out = screenRect(window, node);
            }
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override {
        *out = nullptr;
        return S_OK;
    }
    // Focus is requested even for a disabled control, since needsEnabled is false.
    HRESULT STDMETHODCALLTYPE SetFocus() override { return ask(AutomationAction::Focus, false); }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** out) override;

    // IToggleProvider
    HRESULT STDMETHODCALLTYPE Toggle() override { return ask(AutomationAction::Press, true); }
    HRESULT STDMETHODCALLTYPE get_ToggleState(enum ToggleState* out) override {
        return withNode([&](const AccessibleFrame& frame, int i) {
            *out =
                (frame.nodes[static_cast<size_t>(i)].flags & control::kChecked) != 0 ? ToggleState_On : ToggleState_Off;
            return S_OK;
        });
    }

    // IInvokeProvider
    HRESULT STDMETHODCALLTYPE Invoke() override { return ask(AutomationAction::Press, true); }

    // ISelectionItemProvider: the page tabs; selecting one shows its page.
    HRESULT STDMETHODCALLTYPE Select() override { return ask(AutomationAction::Press, true); }
    // A tab allows only one selection, so adding to it is the same as selecting.
    HRESULT STDMETHODCALLTYPE AddToSelection() override { return Select(); }
    // The shown page always has one selected tab, so removing the selection is refused.
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return UIA_E_INVALIDOPERATION; }
    HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* out) override {
        return withNode([&](const AccessibleFrame& frame, int i) {
            *out = (frame.nodes[static_cast<size_t>(i)].flags & control::kSelected) != 0 ? TRUE : FALSE;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** out) override {
        *out = nullptr;
        return withNode([&](const AccessibleFrame& frame, int i) {
            const int parent = frame.nodes[static_cast<size_t>(i)].parent;
            // An outermost tab has no container and leaves the result null.
            if (parent >= 0) {
                *out = newElementProvider(shared_, frame.nodes[static_cast<size_t>(parent)].id);
            }
            return S_OK;
        });
    }

    // IValueProvider: a text field's text. It is typed into with the keyboard; a client does not set it.
    HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR) override { return UIA_E_NOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE get_Value(BSTR* out) override {
        *out = nullptr;
        return withNode([&](const AccessibleFrame& frame, int i) {
            const std::wstring wide = toWide(frame.nodes[static_cast<size_t>(i)].value);
            *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* out) override {
        *out = FALSE;
        return S_OK;
    }

private:
    // Runs `use` on this element's node in the last frame's tree, under the table's lock; a control the last
    // frame no longer drew (or a window that is gone) is not available.
    template <class Use>
    HRESULT withNode(Use&& use) const {
        // A cleared window pointer means the window is gone, and every node answers as not
        // available.
        if (shared_->window.load() == nullptr) {
            return UIA_E_ELEMENTNOTAVAILABLE;
        }
        // Each query stamps the time of the last client request; see noteAsked.
        shared_->noteAsked();
        if (GetCurrentThreadId() != shared_->uiThread) {
            // A client that came before a tree was drawn (or after nobody had asked for a while) waits for the
            // frame it woke; the frame loop's own thread cannot.
            shared_->table.waitForFrame(500);
        }
        // The id is looked up again on every call, so the answer always reflects the latest frame
        // and not the one the provider was made from.
        return shared_->table.read([&](const AccessibleFrame& frame) -> HRESULT {
            const int i = indexOf(frame, id_);
            return i < 0 ? static_cast<HRESULT>(UIA_E_ELEMENTNOTAVAILABLE) : use(frame, i);
        });
    }

    PATTERNID patternOfRole() const {
        ControlRole role = ControlRole::Text;
        // The role is copied out under the read, and the pattern is chosen after the read returns.
        if (withNode([&](const AccessibleFrame& frame, int i) {
                role = frame.nodes[static_cast<size_t>(i)].role;
                return S_OK;
            }) != S_OK) {
            return 0;
        }
        switch (role) {
            case ControlRole::CheckBox:
                return UIA_TogglePatternId;
            case ControlRole::Button:
            case ControlRole::Link:
                return UIA_InvokePatternId;
            case ControlRole::TabItem:
                return UIA_SelectionItemPatternId;
            case ControlRole::Edit:
                return UIA_ValuePatternId;
            default:
                return 0;
        }
    }

    // Hands the request to the next frame and wakes the loop to draw it. A control that takes no input now
    // (under an overlay) says so.
    HRESULT ask(AutomationAction action, bool needsEnabled) {
        // Checks that the control still exists, and whether it is enabled when needed, before
        // anything is queued.
        const HRESULT state = withNode([&](const AccessibleFrame& frame, int i) -> HRESULT {
            const AccessibleNode& node = frame.nodes[static_cast<size_t>(i)];
            return needsEnabled && (node.flags & control::kDisabled) != 0 ? UIA_E_ELEMENTNOTENABLED : S_OK;
        });
        if (state != S_OK) {
            return state;
        }
        // The action is only recorded here, and the next frame on the UI thread performs it.
        shared_->table.request(AutomationRequest{action, id_});
        // Posting the wake message makes the loop draw that frame even when it is idle.
        if (const HWND window = shared_->window.load()) {
            PostMessageW(window, kWakeMessage, 0, 0);
        }
        return S_OK;
    }

    std::shared_ptr<AutomationShared> shared_;
    ImGuiID id_;
};

// Provides the window as the top of the tree. Its name, type, runtime id and rectangle come from
// the host HWND provider, while its children are the frame's outermost controls.
class RootProvider final
    : public ComObject<IRawElementProviderSimple, IRawElementProviderFragment, IRawElementProviderFragmentRoot> {
public:
    explicit RootProvider(std::shared_ptr<AutomationShared> shared) : shared_(std::move(shared)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = nullptr;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IRawElementProviderSimple)) {
            return hand<IRawElementProviderSimple>(this, out);
        }
        if (riid == __uuidof(IRawElementProviderFragment)) {
            return hand<IRawElementProviderFragment>(this, out);
        }
        if (riid == __uuidof(IRawElementProviderFragmentRoot)) {
            return hand<IRawElementProviderFragmentRoot>(this, out);
        }
        return E_NOINTERFACE;
    }

    // IRawElementProviderSimple: the window itself, whose name and type its host (the HWND) gives.
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(enum ProviderOptions* out) override {
        *out = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** out) override {
        *out = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID, VARIANT* out) override {
        out->vt = VT_EMPTY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) override {
        *out = nullptr;
        const HWND window = shared_->window.load();
        // Without a window the root is unavailable. Without the host function it answers S_OK with
        // no host.
        if (window == nullptr || shared_->api.hostProviderFromHwnd == nullptr) {
            return window == nullptr ? UIA_E_ELEMENTNOTAVAILABLE : S_OK;
        }
        return shared_->api.hostProviderFromHwnd(window, out);
    }

    // IRawElementProviderFragment: the top of the tree; its children are the frame's outermost controls.
    HRESULT STDMETHODCALLTYPE Navigate(enum NavigateDirection direction, IRawElementProviderFragment** out) override {
        *out = nullptr;
        // The root has no parent or siblings of its own here; those come from the host, so other
        // directions give null.
        if (direction != NavigateDirection_FirstChild && direction != NavigateDirection_LastChild) {
            return S_OK;
        }
        return childElement(-1, direction == NavigateDirection_LastChild, shared_, out);
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override {
        *out = nullptr;  // the host's
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(struct UiaRect* out) override {
        *out = UiaRect{0, 0, 0, 0};  // the host's
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override {
        *out = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** out) override {
        return hand<IRawElementProviderFragmentRoot>(this, reinterpret_cast<void**>(out));
    }

    // IRawElementProviderFragmentRoot
    HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) override {
        *out = nullptr;
        const HWND window = shared_->window.load();
        if (window == nullptr) {
            return UIA_E_ELEMENTNOTAVAILABLE;
        }
        // Client points are converted from screen coordinates, because the nodes' boxes are in
        // client coordinates.
        POINT point{static_cast<LONG>(x), static_cast<LONG>(y)};
        ScreenToClient(window, &point);
        const float px = static_cast<float>(point.x);
        const float py = static_cast<float>(point.y);
        const ImGuiID found = shared_->table.read([&](const AccessibleFrame& frame) -> ImGuiID {
            // While an overlay is up, only what it holds is under the pointer.
            int scope = -1;
            for (size_t i = 0; i < frame.nodes.size(); ++i) {
                const AccessibleNode& n = frame.nodes[i];
                // Only an outermost modal window counts. When there are several, the last one
                // listed sets the scope.
                if (n.role == ControlRole::Window && (n.flags & control::kModal) != 0 && n.parent < 0) {
                    scope = static_cast<int>(i);
                }
            }
            int best = -1;
            int bestDepth = 0;
            for (size_t i = 0; i < frame.nodes.size(); ++i) {
                const AccessibleNode& n = frame.nodes[i];
                const bool inside = px >= n.min.x && px < n.max.x && py >= n.min.y && py < n.max.y;
                if (!inside || (n.flags & control::kOffscreen) != 0 ||
                    (scope >= 0 && !within(frame, static_cast<int>(i), scope))) {
                    continue;
                }
                const int depth = depthOf(frame, static_cast<int>(i));
                // The deepest containing node wins, and with >= a later node at the same depth
                // replaces an earlier one. Inside a window at depth 1, a button at depth 2 is
                // returned over the window.
                if (depth >= bestDepth) {
                    best = static_cast<int>(i);
                    bestDepth = depth;
                }
            }
            // Zero means no node is under the point, and the result stays null.
            return best < 0 ? 0 : frame.nodes[static_cast<size_t>(best)].id;
        });
        if (found != 0) {
            *out = new ElementProvider(shared_, found);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** out) override {
        *out = nullptr;
        const ImGuiID focused = shared_->table.read(
            [](const AccessibleFrame& frame) { return indexOf(frame, frame.focused) >= 0 ? frame.focused : 0; });
        if (focused != 0) {
            *out = new ElementProvider(shared_, focused);
        }
        return S_OK;
    }

    // The first or last child of node `parent` (-1: the window), as a fragment.
    static HRESULT childElement(int parent, bool last, const std::shared_ptr<AutomationShared>& shared,
                                IRawElementProviderFragment** out) {
        // The id is taken under the read and the provider is created after it, so no COM object is
        // made while the table is held.
        const ImGuiID id = shared->table.read([&](const AccessibleFrame& frame) -> ImGuiID {
            const int child = childOf(frame, parent, last);
            return child < 0 ? 0 : frame.nodes[static_cast<size_t>(child)].id;
        });
        if (id != 0) {
            *out = new ElementProvider(shared, id);
        }
        return S_OK;
    }

private:
    std::shared_ptr<AutomationShared> shared_;
};

// Resolves the target under the read, then creates its provider after the read returns. Directions
// not listed in the switch leave the result null.
HRESULT ElementProvider::Navigate(enum NavigateDirection direction, IRawElementProviderFragment** out) {
    *out = nullptr;
    ImGuiID to = 0;
    bool toRoot = false;
    const HRESULT found = withNode([&](const AccessibleFrame& frame, int i) {
        switch (direction) {
            case NavigateDirection_Parent: {
                const int parent = frame.nodes[static_cast<size_t>(i)].parent;
                // An outermost control's parent is the window, so the target is a new RootProvider
                // rather than an element.
                toRoot = parent < 0;
                to = parent < 0 ? 0 : frame.nodes[static_cast<size_t>(parent)].id;
                break;
            }
            case NavigateDirection_NextSibling:
            case NavigateDirection_PreviousSibling: {
                const int sibling = siblingOf(frame, i, direction == NavigateDirection_NextSibling ? 1 : -1);
                to = sibling < 0 ? 0 : frame.nodes[static_cast<size_t>(sibling)].id;
                break;
            }
            case NavigateDirection_FirstChild:
            case NavigateDirection_LastChild: {
                const int child = childOf(frame, i, direction == NavigateDirection_LastChild);
                to = child < 0 ? 0 : frame.nodes[static_cast<size_t>(child)].id;
                break;
            }
        }
        return S_OK;
    });
    if (found != S_OK) {
        return found;
    }
    if (toRoot) {
        *out = static_cast<IRawElementProviderFragment*>(new RootProvider(shared_));
    } else if (to != 0) {
        *out = new ElementProvider(shared_, to);
    }
    return S_OK;
}

HRESULT ElementProvider::get_FragmentRoot(IRawElementProviderFragmentRoot** out) {
    *out = new RootProvider(shared_);
    return S_OK;
}

}  // namespace

void AutomationShared::noteAsked() {
    // GetTickCount64 is used so the interval arithmetic does not wrap during a long session.
    const ULONGLONG now = GetTickCount64();
    const ULONGLONG before = lastAsked.exchange(now);
    // Wakes the frame loop when no client has asked for at least kClientQuietMilliseconds. A
    // client returning after a pause then gets a fresh tree drawn.
    if (now - before >= kClientQuietMilliseconds) {
        if (const HWND target = window.load()) {
            PostMessageW(target, kWakeMessage, 0, 0);
        }
    }
}

IRawElementProviderSimple* newRootProvider(std::shared_ptr<AutomationShared> shared) {
    // Creates the root with its one initial reference, which belongs to the caller.
    return new RootProvider(std::move(shared));
}

IRawElementProviderSimple* newElementProvider(std::shared_ptr<AutomationShared> shared, ImGuiID id) {
    // Creates a provider for one control id; the caller receives its initial reference.
    return new ElementProvider(std::move(shared), id);
}
