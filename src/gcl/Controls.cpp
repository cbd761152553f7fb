/*
 * Binds controls to Win32 windows and routes window messages through them. GclWindowProc finds the
 * control bound to a window and passes each message through MainWndProc, WindowProc, WndProc and
 * Dispatch, ending in DefaultHandler, which calls the window class's saved procedure. TControl has
 * no window of its own: it paints on its parent's window and gets messages only through Perform or
 * from its parent. TWinControl makes its window lazily through HandleNeeded and CreateWnd;
 * CreateWnd puts itself in the global CreationControl so that InitWndProc can bind the new window
 * on its first message. Parents keep two lists, FControls for paint and hit order and FTabList for
 * tab order; they forward mouse messages to windowless children, reflect child notifications back
 * as CN_ messages, and lay out aligned and anchored children. The bindings are read from a locked
 * process-wide map and answer nothing until InitializeControls has added the two atoms.
 */
#include "gcl/Controls.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "gcl/rtl/Lists.h"
#include "gcl/rtl/Scopes.h"
#include "gcl/rtl/Strings.h"
#include "gcl/rtl/TypInfo.h"

namespace gcl {

// A single pointer, held only from CreateWnd's assignment until InitWndProc takes and clears it on
// the new window's first message.
TWinControl* CreationControl = nullptr;
// Made by InitializeControls and deleted by FinalizeControls, so it is null outside the life of
// the Controls unit.
TMouse* Mouse = nullptr;
// Every use of the two hosts in this file tests them for null first, so controls run without them;
// only their extra behaviour is lost.
IApplicationHost* ApplicationHost = nullptr;
IScreenHost* ScreenHost = nullptr;

// Called from MainWndProc's catch block while an exception is in flight, so the host can inspect
// it; the catch-all keeps anything the handler throws from crossing the window procedure.
void HandleGuardedException(TObject* sender) noexcept {
    try {
        if (ApplicationHost) ApplicationHost->HandleException(sender);
    } catch (...) {
        // An exception from the handler itself has nowhere left to go.
    }
}

namespace {

// Both atoms stay zero until InitializeControls, and ControlOfWindow answers null while
// GControlAtom is zero, so no window resolves to a control before the unit starts.
ATOM GWindowAtom = 0;
ATOM GControlAtom = 0;
// A windowless child that holds the capture logically while its parent window holds the real one;
// it counts only when its parent is the window that has the capture.
TControl* GCaptureControl = nullptr;
// Canvases that got a DC of their own; FreeDeviceContexts lets them go.
std::vector<TControlCanvas*> GCanvasesWithDC;

// Eight uppercase hex digits with leading zeros, e.g. 0x1A2B gives "00001A2B"; the 16-byte buffer
// holds them and the terminator.
std::string Hex8(uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", static_cast<unsigned>(value));
    return buffer;
}

// Any TWinControl, or a subclass of it, counts as windowed; everything else paints on its parent's
// window.
bool IsWindowed(const TControl* control) noexcept { return dynamic_cast<const TWinControl*>(control) != nullptr; }

// Every right-to-left test below depends on this: without right-to-left support in the system, the
// three Use... methods answer false whatever the BiDiMode.
bool IsMiddleEast() noexcept { return GetSystemMetrics(SM_MIDEASTENABLED) != 0; }

} // namespace

// ---- Shift states ----------------------------------------------------------------

namespace {

// Only Shift and Ctrl are read here; callers add Alt from bit 29 of the key data instead. A set
// high bit (0x80) means the key is down.
TShiftState ModifierKeys() {
    // One read of the whole keyboard state: each GetKeyState is a round
    // trip to the window system under Wine.
    BYTE keys[256] = {};
    TShiftState result;
    GetKeyboardState(keys);
    if (keys[VK_SHIFT] & 0x80) result.Include(ssShift);
    if (keys[VK_CONTROL] & 0x80) result.Include(ssCtrl);
    return result;
}

// The innermost scope on this thread; through FOuter the scopes form a stack.
thread_local TKeyMessageScope* GKeyMessageScope = nullptr;

} // namespace

// Records the key, its data, the message time and the modifiers at the moment the key message
// arrives, then pushes itself. The destructor restores FOuter without checking, so scopes must end
// in reverse order of their creation.
TKeyMessageScope::TKeyMessageScope(uintptr_t key, intptr_t keyData)
    : FKey(key), FKeyData(keyData), FTime(GetMessageTime()), FModifiers(ModifierKeys()), FOuter(GKeyMessageScope) {
    GKeyMessageScope = this;
}

TKeyMessageScope::~TKeyMessageScope() { GKeyMessageScope = FOuter; }

// Only the innermost scope is consulted, and all three of key, key data and message time must
// match; a scope left from another message with the same key differs in its time and is not used.
bool InKeyMessageScope(uintptr_t key, intptr_t keyData) {
    const TKeyMessageScope* scope = GKeyMessageScope;
    return scope && scope->FKey == key && scope->FKeyData == keyData && scope->FTime == GetMessageTime();
}

// In a matching scope the modifiers are the ones taken when the message arrived, not the current
// ones; bit 29 (0x20000000) of the key data is set when Alt is down during the key.
TShiftState KeyMessageShiftState(uintptr_t key, intptr_t keyData) {
    if (!InKeyMessageScope(key, keyData)) return KeyDataToShiftState(keyData);
    TShiftState result = GKeyMessageScope->FModifiers;
    if (keyData & 0x20000000) result.Include(ssAlt);
    return result;
}

// Outside a scope this reads the live keyboard, which may already differ from the state at the
// time the key was pressed.
TShiftState KeyDataToShiftState(intptr_t keyData) {
    TShiftState result = ModifierKeys();
    if (keyData & 0x20000000) result.Include(ssAlt);
    return result;
}

// Mouse messages carry Shift, Ctrl and the buttons in their key flags but not Alt, so Alt comes
// from the live key state, where a negative value means down. E.g. MK_LBUTTON | MK_SHIFT gives
// {ssShift, ssLeft}, plus ssAlt if Alt is held.
TShiftState KeysToShiftState(uint32_t keys) {
    TShiftState result;
    if (keys & MK_SHIFT) result.Include(ssShift);
    if (keys & MK_CONTROL) result.Include(ssCtrl);
    if (keys & MK_LBUTTON) result.Include(ssLeft);
    if (keys & MK_RBUTTON) result.Include(ssRight);
    if (keys & MK_MBUTTON) result.Include(ssMiddle);
    if (GetKeyState(VK_MENU) < 0) result.Include(ssAlt);
    return result;
}

// All six states come from one snapshot, so they agree with each other.
TShiftState GetShiftState() {
    // One read of the keyboard state rather than six.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    TShiftState result;
    if (keys[VK_SHIFT] & 0x80) result.Include(ssShift);
    if (keys[VK_CONTROL] & 0x80) result.Include(ssCtrl);
    if (keys[VK_MENU] & 0x80) result.Include(ssAlt);
    if (keys[VK_LBUTTON] & 0x80) result.Include(ssLeft);
    if (keys[VK_RBUTTON] & 0x80) result.Include(ssRight);
    if (keys[VK_MBUTTON] & 0x80) result.Include(ssMiddle);
    return result;
}

// ---- Window binding ------------------------------------------------------------------

HINSTANCE GclInstance() noexcept { return GetModuleHandleA(nullptr); }

// A difference between the window size and the client size means a frame, caption, border or
// scroll bar. E.g. window 100x50 with client 96x46 gives true. If either query fails, a non-client
// area is assumed, so WMNCPaint takes the default path.
bool HasNonClientArea(HWND wnd) noexcept {
    RECT window{}, client{};
    if (!GetWindowRect(wnd, &window) || !::GetClientRect(wnd, &client)) return true;
    return window.right - window.left != client.right || window.bottom - window.top != client.bottom;
}

// Scroll bars lie outside the client rectangle. The vertical bar is added on the left when
// WS_EX_LEFTSCROLLBAR is set and on the right otherwise.
void AddScrollBarsToClientRect(HWND wnd, RECT& client) noexcept {
    const LONG style = GetWindowLongA(wnd, GWL_STYLE);
    if (style & WS_VSCROLL) {
        if (GetWindowLongA(wnd, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR)
            client.left -= GetSystemMetrics(SM_CXVSCROLL);
        else
            client.right += GetSystemMetrics(SM_CXVSCROLL);
    }
    if (style & WS_HSCROLL) client.bottom += GetSystemMetrics(SM_CYHSCROLL);
}

// Loaded once, on the first call, and shared by all later calls.
HCURSOR ArrowCursor() noexcept {
    static const HCURSOR arrow = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    return arrow;
}

// Carries the process id, so separate processes add distinct global atoms; e.g. process 0x1F4
// gives "GclWindow000001F4".
std::string WindowAtomName() { return "GclWindow" + Hex8(GetCurrentProcessId()); }

// Carries the low 32 bits of the module handle and the id of the calling thread, which is the
// thread that runs InitializeControls.
std::string ControlAtomName() {
    return "GclControl" + Hex8(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GclInstance()))) +
           Hex8(GetCurrentThreadId());
}

ATOM WindowAtom() noexcept { return GWindowAtom; }
ATOM ControlAtom() noexcept { return GControlAtom; }

namespace {
// Only ever incremented. A caller can keep a value it read and compare it later to learn whether a
// change was noted in between.
std::atomic<unsigned> GSystemSettingsGeneration{0};
} // namespace

unsigned SystemSettingsGeneration() noexcept { return GSystemSettingsGeneration.load(std::memory_order_acquire); }
void NoteSystemSettingsChange() noexcept { GSystemSettingsGeneration.fetch_add(1, std::memory_order_acq_rel); }

namespace {

// The windows bound to controls in this process, the same bindings the
// window properties hold. Every message and every FindControl reads it, so
// it answers without asking the window server; windows of any thread
// share it. Never freed: windows may still get messages while the process
// ends.
struct TWindowBindings {
    // Lookups take the lock shared, so windows on many threads can resolve at once; binding and
    // unbinding take it exclusive.
    SRWLOCK Lock = SRWLOCK_INIT;
    std::unordered_map<HWND, TWinControl*> Controls;
};

// Made on first use; initialization of the function-local static is thread-safe under C++11.
TWindowBindings& Bindings() noexcept {
    static TWindowBindings* bindings = new TWindowBindings;
    return *bindings;
}

// Erasing a handle that is not bound does nothing, so calling this twice for one window is
// harmless.
void Unbind(HWND hwnd) noexcept {
    TWindowBindings& b = Bindings();
    AcquireSRWLockExclusive(&b.Lock);
    b.Controls.erase(hwnd);
    ReleaseSRWLockExclusive(&b.Lock);
}

// Null for a null handle, before the unit starts, or for a window never bound or already unbound;
// the lock is held only for the lookup.
TWinControl* ControlOfWindow(HWND hwnd) noexcept {
    if (!hwnd || !GControlAtom) return nullptr;
    TWindowBindings& b = Bindings();
    AcquireSRWLockShared(&b.Lock);
    auto it = b.Controls.find(hwnd);
    TWinControl* control = it == b.Controls.end() ? nullptr : it->second;
    ReleaseSRWLockShared(&b.Lock);
    return control;
}

} // namespace

// Binds in three places: the two window properties and the map entry. A child window whose id is
// still 0 then gets the low 32 bits of its handle as its id, which WM_MEASUREITEM later relies on
// when it finds the child through GetDlgItem.
void AttachControlToWindow(HWND hwnd, TWinControl* control) noexcept {
    SetPropA(hwnd, MAKEINTATOM(GWindowAtom), control);
    SetPropA(hwnd, MAKEINTATOM(GControlAtom), control);
    TWindowBindings& b = Bindings();
    AcquireSRWLockExclusive(&b.Lock);
    try {
        // operator[] may allocate and throw; the try block makes sure the lock is released either
        // way.
        b.Controls[hwnd] = control;
    } catch (...) {
        // Out of memory: the window goes unbound, as when its properties
        // could not be set.
    }
    ReleaseSRWLockExclusive(&b.Lock);
    if ((GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) && GetWindowLongA(hwnd, GWL_ID) == 0)
        SetWindowLongA(hwnd, GWL_ID, static_cast<LONG>(reinterpret_cast<uintptr_t>(hwnd)));
}

// Undoes the three bindings that AttachControlToWindow made.
void DetachControlFromWindow(HWND hwnd) noexcept {
    RemovePropA(hwnd, MAKEINTATOM(GControlAtom));
    RemovePropA(hwnd, MAKEINTATOM(GWindowAtom));
    Unbind(hwnd);
}

// The procedure of every bound window after its first message. Once unbound, for example after
// WM_NCDESTROY, the window falls through to DefWindowProcA.
LRESULT CALLBACK GclWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWinControl* control = ControlOfWindow(hwnd);
    if (!control) return DefWindowProcA(hwnd, msg, wParam, lParam);
    // The control writes Result, and Result becomes the window procedure's return value.
    TMessage message = MakeMessage(msg, wParam, lParam);
    control->MainWndProc(message);  // never throws
    // The window is gone whatever its control made of the message: its
    // binding goes with it, as its properties do.
    if (msg == WM_NCDESTROY) Unbind(hwnd);
    return message.Result;
}

// The class procedure of every class that CreateWnd registers. On the window's first message it
// takes CreationControl, stores the handle, subclasses the window to GclWindowProc, binds it, and
// runs that first message through the normal path. A window of such a class made while
// CreationControl is null only gets DefWindowProcA.
LRESULT CALLBACK InitWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWinControl* control = CreationControl;
    if (!control) return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Cleared before anything else, so no other window that reaches this procedure can take the
    // same control.
    CreationControl = nullptr;
    control->FHandle = hwnd;
    // From here on the window's messages skip InitWndProc.
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GclWindowProc));
    AttachControlToWindow(hwnd, control);
    return GclWindowProc(hwnd, msg, wParam, lParam);
}

// Only windows of this process are bound here; a window owned by another process yields null.
TWinControl* FindControl(HWND handle) noexcept {
    if (!handle) return nullptr;
    DWORD process = 0;
    GetWindowThreadProcessId(handle, &process);
    if (process != GetCurrentProcessId()) return nullptr;
    return ControlOfWindow(handle);
}

bool IsGclWindow(HWND handle) noexcept { return FindControl(handle) != nullptr; }

// Climbs parent windows to the nearest bound one; e.g. a point over a plain native child window
// resolves to its GCL ancestor.
TWinControl* FindGclWindow(HWND handle) noexcept {
    while (handle) {
        if (TWinControl* control = FindControl(handle)) return control;
        handle = GetParent(handle);
    }
    return nullptr;
}

TControl* FindDragTarget(TPoint screenPos, bool allowDisabled) {
    return FindDragTarget(WindowFromPoint(POINT{screenPos.X, screenPos.Y}), screenPos, allowDisabled);
}

// Inside the nearest GCL window, a child control under the point wins, and the window itself is
// the fallback. Disabled children count only when allowDisabled is set.
TControl* FindDragTarget(HWND windowAtPos, TPoint screenPos, bool allowDisabled) {
    TWinControl* window = FindGclWindow(windowAtPos);
    if (!window) return nullptr;
    if (TControl* control = window->ControlAtPos(window->ScreenToClient(screenPos), allowDisabled))
        return control;
    return window;
}

// With topForm false this returns the nearest form in the parent chain. With topForm true it
// returns the outermost form, or null when that form itself has a parent, that is, when it is
// embedded in another control.
IFormHost* GetParentFormHost(TControl* control, bool topForm) {
    IFormHost* result = nullptr;
    for (TControl* c = control; c; c = c->GetParent()) {
        if (auto* form = dynamic_cast<IFormHost*>(c)) {
            result = form;
            if (!topForm) break;
        }
    }
    if (topForm && result && result->GetFormControl()->GetParent()) return nullptr;
    return result;
}

IFormHost* ValidParentFormHost(TControl* control, bool topForm) {
    IFormHost* form = GetParentFormHost(control, topForm);
    // The message names the control, or is empty for a null control.
    if (!form) throw EInvalidOperation(Format(msg::ParentRequired, {control ? control->GetName() : ""}));
    return form;
}

// Maps the OS capture window to its control, narrowed to the windowless child that holds the
// capture logically under it. Null when the capturing window is not a GCL window of this process.
TControl* GetCaptureControl() noexcept {
    TWinControl* window = FindControl(GetCapture());
    if (window && GCaptureControl && GCaptureControl->GetParent() == window) return GCaptureControl;
    return window;
}

// Null releases the capture. A windowed control takes the real capture itself. A windowless
// control needs a parent: the parent's window takes the real capture, and the control is recorded
// as the logical holder. A windowless control without a parent gets nothing, and the previous
// logical holder is still cleared.
void SetCaptureControl(TControl* control) {
    // Cleared first, so the previous logical capture ends whatever happens next.
    GCaptureControl = nullptr;
    if (!control) {
        ReleaseCapture();
        return;
    }
    auto* window = dynamic_cast<TWinControl*>(control);
    if (!window) {
        if (!control->GetParent()) return;
        GCaptureControl = control;
        window = control->GetParent();
    }
    // GetHandle may first create the window that takes the capture.
    SetCapture(window->GetHandle());
}

// Releases the DC of each canvas that is not locked and keeps the locked ones, which are painting.
// The vector is swapped out first because FreeHandle erases from GCanvasesWithDC, and iterating
// the list it erases from would invalidate the loop.
void FreeDeviceContexts() noexcept {
    std::vector<TControlCanvas*> canvases;
    canvases.swap(GCanvasesWithDC);
    for (TControlCanvas* canvas : canvases) {
        if (canvas->GetLockCount() == 0) {
            canvas->FreeHandle();
        } else {
            GCanvasesWithDC.push_back(canvas);
        }
    }
}

// ---- TSizeConstraints ------------------------------------------------------------

GCL_PUBLISHED(TSizeConstraints,
    GCL_PROP(MaxHeight).Default(0),
    GCL_PROP(MaxWidth).Default(0),
    GCL_PROP(MinHeight).Default(0),
    GCL_PROP(MinWidth).Default(0))

void TSizeConstraints::Assign(TPersistent* source) {
    // The four fields are copied as they are, without the setters' clamps or cross-adjustments,
    // and Change fires once rather than four times.
    if (auto* other = dynamic_cast<TSizeConstraints*>(source)) {
        FMinHeight = other->FMinHeight;
        FMaxHeight = other->FMaxHeight;
        FMinWidth = other->FMinWidth;
        FMaxWidth = other->FMaxWidth;
        Change();
        return;
    }
    inherited::Assign(source);
}

// A negative value becomes 0, which means no limit. Lowering the maximum below the minimum pulls
// the minimum down: with min 200, setting max 150 makes min 150. A maximum of 0 never moves the
// minimum.
void TSizeConstraints::SetMaxHeight(int value) {
    value = std::max(value, 0);
    if (value == FMaxHeight) return;
    FMaxHeight = value;
    if (value > 0 && value < FMinHeight) FMinHeight = value;
    Change();
}

// Same rule for width: a nonzero maximum below the minimum lowers the minimum to match.
void TSizeConstraints::SetMaxWidth(int value) {
    value = std::max(value, 0);
    if (value == FMaxWidth) return;
    FMaxWidth = value;
    if (value > 0 && value < FMinWidth) FMinWidth = value;
    Change();
}

// Raising the minimum above a nonzero maximum pushes the maximum up: with max 100, setting min 120
// makes max 120.
void TSizeConstraints::SetMinHeight(int value) {
    value = std::max(value, 0);
    if (value == FMinHeight) return;
    FMinHeight = value;
    if (FMaxHeight > 0 && value > FMaxHeight) FMaxHeight = value;
    Change();
}

// Same rule for width; with max 0 (no limit) the maximum stays 0.
void TSizeConstraints::SetMinWidth(int value) {
    value = std::max(value, 0);
    if (value == FMinWidth) return;
    FMinWidth = value;
    if (FMaxWidth > 0 && value > FMaxWidth) FMaxWidth = value;
    Change();
}

// TControl wires this to ConstraintsChanged, so every effective change re-fits the control through
// AdjustSize.
void TSizeConstraints::Change() {
    if (OnChange) OnChange(this);
}

// ---- TControl ----------------------------------------------------------------------

GCL_PUBLISHED(TControl,
    GCL_PROP(Left),
    GCL_PROP(Top),
    GCL_PROP(Width),
    GCL_PROP(Height),
    GCL_PROP(Cursor).Default(crDefault),
    GCL_PROP(Hint))

TControl::TControl(TComponent* owner)
    : TComponent(owner),
      FWindowProc(this, &TControl::WndProc),
      FFont(std::make_unique<TFont>()),
      FConstraints(std::make_unique<TSizeConstraints>(this)) {
    // Any change to the font, including one copied from the parent, reaches FontChanged, which
    // clears FParentFont; the parent notifications set it back afterward.
    FFont->OnChange = TNotifyEvent(this, &TControl::FontChanged);
    FConstraints->OnChange = TNotifyEvent(this, &TControl::ConstraintsChanged);
}

// Covers a control that never went through BeforeDestruction, so the global does not keep pointing
// at freed memory.
TControl::~TControl() {
    if (GCaptureControl == this) GCaptureControl = nullptr;
}

// Order: mark the control as destroying, drop the action link, give up capture, then leave the
// parent.
void TControl::BeforeDestruction() noexcept {
    Destroying();
    FreeActionLink();
    if (GCaptureControl == this) {
        GCaptureControl = nullptr;
        ReleaseCapture();
    }
    if (FParent) {
        try {
            // If RemoveControl throws, for example from a CM_CONTROLCHANGE handler, the lists are
            // cut directly so the parent keeps no pointer to this control.
            FParent->RemoveControl(this);
        } catch (...) {
            // RemoveControl may already have cleared FParent before it threw, hence the second
            // check.
            if (FParent) {
                FParent->RemoveFromLists(this);
                FParent = nullptr;
            }
        }
    }
    inherited::BeforeDestruction();
}

void TControl::Loaded() {
    inherited::Loaded();
    UpdateAnchorRules();
}

// Runs the message synchronously through FWindowProc, without the OS, and returns what the
// handlers left in Result.
intptr_t TControl::Perform(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    TMessage message = MakeMessage(msg, wParam, lParam);
    FWindowProc(message);
    return message.Result;
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* value) {
    // A parent that is not a TWinControl is ignored.
    if (auto* parent = dynamic_cast<TWinControl*>(value)) SetParent(parent);
}

void TControl::SetParent(TWinControl* value) {
    if (FParent == value) return;
    // Walks up from the new parent; reaching this control would make a cycle, e.g. a control given
    // its own child as parent.
    for (TControl* p = value; p; p = p->FParent)
        if (p == this) throw EInvalidOperation(msg::ControlParentSetToSelf);
    // Leaving the old parent comes first, so each parent sends its own notifications in turn.
    if (FParent) FParent->RemoveControl(this);
    if (value) value->InsertControl(this);
}

// ---- Geometry

bool TControl::CanResize(int& newWidth, int& newHeight) {
    // OnCanResize may change the size in place and may veto the resize by clearing result.
    bool result = true;
    if (OnCanResize) OnCanResize(this, newWidth, newHeight, result);
    return result;
}

bool TControl::CanAutoSize(int&, int&) { return true; }

// The handler may change the limits for this one resize; the stored constraints stay as they were.
void TControl::ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight) {
    if (OnConstrainedResize) OnConstrainedResize(this, minWidth, minHeight, maxWidth, maxHeight);
}

// Limits of 0 are skipped, and per axis the maximum is checked before the minimum. With min 50 and
// max 100, a width of 120 becomes 100 and a width of 30 becomes 50.
void TControl::DoConstrainedResize(int& newWidth, int& newHeight) {
    int minWidth = FConstraints->GetMinWidth();
    int minHeight = FConstraints->GetMinHeight();
    int maxWidth = FConstraints->GetMaxWidth();
    int maxHeight = FConstraints->GetMaxHeight();
    ConstrainedResize(minWidth, minHeight, maxWidth, maxHeight);
    if (maxWidth > 0 && newWidth > maxWidth)
        newWidth = maxWidth;
    else if (minWidth > 0 && newWidth < minWidth)
        newWidth = minWidth;
    if (maxHeight > 0 && newHeight > maxHeight)
        newHeight = maxHeight;
    else if (minHeight > 0 && newHeight < minHeight)
        newHeight = minHeight;
}

// Steps: OnCanResize may veto; the auto-size proposal is used only if CanAutoSize agrees;
// constraints apply; negatives clamp to 0. Copies are used, so a veto leaves the arguments
// unchanged. E.g. a width of -10 with no constraints comes out as 0.
bool TControl::CheckNewSize(int& newWidth, int& newHeight) {
    int w = newWidth;
    int h = newHeight;
    if (!CanResize(w, h)) return false;
    if (FAutoSize) {
        int aw = w;
        int ah = h;
        if (CanAutoSize(aw, ah)) {
            w = aw;
            h = ah;
        }
    }
    DoConstrainedResize(w, h);
    newWidth = std::max(w, 0);
    newHeight = std::max(h, 0);
    return true;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (!CheckNewSize(width, height)) return;
    // Compares the adjusted size, so a request that the constraints bring back to the current
    // bounds does nothing.
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    bool sized = width != FWidth || height != FHeight;
    // The old area is invalidated with erase before the fields change; the new area is invalidated
    // after.
    InvalidateControl(FVisible, false);
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    // Takes the new bounds as the anchor baseline, unless the parent's layout is the one moving
    // this control.
    UpdateAnchorRules();
    Invalidate();
    // The parent may lay out again here, which can call SetBounds on this control once more.
    RequestAlign();
    // OnResize fires only when the size changed and not while loading.
    if (sized && !IsLoading(this)) Resize();
}

// FAnchorMove is set only for this call, so bounds set by the parent's layout do not become the
// control's anchor baseline.
void TControl::SetAnchoredBounds(int left, int top, int width, int height) {
    TFlagScope moving(FAnchorMove);
    SetBounds(left, top, width, height);
}

// A windowless control's client area is its whole size, starting at 0,0.
TRect TControl::GetClientRect() { return Rect(0, 0, FWidth, FHeight); }

// Keeps the difference between bounds and client area: if width 104 holds a client of 100, asking
// for a client of 200 sets width 204.
void TControl::SetClientSize(int width, int height) {
    TRect client = GetClientRect();
    SetBounds(FLeft, FTop, FWidth - client.Width() + width, FHeight - client.Height() + height);
}

// Sums offsets up the parent chain; a parentless control uses its own position. TWinControl
// overrides this with the real window origin.
TPoint TControl::GetClientOrigin() {
    if (!FParent) return Point(FLeft, FTop);
    TPoint origin = FParent->GetClientOrigin();
    return Point(origin.X + FLeft, origin.Y + FTop);
}

TPoint TControl::ClientToScreen(TPoint point) {
    TPoint origin = GetClientOrigin();
    return Point(point.X + origin.X, point.Y + origin.Y);
}

TPoint TControl::ScreenToClient(TPoint point) {
    TPoint origin = GetClientOrigin();
    return Point(point.X - origin.X, point.Y - origin.Y);
}

// Converts through screen coordinates. Throws when neither the argument nor FParent gives a
// parent.
TPoint TControl::ClientToParent(TPoint point, TWinControl* parent) {
    if (!parent) parent = FParent;
    if (!parent) throw EInvalidOperation(Format(msg::ParentRequired, {GetName()}));
    return parent->ScreenToClient(ClientToScreen(point));
}

TPoint TControl::ParentToClient(TPoint point, TWinControl* parent) {
    if (!parent) parent = FParent;
    if (!parent) throw EInvalidOperation(Format(msg::ParentRequired, {GetName()}));
    return ScreenToClient(parent->ClientToScreen(point));
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

// The baseline that AlignControls measures anchors from: this control's bounds and the parent's
// client size at this moment.
void TControl::UpdateAnchorRules() {
    if (FAnchorMove || !FParent) return;
    FAnchorBounds = GetBoundsRect();
    TRect client = FParent->GetClientRect();
    FAnchorParentSize = Point(client.Width(), client.Height());
}

void TControl::RequestAlign() {
    if (!FParent) return;
    // Only aligned children, or children with anchors other than left and top, make the parent lay
    // out; a parent with AutoSize re-fits in either case.
    if (FAlign != alNone || FAnchors != TAnchors{akLeft, akTop}) FParent->AlignControl(this);
    if (FParent->FAutoSize) FParent->AdjustSize();
}

void TControl::SetAlign(TAlign value) {
    if (value == FAlign) return;
    TAlign old = FAlign;
    FAlign = value;
    // When an alignment is dropped, the aligned bounds become the new anchor baseline.
    if (old != alNone && value == alNone) UpdateAnchorRules();
    RequestAlign();
    // The explicit AlignControl lets the remaining aligned siblings take back the space this
    // control held.
    if (FParent && old != alNone && value == alNone) FParent->AlignControl(this);
}

void TControl::SetAnchors(TAnchors value) {
    if (value == FAnchors) return;
    FAnchors = value;
    UpdateAnchorRules();
}

void TControl::SetAutoSize(bool value) {
    if (value == FAutoSize) return;
    FAutoSize = value;
    // Turning AutoSize on fits the control at once; turning it off keeps the current size.
    if (value) AdjustSize();
}

void TControl::AdjustSize() {
    if (IsLoading(this)) return;
    // Reapplies the current bounds, so CheckNewSize's auto-size and constraints act on them;
    // nothing happens while loading.
    SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::ConstraintsChanged(TObject*) { AdjustSize(); }

// MulDiv rounds: with m=120 and d=96, left 10 becomes 13 (12.5 rounded). Nothing happens for m ==
// d or d == 0. The font is scaled only when it is the control's own and not the parent's.
void TControl::ChangeScale(int m, int d) {
    if (m == d || d == 0) return;
    SetBounds(MulDiv(FLeft, m, d), MulDiv(FTop, m, d), MulDiv(FWidth, m, d), MulDiv(FHeight, m, d));
    if (!FParentFont) FFont->SetHeight(MulDiv(FFont->GetHeight(), m, d));
}

// ---- State

void TControl::SetVisible(bool value) {
    if (value == FVisible) return;
    VisibleChanging();
    FVisible = value;
    // WParam carries the new state as 1 or 0.
    Perform(CM_VISIBLECHANGED, value ? 1 : 0);
    if (FParent) {
        // Aligned and anchored siblings take up the space (or give it back).
        if (FAlign != alNone) FParent->AlignControl(this);
        // A parent with AutoSize re-fits to its visible children.
        if (FParent->FAutoSize) FParent->AdjustSize();
    }
}

void TControl::Show() { SetVisible(true); }

void TControl::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    // TWinControl's handler also enables or disables the window and takes focus away from a
    // disabled control.
    Perform(CM_ENABLEDCHANGED);
}

// A parentless control never counts as showing here.
bool TControl::GetShowing() const noexcept { return FVisible && FParent && FParent->GetShowing(); }

void TControl::SetColor(TColor value) {
    if (value == FColor) return;
    FColor = value;
    // An explicit color stops following the parent; the show-hint and BiDi setters do the same for
    // theirs.
    FParentColor = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value) {
    if (value == FParentColor) return;
    FParentColor = value;
    // Turning parent-following on takes the parent's value now, unless loading; turning it off
    // keeps the current value.
    if (value && FParent && !IsLoading(this)) Perform(CM_PARENTCOLORCHANGED);
}

// Runs for every change to FFont, including Assign from the parent or the icon font, so both flags
// are cleared here and the notification handlers set theirs back afterward.
void TControl::FontChanged(TObject*) {
    FParentFont = false;
    FDesktopFont = false;
    Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool value) {
    if (value == FParentFont) return;
    FParentFont = value;
    if (value && FParent && !IsLoading(this)) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetDesktopFont(bool value) {
    if (value == FDesktopFont) return;
    FDesktopFont = value;
    // Turning the desktop font on loads the screen's icon font through CM_SYSFONTCHANGED.
    if (value) Perform(CM_SYSFONTCHANGED);
}

void TControl::SetCursor(TCursor value) {
    if (value == FCursor) return;
    FCursor = value;
    Perform(CM_CURSORCHANGED);
}

// Stored without any notification.
void TControl::SetHint(const std::string& value) { FHint = value; }

void TControl::SetShowHint(bool value) {
    if (value == FShowHint) return;
    FShowHint = value;
    FParentShowHint = false;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool value) {
    if (value == FParentShowHint) return;
    FParentShowHint = value;
    if (value && FParent && !IsLoading(this)) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetBiDiMode(TBiDiMode value) {
    if (value == FBiDiMode) return;
    FBiDiMode = value;
    FParentBiDiMode = false;
    Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool value) {
    if (value == FParentBiDiMode) return;
    FParentBiDiMode = value;
    if (value && FParent && !IsLoading(this)) Perform(CM_PARENTBIDIMODECHANGED);
}

// Alignment flips only for bdRightToLeft; reading is right-to-left for any mode other than
// bdLeftToRight.
bool TControl::UseRightToLeftAlignment() const { return IsMiddleEast() && FBiDiMode == bdRightToLeft; }

bool TControl::UseRightToLeftReading() const { return IsMiddleEast() && FBiDiMode != bdLeftToRight; }

// The scroll bar moves left for bdRightToLeft and bdRightToLeftNoAlign.
bool TControl::UseRightToLeftScrollBar() const {
    return IsMiddleEast() && (FBiDiMode == bdRightToLeft || FBiDiMode == bdRightToLeftNoAlign);
}

// Mirrors the horizontal alignment: left, which has no DT_RIGHT or DT_CENTER, becomes DT_RIGHT;
// DT_RIGHT is removed, which means left; centred text stays as it is. E.g. DT_RIGHT | DT_VCENTER
// becomes DT_VCENTER, plus DT_RTLREADING if reading is right-to-left.
uint32_t TControl::DrawTextBiDiModeFlags(uint32_t flags) const {
    uint32_t result = flags;
    if (UseRightToLeftAlignment()) {
        if ((flags & (DT_RIGHT | DT_CENTER)) == 0)
            result |= DT_RIGHT;
        else if (flags & DT_RIGHT)
            result &= ~static_cast<uint32_t>(DT_RIGHT);
    }
    return result | DrawTextBiDiModeFlagsReadingOnly();
}

uint32_t TControl::DrawTextBiDiModeFlagsReadingOnly() const { return UseRightToLeftReading() ? DT_RTLREADING : 0; }

// ---- Text

std::string TControl::GetText() {
    // A length of 0 or less returns empty without asking for the text.
    int length = static_cast<int>(Perform(WM_GETTEXTLENGTH));
    if (length <= 0) return std::string();
    // Room for double-byte text, should the window count characters.
    std::string result(AnsiBufferSize(length), '\0');
    int copied = static_cast<int>(Perform(WM_GETTEXT, result.size(), reinterpret_cast<intptr_t>(result.data())));
    // The count is clamped to the buffer less its last byte, which holds the terminator, so a
    // negative or overstated count cannot grow the string: with a buffer of 11 and a count of 20,
    // the result has 10 characters.
    result.resize(static_cast<size_t>(std::clamp(copied, 0, static_cast<int>(result.size()) - 1)));
    return result;
}

void TControl::SetText(const std::string& value) {
    // Setting the same text sends neither WM_SETTEXT nor CM_TEXTCHANGED.
    if (GetText() == value) return;
    Perform(WM_SETTEXT, 0, reinterpret_cast<intptr_t>(value.c_str()));
    Perform(CM_TEXTCHANGED);
}

// Asks for the length only, without fetching the text.
int TControl::GetTextLen() { return static_cast<int>(Perform(WM_GETTEXTLENGTH)); }

// ---- Painting

HWND TControl::GetDeviceContextWindow() { return FParent ? FParent->GetHandle() : nullptr; }

// Marks this control's bounds on the parent's window; the background is erased unless this control
// or its parent is opaque. Nothing happens when hidden, parentless, or when the parent has no
// window.
void TControl::InvalidateControl(bool isVisible, bool isOpaque) {
    if (!isVisible || !FParent || !FParent->FHandle) return;
    RECT r = ToRECT(GetBoundsRect());
    InvalidateRect(FParent->FHandle, &r, !(isOpaque || FParent->FControlStyle.Contains(csOpaque)));
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

// A windowless control paints on its parent's window, so updating that window paints it.
void TControl::Update() {
    if (auto* window = dynamic_cast<TWinControl*>(this)) {
        if (window->FHandle) UpdateWindow(window->FHandle);
    } else if (FParent) {
        FParent->Update();
    }
}

// Invalidates, then forces the parent window to paint at once.
void TControl::Repaint() {
    if (!FVisible || !FParent || !FParent->FHandle) return;
    Invalidate();
    FParent->Update();
}

// FControls order is paint and hit order: the last entry paints last and is hit first, since
// ControlAtPos walks in reverse.
void TControl::SetZOrder(bool topMost) {
    if (!FParent) return;
    auto& list = FParent->FControls;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    if (topMost)
        list.push_back(this);
    else
        list.insert(list.begin(), this);
    Invalidate();
}

// ---- Mouse

bool TControl::GetMouseCapture() const noexcept { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool value) {
    // Nothing happens when the state already matches; releasing goes through
    // SetCaptureControl(nullptr), which releases the OS capture.
    if (GetMouseCapture() == value) return;
    SetCaptureControl(value ? this : nullptr);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

// OnMouseWheel goes first; if it does not handle the wheel, the direction-specific handler does. A
// delta of 0 reaches neither.
bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    if (!handled) {
        if (wheelDelta < 0)
            handled = DoMouseWheelDown(shift, mousePos);
        else if (wheelDelta > 0)
            handled = DoMouseWheelUp(shift, mousePos);
    }
    return handled;
}

bool TControl::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
    bool handled = false;
    if (OnMouseWheelDown) OnMouseWheelDown(this, shift, mousePos, handled);
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
    bool handled = false;
    if (OnMouseWheelUp) OnMouseWheelUp(this, shift, mousePos, handled);
    return handled;
}

void TControl::DoContextPopup(TPoint mousePos, bool& handled) {
    if (OnContextPopup) OnContextPopup(this, mousePos, handled);
}

void TControl::MouseButtonDown(TMessage& message, TMouseButton button, bool isDouble) {
    // The default processing runs before any event. alive is checked after each call that runs
    // handler code, since a handler may free this control.
    DefaultHandler(message);
    TComponentRef<TControl> alive(this);
    if (FControlStyle.Contains(csCaptureMouse) && button == mbLeft) SetMouseCapture(true);
    // csClicked marks a press that becomes a click if the button is released inside the control.
    if (button == mbLeft && FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
    // OnDblClick is the left button's: a second right click soon after
    // the first (a context menu asked for again) is a right click.
    if (isDouble && button == mbLeft && FControlStyle.Contains(csDoubleClicks)) {
        DblClick();
        if (!alive) return;
    }
    TShiftState shift = KeysToShiftState(static_cast<uint32_t>(message.WParam));
    // ssDouble tells MouseDown the press was a double-click.
    if (isDouble) shift.Include(ssDouble);
    TWMMouse mouse(message);
    MouseDown(button, shift, mouse.GetXPos(), mouse.GetYPos());
}

void TControl::MouseButtonUp(TMessage& message, TMouseButton button) {
    DefaultHandler(message);
    TComponentRef<TControl> alive(this);
    TWMMouse mouse(message);
    if (button == mbLeft) {
        // Taken before the capture goes: losing the capture cancels a
        // click, letting go of it here does not.
        const bool clicked = FControlState.Contains(csClicked);
        FControlState.Exclude(csClicked);
        if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
        if (!alive) return;
        // Click needs both a press that began on this control and a release inside its client
        // area; pressing, moving off and releasing outside gives MouseUp but no Click.
        if (clicked && PtInRect(GetClientRect(), Point(mouse.GetXPos(), mouse.GetYPos()))) {
            Click();
            if (!alive) return;
        }
    }
    MouseUp(button, KeysToShiftState(static_cast<uint32_t>(message.WParam)), mouse.GetXPos(), mouse.GetYPos());
}

void TControl::WMMouseMove(TMessage& message) {
    DefaultHandler(message);
    TWMMouse mouse(message);
    MouseMove(KeysToShiftState(static_cast<uint32_t>(message.WParam)), mouse.GetXPos(), mouse.GetYPos());
}

void TControl::WMContextMenu(TMessage& message) {
    // A nonzero Result means the menu was handled already, for example by a child its parent
    // forwarded it to.
    if (message.Result != 0) return;
    TPoint pos = LParamToPoint(message.LParam);
    // A request from the keyboard comes as (-1, -1): it counts as the
    // client origin.
    TPoint client = (pos.X == -1 && pos.Y == -1) ? Point(0, 0) : ScreenToClient(pos);
    bool handled = false;
    DoContextPopup(client, handled);
    if (handled) {
        message.Result = 1;
        return;
    }
    // The menu gets the raw screen position, (-1, -1) included.
    if (ShowPopupMenu(pos)) {
        message.Result = 1;
        return;
    }
    DefaultHandler(message);
}

// ---- Parent notifications

void TControl::CMParentColorChanged(TMessage& message) {
    if (!FParentColor) return;
    TCMParentColorChanged m(message);
    // The message may carry a color; otherwise the parent's color is used, and without a parent
    // the own color stays.
    TColor color = m.GetHasColor() ? m.GetColor() : (FParent ? FParent->FColor : FColor);
    SetColor(color);
    // SetColor clears FParentColor, so it is set again after following the parent.
    FParentColor = true;
}

void TControl::CMParentFontChanged(TMessage& message) {
    if (!FParentFont) return;
    TCMParentFontChanged m(message);
    TFont* font = m.GetFont();
    // Without a font in the message, the parent's font is copied; FontChanged clears FParentFont
    // during Assign, hence the line after.
    if (!font && FParent) font = FParent->FFont.get();
    if (font) FFont->Assign(font);
    FParentFont = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
    if (!FParentShowHint || !FParent) return;
    // SetShowHint clears the flag, which is then restored, and the same goes for BiDiMode below.
    SetShowHint(FParent->FShowHint);
    FParentShowHint = true;
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
    if (!FParentBiDiMode || !FParent) return;
    SetBiDiMode(FParent->FBiDiMode);
    FParentBiDiMode = true;
}

// ---- Messages

void TControl::WndProc(TMessage& message) {
    // Mouse messages reach the hint host first. An automatic drag starts on a left press or
    // double-click, and that message is not dispatched, so no MouseDown fires.
    if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST) {
        if (ApplicationHost) ApplicationHost->HintMouseMessage(this, message);
        switch (message.Msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (FDragMode == dmAutomatic && FDragKind == dkDrag) {
                BeginAutoDrag();
                return;
            }
            // csLButtonDown follows the left button from press to release on this control.
            FControlState.Include(csLButtonDown);
            break;
        case WM_LBUTTONUP:
            FControlState.Exclude(csLButtonDown);
            break;
        default:
            break;
        }
    }
    Dispatch(message);
}

// Routes each message to its handler; messages not listed here go to the base class.
void TControl::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_LBUTTONDOWN:
        MouseButtonDown(message, mbLeft, false);
        break;
    case WM_LBUTTONDBLCLK:
        MouseButtonDown(message, mbLeft, true);
        break;
    case WM_RBUTTONDOWN:
        MouseButtonDown(message, mbRight, false);
        break;
    case WM_RBUTTONDBLCLK:
        MouseButtonDown(message, mbRight, true);
        break;
    case WM_MBUTTONDOWN:
        MouseButtonDown(message, mbMiddle, false);
        break;
    case WM_MBUTTONDBLCLK:
        MouseButtonDown(message, mbMiddle, true);
        break;
    case WM_LBUTTONUP:
        MouseButtonUp(message, mbLeft);
        break;
    case WM_RBUTTONUP:
        MouseButtonUp(message, mbRight);
        break;
    case WM_MBUTTONUP:
        MouseButtonUp(message, mbMiddle);
        break;
    case WM_MOUSEMOVE:
        WMMouseMove(message);
        break;
    case WM_CONTEXTMENU:
        WMContextMenu(message);
        break;
    case CM_DRAG:
        DoDragMsg(message);
        break;
    case WM_CANCELMODE:
        // Cancel mode also clears the press and click state, so a later release does not count as
        // a click.
        DefaultHandler(message);
        // A box or a disabled window ends a drag running meanwhile.
        CancelDrag();
        if (GetMouseCapture()) SetMouseCapture(false);
        FControlState.Exclude(csLButtonDown);
        FControlState.Exclude(csClicked);
        break;
    case CM_HITTEST:
        // A windowless control takes the whole of its bounds by default; ControlAtPos and
        // WM_NCHITTEST rely on this answer.
        message.Result = HTCLIENT;
        break;
    case CM_MOUSEENTER:
        // Fires only for messages that name this control or no control.
        if (message.LParam == 0 || message.LParam == reinterpret_cast<intptr_t>(this)) {
            if (OnMouseEnter) OnMouseEnter(this);
        }
        break;
    case CM_MOUSELEAVE:
        if (message.LParam == 0 || message.LParam == reinterpret_cast<intptr_t>(this)) {
            if (OnMouseLeave) OnMouseLeave(this);
        }
        break;
    case CM_MOUSEWHEEL: {
        TCMMouseWheel wheel(message);
        // A Result of 1 stops WMMouseWheel from walking further up the parents.
        message.Result = DoMouseWheel(wheel.GetShiftState(), wheel.GetWheelDelta(), wheel.GetPos()) ? 1 : 0;
        break;
    }
    case CM_VISIBLECHANGED:
        // On becoming visible the area is erased unless opaque; on hiding FVisible is false, so
        // the area is always erased, and the first argument forces the invalidation either way.
        InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque));
        break;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
        Invalidate();
        break;
    case CM_HINTSHOW:
        CMHintShow(message);
        break;
    case CM_PARENTCOLORCHANGED:
        CMParentColorChanged(message);
        break;
    case CM_PARENTFONTCHANGED:
        CMParentFontChanged(message);
        break;
    case CM_PARENTSHOWHINTCHANGED:
        CMParentShowHintChanged(message);
        break;
    case CM_PARENTBIDIMODECHANGED:
        CMParentBiDiModeChanged(message);
        break;
    case CM_SYSFONTCHANGED:
        // Assign fires FontChanged, which clears FDesktopFont, so the flag is set back here.
        if (FDesktopFont && ScreenHost) {
            FFont->Assign(ScreenHost->GetIconFont());
            FDesktopFont = true;
            FParentFont = false;
        }
        break;
    default:
        inherited::Dispatch(message);
        break;
    }
}

// The text of a control without a window lives in FText. WM_GETTEXT copies at most WParam minus 1
// characters and a terminator: with "Hello" and WParam 4 it writes "Hel" and returns 3. A zero
// size or null buffer returns 0. Other messages leave Result unchanged.
void TControl::DefaultHandler(TMessage& message) {
    switch (message.Msg) {
    case WM_GETTEXT: {
        if (message.WParam == 0 || message.LParam == 0) {
            message.Result = 0;
            break;
        }
        size_t count = std::min(FText.size(), static_cast<size_t>(message.WParam) - 1);
        std::memcpy(reinterpret_cast<char*>(message.LParam), FText.data(), count);
        reinterpret_cast<char*>(message.LParam)[count] = '\0';
        message.Result = static_cast<intptr_t>(count);
        break;
    }
    case WM_GETTEXTLENGTH:
        message.Result = static_cast<intptr_t>(FText.size());
        break;
    case WM_SETTEXT:
        // A null pointer clears the text.
        FText = message.LParam ? reinterpret_cast<const char*>(message.LParam) : "";
        message.Result = 1;
        break;
    default:
        break;
    }
}

// ---- TWinControl ---------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TWinControl)

TWinControl::TWinControl(TComponent* owner) : TControl(owner), FBrush(std::make_unique<TBrush>()) {
    // The brush follows the color so the first erase matches it. DefWindowProcA stays the default
    // handler until CreateWnd stores the class's own procedure.
    FBrush->SetColor(GetColor());
    FDefWndProc = DefWindowProcA;
}

TWinControl::~TWinControl() {
    // Normally gone in BeforeDestruction; this covers a failed construction.
    if (FHandle) {
        // The window class's own procedure cleans up after the window.
        HWND h = FHandle;
        // FHandle is cleared and the window unbound first, so no message sent during destruction
        // finds this object.
        FHandle = nullptr;
        DetachControlFromWindow(h);
        SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FDefWndProc));
        DestroyWindow(h);
    }
    // A control destroyed between CreateWnd's assignment and the first message would otherwise
    // stay in CreationControl.
    if (CreationControl == this) CreationControl = nullptr;
}

void TWinControl::BeforeDestruction() noexcept {
    Destroying();
    if (CreationControl == this) CreationControl = nullptr;
    // Owned components go first; the children left after that belong to other owners.
    DestroyComponents();
    // Children this control does not own stay alive without a parent.
    while (!FControls.empty()) {
        TControl* child = FControls.back();
        try {
            child->SetParent(nullptr);
        } catch (...) {
        }
        // If SetParent threw or left the child last in the list, the child is cut out directly so
        // the loop always gets shorter.
        if (!FControls.empty() && FControls.back() == child) {
            RemoveFromLists(child);
            child->FParent = nullptr;
        }
    }
    // The screen host drops any reference it holds before the window goes.
    if (ScreenHost) ScreenHost->ForgetControl(this);
    try {
        // DestroyHandle saves the window text first, which may throw; the fallback destroys the
        // window without saving it.
        DestroyHandle();
    } catch (...) {
        if (FHandle) {
            HWND h = FHandle;
            DestroyWindow(h);
            FHandle = nullptr;
        }
    }
    inherited::BeforeDestruction();
}

// ---- The window

HWND TWinControl::GetHandle() {
    // Makes the window on demand, its ancestors' windows included; this may throw.
    HandleNeeded();
    return FHandle;
}

void TWinControl::HandleNeeded() {
    if (FHandle) return;
    // The parent's window comes first because CreateParams uses it as the new window's parent.
    if (FParent) FParent->HandleNeeded();
    CreateHandle();
}

// The parent window counts only for a control with no parent control, but it is stored either way
// so it applies once the parent control goes. A child window is moved to it, or destroyed when it
// becomes null; a top-level window takes it as its owner.
void TWinControl::SetParentWindow(HWND value) {
    if (value == FParentWindow) return;
    FParentWindow = value;
    if (FParent) return;
    if (FHandle) {
        LONG style = GetWindowLongA(FHandle, GWL_STYLE);
        if (style & WS_CHILD) {
            if (value)
                ::SetParent(FHandle, value);
            else
                DestroyHandle();
        } else {
            // A top-level window: the parent window is its owner.
            SetWindowLongPtrA(FHandle, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(value));
        }
    }
    UpdateControlState();
}

void TWinControl::CreateParams(TCreateParams& params) {
    params = TCreateParams{};
    // Caption points into FText; CreateWnd clears FText only after the window exists, so the
    // pointer stays valid through creation.
    params.Caption = FText.c_str();
    // A child window by default.
    params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (FControlStyle.Contains(csAcceptsControls)) {
        params.Style |= WS_CLIPCHILDREN;
        params.ExStyle |= WS_EX_CONTROLPARENT;
    }
    if (!GetEnabled()) params.Style |= WS_DISABLED;
    if (FTabStop) params.Style |= WS_TABSTOP;
    if (FBorderStyle == bsSingle) {
        if (FCtl3D)
            params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            params.Style |= WS_BORDER;
    }
    params.X = GetLeft();
    params.Y = GetTop();
    params.Width = GetWidth();
    params.Height = GetHeight();
    // GetHandle may create the parent's window here.
    params.WndParent = GetParent() ? GetParent()->GetHandle() : FParentWindow;
    params.WindowClass.style = CS_VREDRAW | CS_HREDRAW;
    if (FControlStyle.Contains(csDoubleClicks)) params.WindowClass.style |= CS_DBLCLKS;
    // DefaultHandler forwards to this procedure; CreateSubClass replaces it with a native class's
    // procedure.
    params.WindowClass.lpfnWndProc = DefWindowProcA;
    params.WindowClass.hCursor = ArrowCursor();
    params.WindowClass.hInstance = GclInstance();
    // The window class is named after the C++ class, so each control class registers its own
    // window class.
    std::string name = ClassName();
    std::strncpy(params.WinClassName, name.c_str(), sizeof params.WinClassName - 1);
}

// Adopts an existing class as the base, looking in this module, then the system, then the given
// instance. Its procedure becomes the default handler, while the registered class itself uses
// InitWndProc. The caller's instance is kept, and the class-DC and global styles are dropped.
// Throws if no such class is found.
void TWinControl::CreateSubClass(TCreateParams& params, const char* controlClassName) {
    if (!controlClassName) return;
    HINSTANCE instance = params.WindowClass.hInstance;
    WNDCLASSA cls{};
    if (!GetClassInfoA(GclInstance(), controlClassName, &cls) && !GetClassInfoA(nullptr, controlClassName, &cls) &&
        !GetClassInfoA(instance, controlClassName, &cls))
        throw EInvalidOperation(Format(msg::UnknownWindowClass, {std::string(controlClassName)}));
    params.WindowClass = cls;
    params.WindowClass.hInstance = instance;
    // The name comes from params.WinClassName when CreateWnd registers the class.
    params.WindowClass.lpszClassName = nullptr;
    params.WindowClass.style =
        (cls.style & ~static_cast<UINT>(CS_OWNDC | CS_CLASSDC | CS_PARENTDC | CS_GLOBALCLASS)) | CS_VREDRAW |
        CS_HREDRAW;
}

// Steps: build the parameters, check them, register the class, name this control in
// CreationControl, create the window, clear CreationControl, then read back the bounds, set font
// and text, and auto-size.
void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    if ((params.Style & WS_CHILD) && !params.WndParent)
        throw EInvalidOperation(Format(msg::ParentRequired, {GetName()}));
    // FMadeShowing, set in UpdateShowingAs, makes a child window visible at birth; it is cleared
    // for any other window so CMShowingChanged does not skip showing it.
    if (FMadeShowing && (params.Style & WS_CHILD)) params.Style |= WS_VISIBLE;
    else FMadeShowing = false;
    FDefWndProc = params.WindowClass.lpfnWndProc ? params.WindowClass.lpfnWndProc : DefWindowProcA;
    WNDCLASSA existing{};
    bool registered = GetClassInfoA(params.WindowClass.hInstance, params.WinClassName, &existing) != 0;
    // A class of the same name whose procedure is not InitWndProc is registered again, so creation
    // goes through InitWndProc and the window is bound.
    if (!registered || existing.lpfnWndProc != &InitWndProc) {
        if (registered) UnregisterClassA(params.WinClassName, params.WindowClass.hInstance);
        const WNDCLASSA& base = params.WindowClass;
        WNDCLASSEXA cls{sizeof cls,        base.style,   &InitWndProc,        base.cbClsExtra,
                        base.cbWndExtra,    base.hInstance, base.hIcon,        base.hCursor,
                        base.hbrBackground, base.lpszMenuName, params.WinClassName, params.WindowClassSmallIcon};
        if (!RegisterClassExA(&cls))
            throw EOutOfResources(Format(msg::WindowClassFailed, {std::string(params.WinClassName)}));
    }
    // Set just before creation so InitWndProc can bind the first message, and cleared on every
    // path so a later window is not bound to this control.
    CreationControl = this;
    try {
        CreateWindowHandle(params);
    } catch (...) {
        if (CreationControl == this) CreationControl = nullptr;
        throw;
    }
    if (CreationControl == this) CreationControl = nullptr;
    // FHandle comes from InitWndProc or from CreateWindowHandle's return value; null means
    // creation failed, and the last OS error is raised.
    if (!FHandle) RaiseLastOSError();
    // The system may adjust the requested bounds, so the real ones are read back.
    UpdateBounds();
    // The lParam of 1 asks the window to redraw with the font.
    Perform(WM_SETFONT, reinterpret_cast<uintptr_t>(GetFont()->GetHandle()), 1);
    // The system may keep only a few thousand characters of a creation
    // text (an edit given a long title would hold it cut short): a text cut
    // so is given again whole.
    if (!FText.empty() && static_cast<size_t>(GetWindowTextLengthA(FHandle)) < FText.size())
        Perform(WM_SETTEXT, 0, reinterpret_cast<intptr_t>(FText.c_str()));
    // From here on the window holds the text; FText serves only while there is no window, and
    // DestroyWnd saves the text back into it.
    FText.clear();
    if (GetAutoSize()) AdjustSize();
}

void TWinControl::CreateWindowHandle(const TCreateParams& params) {
    HWND handle = CreateWindowExA(params.ExStyle, params.WinClassName, params.Caption, params.Style, params.X,
                                  params.Y, params.Width, params.Height, params.WndParent, nullptr,
                                  params.WindowClass.hInstance, params.Param);
    // FHandle is usually set by InitWndProc already; the return value covers a window whose
    // messages never passed through it.
    if (handle) FHandle = handle;
}

void TWinControl::DestroyWnd() {
    // The text is saved so a recreated window gets it through CreateParams.
    std::string text = GetText();
    FText = text;
    DestroyWindowHandle();
}

// WM_NCDESTROY normally clears FHandle during DestroyWindow; if FHandle is unchanged afterward,
// the cleanup is done here instead.
void TWinControl::DestroyWindowHandle() {
    FControlState.Include(csDestroyingHandle);
    HWND handle = FHandle;
    if (handle) DestroyWindow(handle);
    FControlState.Exclude(csDestroyingHandle);
    if (FHandle == handle) {
        // WM_NCDESTROY did not reach the control (a hook swallowed it).
        if (handle) DetachControlFromWindow(handle);
        FHandle = nullptr;
        FShowing = false;
    }
}

// After creation the window is moved into the z-order matching its place in FControls; the
// children's anchor baselines are taken again, since the real client size can differ from the
// windowless one.
void TWinControl::CreateHandle() {
    if (FHandle) return;
    CreateWnd();
    if (GetParent() && FHandle) {
        HWND after = GetParent()->PrecedingWindow(this);
        if (!IsInZOrderPlace(after))
            SetWindowPos(FHandle, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    for (TControl* child : FControls) child->UpdateAnchorRules();
}

// Child windows are destroyed first, depth-first, each saving its text. The list is copied because
// handlers can change FControls, and children already removed are skipped.
void TWinControl::DestroyHandle() {
    if (!FHandle) return;
    FControlState.Include(csDestroyingHandle);
    std::vector<TControl*> children = FControls;
    for (TControl* child : children) {
        if (!Contains(FControls, child)) continue;
        if (auto* window = dynamic_cast<TWinControl*>(child)) window->DestroyHandle();
    }
    FControlState.Exclude(csDestroyingHandle);
    DestroyWnd();
}

void TWinControl::RecreateWnd() {
    // Sent as a message so subclasses can intercept it; without a window nothing happens, and the
    // next creation reads current parameters anyway.
    if (FHandle) Perform(CM_RECREATEWND);
}

// Destroys the window and lets UpdateControlState make a new one if the control is showing;
// csRecreating marks the interval, and focus returns if the control had it.
void TWinControl::CMRecreateWnd(TMessage&) {
    bool wasFocused = Focused();
    FControlState.Include(csRecreating);
    try {
        DestroyHandle();
        UpdateControlState();
    } catch (...) {
        FControlState.Exclude(csRecreating);
        throw;
    }
    FControlState.Exclude(csRecreating);
    if (wasFocused && FHandle) ::SetFocus(FHandle);
}

void TWinControl::MainWndProc(TMessage& message) noexcept {
    try {
        // Every exception from message handling ends here, so none crosses the OS window
        // procedure.
        GetWindowProc()(message);
    } catch (...) {
        HandleGuardedException(this);
    }
}

void TWinControl::DefaultHandler(TMessage& message) {
    // Without a window, the FText-based handling of TControl applies.
    if (!FHandle) {
        TControl::DefaultHandler(message);
        return;
    }
    // The reflected CN_CTLCOLOR range reaches the child from its parent's ReflectNotification:
    // text takes the font color, background the control color, and the returned brush paints the
    // rest.
    if (message.Msg >= CN_CTLCOLORMSGBOX && message.Msg <= CN_CTLCOLORSTATIC) {
        HDC dc = reinterpret_cast<HDC>(message.WParam);
        SetTextColor(dc, ColorToColorRef(GetFont()->GetColor()));
        SetBkColor(dc, ColorToColorRef(GetColor()));
        message.Result = reinterpret_cast<intptr_t>(FBrush->GetHandle());
        return;
    }
    // Everything else goes to the class procedure saved at creation.
    message.Result = CallWindowProcA(FDefWndProc, FHandle, message.Msg, message.WParam, message.LParam);
}

// ---- Parent and showing

namespace {

// Whether control has, or can get, a window: it has one, or its parent
// chain ends in a form or a plain parent window.
bool CanHaveHandle(TWinControl* control) {
    // E.g. a panel on a form: the walk reaches the form, which has no parent and is a form, so
    // true; a chain ending in a parentless non-form control without a parent window gives false.
    for (TWinControl* c = control; c; c = c->GetParent()) {
        if (c->HandleAllocated() || c->GetParentWindow()) return true;
        if (!c->GetParent()) return dynamic_cast<IFormHost*>(c) != nullptr;
    }
    return false;
}

} // namespace

// Unlike TControl::SetParent, this keeps the window when the new parent can host one, and
// InsertControl moves it there through ApplyParent. With null, the window moves to the parent
// window if there is one; otherwise a child-style window is destroyed and a top-level window
// stays.
void TWinControl::SetParent(TWinControl* value) {
    if (GetParent() == value) return;
    for (TControl* p = value; p; p = p->GetParent())
        if (p == this) throw EInvalidOperation(msg::ControlParentSetToSelf);
    // Checked before the control leaves the old parent, while the window still sits under it.
    if (FHandle && value && !CanHaveHandle(value)) DestroyHandle();
    if (GetParent()) GetParent()->RemoveControl(this);
    if (value) {
        value->InsertControl(this);
    } else if (FHandle) {
        if (FParentWindow) {
            ApplyParent(nullptr);
            UpdateControlState();
        } else if (GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD) {
            DestroyHandle();
        }
    }
}

// Moves the existing window under the new parent's window (or the parent
// window), keeping the handle.
void TWinControl::ApplyParent(TWinControl* newParent) {
    // The parent's GetHandle may create that window. A popup becomes a child once there is a
    // parent window; the position is kept in the new parent's coordinates, the z-order follows
    // FControls, and SWP_FRAMECHANGED applies the new style.
    HWND parentWindow = newParent ? newParent->GetHandle() : FParentWindow;
    LONG style = GetWindowLongA(FHandle, GWL_STYLE);
    if (parentWindow && !(style & WS_CHILD)) {
        style = (style & ~static_cast<LONG>(WS_POPUP)) | WS_CHILD;
        SetWindowLongA(FHandle, GWL_STYLE, style);
    }
    ::SetParent(FHandle, parentWindow);
    HWND after = newParent ? newParent->PrecedingWindow(this) : HWND_TOP;
    SetWindowPos(FHandle, after, GetLeft(), GetTop(), 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Walks to the root. A hidden ancestor only hides this control if it was showing. Otherwise
// showing is worked out again when the root is top-level, has a parent window, or is not this
// control; a lone control with neither stays as it is.
void TWinControl::UpdateControlState() {
    TWinControl* root = this;
    while (root->GetParent()) {
        root = root->GetParent();
        if (!root->FShowing) {
            // A hidden ancestor: this control is not showing either.
            if (FShowing) UpdateShowing();
            return;
        }
    }
    if (root->IsTopLevelControl() || root->FParentWindow || root != this) UpdateShowing();
}

void TWinControl::UpdateShowing() {
    if (GetParent())
        UpdateShowingAs(GetParent()->FShowing);
    else
        UpdateShowingAs(IsTopLevelControl() || FParentWindow != nullptr);
}

// The children learn the new state before the parent's window changes, so
// they appear together with it.
void TWinControl::UpdateShowingAs(bool parentShowing) {
    // Showing needs visibility, a showing parent and a control that is not being destroyed. On
    // showing: window, then children, then this window; on hiding: this window, then children.
    bool show = GetVisible() && parentShowing && !IsDestroying(this);
    if (show) {
        if (!FHandle) {
            // A window made inside a parent window that is still hidden
            // is made visible at once: nothing paints until the parent
            // shows, and showing it afterwards would cost one more pass
            // through the window manager for each window.
            FMadeShowing = GetParent() && GetParent()->FHandle && !IsWindowVisible(GetParent()->FHandle);
            try {
                CreateHandle();
            } catch (...) {
                // A failed creation must not leave the flag for the next attempt.
                FMadeShowing = false;
                throw;
            }
        }
        // Copied because showing a child can change FControls; children removed meanwhile are
        // skipped.
        std::vector<TControl*> children = FControls;
        for (TControl* child : children) {
            if (!Contains(FControls, child)) continue;
            if (auto* window = dynamic_cast<TWinControl*>(child)) window->UpdateShowingAs(true);
        }
    }
    if (FHandle && FShowing != show) {
        // The new state is set before the message so handlers see it, and it is restored if they
        // throw.
        FShowing = show;
        try {
            Perform(CM_SHOWINGCHANGED);
        } catch (...) {
            FShowing = !show;
            throw;
        }
    }
    if (!show) {
        // Set even without a window, so the control never counts as showing while hidden.
        FShowing = false;
        std::vector<TControl*> children = FControls;
        for (TControl* child : children) {
            if (!Contains(FControls, child)) continue;
            if (auto* window = dynamic_cast<TWinControl*>(child)) window->UpdateShowingAs(false);
        }
    }
}

void TWinControl::CMShowingChanged(TMessage&) {
    // A window made visible for this showing is there already, with the
    // frame it was made with.
    const bool madeShowing = FMadeShowing;
    FMadeShowing = false;
    // A window made visible at creation and still visible needs no SetWindowPos.
    if (madeShowing && FShowing && (GetWindowLongA(FHandle, GWL_STYLE) & WS_VISIBLE)) return;
    // Showing also renews the frame (a control may have changed its
    // non-client area while hidden).
    const UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, flags | (FShowing ? SWP_SHOWWINDOW | SWP_FRAMECHANGED : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage& message) {
    // A control being hidden gives up focus before it disappears; then the base invalidates and
    // the window is shown or hidden.
    if (!GetVisible() && GetParent()) RemoveFocus(false);
    TControl::Dispatch(message);
    UpdateControlState();
}

void TWinControl::CMEnabledChanged(TMessage& message) {
    // A control being disabled gives up focus first.
    if (!GetEnabled() && GetParent()) RemoveFocus(false);
    if (FHandle) EnableWindow(FHandle, GetEnabled());
    TControl::Dispatch(message);
}

// ---- Children

TControl* TWinControl::GetControls(int index) const {
    // An index outside 0..count-1 throws EListError.
    if (index < 0 || index >= GetControlCount()) throw EListError(Format(msg::ListIndexError, {index}));
    return FControls[static_cast<size_t>(index)];
}

// Windowed children also go to the end of the tab list; no notifications are sent here.
void TWinControl::InsertToLists(TControl* control) {
    FControls.push_back(control);
    if (auto* window = dynamic_cast<TWinControl*>(control)) FTabList.push_back(window);
    control->FParent = this;
}

// Clears the hover and capture pointers that name the control; the OS capture is released only if
// this window holds it.
void TWinControl::RemoveFromLists(TControl* control) {
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), control), FTabList.end());
    if (FMouseControl == control) FMouseControl = nullptr;
    if (GCaptureControl == control) {
        GCaptureControl = nullptr;
        if (FHandle && GetCapture() == FHandle) ReleaseCapture();
    }
    control->FParent = nullptr;
}

// Order: CM_CONTROLLISTCHANGE with 1 before the lists change, then the lists, then the window
// moves under this one, then the parent-derived properties, then CM_CONTROLCHANGE. Inserting a
// control already here, or null, does nothing.
void TWinControl::InsertControl(TControl* control) {
    if (!control || control->FParent == this) return;
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<uintptr_t>(control), 1);
    InsertToLists(control);
    auto* window = dynamic_cast<TWinControl*>(control);
    if (window && window->FHandle) window->ApplyParent(this);
    // While reading, the properties come from the stream, so parent-following and layout are
    // skipped.
    if (!control->GetComponentState().Contains(csReading)) {
        control->Perform(CM_PARENTCOLORCHANGED);
        control->Perform(CM_PARENTFONTCHANGED);
        control->Perform(CM_PARENTSHOWHINTCHANGED);
        control->Perform(CM_PARENTBIDIMODECHANGED);
        if (window) {
            window->Perform(CM_PARENTCTL3DCHANGED);
            window->UpdateControlState();
        } else {
            control->Invalidate();
        }
        control->UpdateAnchorRules();
        if (control->FAlign != alNone) AlignControl(control);
    }
    Perform(CM_CONTROLCHANGE, reinterpret_cast<uintptr_t>(control), 1);
}

// A CM_CONTROLCHANGE handler may move the control elsewhere, hence the second check. Windowed
// children give up focus; windowless ones invalidate their old area. Only an aligned control makes
// the rest realign.
void TWinControl::RemoveControl(TControl* control) {
    if (!control || control->FParent != this) return;
    Perform(CM_CONTROLCHANGE, reinterpret_cast<uintptr_t>(control), 0);
    if (control->FParent != this) return;
    if (auto* window = dynamic_cast<TWinControl*>(control)) {
        window->RemoveFocus(true);
    } else {
        control->InvalidateControl(control->FVisible, false);
    }
    RemoveFromLists(control);
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<uintptr_t>(control), 0);
    if (control->FAlign != alNone) Realign();
}

// Children hear the message in FControls order, and the first to set a nonzero Result stops it, so
// for dialog keys the first claimant wins.
void TWinControl::Broadcast(TMessage& message) {
    std::vector<TControl*> children = FControls;
    for (TControl* child : children) {
        if (!Contains(FControls, child)) continue;
        child->FWindowProc(message);
        if (message.Result != 0) return;
    }
}

// Each child gets a fresh message, so one child's Result does not reach the next, and every child
// is told.
void TWinControl::NotifyControls(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    std::vector<TControl*> children = FControls;
    for (TControl* child : children) {
        if (!Contains(FControls, child)) continue;
        TMessage message = MakeMessage(msg, wParam, lParam);
        child->FWindowProc(message);
    }
}

bool TWinControl::ContainsControl(TControl* control) const noexcept {
    while (control && control != this) control = control->GetParent();
    return control != nullptr;
}

// A hit needs a visible child, an enabled one unless allowDisabled, a point in its bounds, and a
// nonzero CM_HITTEST at the point in the child's coordinates. Windowed children are tried before
// windowless ones, topmost first in each group; a windowless label over a windowed panel therefore
// loses to the panel while windowed children are allowed.
TControl* TWinControl::ControlAtPos(TPoint pos, bool allowDisabled, bool allowWinControls) {
    auto hit = [&](TControl* c) {
        if (!c->GetVisible() || (!c->GetEnabled() && !allowDisabled)) return false;
        if (!PtInRect(c->GetBoundsRect(), pos)) return false;
        return c->Perform(CM_HITTEST, 0, PointToLParam(Point(pos.X - c->GetLeft(), pos.Y - c->GetTop()))) != 0;
    };
    std::vector<TControl*> children = FControls;
    if (allowWinControls) {
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (IsWindowed(*it) && hit(*it)) return *it;
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (!IsWindowed(*it) && hit(*it)) return *it;
    return nullptr;
}

TControl* TWinControl::FindChildControl(const std::string& name) const {
    // Only direct children are searched, without regard to case, and the first match wins.
    for (TControl* child : FControls)
        if (SameText(child->GetName(), name)) return child;
    return nullptr;
}

// Whether the window already lies right below after (at the top for
// HWND_TOP). A new child window comes below its siblings, so the first
// window of a parent is in place and the later ones are not.
bool TWinControl::IsInZOrderPlace(HWND after) const {
    // For HWND_TOP the window is in place only if no sibling has a window yet and no window
    // precedes it.
    if (after == HWND_TOP) {
        for (TControl* sibling : GetParent()->FControls) {
            auto* window = dynamic_cast<TWinControl*>(sibling);
            if (window && window != this && window->FHandle) return false;
        }
        return !GetWindow(FHandle, GW_HWNDPREV);
    }
    return GetWindow(FHandle, GW_HWNDPREV) == after;
}

// Finds the next sibling after control in FControls that has a window; SetWindowPos puts the
// window just below it. With [A, B, C], C windowed, B goes below C. Without one, or for a control
// not in the list, the window goes to the top.
HWND TWinControl::PrecedingWindow(TWinControl* control) const {
    auto it = std::find(FControls.begin(), FControls.end(), control);
    if (it == FControls.end()) return HWND_TOP;
    for (++it; it != FControls.end(); ++it) {
        auto* window = dynamic_cast<TWinControl*>(*it);
        if (window && window->FHandle) return window->FHandle;
    }
    return HWND_TOP;
}

// Moves the control in FControls and its window in the OS z-order alike.
void TWinControl::SetZOrder(bool topMost) {
    if (GetParent()) {
        auto& list = GetParent()->FControls;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) {
            list.erase(it);
            if (topMost)
                list.push_back(this);
            else
                list.insert(list.begin(), this);
        }
    }
    if (FHandle)
        SetWindowPos(FHandle, topMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---- Geometry

void TWinControl::SetBounds(int left, int top, int width, int height) {
    // With a window that is not minimized, SetWindowPos moves it and UpdateBounds reads the result
    // back. Otherwise the fields are set directly, and a minimized window gets the bounds as its
    // restored placement. Resize comes through WM_SIZE in Dispatch, not from here.
    if (!CheckNewSize(width, height)) return;
    if (left == GetLeft() && top == GetTop() && width == GetWidth() && height == GetHeight()) return;
    if (FHandle && !IsIconic(FHandle)) {
        SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        // The fields follow from WM_WINDOWPOSCHANGED; a window that did not
        // move (hidden owner, hooks) still gets the new values.
        UpdateBounds();
    } else {
        FLeft = left;
        FTop = top;
        FWidth = width;
        FHeight = height;
        if (FHandle) {
            WINDOWPLACEMENT placement{};
            placement.length = sizeof placement;
            GetWindowPlacement(FHandle, &placement);
            placement.rcNormalPosition = RECT{left, top, left + width, top + height};
            SetWindowPlacement(FHandle, &placement);
        }
    }
    UpdateAnchorRules();
    RequestAlign();
}

// For a minimized top-level window, its restored rectangle; for a child window, screen coordinates
// mapped into the parent's client area: at screen 300,200 with the parent's client at 250,150, the
// child is at 50,50.
void TWinControl::UpdateBounds() {
    if (!FHandle) return;
    RECT r;
    LONG style = GetWindowLongA(FHandle, GWL_STYLE);
    if (!(style & WS_CHILD) && IsIconic(FHandle)) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(FHandle, &placement);
        r = placement.rcNormalPosition;
    } else {
        GetWindowRect(FHandle, &r);
        if (style & WS_CHILD) {
            HWND parent = ::GetParent(FHandle);
            if (parent) MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
        }
    }
    // Unchanged bounds leave the anchor baseline alone.
    if (r.left == GetLeft() && r.top == GetTop() && r.right - r.left == GetWidth() && r.bottom - r.top == GetHeight())
        return;
    FLeft = r.left;
    FTop = r.top;
    FWidth = r.right - r.left;
    FHeight = r.bottom - r.top;
    UpdateAnchorRules();
}

TRect TWinControl::GetClientRect() {
    // With a window, the real client area, which excludes frame and scroll bars.
    if (!FHandle) return TControl::GetClientRect();
    RECT r;
    ::GetClientRect(FHandle, &r);
    return FromRECT(r);
}

TPoint TWinControl::GetClientOrigin() {
    // A control that can have a window gets one here to measure from.
    if (!FHandle && !CanHaveHandle(this)) return TControl::GetClientOrigin();
    POINT p{0, 0};
    ::ClientToScreen(GetHandle(), &p);
    return Point(p.x, p.y);
}

// Fits the visible children plus the frame: children reaching right 180 and bottom 90, with width
// 204 for client 200 and height 104 for client 100, give 184x94. Without visible children the
// requested size stays. The extent starts at 0, so negative positions do not count.
bool TWinControl::CanAutoSize(int& newWidth, int& newHeight) {
    bool any = false;
    int right = 0;
    int bottom = 0;
    for (TControl* child : FControls) {
        if (!child->GetVisible()) continue;
        any = true;
        right = std::max(right, child->GetLeft() + child->GetWidth());
        bottom = std::max(bottom, child->GetTop() + child->GetHeight());
    }
    if (!any) return true;
    TRect client = GetClientRect();
    newWidth = right + (GetWidth() - client.Width());
    newHeight = bottom + (GetHeight() - client.Height());
    return true;
}

void TWinControl::ChangeScale(int m, int d) {
    if (m == d || d == 0) return;
    // Alignment is held while children and this control scale, and EnableAlign then realigns once
    // if any step asked for it.
    DisableAlign();
    std::vector<TControl*> children = FControls;
    for (TControl* child : children) child->ChangeScale(m, d);
    TControl::ChangeScale(m, d);
    EnableAlign();
}

// ---- Alignment

void TWinControl::EnableAlign() {
    // A nested counter that never goes below 0; the last release realigns if alignment was asked
    // for meanwhile, unless loading.
    if (FAlignLevel > 0) --FAlignLevel;
    if (FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded) && !IsLoading(this)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl* control) {
    // Without a window there is nothing to lay out, and nothing is recorded.
    if (!FHandle || IsDestroying(this)) return;
    // While held or loading, the request is only recorded in csAlignmentNeeded.
    if (FAlignLevel != 0 || IsLoading(this)) {
        FControlState.Include(csAlignmentNeeded);
        return;
    }
    DisableAlign();
    try {
        TRect rect = GetClientRect();
        AlignControls(control, rect);
    } catch (...) {
        // On a throw the level drops without the realign that EnableAlign would run.
        FControlState.Exclude(csAlignmentNeeded);
        --FAlignLevel;
        throw;
    }
    FControlState.Exclude(csAlignmentNeeded);
    EnableAlign();
}

// A hook: subclasses shrink the rectangle that alignment fills, while the base leaves it whole.
void TWinControl::AdjustClientRect(TRect&) {}

// Five passes in the order top, bottom, left, right, client, each cutting a strip from rect. With
// client 300x200, a top panel 30 high, a left panel 50 wide and a client control: top
// (0,0,300,30), left (0,30,50,170), client (50,30,250,170).
void TWinControl::AlignControls(TControl*, TRect& rect) {
    TRect client = rect;
    AdjustClientRect(rect);
    std::vector<TControl*> children = FControls;
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : children) {
            if (!Contains(FControls, c) || c->FAlign != align || !c->FVisible) continue;
            int w = c->FWidth;
            int h = c->FHeight;
            switch (align) {
            case alTop:
                c->SetAnchoredBounds(rect.Left, rect.Top, rect.Width(), h);
                // The height after SetAnchoredBounds is used, since constraints may have changed
                // it.
                rect.Top += c->FHeight;
                break;
            case alBottom:
                c->SetAnchoredBounds(rect.Left, rect.Bottom - h, rect.Width(), h);
                rect.Bottom -= c->FHeight;
                break;
            case alLeft:
                c->SetAnchoredBounds(rect.Left, rect.Top, w, rect.Height());
                rect.Left += c->FWidth;
                break;
            case alRight:
                c->SetAnchoredBounds(rect.Right - w, rect.Top, w, rect.Height());
                rect.Right -= c->FWidth;
                break;
            case alClient:
                c->SetAnchoredBounds(rect.Left, rect.Top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
                break;
            default:
                break;
            }
        }
    }
    // Anchored controls keep their distances to the anchored edges.
    for (TControl* c : children) {
        if (!Contains(FControls, c) || c->FAlign != alNone) continue;
        TAnchors anchors = c->FAnchors;
        if (anchors == TAnchors{akLeft, akTop}) continue;
        // A control with no baseline yet, both sizes 0, is left where it is.
        if (c->FAnchorParentSize.X <= 0 && c->FAnchorParentSize.Y <= 0) continue;
        // dx is the parent's change in width since the baseline. Left and right anchors stretch,
        // right alone moves, neither moves by half. Baseline width 200, left 150, width 40, now
        // 260: dx is 60, so right gives left 210, both give width 100, neither gives left 180.
        int dx = client.Width() - c->FAnchorParentSize.X;
        int dy = client.Height() - c->FAnchorParentSize.Y;
        const TRect& b = c->FAnchorBounds;
        int left = b.Left;
        int width = b.Width();
        if (anchors.Contains(akRight)) {
            if (anchors.Contains(akLeft))
                width += dx;
            else
                left += dx;
        } else if (!anchors.Contains(akLeft)) {
            left += dx / 2;
        }
        int top = b.Top;
        int height = b.Height();
        if (anchors.Contains(akBottom)) {
            if (anchors.Contains(akTop))
                height += dy;
            else
                top += dy;
        } else if (!anchors.Contains(akTop)) {
            top += dy / 2;
        }
        c->SetAnchoredBounds(left, top, std::max(width, 0), std::max(height, 0));
    }
}

// ---- Focus

bool TWinControl::CanFocus() {
    // The control and every parent up to the form, not including it, must be visible and enabled.
    // Without a form the root must have a parent window.
    IFormHost* form = GetParentFormHost(this);
    TControl* stop = form ? form->GetFormControl() : nullptr;
    for (TControl* c = this; c && c != stop; c = c->GetParent())
        if (!c->GetVisible() || !c->GetEnabled()) return false;
    if (form) return true;
    // Without a form: a plain parent window is enough.
    for (TWinControl* c = this; c; c = c->GetParent())
        if (!c->GetParent()) return c->FParentWindow != nullptr;
    return false;
}

// Compares with the window that has the focus on this thread; a control without a window is never
// focused.
bool TWinControl::Focused() const noexcept { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
    // A form decides the focus itself; without one, a control under a plain parent window takes OS
    // focus directly, and any other throws through ValidParentFormHost.
    if (IFormHost* form = GetParentFormHost(this)) {
        form->FocusControl(this);
    } else if (FParentWindow) {
        ::SetFocus(GetHandle());
    } else {
        ValidParentFormHost(this);
    }
}

void TWinControl::RemoveFocus(bool removing) {
    IFormHost* form = GetParentFormHost(this);
    // The form moves its focus away from this control, but not when the control is the form itself
    // or the form is being destroyed.
    if (form && form->GetFormControl() != this && !IsDestroying(form->GetFormControl()))
        form->DefocusControl(this, removing);
}

void TWinControl::SetTabStop(bool value) {
    if (value == FTabStop) return;
    FTabStop = value;
    // A live window also gets its style bit updated.
    if (FHandle) {
        LONG style = GetWindowLongA(FHandle, GWL_STYLE);
        SetWindowLongA(FHandle, GWL_STYLE, value ? (style | WS_TABSTOP) : (style & ~static_cast<LONG>(WS_TABSTOP)));
    }
    Perform(CM_TABSTOPCHANGED);
}

int TWinControl::GetTabOrder() const noexcept {
    // The control's index in its parent's tab list, or -1 when it has no parent or is not listed.
    if (!GetParent()) return -1;
    const auto& list = GetParent()->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int value) {
    if (!GetParent()) return;
    auto& list = GetParent()->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped to the list: with three windowed siblings, 10 makes the control last (index 2) and a
    // negative value makes it first.
    value = std::clamp(value, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + value, this);
}

// Depth-first: each child is followed by all its descendants.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) {
    for (TWinControl* child : FTabList) {
        list.push_back(child);
        child->GetTabOrderList(list);
    }
}

// Goes round the whole tree's tab order, wrapping, and skips the current control, unfocusable
// ones, ones without a tab stop when checkTabStop is set, and indirect children when checkParent
// is set. With [A, B, C] and current B, forward tries C and then A.
TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent) {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    int count = static_cast<int>(list.size());
    auto it = std::find(list.begin(), list.end(), current);
    // A current control not in the list starts the search at the end going forward, or at the
    // start going back, so the first step lands on the first or last entry.
    int start = it == list.end() ? (goForward ? count - 1 : 0) : static_cast<int>(it - list.begin());
    int i = start;
    do {
        if (goForward) {
            i = (i + 1) % count;
        } else {
            // Going back from index 0 wraps to count - 1.
            i = (i == 0 ? count : i) - 1;
        }
        TWinControl* c = list[static_cast<size_t>(i)];
        if (c != current && c->CanFocus() && (!checkTabStop || c->FTabStop) &&
            (!checkParent || c->GetParent() == this))
            return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    // The parent check is the opposite of the tab-stop check: when tab stops are ignored, the
    // search stays among direct children.
    if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop)) next->SetFocus();
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

void TWinControl::CMEnter(TMessage&) { DoEnter(); }

void TWinControl::CMExit(TMessage&) { DoExit(); }

// ---- Keys

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

// The key-down and key-up steps: the form sees the key first when it
// previews keys, then the control's handler; a handler that clears the key
// swallows it, one that changes it changes the message.
bool TWinControl::DoKeyEvent(TMessage& message, bool (TWinControl::*step)(TMessage&),
                             void (TWinControl::*handler)(uint16_t&, TShiftState)) {
    // The form's own step runs on the form control, where the GetFormControl() != this test keeps
    // it from previewing again; so the form sees each key once.
    IFormHost* form = GetParentFormHost(this);
    if (form && form->GetFormControl() != this && form->GetKeyPreview() && (form->GetFormControl()->*step)(message))
        return true;
    uint16_t key = LoWord(message.WParam);
    const uint16_t original = key;
    (this->*handler)(key, KeyMessageShiftState(message.WParam, message.LParam));
    if (key == 0) return true;
    // E.g. a handler that turns the key into VK_TAB makes WParam VK_TAB for the default handling.
    if (key != original) message.WParam = key;
    return false;
}

bool TWinControl::DoKeyDown(TMessage& message) {
    return DoKeyEvent(message, &TWinControl::DoKeyDown, &TWinControl::KeyDown);
}

bool TWinControl::DoKeyUp(TMessage& message) {
    return DoKeyEvent(message, &TWinControl::DoKeyUp, &TWinControl::KeyUp);
}

bool TWinControl::DoKeyPress(TMessage& message) {
    IFormHost* form = GetParentFormHost(this);
    // Same preview rule as DoKeyEvent, for characters.
    if (form && form->GetFormControl() != this && form->GetKeyPreview() && form->GetFormControl()->DoKeyPress(message))
        return true;
    // The handler sees only the low byte of WParam.
    char key = static_cast<char>(message.WParam & 0xFF);
    const char original = key;
    KeyPress(key);
    if (key == 0) return true;
    // Only a changed character is written back: the high word of WParam
    // may carry a character beyond 8 bits that the handler did not see.
    if (key != original) message.WParam = static_cast<unsigned char>(key);
    return false;
}

void TWinControl::WMKeyDown(TMessage& message) {
    // True from the key steps means the key was swallowed, and the default handling is skipped.
    if (!DoKeyDown(message)) DefaultHandler(message);
}

void TWinControl::WMKeyUp(TMessage& message) {
    if (!DoKeyUp(message)) DefaultHandler(message);
}

void TWinControl::WMChar(TMessage& message) {
    if (!DoKeyPress(message)) DefaultHandler(message);
}

bool TWinControl::IsMenuKey(TMessage& message) {
    // The popup menus of the control and its parents are asked by the
    // menus unit through the form's components (CM_ISSHORTCUT).
    // Sent by the message loop, the key has its scope already.
    std::optional<TKeyMessageScope> keys;
    // A scope is made only when none matches, so the modifiers are taken once for this key; the
    // optional ends it when the function returns.
    if (!InKeyMessageScope(message.WParam, message.LParam)) keys.emplace(message.WParam, message.LParam);
    if (IFormHost* form = GetParentFormHost(this)) {
        if (form->IsShortCut(message)) return true;
    }
    // The application window gets the last chance to treat the key as a shortcut.
    if (ApplicationHost && ApplicationHost->GetHandle() &&
        SendMessageA(ApplicationHost->GetHandle(), CM_APPKEYDOWN, message.WParam, message.LParam) != 0)
        return true;
    return false;
}

void TWinControl::CNKeyDown(TMessage& message) {
    // Result 1 tells the sender the key was consumed; it stays 1 on every early return.
    message.Result = 1;
    TComponentRef<TControl> alive(this);
    if (IsMenuKey(message)) return;
    if (!alive) return;
    uint16_t key = LoWord(message.WParam);
    uint32_t mask = 0;
    switch (key) {
    case VK_TAB:
        mask = DLGC_WANTTAB;
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        mask = DLGC_WANTARROWS;
        break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL:
        mask = DLGC_WANTALLKEYS;
        break;
    default:
        break;
    }
    // A navigation key the control claims neither through CM_WANTSPECIALKEY nor through its
    // WM_GETDLGCODE mask goes to the form as CM_DIALOGKEY; e.g. Tab on a control without
    // DLGC_WANTTAB. If the form handles it, the key is consumed.
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, key, message.LParam) == 0 &&
        (static_cast<uint32_t>(Perform(WM_GETDLGCODE)) & mask) == 0) {
        if (IFormHost* form = GetParentFormHost(this)) {
            if (form->GetFormControl()->Perform(CM_DIALOGKEY, key, message.LParam) != 0) return;
        }
    }
    // Result 0 lets the key go on to the control.
    message.Result = 0;
}

void TWinControl::CNChar(TMessage& message) {
    message.Result = 1;
    // Unless the control wants characters, the form may take the character as a dialog character.
    if ((static_cast<uint32_t>(Perform(WM_GETDLGCODE)) & DLGC_WANTCHARS) == 0) {
        if (IFormHost* form = GetParentFormHost(this)) {
            if (form->GetFormControl()->Perform(CM_DIALOGCHAR, message.WParam, message.LParam) != 0) return;
        }
    }
    message.Result = 0;
}

void TWinControl::CNSysChar(TMessage& message) {
    message.Result = 0;
    // Alt+Space is left to the system; any other Alt character goes to the form, and a Result of 0
    // lets it pass on.
    if (LoWord(message.WParam) == VK_SPACE) return;
    if (IFormHost* form = GetParentFormHost(this))
        message.Result = form->GetFormControl()->Perform(CM_DIALOGCHAR, message.WParam, message.LParam) != 0 ? 1 : 0;
}

bool SendKeyMenuToRoot(HWND window, uintptr_t wParam, intptr_t lParam, intptr_t& result) {
    // The low four bits of wParam are used internally by the system and are masked off before
    // comparing. Only SC_KEYMENU from a child window goes up, and only to an enabled root other
    // than the window itself.
    if ((wParam & 0xFFF0) != SC_KEYMENU || !window || !(GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) return false;
    HWND root = GetAncestor(window, GA_ROOT);
    if (!root || root == window || !IsWindowEnabled(root)) return false;
    result = SendMessageA(root, WM_SYSCOMMAND, wParam, lParam);
    return true;
}

// The window's menu is its form's: the form hears Alt+letter typed in a
// control, as it hears a tap of Alt, so that its menu bar opens the menu
// of that letter.
void TWinControl::WMSysCommand(TMessage& message) {
    // When nothing was forwarded, the default handling runs.
    if (!SendKeyMenuToRoot(FHandle, message.WParam, message.LParam, message.Result)) DefaultHandler(message);
}

void TWinControl::CMDialogKey(TMessage& message) { Broadcast(message); }

void TWinControl::CMDialogChar(TMessage& message) { Broadcast(message); }

// ---- Mouse

void TWinControl::TrackMouse() {
    // Asks for one WM_MOUSELEAVE per entry; WM_MOUSELEAVE clears FMouseTracking so the next move
    // asks again. CM_MOUSEENTER fires once per entry.
    if (!FMouseTracking && FHandle) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = FHandle;
        FMouseTracking = TrackMouseEvent(&track) != 0;
    }
    if (!FMouseInside) {
        FMouseInside = true;
        Perform(CM_MOUSEENTER, 0, reinterpret_cast<intptr_t>(this));
    }
}

void TWinControl::UpdateMouseControl(TControl* control) {
    if (control == FMouseControl) return;
    TControl* old = FMouseControl;
    FMouseControl = control;
    // The old child leaves before the new one enters; the enter is skipped if a leave handler
    // already changed FMouseControl.
    if (old) old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<intptr_t>(old));
    if (control && FMouseControl == control)
        control->Perform(CM_MOUSEENTER, 0, reinterpret_cast<intptr_t>(control));
}

// While this window has the capture, the capturing windowless child gets the message even outside
// its bounds; otherwise the child under the point gets it. The message goes on in the child's
// coordinates: a click at 120,40 on a child at 100,30 arrives as 20,10. True means a child took
// it.
bool TWinControl::IsControlMouseMsg(TMessage& message) {
    TControl* control = nullptr;
    TPoint pos = LParamToPoint(message.LParam);
    if (FHandle && GetCapture() == FHandle) {
        if (GCaptureControl && GCaptureControl->GetParent() == this) control = GCaptureControl;
    } else {
        control = ControlAtPos(pos, false);
    }
    // Moves update which child is hovered even when no child lies under the point.
    if (message.Msg == WM_MOUSEMOVE) UpdateMouseControl(control);
    if (!control) return false;
    TPoint local = Point(pos.X - control->GetLeft(), pos.Y - control->GetTop());
    message.Result = control->Perform(message.Msg, message.WParam, PointToLParam(local));
    return true;
}

void TWinControl::WMMouseWheel(TMessage& message) {
    TWMMouseWheel wheel(message);
    TShiftState shift = KeysToShiftState(wheel.GetKeys());
    // A fresh CM_MOUSEWHEEL climbs from this control through its parents until one handles it.
    for (TControl* c = this; c; c = c->GetParent()) {
        TMessage m = TCMMouseWheel::Make(shift, wheel.GetWheelDelta(), wheel.GetPos());
        c->FWindowProc(m);
        if (m.Result != 0) {
            message.Result = 1;
            return;
        }
    }
    // Every GCL parent was asked; a plain window has nothing to add.
    if (FDefWndProc != DefWindowProcA) DefaultHandler(message);
}

void TWinControl::WMSetCursor(TMessage& message) {
    TWMSetCursor m(message);
    // A screen-wide cursor other than crDefault overrides every control.
    if (ScreenHost && ScreenHost->GetCursor() != crDefault) {
        ::SetCursor(ScreenHost->GetCursors(ScreenHost->GetCursor()));
        message.Result = 1;
        return;
    }
    // In this window's client area the cursor of the child under the pointer wins, then this
    // control's own; crDefault falls to the default handling and the class cursor.
    if (m.GetHitTest() == HTCLIENT && m.GetCursorWnd() == FHandle && ScreenHost) {
        POINT p;
        ::GetCursorPos(&p);
        ::ScreenToClient(FHandle, &p);
        TCursor cursor = GetCursor();
        if (TControl* child = ControlAtPos(Point(p.x, p.y), false)) cursor = child->GetCursor();
        if (cursor != crDefault) {
            ::SetCursor(ScreenHost->GetCursors(cursor));
            message.Result = 1;
            return;
        }
    }
    DefaultHandler(message);
}

// ---- Painting

void TWinControl::Invalidate() { Perform(CM_INVALIDATE); }

void TWinControl::CMInvalidate(TMessage&) {
    // The whole client area, erased unless opaque.
    if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Repaint() {
    Invalidate();
    Update();
}

void TWinControl::SetParentBackground(bool value) {
    if (value == GetParentBackground()) return;
    if (value)
        FControlStyle.Include(csParentBackground);
    else
        FControlStyle.Exclude(csParentBackground);
    Invalidate();
}

// Default painting by the class procedure, with the DC in WParam; TCustomControl overrides this
// with its canvas.
void TWinControl::PaintWindow(HDC dc) {
    TMessage message = MakeMessage(WM_PAINT, reinterpret_cast<uintptr_t>(dc), 0);
    DefaultHandler(message);
}

// Paints windowless children from first onward in FControls order, so later ones paint over
// earlier ones. Each child gets the origin at its top-left and a clip to its size; a child outside
// the DC's clip is skipped. A first not in the list paints nothing.
void TWinControl::PaintControls(HDC dc, TControl* first) {
    auto it = first ? std::find(FControls.begin(), FControls.end(), first) : FControls.begin();
    std::vector<TControl*> children(it, FControls.end());
    for (TControl* c : children) {
        if (IsWindowed(c) || !c->GetVisible() || !Contains(FControls, c)) continue;
        RECT r = ToRECT(c->GetBoundsRect());
        if (!RectVisible(dc, &r)) continue;
        int saved = SaveDC(dc);
        OffsetWindowOrgEx(dc, -c->GetLeft(), -c->GetTop(), nullptr);
        IntersectClipRect(dc, 0, 0, c->GetWidth(), c->GetHeight());
        try {
            c->Perform(WM_PAINT, reinterpret_cast<uintptr_t>(dc), 0);
        } catch (...) {
            RestoreDC(dc, saved);
            throw;
        }
        RestoreDC(dc, saved);
    }
}

// Uses the DC given in WParam, when printing or buffering, or else BeginPaint. Opaque windowless
// children are clipped out of this window's own painting, since they cover it anyway; then the
// children paint on top. EndPaint runs only when BeginPaint was used.
void TWinControl::PaintHandler(TMessage& message) {
    HDC dc = reinterpret_cast<HDC>(message.WParam);
    PAINTSTRUCT ps{};
    if (!dc) dc = BeginPaint(FHandle, &ps);
    try {
        int saved = SaveDC(dc);
        for (TControl* c : FControls) {
            if (IsWindowed(c) || !c->GetVisible() || !c->FControlStyle.Contains(csOpaque)) continue;
            ExcludeClipRect(dc, c->GetLeft(), c->GetTop(), c->GetLeft() + c->GetWidth(), c->GetTop() + c->GetHeight());
        }
        try {
            PaintWindow(dc);
        } catch (...) {
            RestoreDC(dc, saved);
            throw;
        }
        RestoreDC(dc, saved);
        PaintControls(dc, nullptr);
    } catch (...) {
        if (!message.WParam) EndPaint(FHandle, &ps);
        throw;
    }
    if (!message.WParam) EndPaint(FHandle, &ps);
}

void TWinControl::WMPaint(TMessage& message) {
    // The buffered path serves only real paints, with WParam 0; a paint into a given DC goes
    // straight through.
    if (!FDoubleBuffered || message.WParam != 0) {
        PaintHandler(message);
        return;
    }
    // Double buffering: erase and paint into a memory DC, then copy it.
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(FHandle, &ps);
    RECT client;
    ::GetClientRect(FHandle, &client);
    try {
        const TPaintBuffer buffer(dc, client.right, client.bottom);
        HDC memory = buffer.GetDC();
        // Passing the memory DC in both parameters marks this erase as the buffered one for
        // WMEraseBkgnd.
        Perform(WM_ERASEBKGND, reinterpret_cast<uintptr_t>(memory), reinterpret_cast<intptr_t>(memory));
        Perform(WM_PAINT, reinterpret_cast<uintptr_t>(memory), 0);
        // One copy to the screen, after both erase and paint have finished.
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    } catch (...) {
        EndPaint(FHandle, &ps);
        throw;
    }
    EndPaint(FHandle, &ps);
}

// Moves the origin by this control's position, so the parent's erase and print-client draw the
// part of the parent that lies behind this control.
void TWinControl::DrawParentBackground(HDC dc) {
    TWinControl* parent = GetParent();
    if (!parent || !parent->FHandle) return;
    int saved = SaveDC(dc);
    OffsetWindowOrgEx(dc, GetLeft(), GetTop(), nullptr);
    try {
        parent->Perform(WM_ERASEBKGND, reinterpret_cast<uintptr_t>(dc), reinterpret_cast<intptr_t>(dc));
        parent->Perform(WM_PRINTCLIENT, reinterpret_cast<uintptr_t>(dc), PRF_CLIENT);
    } catch (...) {
        RestoreDC(dc, saved);
        throw;
    }
    RestoreDC(dc, saved);
}

void TWinControl::WMEraseBkgnd(TMessage& message) {
    HDC dc = reinterpret_cast<HDC>(message.WParam);
    // Result 1 reports the background as erased, including when nothing was drawn.
    message.Result = 1;
    // The buffered paint erases into its memory DC (WParam = LParam); the
    // system's erase of the screen would only flicker.
    if (FDoubleBuffered && message.WParam != static_cast<uintptr_t>(message.LParam)) return;
    // An opaque control paints all of its area itself, so nothing is erased.
    if (FControlStyle.Contains(csOpaque) || !dc) return;
    if (FControlStyle.Contains(csParentBackground) && GetParent()) {
        DrawParentBackground(dc);
        return;
    }
    RECT r = ToRECT(GetClientRect());
    // Otherwise the client area is filled with the control's brush.
    FillRect(dc, &r, FBrush->GetHandle());
}

void TWinControl::WMPrintClient(TMessage& message) {
    HDC dc = reinterpret_cast<HDC>(message.WParam);
    // Without a DC, or when asked to check visibility for a hidden control, the default handling
    // runs.
    if (!dc || ((message.LParam & PRF_CHECKVISIBLE) && !GetVisible())) {
        DefaultHandler(message);
        return;
    }
    int saved = SaveDC(dc);
    TMessage paint = MakeMessage(WM_PAINT, message.WParam, 0);
    try {
        // A message with the DC in WParam makes PaintHandler paint into it without BeginPaint.
        PaintHandler(paint);
    } catch (...) {
        RestoreDC(dc, saved);
        throw;
    }
    RestoreDC(dc, saved);
}

// ---- Frame

int TWinControl::BevelEdgeSize() const noexcept {
    // Each cut adds one BevelWidth: inner raised and outer lowered with width 2 give 4; bkNone
    // gives 0 whatever the cuts.
    if (FBevelKind == bkNone) return 0;
    int size = 0;
    if (FBevelInner != bvNone) size += FBevelWidth;
    if (FBevelOuter != bvNone) size += FBevelWidth;
    return size;
}

// SWP_FRAMECHANGED makes the system compute the non-client area again through WM_NCCALCSIZE and
// repaint it.
void TWinControl::FrameChanged() {
    if (FHandle)
        SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

void TWinControl::SetBevelEdges(TBevelEdges value) {
    if (value == FBevelEdges) return;
    FBevelEdges = value;
    FrameChanged();
}

void TWinControl::SetBevelInner(TBevelCut value) {
    if (value == FBevelInner) return;
    FBevelInner = value;
    FrameChanged();
}

void TWinControl::SetBevelOuter(TBevelCut value) {
    if (value == FBevelOuter) return;
    FBevelOuter = value;
    FrameChanged();
}

void TWinControl::SetBevelKind(TBevelKind value) {
    if (value == FBevelKind) return;
    FBevelKind = value;
    FrameChanged();
}

void TWinControl::SetBevelWidth(TBevelWidth value) {
    // At least 1, even when a smaller width is given.
    value = std::max(value, 1);
    if (value == FBevelWidth) return;
    FBevelWidth = value;
    FrameChanged();
}

void TWinControl::SetBorderWidth(TBorderWidth value) {
    // Negative widths become 0.
    value = std::max(value, 0);
    if (value == FBorderWidth) return;
    FBorderWidth = value;
    FrameChanged();
}

void TWinControl::SetBorderStyle(TBorderStyle value) { StoreAndRecreateWnd(FBorderStyle, value); }

void TWinControl::SetCtl3D(bool value) {
    if (value == FCtl3D) return;
    FCtl3D = value;
    FParentCtl3D = false;
    // For a bsSingle border, CM_CTL3DCHANGED recreates the window, since the edge style is fixed
    // at creation.
    Perform(CM_CTL3DCHANGED);
}

void TWinControl::SetParentCtl3D(bool value) {
    if (value == FParentCtl3D) return;
    FParentCtl3D = value;
    if (value && GetParent() && !IsLoading(this)) Perform(CM_PARENTCTL3DCHANGED);
}

void TWinControl::CMParentCtl3DChanged(TMessage&) {
    if (!FParentCtl3D || !GetParent()) return;
    // SetCtl3D clears FParentCtl3D, which is then restored.
    SetCtl3D(GetParent()->FCtl3D);
    FParentCtl3D = true;
}

// After the default computation, the client rectangle loses the bevel on its chosen sides and then
// the border on all sides, never going below zero size. (0,0,100,50) with edge 2 on all sides and
// border 3 gives (5,5,95,45).
void TWinControl::WMNCCalcSize(TMessage& message) {
    DefaultHandler(message);
    int edge = BevelEdgeSize();
    if (edge == 0 && FBorderWidth == 0) return;
    // With or without NCCALCSIZE_PARAMS the first rectangle comes first.
    RECT* r = reinterpret_cast<RECT*>(message.LParam);
    if (!r) return;
    if (FBevelEdges.Contains(beLeft)) r->left += edge;
    if (FBevelEdges.Contains(beTop)) r->top += edge;
    if (FBevelEdges.Contains(beRight)) r->right -= edge;
    if (FBevelEdges.Contains(beBottom)) r->bottom -= edge;
    InflateRect(r, -FBorderWidth, -FBorderWidth);
    if (r->right < r->left) r->right = r->left;
    if (r->bottom < r->top) r->bottom = r->top;
}

void TWinControl::WMNCPaint(TMessage& message) {
    // The system's default draws nothing on a window without a frame, and
    // the window's DC it gets for that costs a round trip to the server.
    if (FHandle && (FDefWndProc == &DefWindowProcA || FDefWndProc == &DefWindowProcW) &&
        !HasNonClientArea(FHandle)) {
        message.Result = 0;
        return;
    }
    DefaultHandler(message);
    int edge = BevelEdgeSize();
    if ((edge == 0 && FBorderWidth == 0) || !FHandle) return;
    HDC dc = GetWindowDC(FHandle);
    if (!dc) return;
    RECT window;
    GetWindowRect(FHandle, &window);
    RECT client;
    ::GetClientRect(FHandle, &client);
    // The client rectangle moves from screen into window coordinates: window at 100,100 with
    // client at screen (105,105)-(195,145) gives (5,5)-(95,45).
    MapWindowPoints(FHandle, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    // The system places scroll bars beside the client area, inside the
    // frame: the frame surrounds both.
    AddScrollBarsToClientRect(FHandle, client);
    RECT outer = client;
    InflateRect(&outer, FBorderWidth, FBorderWidth);
    if (FBevelEdges.Contains(beLeft)) outer.left -= edge;
    if (FBevelEdges.Contains(beTop)) outer.top -= edge;
    if (FBevelEdges.Contains(beRight)) outer.right += edge;
    if (FBevelEdges.Contains(beBottom)) outer.bottom += edge;
    int saved = SaveDC(dc);
    // Cutting the client out keeps the fill to the ring between the client area and the outer
    // edge.
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    FillRect(dc, &outer, FBrush->GetHandle());
    if (edge > 0) {
        UINT inner = FBevelInner == bvLowered ? BDR_SUNKENINNER : FBevelInner == bvRaised ? BDR_RAISEDINNER : 0;
        UINT outerEdge = FBevelOuter == bvLowered ? BDR_SUNKENOUTER : FBevelOuter == bvRaised ? BDR_RAISEDOUTER : 0;
        UINT flags = 0;
        if (FBevelEdges.Contains(beLeft)) flags |= BF_LEFT;
        if (FBevelEdges.Contains(beTop)) flags |= BF_TOP;
        if (FBevelEdges.Contains(beRight)) flags |= BF_RIGHT;
        if (FBevelEdges.Contains(beBottom)) flags |= BF_BOTTOM;
        if (FBevelKind == bkSoft) flags |= BF_SOFT;
        if (FBevelKind == bkFlat) flags |= BF_FLAT;
        // DrawEdge runs only when at least one cut is set.
        if (inner | outerEdge) DrawEdge(dc, &outer, inner | outerEdge, flags);
    }
    RestoreDC(dc, saved);
    ReleaseDC(FHandle, dc);
}

// ---- Messages

void TWinControl::ReflectNotification(TMessage& message, HWND child) {
    // The child's own control gets the message as CN_BASE plus its code, so a control handles its
    // own notifications; a message naming no bound child, or this control itself, goes to the
    // default handling.
    TWinControl* control = child ? FindControl(child) : nullptr;
    if (control && control != this) {
        // The child's Result becomes this window's answer to the system.
        message.Result = control->Perform(CN_BASE + message.Msg, message.WParam, message.LParam);
        return;
    }
    DefaultHandler(message);
}

void TWinControl::CMColorChanged(TMessage& message) {
    // The brush follows first, because parent-colored children read the color during the
    // notification.
    FBrush->SetColor(GetColor());
    NotifyControls(CM_PARENTCOLORCHANGED);
    TControl::Dispatch(message);
}

void TWinControl::CMFontChanged(TMessage& message) {
    // lParam 0 sets the font without a redraw; the invalidation in the base handler repaints.
    if (FHandle) Perform(WM_SETFONT, reinterpret_cast<uintptr_t>(GetFont()->GetHandle()), 0);
    NotifyControls(CM_PARENTFONTCHANGED);
    TControl::Dispatch(message);
}

void TWinControl::CMSysColorChange(TMessage&) {
    NotifyControls(CM_SYSCOLORCHANGE);
    Invalidate();
}

void TWinControl::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_SETFOCUS: {
        IFormHost* form = GetParentFormHost(this);
        // The form may refuse the focus change, and the message is then swallowed.
        if (form && !form->SetFocusedControl(this)) return;
        break;
    }
    case WM_KILLFOCUS:
        // While csFocusing is set, focus loss is not handled.
        if (FControlState.Contains(csFocusing)) return;
        break;
    case WM_NCHITTEST:
        TControl::WndProc(message);
        // A transparent hit over a windowless child becomes a client hit, so the window gets the
        // mouse for that child.
        if (message.Result == HTTRANSPARENT && ControlAtPos(ScreenToClient(LParamToPoint(message.LParam)), false))
            message.Result = HTCLIENT;
        return;
    case WM_MOUSEMOVE:
        // Moves arm leave tracking and then go on to the mouse handling below.
        TrackMouse();
        break;
    case WM_MOUSELEAVE:
        // The next move asks for tracking again; the hovered child leaves before the window does.
        FMouseTracking = false;
        UpdateMouseControl(nullptr);
        if (FMouseInside) {
            FMouseInside = false;
            Perform(CM_MOUSELEAVE, 0, reinterpret_cast<intptr_t>(this));
        }
        break;
    case WM_CANCELMODE:
        // Cancel mode reaches the windowless child that holds the logical capture under this
        // window.
        if (FHandle && GetCapture() == FHandle && GCaptureControl && GCaptureControl->GetParent() == this)
            GCaptureControl->Perform(WM_CANCELMODE);
        break;
    default:
        break;
    }
    // The wheels' points are on the screen: they go to no graphic child.
    if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST && message.Msg != WM_MOUSEWHEEL &&
        message.Msg != WM_MOUSEHWHEEL) {
        // A mouse message a windowless child took does not reach this control's own handlers.
        if (IsControlMouseMsg(message)) {
            // The window itself still turns clicks into WM_CONTEXTMENU and
            // the like.
            if (message.Result == 0 && FHandle)
                DefWindowProcA(FHandle, message.Msg, message.WParam, message.LParam);
            return;
        }
    }
    TControl::WndProc(message);
}

void TWinControl::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_PAINT:
        WMPaint(message);
        break;
    case WM_ERASEBKGND:
        WMEraseBkgnd(message);
        break;
    case WM_PRINTCLIENT:
        WMPrintClient(message);
        break;
    case WM_NCCALCSIZE:
        WMNCCalcSize(message);
        break;
    case WM_NCPAINT:
        WMNCPaint(message);
        break;
    case WM_SETCURSOR:
        WMSetCursor(message);
        break;
    case WM_MOUSEWHEEL:
        WMMouseWheel(message);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        WMKeyDown(message);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        WMKeyUp(message);
        break;
    case WM_CHAR:
        WMChar(message);
        break;
    case WM_SIZE:
        // Reads the new bounds, lets the default run, lays the children out again, and fires
        // OnResize unless loading.
        UpdateBounds();
        DefaultHandler(message);
        Realign();
        if (!IsLoading(this)) Resize();
        break;
    case WM_MOVE:
    case WM_WINDOWPOSCHANGED:
        DefaultHandler(message);
        UpdateBounds();
        break;
    case WM_NCDESTROY: {
        // The last message a window gets: the default runs, then the handle and the mouse state
        // are cleared, and a later GetHandle makes a new window.
        DefaultHandler(message);
        HWND handle = FHandle;
        if (handle) DetachControlFromWindow(handle);
        FHandle = nullptr;
        FShowing = false;
        FMouseTracking = false;
        FMouseInside = false;
        break;
    }
    case WM_CONTEXTMENU: {
        // A positioned menu goes to the windowless child under the point first; a keyboard request
        // at (-1, -1) stays with this control.
        if (message.Result == 0) {
            TPoint pos = LParamToPoint(message.LParam);
            if (!(pos.X == -1 && pos.Y == -1)) {
                if (TControl* child = ControlAtPos(ScreenToClient(pos), false)) {
                    message.Result = child->Perform(WM_CONTEXTMENU, message.WParam, message.LParam);
                    if (message.Result != 0) break;
                }
            }
        }
        TControl::Dispatch(message);
        break;
    }
    case WM_CAPTURECHANGED:
        // LParam is the window gaining the capture. Losing it to another window ends the logical
        // capture and any pending click, so the release does not click.
        if (reinterpret_cast<HWND>(message.LParam) != FHandle) {
            if (GCaptureControl && GCaptureControl->GetParent() == this) {
                TControl* control = GCaptureControl;
                GCaptureControl = nullptr;
                control->FControlState.Exclude(csLButtonDown);
                control->FControlState.Exclude(csClicked);
            }
            FControlState.Exclude(csClicked);
        }
        DefaultHandler(message);
        break;
    case WM_COMMAND:
        // Control notifications carry the child's window in LParam.
        ReflectNotification(message, reinterpret_cast<HWND>(message.LParam));
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(message.LParam);
        ReflectNotification(message, header ? header->hwndFrom : nullptr);
        break;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
        ReflectNotification(message, item && item->CtlType != ODT_MENU ? item->hwndItem : nullptr);
        break;
    }
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
        // WM_MEASUREITEM names the child only by its id, which AttachControlToWindow sets from the
        // handle for id-less children.
        HWND child = item && item->CtlType != ODT_MENU && FHandle ? GetDlgItem(FHandle, item->CtlID) : nullptr;
        ReflectNotification(message, child);
        break;
    }
    case WM_DELETEITEM: {
        auto* item = reinterpret_cast<DELETEITEMSTRUCT*>(message.LParam);
        ReflectNotification(message, item ? item->hwndItem : nullptr);
        break;
    }
    case WM_COMPAREITEM: {
        auto* item = reinterpret_cast<COMPAREITEMSTRUCT*>(message.LParam);
        ReflectNotification(message, item ? item->hwndItem : nullptr);
        break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // Each of these names the child's window in LParam.
        ReflectNotification(message, reinterpret_cast<HWND>(message.LParam));
        break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
        CNKeyDown(message);
        break;
    case CN_CHAR:
        CNChar(message);
        break;
    case CN_SYSCHAR:
        CNSysChar(message);
        break;
    case WM_SYSCOMMAND:
        WMSysCommand(message);
        break;
    case CM_SHOWINGCHANGED:
        CMShowingChanged(message);
        break;
    case CM_VISIBLECHANGED:
        CMVisibleChanged(message);
        break;
    case CM_ENABLEDCHANGED:
        CMEnabledChanged(message);
        break;
    case CM_COLORCHANGED:
        CMColorChanged(message);
        break;
    case CM_FONTCHANGED:
        CMFontChanged(message);
        break;
    case CM_DIALOGKEY:
        CMDialogKey(message);
        break;
    case CM_DIALOGCHAR:
        CMDialogChar(message);
        break;
    case CM_ENTER:
        CMEnter(message);
        break;
    case CM_EXIT:
        CMExit(message);
        break;
    case CM_FOCUSCHANGED:
        Broadcast(message);
        break;
    case CM_SHOWHINTCHANGED:
        NotifyControls(CM_PARENTSHOWHINTCHANGED);
        break;
    case CM_BIDIMODECHANGED:
        NotifyControls(CM_PARENTBIDIMODECHANGED);
        Invalidate();
        break;
    case CM_CTL3DCHANGED:
        NotifyControls(CM_PARENTCTL3DCHANGED);
        if (FBorderStyle == bsSingle) RecreateWnd();
        break;
    case CM_PARENTCTL3DCHANGED:
        CMParentCtl3DChanged(message);
        break;
    case CM_RECREATEWND:
        CMRecreateWnd(message);
        break;
    case CM_INVALIDATE:
        CMInvalidate(message);
        break;
    case CM_SYSCOLORCHANGE:
        CMSysColorChange(message);
        break;
    case CM_WININICHANGE:
        NotifyControls(CM_WININICHANGE, message.WParam, message.LParam);
        break;
    case CM_SYSFONTCHANGED:
        TControl::Dispatch(message);
        NotifyControls(CM_SYSFONTCHANGED);
        break;
    case CM_CURSORCHANGED:
        // If the pointer is over this window, WM_SETCURSOR runs at once so the new cursor appears
        // without moving the mouse.
        if (FHandle) {
            POINT p;
            ::GetCursorPos(&p);
            if (WindowFromPoint(p) == FHandle)
                Perform(WM_SETCURSOR, reinterpret_cast<uintptr_t>(FHandle), MAKELONG(HTCLIENT, WM_MOUSEMOVE));
        }
        break;
    default:
        TControl::Dispatch(message);
        break;
    }
}

// ---- TControlCanvas ----------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TControlCanvas)

TControlCanvas::~TControlCanvas() { FreeHandle(); }

// A new control releases the DC bound to the old one.
void TControlCanvas::SetControl(TControl* value) {
    if (value == FControl) return;
    FreeHandle();
    FControl = value;
}

// Takes a cached DC that clips siblings, from the device-context window, which is the parent's
// window for a windowless control. It is listed in GCanvasesWithDC for FreeDeviceContexts; any
// failure leaves the canvas without a handle.
void TControlCanvas::CreateHandle() {
    if (!FControl) return;
    HWND window = FControl->GetDeviceContextWindow();
    if (!window) return;
    HDC dc = GetDCEx(window, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
    if (!dc) return;
    if (!dynamic_cast<TWinControl*>(FControl)) {
        // A windowless control draws on its parent's window, moved to its
        // position and clipped to its bounds.
        SetWindowOrgEx(dc, -FControl->GetLeft(), -FControl->GetTop(), nullptr);
        IntersectClipRect(dc, 0, 0, FControl->GetWidth(), FControl->GetHeight());
    }
    FDeviceContext = dc;
    FWindowHandle = window;
    GCanvasesWithDC.push_back(this);
    SetHandle(dc);
}

void TControlCanvas::FreeHandle() noexcept {
    // Fields and list entry are cleared before ReleaseDC; errors from SetHandle are swallowed,
    // since this is noexcept.
    if (!FDeviceContext) return;
    HDC dc = FDeviceContext;
    HWND window = FWindowHandle;
    FDeviceContext = nullptr;
    FWindowHandle = nullptr;
    GCanvasesWithDC.erase(std::remove(GCanvasesWithDC.begin(), GCanvasesWithDC.end(), this), GCanvasesWithDC.end());
    try {
        SetHandle(nullptr);
    } catch (...) {
    }
    ReleaseDC(window, dc);
}

// ---- TCustomControl -------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TCustomControl)

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), FCanvas(std::make_unique<TControlCanvas>()) {
    FCanvas->SetControl(this);
}

TCanvasPaintScope::TCanvasPaintScope(TControlCanvas& canvas, HDC dc) : FCanvas(canvas) {
    // Any DC of its own is released first, and the lock keeps FreeDeviceContexts away from it; the
    // paint DC is only borrowed, and is detached at the end, not released.
    FCanvas.FreeHandle();
    FCanvas.Lock();
    FCanvas.SetHandle(dc);
}

TCanvasPaintScope::~TCanvasPaintScope() {
    FCanvas.SetHandle(nullptr);
    FCanvas.Unlock();
}

TCustomControl::~TCustomControl() = default;

TCanvas* TCustomControl::GetCanvas() const noexcept { return FCanvas.get(); }

void TCustomControl::PaintWindow(HDC dc) {
    // Paint draws through the canvas onto the DC given for this paint.
    TCanvasPaintScope scope(*FCanvas, dc);
    Paint();
}

void TCustomControl::DestroyWnd() {
    // The canvas lets go of its DC before the window goes.
    FCanvas->FreeHandle();
    TWinControl::DestroyWnd();
}

// ---- TGraphicControl -------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TGraphicControl)

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), FCanvas(std::make_unique<TControlCanvas>()) {
    FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() = default;

TCanvas* TGraphicControl::GetCanvas() const noexcept { return FCanvas.get(); }

void TGraphicControl::ApplyTransparent(bool transparent) {
    TControlStyle style = GetControlStyle();
    // A transparent control is not opaque, so its parent erases and paints beneath it.
    if (transparent)
        style.Exclude(csOpaque);
    else
        style.Include(csOpaque);
    SetControlStyle(style);
    Invalidate();
}

void TGraphicControl::Dispatch(TMessage& message) {
    // WM_PAINT from PaintControls brings a DC already moved and clipped to this control; the
    // canvas borrows it the same way TCanvasPaintScope does. Other messages, and WM_PAINT without
    // a DC, go to the base.
    if (message.Msg == WM_PAINT && message.WParam != 0) {
        FCanvas->FreeHandle();
        FCanvas->Lock();
        try {
            FCanvas->SetHandle(reinterpret_cast<HDC>(message.WParam));
            Paint();
        } catch (...) {
            FCanvas->SetHandle(nullptr);
            FCanvas->Unlock();
            throw;
        }
        FCanvas->SetHandle(nullptr);
        FCanvas->Unlock();
        return;
    }
    TControl::Dispatch(message);
}

// ---- TMouse -----------------------------------------------------------------------------

TMouse::TMouse() : FDragThreshold(GetSystemMetrics(SM_CXDRAG)) {
    // The system metric is used when positive; otherwise 4.
    if (FDragThreshold <= 0) FDragThreshold = 4;
}

TPoint TMouse::GetCursorPos() const {
    POINT p{0, 0};
    ::GetCursorPos(&p);
    return Point(p.x, p.y);
}

void TMouse::SetCursorPos(TPoint value) { ::SetCursorPos(value.X, value.Y); }

void TMouse::SetCapture(HWND value) {
    // Null releases the capture.
    if (value)
        ::SetCapture(value);
    else
        ReleaseCapture();
}

int TMouse::GetWheelScrollLines() const {
    // Starts at 3, which stays if the query fails.
    UINT lines = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    return static_cast<int>(lines);
}

// ---- Unit ---------------------------------------------------------------------------------

namespace {

void InitializeControls() {
    // The atoms must exist before any window can be bound or looked up; failing to add either
    // raises the OS error.
    GWindowAtom = GlobalAddAtomA(WindowAtomName().c_str());
    GControlAtom = GlobalAddAtomA(ControlAtomName().c_str());
    if (!GWindowAtom || !GControlAtom) RaiseLastOSError();
    Mouse = new TMouse();
}

void FinalizeControls() {
    // Releases DCs while the canvases still exist; zeroing the atoms afterward makes
    // ControlOfWindow answer null.
    FreeDeviceContexts();
    delete Mouse;
    Mouse = nullptr;
    if (GControlAtom) GlobalDeleteAtom(GControlAtom);
    if (GWindowAtom) GlobalDeleteAtom(GWindowAtom);
    GControlAtom = 0;
    GWindowAtom = 0;
}

} // namespace

TUnit ControlsUnit{"Controls", &InitializeControls, &FinalizeControls};

namespace {

void InitializeCommonControls() {
    // Registers the common control classes named by these flags before any control asks for them;
    // the unit has no finalization.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
}

} // namespace

TUnit CommonControlsUnit{"CommonControls", &InitializeCommonControls};

} // namespace gcl
