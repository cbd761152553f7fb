// Toolbars and the menu bar: the toolbar view and the chevron, the
// toolbar's layout inputs from its dock, hosted controls, hot tracking,
// the menu-bar keys, the program-wide shortcut list and the floating
// resize between wrap widths.
#include "toolbar/BarToolbar.h"

#include <algorithm>

#include "gcl/rtl/Scopes.h"
#include "gcl/rtl/Strings.h"

namespace qelvo {

using gcl::TPoint;
using gcl::TRect;

namespace {

// Toolbars that answer shortcuts for their form.
std::vector<TBarCustomToolbar*> GShortCutList;

// Declared here so that SyncShortCutList can hook it into the application's main window before its
// definition further down in this unnamed namespace.
bool AppShortCutHook(gcl::TMessage& Message);

// Menu bars' get-message hook: Alt+letter typed while the main form's MDI
// client (or, for Alt+hyphen, one of its children) has the focus goes to
// the main form, whose menu bar answers it. The class library has no MDI
// client window, so for its forms the hook lets every message pass as it
// is.
void MenuBarMessageHook(TThreadHookCode Code, HWND, WPARAM WParam, LPARAM LParam) {
    // Only a get-message call that takes the message off the queue is acted on. A peek that leaves
    // the message queued passes untouched, so the message is redirected once, when it is really
    // read.
    if (Code != thcGetMessage || !(WParam & PM_REMOVE)) return;
    auto* msg = reinterpret_cast<MSG*>(LParam);
    if (!msg || msg->message != WM_SYSCHAR || !msg->hwnd) return;
    gcl::TCustomForm* main = gcl::Application ? gcl::Application->GetMainForm() : nullptr;
    // The main form's handle becomes the new target, so it must exist. While any window holds the
    // mouse capture, keys are left where they are.
    if (!main || !main->HandleAllocated() || GetCapture()) return;
    const HWND client = main->GetClientHandle();
    if (!client) return;
    // Rewriting the target window before the message is dispatched sends it to the main form. This
    // happens for any WM_SYSCHAR aimed at the client itself, and for Alt+hyphen aimed at any
    // window inside the client.
    if (msg->hwnd == client || (msg->wParam == '-' && IsChild(client, msg->hwnd))) msg->hwnd = main->GetHandle();
}

} // namespace

// ==== The toolbar view ===========================================================================

GCL_IMPLEMENT_CLASS(TBarToolbarView)

TBarToolbarView::TBarToolbarView(gcl::TComponent* Owner, TBarView* ParentView, TBarCustomItem* ParentItem,
                                 gcl::TWinControl* Window, bool IsToolbar, bool Customizing, bool UsePriorityList)
    : TBarView(Owner, ParentView, ParentItem, Window, IsToolbar, Customizing, UsePriorityList),
      FToolbar(dynamic_cast<TBarCustomToolbar*>(Owner)) {}

// GetBaseSize reads the size recorded here after validating positions. The resize is skipped while
// DoArrange runs, because FInArrange is then set and a ChangeSize from inside the arrange would
// start another layout.
void TBarToolbarView::AutoSize(int AWidth, int AHeight) {
    if (!FToolbar) return;
    FToolbar->FBaseSize = GetBaseSize();
    if (FToolbar->GetAutoResize() && !FToolbar->FInArrange) FToolbar->ChangeSize(TPoint{AWidth, AHeight});
}

// The size starts at zero. A docked bar's cross axis gets the dock row's size less the bar's
// nonclient size on that axis. For example, a top dock with a 26-pixel row and nc.Y of 4 gives
// Size.Y = 22. Views without a toolbar owner fall back to the plain layout.
void TBarToolbarView::DoUpdatePositions(TPoint& Size) {
    if (!FToolbar) {
        TBarView::DoUpdatePositions(Size);
        return;
    }
    Size = TPoint{0, 0};
    if (TBarDock* dock = FToolbar->GetCurrentDock()) {
        bool full = false;
        const int row = dock->GetRowSize(FToolbar->GetEffectiveDockRow(), full);
        const TPoint nc = FToolbar->DockedNCSize(dock->IsLeftRight());
        // The max keeps a row thinner than the nonclient size from giving a negative extent.
        const int across = std::max(0, row - (dock->IsLeftRight() ? nc.X : nc.Y));
        if (dock->IsLeftRight()) Size.X = across;
        else Size.Y = across;
    }
    // A full-size bar is at least as long as its wrap offset along its own orientation, so it
    // fills the room it wraps in.
    if (FToolbar->GetFullSize()) {
        if (GetOrientation() == tbvoVertical) Size.Y = std::max(Size.Y, GetWrapOffset());
        else Size.X = std::max(Size.X, GetWrapOffset());
    }
    // While FLayoutDepth is above zero, AlignControls skips Arrange, so hosted controls moved
    // during positioning do not restart the layout. The catch keeps the count balanced when the
    // base layout throws.
    ++FToolbar->FLayoutDepth;
    try {
        TBarView::DoUpdatePositions(Size);
    } catch (...) {
        --FToolbar->FLayoutDepth;
        throw;
    }
    --FToolbar->FLayoutDepth;
}

void TBarToolbarView::InvalidatePositions() { TBarView::InvalidatePositions(); }

// With SystemFont set, or with no toolbar, the view's own font is used. Otherwise the toolbar's
// Font property drives the item measurements.
gcl::TFont* TBarToolbarView::GetFont() {
    if (!FToolbar || FToolbar->GetSystemFont()) return TBarView::GetFont();
    return FToolbar->GetFont();
}

TBarCustomItem* TBarToolbarView::GetChevronItem() { return FToolbar ? FToolbar->GetChevronItem() : nullptr; }
// A toolbar view reports no MDI button or MDI system-menu item. Both getters return null.
TBarCustomItem* TBarToolbarView::GetMDIButtonsItem() { return nullptr; }
TBarCustomItem* TBarToolbarView::GetMDISystemMenuItem() { return nullptr; }

// ==== The chevron =================================================================================

GCL_IMPLEMENT_CLASS(TBarChevronItem)

TBarChevronItem::TBarChevronItem(gcl::TComponent* AOwner)
    : TBarCustomItem(AOwner), FToolbar(dynamic_cast<TBarCustomToolbar*>(AOwner)) {
    // The submenu and no-auto-open bits are added to whatever style the base constructor left, not
    // put in its place.
    SetItemStyle(GetItemStyle() | tbisSubmenu | tbisNoAutoOpen);
    SetHint(SChevronHintText);
    // The caption is the short part of the hint with its ampersands doubled, so no character of
    // the hint becomes an accelerator.
    SetCaption(DoubleAmpersands(gcl::GetShortHint(SChevronHintText)));
}

// The chevron belongs to its toolbar's view. Without a toolbar owner it has no parent view.
TBarView* TBarChevronItem::GetChevronParentView() { return FToolbar ? FToolbar->GetView() : nullptr; }

// Every view draws the chevron with the chevron viewer, whatever the view is.
TBarItemViewerClass TBarChevronItem::GetItemViewerClass(TBarView*) { return TBarChevronItemViewer::StaticClass(); }

GCL_IMPLEMENT_CLASS(TBarChevronItemViewer)

void TBarChevronItemViewer::Paint(gcl::TCanvas* Canvas, TRect R, bool IsSelected, bool IsPushed, bool) {
    // A disabled chevron gets no edge. An enabled one gets a sunken edge when pushed, or a raised
    // edge when hot at run time only. The glyph is always drawn, turned for a vertical view.
    HDC dc = Canvas->GetHandle();
    RECT r{R.Left, R.Top, R.Right, R.Bottom};
    const bool enabled = GetItem()->GetEnabled();
    if (enabled) {
        if (IsPushed) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
        else if (IsSelected && !gcl::IsDesigning(GetView())) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    }
    DrawChevronGlyph(dc, R, GetView()->GetOrientation() == tbvoVertical, IsPushed, enabled);
}

// ==== The toolbar ==================================================================================

struct TBarCustomToolbar::TSizeData {
    // The floating frame's side handle being dragged. ResizeBegin builds this data only for left,
    // right, top and bottom.
    TBarSizeHandle Edge;
    std::vector<TPoint> Sizes;   // frame sizes, sorted along the edge's axis, largest first
    TRect Start;                 // the floating frame at the start
    // The floating border width. ResizeTrack takes it off both sides of a frame width to turn the
    // width back into a wrap width.
    int LeftBorder;
    // The wrap width that the frame last picked by ResizeTrack stands for. Only ResizeTrackAccept
    // applies it.
    int PendingWrapWidth;
    bool SizeChanged = false;
    // Which way the last track moved relative to the start size. A change of direction re-arms the
    // snap.
    bool Shrinking = false;
    bool Started = false;
    // A dead zone in pixels around the start size. ResizeBegin narrows it so that it always stays
    // smaller than the gap to the neighbouring listed sizes.
    int Snap = 12;
};

GCL_PUBLISHED(TBarCustomToolbar,
    GCL_PROP(ChevronMoveItems).Default(true),
    GCL_PROP(ChevronPriorityForNewItems).Default(tbcpHighest),
    GCL_PROP(Images),
    GCL_PROP(LinkSubitems),
    GCL_PROP(Options).Default(TBarItemOptions{}),
    GCL_PROP(MenuBar).Default(false),
    GCL_PROP(ProcessShortCuts).Default(false),
    GCL_PROP(SystemFont).Default(true),
    GCL_PROP(UpdateActions).Default(true))

TBarCustomToolbar::TBarCustomToolbar(gcl::TComponent* AOwner) : TBarCustomDockableWindow(AOwner) {}

// AfterConstruction creates the root item and the chevron through these two class getters, so a
// derived toolbar can supply other classes.
const gcl::TComponent::TMetaClassType* TBarCustomToolbar::RootItemClass() { return TBarRootItem::StaticClass(); }
const gcl::TComponent::TMetaClassType* TBarCustomToolbar::ChevronClass() { return TBarChevronItem::StaticClass(); }

TBarToolbarView* TBarCustomToolbar::CreateView() {
    // The toolbar is both the view's owner and its window. The priority list is used only outside
    // design time, the same rule SetChevronMoveItems applies.
    return TBarToolbarView::Create(this, nullptr, FItem, this, true, false, !gcl::IsDesigning(this));
}

// The order matters here. The root item must exist before the chevron links its subitems to it,
// and before CreateView passes it to the view.
void TBarCustomToolbar::AfterConstruction() {
    inherited::AfterConstruction();
    gcl::TControlStyle style = GetControlStyle();
    style.Include(gcl::csAcceptsControls);
    style.Include(gcl::csActionClient);
    style.Exclude(gcl::csCaptureMouse);
    SetControlStyle(style);
    // Toolbars size only by their edges and leave the pointer free.
    SetSizeOptions(TBarSizeOptions{});
    FItem = gcl::as<TBarRootItem>(RootItemClass()->Create(this));
    FItem->SetParentComponentField(this);
    FChevronItem = gcl::as<TBarChevronItem>(ChevronClass()->Create(this));
    FChevronItem->SetLinkSubitems(FItem);
    FView = CreateView();
    FView->SetWholePaintInCycle(true);
    FView->SetBackgroundColor(gcl::clBtnFace);
    SetColor(gcl::clBtnFace);
    // The bar keeps its position and starts at 23 by 22 pixels.
    SetBounds(GetLeft(), GetTop(), 23, 22);
}

void TBarCustomToolbar::BeforeDestruction() noexcept {
    // Clearing both flags first makes the two sync calls see "not wanted". They then remove the
    // thread hook and this bar's entry in the shortcut list. Their exceptions are swallowed
    // because the method is noexcept.
    FProcessShortCuts = false;
    FMenuBar = false;
    try {
        SyncMenuBarHook();
        SyncShortCutList();
    } catch (...) {
    }
    if (FView) {
        // Each owned object's field is nulled before the object is freed, so calls made while
        // freeing see null. AlignControls, Dispatch and GetTabOrderList all test FView. The view
        // goes first, before the chevron and root item it was built on.
        TBarToolbarView* view = FView;
        FView = nullptr;
        view->Free();
    }
    if (FChevronItem) {
        TBarChevronItem* chevron = FChevronItem;
        FChevronItem = nullptr;
        chevron->Free();
    }
    if (FItem) {
        TBarRootItem* item = FItem;
        FItem = nullptr;
        item->Free();
    }
    delete FSizeData;
    FSizeData = nullptr;
    inherited::BeforeDestruction();
}

void TBarCustomToolbar::Loaded() {
    // Controls streamed in as children with no item of their own are wrapped at the end of the
    // root item. This happens before the inherited Loaded, while CM_CONTROLCHANGE still ignores
    // them because the bar is loading.
    for (int i = 0; i < GetControlCount(); ++i)
        if (!FindControlItem(GetControls(i))) WrapControl(FItem->GetCount(), GetControls(i));
    inherited::Loaded();
}

void TBarCustomToolbar::GetChildren(gcl::TGetChildProc Proc, gcl::TComponent* Root) {
    // Items are reported before the controls, so they are streamed first.
    FItem->GetChildren(Proc, Root);
    inherited::GetChildren(Proc, Root);
}

void TBarCustomToolbar::SetChildOrder(gcl::TComponent* Child, int Order) {
    // Only items are reordered, within the root item. Other children keep their order.
    if (dynamic_cast<TBarCustomItem*>(Child)) FItem->SetChildOrder(Child, Order);
}

void TBarCustomToolbar::AlignControls(gcl::TControl*, TRect&) {
    // Child alignment is replaced by a full arrange of the bar, unless a layout is already running
    // or the view is gone.
    if (FLayoutDepth == 0 && FView) Arrange();
}

void TBarCustomToolbar::InitiateAction() {
    inherited::InitiateAction();
    if (!FUpdateActions || !FView) return;
    std::vector<TBarCustomItem*> items;
    // The items are gathered first and updated afterwards, so the update loop does not depend on
    // the viewer list staying the same while actions change items.
    for (int i = 0; i < FView->GetViewerCount(); ++i) items.push_back(FView->GetViewers(i)->GetItem());
    for (TBarCustomItem* item : items) item->InitiateAction();
}

void TBarCustomToolbar::Paint() {
    if (FView) FView->DrawViewers(GetCanvas());
}

// ---- Layout inputs ------------------------------------------------------------------------------

int TBarCustomToolbar::WrapOffsetForDock(TBarDock* Dock) {
    if (!Dock) {
        // The floating width is the bar's whole client width: the items wrap
        // before the right margin.
        if (FFloatingWrapWidth <= 0) return 0;
        // For example, a wrap width of 200 with a right margin of 4 gives 196. The floor of 1
        // keeps a positive width from turning into zero, which means "no wrapping".
        TRect margins;
        FView->GetMargins(tbvoFloating, margins);
        return std::max(1, FFloatingWrapWidth - margins.Right);
    }
    // A docked bar wraps only in wrap mode. A zero offset lets it lay out in one line.
    if (FShrinkMode != tbsmWrap) return 0;
    const bool lr = Dock->IsLeftRight();
    const TPoint nc = DockedNCSize(lr);
    const int inner = lr ? Dock->GetClientHeight() : Dock->GetClientWidth();
    // The dock's client extent along the bar's axis, less the bar's nonclient size. For example, a
    // left dock 300 high with nc.Y of 6 gives 294.
    return std::max(0, inner - (lr ? nc.Y : nc.X));
}

int TBarCustomToolbar::ChevronOffsetForDock(TBarDock* Dock) {
    // The chevron appears only in chevron mode, and only for the dock the bar is on now. For any
    // other dock the layout is computed without one.
    if (FShrinkMode != tbsmChevron || !GetDocked() || Dock != GetCurrentDock()) return 0;
    const TPoint nc = DockedNCSize(Dock->IsLeftRight());
    return std::max(0, GetCurrentSize() - (Dock->IsLeftRight() ? nc.Y : nc.X));
}

namespace {
// Floating bars lay out as floating and left or right docks as vertical. Every other dock type is
// horizontal.
TBarViewOrientation OrientationOf(TBarDockType type) {
    switch (type) {
    case dtFloating: return tbvoFloating;
    case dtLeftRight: return tbvoVertical;
    default: return tbvoHorizontal;
    }
}
} // namespace

void TBarCustomToolbar::ApplyDockToView() {
    FView->SetOrientation(OrientationOf(DockType()));
    // A chevron size of 12 is also passed to ComputeLayout in DoArrange and added in
    // GetMinShrinkSize.
    FView->SetChevronSize(12);
    // A bar placed straight on a form takes its offsets from its own width only when it does not
    // auto-resize or is anchored left and right. Otherwise both are 0 and the bar grows to fit.
    // For example, width 200 with nc.X of 4 in chevron mode gives a chevron offset of 196.
    if (!GetDocked() && !GetFloating()) {
        int chevron = 0;
        int wrap = 0;
        const gcl::TAnchors a = GetAnchors();
        if (!GetAutoResize() || (a.Contains(gcl::akLeft) && a.Contains(gcl::akRight))) {
            TPoint nc;
            CalcNCSize(nc);
            if (FShrinkMode == tbsmChevron) chevron = GetWidth() - nc.X;
            else if (FShrinkMode == tbsmWrap) wrap = GetWidth() - nc.X;
        }
        FView->SetChevronOffset(chevron);
        FView->SetWrapOffset(wrap);
    } else {
        FView->SetChevronOffset(ChevronOffsetForDock(GetCurrentDock()));
        FView->SetWrapOffset(WrapOffsetForDock(GetCurrentDock()));
    }
}

// With CanMoveControls, the view is really repositioned, and FInArrange stops AutoSize from
// calling ChangeSize back. Without it, the layout for the given dock type is only measured,
// nothing moves, and the wrapped line count is kept for ListFloatingSizes.
void TBarCustomToolbar::DoArrange(bool CanMoveControls, TBarDockType ADockType, TPoint& NewSize, TBarDock* Dock,
                                  bool AFloating) {
    if (CanMoveControls) {
        FInArrange = true;
        try {
            ApplyDockToView();
            NewSize = FView->UpdatePositions();
        } catch (...) {
            FInArrange = false;
            throw;
        }
        FInArrange = false;
        return;
    }
    TPoint base;
    TPoint size{0, 0};
    int lines = 1;
    // A floating trial ignores the dock and uses the floating wrap width.
    const int wrap = WrapOffsetForDock(AFloating ? nullptr : Dock);
    FView->ComputeLayout(false, OrientationOf(ADockType), wrap, ChevronOffsetForDock(Dock), 12, base, size, lines);
    FLastWrappedLines = lines;
    NewSize = size;
}

void TBarCustomToolbar::GetBaseSize(TPoint& Size) {
    // Validating first runs any pending layout, whose AutoSize call refreshes FBaseSize.
    FView->ValidatePositions();
    Size = FBaseSize;
}

// The minimum is the top-priority item's length along the bar, plus the nonclient size, plus the
// 12-pixel chevron. For example, a viewer 50 wide with nc.X of 8 gives 70.
void TBarCustomToolbar::GetMinShrinkSize(int& AMinimumSize) {
    TBarDock* dock = GetCurrentDock();
    const bool lr = dock && dock->IsLeftRight();
    int length = 0;
    if (TBarItemViewer* v = FView->TopPriorityViewer())
        length = lr ? v->BoundsRect.Height() : v->BoundsRect.Width();
    const TPoint nc = DockedNCSize(lr);
    AMinimumSize = length + (lr ? nc.Y : nc.X) + 12;
    // An item longer than the dock's room (a caption that grew) does not
    // hold the bar past the dock's end, where its chevron could not be
    // reached: the bar shrinks to the room and the item gives its end to
    // the chevron.
    if (dock) {
        const int room = lr ? dock->GetClientHeight() : dock->GetClientWidth();
        // For example, with 60 pixels of room the minimum becomes min(70, max(60, 8 + 12)) = 60.
        // The floor of nonclient size plus chevron still holds when the room is smaller.
        if (room > 0) AMinimumSize = std::min(AMinimumSize, std::max(room, (lr ? nc.Y : nc.X) + 12));
    }
}

void TBarCustomToolbar::ControlExistsAtPos(TPoint P, bool& Exists) {
    inherited::ControlExistsAtPos(P, Exists);
    // At run time a point over a viewer counts as a control unless its item has the
    // clicks-transparent style. Empty bar area stays false.
    if (Exists || gcl::IsDesigning(this)) return;
    TBarItemViewer* v = FView->ViewerFromPoint(P);
    Exists = v && !v->GetItem()->HasStyle(tbisClicksTransparent);
}

// ---- Properties -----------------------------------------------------------------------------------

void TBarCustomToolbar::SetChevronHint(const std::string& Value) {
    // The caption is kept in step with the hint the same way the chevron's constructor sets it.
    FChevronItem->SetHint(Value);
    FChevronItem->SetCaption(DoubleAmpersands(gcl::GetShortHint(Value)));
}

void TBarCustomToolbar::SetChevronMoveItems(bool Value) {
    if (Value == FChevronMoveItems) return;
    FChevronMoveItems = Value;
    // The priority list is used only at run time, matching CreateView.
    FView->SetUsePriorityList(Value && !gcl::IsDesigning(this));
}

void TBarCustomToolbar::SetChevronPriorityForNewItems(TBarChevronPriorityForNewItems Value) {
    FChevronPriority = Value;
    // In tbcpHighest, viewers for newly added items go to the top of the priority list.
    FView->SetNewViewersOnTop(Value == tbcpHighest);
}

void TBarCustomToolbar::SetShrinkMode(TBarShrinkMode Value) {
    if (Value == FShrinkMode) return;
    FShrinkMode = Value;
    // A docked bar's shrink mode changes the layout of its whole dock, so the dock rearranges. A
    // floating bar's layout does not read the mode, so nothing is done.
    if (GetDocked()) GetCurrentDock()->ArrangeToolbars();
    else if (!GetFloating()) Arrange();
}

void TBarCustomToolbar::SetSystemFont(bool Value) {
    if (Value == FSystemFont) return;
    FSystemFont = Value;
    // Item sizes depend on the font, so positions are invalidated before Arrange measures again.
    FView->InvalidatePositions();
    Arrange();
}

void TBarCustomToolbar::SetFloatingWrapWidth(int Value) {
    if (Value == FFloatingWrapWidth) return;
    FFloatingWrapWidth = Value;
    // Only a floating bar lays out by this width. A docked bar keeps the value for when it floats.
    if (GetFloating()) {
        ApplyDockToView();
        Arrange();
    }
}

void TBarCustomToolbar::SetProcessShortCuts(bool Value) {
    if (Value == FProcessShortCuts) return;
    FProcessShortCuts = Value;
    SyncShortCutList();
}

void TBarCustomToolbar::SetMenuBar(bool Value) {
    if (Value == FMenuBar) return;
    FMenuBar = Value;
    gcl::TControlStyle style = GetControlStyle();
    if (Value) {
        style.Include(gcl::csMenuEvents);
        FView->SetStyle(FView->GetStyle() | vsMenuBar | vsUseHiddenAccels);
    } else {
        style.Exclude(gcl::csMenuEvents);
        FView->SetStyle(static_cast<TBarViewStyle>(FView->GetStyle() & ~(vsMenuBar | vsUseHiddenAccels)));
    }
    SetControlStyle(style);
    // Outside loading, a menu bar takes menu-bar settings for full size, wrap mode, close button
    // and shortcuts. While loading, those properties keep their streamed values.
    if (!gcl::IsLoading(this)) {
        SetFullSize(Value);
        SetShrinkMode(Value ? tbsmWrap : tbsmChevron);
        SetCloseButton(!Value);
        SetProcessShortCuts(Value);
    }
    SyncMenuBarHook();
    // SetProcessShortCuts may already have synced the list, and a second sync is then a no-op.
    SyncShortCutList();
}

void TBarCustomToolbar::SyncMenuBarHook() {
    const bool wanted = FMenuBar && !gcl::IsDesigning(this);
    // FMenuBarHooked makes installing and removing the thread hook happen in pairs, once per bar.
    if (wanted == FMenuBarHooked) return;
    FMenuBarHooked = wanted;
    if (wanted) InstallThreadHook(this, &MenuBarMessageHook, TThreadHookCodes{thcGetMessage});
    else RemoveThreadHook(this, &MenuBarMessageHook);
}

// ---- Keys ----------------------------------------------------------------------------------------

bool TBarCustomToolbar::OpenByKey(char Key, bool RequirePrimaryAccel) {
    // Accelerator underlines are shown first and hidden again only when a menu opens, so a key
    // that finds nothing leaves them visible.
    FView->ShowAccelUnderlines(true);
    bool found = false;
    if (Key != '\0') {
        bool isOnly = false;
        TBarItemViewer* v = FView->FindAccelViewer(nullptr, Key, RequirePrimaryAccel, isOnly);
        if (v && v->GetItem()->GetEnabled()) {
            // An accelerator shared by no other item runs its item at once. A shared one only
            // selects and enters the menu loop, and only on a menu bar.
            if (isOnly) {
                found = true;
                FView->Select(v, false);
                FView->RunToolbarMenu(tbrmExecuteSelected);
            } else if (FMenuBar) {
                found = true;
                FView->Select(v, false);
                FView->RunToolbarMenu(0);
            }
        }
    } else if (TBarItemViewer* first = FView->FirstSelectable()) {
        found = true;
        FView->Select(first, false);
        FView->RunToolbarMenu(0);
    }
    if (found) FView->ShowAccelUnderlines(false);
    return found;
}

bool TBarCustomToolbar::TryShortCut(gcl::TMessage& Message) {
    gcl::TWMKey key(Message);
    bool handled = false;
    // The OnShortCut handler gets the key first. The root item searches its items only when the
    // handler leaves handled false.
    if (OnShortCut) OnShortCut(key, handled);
    return handled || FItem->HandleShortCutKey(key);
}

namespace {
// Whether a mouse button is held: only then is a window's hold on the mouse
// a press or a drag under way. A list that lights up the column title the
// pointer rests on holds the mouse with no button down, and the keys still
// open the menus then.
bool MouseButtonHeld() {
    // GetKeyState reports a held button with the high bit set, so the value is negative.
    for (const int button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2})
        if (GetKeyState(button) < 0) return true;
    return false;
}
} // namespace

bool TBarCustomToolbar::WMSysCommand(gcl::TMessage& Message) {
    if (!FMenuBar || !GetEnabled() || !GetShowing()) return false;
    // The low four bits of the command word belong to the system, so they are masked off.
    // Alt+Space and any system key command made while a button drags under capture are left to the
    // default handling.
    if ((Message.WParam & 0xFFF0) != SC_KEYMENU || Message.LParam == ' ' || (GetCapture() && MouseButtonHeld()))
        return false;
    char key = '\0';
    if (Message.LParam != 0) {
        const wchar_t wide = static_cast<wchar_t>(Message.LParam & 0xFFFF);
        char bytes[4] = {};
        // The key is converted with the keyboard layout's code page, or the ANSI code page when
        // that is 0. For example, LParam 'F' gives key 'F'.
        const UINT codePage = KeyboardLayoutCodePage();
        const int n = WideCharToMultiByte(codePage ? codePage : CP_ACP, 0, &wide, 1, bytes, sizeof bytes, nullptr,
                                          nullptr);
        if (n != 1) return true;   // not one character of the code page: nothing opens
        key = bytes[0];
    }
    if (!OpenByKey(key, false)) {
        // An unmatched hyphen returns Result 0 without a beep. Any other unmatched key beeps and
        // still counts as handled.
        if (key == '-') {
            Message.Result = 0;
            return true;
        }
        MessageBeep(0);
    }
    Message.Result = 1;
    return true;
}

void TBarCustomToolbar::SyncShortCutList() {
    // A bar joins the list while it processes shortcuts or is a menu bar, outside design time.
    // FShortCutsHooked keeps it in the list at most once.
    const bool wanted = (FProcessShortCuts || FMenuBar) && !gcl::IsDesigning(this);
    if (wanted == FShortCutsHooked) return;
    FShortCutsHooked = wanted;
    if (wanted) {
        // The main-window hook is installed when the first bar joins and removed when the last one
        // leaves.
        if (GShortCutList.empty() && gcl::Application) gcl::Application->HookMainWindow(&AppShortCutHook);
        GShortCutList.push_back(this);
    } else {
        GShortCutList.erase(std::remove(GShortCutList.begin(), GShortCutList.end(), this), GShortCutList.end());
        if (GShortCutList.empty() && gcl::Application) gcl::Application->UnhookMainWindow(&AppShortCutHook);
    }
}

namespace {

bool AppShortCutHook(gcl::TMessage& Message) {
    if (Message.Msg == gcl::CM_APPKEYDOWN) {
        if (GShortCutList.empty()) return false;
        // The active window's form is tried first, then the main form if it is a different form.
        auto* form = dynamic_cast<gcl::TCustomForm*>(gcl::FindControl(GetActiveWindow()));
        auto tryForm = [&Message](gcl::TCustomForm* f) {
            // A form under a modal window is disabled as a window, not as
            // a control: its shortcuts wait until the modal one is gone.
            if (!f || !f->GetEnabled() || (f->HandleAllocated() && !IsWindowEnabled(f->GetHandle()))) return false;
            // The loop walks a copy because a shortcut's code may remove bars from the list. Each
            // bar is then checked to be still listed before it is used.
            const std::vector<TBarCustomToolbar*> list = GShortCutList;
            for (TBarCustomToolbar* bar : list) {
                if (std::find(GShortCutList.begin(), GShortCutList.end(), bar) == GShortCutList.end()) continue;
                // Menu bars sit in the list for system commands as well. Only bars with
                // ProcessShortCuts set, and only those in the form that is tried, answer keys.
                if (!bar->GetProcessShortCuts() || bar->ToolWindowParentForm() != f) continue;
                if (bar->TryShortCut(Message)) {
                    Message.Result = 1;
                    return true;
                }
            }
            return false;
        };
        if (tryForm(form)) return true;
        gcl::TCustomForm* main = gcl::Application ? gcl::Application->GetMainForm() : nullptr;
        if (main != form && tryForm(main)) return true;
        return false;
    }
    if (Message.Msg == gcl::CM_APPSYSCOMMAND) {
        gcl::TCustomForm* form = gcl::Screen ? gcl::Screen->GetActiveForm() : nullptr;
        if (!form || !form->GetEnabled() || !form->GetVisible()) return false;
        // LParam carries the original system-command message. Its WParam and LParam are passed on
        // unchanged.
        auto* sys = reinterpret_cast<gcl::TMessage*>(Message.LParam);
        if (!sys) return false;
        struct TSearch {
            // The search goes depth-first through visible, enabled windowed controls. Docks and
            // toolbars that take menu events get the command, and the first nonzero result ends
            // the search.
            static bool Run(gcl::TWinControl* parent, gcl::TMessage* sys) {
                for (int i = 0; i < parent->GetControlCount(); ++i) {
                    auto* w = dynamic_cast<gcl::TWinControl*>(parent->GetControls(i));
                    if (!w || !w->GetVisible() || !w->GetEnabled()) continue;
                    if ((dynamic_cast<TBarDock*>(w) || dynamic_cast<TBarCustomToolbar*>(w)) &&
                        w->GetControlStyle().Contains(gcl::csMenuEvents)) {
                        if (w->Perform(WM_SYSCOMMAND, sys->WParam, sys->LParam) != 0) return true;
                    }
                    if (Run(w, sys)) return true;
                }
                return false;
            }
        };
        if (TSearch::Run(form, sys)) {
            Message.Result = 1;
            return true;
        }
    }
    return false;
}

} // namespace

// ---- Controls hosted as items ----------------------------------------------------------------------

void TBarCustomToolbar::WrapControl(int Index, gcl::TControl* Control) {
    // The item is owned by the toolbar's owner. At design time it takes the first free name of the
    // form TBControlItem followed by a number: if names 1 and 2 exist, it gets 3.
    TBarControlItem* item = TBarControlItem::CreateControlItem(GetOwner(), Control);
    if (gcl::IsDesigning(this) && GetOwner()) {
        for (int n = 1;; ++n) {
            const std::string name = "TBControlItem" + std::to_string(n);
            if (!GetOwner()->FindComponent(name)) {
                item->SetName(name);
                break;
            }
        }
    }
    FItem->Insert(Index, item);
}

// Only the root item's direct items are searched. The first item hosting the control is returned.
TBarControlItem* TBarCustomToolbar::FindControlItem(gcl::TControl* Control) {
    for (int i = 0; i < FItem->GetCount(); ++i)
        if (auto* ci = dynamic_cast<TBarControlItem*>(FItem->GetItem(i)); ci && ci->GetControl() == Control)
            return ci;
    return nullptr;
}

void TBarCustomToolbar::GetTabOrderList(std::vector<gcl::TWinControl*>& List) {
    inherited::GetTabOrderList(List);
    if (!FView) return;
    // Validating first brings each viewer's Show flag up to date.
    FView->ValidatePositions();
    for (int i = 0; i < FView->GetViewerCount(); ++i) {
        TBarItemViewer* v = FView->GetViewers(i);
        auto* ci = dynamic_cast<TBarControlItem*>(v->GetItem());
        // For each viewer that is shown and hosts a control, every entry that is that control, or
        // lies inside it, is taken out of the list.
        gcl::TControl* hosted = ci && v->Show ? ci->GetControl() : nullptr;
        if (!hosted) continue;
        auto inside = [hosted](gcl::TWinControl* c) {
            for (gcl::TControl* p = c; p; p = p->GetParent())
                if (p == hosted) return true;
            return false;
        };
        List.erase(std::remove_if(List.begin(), List.end(), inside), List.end());
    }
}

// ---- The mouse ---------------------------------------------------------------------------------

void TBarCustomToolbar::DoContextPopup(TPoint MousePos, bool& Handled) {
    // Hot tracking ends before the popup so no item stays lit under the menu.
    EndHotTracking();
    inherited::DoContextPopup(MousePos, Handled);
}

void TBarCustomToolbar::MouseDown(gcl::TMouseButton Button, gcl::TShiftState Shift, int X, int Y) {
    gcl::TWinControl* parent = GetParent();
    inherited::MouseDown(Button, Shift, X, Y);
    // The inherited press may start a drag that docks or floats the bar and changes its parent. In
    // that case, at design time, or for any button but the left, no menu runs.
    if (GetParent() != parent || gcl::IsDesigning(this) || Button != gcl::mbLeft) return;
    TBarItemViewer* v = FView->ViewerFromPoint(TPoint{X, Y});
    FView->Select(v, true);
    if (v && !v->GetItem()->HasStyle(tbisClicksTransparent)) {
        // While FInMouseMenu is set, WM_MOUSELEAVE leaves the hot item alone, so the item that
        // opened the menu stays lit.
        FInMouseMenu = true;
        try {
            FView->RunToolbarMenu(tbrmMouseDown);
        } catch (...) {
            FInMouseMenu = false;
            throw;
        }
        FInMouseMenu = false;
    }
}

void TBarCustomToolbar::MouseMove(gcl::TShiftState Shift, int X, int Y) {
    // While the view is modal, the running menu owns the selection, so the mouse does not move it.
    if (!gcl::IsDesigning(this) && !(FView->GetState() & vsModal)) {
        POINT p{X, Y};
        ::ClientToScreen(GetHandle(), &p);
        const TPoint pt{p.x, p.y};
        FView->UpdateSelection(&pt, true);
        TBarItemViewer* v = FView->GetSelected();
        std::string hint;
        if (v && !v->GetItem()->GetEffectiveOptions().Contains(tboLongHintInMenuOnly)) hint = v->GetItem()->GetHint();
        SetHint(hint);
        // Asking for a leave notice each move makes WM_MOUSELEAVE arrive and end hot tracking.
        CallTrackMouseEvent(GetHandle(), TME_LEAVE);
    }
    inherited::MouseMove(Shift, X, Y);
}

void TBarCustomToolbar::EndHotTracking() {
    // A press on this bar keeps its item hot while the mouse is away; a
    // capture elsewhere (another bar's drag) does not: the leave is the
    // last notice this bar gets.
    if (::GetCapture() != GetHandle() && FView && !(FView->GetState() & vsModal)) FView->UpdateSelection(nullptr, true);
}

void TBarCustomToolbar::WndProc(gcl::TMessage& Message) {
    // While a whole paint is pending, this bar's own erase is swallowed. The next real paint draws
    // into a memory buffer and is copied to the window in one step.
    if (FView && FView->GetWholePaintPending() && HandleAllocated()) {
        const HWND wnd = GetHandle();
        if (Message.Msg == WM_ERASEBKGND && WindowFromDC(reinterpret_cast<HDC>(Message.WParam)) == wnd) {
            Message.Result = 1;
            return;
        }
        // The nested erase and paint carry the memory DC in WParam. That DC belongs to no window
        // and WParam is nonzero, so both pass through to the normal handlers.
        if (Message.Msg == WM_PAINT && Message.WParam == 0) {
            PAINTSTRUCT ps{};
            const HDC dc = BeginPaint(wnd, &ps);
            // Taking the pending flag before the nested messages are sent keeps them from entering
            // this branch again.
            FView->TakeWholePaint();
            RECT client{};
            ::GetClientRect(wnd, &client);
            try {
                // An empty client area draws nothing, but BeginPaint and EndPaint still end the
                // paint request.
                if (client.right > 0 && client.bottom > 0) {
                    const gcl::TPaintBuffer buffer(dc, client.right, client.bottom);
                    const HDC memDC = buffer.GetDC();
                    SendMessageA(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memDC), 0);
                    const gcl::TFlagScope whole(FView->PaintingWholeFlag());
                    SendMessageA(wnd, WM_PAINT, reinterpret_cast<WPARAM>(memDC), 0);
                    BitBlt(dc, 0, 0, client.right, client.bottom, memDC, 0, 0, SRCCOPY);
                }
            } catch (...) {
                EndPaint(wnd, &ps);
                throw;
            }
            // A layout or repaint asked for while it painted gets a paint of
            // its own.
            EndPaint(wnd, &ps);
            return;
        }
    }
    inherited::WndProc(Message);
}

void TBarCustomToolbar::Dispatch(gcl::TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETOBJECT:
        if (FView && FView->HandleWMGetObject(Message)) return;
        break;
    case WM_SYSCOMMAND:
        // System commands never reach the inherited handler. An unhandled one returns Result 0.
        if (WMSysCommand(Message)) return;
        Message.Result = 0;
        return;
    case gcl::CM_DIALOGKEY:
        // Pressing Alt shows a menu bar's accelerator underlines.
        if (FMenuBar && Message.WParam == VK_MENU) FView->ShowAccelUnderlines(true);
        break;
    case gcl::CM_DIALOGCHAR:
        // Only bars that are not menu bars open by plain dialog characters, and only on a primary
        // accelerator. Menu bars get their keys through WM_SYSCOMMAND.
        if (!FMenuBar && GetEnabled() && GetShowing() && Message.WParam != 0 &&
            OpenByKey(static_cast<char>(Message.WParam), true)) {
            Message.Result = 1;
            return;
        }
        break;
    case gcl::CM_COLORCHANGED:
        if (FView) FView->SetBackgroundColor(GetColor());
        break;
    case gcl::CM_FONTCHANGED:
        inherited::Dispatch(Message);
        // Only a bar that uses its own font re-lays out for a font change.
        if (!FSystemFont) Arrange();
        return;
    case gcl::CM_WININICHANGE:
        inherited::Dispatch(Message);
        // A change of nonclient metrics reloads the menu font and lays the bar out again.
        if (Message.WParam == SPI_SETNONCLIENTMETRICS) {
            LoadMenuFont();
            FView->InvalidatePositions();
            Arrange();
        }
        return;
    case gcl::CM_SHOWHINTCHANGED:
        inherited::Dispatch(Message);
        // The vsAlwaysShowHints bit mirrors ShowHint, and the other style bits stay as they are.
        FView->SetStyle(static_cast<TBarViewStyle>((FView->GetStyle() & ~vsAlwaysShowHints) |
                                                   (GetShowHint() ? vsAlwaysShowHints : 0)));
        return;
    case gcl::CM_HINTSHOW: {
        auto* info = reinterpret_cast<gcl::THintInfo*>(Message.LParam);
        TBarItemViewer* v = FView->ViewerFromPoint(info->CursorPos);
        if (v && !gcl::IsRectEmpty(v->BoundsRect)) {
            // The hint's cursor rectangle is the viewer's bounds, so the hint belongs to that one
            // viewer. A point over no viewer gives an empty hint.
            info->CursorRect = v->BoundsRect;
            info->HintStr = v->GetHintText();
            // The viewer may prepare a hint of its own (a drawn one).
            v->Dispatch(Message);
        } else {
            info->HintStr.clear();
        }
        return;
    }
    case gcl::CM_CONTROLCHANGE:
        inherited::Dispatch(Message);
        // A control added with a nonzero LParam is wrapped at the end, unless it already has an
        // item. While loading, Loaded wraps such controls instead.
        if (Message.LParam && !gcl::IsLoading(this)) {
            auto* control = reinterpret_cast<gcl::TControl*>(Message.WParam);
            if (control && !FindControlItem(control)) WrapControl(FItem->GetCount(), control);
        }
        return;
    case gcl::CM_CONTROLLISTCHANGE:
        inherited::Dispatch(Message);
        if (!Message.LParam && FItem) {
            auto* control = reinterpret_cast<gcl::TControl*>(Message.WParam);
            // Every item hosting the removed control is freed. KeepControl makes the control
            // outlive its item.
            while (TBarControlItem* ci = control ? FindControlItem(control) : nullptr) {
                ci->SetKeepControl(true);
                ci->Free();
            }
        }
        return;
    case WM_SETCURSOR:
        if (!gcl::IsDesigning(this) && LOWORD(Message.LParam) == HTCLIENT &&
            reinterpret_cast<HWND>(Message.WParam) == GetHandle()) {
            POINT p{};
            GetCursorPos(&p);
            const TPoint pt{p.x, p.y};
            if (!(FView->GetState() & vsModal)) FView->UpdateSelection(&pt, true);
            HCURSOR cursor = nullptr;
            if (TBarItemViewer* v = FView->GetSelected()) v->GetCursor(v->ScreenToClient(pt), cursor);
            if (cursor) {
                ::SetCursor(cursor);
                Message.Result = 1;
                return;
            }
        }
        break;
    case gcl::CM_MOUSELEAVE:
        EndHotTracking();
        break;
    case WM_MOUSELEAVE:
        // While a mouse-started menu runs, the leave is ignored so the item that opened it stays
        // hot.
        if (!FInMouseMenu) EndHotTracking();
        break;
    case WM_NCMOUSEMOVE:
        EndHotTracking();
        // Over the border, tracking ends and the hint is cleared.
        SetHint("");
        break;
    case WM_CANCELMODE:
        inherited::Dispatch(Message);
        // A running menu loop is cancelled along with the mode.
        if (FView && (FView->GetState() & vsModal)) FView->CancelMode();
        return;
    default: break;
    }
    inherited::Dispatch(Message);
}

// ---- Position data ----------------------------------------------------------------------------------

void TBarCustomToolbar::ReadPositionData(const TBarReadPositionData& Data) {
    inherited::ReadPositionData(Data);
    // A missing value reads as 0, which means a one-line floating layout.
    SetFloatingWrapWidth(ReadPositionInt(Data, GetName(), SPosFloatRightX, 0));
}

void TBarCustomToolbar::WritePositionData(const TBarWritePositionData& Data) {
    inherited::WritePositionData(Data);
    WritePositionInt(Data, GetName(), SPosFloatRightX, FFloatingWrapWidth);
}

// ---- Resizing a floating bar -----------------------------------------------------------------------

void TBarCustomToolbar::ListFloatingSizes(std::vector<TPoint>& List) {
    // This walks down from the one-line layout. A trial that comes out wider than its width ends
    // the list. An exact fit is recorded, replacing the last entry when the line count is the
    // same, but never the first. A narrower result jumps straight to that width.
    List.clear();
    std::vector<int> lines;
    const int saved = FFloatingWrapWidth;
    FFloatingWrapWidth = 0;
    try {
        TPoint size;
        DoArrange(false, dtFloating, size, nullptr, true);
        List.push_back(size);
        lines.push_back(FLastWrappedLines);
        TRect margins;
        FView->GetMargins(tbvoFloating, margins);
        const int minWidth = margins.Left + margins.Right;
        int trial = size.X - 1;
        while (trial >= minWidth && trial > 0) {
            FFloatingWrapWidth = trial;
            TPoint s;
            DoArrange(false, dtFloating, s, nullptr, true);
            if (s.X > trial) break;
            if (s.X == trial) {
                if (FLastWrappedLines == lines.back() && List.size() > 1) {
                    List.back() = s;
                } else {
                    List.push_back(s);
                    lines.push_back(FLastWrappedLines);
                }
                --trial;
            } else {
                trial = s.X;
            }
        }
    } catch (...) {
        // The saved wrap width comes back even when a trial layout throws.
        FFloatingWrapWidth = saved;
        throw;
    }
    FFloatingWrapWidth = saved;
}

void TBarCustomToolbar::ResizeBegin(TBarSizeHandle SizeHandle) {
    delete FSizeData;
    FSizeData = nullptr;
    // Only the four sides resize by wrap widths. Corners leave no data, so ResizeTrack does
    // nothing.
    if (SizeHandle != twshLeft && SizeHandle != twshRight && SizeHandle != twshTop && SizeHandle != twshBottom) return;
    TBarFloatingWindowParent* fp = GetFloatParent();
    if (!fp) return;
    auto* d = new TSizeData;
    FSizeData = d;
    d->Edge = SizeHandle;
    d->Start = TRect{fp->GetLeft(), fp->GetTop(), fp->GetLeft() + fp->GetWidth(), fp->GetTop() + fp->GetHeight()};
    d->LeftBorder = GetFloatingBorderSize().X;
    d->PendingWrapWidth = FFloatingWrapWidth;
    ListFloatingSizes(d->Sizes);
    const TPoint nc = FloatingNCSize();
    // The listed sizes are client sizes, and the floating nonclient size turns them into frame
    // sizes comparable to Start.
    for (TPoint& p : d->Sizes) p = TPoint{p.X + nc.X, p.Y + nc.Y};
    const bool byHeight = SizeHandle == twshTop || SizeHandle == twshBottom;
    // The sizes are sorted largest first along the dragged axis. The stable sort keeps list order
    // among equal sizes.
    std::stable_sort(d->Sizes.begin(), d->Sizes.end(),
                     [byHeight](TPoint a, TPoint b) { return byHeight ? a.Y > b.Y : a.X > b.X; });
    const int cur = byHeight ? d->Start.Height() : d->Start.Width();
    for (size_t i = 0; i < d->Sizes.size(); ++i) {
        const int v = byHeight ? d->Sizes[i].Y : d->Sizes[i].X;
        if (v != cur) continue;
        // For example, at a start of 200 with neighbours 230 and 190, Snap becomes min(12, 29, 9)
        // = 9.
        if (i > 0) d->Snap = std::min(d->Snap, std::abs((byHeight ? d->Sizes[i - 1].Y : d->Sizes[i - 1].X) - cur) - 1);
        if (i + 1 < d->Sizes.size())
            d->Snap = std::min(d->Snap, std::abs((byHeight ? d->Sizes[i + 1].Y : d->Sizes[i + 1].X) - cur) - 1);
    }
    d->Snap = std::max(d->Snap, 0);
}

void TBarCustomToolbar::ResizeTrack(TRect& Rect, const TRect& OrgRect) {
    TSizeData* d = FSizeData;
    if (!d || d->Sizes.empty()) return;
    POINT c{};
    GetCursorPos(&c);
    const int x = c.x - d->Start.Left;
    const int y = c.y - d->Start.Top;
    const bool byHeight = d->Edge == twshTop || d->Edge == twshBottom;
    int desired = 0;
    switch (d->Edge) {
    // Left and top edges measure from the far side. For example, a 300-wide frame whose left edge
    // is dragged 40 pixels right gives 260.
    case twshLeft: desired = d->Start.Width() - x; break;
    case twshTop: desired = d->Start.Height() - y; break;
    case twshRight: desired = x; break;
    default: desired = y; break;
    }
    const int startSize = byHeight ? d->Start.Height() : d->Start.Width();
    const bool shrinking = desired < startSize;
    // On the first move, and whenever the direction flips, a size within Snap of the start stays
    // at the start.
    if (!d->Started || shrinking != d->Shrinking) {
        if (std::abs(desired - startSize) <= d->Snap) desired = startSize;
    }
    d->Started = true;
    d->Shrinking = shrinking;
    auto along = [byHeight](TPoint p) { return byHeight ? p.Y : p.X; };
    const TPoint* pick = nullptr;
    // Growing picks the smallest size larger than the wanted one, or the largest when none is
    // larger. Shrinking picks the largest size that fits, or the smallest when none fits. For
    // example, with 300, 200 and 150, a wanted 220 gives 300 when growing and 200 when shrinking.
    if (!shrinking) {
        for (size_t i = d->Sizes.size(); i-- > 0;)
            if (along(d->Sizes[i]) > desired) {
                pick = &d->Sizes[i];
                break;
            }
        if (!pick) pick = &d->Sizes.front();
    } else {
        for (const TPoint& p : d->Sizes)
            if (along(p) <= desired) {
                pick = &p;
                break;
            }
        if (!pick) pick = &d->Sizes.back();
    }
    Rect = OrgRect;
    // The dragged edge moves and the opposite edge stays. Both dimensions come from the picked
    // size.
    if (d->Edge == twshLeft) Rect.Left = Rect.Right - pick->X;
    else Rect.Right = Rect.Left + pick->X;
    if (d->Edge == twshTop) Rect.Top = Rect.Bottom - pick->Y;
    else Rect.Bottom = Rect.Top + pick->Y;
    d->SizeChanged = Rect != OrgRect;
    // The widest entry is the one-line layout.
    const int widest = std::max_element(d->Sizes.begin(), d->Sizes.end(), [](TPoint a, TPoint b) {
                           return a.X < b.X;
                       })->X;
    // The widest size stands for wrap width 0. Any other size stands for its frame width less both
    // borders.
    d->PendingWrapWidth = pick->X == widest ? 0 : pick->X - 2 * d->LeftBorder;
}

void TBarCustomToolbar::ResizeTrackAccept() {
    // SetFloatingWrapWidth re-arranges the bar when it is floating.
    if (FSizeData) SetFloatingWrapWidth(FSizeData->PendingWrapWidth);
}

void TBarCustomToolbar::ResizeEnd() {
    // ResizeBegin also frees any data left from a resize that never reached this call.
    delete FSizeData;
    FSizeData = nullptr;
}

namespace {
// The class is registered when the unit starts and unregistered when it finishes, through
// BarToolbarUnit.
void InitBarToolbar() { gcl::RegisterClass(TBarCustomToolbar::StaticClass()); }
void FinalizeBarToolbar() { gcl::UnRegisterClass(TBarCustomToolbar::StaticClass()); }
} // namespace

gcl::TUnit BarToolbarUnit{"BarToolbar", &InitBarToolbar, &FinalizeBarToolbar};

} // namespace qelvo
