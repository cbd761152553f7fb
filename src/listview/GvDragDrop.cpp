// Drag and drop of the list view: the auto-scrolling base, the rubber band,
// the header's column drag, the item drag with its insert mark, and the
// control's OLE drop target, drop source and data object.
#include "listview/GvInternal.h"

#include <cstdlib>

#include "gcl/DragDrop.h"

namespace qelvo {

using namespace gvdetail;

namespace {

// The answer proposed for a drop: what the keys ask for when the source
// offers it, else the first of move, copy and link it offers.
TCommonDropEffect ChooseEffect(TCommonKeyStates KeyStates, TCommonDropEffects Available) {
    // The source's offer decides over the keys: with Available holding copy and link and the keys
    // asking for move, the loop below returns copy, the first offered in move, copy, link order;
    // an empty offer gives cdeNone.
    const TCommonDropEffect wanted = KeyStatesToDropEffect(KeyStates);
    if (Available.Contains(wanted)) return wanted;
    for (TCommonDropEffect e : {cdeMove, cdeCopy, cdeLink})
        if (Available.Contains(e)) return e;
    return cdeNone;
}

DWORD EffectToDropEffect(TCommonDropEffect Effect) {
    // cdeNone maps straight to DROPEFFECT_NONE; any other effect is converted as a one-member set.
    return Effect == cdeNone ? DROPEFFECT_NONE : DropEffectsToDropEffect(TCommonDropEffects{Effect});
}

// Returns null when there is no list view, so every caller's null check on the scrollbars also
// covers a missing owner.
TGvScrollbarManager* ScrollbarsOf(TCustomGvListview* lv) { return lv ? lv->GetScrollbars() : nullptr; }

// The keyboard and mouse buttons as they are now.
TCommonKeyStates KeyStatesNow() {
    // GetKeyState reports a key as down through the sign bit of its result, so each test is "< 0";
    // it gives the state as of the thread's current message rather than the hardware state.
    TCommonKeyStates keys;
    if (GetKeyState(VK_CONTROL) < 0) keys.Include(cksControl);
    if (GetKeyState(VK_SHIFT) < 0) keys.Include(cksShift);
    if (GetKeyState(VK_MENU) < 0) keys.Include(cksAlt);
    if (GetKeyState(VK_LBUTTON) < 0) keys.Include(cksLButton);
    if (GetKeyState(VK_MBUTTON) < 0) keys.Include(cksMButton);
    if (GetKeyState(VK_RBUTTON) < 0) keys.Include(cksRButton);
    // cksButton summarises the three mouse buttons and is added when any one of them is down.
    if (keys.Contains(cksLButton) || keys.Contains(cksMButton) || keys.Contains(cksRButton)) keys.Include(cksButton);
    return keys;
}

} // namespace

// Decides whether the window should be an OLE drop target: the items manager counts only when
// enabled and set to OLE drags, the column manager whenever it is enabled; a null list view wants
// nothing.
bool WantsDrops(TCustomGvListview* Listview) {
    if (!Listview) return false;
    TGvOLEDragManager* items = Listview->GetDragManager();
    TGvHeaderDragManager* columns = Listview->GetHeader() ? Listview->GetHeader()->GetDragManager() : nullptr;
    return (items && items->GetEnabled() && items->GetDragType() == edtOLE) || (columns && columns->GetEnabled());
}

// COM identity: two interface pointers name one object only if their IUnknown queries return the
// same pointer, so A and B are compared after both queries; null on either side or a failed query
// gives false, and the ComPtrs release the queried references on return.
bool SameComObject(::IUnknown* A, ::IUnknown* B) {
    if (!A || !B) return false;
    if (A == B) return true;
    gcl::ComPtr<::IUnknown> a, b;
    if (FAILED(A->QueryInterface(IID_IUnknown, a.PutVoid())) || FAILED(B->QueryInterface(IID_IUnknown, b.PutVoid())))
        return false;
    return a.Get() == b.Get();
}

// ---- TCustomGvDragManagerBase ------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TCustomGvDragManagerBase)

TCustomGvDragManagerBase::TCustomGvDragManagerBase(TCustomGvListview* AOwner) : TGvOwnedPersistent(AOwner) {}

// Freeing the timer here keeps a late tick from reaching TimerTick on a destroyed manager.
TCustomGvDragManagerBase::~TCustomGvDragManagerBase() { FreeTimer(); }

// FTimer is cleared before Free so that anything running during the free already sees no timer;
// noexcept lets destructors and drop paths call it freely.
void TCustomGvDragManagerBase::FreeTimer() noexcept {
    if (!FTimer) return;
    gcl::TTimer* timer = FTimer;
    FTimer = nullptr;
    timer->Free();
}

// EnabledChange runs while FEnabled still holds the old value and EnabledChanged after the new one
// is stored; setting the same value runs neither hook.
void TCustomGvDragManagerBase::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    EnabledChange(Value);
    FEnabled = Value;
    EnabledChanged();
}

void TCustomGvDragManagerBase::EnabledChange(bool) {}

// Zero without a header; the up-scroll band and its deltas are measured from this height down.
int TCustomGvDragManagerBase::HeaderHeight() const {
    return FOwnerListview && FOwnerListview->GetHeader() ? FOwnerListview->GetHeader()->RuntimeHeight() : 0;
}

// Reads where the mouse is now instead of taking a point, so a timer-driven scroll step uses the
// current position; without a window handle the screen point is returned unconverted.
TPoint TCustomGvDragManagerBase::CursorClientPos() const {
    POINT p{};
    GetCursorPos(&p);
    if (FOwnerListview && FOwnerListview->HandleAllocated()) ScreenToClient(FOwnerListview->GetHandle(), &p);
    return TPoint{p.x, p.y};
}

// One timer is created lazily and reused across drags; it starts disabled and Drag enables it only
// when the point lies in a scroll band.
void TCustomGvDragManagerBase::DragStart(::IDataObject* DataObject, TCommonKeyStates KeyStates, TPoint WindowPt) {
    FDragging = true;
    // Holds a reference to the dragged data for the whole drag; DragDrop and DragEnd release it.
    FDataObject = gcl::ComPtr<::IDataObject>(DataObject);
    if (!FTimer) FTimer = gcl::TTimer::Create(nullptr);
    FTimer->SetEnabled(false);
    FTimer->OnTimer = gcl::TNotifyEvent(this, &TCustomGvDragManagerBase::TimerTick);
    // The first interval is the delay, clamped to at least 1 ms, so the first tick only arms
    // scrolling (see TimerTick).
    FTimer->SetInterval(static_cast<uint32_t>(std::max(FAutoScrollDelay, 1)));
    FAutoScrolling = false;
    FLastKeyStates = KeyStates;
    // The subclass hook runs after the base state is set, so it can already read GetDataObject.
    DoDragBegin(KeyStates, WindowPt);
}

void TCustomGvDragManagerBase::Drag(TCommonKeyStates KeyStates, TPoint WindowPt, TCommonDropEffects AvailableEffects,
                                    TCommonDropEffect& Effect) {
    // The four region tests are virtual; a subclass can narrow them, as the header manager does to
    // left and right in report view.
    const bool inRegion = PtInAutoScrollUpRegion(WindowPt) || PtInAutoScrollDownRegion(WindowPt) ||
                          PtInAutoScrollLeftRegion(WindowPt) || PtInAutoScrollRightRegion(WindowPt);
    // The timer is enabled only if it is idle, so repeated Drag calls inside a band do not restart
    // the delay countdown.
    if (FAutoScroll && inRegion) {
        if (FTimer && !FTimer->GetEnabled()) FTimer->SetEnabled(true);
    } else {
        // Leaving every band disarms scrolling and restores the delay interval, so re-entering
        // waits the full delay again: with delay 500 and time 50, the first tick comes 500 ms
        // after entering and later ones every 50 ms.
        FAutoScrolling = false;
        if (FTimer) {
            FTimer->SetEnabled(false);
            FTimer->SetInterval(static_cast<uint32_t>(std::max(FAutoScrollDelay, 1)));
        }
    }
    FLastKeyStates = KeyStates;
    DoDrag(KeyStates, WindowPt, AvailableEffects, Effect);
}

void TCustomGvDragManagerBase::DragDrop(TCommonKeyStates KeyStates, TPoint WindowPt,
                                        TCommonDropEffects AvailableEffects, TCommonDropEffect& Effect) {
    // The timer goes before the hook runs, so no scroll step fires while the drop is handled.
    FreeTimer();
    FLastKeyStates = TCommonKeyStates();
    FDragging = false;
    FAutoScrolling = false;
    // The hook still sees the data object; it is released afterwards.
    struct TRelease {
        gcl::ComPtr<::IDataObject>& Data;
        ~TRelease() { Data = nullptr; }
    } release{FDataObject};
    DoDragDrop(KeyStates, WindowPt, AvailableEffects, Effect);
}

void TCustomGvDragManagerBase::DragEnd() {
    FreeTimer();
    FLastKeyStates = TCommonKeyStates();
    FDragging = false;
    FAutoScrolling = false;
    // Same guard as in DragDrop: the end hook still sees the data object, which is cleared however
    // DoDragEnd leaves.
    struct TRelease {
        gcl::ComPtr<::IDataObject>& Data;
        ~TRelease() { Data = nullptr; }
    } release{FDataObject};
    DoDragEnd();
}

// Two phases: the first tick, after AutoScrollDelay, only sets FAutoScrolling and shortens the
// interval to AutoScrollTime; every later tick scrolls one step.
void TCustomGvDragManagerBase::TimerTick(gcl::TObject*) {
    if (!FAutoScrolling) {
        FAutoScrolling = true;
        if (FTimer) FTimer->SetInterval(static_cast<uint32_t>(std::max(FAutoScrollTime, 1)));
        return;
    }
    AutoScrollStep();
}

// One scroll step, taken from where the cursor is now; vertical and horizontal amounts are
// computed apart and applied in a single ScrollBy.
void TCustomGvDragManagerBase::AutoScrollStep() {
    TCustomGvListview* lv = FOwnerListview;
    TGvScrollbarManager* bars = ScrollbarsOf(lv);
    // The FAutoScrolling test keeps DoDrag's direct calls from scrolling before the delay has
    // passed.
    if (!bars || !lv->HandleAllocated() || !FAutoScrolling) return;
    const TPoint pt = CursorClientPos();
    const int accel = FAutoScrollAccelerator;
    int dx = 0, dy = 0;
    // Up is tested first, so it wins when both bands hold. With header 20, margin 15, accelerator
    // 2 and the cursor at y 25, ScrollDeltaUp is |25-20-15| = 10 and dy is -20.
    if (PtInAutoScrollUpRegion(pt))
        dy = -(ScrollDeltaUp(pt) * accel);
    else if (PtInAutoScrollDownRegion(pt))
        dy = ScrollDeltaDown(pt) * accel;
    // With horizontal snapping the view moves by one whole list cell width per step, whatever the
    // cursor's depth in the band; without cell sizes the width is 0 and nothing moves sideways.
    if (bars->GetSnapHorzView()) {
        TGvCellSize* cell = lv->GetCellSizes() ? lv->GetCellSizes()->GetList() : nullptr;
        const int width = cell ? cell->GetWidth() : 0;
        if (PtInAutoScrollLeftRegion(pt))
            dx = -width;
        else if (PtInAutoScrollRightRegion(pt))
            dx = width;
    } else if (PtInAutoScrollLeftRegion(pt)) {
        dx = -(ScrollDeltaLeft(pt) * accel);
    } else if (PtInAutoScrollRightRegion(pt)) {
        dx = ScrollDeltaRight(pt) * accel;
    }
    // A step with nothing to do (no band hit, or a zero cell width) skips ScrollBy and its hooks.
    if (dx != 0 || dy != 0) ScrollBy(dx, dy);
}

// Scrolls the view and keeps drag feedback consistent: DoBeforeScroll and DoAfterScroll bracket
// the move so a subclass can shift points it keeps in view coordinates.
void TCustomGvDragManagerBase::ScrollBy(int DeltaX, int DeltaY) {
    TCustomGvListview* lv = FOwnerListview;
    TGvScrollbarManager* bars = ScrollbarsOf(lv);
    if (!bars) return;
    DoBeforeScroll();
    {
        // FStepRunning is set only inside this block; ScrollStepRunning lets a drag handler
        // entered from the mouse move below skip starting a nested step.
        gcl::TFlagScope running(FStepRunning);
        const int oldX = bars->GetOffsetX();
        const int oldY = bars->GetOffsetY();
        bars->Scroll(DeltaX, DeltaY);
        // The hook gets the offsets from before the scroll, so it can work out how far the view
        // moved.
        DoAfterOffsetChange(oldX, oldY);
        if (lv->HandleAllocated()) {
            const TPoint pt = CursorClientPos();
            // A synthetic mouse move at the current cursor makes the control update hover and drag
            // feedback for the content now under the pointer; wParam 0 reports no keys or buttons.
            lv->Perform(WM_MOUSEMOVE, 0, static_cast<intptr_t>(MAKELPARAM(pt.X, pt.Y)));
        }
    }
    DoAfterScroll();
}

// The amount grows toward the edge: with header 20 and margin 15, y 21 gives 14 and y 34 gives 1.
int TCustomGvDragManagerBase::ScrollDeltaUp(TPoint WindowPt) const {
    return std::abs(WindowPt.Y - HeaderHeight() - FAutoScrollMargin);
}

// Measured from the bottom edge: with a client height of 400 and margin 15, y 399 gives 14 and y
// 386 gives 1.
int TCustomGvDragManagerBase::ScrollDeltaDown(TPoint WindowPt) const {
    return std::abs(ClientRectOf(FOwnerListview).Height() - WindowPt.Y - FAutoScrollMargin);
}

// Same measure from the left edge: margin 15 and x 2 give 13.
int TCustomGvDragManagerBase::ScrollDeltaLeft(TPoint WindowPt) const {
    return std::abs(WindowPt.X - FAutoScrollMargin);
}

// Same measure from the right edge of the client area.
int TCustomGvDragManagerBase::ScrollDeltaRight(TPoint WindowPt) const {
    return std::abs(ClientRectOf(FOwnerListview).Width() - WindowPt.X - FAutoScrollMargin);
}

// True only when the point lies in the top band below the header and the view is not already at
// offset 0.
bool TCustomGvDragManagerBase::ViewCanScrollUp(TPoint WindowPt) const {
    TGvScrollbarManager* bars = ScrollbarsOf(FOwnerListview);
    return bars && WindowPt.Y - HeaderHeight() < FAutoScrollMargin && bars->GetOffsetY() >= 1;
}

// True only when the point lies in the bottom band and the vertical offset has not reached its
// maximum.
bool TCustomGvDragManagerBase::ViewCanScrollDown(TPoint WindowPt) const {
    TGvScrollbarManager* bars = ScrollbarsOf(FOwnerListview);
    return bars && WindowPt.Y > ClientRectOf(FOwnerListview).Height() - FAutoScrollMargin &&
           bars->GetOffsetY() < bars->MaxOffsetY();
}

// Left band with a horizontal offset of at least 1.
bool TCustomGvDragManagerBase::ViewCanScrollLeft(TPoint WindowPt) const {
    TGvScrollbarManager* bars = ScrollbarsOf(FOwnerListview);
    return bars && WindowPt.X < FAutoScrollMargin && bars->GetOffsetX() >= 1;
}

// Right band with room left before the maximum horizontal offset.
bool TCustomGvDragManagerBase::ViewCanScrollRight(TPoint WindowPt) const {
    TGvScrollbarManager* bars = ScrollbarsOf(FOwnerListview);
    return bars && WindowPt.X > ClientRectOf(FOwnerListview).Width() - FAutoScrollMargin &&
           bars->GetOffsetX() < bars->MaxOffsetX();
}

// Keyboard scrolling during a drag: page keys move by one client height, arrows by the scrollbar
// line step, Home by the negative of both offsets, so from (30, 120) it passes (-30, -120) and
// lands at the origin; other keys are ignored.
void TCustomGvDragManagerBase::KeyScroll(uint16_t Key) {
    TCustomGvListview* lv = FOwnerListview;
    TGvScrollbarManager* bars = ScrollbarsOf(lv);
    if (!bars) return;
    const TRect client = ClientRectOf(lv);
    switch (Key) {
    case VK_PRIOR:
        ScrollBy(0, -client.Height());
        break;
    case VK_NEXT:
        ScrollBy(0, client.Height());
        break;
    case VK_END:
        ScrollBy(bars->ViewWidth() - client.Width(), bars->ViewHeight() - client.Height());
        break;
    case VK_HOME:
        ScrollBy(-bars->GetOffsetX(), -bars->GetOffsetY());
        break;
    case VK_LEFT:
        ScrollBy(-bars->LineStep(), 0);
        break;
    case VK_UP:
        ScrollBy(0, -bars->LineStep());
        break;
    case VK_RIGHT:
        ScrollBy(bars->LineStep(), 0);
        break;
    case VK_DOWN:
        ScrollBy(0, bars->LineStep());
        break;
    default:
        break;
    }
}

// Passes the request on to the list view's drop target manager; without an owner or one, nothing
// happens.
void TCustomGvDragManagerBase::RegisterAsDropTarget(bool Value) {
    if (TGvDropTargetManager* target = FOwnerListview ? FOwnerListview->GetDropTargetManager() : nullptr)
        target->Register(Value);
}

// ---- TGvDragRectManager -----------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TGvDragRectManager)

TGvDragRectManager::TGvDragRectManager(TCustomGvListview* AOwner) : TCustomGvDragManagerBase(AOwner) {
    // The rubber band can start from the left or the right button.
    SetMouseButton(TCommonMouseButtons{cmbLeft, cmbRight});
}

// FPending is cleared first so a refused test leaves no half-started band; cmbNone is refused even
// if the button set holds it.
bool TGvDragRectManager::DragStartTest(TCommonMouseButton Button, TPoint WindowPt) {
    FPending = false;
    if (!GetEnabled() || !GetMouseButton().Contains(Button) || Button == cmbNone) return false;
    TGvScrollbarManager* bars = ScrollbarsOf(FOwnerListview);
    if (!bars) return false;
    // The anchor is kept in view coordinates, so it stays on the same content while the view
    // scrolls under the band.
    FAnchorPoint = FDragPoint = bars->MapWindowToView(WindowPt);
    FPrevRect = TRect{};
    FPending = true;
    return true;
}

// Normalised rectangle between anchor and drag point; empty unless a band is pending or shown.
TRect TGvDragRectManager::SelectionRect() const {
    if (!FPending && !FBand) return TRect{};
    TRect r{std::min(FAnchorPoint.X, FDragPoint.X), std::min(FAnchorPoint.Y, FDragPoint.Y),
            std::max(FAnchorPoint.X, FDragPoint.X), std::max(FAnchorPoint.Y, FDragPoint.Y)};
    // A zero-width or zero-height band is widened by one so a band with no movement still covers
    // the anchor: anchor and drag point both at (10,10) give {10,10,11,11}.
    if (r.Right == r.Left) ++r.Right;
    if (r.Bottom == r.Top) ++r.Bottom;
    return r;
}

// The view rectangle is mapped to the window and grown by one pixel so the frame drawn on its edge
// is repainted too; a band wholly outside the client area invalidates nothing.
void TGvDragRectManager::InvalidateBand(const TRect& ViewRect) {
    TCustomGvListview* lv = FOwnerListview;
    TGvScrollbarManager* bars = ScrollbarsOf(lv);
    if (!bars || !lv->HandleAllocated()) return;
    TRect r = bars->MapViewRectToWindowRect(ViewRect);
    gcl::InflateRect(r, 1, 1);
    TRect clipped;
    if (gcl::IntersectRect(clipped, r, ClientRectOf(lv))) lv->SafeInvalidateRect(&clipped, false);
}

// The pending band from DragStartTest becomes the visible one, its far corner at the point where
// the drag began.
void TGvDragRectManager::DoDragBegin(TCommonKeyStates, TPoint WindowPt) {
    FPending = false;
    FBand = true;
    if (TGvScrollbarManager* bars = ScrollbarsOf(FOwnerListview)) FDragPoint = bars->MapWindowToView(WindowPt);
    FPrevRect = TRect{};
}

// Moves the band's far corner and updates selection and paint.
void TGvDragRectManager::DoDrag(TCommonKeyStates KeyStates, TPoint WindowPt, TCommonDropEffects, TCommonDropEffect&) {
    TCustomGvListview* lv = FOwnerListview;
    TGvScrollbarManager* bars = ScrollbarsOf(lv);
    if (!bars) return;
    // The old rectangle is taken before the drag point moves, so DragSelect gets both and the
    // repaint below can erase the part the band left.
    const TRect old = SelectionRect();
    FPrevRect = old;
    FDragPoint = bars->MapWindowToView(WindowPt);
    if (TGvSelectionManager* selection = lv->GetSelection()) selection->DragSelect(KeyStates, SelectionRect(), old);
    TRect both;
    // The union covers both the shrunk and the grown parts, so one invalidation erases the old
    // frame and draws the new one.
    gcl::UnionRect(both, old, SelectionRect());
    InvalidateBand(both);
    // Inside a ScrollBy the synthetic mouse move reaches here; skipping the step then keeps one
    // step from starting another.
    if (!ScrollStepRunning()) AutoScrollStep();
}

// Saves the offsets so DoAfterScroll can measure the change.
void TGvDragRectManager::DoBeforeScroll() {
    if (TGvScrollbarManager* bars = ScrollbarsOf(FOwnerListview))
        FSavedOffset = TPoint{bars->GetOffsetX(), bars->GetOffsetY()};
}

// The cursor stays put while content moves, so its view position moves by the offset change: a
// vertical offset going from 100 to 140 adds 40 to FDragPoint.Y, and the band grows with the
// anchor unchanged.
void TGvDragRectManager::DoAfterScroll() {
    if (TGvScrollbarManager* bars = ScrollbarsOf(FOwnerListview)) {
        FDragPoint.X += bars->GetOffsetX() - FSavedOffset.X;
        FDragPoint.Y += bars->GetOffsetY() - FSavedOffset.Y;
    }
}

// The band is invalidated while its rectangle is still known, so the last frame is erased before
// the points are cleared.
void TGvDragRectManager::Reset() {
    InvalidateBand(SelectionRect());
    FBand = false;
    FPending = false;
    FAnchorPoint = FDragPoint = TPoint{};
    FPrevRect = TRect{};
}

// A band has no drop of its own: dropping and ending both just remove it.
void TGvDragRectManager::DoDragDrop(TCommonKeyStates, TPoint, TCommonDropEffects, TCommonDropEffect&) { Reset(); }

void TGvDragRectManager::DoDragEnd() { Reset(); }

// Paints only while a band is shown; the frame colour comes from the selection manager, or the
// highlight colour without one.
void TGvDragRectManager::PaintSelectionRect(gcl::TCanvas* Canvas) {
    TCustomGvListview* lv = FOwnerListview;
    TGvScrollbarManager* bars = ScrollbarsOf(lv);
    if (!Canvas || !bars || !FBand) return;
    const TRect r = bars->MapViewRectToWindowRect(SelectionRect());
    TGvSelectionManager* selection = lv->GetSelection();
    const gcl::TColor frame = selection ? selection->GetBorderColorSelRect() : gcl::clHighlight;
    RECT rr = gcl::ToRECT(r);
    HDC dc = Canvas->GetHandle();
    // A blended band tints what lies under it, on a 32-bit surface only.
    const gcl::TSize dib = DibSize(dc);
    TRect inside{};
    // The tint is drawn only where the band, in device coordinates, overlaps the surface's DIB; a
    // DC with no DIB (zero width) gets the frame alone.
    if (selection && selection->GetAlphaBlendSelRect() && dib.cx > 0 &&
        gcl::IntersectRect(inside, DeviceRect(dc, r), TRect{0, 0, dib.cx, dib.cy}))
        AlphaBlend(dc, dc, inside, static_cast<int32_t>(gcl::ColorToRGB(selection->GetBlendColorSelRect())),
                   selection->GetBlendAlphaSelRect(), cbmConstantAlphaAndColor, TPoint{});
    // The frame is drawn with a temporary brush that is deleted right after use.
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(gcl::ColorToRGB(frame)));
    FrameRect(dc, &rr, brush);
    DeleteObject(brush);
}

// ---- TGvHeaderDragManager ----------------------------------------------------------------------

GCL_PUBLISHED(TGvHeaderDragManager,
    GCL_PROP(AutoScroll).Default(true),
    GCL_PROP(AutoScrollAccelerator).Default(2),
    GCL_PROP(AutoScrollDelay).Default(500),
    GCL_PROP(AutoScrollMargin).Default(15),
    GCL_PROP(AutoScrollTime).Default(50),
    GCL_PROP(DragCursor).Default(gcl::crDrag),
    GCL_PROP(EnableDragImage).Default(true),
    GCL_PROP(MouseButton).Default(TCommonMouseButtons{cmbLeft}))

TGvHeaderDragManager::TGvHeaderDragManager(TCustomGvListview* AOwner) : TCustomGvDragManagerBase(AOwner) {}

// The drag cursor is stored on the list view and shared with it; without an owner the default
// crDrag is reported.
gcl::TCursor TGvHeaderDragManager::GetDragCursor() const {
    return FOwnerListview ? FOwnerListview->GetDragCursor() : gcl::crDrag;
}

void TGvHeaderDragManager::SetDragCursor(gcl::TCursor Value) {
    if (FOwnerListview) FOwnerListview->SetDragCursor(Value);
}

// Called while a column or item is being freed: every pointer naming it is cleared so none is
// followed afterwards; noexcept so it can run from that path.
void TGvHeaderDragManager::Forget(TGvCollectionItem* Obj) noexcept {
    if (FColumn == Obj) FColumn = nullptr;
    if (FTargetColumn == Obj) FTargetColumn = nullptr;
    if (FDropColumn == Obj) FDropColumn = nullptr;
}

// The drop target re-checks WantsDrops and registers or revokes the window to match.
void TGvHeaderDragManager::EnabledChanged() {
    // Registered while either manager wants drops.
    if (TGvDropTargetManager* target = FOwnerListview ? FOwnerListview->GetDropTargetManager() : nullptr)
        target->Sync();
}

// Sideways scrolling of a column drag happens only in report view, in the left or right margin
// band.
bool TGvHeaderDragManager::PtInAutoScrollLeftRegion(TPoint WindowPt) const {
    return FOwnerListview && FOwnerListview->GetView() == elsReport && WindowPt.X < GetAutoScrollMargin();
}

bool TGvHeaderDragManager::PtInAutoScrollRightRegion(TPoint WindowPt) const {
    return FOwnerListview && FOwnerListview->GetView() == elsReport &&
           WindowPt.X > ClientRectOf(FOwnerListview).Width() - GetAutoScrollMargin();
}

// Reads the column record from the data object and returns the column only if the record was made
// by this list view in this process and thread.
TGvColumn* TGvHeaderDragManager::RecordColumn(::IDataObject* DataObject) const {
    TCustomGvListview* lv = FOwnerListview;
    // CF_GVHEADER of zero means the format is not available, so no record can be read.
    if (!DataObject || !lv || !CF_GVHEADER) return nullptr;
    std::vector<char> buffer;
    if (!LoadFromDataObject(DataObject, CF_GVHEADER, buffer)) return nullptr;
    // A payload of any other size is refused before it is copied into the record.
    if (buffer.size() != sizeof(TGvHeaderDragRecord)) return nullptr;
    TGvHeaderDragRecord record{};
    std::memcpy(&record, buffer.data(), sizeof(record));
    // Pointers from another process or thread are meaningless here, so such records are refused
    // first.
    if (record.ProcessId != GetCurrentProcessId() || record.ThreadId != GetCurrentThreadId()) return nullptr;
    if (record.Listview != reinterpret_cast<uintptr_t>(lv)) return nullptr;
    // The column must still be one of this header's columns; the pointer
    // is only compared, never followed, before that.
    TGvColumns* columns = lv->GetHeader() ? lv->GetHeader()->GetColumns() : nullptr;
    if (!columns) return nullptr;
    for (int i = 0; i < columns->GetCount(); ++i)
        if (reinterpret_cast<uintptr_t>(columns->GetColumns(i)) == record.Column) return columns->GetColumns(i);
    return nullptr;
}

// Moves the header's drop mark: the old column is unmarked and repainted, then the new one marked
// and repainted; the same value does nothing.
void TGvHeaderDragManager::SetTargetColumn(TGvColumn* Value) {
    if (Value == FTargetColumn) return;
    TGvColumn* old = FTargetColumn;
    FTargetColumn = Value;
    if (old) {
        old->SetMarked(false);
        old->Invalidate(true);
    }
    if (Value) {
        Value->SetMarked(true);
        Value->Invalidate(true);
    }
}

// Decided once per drag: whether the data carries one of this header's columns; FDropColumn keeps
// it for the check at drop time.
void TGvHeaderDragManager::DoDragBegin(TCommonKeyStates, TPoint) {
    FDropColumn = RecordColumn(GetDataObject());
    FHeaderDragValid = FDropColumn != nullptr;
}

// Column feedback: outside the header row the effect is none and no column is marked.
void TGvHeaderDragManager::DoDrag(TCommonKeyStates, TPoint WindowPt, TCommonDropEffects, TCommonDropEffect& Effect) {
    Effect = cdeNone;
    TCustomGvListview* lv = FOwnerListview;
    if (!FHeaderDragValid || !lv || !lv->GetHeader()) return;
    TGvHeader* header = lv->GetHeader();
    if (WindowPt.Y >= header->RuntimeHeight()) {
        SetTargetColumn(nullptr);
        return;
    }
    Effect = cdeMove;
    TPoint pt = WindowPt;
    // The point is shifted into header coordinates by the horizontal offset, except in list view
    // with the header shown in all views; with offset 120 and cursor x 30, the column is looked up
    // at x 150.
    if (!(lv->GetView() == elsList && header->GetShowInAllViews()))
        if (TGvScrollbarManager* bars = lv->GetScrollbars()) pt.X += bars->GetOffsetX();
    SetTargetColumn(header->GetColumns()->ColumnByPoint(pt));
}

// Reorders the column to the marked column's position and reports a move.
void TGvHeaderDragManager::DoDragDrop(TCommonKeyStates, TPoint, TCommonDropEffects, TCommonDropEffect& Effect) {
    if (!FHeaderDragValid) {
        // Not a column drag: the answer is someone else's.
        DoDragEnd();
        return;
    }
    // Checked again: the column may have gone since the drag entered.
    TGvColumn* column = RecordColumn(GetDataObject());
    TGvColumn* target = FTargetColumn;
    Effect = cdeNone;
    // The column re-read now must be the same one found at DragStart; dropping a column on itself
    // reports a move with no change.
    if (target && column && column == FDropColumn) {
        if (column != target) column->SetPosition(target->GetPosition());
        Effect = cdeMove;
    }
    DoDragEnd();
}

// Clears the mark and the per-drag column state; also the end of every column drop.
void TGvHeaderDragManager::DoDragEnd() {
    SetTargetColumn(nullptr);
    FHeaderDragValid = false;
    FDropColumn = nullptr;
}

// Puts a record of process, thread, list view and column identities into the data object, each
// pointer stored as an integer that RecordColumn only compares; the offered effects are set to
// move even when false is returned.
bool TGvHeaderDragManager::FillDataObject(::IDataObject* DataObject, TCommonDropEffects& AvailableEffects) {
    AvailableEffects = TCommonDropEffects{cdeMove};
    if (!GetEnabled() || !FColumn || !CF_GVHEADER) return false;
    TGvHeaderDragRecord record{};
    record.ProcessId = GetCurrentProcessId();
    record.ThreadId = GetCurrentThreadId();
    record.Listview = reinterpret_cast<uintptr_t>(FOwnerListview);
    record.Column = reinterpret_cast<uintptr_t>(FColumn);
    return SaveToDataObject(DataObject, CF_GVHEADER, &record, sizeof(record));
}

// The image is as wide as the dragged column and as tall as the header.
gcl::TSize TGvHeaderDragManager::DragImageSize() const {
    const int height = FOwnerListview && FOwnerListview->GetHeader() ? FOwnerListview->GetHeader()->GetHeight() : 0;
    return gcl::TSize{FColumn ? FColumn->GetWidth() : 0, height};
}

void TGvHeaderDragManager::DragFinished(::IDataObject*, TCommonOLEDragResult, TCommonDropEffects, TCommonKeyStates) {}

// Paints the dragged column's header button into the bitmap and places the hot spot where the drag
// started within it.
void TGvHeaderDragManager::GetDragImage(gcl::TBitmap* Bitmap, TPoint DragStartPt, TPoint& HotSpot,
                                        gcl::TColor& TransparentColor, bool& Handled) {
    TCustomGvListview* lv = FOwnerListview;
    if (!Bitmap || !FColumn || !lv) return;
    TGvHeader* header = lv->GetHeader();
    gcl::TCanvas* canvas = Bitmap->GetCanvas();
    canvas->GetBrush()->SetColor(header->GetColor());
    canvas->FillRect(TRect{0, 0, Bitmap->GetWidth(), Bitmap->GetHeight()});
    const TRect rect = FColumn->GetDisplayRect();
    const int offsetX = lv->GetScrollbars() && header->FollowsHorizontalScroll() ? lv->GetScrollbars()->GetOffsetX() : 0;
    // With a start point of (50,10), a horizontal offset of 100 and the column's left at 130, the
    // hot spot's x is 50+100-130 = 20.
    HotSpot = TPoint{DragStartPt.X + offsetX - rect.Left, DragStartPt.Y - rect.Top};
    // A column partly scrolled out to the left pulls the hot spot in by the hidden part: left 80
    // and offset 100 subtract 20.
    if (rect.Left - offsetX < 0) HotSpot.X += rect.Left - offsetX;
    if (rect.Top < 0) HotSpot.Y += rect.Top;
    // Paint the button with the viewport moved so that it lands at (0, 0).
    HDC dc = canvas->GetHandle();
    POINT old{};
    SetViewportOrgEx(dc, -rect.Left, -rect.Top, &old);
    if (TGvViewColumn* view = lv->ColumnView()) view->Paint(FColumn, canvas);
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
    // The list view's colour, not the header's fill, is reported as transparent.
    TransparentColor = lv->GetColor();
    Handled = true;
}

// Starts a column drag: through the framework's own drag when UsesGclDrag says so, otherwise as a
// modal OLE drag that returns only when it ends.
bool TGvHeaderDragManager::ExecuteDrag(TPoint WindowPt, TCommonKeyStates KeyStates) {
    TCustomGvListview* lv = FOwnerListview;
    if (!GetEnabled() || !lv) return false;
    if (UsesGclDrag()) {
        BeginGclDrag();
        return true;
    }
    gcl::ComPtr<::IDataObject> data;
    // The owner's handler may supply the data object; a manager-made one is used only when it does
    // not.
    lv->DoOLEGetDataObject(data);
    TGvDataObjectManager* own = nullptr;
    if (!data) {
        own = TGvDataObjectManager::Create(lv);
        data = gcl::ComPtr<::IDataObject>(own);
    }
    // Guard that unbinds a manager-made data object on every exit, so it stops calling into the
    // list view once the drag is over, even after an early false return.
    struct TUnbind {
        TGvDataObjectManager* Object;
        ~TUnbind() {
            if (Object) Object->Unbind();
        }
    } unbind{own};
    TCommonDropEffects effects;
    if (!FillDataObject(data.Get(), effects)) return false;
    if (FEnableDragImage && lv->HandleAllocated()) {
        const gcl::TSize size = DragImageSize();
        if (size.cx > 0 && size.cy > 0) {
            gcl::TBitmap image;
            image.SetPixelFormat(gcl::pf32bit);
            image.SetWidth(size.cx);
            image.SetHeight(size.cy);
            // The default hot spot is the image centre; either painter may move it.
            TPoint hotSpot{size.cx / 2, size.cy / 2};
            gcl::TColor transparent = gcl::clWindow;
            bool handled = false;
            // The owner's handler gets the first chance; the manager's own painter runs only if
            // the handler did not handle it.
            lv->DoGetDragImage(&image, WindowPt, hotSpot, transparent, handled);
            if (!handled) GetDragImage(&image, WindowPt, hotSpot, transparent, handled);
            if (handled) SetDragImage(data.Get(), &image, hotSpot, transparent);
        }
    }
    // FSourceDataObject names the data only while ExecuteDragDrop runs; the guard below clears it
    // on every exit.
    FSourceDataObject = data;
    struct TForgetSource {
        gcl::ComPtr<::IDataObject>& Source;
        ~TForgetSource() { Source = nullptr; }
    } forget{FSourceDataObject};
    gcl::ComPtr<::IDropSource> source(TGvDropSourceManager::Create(lv));
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT hr = lv->ExecuteDragDrop(data.Get(), source.Get(), effects, effect);
    // DRAGDROP_S_DROP and DRAGDROP_S_CANCEL are the two normal ends of DoDragDrop; any other
    // result is reported as an error.
    const TCommonOLEDragResult result = hr == DRAGDROP_S_DROP ? cdrDrop : hr == DRAGDROP_S_CANCEL ? cdrCancel : cdrError;
    DragFinished(data.Get(), result, DropEffectsFromDropEffect(effect), KeyStates);
    // True once a drag ran, whatever its outcome; false only when disabled or when the data object
    // could not be filled.
    return true;
}

// ---- TGvInsertMark ----------------------------------------------------------------------------

GCL_PUBLISHED(TGvInsertMark,
    GCL_PROP(AutoMove).Default(true),
    GCL_PROP(Color).Default(gcl::clBlack).Idents(gcl::ColorIdents),
    GCL_PROP(Enabled).Default(false),
    GCL_PROP(ReSelectAfterMove).Default(true),
    GCL_PROP(Width).Default(2))

void TGvInsertMark::SetColor(gcl::TColor Value) {
    // The mark is repainted when its colour changes.
    if (Value == FColor) return;
    FColor = Value;
    InvalidateMark();
}

// Disabling hides a mark that is showing.
void TGvInsertMark::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    if (!Value) Hide();
}

void TGvInsertMark::SetWidth(int Value) {
    // Widths below one are raised to one: 0 or -3 both become 1.
    if (Value < 1) Value = 1;
    if (Value == FWidth) return;
    FWidth = Value;
    InvalidateMark();
}

// FDisplayRect is in view coordinates and is mapped to the window before invalidation; an empty
// rectangle or a missing handle invalidates nothing.
void TGvInsertMark::InvalidateMark() {
    TCustomGvListview* lv = FOwnerListview;
    if (!lv || !lv->HandleAllocated() || !lv->GetScrollbars() || gcl::IsRectEmpty(FDisplayRect)) return;
    TRect r = lv->GetScrollbars()->MapViewRectToWindowRect(FDisplayRect);
    lv->SafeInvalidateRect(&r, false);
}

// Places the mark beside Item on Side with its view rectangle, or hides it for a null item.
void TGvInsertMark::Place(TGvItem* Item, int Side, const TRect& ViewRect, bool Vertical) {
    if (!Item) {
        Hide();
        return;
    }
    // An unchanged placement returns early, so mouse moves inside the same zone cause no repaint.
    if (FVisible && Item == FDropItem && Side == FSide && ViewRect == FDisplayRect) return;
    // Invalidating before and after the change erases the old mark and paints the new one.
    InvalidateMark();
    FDropItem = Item;
    FSide = Side;
    FDisplayRect = ViewRect;
    FVertical = Vertical;
    FVisible = true;
    InvalidateMark();
}

// Only a visible mark is invalidated; the state is cleared in every case.
void TGvInsertMark::Hide() {
    if (FVisible) InvalidateMark();
    FVisible = false;
    FDropItem = nullptr;
    FSide = 0;
    FDisplayRect = TRect{};
}

// Called while the item is being freed: the state is dropped without any repaint, keeping the call
// noexcept.
void TGvInsertMark::Forget(TGvCollectionItem* Obj) noexcept {
    if (Obj && Obj == FDropItem) {
        FVisible = false;
        FDropItem = nullptr;
        FSide = 0;
        FDisplayRect = TRect{};
    }
}

// Fills the mark with one-pixel lines drawn side by side; with width 2 the rectangle is 6 thick,
// so w is 2 and the stem covers the 2 middle columns with 2-row caps at each end.
void TGvInsertMark::Paint(gcl::TCanvas* Canvas) {
    if (!Canvas || !FVisible || gcl::IsRectEmpty(FDisplayRect)) return;
    const TRect r = FDisplayRect;
    HDC dc = Canvas->GetHandle();
    HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(gcl::ColorToRGB(FColor)));
    HGDIOBJ old = SelectObject(dc, pen);
    auto line = [dc](int x1, int y1, int x2, int y2) {
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
    };
    if (FVertical) {
        // A stem over the middle third, caps across the full width.
        const int w = std::max(r.Width() / 3, 1);
        for (int x = r.Left + w; x < r.Right - w; ++x) line(x, r.Top, x, r.Bottom);
        for (int y = r.Top; y < r.Top + w; ++y) line(r.Left, y, r.Right, y);
        for (int y = r.Bottom - w; y < r.Bottom; ++y) line(r.Left, y, r.Right, y);
    } else {
        // The horizontal case mirrors it: a bar over the middle third of the height with end caps
        // the full height.
        const int h = std::max(r.Height() / 3, 1);
        for (int y = r.Top + h; y < r.Bottom - h; ++y) line(r.Left, y, r.Right, y);
        for (int x = r.Left; x < r.Left + h; ++x) line(x, r.Top, x, r.Bottom);
        for (int x = r.Right - h; x < r.Right; ++x) line(x, r.Top, x, r.Bottom);
    }
    // The pen is deselected before it is deleted, as GDI requires.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// ---- TGvOLEDragManager ------------------------------------------------------------------------

GCL_PUBLISHED(TGvOLEDragManager,
    GCL_PROP(AutoScroll).Default(true),
    GCL_PROP(AutoScrollAccelerator).Default(2),
    GCL_PROP(AutoScrollDelay).Default(500),
    GCL_PROP(AutoScrollMargin).Default(15),
    GCL_PROP(AutoScrollTime).Default(50),
    GCL_PROP(DragCursor).Default(gcl::crDrag),
    GCL_PROP(DragImageHeight).Default(300),
    GCL_PROP(DragImageWidth).Default(200),
    GCL_PROP(DragMode).Default(gcl::dmManual),
    GCL_PROP(DragType).Default(edtOLE),
    GCL_PROP(EnableDragImage).Default(true),
    GCL_PROP(Enabled).Default(false),
    GCL_PROP(HilightDropTarget).Default(true),
    GCL_PROP(InsertMark),
    GCL_PROP(MouseButton).Default(TCommonMouseButtons{cmbLeft}))

TGvOLEDragManager::TGvOLEDragManager(TCustomGvListview* AOwner)
    : TGvHeaderDragManager(AOwner), FInsertMark(std::make_unique<TGvInsertMark>(AOwner)) {}

TGvOLEDragManager::~TGvOLEDragManager() = default;

// Copies the given settings into the owned mark; ownership never changes, and null or the owned
// mark itself does nothing.
void TGvOLEDragManager::SetInsertMark(TGvInsertMark* Value) {
    if (Value && Value != FInsertMark.get()) FInsertMark->Assign(Value);
}

void TGvOLEDragManager::SetDragType(TGvDragType Value) {
    if (Value == FDragType) return;
    // The drag type counts in WantsDrops, so a change calls EnabledChanged to re-sync the drop
    // target.
    FDragType = Value;
    // Switching to edtGCL revokes the OLE drop target unless the header
    // still takes column drops.
    EnabledChanged();
}

// Clears the column pointers through the base, then the item and group pointers and the insert
// mark's item.
void TGvOLEDragManager::Forget(TGvCollectionItem* Obj) noexcept {
    TGvHeaderDragManager::Forget(Obj);
    if (FDragItem == Obj) FDragItem = nullptr;
    if (FDropTarget == Obj) FDropTarget = nullptr;
    if (FDropTargetGroup == Obj) FDropTargetGroup = nullptr;
    FInsertMark->Forget(Obj);
}

bool TGvOLEDragManager::DragStartTest(TCommonMouseButton Button, TPoint WindowPt) {
    // FDragItem is cleared first, so a refused test leaves no stale item.
    FDragItem = nullptr;
    TCustomGvListview* lv = FOwnerListview;
    if (!GetEnabled() || !lv || Button == cmbNone || !GetMouseButton().Contains(Button)) return false;
    TGvScrollbarManager* bars = lv->GetScrollbars();
    if (!bars || !lv->GetGroups()) return false;
    // The hit test uses view coordinates; a miss or a disabled item refuses the drag.
    TGvItem* item = lv->GetGroups()->ItemByPoint(bars->MapWindowToView(WindowPt));
    if (!item || !item->GetEnabled()) return false;
    FDragItem = item;
    return true;
}

// Offers copy, move and link; the owner's DoOLEDragStart may change the set and veto by clearing
// allow, which starts as the enabled state.
bool TGvOLEDragManager::FillDataObject(::IDataObject* DataObject, TCommonDropEffects& AvailableEffects) {
    AvailableEffects = TCommonDropEffects{cdeCopy, cdeMove, cdeLink};
    bool allow = GetEnabled();
    if (FOwnerListview) FOwnerListview->DoOLEDragStart(DataObject, AvailableEffects, allow);
    return allow;
}

// A fixed size from the properties, 200 by 300 by default, not the size of any item.
gcl::TSize TGvOLEDragManager::DragImageSize() const { return gcl::TSize{GetDragImageWidth(), GetDragImageHeight()}; }

void TGvOLEDragManager::GetDragImage(gcl::TBitmap* Bitmap, TPoint DragStartPt, TPoint& HotSpot,
                                     gcl::TColor& TransparentColor, bool& Handled) {
    TCustomGvListview* lv = FOwnerListview;
    if (!Bitmap || !lv) return;
    const int w = Bitmap->GetWidth();
    const int h = Bitmap->GetHeight();
    // The area around the start point; moved in when it reaches over the
    // top or left edge, with the hot spot following.
    TRect area{DragStartPt.X - w / 2, DragStartPt.Y - h / 2, 0, 0};
    HotSpot = TPoint{w / 2, h / 2};
    if (area.Left < 0) {
        HotSpot.X += area.Left;
        area.Left = 0;
    }
    if (area.Top < 0) {
        HotSpot.Y += area.Top;
        area.Top = 0;
    }
    area.Right = area.Left + w;
    area.Bottom = area.Top + h;
    gcl::TCanvas* canvas = Bitmap->GetCanvas();
    canvas->GetBrush()->SetColor(lv->GetColor());
    canvas->FillRect(TRect{0, 0, w, h});
    HDC dc = canvas->GetHandle();
    POINT old{};
    // The viewport moves so the area's top left lands at the bitmap's origin while the list view
    // paints it.
    SetViewportOrgEx(dc, -area.Left, -area.Top, &old);
    lv->PaintRect(canvas, area, true);
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
    TransparentColor = lv->GetColor();
    Handled = true;
}

void TGvOLEDragManager::DragFinished(::IDataObject* DataObject, TCommonOLEDragResult DragResult,
                                     TCommonDropEffects ResultEffect, TCommonKeyStates KeyStates) {
    // Reports the end of an OLE drag of items to the owner's handler.
    if (FOwnerListview) FOwnerListview->DoOLEDragEnd(DataObject, DragResult, ResultEffect, KeyStates);
}

void TGvOLEDragManager::BeginGclDrag() {
    TCustomGvListview* lv = FOwnerListview;
    if (!lv) return;
    // A framework drag carries no item hit test, so the focused item is taken as the dragged one.
    if (lv->GetSelection()) FDragItem = lv->GetSelection()->GetFocusedItem();
    if (FDragMode == gcl::dmAutomatic) lv->BeginDrag(true, -1);
}

namespace {

// Moves the drop mark of an item or a group from the one Slot holds to
// Value, repainting both.
template <class T>
void MoveDropMark(T*& slot, T* value) {
    // No change returns early; otherwise the old holder loses the mark and the new one gains it,
    // each repainted.
    if (value == slot) return;
    T* old = slot;
    slot = value;
    if (old) {
        old->SetDropTarget(false);
        old->Invalidate(false);
    }
    if (value) {
        value->SetDropTarget(true);
        value->Invalidate(false);
    }
}

} // namespace

void TGvOLEDragManager::SetDropTarget(TGvItem* Value) { MoveDropMark(FDropTarget, Value); }

void TGvOLEDragManager::SetDropTargetGroup(TGvGroup* Value) { MoveDropMark(FDropTargetGroup, Value); }

// Removes every kind of drop feedback: item highlight, group highlight and insert mark.
void TGvOLEDragManager::ClearFeedback() {
    SetDropTarget(nullptr);
    SetDropTargetGroup(nullptr);
    FInsertMark->Hide();
    FDragInProgress = false;
}

void TGvOLEDragManager::DoDragBegin(TCommonKeyStates KeyStates, TPoint WindowPt) {
    // Only a drag of this list view's own items may move them.
    FOwnDrag = !GetDataObject() || SameComObject(GetDataObject(), RunningDataObject());
    FDragInProgress = true;
    TCommonDropEffect effect = cdeNone;
    // Runs one DoDrag pass so the feedback matches the entry point at once.
    DoDrag(KeyStates, WindowPt, TCommonDropEffects(), effect);
}

// Picks the feedback for the point: an insert mark on an own drag over an item when marks are
// enabled, else an item or a group caption highlight.
void TGvOLEDragManager::DoDrag(TCommonKeyStates, TPoint WindowPt, TCommonDropEffects, TCommonDropEffect&) {
    TCustomGvListview* lv = FOwnerListview;
    TGvScrollbarManager* bars = ScrollbarsOf(lv);
    if (!bars || !lv->GetGroups()) return;
    FDragInProgress = true;
    const TPoint pt = bars->MapWindowToView(WindowPt);
    // Over the header the point maps to the rows scrolled away under it:
    // no item there is one the user can see, nor drop on.
    const bool belowHeader = WindowPt.Y >= HeaderHeight();
    TGvItem* candidate = belowHeader ? lv->GetGroups()->ItemByPoint(pt) : nullptr;
    // A disabled item cannot be a target, not even for the insert mark.
    if (candidate && !candidate->GetEnabled()) candidate = nullptr;
    // No item there: a group's caption, the part of a group a drop onto
    // the group aims at.
    TGvGroup* group = nullptr;
    // Groups are looked for only when no item was hit and the insert mark is not in charge of an
    // own drag.
    if (!candidate && belowHeader && !(FInsertMark->GetEnabled() && FOwnDrag)) {
        TGvGroup* under = lv->GetGroups()->GroupByPoint(pt);
        TGvGroupHitTestInfoSet hit;
        if (under && under->GetEnabled() && under->HitTestAt(pt, hit) && hit.Contains(egtOnHeader)) group = under;
    }
    SetDropTargetGroup(FHilightDropTarget ? group : nullptr);
    if (FInsertMark->GetEnabled() && FOwnDrag && candidate) {
        SetDropTarget(nullptr);
        const TRect r = candidate->GetDisplayRect();
        TGvGridGroup* grid = candidate->OwnerGroup() ? candidate->OwnerGroup()->GetGrid() : nullptr;
        // Layout 1 places items side by side, so the mark stands vertically at an item's left or
        // right edge.
        const bool sideBySide = grid && grid->GetLayout() == 1;
        const int w = FInsertMark->GetWidth();
        // The mark is three times the configured width thick and centred on the edge: width 2
        // gives 6 pixels, from x-3 to x+3.
        const int thick = w * 3;
        int side = 0;
        if (sideBySide) {
            // In a row 100 wide the quarter is 25: x below Left+25 marks the left side, x at or
            // past Right-25 the right side, and the middle half shows no mark.
            const int quarter = r.Width() / 4;
            if (pt.X < r.Left + quarter)
                side = 1;
            else if (pt.X >= r.Right - quarter)
                side = 2;
            if (side) {
                const int x = side == 1 ? r.Left : r.Right;
                FInsertMark->Place(candidate, side, TRect{x - thick / 2, r.Top, x - thick / 2 + thick, r.Bottom}, true);
            }
        } else {
            // In stacked layouts only the two pixels at each edge count: for a row from 40 to 60,
            // y 40 and 41 mark before it, 58 and 59 after it.
            if (pt.Y < r.Top + 2)
                side = 1;
            else if (pt.Y >= r.Bottom - 2)
                side = 2;
            if (side) {
                const int y = side == 1 ? r.Top : r.Bottom;
                FInsertMark->Place(candidate, side, TRect{r.Left, y - thick / 2, r.Right, y - thick / 2 + thick},
                                   false);
            }
        }
        if (!side) FInsertMark->Hide();
        return;
    }
    FInsertMark->Hide();
    if (!candidate) {
        SetDropTarget(nullptr);
        return;
    }
    // Without highlighting, an item under the cursor still clears nothing more: the target stays
    // as last set.
    if (FHilightDropTarget) SetDropTarget(candidate);
}

// Moves every selected item next to the insert mark's item, keeping selection order, as one update
// of the list view.
void TGvOLEDragManager::MoveSelectionToMark() {
    TCustomGvListview* lv = FOwnerListview;
    TGvItem* target = FInsertMark->GetDropItem();
    const int side = FInsertMark->GetSide();
    if (!lv || !target || !lv->GetSelection()) return;
    TGvGroup* group = target->OwnerGroup();
    if (!group) return;
    TListviewUpdate update(lv);
    std::vector<TGvItem*> moving;
    TGvSelectionManager* selection = lv->GetSelection();
    // The selection is copied first, since clearing it and moving items would disturb the walk.
    for (TGvItem* item = selection->First(); item; item = selection->Next(item)) moving.push_back(item);
    selection->ClearAll();
    FInsertMark->Hide();
    // The target keeps its place among the items that stay; each moved
    // item goes in after the one before it.
    int index = target->GetIndex() + (side == 2 ? 1 : 0);
    for (TGvItem* item : moving) {
        // When the target is selected it stays put and the items after it follow it.
        if (item == target) {
            index = item->GetIndex() + 1;
            continue;
        }
        TGvItems* items = group->GetItems();
        if (item->OwnerGroup() == group && item->GetIndex() < index) --index;
        items->MoveItem(item, index);
        ++index;
        if (FInsertMark->GetReSelectAfterMove()) item->SetSelected(true);
    }
    // Group layout is rebuilt once after all moves, not per item.
    if (lv->GetGroups()) lv->GetGroups()->Rebuild(false);
}

void TGvOLEDragManager::DoDragDrop(TCommonKeyStates KeyStates, TPoint WindowPt, TCommonDropEffects AvailableEffects,
                                   TCommonDropEffect& Effect) {
    // A visible mark on an own drag means a reorder; anything else goes to the column path, which
    // only ends the drag for other data.
    if (FInsertMark->GetVisible() && FInsertMark->GetDropItem() && FOwnDrag) {
        MoveSelectionToMark();
    } else {
        TGvHeaderDragManager::DoDragDrop(KeyStates, WindowPt, AvailableEffects, Effect);
    }
    // Feedback and per-drag state are cleared after either path.
    ClearFeedback();
    FDragItem = nullptr;
    FOwnDrag = false;
}

void TGvOLEDragManager::DoDragEnd() {
    TGvHeaderDragManager::DoDragEnd();
    ClearFeedback();
    FOwnDrag = false;
}

// Framework drag messages carry no key state, so the keys are read live, and no data object is
// passed.
void TGvOLEDragManager::GclDragEnter(TPoint ClientPt) {
    DragStart(nullptr, KeyStatesNow(), ClientPt);
}

void TGvOLEDragManager::GclDragOver(TPoint ClientPt) {
    TCommonDropEffect effect = cdeNone;
    // A move without a prior enter starts the drag first, so the base state is set before Drag
    // runs.
    if (!Dragging()) DragStart(nullptr, KeyStatesNow(), ClientPt);
    Drag(KeyStatesNow(), ClientPt, TCommonDropEffects(), effect);
}

void TGvOLEDragManager::GclDragDrop(TPoint ClientPt) {
    TCommonDropEffect effect = cdeNone;
    DragDrop(KeyStatesNow(), ClientPt, TCommonDropEffects(), effect);
}

// Ends only a drag that is running, so a repeated leave or cancel does nothing.
void TGvOLEDragManager::GclDragLeave() {
    if (Dragging() || FDragInProgress) DragEnd();
}

// ---- TGvDropTargetManager ----------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TGvDropTargetManager)

TGvDropTargetManager::~TGvDropTargetManager() { ReleaseHelper(); }

void TGvDropTargetManager::ReleaseHelper() noexcept {
    // Releases the shell helper's reference once and forgets it.
    if (FHelper) FHelper->Release();
    FHelper = nullptr;
}

// Unhooks from the list view: the window is revoked while FOwnerListview still names it, any
// exception from that is swallowed, then every reference is dropped.
void TGvDropTargetManager::Detach() noexcept {
    FSyncDue = false;
    try {
        Register(false);
    } catch (...) {
    }
    FOwnerListview = nullptr;
    FCurrentTarget = nullptr;
    FDataObject = nullptr;
    ReleaseHelper();
}

IDropTargetHelper* TGvDropTargetManager::Helper() {
    // The shell's drag image helper is created once; FHelperTried stops a failed creation from
    // being retried on every drag event.
    if (!FHelperTried) {
        FHelperTried = true;
        if (CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDropTargetHelper,
                             reinterpret_cast<void**>(&FHelper)) != S_OK)
            FHelper = nullptr;
    }
    return FHelper;
}

// Registration needs a window handle; FRegistered keeps the window from being registered twice or
// revoked when it never was.
void TGvDropTargetManager::Register(bool Value) {
    TCustomGvListview* lv = FOwnerListview;
    if (Value) {
        if (FRegistered || !lv || !lv->HandleAllocated()) return;
        if (SUCCEEDED(RegisterDragDrop(lv->GetHandle(), this))) FRegistered = true;
        return;
    }
    if (!FRegistered) return;
    // Without a handle there is nothing to revoke, but the flag is still cleared.
    if (lv && lv->HandleAllocated()) RevokeDragDrop(lv->GetHandle());
    FRegistered = false;
}

bool TGvDropTargetManager::GetRegistered() {
    // A pending deferred sync is settled first, so the answer matches what the managers want now.
    SyncIfDue();
    return FRegistered;
}

void TGvDropTargetManager::SyncAfterPaint() {
    TCustomGvListview* lv = FOwnerListview;
    if (!lv || !lv->HandleAllocated()) return;
    // A timer's message comes only when the thread has nothing else to do,
    // so after the window's first paint.
    FSyncDue = SetTimer(lv->GetHandle(), DropTargetSyncTimer, USER_TIMER_MINIMUM, nullptr) != 0;
    // If the timer cannot be set, the sync happens right away.
    if (!FSyncDue) Sync();
}

void TGvDropTargetManager::SyncIfDue() {
    if (FSyncDue) Sync();
}

void TGvDropTargetManager::Sync() {
    TCustomGvListview* lv = FOwnerListview;
    // A due sync kills its timer, so the deferred sync runs once only.
    if (FSyncDue) {
        FSyncDue = false;
        if (lv && lv->HandleAllocated()) KillTimer(lv->GetHandle(), DropTargetSyncTimer);
    }
    if (!lv) return;
    if (WantsDrops(lv))
        Register(true);
    else
        Register(false);
}

void TGvDropTargetManager::WindowGone() noexcept {
    TCustomGvListview* lv = FOwnerListview;
    // The timer goes with the window, so it is not killed here.
    FSyncDue = false;  // the timer goes with the window
    if (FRegistered && lv && lv->HandleAllocated()) RevokeDragDrop(lv->GetHandle());
    FRegistered = false;
}

// OLE passes screen coordinates in a POINTL; they are converted to client coordinates when the
// window exists.
TPoint TGvDropTargetManager::ClientPoint(POINTL Pt) const {
    POINT p{Pt.x, Pt.y};
    if (FOwnerListview && FOwnerListview->HandleAllocated()) ScreenToClient(FOwnerListview->GetHandle(), &p);
    return TPoint{p.x, p.y};
}

// OLE drop target entry: *Effect holds the offered effects on input and the accepted one on
// output.
HRESULT STDMETHODCALLTYPE TGvDropTargetManager::DragEnter(::IDataObject* DataObject, DWORD KeyState, POINTL Pt,
                                                          DWORD* Effect) {
    return gcl::SafeCall([&]() -> HRESULT {
        if (!Effect) return E_INVALIDARG;
        TCustomGvListview* lv = FOwnerListview;
        const DWORD offered = *Effect;
        *Effect = DROPEFFECT_NONE;
        if (IDropTargetHelper* helper = Helper()) {
            POINT p{Pt.x, Pt.y};
            if (lv && lv->HandleAllocated()) helper->DragEnter(lv->GetHandle(), DataObject, &p, offered);
        }
        FCurrentTarget = nullptr;
        FDataObject = gcl::ComPtr<::IDataObject>(DataObject);
        if (!lv) return S_OK;
        const TCommonKeyStates keys = KeyStatesFromMK(KeyState);
        const TPoint pt = ClientPoint(Pt);
        FAvailableEffects = DropEffectsFromDropEffect(offered);
        TGvOLEDragManager* items = lv->GetDragManager();
        TGvHeaderDragManager* columns = lv->GetHeader() ? lv->GetHeader()->GetDragManager() : nullptr;
        TCommonDropEffect desired = cdeNone;
        // Column data of this header takes precedence; only other data goes to the items manager,
        // and only for OLE drags.
        if (columns && columns->GetEnabled() && columns->RecordColumn(DataObject)) {
            // A column of this header: the header's manager decides.
            FCurrentTarget = columns;
        } else if (items && items->GetEnabled() && items->GetDragType() == edtOLE) {
            FCurrentTarget = items;
            // Data of a drag of this list view may move; anything else is
            // refused unless the owner's handler accepts it.
            if (SameComObject(DataObject, items->RunningDataObject())) desired = ChooseEffect(keys, FAvailableEffects);
        }
        if (!FCurrentTarget) return S_OK;
        lv->DoOLEDragEnter(DataObject, keys, pt, FAvailableEffects, desired);
        // The owner's handler may have detached the manager or changed its state, so both are
        // checked before going on.
        if (FOwnerListview != lv || !FCurrentTarget) return S_OK;
        FCurrentTarget->DragStart(DataObject, keys, pt);
        // The column manager sets its effect in DoDrag, so one Drag pass gives an answer at entry;
        // the items manager's desired effect stays as chosen.
        if (FCurrentTarget == columns) {
            desired = cdeNone;
            FCurrentTarget->Drag(keys, pt, FAvailableEffects, desired);
        }
        // Saved so Drop can start from the last effect shown to the user.
        FDesired = desired;
        *Effect = EffectToDropEffect(desired);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE TGvDropTargetManager::DragOver(DWORD KeyState, POINTL Pt, DWORD* Effect) {
    return gcl::SafeCall([&]() -> HRESULT {
        if (!Effect) return E_INVALIDARG;
        TCustomGvListview* lv = FOwnerListview;
        const DWORD offered = *Effect;
        *Effect = DROPEFFECT_NONE;
        if (IDropTargetHelper* helper = Helper()) {
            POINT p{Pt.x, Pt.y};
            // The helper gets the raw screen point and the offered effects on every move.
            helper->DragOver(&p, offered);
        }
        if (!lv || !FCurrentTarget) return S_OK;
        const TCommonKeyStates keys = KeyStatesFromMK(KeyState);
        const TPoint pt = ClientPoint(Pt);
        FAvailableEffects = DropEffectsFromDropEffect(offered);
        TGvOLEDragManager* items = lv->GetDragManager();
        TCommonDropEffect desired = cdeNone;
        // Only the items manager consults the owner's handler; for a column drag desired starts at
        // cdeNone and the column manager's DoDrag sets it.
        if (FCurrentTarget == items) {
            if (!items->GetEnabled()) return S_OK;
            if (SameComObject(FDataObject.Get(), items->RunningDataObject()))
                desired = ChooseEffect(keys, FAvailableEffects);
            lv->DoOLEDragOver(keys, pt, FAvailableEffects, desired);
            // The handler may have detached the manager or cleared the target, so the drag stops
            // here if so.
            if (FOwnerListview != lv || FCurrentTarget != items) return S_OK;
        }
        FCurrentTarget->Drag(keys, pt, FAvailableEffects, desired);
        FDesired = desired;
        *Effect = EffectToDropEffect(desired);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE TGvDropTargetManager::DragLeave() {
    return gcl::SafeCall([&]() -> HRESULT {
        if (IDropTargetHelper* helper = Helper()) helper->DragLeave();
        TCustomGvListview* lv = FOwnerListview;
        // Target and data are cleared before the handlers run, so anything re-entered sees no drag
        // in progress.
        TCustomGvDragManagerBase* target = FCurrentTarget;
        FCurrentTarget = nullptr;
        FDataObject = nullptr;
        if (!lv) return S_OK;
        lv->DoOLEDragLeave();
        // The target's drag is ended only when the manager still belongs to the same list view.
        if (target && FOwnerListview == lv) target->DragEnd();
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE TGvDropTargetManager::Drop(::IDataObject* DataObject, DWORD KeyState, POINTL Pt,
                                                     DWORD* Effect) {
    return gcl::SafeCall([&]() -> HRESULT {
        if (!Effect) return E_INVALIDARG;
        TCustomGvListview* lv = FOwnerListview;
        const DWORD offered = *Effect;
        *Effect = DROPEFFECT_NONE;
        if (IDropTargetHelper* helper = Helper()) {
            POINT p{Pt.x, Pt.y};
            helper->Drop(DataObject, &p, offered);
        }
        // Target and data are taken and cleared before any handler runs, so re-entry sees no drag.
        TCustomGvDragManagerBase* target = FCurrentTarget;
        FCurrentTarget = nullptr;
        // Holds a reference to the dropped data until Drop returns, now that FDataObject no longer
        // does.
        gcl::ComPtr<::IDataObject> hold(DataObject);
        FDataObject = nullptr;
        if (!lv || !target) return S_OK;
        const TCommonKeyStates keys = KeyStatesFromMK(KeyState);
        const TPoint pt = ClientPoint(Pt);
        FAvailableEffects = DropEffectsFromDropEffect(offered);
        // Starts from the effect last shown during the drag, which the owner's drop handler may
        // change.
        TCommonDropEffect desired = FDesired;
        bool handled = false;
        if (target == lv->GetDragManager()) {
            lv->DoOLEDragDrop(DataObject, keys, pt, FAvailableEffects, desired, handled);
            if (FOwnerListview != lv) return S_OK;
        }
        // A drop the owner handled only ends the manager's drag, so no reorder or column move
        // takes place.
        if (handled)
            target->DragEnd();
        else
            target->DragDrop(keys, pt, FAvailableEffects, desired);
        *Effect = EffectToDropEffect(desired);
        return S_OK;
    });
}

// ---- TGvDropSourceManager ----------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TGvDropSourceManager)

HRESULT STDMETHODCALLTYPE TGvDropSourceManager::QueryContinueDrag(BOOL EscapePressed, DWORD KeyState) {
    // Drag source: releasing every mouse button drops, Escape cancels, and a release is checked
    // before Escape.
    return gcl::SafeCall([&]() -> HRESULT {
        const TCommonKeyStates keys = KeyStatesFromMK(KeyState);
        TGvQueryDragResult result = eqdrContinue;
        if (!keys.Contains(cksLButton) && !keys.Contains(cksMButton) && !keys.Contains(cksRButton))
            result = eqdrDrop;
        else if (EscapePressed)
            result = eqdrQuit;
        // The owner's handler may replace the result before it is turned into the OLE return code.
        if (FOwnerListview) FOwnerListview->DoOLEQueryContineDrag(EscapePressed != FALSE, keys, result);
        switch (result) {
        case eqdrQuit:
            return DRAGDROP_S_CANCEL;
        case eqdrDrop:
            return DRAGDROP_S_DROP;
        case eqdrContinue:
            return S_OK;
        default:
            // A value outside the three results is reported as E_UNEXPECTED.
            return E_UNEXPECTED;
        }
    });
}

HRESULT STDMETHODCALLTYPE TGvDropSourceManager::GiveFeedback(DWORD Effect) {
    return gcl::SafeCall([&]() -> HRESULT {
        bool useDefault = true;
        if (FOwnerListview) FOwnerListview->DoOLEGiveFeedback(DropEffectsFromDropEffect(Effect), useDefault);
        // The system's default cursors are used unless the handler clears useDefault, meaning it
        // set the cursor itself.
        return useDefault ? DRAGDROP_S_USEDEFAULTCURSORS : S_OK;
    });
}

// ---- TGvDataObjectManager ----------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TGvDataObjectManager)

void TGvDataObjectManager::DoGetCustomFormats(TFormatEtcArray& Formats) {
    // Forwards to the list view while the object is bound to one; an unbound object does nothing.
    if (FListview) FListview->DoOLEGetCustomFormats(Formats);
}

void TGvDataObjectManager::DoGetData(const FORMATETC& FormatEtcIn, STGMEDIUM& Medium, bool& Handled) {
    if (FListview) FListview->DoOLEGetData(FormatEtcIn, Medium, Handled);
}

void TGvDataObjectManager::DoQueryGetData(const FORMATETC& FormatEtcIn, bool& FormatAvailable, bool& Handled) {
    if (FListview) FListview->DoOLEQueryData(FormatEtcIn, FormatAvailable, Handled);
}

// ---- TCustomGvListview's drag members ------------------------------------------------------------

HRESULT TCustomGvListview::ExecuteDragDrop(::IDataObject* DataObject, ::IDropSource* DropSource,
                                           TCommonDropEffects OKEffects, DWORD& Effect) {
    // Runs the system's modal drag loop, which returns only when the drag drops or is cancelled;
    // Effect is cleared first, so a failure reports no effect.
    Effect = DROPEFFECT_NONE;
    return DoDragDrop(DataObject, DropSource, DropEffectsToDropEffect(OKEffects), &Effect);
}

// Routes framework drag messages to the items manager as well as to the inherited handling.
void TCustomGvListview::HandleDragMessage(gcl::TMessage& Message) {
    auto* rec = reinterpret_cast<gcl::TDragRec*>(Message.LParam);
    TGvOLEDragManager* manager = FDragManager;
    const TPoint client = rec ? ScreenToClient(rec->Pos) : TPoint{};
    switch (static_cast<gcl::TDragMessage>(Message.WParam)) {
    case gcl::dmDragEnter:
        if (manager) manager->GclDragEnter(client);
        inherited::Dispatch(Message);
        break;
    case gcl::dmDragLeave: {
        POINT cursor{};
        GetCursorPos(&cursor);
        // A leave is passed on only when the cursor is over another window or there is no handle;
        // a leave with the cursor still over this window does not end the manager's drag.
        if (manager && (!HandleAllocated() || WindowFromPoint(cursor) != GetHandle())) manager->GclDragLeave();
        inherited::Dispatch(Message);
        break;
    }
    case gcl::dmDragMove:
        if (manager) manager->GclDragOver(client);
        inherited::Dispatch(Message);
        break;
    case gcl::dmDragDrop:
        // OnDragDrop first, then the manager's own drop (the insert mark).
        inherited::Dispatch(Message);
        // The field is read again after the inherited handler ran, so a manager changed during
        // OnDragDrop is the one used.
        if (FDragManager) FDragManager->GclDragDrop(client);
        break;
    case gcl::dmDragCancel:
        if (manager) manager->GclDragLeave();
        inherited::Dispatch(Message);
        break;
    default:
        inherited::Dispatch(Message);
        break;
    }
}

void TCustomGvListview::DoEndDrag(gcl::TObject* Target, int X, int Y) {
    if (HasState(gcsGclDragging)) {
        // A drop on another control leaves the manager's drag running.
        if (FDragManager && FDragManager->Dragging()) FDragManager->DragEnd();
        ClearStates();
        if (HandleAllocated() && GetCapture() == GetHandle()) ReleaseCapture();
    }
    inherited::DoEndDrag(Target, X, Y);
}

// Drops the drag, search, header and hint references to Obj.
void TCustomGvListview::ForgetInputReferences(TGvCollectionItem* Obj) noexcept {
    if (FDragManager) FDragManager->Forget(Obj);
    if (FHeader && FHeader->GetDragManager()) FHeader->GetDragManager()->Forget(Obj);
    if (FIncrementalSearch) FIncrementalSearch->Forget(Obj);
    if (FHeader) FHeader->Forget(Obj);
    // A hint shown for the entry outlives it: its handlers get no target.
    if (FHintData && FHintData->TargetObj == Obj) FHintData->TargetObj = nullptr;
    if (FHintInfo && FHintInfo->TargetObj == Obj) FHintInfo->TargetObj = nullptr;
}

void TCustomGvListview::ForgetEntriesOf(const TGvCollection* Entries) noexcept {
    ForgetReferencesIf(
        [](const TGvCollectionItem* Obj, const void* Context) noexcept {
            // True for every entry whose collection is Entries, whatever kind of entry it is.
            return Obj->GetCollection() == static_cast<const TGvCollection*>(Context);
        },
        Entries);
}

void TCustomGvListview::ForgetGroupsOf(const TGvGroups* Groups, const TGvGroup* Except) noexcept {
    struct TWhich {
        const TGvCollection* Groups;
        const TGvGroup* Except;
    } which{Groups, Except};
    ForgetReferencesIf(
        [](const TGvCollectionItem* Obj, const void* Context) noexcept {
            const auto* w = static_cast<const TWhich*>(Context);
            const TGvCollection* owner = Obj->GetCollection();
            if (!owner) return false;
            // A group of Groups belongs unless it is Except; an item belongs when its items
            // collection's group is such a group, so the excepted group keeps its items.
            if (owner == w->Groups) return Obj != w->Except;
            if (!owner->InheritsFrom(TGvItems::StaticClass())) return false;
            const TGvGroup* group = static_cast<const TGvItems*>(owner)->GetOwnerGroup();
            return group && group != w->Except && group->GetCollection() == w->Groups;
        },
        &which);
}

// Gives each held reference to the forget lambda; when one belongs, every holder is told to drop
// it, so a reference held in several places goes from all of them.
void TCustomGvListview::ForgetReferencesIf(TForgetsEntry Belongs, const void* Context) noexcept {
    // Every holder keeps at most a few references: each one that names an
    // entry that belongs is dropped by everything an entry's free does.
    auto forget = [this, Belongs, Context](TGvCollectionItem* Obj) noexcept {
        if (!Obj || !Belongs(Obj, Context)) return;
        // The setters may throw, while this runs noexcept from the free path; an exception is
        // swallowed and the Forget calls below still run.
        try {
            if (FSelection) {
                if (FSelection->GetAnchorItem() == Obj) FSelection->SetAnchorItem(nullptr);
                if (FSelection->GetFocusedItem() == Obj) FSelection->SetFocusedItem(nullptr);
            }
            if (FCheckManager && FCheckManager->GetPendingObject() == Obj) FCheckManager->SetPendingObject(nullptr);
        } catch (...) {
        }
        if (FHotTrack) FHotTrack->Forget(Obj);
        if (FEditManager) FEditManager->Forget(Obj);
        ForgetInputReferences(Obj);
    };
    if (FSelection) {
        forget(FSelection->GetAnchorItem());
        forget(FSelection->GetFocusedItem());
    }
    if (FCheckManager) forget(FCheckManager->GetPendingObject());
    if (FHotTrack) {
        forget(FHotTrack->GetHotObject());
        forget(FHotTrack->GetHotCheckItem());
    }
    if (FEditManager) {
        forget(FEditManager->GetEditItem());
        forget(FEditManager->GetTabMoveFocusItem());
        if (auto* editor = dynamic_cast<TGvBaseEditor*>(FEditManager->GetEditor())) forget(editor->GetItem());
    }
    if (FDragManager) {
        forget(FDragManager->GetDragItem());
        forget(FDragManager->GetDropTarget());
        if (FDragManager->GetInsertMark()) forget(FDragManager->GetInsertMark()->GetDropItem());
    }
    if (FIncrementalSearch) {
        forget(FIncrementalSearch->GetSearchItem());
        forget(FIncrementalSearch->GetNextSearchItem());
    }
    // The header and its drag manager hold columns only.
    if (FHintData) forget(FHintData->TargetObj);
    if (FHintInfo) forget(FHintInfo->TargetObj);
}

} // namespace qelvo
