// Docks: the bar lists, the arrangement of bars in rows, bound lines and
// backgrounds. Dockable windows: the docking protocol, the docked frame,
// floating and its visibility rules. The floating window's frame. The drag
// and size loops live in BarDockLoops.cpp.
#include "toolbar/BarDock.h"

#include <algorithm>

#include "gcl/rtl/Strings.h"
#include "toolbar/BarItem.h"

namespace qelvo {

namespace {
// Set on a floating window whose form was activated or shown
// (KeepAboveForm, StayAboveOwner).
constexpr UINT_PTR StayAboveOwnerTimer = 0x5AB0;
} // namespace

using gcl::TPoint;
using gcl::TRect;

namespace {

// Asks Windows to recompute and repaint the nonclient frame (a new WM_NCCALCSIZE) without moving,
// sizing, reordering or activating the window. Without a handle nothing happens: the frame is
// calculated when the handle is made.
void Reframe(gcl::TWinControl* c) {
    if (c->HandleAllocated())
        SetWindowPos(c->GetHandle(), nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Three-way comparison giving -1, 0 or 1; for example Compare3(2, 5) is -1 and Compare3(5, 5) is
// 0.
int Compare3(int a, int b) noexcept { return a < b ? -1 : a > b ? 1 : 0; }

// Bars ordered by row, then position; equal keys keep their list order.
void SortBars(std::vector<TBarCustomDockableWindow*>& list) {
    // stable_sort keeps bars with the same row and position in their list order. For example (row
    // 1, pos 0), (row 0, pos 40), (row 0, pos 10) sorts to (0,10), (0,40), (1,0).
    std::stable_sort(list.begin(), list.end(), [](TBarCustomDockableWindow* a, TBarCustomDockableWindow* b) {
        // The row decides first; the position only breaks ties inside a row.
        const int byRow = Compare3(a->GetDockRow(), b->GetDockRow());
        return byRow != 0 ? byRow < 0 : Compare3(a->GetDockPos(), b->GetDockPos()) < 0;
    });
}

// The floating bars of the GUI thread (their visibility follows
// activation).
std::vector<TBarCustomDockableWindow*> GFloatingList;

// Drag handle sizes and grip offsets by (close button, handle style).
constexpr int DragHandleSizes[2][3] = {{9, 0, 6}, {14, 14, 14}};
// Indexed like DragHandleSizes: row 1 when a close button is shown on the docked bar, column by
// the drag handle style value. DrawNCArea adds 2 to the offset to place the first grip line.
constexpr int DragHandleOffsets[2][3] = {{2, 0, 1}, {3, 0, 5}};

} // namespace

// ==== Docks ===================================================================================

GCL_IMPLEMENT_CLASS(TBarBasicBackground)

GCL_PUBLISHED(TBarDock,
    GCL_PROP(Position).Default(dpTop),
    GCL_PROP(AllowDrag).Default(true),
    GCL_PROP(BoundLines).Default(TBarDockBoundLines{}),
    GCL_PROP(Background),
    GCL_PROP(BackgroundOnToolbars).Default(true),
    GCL_PROP(FixAlign).Default(false),
    GCL_PROP(LimitToOneRow).Default(false))

TBarDock::TBarDock(gcl::TComponent* AOwner) : gcl::TCustomControl(AOwner) {}

// The dock takes child controls (its bars), does not capture the mouse or report clicks, and is
// not opaque, so the background can show. It starts top-aligned, as for the default Position
// dpTop.
void TBarDock::AfterConstruction() {
    inherited::AfterConstruction();
    gcl::TControlStyle style = GetControlStyle();
    style.Include(gcl::csAcceptsControls);
    style.Include(gcl::csMenuEvents);
    style.Exclude(gcl::csCaptureMouse);
    style.Exclude(gcl::csClickEvents);
    style.Exclude(gcl::csOpaque);
    SetControlStyle(style);
    SetColor(gcl::clBtnFace);
    SetAlign(gcl::alTop);
}

// The background is told to stop calling InvalidateBackgrounds on this dock. Exceptions are
// swallowed because this method is noexcept.
void TBarDock::BeforeDestruction() noexcept {
    if (FBackground) {
        try {
            FBackground->UnregisterChanges(gcl::TNotifyEvent(this, &TBarDock::InvalidateBackgrounds));
        } catch (...) {
        }
    }
    inherited::BeforeDestruction();
    // The lists are cleared only after the inherited step, so bars handled during that step can
    // still be found in them.
    FDockList.clear();
    FDockVisibleList.clear();
}

void TBarDock::SetParent(gcl::TWinControl* Value) {
    // Only the direct parent counts: a panel inside a dockable window may
    // hold a dock, and a window may hold its own (a dockable panel's
    // caption bar).
    auto* window = dynamic_cast<TBarCustomDockableWindow*>(Value);
    // A dock may not sit directly in another dock, nor in a dockable window unless that window
    // says it holds this dock as its own. Either case throws EInvalidOperation before the parent
    // changes.
    if (dynamic_cast<TBarDock*>(Value) || (window && !window->HoldsOwnDock(this)))
        throw gcl::EInvalidOperation(SDockNestingError);
    inherited::SetParent(Value);
}

void TBarDock::SetPosition(TBarDockPosition Value) {
    if (Value == FPosition) return;
    // The position can only change while no controls are docked, because each bar's frame and size
    // depend on the dock's direction.
    if (GetControlCount() > 0) throw gcl::EInvalidOperation(SDockPositionError);
    FPosition = Value;
    // Indexed by the position value, so the enum order must be top, bottom, left, right.
    static constexpr gcl::TAlign aligns[] = {gcl::alTop, gcl::alBottom, gcl::alLeft, gcl::alRight};
    SetAlign(aligns[Value]);
}

void TBarDock::SetAllowDrag(bool Value) {
    if (Value == FAllowDrag) return;
    FAllowDrag = Value;
    // Each bar's frame is recalculated, since its docked nonclient area depends on the dock
    // (DragHandleSize returns 0 when the dock does not allow dragging).
    for (int i = 0; i < GetControlCount(); ++i)
        if (auto* bar = dynamic_cast<TBarCustomDockableWindow*>(GetControls(i))) Reframe(bar);
    ArrangeToolbars();
}

void TBarDock::SetBoundLines(TBarDockBoundLines Value) {
    if (Value == FBoundLines) return;
    FBoundLines = Value;
    // One pixel per bound line on each axis, matching the one pixel that WM_NCCALCSIZE takes from
    // the client for each line. With left and right lines the width is 2.
    FNonClientWidth = (Value.Contains(blLeft) ? 1 : 0) + (Value.Contains(blRight) ? 1 : 0);
    FNonClientHeight = (Value.Contains(blTop) ? 1 : 0) + (Value.Contains(blBottom) ? 1 : 0);
    Reframe(this);
    ArrangeToolbars();
}

void TBarDock::SetBackground(TBarBasicBackground* Value) {
    if (Value == FBackground) return;
    // Unregistering first means a replaced background no longer invalidates this dock.
    if (FBackground) FBackground->UnregisterChanges(gcl::TNotifyEvent(this, &TBarDock::InvalidateBackgrounds));
    FBackground = Value;
    if (Value) {
        // FreeNotification makes Notification clear FBackground when the background component is
        // destroyed, so no dangling pointer is drawn with.
        Value->FreeNotification(this);
        Value->RegisterChanges(gcl::TNotifyEvent(this, &TBarDock::InvalidateBackgrounds));
    }
    InvalidateBackgrounds();
}

void TBarDock::SetBackgroundOnToolbars(bool Value) {
    if (Value == FBackgroundOnToolbars) return;
    FBackgroundOnToolbars = Value;
    InvalidateBackgrounds();
}

void TBarDock::SetFixAlign(bool Value) {
    if (Value == FFixAlign) return;
    FFixAlign = Value;
    ArrangeToolbars();
}

// The counter is only lowered while it is positive, so an extra EndUpdate is harmless. The
// deferred arrangement runs only when the outermost update ends and a request came in meanwhile.
void TBarDock::EndUpdate() {
    if (FDisableArrangeToolbars > 0 && --FDisableArrangeToolbars == 0 && FArrangeToolbarsNeeded) ArrangeToolbars();
}

void TBarDock::DrawBackground(HDC DC, const TRect& DrawRect) {
    if (FBackground) FBackground->Draw(DC, DrawRect);
}

// True only with a background assigned that says it draws something. WM_ERASEBKGND and WM_MOVE use
// this to decide whether to draw it.
bool TBarDock::UsingBackground() { return FBackground && FBackground->UsingBackground(); }

// Draws the background so that its pattern lines up with the parent's client origin, whether it is
// painted for the dock or for a bar in it. Origin is where the drawing DC's origin lies in dock
// coordinates.
void TBarDock::DrawBackgroundAt(HDC DC, TPoint Origin, const TRect& Area) {
    TPoint offset{GetLeft(), GetTop()};
    if (HandleAllocated() && GetParent() && GetParent()->HandleAllocated())
        offset = GetParent()->ScreenToClient(ClientToScreen(TPoint{0, 0}));
    const int x = offset.X + Origin.X;
    const int y = offset.Y + Origin.Y;
    const int saved = SaveDC(DC);
    IntersectClipRect(DC, Area.Left, Area.Top, Area.Right, Area.Bottom);
    try {
        // The drawing rectangle starts at (-x, -y), the parent's client origin seen from the DC.
        // For example, a dock at (0, 30) drawing for a bar at (10, 2) starts at (-10, -32). The
        // max calls keep right and bottom from falling before left and top.
        DrawBackground(DC, TRect{-x, -y, std::max(Area.Right, -x), std::max(Area.Bottom, -y)});
    } catch (...) {
        // The saved DC state is restored on both paths, so the clip rectangle never leaks into the
        // caller's DC.
        RestoreDC(DC, saved);
        throw;
    }
    RestoreDC(DC, saved);
}

// A bar counts as shown in this dock only while it is a direct child. At design time hidden bars
// still count, so they keep their place in the layout.
bool TBarDock::LiesVisible(TBarCustomDockableWindow* Bar) {
    return Bar->GetParent() == this && (Bar->GetVisible() || gcl::IsDesigning(this));
}

bool TBarDock::HasVisibleToolbars() {
    return std::any_of(FDockList.begin(), FDockList.end(), [this](auto* b) { return LiesVisible(b); });
}

// A row's thickness is the largest bar extent across the dock: the width for left/right docks, the
// height for top/bottom docks. FullSizeRow reports whether any visible bar in the row is full
// size.
int TBarDock::GetRowSize(int Row, bool& FullSizeRow) {
    FullSizeRow = false;
    int size = 0;
    for (TBarCustomDockableWindow* bar : FDockList) {
        if (!LiesVisible(bar) || bar->GetEffectiveDockRow() != Row) continue;
        size = std::max(size, IsLeftRight() ? bar->GetWidth() : bar->GetHeight());
        if (bar->GetFullSize()) FullSizeRow = true;
    }
    return size;
}

// Turns an offset across the dock into a row by adding up row thicknesses. With rows of 20 and 24,
// offset 30 gives row 1, since 20 ≤ 30 < 44. An offset past every row gives highest + 1, a new
// row.
int TBarDock::GetRowOf(int Offset) {
    const int highest = GetHighestRow(true);
    int total = 0;
    for (int row = 0; row <= highest + 1; ++row) {
        bool full = false;
        total += GetRowSize(row, full);
        if (total > Offset) return row;
    }
    return highest + 1;
}

// Returns -1 when the dock lists no bars. It counts every listed bar, hidden or not.
int TBarDock::GetHighestRow(bool UseEffectiveRow) {
    int highest = -1;
    for (TBarCustomDockableWindow* bar : FDockList)
        highest = std::max(highest, UseEffectiveRow ? bar->GetEffectiveDockRow() : bar->GetDockRow());
    return highest;
}

// Bottom and right docks keep their outer edge in place. For example, a bottom dock at top 400
// with height 30 that grows to 50 moves to top 380.
void TBarDock::ChangeWidthHeight(int NewWidth, int NewHeight) {
    int left = GetLeft();
    int top = GetTop();
    if (FPosition == dpBottom) top += GetHeight() - NewHeight;
    if (FPosition == dpRight) left += GetWidth() - NewWidth;
    SetBounds(left, top, NewWidth, NewHeight);
}

// Insert adds a bar only once and asks for notification, so Notification drops it when it is
// destroyed. Either way the visible list is checked again right after.
void TBarDock::ChangeDockList(bool Insert, TBarCustomDockableWindow* Bar) {
    auto it = std::find(FDockList.begin(), FDockList.end(), Bar);
    if (Insert) {
        if (it == FDockList.end()) {
            FDockList.push_back(Bar);
            Bar->FreeNotification(this);
        }
    } else if (it != FDockList.end()) {
        FDockList.erase(it);
    }
    ToolbarVisibilityChanged(Bar, false);
}

// FDockVisibleList holds exactly the bars that are in FDockList and LiesVisible. ForceRemove takes
// a bar out even when it still qualifies, which SetParent uses on the dock being left. Arranging
// and OnInsertRemoveBar happen only when membership actually changes.
void TBarDock::ToolbarVisibilityChanged(TBarCustomDockableWindow* Bar, bool ForceRemove) {
    auto it = std::find(FDockVisibleList.begin(), FDockVisibleList.end(), Bar);
    const bool shouldList = !ForceRemove && LiesVisible(Bar) &&
                            std::find(FDockList.begin(), FDockList.end(), Bar) != FDockList.end();
    const bool listed = it != FDockVisibleList.end();
    if (shouldList == listed) return;
    if (shouldList) FDockVisibleList.push_back(Bar);
    else FDockVisibleList.erase(it);
    ArrangeToolbars();
    if (OnInsertRemoveBar) OnInsertRemoveBar(this, shouldList, Bar);
}

// Copies the positions the last arrangement gave the visible bars into the stored row and
// position, so later arrangements start from them.
void TBarDock::CommitPositions() {
    for (TBarCustomDockableWindow* bar : FDockVisibleList) {
        bar->FDockRow = bar->GetEffectiveDockRow();
        bar->FDockPos = bar->GetEffectiveDockPos();
    }
}

// The dock and every visible bar are erased again, frames included (RDW_FRAME), since a bar's
// border ring can show the dock's background. RDW_NOCHILDREN keeps the bars' own child controls
// out of it.
void TBarDock::InvalidateBackgrounds(gcl::TObject*) {
    if (!HandleAllocated()) return;
    InvalidateRect(GetHandle(), nullptr, TRUE);
    for (TBarCustomDockableWindow* bar : FDockList)
        if (LiesVisible(bar) && bar->HandleAllocated())
            RedrawWindow(bar->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_NOCHILDREN);
}

// ArrangeToolbars does nothing while the dock is loading and only notes the request, so the first
// real arrangement happens here.
void TBarDock::Loaded() {
    inherited::Loaded();
    ArrangeToolbars();
}

// A destroyed background or bar is dropped from every reference the dock keeps, so nothing later
// reaches a freed object.
void TBarDock::Notification(gcl::TComponent* AComponent, gcl::TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation != gcl::opRemove) return;
    if (AComponent == FBackground) FBackground = nullptr;
    auto drop = [AComponent](std::vector<TBarCustomDockableWindow*>& list) {
        list.erase(std::remove(list.begin(), list.end(), AComponent), list.end());
    };
    drop(FDockList);
    drop(FDockVisibleList);
}

// The dock places its bars itself, replacing the class library's alignment of children.
void TBarDock::AlignControls(gcl::TControl*, TRect&) { ArrangeToolbars(); }

// At run time the class styles that invalidate the whole window on every resize are removed, so
// growing or shrinking a dock repaints only what changed.
void TBarDock::CreateParams(gcl::TCreateParams& Params) {
    inherited::CreateParams(Params);
    if (!gcl::IsDesigning(this)) Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// Returns true and notes a pending arrangement while updates are held or the dock is loading;
// otherwise clears the note and returns false.
bool TBarDock::DeferArrange() {
    if (FDisableArrangeToolbars > 0 || gcl::IsLoading(this)) {
        FArrangeToolbarsNeeded = true;
        return true;
    }
    FArrangeToolbarsNeeded = false;
    return false;
}

// Bars already being destroyed are taken out of both lists before layout uses them.
void TBarDock::DropDestroyedBars() {
    auto gone = [](TBarCustomDockableWindow* b) { return gcl::IsDestroying(b); };
    FDockList.erase(std::remove_if(FDockList.begin(), FDockList.end(), gone), FDockList.end());
    FDockVisibleList.erase(std::remove_if(FDockVisibleList.begin(), FDockVisibleList.end(), gone),
                           FDockVisibleList.end());
}

// Bars from Order that this dock lists come first, in Order's order. The dock's other bars follow
// in their old order. Bars in Order that the dock does not list are ignored.
void TBarDock::SetDockListOrder(const std::vector<TBarCustomDockableWindow*>& Order) {
    std::vector<TBarCustomDockableWindow*> list;
    for (TBarCustomDockableWindow* bar : Order)
        if (std::find(FDockList.begin(), FDockList.end(), bar) != FDockList.end()) list.push_back(bar);
    for (TBarCustomDockableWindow* bar : FDockList)
        if (std::find(list.begin(), list.end(), bar) == list.end()) list.push_back(bar);
    FDockList = list;
}

// ---- The arrangement ----------------------------------------------------------------------

namespace {
// Layout state for one bar during ArrangeToolbars. Row is -1 for bars not shown. OrigRow is the
// stored row after renumbering. Lengths are measured along the dock and include the bar's docked
// nonclient size. Overlap is how far the bar's wanted place reaches back into the previous bar's
// wanted span.
struct TLayoutRec {
    TBarCustomDockableWindow* Bar;
    int Row, OrigRow, GapBefore, FullLength, MinLength, Length, Overlap, Pos;
    TBarShrinkMode ShrinkMode;
    bool NeedArrange;
};
} // namespace

// Places every bar of the dock in rows and resizes the dock to fit them. Hidden bars get no row
// but still keep row numbering. Rows split when too long and shrinkable bars give up length. The
// dock's thickness becomes the sum of its rows.
void TBarDock::ArrangeToolbars() {
    if (FDisableArrangeToolbars > 0 || gcl::IsLoading(this)) {
        FArrangeToolbarsNeeded = true;
        return;
    }
    // Raising the counter makes any arrange request caused by moving or resizing bars below only
    // set FArrangeToolbarsNeeded. TDone then clears that flag, so requests made during the run are
    // not replayed.
    ++FDisableArrangeToolbars;
    struct TDone {
        TBarDock* D;
        // Runs on every exit, including the early return and exceptions. FCommitNewPositions holds
        // for one arrangement only.
        ~TDone() {
            --D->FDisableArrangeToolbars;
            D->FArrangeToolbarsNeeded = false;
            D->FCommitNewPositions = false;
        }
    } done{this};
    const bool lr = IsLeftRight();

    if (!HasVisibleToolbars()) {
        // With no visible bars the dock collapses: 9 pixels thick at design time, 1 with FixAlign,
        // otherwise 0.
        const int thickness = gcl::IsDesigning(this) ? 9 : (FFixAlign ? 1 : 0);
        ChangeWidthHeight(lr ? thickness : GetWidth(), lr ? GetHeight() : thickness);
        return;
    }
    // Length available along the dock, less the bound lines on that axis, and never negative.
    const int room = std::max(0, lr ? GetHeight() - FNonClientHeight : GetWidth() - FNonClientWidth);

    DropDestroyedBars();
    // With LimitToOneRow every stored row becomes 0, so all bars start in one row and the wrapping
    // below is skipped.
    if (FLimitToOneRow)
        for (TBarCustomDockableWindow* bar : FDockList) bar->FDockRow = 0;

    // Work list by row and position; a bar moving inside its row keeps its
    // place from before the sort.
    std::vector<TBarCustomDockableWindow*> work = FDockList;
    TBarCustomDockableWindow* dragged = nullptr;
    int draggedIndex = -1;
    // If several bars are flagged as dragging, the last one found counts.
    for (size_t i = 0; i < work.size(); ++i)
        if (work[i]->FDragging) {
            dragged = work[i];
            draggedIndex = static_cast<int>(i);
        }
    SortBars(work);
    // A bar being moved within its row goes back to its index from before sorting. For example,
    // with list [A, B, C] and B dragged at index 1, a sort that puts B last is undone. The min
    // keeps the index inside the list.
    if (dragged && dragged->FMovingInRow) {
        work.erase(std::find(work.begin(), work.end(), dragged));
        work.insert(work.begin() + std::min<int>(draggedIndex, static_cast<int>(work.size())), dragged);
    }
    // The visible list is kept in the same row and position order.
    SortBars(FDockVisibleList);

    std::vector<TLayoutRec> recs;
    int highest = -1;
    for (TBarCustomDockableWindow* bar : work) {
        TLayoutRec r{};
        r.Bar = bar;
        r.OrigRow = bar->FDockRow;
        // Hidden bars get Row -1, so the row loops skip them. Their OrigRow still counts when
        // empty rows are removed, so a hidden bar keeps its row.
        r.Row = LiesVisible(bar) ? bar->FDockRow : -1;
        r.Pos = bar->FDockPos;
        recs.push_back(r);
        highest = std::max(highest, r.OrigRow);
    }

    // Rows of their own: a bar starting a new row in a drag, then full-size
    // bars that share their row.
    for (int pass = FLimitToOneRow ? 1 : 0; pass < 2; ++pass) {
        for (int row = 0; row <= highest; ++row) {
            for (TLayoutRec& r : recs) {
                if (r.Row != row) continue;
                const bool wants = pass == 0 ? r.Bar->FDragNewRow : r.Bar->FFullSize;
                if (!wants) continue;
                const bool shared = std::any_of(recs.begin(), recs.end(),
                                                [&](const TLayoutRec& o) { return &o != &r && o.Row == row; });
                if (!shared) continue;
                // Every other bar at this row or beyond moves down one, so the wanting bar stays
                // alone. For example, full-size A and B on row 0 become A on 0 and B on 1, and the
                // old row 1 becomes row 2.
                for (TLayoutRec& o : recs) {
                    if (&o == &r) continue;
                    if (o.OrigRow >= row) ++o.OrigRow;
                    if (o.Row >= row) ++o.Row;
                }
                ++highest;
                // Only one bar per row is handled. The outer loop then goes on with the next row,
                // which now holds the bars pushed down.
                break;
            }
        }
    }
    // Empty rows go.
    for (int row = 0; row <= highest;) {
        // A row is empty when no bar's stored row uses it. Empty rows are closed up, so stored
        // rows {0, 2} become {0, 1}. The row index is not advanced after a removal, so the row
        // that moved down is checked too.
        const bool used = std::any_of(recs.begin(), recs.end(), [row](const TLayoutRec& r) { return r.OrigRow == row; });
        if (used) {
            ++row;
            continue;
        }
        for (TLayoutRec& r : recs) {
            if (r.OrigRow > row) --r.OrigRow;
            if (r.Row > row) --r.Row;
        }
        --highest;
    }

    for (int row = 0; row <= highest; ++row) {
        std::vector<TLayoutRec*> bars;
        int total = 0;
        for (TLayoutRec& r : recs) {
            if (r.Row != row) continue;
            TPoint base;
            r.Bar->GetBaseSize(base);
            const TPoint nc = r.Bar->DockedNCSize(lr);
            // Full length is the bar's base size along the dock plus its docked nonclient size on
            // that axis.
            r.FullLength = (lr ? base.Y : base.X) + (lr ? nc.Y : nc.X);
            r.Length = r.FullLength;
            r.ShrinkMode = r.Bar->GetShrinkMode();
            r.MinLength = r.FullLength;
            r.Bar->GetMinShrinkSize(r.MinLength);
            // The minimum never exceeds the full length. A bar that does not lower it in
            // GetMinShrinkSize keeps MinLength equal to FullLength and cannot shrink.
            r.MinLength = std::min(r.MinLength, r.FullLength);
            r.GapBefore = 0;
            r.Overlap = 0;
            // Chevron bars count only their minimum length toward the wrap test, since they can
            // shrink that far.
            total += r.ShrinkMode == tbsmChevron ? r.MinLength : r.FullLength;
            // The first bar of a row never wraps. For example, with room 100 and lengths 60 and
            // 50, the running total 110 passes the room at the second bar, which moves to the next
            // row.
            if (!bars.empty() && total > room && !FLimitToOneRow) {
                // This bar and the later ones of this row or higher start a new row.
                bool later = false;
                // Bars are walked in sorted order: this bar and every later one at this row or
                // beyond move down a row, and the current row keeps only the bars before it.
                for (TLayoutRec& o : recs) {
                    if (&o == &r) later = true;
                    if (later && o.Row >= row) ++o.Row;
                }
                ++highest;
                break;
            }
            bars.push_back(&r);
        }
        if (bars.empty()) continue;
        // Positive when the row's full lengths do not fit. For example, lengths 80 and 70 in room
        // 120 give 30.
        int overflow = -room;
        for (TLayoutRec* r : bars) overflow += r->FullLength;

        // Positions.
        int packEnd = 0;
        int minSum = 0;
        int draggedWanted = 0;
        TLayoutRec* prev = nullptr;
        int prevWanted = 0;
        for (size_t k = 0; k < bars.size(); ++k) {
            TLayoutRec* r = bars[k];
            // The wanted place is the stored position, raised to at least the sum of the earlier
            // bars' minimum lengths, so that every earlier bar could still fit before it.
            int wanted = r->Bar->FDockPos;
            if (k == 0 && wanted == 0 && (r->Bar->FFullSize || r->Bar->FStretch)) wanted = 0;
            wanted = std::max(wanted, minSum);
            // A place inside what is already packed records the overlap against the previous bar's
            // wanted span. For example, A wanted at 0 with length 50 and B wanted at 30 give B an
            // overlap of 20. Gaps are kept only when the whole row fits.
            if (wanted <= packEnd) {
                if (prev) r->Overlap = std::max(0, prevWanted + prev->FullLength - wanted);
            } else if (overflow <= 0) {
                // For example, with A packed to 50 and B wanting 80, B gets a gap of 30 and the
                // packed end becomes 80 plus B's length.
                r->GapBefore = wanted - packEnd;
            }
            if (r->Bar == dragged) draggedWanted = wanted;
            packEnd += r->GapBefore + r->FullLength;
            minSum += r->MinLength;
            prev = r;
            prevWanted = wanted;
        }
        // Extent is the row's current total of gaps and lengths, recomputed each time it is used.
        auto extent = [&bars] {
            int e = 0;
            for (TLayoutRec* r : bars) e += r->GapBefore + r->Length;
            return e;
        };
        // The dragged bar stays where the pointer put it.
        if (overflow < 0 && dragged) {
            auto it = std::find_if(bars.begin(), bars.end(), [&](TLayoutRec* r) { return r->Bar == dragged; });
            if (it != bars.end()) {
                int end = 0;
                for (auto j = bars.begin(); j != it; ++j) end += (*j)->GapBefore + (*j)->Length;
                int taken = 0;
                for (auto j = it; j != bars.begin() && end > draggedWanted;) {
                    --j;
                    const int take = std::min((*j)->GapBefore, end - draggedWanted);
                    (*j)->GapBefore -= take;
                    end -= take;
                    taken += take;
                }
                if (taken > 0 && it + 1 != bars.end()) (*(it + 1))->GapBefore += taken;
            }
        }
        // Fitting: gaps go, right to left.
        for (size_t k = bars.size(); k-- > 0 && extent() > room;)
            bars[k]->GapBefore -= std::min(bars[k]->GapBefore, extent() - room);
        // Shrinking on overlap.
        if (overflow > 0) {
            int accumulated = 0;
            for (size_t k = 0; k < bars.size(); ++k) {
                accumulated = std::min(accumulated + bars[k]->Overlap, overflow);
                for (size_t j = k; j-- > 0 && accumulated > 0;) {
                    TLayoutRec* e = bars[j];
                    if (e->ShrinkMode != tbsmChevron) continue;
                    const int give = std::min(accumulated, e->Length - e->MinLength);
                    e->Length -= give;
                    accumulated -= give;
                    overflow -= give;
                }
                if (bars[k]->Bar == dragged) break;
            }
            // FPushed marks the dragged bar when its row had to shrink for overlap and it shares
            // the row with another bar.
            if (dragged && bars.size() > 1)
                for (TLayoutRec* r : bars)
                    if (r->Bar == dragged) dragged->FPushed = true;
        }
        // Shrinking the rest.
        overflow = extent() - room;
        for (size_t k = bars.size(); k-- > 0 && overflow > 0;) {
            TLayoutRec* r = bars[k];
            if (r->ShrinkMode == tbsmNone || (r->ShrinkMode == tbsmWrap && bars.size() > 1)) continue;
            const int give = std::min(overflow, r->Length - r->MinLength);
            r->Length -= give;
            overflow -= give;
        }
        // Final positions.
        int start = 0;
        for (size_t k = 0; k < bars.size(); ++k) {
            TLayoutRec* r = bars[k];
            // Full-size and stretch bars take in the gap before them. A stretch bar also takes the
            // next bar's gap, or, when last, reaches to the end of the room. For example, room 200
            // and a last stretch bar starting at 120 with length 40 become length 80. A full-size
            // bar spans at least the room.
            if (r->Bar->FFullSize || r->Bar->FStretch) {
                r->Length += r->GapBefore;
                r->GapBefore = 0;
                if (!r->Bar->FFullSize) {
                    if (k + 1 < bars.size()) {
                        r->Length += bars[k + 1]->GapBefore;
                        bars[k + 1]->GapBefore = 0;
                    } else {
                        r->Length = std::max(r->Length, room - start);
                    }
                }
                if (r->Bar->FFullSize) r->Length = std::max(r->Length, room);
            }
            // Positions follow from the gaps and lengths one after another, starting at 0.
            r->Pos = start + r->GapBefore;
            start = r->Pos + r->Length;
        }
    }

    for (TLayoutRec& r : recs) {
        // Every bar gets its effective row and position, hidden ones row -1. The stored values
        // change only when this arrangement commits; then the dock list also takes the sorted
        // order.
        r.Bar->SetEffectivePosition(r.Row, r.Pos);
        if (FCommitNewPositions && r.Row >= 0) {
            r.Bar->FDockRow = r.Row;
            r.Bar->FDockPos = r.Pos;
        }
    }
    if (FCommitNewPositions) FDockList = work;

    // Placing.
    int offset = 0;
    const TBarDockType dockType = lr ? dtLeftRight : dtTopBottom;
    for (int row = 0; row <= highest; ++row) {
        // Each row's thickness is the largest client extent across the dock among its bars.
        int thickness = 0;
        bool any = false;
        for (TLayoutRec& r : recs) {
            if (r.Row != row) continue;
            any = true;
            // shrunk is 0 for a bar at full length. A change in shrink state makes the bar lay out
            // again for the new length, and NeedArrange makes it Arrange once its bounds are set.
            const int shrunk = r.Length < r.FullLength ? r.Length : 0;
            TPoint client;
            if (r.ShrinkMode != tbsmNone && shrunk != r.Bar->FCurrentSize) {
                r.Bar->FCurrentSize = shrunk;
                r.Bar->DoArrange(false, dockType, client, this, false);
                r.NeedArrange = true;
            } else if (r.ShrinkMode == tbsmWrap && shrunk != 0) {
                client = TPoint{r.Bar->GetClientWidth(), r.Bar->GetClientHeight()};
            } else {
                r.Bar->GetBaseSize(client);
            }
            thickness = std::max(thickness, lr ? client.X : client.Y);
        }
        if (!any) continue;
        // 4 is the docked border, 2 pixels on each side, as in CalcNCSize. A row whose bars have
        // no extent stays 0 thick.
        thickness = thickness > 0 ? thickness + 4 : 0;
        for (TLayoutRec& r : recs) {
            if (r.Row != row) continue;
            // Rows are stacked from the dock's inner edge. Left/right docks swap the axes.
            if (lr) r.Bar->SetBoundsArranging(offset, r.Pos, thickness, r.Length);
            else r.Bar->SetBoundsArranging(r.Pos, offset, r.Length, thickness);
            if (r.NeedArrange) r.Bar->Arrange();
        }
        offset += thickness;
    }
    // The dock's thickness is the sum of its rows plus its bound lines, with its length unchanged.
    if (lr) ChangeWidthHeight(offset + FNonClientWidth, GetHeight());
    else ChangeWidthHeight(GetWidth(), offset + FNonClientHeight);
}

// ---- Painting and messages -----------------------------------------------------------------

bool TBarDock::DrawsBoundLines() {
    // Bound lines are drawn only while some bar is shown, or at design time, so an empty dock
    // shows no stray lines.
    return !FBoundLines.Empty() && (HasVisibleToolbars() || gcl::IsDesigning(this));
}

// Draws the lines in window coordinates: top and left in the shadow colour, bottom and right in
// the highlight colour. Each line pulls the rectangle in one pixel, so later lines start inside
// the ones already drawn.
void TBarDock::PaintNC(HDC DC) {
    if (!DrawsBoundLines()) return;
    RECT r{};
    GetWindowRect(GetHandle(), &r);
    OffsetRect(&r, -r.left, -r.top);
    // A pen is made and deleted for each line, and the DC's previous pen is put back before
    // deleting it.
    auto line = [DC](int x1, int y1, int x2, int y2, int colour) {
        HPEN pen = CreatePen(PS_SOLID, 1, gcl::ColorToRGB(gcl::SysColor(colour)));
        HGDIOBJ old = SelectObject(DC, pen);
        MoveToEx(DC, x1, y1, nullptr);
        LineTo(DC, x2, y2);
        SelectObject(DC, old);
        DeleteObject(pen);
    };
    if (FBoundLines.Contains(blTop)) {
        line(r.left, r.top, r.right, r.top, COLOR_BTNSHADOW);
        ++r.top;
    }
    if (FBoundLines.Contains(blLeft)) {
        line(r.left, r.top, r.left, r.bottom, COLOR_BTNSHADOW);
        ++r.left;
    }
    if (FBoundLines.Contains(blBottom)) {
        line(r.left, r.bottom - 1, r.right, r.bottom - 1, COLOR_BTNHIGHLIGHT);
        --r.bottom;
    }
    if (FBoundLines.Contains(blRight)) {
        line(r.right - 1, r.top, r.right - 1, r.bottom, COLOR_BTNHIGHLIGHT);
        --r.right;
    }
}

// Callback for HandleNCPaintAndPrint; AppData is the dock passed with it.
void TBarDock::NCPaintProc(HWND, HDC DC, void* AppData) { static_cast<TBarDock*>(AppData)->PaintNC(DC); }

void TBarDock::Dispatch(gcl::TMessage& Message) {
    switch (Message.Msg) {
    // The client rectangle in LParam is shrunk in place by one pixel per bound line, matching
    // FNonClientWidth and FNonClientHeight. The message is not passed on.
    case WM_NCCALCSIZE: {
        auto* r = reinterpret_cast<RECT*>(Message.LParam);
        if (FBoundLines.Contains(blTop)) ++r->top;
        if (FBoundLines.Contains(blBottom)) --r->bottom;
        if (FBoundLines.Contains(blLeft)) ++r->left;
        if (FBoundLines.Contains(blRight)) --r->right;
        Message.Result = 0;
        return;
    }
    case WM_NCPAINT:
        // Without bound lines to draw (PaintNC) the window's DC, a round
        // trip to the server, is not needed.
        if (!DrawsBoundLines()) {
            Message.Result = 0;
            return;
        }
        HandleNCPaintAndPrint(this, Message, &NCPaintProc, this);
        return;
    case WM_PRINT:
    case WM_PRINTCLIENT: HandleNCPaintAndPrint(this, Message, &NCPaintProc, this); return;
    case WM_ERASEBKGND:
        if (UsingBackground()) {
            // Result 1 tells Windows the background is erased, so the default erase does not paint
            // over it.
            DrawBackgroundAt(reinterpret_cast<HDC>(Message.WParam), TPoint{0, 0}, GetClientRect());
            Message.Result = 1;
            return;
        }
        break;
    case WM_MOVE:
        // The background is aligned to the parent's client area, so a moved dock shows a different
        // part of it.
        if (UsingBackground()) InvalidateBackgrounds();
        break;
    case gcl::CM_SYSCOLORCHANGE:
        if (FBackground) FBackground->SysColorChanged();
        break;
    case WM_SYSCOMMAND:
    case gcl::CM_DIALOGKEY:
    case gcl::CM_DIALOGCHAR: {
        // Copied, since a bar's handler may change the dock's list. Floating, showing and enabled
        // bars get the message in turn, and the first nonzero result ends it.
        const std::vector<TBarCustomDockableWindow*> bars = FDockList;
        for (TBarCustomDockableWindow* bar : bars) {
            if (!bar->GetFloating() || !bar->GetShowing() || !bar->GetEnabled()) continue;
            Message.Result = bar->Perform(Message.Msg, Message.WParam, Message.LParam);
            if (Message.Result != 0) return;
        }
        // WM_SYSCOMMAND goes no further than the bars. Dialog keys go on to the inherited handler
        // when no bar took them.
        if (Message.Msg == WM_SYSCOMMAND) return;
        break;
    }
    default: break;
    }
    inherited::Dispatch(Message);
}

// ==== Dockable windows ==========================================================================

GCL_IMPLEMENT_CLASS(TBarCustomDockableWindow)

TBarCustomDockableWindow::TBarCustomDockableWindow(gcl::TComponent* AOwner) : gcl::TCustomControl(AOwner) {}

// Double clicks must reach MouseDown (ssDouble) for DoubleClick on the bar body. Mouse capture is
// left off.
void TBarCustomDockableWindow::AfterConstruction() {
    inherited::AfterConstruction();
    gcl::TControlStyle style = GetControlStyle();
    style.Include(gcl::csAcceptsControls);
    style.Include(gcl::csClickEvents);
    style.Include(gcl::csDoubleClicks);
    style.Exclude(gcl::csCaptureMouse);
    style.Exclude(gcl::csOpaque);
    SetControlStyle(style);
    SetColor(gcl::clBtnFace);
}

void TBarCustomDockableWindow::BeforeDestruction() noexcept {
    // Leaving the floating list also removes this window's thread hook.
    RemoveFromFloatingList();
    if (FCurrentDock) {
        try {
            // The current dock drops the bar from its lists. Exceptions are swallowed because this
            // method is noexcept.
            FCurrentDock->ChangeDockList(false, this);
        } catch (...) {
        }
    }
    // The last dock keeps a bar listed while it floats, so it is asked to drop it too.
    if (FLastDock && FLastDock != FCurrentDock) FLastDock->ChangeDockList(false, this);
    inherited::BeforeDestruction();
    // The float parent is unlinked before being freed, so its own destruction does not reach back
    // into this window.
    if (TBarFloatingWindowParent* fp = FFloatParent) {
        FFloatParent = nullptr;
        fp->FDockableWindow = nullptr;
        fp->Free();
    }
    FDockForms.clear();
}

void TBarCustomDockableWindow::CreateParams(gcl::TCreateParams& Params) {
    inherited::CreateParams(Params);
    // As for the dock: no full repaint on every resize at run time.
    if (!gcl::IsDesigning(this)) Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

TBarDockType TBarCustomDockableWindow::GetDockTypeOf(TBarDock* Dock, bool AFloating) const noexcept {
    // Floating wins over any dock. Without a dock the type is dtNotDocked.
    if (AFloating) return dtFloating;
    if (!Dock) return dtNotDocked;
    return Dock->IsLeftRight() ? dtLeftRight : dtTopBottom;
}

int TBarCustomDockableWindow::DragHandleSize() const noexcept {
    // 0 when not docked or the dock forbids dragging. Otherwise it comes from the table; for
    // example, any style with a docked close button gives 14.
    if (!FCurrentDock || !FCurrentDock->GetAllowDragOf()) return 0;
    return DragHandleSizes[FCloseButtonWhenDocked ? 1 : 0][FDragHandleStyle];
}

void TBarCustomDockableWindow::CalcNCSize(TPoint& Size) {
    Size = TPoint{0, 0};
    if (!FDocked) return;
    // 2 pixels of border on each side, matching WM_NCCALCSIZE. The drag handle adds to the leading
    // edge: the top for left/right docks, the left for top/bottom docks.
    Size = TPoint{4, 4};
    if (FCurrentDock->IsLeftRight()) Size.Y += DragHandleSize();
    else Size.X += DragHandleSize();
}

// Allowed when the dock's position is in the FDockableTo set.
bool TBarCustomDockableWindow::CanDockTo(TBarDock* Dock) { return FDockableTo.Contains(Dock->GetPosition()); }

// P is in client coordinates. Exists is only ever set to true, so the caller starts it at false.
// Hidden children and those reported transparent do not count, so a press there can start a drag.
void TBarCustomDockableWindow::ControlExistsAtPos(TPoint P, bool& Exists) {
    for (int i = 0; i < GetControlCount(); ++i) {
        gcl::TControl* c = GetControls(i);
        if (!c->GetVisible() || ChildControlTransparent(c)) continue;
        if (P.X >= c->GetLeft() && P.X < c->GetLeft() + c->GetWidth() && P.Y >= c->GetTop() &&
            P.Y < c->GetTop() + c->GetHeight()) {
            Exists = true;
            return;
        }
    }
}

// No child is transparent by default; descendants may say otherwise.
bool TBarCustomDockableWindow::ChildControlTransparent(gcl::TControl*) { return false; }

// In window coordinates, a square of the handle size less 3. For a top/bottom dock with a 14-pixel
// handle it is (3, 2, 14, 13). For a left/right dock it sits at the right end of the top handle.
TRect TBarCustomDockableWindow::GetDockedCloseButtonRect(bool LeftRight) {
    const int s = DragHandleSize() - 3;
    const int x = LeftRight ? GetClientWidth() + 2 - s : 3;
    const int y = LeftRight ? 3 : 2;
    return TRect{x, y, x + s, y + s};
}

// Leaving the value untouched means ArrangeToolbars keeps MinLength at the full length, so the
// base bar never shrinks.
void TBarCustomDockableWindow::GetMinShrinkSize(int&) {}
// Hooks for descendants. The base class sets no size limits and does not react to a size change or
// to resize tracking.
void TBarCustomDockableWindow::GetMinMaxSize(int&, int&, int&, int&) {}
void TBarCustomDockableWindow::SizeChanging(int, int) {}
// Position data is neither read nor written by the base class.
void TBarCustomDockableWindow::ReadPositionData(const TBarReadPositionData&) {}
void TBarCustomDockableWindow::WritePositionData(const TBarWritePositionData&) {}
void TBarCustomDockableWindow::ResizeBegin(TBarSizeHandle) {}
void TBarCustomDockableWindow::ResizeTrack(TRect&, const TRect&) {}
void TBarCustomDockableWindow::ResizeTrackAccept() {}
void TBarCustomDockableWindow::ResizeEnd() {}

// Resizable windows use the sizing frame width, others the fixed frame.
TPoint TBarCustomDockableWindow::GetFloatingBorderSize() {
    if (FResizable) return TPoint{GetSystemMetrics(SM_CXSIZEFRAME), GetSystemMetrics(SM_CYSIZEFRAME)};
    return TPoint{GetSystemMetrics(SM_CXFIXEDFRAME), GetSystemMetrics(SM_CYFIXEDFRAME)};
}

// 2 pixels of border on each side, plus the drag handle from the table for the current
// close-button and style settings on the leading edge.
void TBarCustomDockableWindow::GetDockedNCArea(TPoint& TopLeft, TPoint& BottomRight, bool LeftRight) {
    TopLeft = TPoint{2, 2};
    BottomRight = TPoint{2, 2};
    const int handle = DragHandleSizes[FCloseButtonWhenDocked ? 1 : 0][FDragHandleStyle];
    if (LeftRight) TopLeft.Y += handle;
    else TopLeft.X += handle;
}

// The border on every side, plus the small caption height on top when the caption is shown.
void TBarCustomDockableWindow::GetFloatingNCArea(TPoint& TopLeft, TPoint& BottomRight) {
    TopLeft = BottomRight = GetFloatingBorderSize();
    if (FShowCaption) TopLeft.Y += GetSystemMetrics(SM_CYSMCAPTION);
}

// Both edges added together. For example, a top/bottom dock with a 9-pixel handle gives (2 + 9 +
// 2, 2 + 2) = (13, 4).
TPoint TBarCustomDockableWindow::DockedNCSize(bool LeftRight) {
    TPoint tl, br;
    GetDockedNCArea(tl, br, LeftRight);
    return TPoint{tl.X + br.X, tl.Y + br.Y};
}

TPoint TBarCustomDockableWindow::FloatingNCSize() {
    TPoint tl, br;
    GetFloatingNCArea(tl, br);
    return TPoint{tl.X + br.X, tl.Y + br.Y};
}

// ---- Layout ----------------------------------------------------------------------------------

void TBarCustomDockableWindow::EndUpdate() {
    // Like the dock's EndUpdate: only the outermost call arranges, and only when a request was
    // deferred.
    if (FArrangeUpdateCount > 0 && --FArrangeUpdateCount == 0 && FArrangeNeeded) Arrange();
}

void TBarCustomDockableWindow::Arrange() {
    // No arrangement while updates are held, while loading, or without a parent. The request is
    // remembered for EndUpdate.
    if (FArrangeUpdateCount > 0 || gcl::IsLoading(this) || !GetParent()) {
        FArrangeNeeded = true;
        return;
    }
    FArrangeNeeded = false;
    TPoint size;
    // DoArrange works out the client size for the current dock type. The window takes it when
    // auto-sizing, docked or floating.
    DoArrange(true, DockType(), size, FCurrentDock, FFloating);
    if (FAutoResize || FDocked || FFloating) ChangeSize(size);
}

// A docked bar's size is set by its dock's arrangement. Otherwise the nonclient size is added, and
// a side anchored on both edges keeps its current extent.
void TBarCustomDockableWindow::ChangeSize(TPoint NewClientSize) {
    if (FDocked) {
        FCurrentDock->ArrangeToolbars();
        return;
    }
    TPoint nc;
    CalcNCSize(nc);
    int w = NewClientSize.X + nc.X;
    int h = NewClientSize.Y + nc.Y;
    const gcl::TAnchors anchors = GetAnchors();
    if (!FFloating && anchors.Contains(gcl::akLeft) && anchors.Contains(gcl::akRight)) w = GetWidth();
    if (!FFloating && anchors.Contains(gcl::akTop) && anchors.Contains(gcl::akBottom)) h = GetHeight();
    SetBoundsArranging(GetLeft(), GetTop(), w, h);
}

void TBarCustomDockableWindow::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // A floating bar always sits at (0, 0) in its float parent. A top-level float parent is
    // resized to the bar plus the floating nonclient size. None of this happens during a smooth
    // drag.
    if (!gcl::IsDesigning(this) && FFloating && FFloatParent && !FSmoothDragging) {
        ALeft = 0;
        ATop = 0;
        const TPoint nc = FloatingNCSize();
        if (FFloatParent->GetParent() == nullptr)
            FFloatParent->SetBounds(FFloatParent->GetLeft(), FFloatParent->GetTop(), AWidth + nc.X, AHeight + nc.Y);
    }
    // SizeChanging reports only resizes that do not come from arranging.
    if (FUpdatingBounds == 0 && (AWidth != GetWidth() || AHeight != GetHeight())) SizeChanging(AWidth, AHeight);
    inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// The counter marks the resize as coming from arrangement, so SetBounds does not call
// SizeChanging. It is restored if SetBounds throws.
void TBarCustomDockableWindow::SetBoundsArranging(int ALeft, int ATop, int AWidth, int AHeight) {
    ++FUpdatingBounds;
    try {
        SetBounds(ALeft, ATop, AWidth, AHeight);
    } catch (...) {
        --FUpdatingBounds;
        throw;
    }
    --FUpdatingBounds;
}

// ---- Properties -------------------------------------------------------------------------------

void TBarCustomDockableWindow::SetAutoResize(bool Value) {
    if (Value == FAutoResize) return;
    FAutoResize = Value;
    // Turning auto-resize on fits the bar at once; turning it off keeps the current size.
    if (Value) Arrange();
}

void TBarCustomDockableWindow::SetDockPos(int Value) {
    if (Value == FDockPos) return;
    FDockPos = Value;
    // A docked bar's stored position is only a wish: its dock arranges again to honour it.
    if (FDocked) FCurrentDock->ArrangeToolbars();
}

void TBarCustomDockableWindow::SetDockRow(int Value) {
    if (Value == FDockRow) return;
    FDockRow = Value;
    if (FDocked) FCurrentDock->ArrangeToolbars();
}

void TBarCustomDockableWindow::SetFullSize(bool Value) {
    if (Value == FFullSize) return;
    FFullSize = Value;
    if (FDocked) FCurrentDock->ArrangeToolbars();
}

void TBarCustomDockableWindow::SetStretch(bool Value) {
    if (Value == FStretch) return;
    FStretch = Value;
    if (FDocked) FCurrentDock->ArrangeToolbars();
}

void TBarCustomDockableWindow::SetDockedBorderStyle(gcl::TBorderStyle Value) {
    if (Value == FDockedBorderStyle) return;
    FDockedBorderStyle = Value;
    // The border style changes only the frame's drawing, so a repaint of the frame is enough.
    if (FDocked) Reframe(this);
}

void TBarCustomDockableWindow::SetDragHandleStyle(TBarDragHandleStyle Value) {
    if (Value == FDragHandleStyle) return;
    FDragHandleStyle = Value;
    if (FDocked) {
        // The drag handle's size changes the nonclient area and so the bar's docked length.
        Reframe(this);
        FCurrentDock->ArrangeToolbars();
    }
}

void TBarCustomDockableWindow::SetCloseButtonWhenDocked(bool Value) {
    if (Value == FCloseButtonWhenDocked) return;
    FCloseButtonWhenDocked = Value;
    if (FDocked) {
        Reframe(this);
        FCurrentDock->ArrangeToolbars();
    }
}

void TBarCustomDockableWindow::SetCloseButton(bool Value) {
    if (Value == FCloseButton) return;
    FCloseButton = Value;
    // 2 | 4 asks the float parent to redraw the caption and the close button glyph.
    if (FFloatParent) FFloatParent->RedrawNCArea(2 | 4);
}

void TBarCustomDockableWindow::SetResizable(bool Value) {
    if (Value == FResizable) return;
    FResizable = Value;
    // WS_THICKFRAME comes from CreateParams, so the float parent's window must be made again.
    if (FFloatParent && FFloatParent->HandleAllocated()) FFloatParent->RecreateWnd();
}

void TBarCustomDockableWindow::SetShowCaption(bool Value) {
    if (Value == FShowCaption) return;
    FShowCaption = Value;
    if (FFloatParent) {
        // The caption changes the float parent's nonclient height.
        Reframe(FFloatParent);
        Arrange();
    }
}

void TBarCustomDockableWindow::SetHideWhenInactive(bool Value) {
    if (Value == FHideWhenInactive) return;
    FHideWhenInactive = Value;
    UpdateVisibility();
}

void TBarCustomDockableWindow::SetFloatingMode(TBarFloatingMode Value) {
    if (Value == FFloatingMode) return;
    FFloatingMode = Value;
    // Updates the owner and visibility of the floating window at once.
    if (HandleAllocated()) ApplyShowing();
}

void TBarCustomDockableWindow::SetDefaultDock(TBarDock* Value) {
    if (Value == FDefaultDock) return;
    FDefaultDock = Value;
    if (Value) Value->FreeNotification(this);
}

void TBarCustomDockableWindow::SetUseLastDock(bool Value) {
    if (Value == FUseLastDock) return;
    FUseLastDock = Value;
    // Turning it on takes the current dock as the last one. Turning it off clears it.
    SetLastDock(Value ? FCurrentDock : nullptr);
}

void TBarCustomDockableWindow::SetLastDock(TBarDock* Value) {
    // While last-dock use is on and the bar is docked, the last dock is always the current one.
    if (FUseLastDock && FCurrentDock) Value = FCurrentDock;
    if (Value == FLastDock) return;
    // The old last dock keeps the bar only while it is still the bar's parent.
    if (FLastDock && FLastDock != GetParent()) FLastDock->ChangeDockList(false, this);
    FLastDock = Value;
    if (Value) {
        // Any non-null last dock turns last-dock use on. The dock lists the bar even while it
        // floats, so it keeps the bar's row and position.
        FUseLastDock = true;
        Value->FreeNotification(this);
        Value->ChangeDockList(true, this);
    }
}

void TBarCustomDockableWindow::SetCurrentDock(TBarDock* Value) {
    // Without a dock the bar goes to its parent form: neither docked nor floating.
    if (Value) SetParent(Value);
    else SetParent(ToolWindowParentForm());
}

void TBarCustomDockableWindow::SetFloatingPosition(TPoint Value) {
    FFloatingPosition = Value;
    // Moves a floating window at once; otherwise it takes effect the next time the bar floats.
    if (FFloating && FFloatParent)
        FFloatParent->SetBounds(Value.X, Value.Y, FFloatParent->GetWidth(), FFloatParent->GetHeight());
}

gcl::TCustomForm* TBarCustomDockableWindow::ToolWindowParentForm() {
    gcl::TWinControl* p = GetParent();
    // A floating bar's form is the one its float parent belongs to, not the float parent itself.
    if (auto* fp = dynamic_cast<TBarFloatingWindowParent*>(p)) return fp->FParentForm;
    for (; p; p = p->GetParent())
        if (auto* form = dynamic_cast<gcl::TCustomForm*>(p)) return form;
    return nullptr;
}

gcl::TMetaClass const* TBarCustomDockableWindow::GetFloatingWindowParentClass() {
    return TBarFloatingWindowParent::StaticClass();
}

void TBarCustomDockableWindow::DoDockChangingHidden(bool NewFloating, TBarDock* DockingTo) {
    if (OnDockChangingHidden) OnDockChangingHidden(this, NewFloating, DockingTo);
}

// Ignored at design time. Floating needs a parent form and throws without one. Unfloating puts the
// bar on that form, neither docked nor floating.
void TBarCustomDockableWindow::SetFloating(bool Value) {
    if (Value == FFloating || gcl::IsDesigning(this)) return;
    gcl::TCustomForm* form = ToolWindowParentForm();
    if (!form) throw gcl::EInvalidOperation(gcl::Format("Control '%s' has no parent window", {GetName()}));
    if (!Value) {
        SetParent(form);
        return;
    }
    // A float parent is made when there is none, or when the existing one belongs to another form.
    if (!FFloatParent || FFloatParent->FParentForm != form) {
        auto* cls = static_cast<const TBarFloatingWindowParent::TMetaClassType*>(GetFloatingWindowParentClass());
        auto* fp = gcl::as<TBarFloatingWindowParent>(cls->Create(static_cast<gcl::TComponent*>(nullptr)));
        fp->FParentForm = form;
        fp->FDockableWindow = this;
        char name[64];
        // The name is built from the float parent's address in eight hex digits, which keeps names
        // apart within the process.
        snprintf(name, sizeof name, "NBFloatingWindowParent_%.8X",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(fp)));
        fp->SetName(name);
        fp->SetCaption(GetCaption());
        fp->SetBorderStyle(gcl::bsToolWindow);
        const TPoint nc = FloatingNCSize();
        // The float parent is placed at FFloatingPosition and sized to the bar's client plus the
        // floating nonclient size.
        fp->SetBounds(FFloatingPosition.X, FFloatingPosition.Y, GetClientWidth() + nc.X, GetClientHeight() + nc.Y);
        fp->SetShowHint(true);
        // The old float parent is unlinked before being freed, so it no longer refers to this
        // window.
        if (TBarFloatingWindowParent* old = FFloatParent) {
            FFloatParent = nullptr;
            old->FDockableWindow = nullptr;
            old->Free();
        }
        FFloatParent = fp;
        fp->SetVisible(true);
    }
    form->FreeNotification(this);
    // Taken before reparenting, since moving the bar to the float parent changes its frame.
    const int w = GetClientWidth();
    const int h = GetClientHeight();
    SetParent(FFloatParent);
    // The size it had where it was docked only carries it into the floating
    // window until it is arranged there: no floating size of its own.
    SetBoundsArranging(0, 0, w, h);
}

// ---- The docking protocol ---------------------------------------------------------------------

void TBarCustomDockableWindow::SetParent(gcl::TWinControl* AParent) {
    // The docking protocol: every move between docks, float parents and forms comes through here.
    TBarDock* oldDock = dynamic_cast<TBarDock*>(GetParent());
    TBarDock* newDock = dynamic_cast<TBarDock*>(AParent);
    auto* newFloatWindow = dynamic_cast<TBarFloatingWindowParent*>(AParent);
    auto* oldFloatWindow = dynamic_cast<TBarFloatingWindowParent*>(GetParent());
    const bool newFloating = newFloatWindow != nullptr;
    // Reparenting to the same parent only refreshes the flags and the floating list.
    if (AParent == GetParent()) {
        FCurrentDock = newDock;
        FFloating = newFloating;
        FDocked = newDock != nullptr;
        if (FFloating) AddToFloatingList();
        else RemoveFromFloatingList();
        return;
    }
    const bool destroying = gcl::IsDestroying(this);
    // The new dock may refuse the bar by throwing, before anything has changed.
    if (newDock && !destroying) newDock->ValidateInsert(this);
    if (!destroying && AParent) {
        if (OnDockChanging) OnDockChanging(this, newFloating, newDock);
        if (OnRecreating) OnRecreating(this);
    }
    // Until TAfter runs, the bar stays hidden, OnMove is held back, both docks defer arranging,
    // resizes do not report SizeChanging, and the bar's own arrangement waits.
    ++FHidden;
    ++FDisableOnMove;
    UpdateVisibility();
    if (oldDock) oldDock->BeginUpdate();
    if (newDock) newDock->BeginUpdate();
    ++FUpdatingBounds;
    if (AParent) DoDockChangingHidden(newFloating, newDock);
    ++FArrangeUpdateCount;
    // Shrink state starts from full length in the new place.
    FCurrentSize = 0;
    struct TAfter {
        TBarCustomDockableWindow* W;
        TBarDock* OldDock;
        TBarDock* NewDock;
        // Undoes the counters in reverse on every exit, exceptions included. The bar arranges
        // first, then the docks arrange with its new size, and only then is it shown again.
        ~TAfter() {
            try {
                W->EndUpdate();
            } catch (...) {
            }
            --W->FUpdatingBounds;
            try {
                if (OldDock) OldDock->EndUpdate();
                if (NewDock) NewDock->EndUpdate();
            } catch (...) {
            }
            --W->FDisableOnMove;
            --W->FHidden;
            try {
                W->UpdateVisibility();
            } catch (...) {
            }
        }
    } after{this, oldDock, newDock};

    if (oldDock) {
        // A dock kept as last dock keeps the bar listed, so it returns to the same row and
        // position. Either way the bar leaves the old dock's visible list at once.
        if (!(FUseLastDock && FLastDock == oldDock)) oldDock->ChangeDockList(false, this);
        oldDock->ToolbarVisibilityChanged(this, true);
    }
    // The window keeps its handle: the class library moves it under the
    // new parent's window.
    FCurrentDock = newDock;
    FFloating = newFloating;
    FDocked = newDock != nullptr;
    inherited::SetParent(AParent);
    // No effective row until the new dock arranges.
    FEffectiveDockRow = -1;
    Reframe(this);
    // The float window being left is freed, except during smooth dragging. FFloatParent is cleared
    // first if it is that window.
    if (!FSmoothDragging && oldFloatWindow && oldFloatWindow != newFloatWindow) {
        if (oldFloatWindow == FFloatParent) FFloatParent = nullptr;
        oldFloatWindow->FDockableWindow = nullptr;
        oldFloatWindow->Free();
    }
    if (newDock) {
        // With last-dock use, SetLastDock lists the bar in the new dock and the visibility check
        // adds it to the visible list. Otherwise a plain insert does both.
        if (FUseLastDock && !FSmoothDragging) {
            SetLastDock(newDock);
            newDock->ToolbarVisibilityChanged(this, false);
        } else {
            newDock->ChangeDockList(true, this);
        }
    }
    if (FFloating) {
        AddToFloatingList();
        // The float parent goes to the stored floating position.
        if (FFloatParent)
            FFloatParent->SetBounds(FFloatingPosition.X, FFloatingPosition.Y, FFloatParent->GetWidth(),
                                    FFloatParent->GetHeight());
    } else {
        RemoveFromFloatingList();
    }
    Arrange();
    // (TAfter lowers the counters, arranges the docks and shows the window.)
    if (!destroying && AParent) {
        // OnMove is sent here because WM_MOVE was held back while FDisableOnMove was raised.
        if (GetParent() && OnMove && !gcl::IsLoading(this)) OnMove(this);
        if (OnRecreated) OnRecreated(this);
        if (OnDockChanged) OnDockChanged(this);
    }
}

// The thread hooks serve the floating windows only (HookProc walks the
// floating list), so a window holds them while it floats: a thread whose
// bars are all docked sends its messages without a hook in the way.
void TBarCustomDockableWindow::AddToFloatingList() {
    // A window is listed once. Its hook is installed once and never at design time.
    if (std::find(GFloatingList.begin(), GFloatingList.end(), this) == GFloatingList.end())
        GFloatingList.push_back(this);
    if (!FHookInstalled && !gcl::IsDesigning(this)) {
        InstallThreadHook(this, &HookProc,
                          TThreadHookCodes{thcActivate, thcActivateApp, thcWindowPosChanged, thcPreDestroy, thcSetFocus});
        FHookInstalled = true;
    }
}

void TBarCustomDockableWindow::RemoveFromFloatingList() noexcept {
    // Safe to call for a window that is not listed. Exceptions from removing the hook are
    // swallowed, since this method is noexcept.
    GFloatingList.erase(std::remove(GFloatingList.begin(), GFloatingList.end(), this), GFloatingList.end());
    if (!FHookInstalled) return;
    FHookInstalled = false;
    try {
        RemoveThreadHook(this, &HookProc);
    } catch (...) {
    }
}

// ---- Visibility of floating bars ----------------------------------------------------------------

bool TBarCustomDockableWindow::ShouldBeVisible() {
    // Hidden by its Visible property or while SetParent holds FHidden. A docked bar, or any bar at
    // design time, is otherwise shown.
    if (!GetVisible() || FHidden > 0) return false;
    if (!FFloating || gcl::IsDesigning(this)) return true;
    // In parent-form mode the bar hides while the form has no handle, is not visible, or is
    // minimized.
    if (FFloatingMode == fmOnTopOfParentForm) {
        TBarFloatingWindowParent* fp = dynamic_cast<TBarFloatingWindowParent*>(GetParent());
        gcl::TCustomForm* form = fp ? fp->FParentForm : nullptr;
        if (!form || !form->HandleAllocated() || !IsWindowVisible(form->GetHandle()) || IsIconic(form->GetHandle()))
            return false;
    }
    // With HideWhenInactive the bar shows only while the application is active.
    return !FHideWhenInactive || !gcl::Application || gcl::Application->GetActive();
}

void TBarCustomDockableWindow::UpdateVisibility() {
    if (!HandleAllocated()) return;
    if (!FFloating) {
        // A docked bar is hidden while FHidden is held and shown again without activation once it
        // is released and showing.
        if (FHidden > 0 && IsWindowVisible(GetHandle())) ShowWindow(GetHandle(), SW_HIDE);
        else if (FHidden == 0 && GetShowing() && !IsWindowVisible(GetHandle()))
            SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                         SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    ApplyShowing();
    // The caption's active state matters only while the window is on screen.
    if (IsWindowVisible(GetHandle())) UpdateCaptionState();
}

void TBarCustomDockableWindow::ApplyShowing() {
    auto* fp = dynamic_cast<TBarFloatingWindowParent*>(GetParent());
    const bool show = ShouldBeVisible();
    if (FFloating && fp) {
        gcl::TCustomForm* owner = fp->FParentForm;
        // The owner is the application window in all-forms mode or when the form has no handle;
        // otherwise the form. This decides which window the float window stays above.
        HWND ownerWnd = FFloatingMode == fmOnTopOfAllForms || !owner || !owner->HandleAllocated()
                            ? (gcl::Application ? gcl::Application->GetHandle() : nullptr)
                            : owner->GetHandle();
        if (fp->HandleAllocated() && ownerWnd)
            SetWindowLongPtrA(fp->GetHandle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ownerWnd));
        // The float parent shows or hides through SetShouldShow, and the bar's own window follows
        // the same decision.
        fp->SetShouldShow(show);
    }
    const UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0, flags | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

TBarFloatingWindowParent* TBarCustomDockableWindow::FloatingAbove(HWND Form) {
    // Returns the float parent only for a bar in parent-form mode whose form's handle is Form;
    // otherwise null.
    if (FFloatingMode != fmOnTopOfParentForm || !Form) return nullptr;
    auto* fp = dynamic_cast<TBarFloatingWindowParent*>(GetParent());
    if (!fp || !fp->HandleAllocated() || !fp->FParentForm || !fp->FParentForm->HandleAllocated() ||
        fp->FParentForm->GetHandle() != Form)
        return nullptr;
    return fp;
}

void TBarCustomDockableWindow::KeepAboveForm(HWND Form) {
    // Once the activation or show is done: its last steps can still move
    // the form.
    if (TBarFloatingWindowParent* fp = FloatingAbove(Form))
        SetTimer(fp->GetHandle(), StayAboveOwnerTimer, USER_TIMER_MINIMUM, nullptr);
}

void TBarCustomDockableWindow::UpdateCaptionState() {
    auto* fp = dynamic_cast<TBarFloatingWindowParent*>(GetParent());
    if (!fp) return;
    HWND active = GetActiveWindow();
    // While a menu of the framework is active, the caption stays as it is.
    if (active && dynamic_cast<TBarPopupWindow*>(gcl::FindControl(active))) return;
    bool inactive = gcl::Application && !gcl::Application->GetActive();
    if (!inactive && FFloatingMode == fmOnTopOfParentForm && fp->FParentForm && fp->FParentForm->HandleAllocated()) {
        HWND owner = fp->FParentForm->GetHandle();
        // An active float window counts as its own form, so moving between a form and its floating
        // bars keeps the caption active.
        if (auto* afp = dynamic_cast<TBarFloatingWindowParent*>(gcl::FindControl(active)))
            if (afp->FParentForm && afp->FParentForm->HandleAllocated()) active = afp->FParentForm->GetHandle();
        inactive = active != owner && !IsChild(owner, active);
    }
    // Only a change redraws the caption and the close button.
    if (inactive != FInactiveCaption) {
        FInactiveCaption = inactive;
        fp->RedrawNCArea(2 | 4);
    }
}

void TBarCustomDockableWindow::HookProc(TThreadHookCode Code, HWND Wnd, WPARAM WParam, LPARAM LParam) {
    // Copied, and each window is checked as still listed, since a handler may add or remove
    // floating windows.
    const std::vector<TBarCustomDockableWindow*> list = GFloatingList;
    auto alive = [](TBarCustomDockableWindow* w) {
        return std::find(GFloatingList.begin(), GFloatingList.end(), w) != GFloatingList.end();
    };
    switch (Code) {
    case thcActivate:
    case thcActivateApp:
        for (TBarCustomDockableWindow* w : list) {
            if (!alive(w)) continue;
            // Activation of any window may change what ShouldBeVisible and the caption state give.
            w->UpdateVisibility();
            // A form activated may come over the floating windows it owns.
            if (Code == thcActivate && LOWORD(WParam) != WA_INACTIVE && alive(w)) w->KeepAboveForm(Wnd);
        }
        break;
    case thcWindowPosChanged: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(LParam);
        if (!pos) break;
        // Only shows, hides, frame changes and z-order changes matter. Plain moves and sizes are
        // ignored.
        const bool shownOrHidden = (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)) != 0;
        const bool restacked = !(pos->flags & SWP_NOZORDER);
        if (!shownOrHidden && !restacked) break;
        for (TBarCustomDockableWindow* w : list) {
            if (!alive(w) || w->FFloatingMode != fmOnTopOfParentForm) continue;
            auto* fp = dynamic_cast<TBarFloatingWindowParent*>(w->GetParent());
            if (!fp || !fp->FParentForm || !fp->FParentForm->HandleAllocated()) continue;
            const HWND form = fp->FParentForm->GetHandle();
            // A floating window follows its form when that form, or a window containing it, is
            // shown or hidden.
            if (shownOrHidden && (form == Wnd || IsChild(Wnd, form))) w->UpdateVisibility();
            // So may a form shown again (the floating window shows with
            // it, in its old place in the window order) or raised without
            // the windows it owns (a restore raises it so).
            if (alive(w)) w->KeepAboveForm(Wnd);
        }
        break;
    }
    case thcSetFocus: {
        // Wine without a window manager has just raised the form whose part
        // took the keyboard over the floating windows it owns (see
        // StayAboveOwner): they go back on top at once.
        const HWND form = GetAncestor(Wnd, GA_ROOT);
        for (TBarCustomDockableWindow* w : list)
            if (alive(w))
                if (TBarFloatingWindowParent* fp = w->FloatingAbove(form)) fp->StayAboveOwner();
        break;
    }
    case thcPreDestroy:
        // Floating windows owned by the window about to be destroyed get the application window as
        // owner, so Windows does not destroy them with their owner.
        for (TBarCustomDockableWindow* w : list) {
            if (!alive(w)) continue;
            auto* fp = dynamic_cast<TBarFloatingWindowParent*>(w->GetParent());
            if (fp && fp->HandleAllocated() &&
                reinterpret_cast<HWND>(GetWindowLongPtrA(fp->GetHandle(), GWLP_HWNDPARENT)) == Wnd)
                SetWindowLongPtrA(fp->GetHandle(), GWLP_HWNDPARENT,
                                  reinterpret_cast<LONG_PTR>(gcl::Application ? gcl::Application->GetHandle()
                                                                              : nullptr));
        }
        break;
    default: break;
    }
}

// ---- Actions ---------------------------------------------------------------------------------

bool TBarCustomDockableWindow::IsMovable() {
    // Docked bars move only when their dock allows dragging; floating bars always can.
    return (FDocked && FCurrentDock->GetAllowDrag()) || FFloating;
}

void TBarCustomDockableWindow::DoubleClick() {
    if (FDocked) {
        // A docked bar floats on double click only when allowed, and is brought back on screen if
        // none of it is visible.
        if (FDblClickUndock && FDockMode == dmCanFloat) {
            SetFloating(true);
            MoveOnScreen(true);
        }
    } else if (FFloating) {
        if (FLastDock) {
            SetParent(FLastDock);
        } else if (FDefaultDock) {
            // Without a last dock the bar goes to its default dock. Position -8 sorts it first in
            // row 0, and ArrangeToolbars raises it to 0, the start of the row.
            FDockRow = 0;
            FDockPos = -8;
            SetParent(FDefaultDock);
        }
    }
}

void TBarCustomDockableWindow::Close() {
    // OnCloseQuery may veto. Closing only hides the bar; it is not destroyed.
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (!canClose) return;
    SetVisible(false);
    if (OnClose) OnClose(this);
}

void TBarCustomDockableWindow::MoveOnScreen(bool OnlyIfFullyOffscreen) {
    if (!FFloating || !FFloatParent) return;
    TRect r{FFloatParent->GetLeft(), FFloatParent->GetTop(), FFloatParent->GetLeft() + FFloatParent->GetWidth(),
            FFloatParent->GetTop() + FFloatParent->GetHeight()};
    // The work area of the monitor holding the window. With OnlyIfFullyOffscreen, a window that
    // overlaps it at all is left alone.
    const TRect w = MonitorRectOfRect(r, true);
    RECT a{r.Left, r.Top, r.Right, r.Bottom}, b{w.Left, w.Top, w.Right, w.Bottom}, x{};
    if (OnlyIfFullyOffscreen && IntersectRect(&x, &a, &b)) return;
    int dx = 0, dy = 0;
    // Right and bottom overhangs are corrected first, then left and top, so the top-left corner
    // wins when the window is larger than the area. For example, area 0–1024 and a window at 1000
    // with width 100 give dx -76 and left 924.
    if (r.Right > w.Right) dx = w.Right - r.Right;
    if (r.Bottom > w.Bottom) dy = w.Bottom - r.Bottom;
    if (r.Left + dx < w.Left) dx = w.Left - r.Left;
    if (r.Top + dy < w.Top) dy = w.Top - r.Top;
    FFloatParent->SetBounds(r.Left + dx, r.Top + dy, r.Width(), r.Height());
    FFloatingPosition = TPoint{r.Left + dx, r.Top + dy};
}

// ---- Streaming, notifications ----------------------------------------------------------------

void TBarCustomDockableWindow::Loaded() {
    inherited::Loaded();
    // A form made at design time (or in code) gives a floating bar its
    // place relative to the form's client area.
    if (FFloating && !FSavedAtRunTime && !gcl::IsDesigning(this)) {
        gcl::TCustomForm* form = ToolWindowParentForm();
        if (form) SetFloatingPosition(form->ClientToScreen(FFloatingPosition));
        MoveOnScreen(false);
    }
    Arrange();
}

// A floating bar reports no parent, so streaming and the component tree do not treat it as a child
// of its float window.
bool TBarCustomDockableWindow::HasParent() const { return !FFloating && inherited::HasParent(); }

gcl::TComponent* TBarCustomDockableWindow::GetParentComponent() const {
    return FFloating ? nullptr : inherited::GetParentComponent();
}

void TBarCustomDockableWindow::DefineProperties(gcl::TFiler& Filer) {
    inherited::DefineProperties(Filer);
    const gcl::TComponent* root = Filer.GetRoot();
    // The property is written only when the root is not being designed, so it marks streams saved
    // at run time.
    const bool runTime = !(root ? gcl::IsDesigning(root) : gcl::IsDesigning(this));
    Filer.DefineProperty("SavedAtRunTime", gcl::TReaderProc(this, &TBarCustomDockableWindow::ReadSavedAtRunTime),
                         gcl::TWriterProc(this, &TBarCustomDockableWindow::WriteSavedAtRunTime), runTime);
}

void TBarCustomDockableWindow::ReadSavedAtRunTime(gcl::TReader& Reader) { FSavedAtRunTime = Reader.ReadBoolean(); }

// Writes true whenever the property is stored; Loaded reads it as FSavedAtRunTime.
void TBarCustomDockableWindow::WriteSavedAtRunTime(gcl::TWriter& Writer) { Writer.WriteBoolean(true); }

void TBarCustomDockableWindow::Notification(gcl::TComponent* AComponent, gcl::TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation != gcl::opRemove) return;
    if (AComponent == FDefaultDock) FDefaultDock = nullptr;
    if (AComponent == FLastDock) FLastDock = nullptr;
    // Drops the component from the dock-form list; components that are not listed are unaffected.
    FDockForms.erase(std::remove(FDockForms.begin(), FDockForms.end(), AComponent), FDockForms.end());
    // When the float parent's form goes: a float parent not in use is freed, all-forms mode just
    // forgets the form, and otherwise the bar is taken out of its float window.
    if (FFloatParent && FFloatParent->FParentForm == AComponent) {
        if (FFloatParent != GetParent()) {
            TBarFloatingWindowParent* fp = FFloatParent;
            FFloatParent = nullptr;
            fp->FDockableWindow = nullptr;
            fp->Free();
        } else if (FFloatingMode == fmOnTopOfAllForms) {
            FFloatParent->FParentForm = nullptr;
        } else {
            SetParent(nullptr);
        }
    }
}

// ---- The docked frame ---------------------------------------------------------------------------

void TBarCustomDockableWindow::DrawNCArea(HDC DC) {
    // Draws the docked frame in window coordinates: the outer pixel, a ring that is either the
    // dock's background or the face colour, then the drag handle, its grips and the close button.
    if (!FDocked || !HandleAllocated()) return;
    RECT r{};
    GetWindowRect(GetHandle(), &r);
    OffsetRect(&r, -r.left, -r.top);
    HBRUSH brush = CreateSolidBrush(gcl::ColorToRGB(GetColor()));
    const bool background = FCurrentDock->BackgroundShownOnBars();
    if (FDockedBorderStyle == gcl::bsSingle) {
        DrawEdge(DC, &r, BDR_RAISEDINNER, BF_RECT);
    } else {
        FrameRect(DC, &r, brush);
    }
    InflateRect(&r, -1, -1);
    // The client area is clipped out, so only the ring and handle get the background.
    if (background) {
        // The ring inside the outer pixel, drag handle included, shows the
        // dock's background.
        const TRect client = ClientRectInWindow();
        const int saved = SaveDC(DC);
        ExcludeClipRect(DC, client.Left, client.Top, client.Right, client.Bottom);
        try {
            FCurrentDock->DrawBackgroundAt(DC, TPoint{GetLeft(), GetTop()}, TRect{r.left, r.top, r.right, r.bottom});
        } catch (...) {
            RestoreDC(DC, saved);
            DeleteObject(brush);
            throw;
        }
        RestoreDC(DC, saved);
    } else {
        FrameRect(DC, &r, brush);
    }
    InflateRect(&r, -1, -1);
    const bool lr = FCurrentDock->IsLeftRight();
    const int handle = DragHandleSize();
    if (handle > 0) {
        RECT hr = r;
        if (lr) hr.bottom = hr.top + handle;
        else hr.right = hr.left + handle;
        // With a background the handle keeps it; otherwise it is filled with the face colour.
        if (!background) FillRect(DC, &hr, brush);
        if (FDragHandleStyle != dhNone) {
            // Each grip is 3 pixels wide, starting offset - 2 into the handle and 3 pixels apart.
            // A table offset of 3 gives grips at 3 and 6. A close button shortens the grips by the
            // handle size.
            const int offset = DragHandleOffsets[FCloseButtonWhenDocked ? 1 : 0][FDragHandleStyle] + 2;
            const int lines = FDragHandleStyle == dhDouble ? 2 : 1;
            for (int i = 0; i < lines; ++i) {
                RECT g = hr;
                if (lr) {
                    g.top = hr.top + offset + i * 3 - 2;
                    g.bottom = g.top + 3;
                    if (FCloseButtonWhenDocked) g.right -= handle;
                } else {
                    g.left = hr.left + offset + i * 3 - 2;
                    g.right = g.left + 3;
                    if (FCloseButtonWhenDocked) g.top += handle;
                }
                DrawEdge(DC, &g, BDR_RAISEDINNER, BF_RECT);
            }
        }
        if (FCloseButtonWhenDocked) {
            TRect cb = GetDockedCloseButtonRect(lr);
            RECT c{cb.Left, cb.Top, cb.Right, cb.Bottom};
            // The button is sunken while pressed, raised while hovered, and flat otherwise. The
            // cross moves one pixel down and right while pressed.
            if (FCloseButtonDown) DrawEdge(DC, &c, BDR_SUNKENOUTER, BF_RECT);
            else if (FCloseButtonHover) DrawEdge(DC, &c, BDR_RAISEDINNER, BF_RECT);
            static const uint8_t cross[8] = {0x00, 0xCC, 0x78, 0x30, 0x78, 0xCC, 0x00, 0x00};
            HBRUSH text = CreateSolidBrush(gcl::ColorToRGB(gcl::SysColor(COLOR_BTNTEXT)));
            const int d = FCloseButtonDown ? 1 : 0;
            DrawMonoPattern(DC, c.left + 2 + d, c.top + 2 + d, cross, 8, text);
            DeleteObject(text);
        }
    }
    DeleteObject(brush);
}

// The client area in window coordinates: the client origin's screen position less the window's
// top-left.
TRect TBarCustomDockableWindow::ClientRectInWindow() {
    RECT w{};
    GetWindowRect(GetHandle(), &w);
    POINT c{0, 0};
    ::ClientToScreen(GetHandle(), &c);
    const int x = c.x - w.left;
    const int y = c.y - w.top;
    return TRect{x, y, x + GetClientWidth(), y + GetClientHeight()};
}

// The dock's background shows on the bar only while docked, with a handle, and when the dock puts
// it on bars.
bool TBarCustomDockableWindow::ShowsDockBackground() {
    return FDocked && HandleAllocated() && FCurrentDock->BackgroundShownOnBars();
}

// Paints the whole window, frame included, into a memory bitmap with WM_PRINT, then copies it over
// in one step and marks the window valid.
void TBarCustomDockableWindow::RepaintThroughBitmap() {
    const HWND wnd = GetHandle();
    if (!IsWindowVisible(wnd)) return;
    // Nothing to do when the whole client area waits for its paint anyway.
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    RECT box{};
    const int kind = GetUpdateRgn(wnd, update, FALSE);
    GetRgnBox(update, &box);
    DeleteObject(update);
    const RECT client{0, 0, GetClientWidth(), GetClientHeight()};
    // When the pending update region is the whole client area, the normal paint covers it and
    // nothing is done here.
    if (kind == SIMPLEREGION && EqualRect(&box, &client)) return;
    RECT w{};
    GetWindowRect(wnd, &w);
    const int width = w.right - w.left;
    const int height = w.bottom - w.top;
    // A window with no width or height has nothing to paint.
    if (width <= 0 || height <= 0) return;
    HDC windowDC = GetWindowDC(wnd);
    HDC memDC = CreateCompatibleDC(windowDC);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDC, width, height);
    HGDIOBJ old = SelectObject(memDC, bitmap);
    SendMessageA(wnd, WM_PRINT, reinterpret_cast<WPARAM>(memDC), PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CLIENT);
    BitBlt(windowDC, 0, 0, width, height, memDC, 0, 0, SRCCOPY);
    SelectObject(memDC, old);
    DeleteObject(bitmap);
    DeleteDC(memDC);
    ReleaseDC(wnd, windowDC);
    ValidateRect(wnd, nullptr);
}

// Callback for HandleNCPaintAndPrint; AppData is the bar.
void TBarCustomDockableWindow::NCPaintProc(HWND, HDC DC, void* AppData) {
    static_cast<TBarCustomDockableWindow*>(AppData)->DrawNCArea(DC);
}

void TBarCustomDockableWindow::RedrawNC() {
    // Only the frame is invalidated. RDW_NOCHILDREN leaves child controls alone.
    if (HandleAllocated()) RedrawWindow(GetHandle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

// Called by TrackButtonPress as the pointer moves into and out of the pressed button.
void TBarCustomDockableWindow::CloseButtonPressChanged(bool Pressed) {
    FCloseButtonDown = Pressed;
    RedrawNC();
}

void TBarCustomDockableWindow::MouseDown(gcl::TMouseButton Button, gcl::TShiftState Shift, int X, int Y) {
    // A left press on an empty part of a movable bar double-clicks or starts a move. Presses on
    // child controls, or at design time, go to the inherited handler.
    if (Button == gcl::mbLeft && IsMovable() && !gcl::IsDesigning(this)) {
        bool exists = false;
        ControlExistsAtPos(TPoint{X, Y}, exists);
        if (!exists) {
            if (Shift.Contains(gcl::ssDouble)) {
                DoubleClick();
            } else {
                BeginMoving(X, Y);
                // MouseUp with (-1, -1) follows the move, ending the press for the control.
                MouseUp(gcl::mbLeft, gcl::TShiftState{}, -1, -1);
            }
            return;
        }
    }
    inherited::MouseDown(Button, Shift, X, Y);
}

void TBarCustomDockableWindow::Dispatch(gcl::TMessage& Message) {
    switch (Message.Msg) {
    case WM_NCCALCSIZE:
        if (FDocked) {
            auto* r = reinterpret_cast<RECT*>(Message.LParam);
            // 2 pixels of border plus the drag handle on the leading edge, the same as CalcNCSize.
            InflateRect(r, -2, -2);
            if (FCurrentDock->IsLeftRight()) r->top += DragHandleSize();
            else r->left += DragHandleSize();
            Message.Result = 0;
            return;
        }
        break;
    case WM_NCPAINT:
        if (FDocked) {
            HandleNCPaintAndPrint(this, Message, &NCPaintProc, this);
            return;
        }
        break;
    case WM_PRINT:
    case WM_PRINTCLIENT: HandleNCPaintAndPrint(this, Message, &NCPaintProc, this); return;
    case WM_NCHITTEST:
        if (FDocked) {
            inherited::Dispatch(Message);
            // Anything outside the client area of a docked bar is either the close button or the
            // drag handle.
            if (Message.Result == HTCLIENT) return;
            POINT p{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
            RECT wr{};
            GetWindowRect(GetHandle(), &wr);
            p.x -= wr.left;
            p.y -= wr.top;
            const TRect cb = GetDockedCloseButtonRect(FCurrentDock->IsLeftRight());
            // The close button counts only when shown and the dock allows dragging, matching
            // DragHandleSize.
            Message.Result = FCloseButtonWhenDocked && FCurrentDock->GetAllowDragOf() && p.x >= cb.Left &&
                                     p.x < cb.Right && p.y >= cb.Top && p.y < cb.Bottom
                                 ? HT_TB2K_CLOSEBUTTON
                                 : HT_TB2K_DRAGHANDLE;
            return;
        }
        break;
    case WM_SETCURSOR:
        if (FDocked && LOWORD(Message.LParam) == HT_TB2K_DRAGHANDLE && FCurrentDock->GetAllowDragOf() &&
            FDragHandleStyle != dhNone) {
            POINT p{};
            GetCursorPos(&p);
            RECT wr{};
            GetWindowRect(GetHandle(), &wr);
            // Distance of the pointer from the leading edge. Only the handle band, plus the
            // 2-pixel border, shows the move cursor.
            const int lead = FCurrentDock->IsLeftRight() ? p.y - wr.top : p.x - wr.left;
            if (lead < DragHandleSize() + 2) {
                ::SetCursor(LoadCursorA(nullptr, IDC_SIZEALL));
                Message.Result = 1;
                return;
            }
        }
        break;
    case WM_NCLBUTTONDOWN:
        if (Message.WParam == HT_TB2K_DRAGHANDLE && IsMovable()) {
            POINT p{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
            ::ScreenToClient(GetHandle(), &p);
            BeginMoving(p.x, p.y);
            return;
        }
        if (Message.WParam == HT_TB2K_CLOSEBUTTON && FDocked) {
            TRect cb = GetDockedCloseButtonRect(FCurrentDock->IsLeftRight());
            TPoint tl, br;
            GetDockedNCArea(tl, br, FCurrentDock->IsLeftRight());
            // TrackButtonPress works in client coordinates, so the window-relative rectangle is
            // shifted by the nonclient top-left.
            cb = TRect{cb.Left - tl.X, cb.Top - tl.Y, cb.Right - tl.X, cb.Bottom - tl.Y};
            // Close runs only when TrackButtonPress reports a completed press.
            if (TrackButtonPress(GetHandle(), cb, TButtonPressEvent(this, &TBarCustomDockableWindow::CloseButtonPressChanged)))
                Close();
            return;
        }
        break;
    case WM_NCLBUTTONDBLCLK:
        if (Message.WParam == HT_TB2K_DRAGHANDLE && IsMovable()) {
            DoubleClick();
            return;
        }
        break;
    case WM_NCMOUSEMOVE: {
        const bool hover = Message.WParam == HT_TB2K_CLOSEBUTTON;
        if (hover != FCloseButtonHover) {
            FCloseButtonHover = hover;
            // TME_LEAVE | TME_NONCLIENT makes Windows send WM_NCMOUSELEAVE, so the hover state is
            // cleared when the pointer leaves the frame.
            if (hover) CallTrackMouseEvent(GetHandle(), TME_LEAVE | TME_NONCLIENT);
            RedrawNC();
        }
        break;
    }
    case WM_NCMOUSELEAVE:
    case WM_MOUSEMOVE:
    case gcl::CM_MOUSELEAVE:
        // A leave that comes while some window has the capture, as during a button press, keeps
        // the hover.
        if (FCloseButtonHover && !(Message.Msg == WM_NCMOUSELEAVE && GetCapture())) {
            FCloseButtonHover = false;
            RedrawNC();
        }
        break;
    case gcl::CM_VISIBLECHANGED:
        // The dock is told before and after the change, so whichever side of the change drops or
        // adds the bar updates its visible list.
        if (FCurrentDock) FCurrentDock->ToolbarVisibilityChanged(this, false);
        inherited::Dispatch(Message);
        if (FCurrentDock) FCurrentDock->ToolbarVisibilityChanged(this, false);
        UpdateVisibility();
        if (OnVisibleChanged) OnVisibleChanged(this);
        return;
    case gcl::CM_SHOWINGCHANGED:
        if (FFloating) {
            ApplyShowing();
            return;
        }
        break;
    case gcl::CM_TEXTCHANGED:
        // The float window's caption follows the bar's text.
        if (FFloatParent) FFloatParent->SetCaption(GetCaption());
        break;
    case gcl::CM_COLORCHANGED: RedrawNC(); break;
    case WM_ERASEBKGND:
        if (ShowsDockBackground()) {
            // The bar's client origin in dock coordinates, so its background lines up with the
            // dock's.
            const TPoint origin = FCurrentDock->ScreenToClient(ClientToScreen(TPoint{0, 0}));
            FCurrentDock->DrawBackgroundAt(reinterpret_cast<HDC>(Message.WParam), origin, GetClientRect());
            Message.Result = 1;
            return;
        }
        break;
    case WM_MOVE:
        inherited::Dispatch(Message);
        // The background moved under the bar: repaint all of it at once,
        // without flicker.
        if (ShowsDockBackground()) RepaintThroughBitmap();
        if (!gcl::IsLoading(this) && FDisableOnMove == 0 && OnMove) OnMove(this);
        return;
    default: break;
    }
    inherited::Dispatch(Message);
}

// ==== The floating window =======================================================================

GCL_IMPLEMENT_CLASS(TBarFloatingWindowParent)

void TBarFloatingWindowParent::CreateParams(gcl::TCreateParams& Params) {
    inherited::CreateParams(Params);
    // At design time the float parent keeps the class library's styles with a border.
    if (gcl::IsDesigning(this)) {
        Params.Style |= WS_BORDER;
        return;
    }
    Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
    // A popup with a border, sizable only when the bar is resizable, as a tool window so it has no
    // taskbar button.
    Params.Style = WS_POPUP | WS_BORDER | ((FDockableWindow && FDockableWindow->FResizable) ? WS_THICKFRAME : 0);
    Params.ExStyle = WS_EX_TOOLWINDOW;
    // Owned by its form from the start, as floating windows of other
    // programs are: the system (and a window manager, which learns of the
    // owner as the window is first shown) keeps it above that form.
    if (FDockableWindow && FDockableWindow->FFloatingMode == fmOnTopOfParentForm && FParentForm &&
        FParentForm->HandleAllocated())
        Params.WndParent = FParentForm->GetHandle();
}

void TBarFloatingWindowParent::StayAboveOwner() {
    // The system keeps an owned window above its owner. Wine without a
    // window manager raises a window on the screen whenever a part of it
    // takes the keyboard, and when it is shown again with the keyboard in
    // it (once it reads the window system's note that the window is back),
    // and then puts it over the windows it uncovered in its own order too,
    // with no move of either reported: the floating window then hides
    // behind its form, and a click there reaches the form. (Wine sends the
    // window system a move of a window only when the window comes to the
    // top of its order: the floating window goes there.)
    if (!HandleAllocated() || !IsWindowVisible(GetHandle())) return;
    // Raised to the top without activation. SWP_NOOWNERZORDER leaves its owner where it is.
    const HWND self = GetHandle();
    // Only owned windows are raised; without an owner there is nothing to stay above.
    if (!GetWindow(self, GW_OWNER)) return;
    SetWindowPos(self, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// True when nothing visible stands above the owner in the z-order, apart from topmost windows
// (when the owner is not topmost) and this framework's float windows owned by the same owner.
bool TBarFloatingWindowParent::OwnerOnTop() {
    if (!HandleAllocated()) return false;
    const HWND owner = GetWindow(GetHandle(), GW_OWNER);
    if (!owner) return false;
    const bool topmost = (GetWindowLongPtrA(owner, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    for (HWND above = GetWindow(owner, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        if (!IsWindowVisible(above)) continue;
        if (!topmost && (GetWindowLongPtrA(above, GWL_EXSTYLE) & WS_EX_TOPMOST)) continue;
        if (GetWindow(above, GW_OWNER) == owner && dynamic_cast<TBarFloatingWindowParent*>(gcl::FindControl(above)))
            continue;
        return false;
    }
    return true;
}

void TBarFloatingWindowParent::SetShouldShow(bool Value) {
    if (Value == FShouldShow) return;
    FShouldShow = Value;
    // CM_SHOWINGCHANGED applies the new state in Dispatch.
    if (HandleAllocated()) Perform(gcl::CM_SHOWINGCHANGED);
}

// RedrawWhat bits: 1 the frame, 2 the caption, 4 the close button glyph. Nothing is drawn while
// hidden.
void TBarFloatingWindowParent::RedrawNCArea(int RedrawWhat) {
    if (!HandleAllocated() || !IsWindowVisible(GetHandle())) return;
    HDC dc = GetWindowDC(GetHandle());
    DrawNCArea(dc, RedrawWhat);
    ReleaseDC(GetHandle(), dc);
}

TRect TBarFloatingWindowParent::GetCaptionRect(bool AdjustForBorder, bool MinusCloseButton) {
    // The caption is one pixel less than the small caption height, leaving a line for the
    // separator drawn under it. For example, a 17-pixel small caption gives 16.
    const int ch = GetSystemMetrics(SM_CYSMCAPTION) - 1;
    TRect r{0, 0, GetClientWidth(), ch};
    // The close button is a square as tall as the caption at its right end.
    if (MinusCloseButton) r.Right -= ch;
    if (AdjustForBorder && FDockableWindow) {
        const TPoint b = FDockableWindow->GetFloatingBorderSize();
        r = TRect{r.Left + b.X, r.Top + b.Y, r.Right + b.X, r.Bottom + b.Y};
    }
    return r;
}

TRect TBarFloatingWindowParent::GetCloseButtonRect(bool AdjustForBorder) {
    // The close button's square at the right end of the full caption.
    TRect r = GetCaptionRect(AdjustForBorder, false);
    r.Left = r.Right - (GetSystemMetrics(SM_CYSMCAPTION) - 1);
    return r;
}

void TBarFloatingWindowParent::DrawNCArea(HDC DC, int RedrawWhat) {
    if (!FDockableWindow) return;
    RECT r{};
    GetWindowRect(GetHandle(), &r);
    OffsetRect(&r, -r.left, -r.top);
    BOOL gradient = FALSE;
    // Gradient captions are drawn only when the system setting asks for them.
    SystemParametersInfoA(SPI_GETGRADIENTCAPTIONS, 0, &gradient, 0);
    const TPoint b = FDockableWindow->GetFloatingBorderSize();
    if (RedrawWhat & 1) {
        DrawEdge(DC, &r, EDGE_RAISED, BF_RECT);
        RECT inner = r;
        InflateRect(&inner, -2, -2);
        const int save = SaveDC(DC);
        // The raised edge is drawn and then the area between it and the client is filled with the
        // face colour, keeping the client untouched.
        ExcludeClipRect(DC, b.X, b.Y, r.right - b.X, r.bottom - b.Y);
        HBRUSH face = CreateSolidBrush(gcl::ColorToRGB(gcl::clBtnFace));
        FillRect(DC, &inner, face);
        DeleteObject(face);
        RestoreDC(DC, save);
    }
    if (!FDockableWindow->FShowCaption) return;
    const bool inactive = FDockableWindow->FInactiveCaption;
    const bool close = FDockableWindow->FCloseButton;
    TRect cr = GetCaptionRect(true, close);
    if (RedrawWhat & 2) {
        RECT c{cr.Left, cr.Top, cr.Right, cr.Bottom};
        UINT flags = DC_SMALLCAP | DC_TEXT | (inactive ? 0 : DC_ACTIVE) | (gradient ? DC_GRADIENT : 0);
        // Active or inactive as UpdateCaptionState set it. The line drawn below separates the
        // caption from the client area.
        DrawCaption(GetHandle(), DC, &c, flags);
        TRect full = GetCaptionRect(true, false);
        HPEN pen = CreatePen(PS_SOLID, 1, gcl::ColorToRGB(gcl::clBtnFace));
        HGDIOBJ old = SelectObject(DC, pen);
        MoveToEx(DC, full.Left, full.Bottom, nullptr);
        LineTo(DC, full.Right, full.Bottom);
        SelectObject(DC, old);
        DeleteObject(pen);
    }
    if (close) {
        TRect btn = GetCloseButtonRect(true);
        RECT sq{btn.Left, btn.Top, btn.Right, btn.Bottom};
        // The glyph is inset 2 pixels from the top, right and bottom. The rest of its square is
        // filled with the caption colour.
        RECT glyph{sq.left, sq.top + 2, sq.right - 2, sq.bottom - 2};
        if (RedrawWhat & 2) {
            const int colour = gradient ? (inactive ? COLOR_GRADIENTINACTIVECAPTION : COLOR_GRADIENTACTIVECAPTION)
                                        : (inactive ? COLOR_INACTIVECAPTION : COLOR_ACTIVECAPTION);
            HBRUSH cap = CreateSolidBrush(gcl::ColorToRGB(gcl::SysColor(colour)));
            const int save = SaveDC(DC);
            ExcludeClipRect(DC, glyph.left, glyph.top, glyph.right, glyph.bottom);
            FillRect(DC, &sq, cap);
            RestoreDC(DC, save);
            DeleteObject(cap);
        }
        if (RedrawWhat & 4)
            DrawFrameControl(DC, &glyph, DFC_CAPTION, DFCS_CAPTIONCLOSE | (FCloseButtonDown ? DFCS_PUSHED : 0));
    }
}

void TBarFloatingWindowParent::NCPaintProc(HWND, HDC DC, void* AppData) {
    // 7 redraws the frame, the caption and the close button.
    static_cast<TBarFloatingWindowParent*>(AppData)->DrawNCArea(DC, 7);
}

void TBarFloatingWindowParent::CloseButtonPressChanged(bool Pressed) {
    FCloseButtonDown = Pressed;
    RedrawNCArea(4);
}

// P is in window coordinates. The caption and its close button come first. Sizing zones exist only
// for resizable windows, and 0 means no special area.
int TBarFloatingWindowParent::HitTest(TPoint P) {
    TBarCustomDockableWindow* bar = FDockableWindow;
    if (bar->FShowCaption) {
        const TRect cap = GetCaptionRect(true, false);
        if (P.X >= cap.Left && P.X < cap.Right && P.Y >= cap.Top && P.Y < cap.Bottom) {
            if (!bar->FCloseButton) return HT_TB2K_CAPTION;
            const TRect btn = GetCloseButtonRect(true);
            return P.X >= btn.Left ? HT_TB2K_CLOSEBUTTON : HT_TB2K_CAPTION;
        }
    }
    if (!bar->FResizable) return 0;
    const TPoint b = bar->GetFloatingBorderSize();
    // Corner zones reach the border plus the caption height less one from each corner. For
    // example, border 4 and caption 18 give 21, so (2, 10) with corner sizing is HTTOPLEFT.
    const int k = b.X + GetSystemMetrics(SM_CYSMCAPTION) - 1;
    const int w = GetWidth();
    const int h = GetHeight();
    if (bar->FSizeOptions.Contains(tbsoCornerSizing)) {
        if (P.X < b.X) return P.Y < k ? HTTOPLEFT : P.Y >= h - k ? HTBOTTOMLEFT : HTLEFT;
        if (P.X >= w - b.X - 1) return P.Y < k ? HTTOPRIGHT : P.Y >= h - k ? HTBOTTOMRIGHT : HTRIGHT;
        if (P.Y < b.Y) return P.X < k ? HTTOPLEFT : P.X >= w - k ? HTTOPRIGHT : HTTOP;
        if (P.Y >= h - b.Y - 1) return P.X < k ? HTBOTTOMLEFT : P.X >= w - k ? HTBOTTOMRIGHT : HTBOTTOM;
    } else {
        if (P.Y < b.Y) return HTTOP;
        if (P.Y >= h - b.Y - 1) return HTBOTTOM;
        if (P.X < b.X) return HTLEFT;
        if (P.X >= w - b.X - 1) return HTRIGHT;
    }
    return 0;
}

void TBarFloatingWindowParent::Dispatch(gcl::TMessage& Message) {
    if (gcl::IsDesigning(this) || !FDockableWindow) {
        inherited::Dispatch(Message);
        return;
    }
    TBarCustomDockableWindow* bar = FDockableWindow;
    switch (Message.Msg) {
    case WM_NCCALCSIZE: {
        auto* r = reinterpret_cast<RECT*>(Message.LParam);
        TPoint tl, br;
        bar->GetFloatingNCArea(tl, br);
        r->left += tl.X;
        r->top += tl.Y;
        r->right -= br.X;
        r->bottom -= br.Y;
        Message.Result = 0;
        return;
    }
    case WM_NCPAINT:
    case WM_PRINT:
    case WM_PRINTCLIENT: HandleNCPaintAndPrint(this, Message, &NCPaintProc, this); return;
    case WM_NCHITTEST: {
        // The inherited hit test decides the client area. Every other point goes through HitTest
        // when that finds a zone.
        inherited::Dispatch(Message);
        if (Message.Result == HTCLIENT) return;
        RECT wr{};
        GetWindowRect(GetHandle(), &wr);
        const TPoint p{static_cast<short>(LOWORD(Message.LParam)) - wr.left,
                       static_cast<short>(HIWORD(Message.LParam)) - wr.top};
        if (const int code = HitTest(p)) Message.Result = code;
        return;
    }
    case WM_NCLBUTTONDOWN: {
        const int code = static_cast<int>(Message.WParam);
        if (code >= HTLEFT && code <= HTBOTTOMRIGHT && bar->FResizable) {
            // Sizing handles are numbered from HTLEFT, which maps to 0.
            bar->BeginSizing(static_cast<TBarSizeHandle>(code - HTLEFT));
            return;
        }
        if (code == HT_TB2K_CAPTION) {
            POINT p{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
            ::ScreenToClient(bar->GetHandle(), &p);
            bar->BeginMoving(p.x, p.y);
            return;
        }
        if (code == HT_TB2K_CLOSEBUTTON) {
            TRect btn = GetCloseButtonRect(true);
            TPoint tl, br;
            bar->GetFloatingNCArea(tl, br);
            // As for the docked close button: client coordinates for TrackButtonPress.
            btn = TRect{btn.Left - tl.X, btn.Top - tl.Y, btn.Right - tl.X, btn.Bottom - tl.Y};
            if (TrackButtonPress(GetHandle(), btn,
                                 TButtonPressEvent(this, &TBarFloatingWindowParent::CloseButtonPressChanged)))
                bar->Close();
            return;
        }
        break;
    }
    case WM_NCLBUTTONDBLCLK:
        if (Message.WParam == HT_TB2K_CAPTION) {
            bar->DoubleClick();
            return;
        }
        break;
    case WM_NCRBUTTONUP:
        // A right click on the frame opens the bar's context menu at the screen point.
        if (bar->HandleAllocated()) SendMessageA(bar->GetHandle(), WM_CONTEXTMENU, 0, Message.LParam);
        return;
    case WM_TIMER:
        if (Message.WParam != StayAboveOwnerTimer) break;
        KillTimer(GetHandle(), StayAboveOwnerTimer);
        // Wine reads the window system's notes of the form's return only as
        // messages are fetched, and may then raise the form over all (see
        // StayAboveOwner): a timer's message can come before them, so they
        // are taken first.
        MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
        // By now a window may stand over the form that must stay over the
        // floating window too: a message box or dialog the form owns, which
        // came up while the timer waited (a question as a file dialog
        // closes), or another program's window.
        if (OwnerOnTop()) StayAboveOwner();
        return;
    case WM_MOUSEACTIVATE:
        // Clicks do not activate the float window. It is raised instead, and in parent-form mode
        // with FActivateParent its form is activated.
        Message.Result = MA_NOACTIVATE;
        SetWindowPos(GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        if (bar->FFloatingMode == fmOnTopOfParentForm && bar->FActivateParent && FParentForm &&
            FParentForm->HandleAllocated() && GetActiveWindow() != FParentForm->GetHandle())
            SetActiveWindow(FParentForm->GetHandle());
        return;
    case WM_ACTIVATE:
        if (FParentForm && FParentForm->HandleAllocated()) {
            // The form's caption follows the float window's activation, so it looks active while
            // its floating bar is used. Activation coming from anywhere but the form is passed
            // back to the form.
            SendMessageA(FParentForm->GetHandle(), WM_NCACTIVATE, LOWORD(Message.WParam) != WA_INACTIVE, 0);
            if (LOWORD(Message.WParam) != WA_INACTIVE && reinterpret_cast<HWND>(Message.LParam) != FParentForm->GetHandle() &&
                IsWindowVisible(GetHandle()))
                SetActiveWindow(FParentForm->GetHandle());
        }
        Message.Result = 0;
        return;
    case WM_CLOSE:
        // Posted, not sent, so the form closes after this message returns.
        if (FParentForm && FParentForm->HandleAllocated()) PostMessageA(FParentForm->GetHandle(), WM_CLOSE, 0, 0);
        return;
    case gcl::CM_DIALOGKEY:
        // A plain Escape, with no Shift, Ctrl or Alt held, gives focus back to the form.
        if (Message.WParam == VK_ESCAPE && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 &&
            GetKeyState(VK_MENU) >= 0 && FParentForm) {
            FParentForm->SetFocus();
            Message.Result = 1;
            return;
        }
        break;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
        // The system's size limits are removed, so only the bar's own limits apply while sizing.
        info->ptMinTrackSize = POINT{1, 1};
        info->ptMaxTrackSize = POINT{32767, 32767};
        Message.Result = 0;
        return;
    }
    case gcl::CM_SHOWINGCHANGED: {
        // Shown only when it is showing and the bar wants it shown (SetShouldShow).
        const bool show = GetShowing() && FShouldShow;
        const UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
        SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0, flags | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        return;
    }
    case gcl::CM_TEXTCHANGED: RedrawNCArea(2); break;
    case WM_MOVE:
        inherited::Dispatch(Message);
        // The bar's OnMove also fires when its float window moves, unless held back during
        // SetParent.
        if (bar->OnMove && bar->FDisableOnMove == 0) bar->OnMove(bar);
        return;
    default: break;
    }
    inherited::Dispatch(Message);
}

namespace {
// Registers the dock class by name when the unit starts and removes it when the unit ends.
void InitBarDock() { gcl::RegisterClass(TBarDock::StaticClass()); }
void FinalizeBarDock() { gcl::UnRegisterClass(TBarDock::StaticClass()); }
} // namespace

gcl::TUnit BarDockUnit{"BarDock", &InitBarDock, &FinalizeBarDock};

} // namespace qelvo
