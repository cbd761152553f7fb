// Views: the viewer list and its upkeep from the items' change
// notifications, queries, selection, keyboard and accelerators, the end of
// a modal menu, view timers, scrolling, painting and the toolbar font.
#include "toolbar/BarItem.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "gcl/Forms.h"
#include "gcl/rtl/Strings.h"

namespace qelvo {

using gcl::is;

using gcl::TCanvas;
using gcl::TComponent;
using gcl::TPoint;
using gcl::TRect;

GCL_IMPLEMENT_CLASS(TBarView)

// ---- Construction ---------------------------------------------------------------------

TBarView::TBarView(TComponent* Owner, TBarView* ParentView, TBarCustomItem* ParentItem, gcl::TWinControl* Window,
                   bool IsToolbar, bool Customizing, bool UsePriorityList)
    : TComponent(Owner),
      FCustomizing(Customizing),
      FIsPopup(!IsToolbar),
      FIsToolbar(IsToolbar),
      FParentView(ParentView),
      FParentItem(ParentItem),
      FUsePriorityList(UsePriorityList),
      FWindow(Window) {}

TBarView::~TBarView() = default;

// Registers for the parent item's change events and its free notification before anything else, so
// the view hears both item edits and the item's destruction. RefreshShownItem then resolves the
// shown item and builds the first viewer list.
void TBarView::AfterConstruction() {
    inherited::AfterConstruction();
    if (FParentItem) {
        FParentItem->RegisterNotification(TBarItemChangeHandler(this, &TBarView::ParentItemChanged));
        FParentItem->FreeNotification(this);
    }
    RefreshShownItem();
}

// The order matters. Child popups close first. The change handlers are unregistered before any
// viewer is freed, so no notification reaches a half-torn view. The priority list and selection
// are emptied before FreeViewers because both hold pointers into the viewer list. The two calls
// that may throw are wrapped, since this method is noexcept.
void TBarView::BeforeDestruction() noexcept {
    try {
        CloseChildPopups();
    } catch (...) {
    }
    ReleaseAccObject();
    // A toolbar parent is told to skip animation and to repaint its open viewer, so the item that
    // opened this popup is redrawn without its pushed look.
    if (FParentView && FParentView->FIsToolbar) {
        FParentView->FState |= vsNoAnimation;
        if (FParentView->FOpenViewer) FParentView->Invalidate(FParentView->FOpenViewer);
    }
    if (FParentItem) FParentItem->UnregisterNotification(TBarItemChangeHandler(this, &TBarView::ParentItemChanged));
    if (FShownItem) FShownItem->UnregisterNotification(TBarItemChangeHandler(this, &TBarView::ShownItemChanged));
    inherited::BeforeDestruction();
    FPriorityList.clear();
    FSelected = nullptr;
    FreeViewers();
    if (FParentView) {
        try {
            FParentView->RaiseAccFocus();
        } catch (...) {
        }
    }
}

// Swaps the list out before freeing. While each viewer's Free runs, FViewers is already empty, so
// IndexOf or ForgetViewer called back from a viewer find no stale entry.
void TBarView::FreeViewers() noexcept {
    std::vector<TBarItemViewer*> viewers;
    viewers.swap(FViewers);
    for (TBarItemViewer* v : viewers) v->Free();
}

// On removal, every pointer to the departing component is cleared. When the child popup window
// goes, the open view and open viewer are cleared with it, because only the window carries a free
// notification (see RecordOpenPopup).
void TBarView::Notification(TComponent* AComponent, gcl::TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation != gcl::opRemove) return;
    if (AComponent == FOpenChildWindow) {
        FOpenChildWindow = nullptr;
        FOpenChildView = nullptr;
        FOpenViewer = nullptr;
    }
    if (AComponent == FChevronParentView) FChevronParentView = nullptr;
    // When the shown item is the parent item itself, the next branch handles it, so that branch
    // also unregisters the change handler.
    if (AComponent == FShownItem && AComponent != FParentItem) {
        FShownItem = nullptr;
        RebuildViewers();
    }
    if (AComponent == FParentItem) {
        FParentItem = nullptr;
        if (FShownItem) FShownItem->UnregisterNotification(TBarItemChangeHandler(this, &TBarView::ShownItemChanged));
        FShownItem = nullptr;
        RebuildViewers();
        // Losing the parent item leaves this view with nothing to show, so the parent view is
        // asked to close its child popups.
        if (FParentView) FParentView->CloseChildPopups();
    }
}

// Moves the free notification to the new chevron parent, so Notification clears the pointer if
// that view is destroyed.
void TBarView::SetChevronParentView(TBarView* Value) {
    if (Value == FChevronParentView) return;
    if (FChevronParentView) FChevronParentView->RemoveFreeNotification(this);
    FChevronParentView = Value;
    if (Value) Value->FreeNotification(this);
}

void TBarView::RecordOpenPopup(gcl::TWinControl* Window, TBarView* View, TBarItemViewer* Viewer) {
    FOpenChildWindow = Window;
    FOpenChildView = View;
    FOpenViewer = Viewer;
    if (Window) Window->FreeNotification(this);
}

// ---- The viewer list ------------------------------------------------------------------

void TBarView::RefreshShownItem() {
    // The shown item is the parent's SubitemsSource, which may be a different item from the
    // parent. When it has not changed, the method returns early and the viewers are not rebuilt.
    TBarCustomItem* item = FParentItem ? FParentItem->SubitemsSource() : nullptr;
    if (item == FShownItem) return;
    CloseChildPopups();
    if (FShownItem) {
        FShownItem->UnregisterNotification(TBarItemChangeHandler(this, &TBarView::ShownItemChanged));
        // The free notification is kept when the shown item is the parent item, because
        // AfterConstruction registered it for the parent and it must outlive this switch.
        if (FShownItem != FParentItem) FShownItem->RemoveFreeNotification(this);
    }
    FShownItem = item;
    if (item) {
        item->RegisterNotification(TBarItemChangeHandler(this, &TBarView::ShownItemChanged));
        item->FreeNotification(this);
    }
    RebuildViewers();
    // Actions are not initiated while the new item is still loading.
    if (item && !item->GetComponentState().Contains(gcl::csLoading)) InitiateActions();
}

void TBarView::InitiateActions() {
    // Works on a copy, because an InitiateAction handler may add or remove viewers and so change
    // FViewers during the loop.
    const std::vector<TBarItemViewer*> viewers = FViewers;
    for (size_t i = 0; i < viewers.size(); ++i) {
        TBarItemViewer* v = viewers[i];
        // A viewer still in its place is there; only after a handler
        // changed the viewers is it searched for (a search each made a
        // menu of thousands of items grow with their square).
        const bool there = (i < FViewers.size() && FViewers[i] == v) ||
                           std::find(FViewers.begin(), FViewers.end(), v) != FViewers.end();
        if (there) v->GetItem()->InitiateAction();
    }
}

// Builds the list in a fixed order: the MDI system menu viewers, the shown item's sub-items, the
// MDI buttons, then the chevron. Only the shown item's viewers join the priority list. The leading
// and trailing counts mark the extras so later insertions land between them. Example: one system
// menu viewer, three items, three buttons and a chevron give leading 1, trailing 4 and count 8, so
// new items go into the range [1, 4).
void TBarView::RebuildViewers() {
    // Popups are closed and the selection dropped before the viewers are freed, so no pointer into
    // the old list survives.
    CloseChildPopups();
    Select(nullptr, false);
    InvalidatePositions();
    FPriorityList.clear();
    FOpenViewer = nullptr;
    FreeViewers();
    FLeadingExtraViewers = 0;
    FTrailingExtraViewers = 0;
    if (TBarCustomItem* sysMenu = GetMDISystemMenuItem())
        FLeadingExtraViewers = AddItemViewers(GetViewerCount(), sysMenu, 0, false, false);
    if (FShownItem)
        for (int i = 0; i < FShownItem->GetCount(); ++i)
            AddItemViewers(GetViewerCount(), FShownItem->GetItem(i), 0, true, false);
    if (TBarCustomItem* buttons = GetMDIButtonsItem())
        for (int i = 0; i < buttons->GetCount(); ++i)
            FTrailingExtraViewers += AddItemViewers(GetViewerCount(), buttons->GetItem(i), 0, false, false);
    if (TBarCustomItem* chevron = GetChevronItem())
        FTrailingExtraViewers += AddItemViewers(GetViewerCount(), chevron, 0, false, false);
}

// Returns how many viewers were inserted at Index. That count is the item's own viewer plus, for
// an embedded group, its sub-items inserted right after it at GroupLevel + 1, recursively.
// Example: a group holding two plain items, added at index 5, puts viewers at 5 (level 0), 6 and 7
// (level 1) and returns 3. Groups are not expanded while customizing.
int TBarView::AddItemViewers(int Index, TBarCustomItem* Item, int GroupLevel, bool AddToPriorityList,
                             bool TopOfPriorityList) {
    // Nesting deeper than ten levels yields no viewer at all and a count of 0.
    if (GroupLevel > 10) return 0;
    TBarItemViewer* viewer = Item->GetItemViewerClass(this)->Create(this, Item, GroupLevel);
    FViewers.insert(FViewers.begin() + Index, viewer);
    if (AddToPriorityList && FUsePriorityList) {
        // With TopOfPriorityList, each viewer is pushed to the front in turn. A group's sub-items
        // are inserted after the group, so they end up ahead of it in the priority list.
        if (TopOfPriorityList) FPriorityList.insert(FPriorityList.begin(), viewer);
        else FPriorityList.push_back(viewer);
    }
    int count = 1;
    if (!FCustomizing && Item->HasStyle(tbisEmbeddedGroup)) {
        TBarCustomItem* source = Item->SubitemsSource();
        for (int i = 0; i < source->GetCount(); ++i)
            count += AddItemViewers(Index + count, source->GetItem(i), GroupLevel + 1, AddToPriorityList,
                                    TopOfPriorityList);
    }
    return count;
}

// Handles an insertion notice from Sender. The new item's viewers are placed just before the
// viewer of its next sibling at the same level, or at the end of the range when no such sibling
// viewer exists. New viewers go to the top of the priority list only when FNewViewersOnTop is set
// and the item is not loading.
void TBarView::AddViewersOfItem(TBarCustomItem* Sender, int Index, TBarCustomItem* Item) {
    InvalidatePositions();
    const bool top = !Item->GetComponentState().Contains(gcl::csLoading) && FNewViewersOnTop;
    TBarCustomItem* next = Index + 1 < Sender->GetCount() ? Sender->GetItem(Index + 1) : nullptr;
    const int count = GetViewerCount();
    // Inserts the viewers in the range [start, end) of level; false when
    // the item already has a viewer there.
    auto insertIn = [&](int start, int end, int level) {
        // A viewer of the same item at the same level means the insertion is already reflected, so
        // nothing is added.
        for (int i = start; i < end; ++i)
            if (FViewers[size_t(i)]->GetItem() == Item && FViewers[size_t(i)]->GetGroupLevel() == level) return false;
        int at = end;
        if (next)
            for (int i = start; i < end; ++i)
                if (FViewers[size_t(i)]->GetItem() == next && FViewers[size_t(i)]->GetGroupLevel() == level) {
                    at = i;
                    break;
                }
        AddItemViewers(at, Item, level, true, top);
        return true;
    };
    if (Sender == FShownItem) {
        insertIn(FLeadingExtraViewers, count - FTrailingExtraViewers, 0);
        return;
    }
    if (FCustomizing) return;   // groups are not expanded
    // For a nested Sender, each of its group viewers is tried in turn. The item goes under the
    // first one whose children do not already hold it, then the method returns.
    for (int g = 0; g < count; ++g) {
        TBarItemViewer* group = FViewers[size_t(g)];
        if (group->GetItem() != Sender) continue;
        const int level = group->GetGroupLevel();
        int end = g + 1;
        while (end < count && FViewers[size_t(end)]->GetGroupLevel() > level) ++end;
        // Mirrors the depth limit in AddItemViewers, so a level beyond ten is never attempted.
        if (level + 1 <= 10 && insertIn(g + 1, end, level + 1)) return;
    }
}

// Removes each viewer of Item together with the deeper-level viewers that follow it, which are its
// embedded sub-items. Index i is not advanced after a removal, because the next viewer shifts into
// place i.
void TBarView::RemoveViewersOfItem(TBarCustomItem* Item) {
    InvalidatePositions();
    for (int i = 0; i < GetViewerCount();) {
        if (FViewers[size_t(i)]->GetItem() != Item) {
            ++i;
            continue;
        }
        const int level = FViewers[size_t(i)]->GetGroupLevel();
        RemoveViewerAt(i);
        while (i < GetViewerCount() && FViewers[size_t(i)]->GetGroupLevel() > level) RemoveViewerAt(i);
    }
}

// Drops the selection without calling Leaving on the viewer, and closes child popups when the
// viewer is the one that opened them.
void TBarView::ForgetViewer(TBarItemViewer* Viewer) {
    if (FSelected == Viewer) FSelected = nullptr;
    if (FOpenViewer == Viewer) CloseChildPopups();
}

void TBarView::RemoveViewerAt(int Index) {
    TBarItemViewer* viewer = FViewers[size_t(Index)];
    ForgetViewer(viewer);
    FPriorityList.erase(std::remove(FPriorityList.begin(), FPriorityList.end(), viewer), FPriorityList.end());
    FViewers.erase(std::find(FViewers.begin(), FViewers.end(), viewer));
    viewer->Free();
}

// Replaces the viewer in place, keeping its index, group level and spot in the priority list. The
// viewer class is asked for again, so the item may now get a different kind of viewer.
void TBarView::RenewViewer(int Index) {
    TBarItemViewer* old = FViewers[size_t(Index)];
    ForgetViewer(old);
    TBarItemViewer* viewer = old->GetItem()->GetItemViewerClass(this)->Create(this, old->GetItem(),
                                                                             old->GetGroupLevel());
    FViewers[size_t(Index)] = viewer;
    std::replace(FPriorityList.begin(), FPriorityList.end(), old, viewer);
    old->Free();
}

void TBarView::RaisePriority(TBarItemViewer* Viewer) {
    if (FChevronParentView) {
        // A chevron popup lists the parent bar's viewers without its leading extras, so its index
        // is shifted by them. Example: with one system menu viewer on the bar, index 0 here is
        // index 1 there.
        int index = IndexOf(Viewer) + FChevronParentView->FLeadingExtraViewers;
        if (index >= 0 && index < FChevronParentView->GetViewerCount())
            FChevronParentView->RaisePriority(FChevronParentView->GetViewers(index));
    } else if (FUsePriorityList) {
        auto it = std::find(FPriorityList.begin(), FPriorityList.end(), Viewer);
        if (it != FPriorityList.end()) {
            FPriorityList.erase(it);
            FPriorityList.insert(FPriorityList.begin(), Viewer);
            // A viewer already laid out and on the bar needs no relayout after moving to the
            // front.
            if (!(FValidated && !Viewer->OffEdge)) UpdatePositions();
        }
    }
    // The parent's open viewer is raised too, so the whole path of menus leading here gains
    // priority.
    if (FParentView && FParentView->FOpenViewer) FParentView->RaisePriority(FParentView->FOpenViewer);
}

void TBarView::SetUsePriorityList(bool Value) {
    if (Value == FUsePriorityList) return;
    FUsePriorityList = Value;
    // The priority list is filled only while viewers are added, so switching it needs a full
    // rebuild.
    RebuildViewers();
}

void TBarView::ParentItemChanged(TBarCustomItem*, bool, TBarItemChangedAction Action, int, TBarCustomItem*) {
    // A subitems change may move SubitemsSource, so the shown item is resolved again. Image
    // changes are handled here only when the shown item is a separate item; otherwise
    // ShownItemChanged receives the same event on the same item.
    if (Action == tbicSubitemsChanged) RefreshShownItem();
    else if (Action == tbicSubMenuImagesChanged && FShownItem != FParentItem) InvalidateChain();
}

void TBarView::ShownItemChanged(TBarCustomItem* Sender, bool Relayed, TBarItemChangedAction Action, int Index,
                                TBarCustomItem* Item) {
    // Each action that changes layout ends in ValidateWhenIdle, which lays out at once unless an
    // update is pending or something is loading. A name change returns without touching layout.
    switch (Action) {
    case tbicInserted: AddViewersOfItem(Sender, Index, Item); break;
    case tbicDeleting: RemoveViewersOfItem(Item); break;
    case tbicSubitemsChanged:
        // A subitems change from Sender itself needs nothing here. The viewer list is rebuilt only
        // when the change was relayed.
        if (Relayed) RebuildViewers();
        break;
    case tbicSubitemsBeginUpdate: BeginUpdate(); break;
    // EndUpdate already calls ValidateWhenIdle when the last update ends, so the shared call below
    // is skipped.
    case tbicSubitemsEndUpdate: EndUpdate(); return;   // EndUpdate validates itself
    case tbicInvalidate:
        // Iterates over a copy, in case repainting changes the list.
        for (TBarItemViewer* v : std::vector<TBarItemViewer*>(FViewers))
            if (v->GetItem() == Item) Invalidate(v);
        break;
    case tbicInvalidateAndResize:
        // Laid out at once, the bar repaints whole only when a viewer
        // moved (the layout pass paints it then); otherwise the item alone
        // repaints (a caption in italics, a new glyph of the same size). An
        // item not shown here in a viewer of its own (a group, whose
        // sub-items show in its place) repaints the whole bar.
        if (FValidated && CanValidateNow()) {
            FValidated = false;
            FLayoutMoved = false;
            UpdatePositions();
            if (FLayoutMoved) return;
            bool shown = false;
            for (TBarItemViewer* v : std::vector<TBarItemViewer*>(FViewers))
                if (v->GetItem() == Item && v->Show && !gcl::IsRectEmpty(v->BoundsRect)) {
                    Invalidate(v);
                    shown = true;
                }
            if (!shown && FWindow && FWindow->HandleAllocated()) InvalidateRect(FWindow->GetHandle(), nullptr, TRUE);
            return;
        }
        // Not laid out, or unable to lay out now: the layout is only marked stale here.
        InvalidatePositions();
        break;
    case tbicRecreateItemViewers:
        InvalidatePositions();
        for (int i = 0; i < GetViewerCount(); ++i)
            if (FViewers[size_t(i)]->GetItem() == Item) RenewViewer(i);
        break;
    case tbicNameChanged: return;
    case tbicSubMenuImagesChanged: InvalidateChain(); break;
    }
    ValidateWhenIdle();
}

// Marks this view and every open popup below it stale, each laying itself out when it can.
void TBarView::InvalidateChain() {
    InvalidatePositions();
    ValidateWhenIdle();
    if (FOpenChildView) FOpenChildView->InvalidateChain();
}

// ---- Queries ---------------------------------------------------------------------------

TBarItemViewer* TBarView::Find(TBarCustomItem* Item) {
    // Throws EBarItemError when the item has no viewer here, so callers must only pass items this
    // view shows.
    for (TBarItemViewer* v : FViewers)
        if (v->GetItem() == Item) return v;
    throw EBarItemError(SViewerMissingError);
}

int TBarView::IndexOf(const TBarItemViewer* Viewer) const noexcept {
    if (!Viewer) return -1;
    auto it = std::find(FViewers.begin(), FViewers.end(), Viewer);
    return it == FViewers.end() ? -1 : static_cast<int>(it - FViewers.begin());
}

// Lays out first, then returns the first shown viewer, in list order, whose bounds hold the client
// point P.
TBarItemViewer* TBarView::ViewerFromPoint(TPoint P) {
    ValidatePositions();
    for (TBarItemViewer* v : FViewers)
        if (v->Show && gcl::PtInRect(v->BoundsRect, P)) return v;
    return nullptr;
}

// Steps cyclically from Start. A missing or null Start begins at index 0 going forward and at the
// last index going back. Example: three viewers, Start at index 1, forward visits 2, 0, then 1. So
// when Start is the only selectable viewer, Start itself comes back.
TBarItemViewer* TBarView::NextSelectable(TBarItemViewer* Start, bool GoForward) {
    ValidatePositions();
    const int n = GetViewerCount();
    if (n == 0) return nullptr;
    int i = IndexOf(Start);
    if (i < 0 && !GoForward) i = n;
    for (int k = 0; k < n; ++k) {
        i = GoForward ? (i + 1 >= n ? 0 : i + 1) : (i - 1 < 0 ? n - 1 : i - 1);
        TBarItemViewer* v = FViewers[size_t(i)];
        if ((v->Show || v->Clipped) && v->GetItem()->GetVisible() && v->GetItem()->HasStyle(tbisSelectable))
            return v;
    }
    return nullptr;
}

// Skips viewers whose item asks not to be selected first. If every candidate asks that, the loop
// wraps to the first candidate and returns it.
TBarItemViewer* TBarView::FirstSelectable() {
    TBarItemViewer* first = NextSelectable(nullptr, true);
    TBarItemViewer* v = first;
    while (v && v->GetItem()->HasStyle(tbisDontSelectFirst)) {
        v = NextSelectable(v, true);
        if (v == first) break;
    }
    return v;
}

// Without a priority list, list order decides; otherwise the first priority entry that is shown
// and not a separator is returned.
TBarItemViewer* TBarView::TopPriorityViewer() {
    ValidatePositions();
    auto candidate = [](TBarItemViewer* v) { return v->Show && !v->GetItem()->HasStyle(tbisSeparator); };
    if (!FUsePriorityList) {
        for (TBarItemViewer* v : FViewers)
            if (candidate(v)) return v;
        return nullptr;
    }
    for (TBarItemViewer* v : FPriorityList)
        if (candidate(v)) return v;
    return nullptr;
}

TBarView* TBarView::GetRootView() noexcept {
    TBarView* v = this;
    while (v->FParentView) v = v->FParentView;
    return v;
}

TBarView* TBarView::GetToolbarAncestor() noexcept {
    for (TBarView* v = this; v; v = v->FParentView)
        if (v->FIsToolbar) return v;
    return nullptr;
}

// Walks Other's parent chain, so this is true for this view itself and for any popup opened
// beneath it.
bool TBarView::ContainsView(const TBarView* Other) const noexcept {
    for (const TBarView* v = Other; v; v = v->FParentView)
        if (v == this) return true;
    return false;
}

// Capture window and done action live on the root, so every view of one menu chain shares them.
HWND TBarView::GetCaptureWnd() noexcept { return GetRootView()->FCaptureWnd; }

bool TBarView::IsEnding() noexcept { return GetRootView()->FDoneAction.DoneAction != tbdaNone; }

// Appends to List without clearing it, and only adds windowed controls of shown viewers.
void TBarView::GetHostedControls(std::vector<gcl::TWinControl*>& List) {
    for (TBarItemViewer* v : FViewers)
        if (v->Show)
            if (auto* item = dynamic_cast<TBarControlItem*>(v->GetItem()))
                if (auto* control = dynamic_cast<gcl::TWinControl*>(item->GetControl())) List.push_back(control);
}

// Searches in this order: enabled items by accelerator, disabled items by accelerator, then
// (unless RequirePrimaryAccel) enabled and then disabled items whose caption has no accelerator,
// by first letter. Each search starts just after Start and wraps. Example: Start at index 2 of
// five checks 3, 4, 0, 1, 2. Letters are compared case-insensitively, and a space never matches by
// first letter.
TBarItemViewer* TBarView::FindAccelViewer(TBarItemViewer* Start, char Key, bool RequirePrimaryAccel,
                                          bool& IsOnlyItemWithAccel) {
    IsOnlyItemWithAccel = false;
    ValidatePositions();
    const int n = GetViewerCount();
    if (n == 0) return nullptr;
    const std::string key(1, Key);
    auto matches = [&](TBarItemViewer* v, bool primary, bool enabled) {
        TBarCustomItem* item = v->GetItem();
        if (!(v->Show || v->Clipped) || !item->HasStyle(tbisSelectable) || item->GetEnabled() != enabled ||
            !item->GetVisible() || !v->CaptionShown())
            return false;
        std::string caption = v->GetCaptionText();
        if (caption.empty()) return false;
        char accel = AcceleratorOf(caption);
        if (primary) return accel != '\0' && gcl::AnsiCompareText(std::string(1, accel), key) == 0;
        return accel == '\0' && Key != ' ' && gcl::AnsiCompareText(caption.substr(0, 1), key) == 0;
    };
    auto search = [&](int from, bool primary, bool enabled) -> TBarItemViewer* {
        int i = from;
        for (int k = 0; k < n; ++k) {
            i = i + 1 >= n ? 0 : i + 1;
            if (matches(FViewers[size_t(i)], primary, enabled)) return FViewers[size_t(i)];
        }
        return nullptr;
    };
    const int start = IndexOf(Start);
    for (int p = 0; p < (RequirePrimaryAccel ? 1 : 2); ++p) {
        const bool primary = p == 0;
        for (int e = 0; e < 2; ++e) {
            const bool enabled = e == 0;
            TBarItemViewer* hit = search(start, primary, enabled);
            if (!hit) continue;
            // Searching again from the hit comes back to the hit only when no other enabled viewer
            // matches. A disabled hit is always reported as the only one.
            IsOnlyItemWithAccel = !enabled || search(IndexOf(hit), primary, enabled) == hit;
            return hit;
        }
    }
    return nullptr;
}

// ---- Layout entry points ----------------------------------------------------------------

void TBarView::InvalidatePositions() {
    // Only the first call after a layout erases the window; repeated calls do nothing until the
    // next layout.
    if (!FValidated) return;
    FValidated = false;
    if (FWindow && FWindow->HandleAllocated()) InvalidateRect(FWindow->GetHandle(), nullptr, TRUE);
}

void TBarView::ValidatePositions() {
    if (!FValidated) UpdatePositions();
}

// Always runs the layout, even when the positions are valid, and returns the size the layout
// reports.
TPoint TBarView::UpdatePositions() {
    TPoint size{0, 0};
    DoUpdatePositions(size);
    return size;
}

bool TBarView::CanValidateNow() const {
    // Layout waits while updates are nested, or while the parent item or its owner is loading.
    if (FUpdateCount != 0) return false;
    if (FParentItem) {
        if (FParentItem->GetComponentState().Contains(gcl::csLoading)) return false;
        if (TComponent* owner = FParentItem->GetOwner())
            if (owner->GetComponentState().Contains(gcl::csLoading)) return false;
    }
    return true;
}

void TBarView::ValidateWhenIdle() {
    if (CanValidateNow()) ValidatePositions();
}

void TBarView::BeginUpdate() { ++FUpdateCount; }

void TBarView::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored rather than taking the counter below
    // zero.
    if (FUpdateCount > 0 && --FUpdateCount == 0) ValidateWhenIdle();
}

// This setter and the ones below only mark layout stale. The new value takes effect at the next
// validation.
void TBarView::SetOrientation(TBarViewOrientation Value) {
    if (Value == FOrientation) return;
    FOrientation = Value;
    InvalidatePositions();
}

void TBarView::SetWrapOffset(int Value) {
    if (Value == FWrapOffset) return;
    FWrapOffset = Value;
    InvalidatePositions();
}

void TBarView::SetChevronOffset(int Value) {
    if (Value == FChevronOffset) return;
    FChevronOffset = Value;
    InvalidatePositions();
}

void TBarView::SetChevronSize(int Value) {
    if (Value == FChevronSize) return;
    FChevronSize = Value;
    InvalidatePositions();
}

void TBarView::SetMaxHeight(int Value) {
    if (Value == FMaxHeight) return;
    FMaxHeight = Value;
    InvalidatePositions();
}

void TBarView::AutoSize(int, int) {}

void TBarView::GetMargins(TBarViewOrientation AOrientation, TRect& Margins) {
    // Only the floating orientation gets margins: 4 left, 2 top, 4 right, 1 bottom.
    Margins = AOrientation == tbvoFloating ? TRect{4, 2, 4, 1} : TRect{0, 0, 0, 0};
}

// ---- Selection ---------------------------------------------------------------------------

bool TBarView::MouseIsOver(TBarItemViewer* Viewer) {
    // Uses the position of the last message, not the live cursor. The signed 16-bit casts keep
    // coordinates negative on monitors left of or above the primary one. The window must be the
    // top window at that point, and under capture only the viewer's button part counts.
    if (!Viewer || !FWindow || !FWindow->HandleAllocated()) return false;
    DWORD pos = GetMessagePos();
    POINT p{static_cast<int16_t>(LOWORD(pos)), static_cast<int16_t>(HIWORD(pos))};
    HWND wnd = FWindow->GetHandle();
    if (WindowFromPoint(p) != wnd) return false;
    ::ScreenToClient(wnd, &p);
    if (ViewerFromPoint({p.x, p.y}) != Viewer) return false;
    if (FCapture)
        return Viewer->IsPtInButtonPart(p.x - Viewer->BoundsRect.Left, p.y - Viewer->BoundsRect.Top);
    return true;
}

void TBarView::Select(TBarItemViewer* Value, bool ViaMouse) {
    TBarItemViewer* old = FSelected;
    if (Value != old) {
        // When the parent's mouse selection has strayed from the viewer that opened this popup,
        // the parent reselects it and stops its timers, so this popup is not closed under the
        // user.
        if (Value && FParentView && FParentView->FOpenViewer && FParentView->FOpenViewer != FParentView->FSelected) {
            FParentView->Select(FParentView->FOpenViewer, false);
            FParentView->StopTimer(tiClose);
            FParentView->StopTimer(tiOpen);
        }
        if (FState & vsModal) {
            // Keyboard moves, and any move on a toolbar, close other popups at once. A mouse move
            // in a popup instead starts the close timer, so the open submenu lingers for the
            // system menu delay.
            if (FIsToolbar || !ViaMouse) {
                StopTimer(tiClose);
                if (Value != FOpenViewer) CloseChildPopups();
            } else if (FOpenViewer && !FActiveTimers.Contains(tiClose)) {
                StartTimer(tiClose, static_cast<UINT>(MenuShowDelay()));
            }
        }
        CancelCapture();
        if (old) old->Leaving();
        FSelected = Value;
        FSelectedViaMouse = ViaMouse;
    }
    // Mouse-over is checked even when the selection is unchanged, so a pressed viewer can repaint
    // as the pointer leaves or re-enters it.
    const bool mouseOver = MouseIsOver(Value);
    if (Value != old) {
        FMouseOverSelected = mouseOver;
        // The old viewer may already be gone from the list, so it is repainted only if still
        // present.
        if (old && old->GetItem()->HasStyle(tbisRedrawOnSelChange) && IndexOf(old) >= 0) Invalidate(old);
        if (Value && Value->GetItem()->HasStyle(tbisRedrawOnSelChange)) Invalidate(Value);
        if (Value) Value->Entering(old);
        RaiseAccFocus();
        if (FState & vsModal) {
            if (FIsPopup) {
                StopTimer(tiOpen);
                // Hovering a submenu item in a popup opens it after the menu delay.
                if (Value && ViaMouse && Value->GetItem()->HasStyle(tbisSubmenu))
                    StartTimer(tiOpen, static_cast<UINT>(MenuShowDelay()));
            } else if (Value) {
                // A mouse selection in a view that has a parent turns on drop-down mode. In that
                // mode each selection opens its menu, except a keyboard move onto an item marked
                // not to open automatically.
                if (ViaMouse && FParentView) FState |= vsDropDownMenus;
                if ((FState & vsDropDownMenus) && !(!ViaMouse && Value->GetItem()->HasStyle(tbisNoAutoOpen)))
                    OpenChildPopup(!ViaMouse);
            }
        }
    } else if (mouseOver != FMouseOverSelected) {
        FMouseOverSelected = mouseOver;
        if (Value && FCapture && Value->GetItem()->HasStyle(tbisRedrawOnMouseOverChange)) Invalidate(Value);
    }
}

void TBarView::SelectNextItem(bool GoForward) {
    Select(NextSelectable(FSelected, GoForward), false);
    ScrollSelectedIntoView();
}

// P is in screen coordinates. In a modal loop the current selection is the fallback, but a popup
// drops it once the mouse is inside its window. With no selection and AllowNewSelection false, the
// mouse cannot start one.
void TBarView::UpdateSelection(const TPoint* P, bool AllowNewSelection) {
    ValidatePositions();
    TBarItemViewer* candidate = (FState & vsModal) ? FSelected : nullptr;
    const bool wasInWindow = (FState & vsMouseInWindow) != 0;
    HWND wnd = FWindow && FWindow->HandleAllocated() ? FWindow->GetHandle() : nullptr;
    POINT client{0, 0};
    bool inWindow = false;
    if (P && wnd && WindowFromPoint(POINT{P->X, P->Y}) == wnd) {
        inWindow = true;
        if (FIsPopup) candidate = nullptr;
        FState |= vsMouseInWindow;
        client = POINT{P->X, P->Y};
        ::ScreenToClient(wnd, &client);
        if (AllowNewSelection || FSelected)
            if (TBarItemViewer* under = ViewerFromPoint({client.x, client.y})) candidate = under;
    } else {
        FState &= static_cast<TBarViewState>(~vsMouseInWindow);
    }
    // Under capture the selection is pinned to the captured viewer.
    if (FCapture) candidate = FSelected;
    // Leaving a popup clears its selection, unless a submenu is open and the candidate is a
    // submenu item, so the highlight stays while the mouse moves into the child.
    if (FIsPopup && wasInWindow && !inWindow && !FCapture &&
        !(FOpenViewer && candidate && candidate->GetItem()->HasStyle(tbisSubmenu)))
        candidate = nullptr;
    Select(candidate, true);

    RECT cr{0, 0, 0, 0};
    if (wnd) GetClientRect(wnd, &cr);
    const bool inClient = inWindow && client.x >= cr.left && client.x < cr.right && client.y >= cr.top &&
                          client.y < cr.bottom;
    const bool modal = (FState & vsModal) != 0;
    // Hovering over the up or down arrow band of a modal view starts a 100 ms scroll timer for
    // that direction and stops the other.
    if (modal && inClient && FShowUpArrow && client.y < ScrollArrowHeight) {
        StopTimer(tiScrollDown);
        if (!FActiveTimers.Contains(tiScrollUp)) StartTimer(tiScrollUp, 100);
    } else if (modal && inClient && FShowDownArrow && client.y >= cr.bottom - ScrollArrowHeight) {
        StopTimer(tiScrollUp);
        if (!FActiveTimers.Contains(tiScrollDown)) StartTimer(tiScrollDown, 100);
    } else {
        StopTimer(tiScrollUp);
        StopTimer(tiScrollDown);
    }
}

void TBarView::BeginCapture() { FCapture = true; }

void TBarView::CancelCapture() {
    if (!FCapture) return;
    FCapture = false;
    // The root's stored menu-loop mouse position is overwritten with INT32_MIN, which no real
    // coordinate equals. The viewer hears LosingCapture after FCapture is already false.
    if (gcl::TPoint* pos = GetRootView()->MenuLoopMousePos) pos->X = INT32_MIN;
    if (FSelected) FSelected->LosingCapture();
}

void TBarView::ExecuteSelected(bool RaisePriority) {
    // An enabled item first tries to open its submenu (except combo items). Otherwise a selectable
    // item executes, and any other case ends the menu.
    if (FSelected && FSelected->GetItem()->GetEnabled()) {
        TBarCustomItem* item = FSelected->GetItem();
        if (!item->HasStyle(tbisCombo) && OpenChildPopup(true)) return;
        if (item->HasStyle(tbisSelectable)) FSelected->Execute(RaisePriority);
        else EndModal();
        return;
    }
    EndModal();
}

bool TBarView::OpenChildPopup(bool SelectFirstItem) {
    StopTimer(tiClose);
    StopTimer(tiOpen);
    // A popup is created only when the selection differs from the open viewer, so calling again
    // keeps an existing popup. The result reports whether any child view is open afterwards, and
    // the wheel remainder is reset.
    if (FSelected != FOpenViewer) {
        CloseChildPopups();
        if (FSelected && FSelected->GetItem()->GetEnabled() && FSelected->GetItem()->HasStyle(tbisSubmenu))
            FSelected->GetItem()->CreatePopup(this, FSelected, !FIsToolbar, SelectFirstItem, false, TPoint{0, 0},
                                              tbpaLeft);
    }
    FWheelAccum = 0;
    return FOpenChildView != nullptr;
}

void TBarView::CloseChildPopups() {
    // Closes depth-first. The pointers are cleared before Free, so Notification during destruction
    // finds nothing to clear, and the free notification is removed first.
    if (FOpenChildView) FOpenChildView->CloseChildPopups();
    StopTimer(tiClose);
    gcl::TWinControl* window = FOpenChildWindow;
    FOpenChildWindow = nullptr;
    FOpenChildView = nullptr;
    FOpenViewer = nullptr;
    if (window) {
        window->RemoveFreeNotification(this);
        window->Free();
    }
}

void TBarView::CancelChildPopups() {
    // A toolbar also leaves drop-down mode, so later selection moves no longer open menus.
    if (FIsToolbar) FState &= static_cast<TBarViewState>(~vsDropDownMenus);
    CloseChildPopups();
}

void TBarView::BeginModalState() {
    // Starts a modal loop from a clean state, keeping only whether accelerators are shown, and
    // resets the done action.
    FState = static_cast<TBarViewState>((FState & vsShowAccels) | vsModal);
    FDoneAction = TBarDoneActionData{};
}

// ---- Keyboard ------------------------------------------------------------------------------

void TBarView::KeyDown(uint16_t& Key, gcl::TShiftState) {
    // Arrow meanings follow the orientation of the nearest toolbar ancestor. A handled key is set
    // to 0; unhandled keys return with Key unchanged. Tab goes backward when GetKeyState reports
    // Shift down (negative).
    TBarView* t = GetToolbarAncestor();
    const bool tVertical = t && t->FOrientation == tbvoVertical;
    switch (Key) {
    case VK_TAB: SelectNextItem(GetKeyState(VK_SHIFT) >= 0); break;
    case VK_RETURN: ExecuteSelected(true); break;
    case VK_MENU:
    case VK_F10: EndModal(); break;
    case VK_ESCAPE:
        if (FParentView) FParentView->CancelChildPopups();
        else EndModal();
        break;
    case VK_HOME:
    case VK_END:
        Select(NextSelectable(nullptr, Key == VK_HOME), false);
        ScrollSelectedIntoView();
        break;
    case VK_UP:
    case VK_DOWN:
        // On a horizontal toolbar, Up and Down open the selected item's menu; in popups they move
        // the selection.
        if (t == this && !tVertical) OpenChildPopup(true);
        else SelectNextItem(Key == VK_DOWN);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (t == this && tVertical) {
            OpenChildPopup(true);
        } else if (Key == VK_LEFT) {
            // Under a horizontal toolbar, Left in a first-level popup moves the toolbar selection
            // left, while a deeper popup closes one level. Under a vertical toolbar or no toolbar,
            // the parent cancels its popups.
            if (t && !tVertical) {
                if (t == this || FParentView == t) t->SelectNextItem(false);
                else if (FParentView) FParentView->CloseChildPopups();
            } else if (FParentView) {
                FParentView->CancelChildPopups();
            }
        } else {
            // Right opens a submenu when the selected item has one; otherwise a horizontal toolbar
            // moves its selection right.
            if (t != this && OpenChildPopup(true)) break;
            if (t && !tVertical) t->SelectNextItem(true);
        }
        break;
    case VK_F1: {
        // Help uses the nearest view up the chain whose selected item has a non-zero help context.
        for (TBarView* v = this; v; v = v->FParentView)
            if (v->FSelected && v->FSelected->GetItem()->GetHelpContext() != 0) {
                EndWithHelp(v->FSelected->GetItem()->GetHelpContext());
                break;
            }
        break;
    }
    default: return;
    }
    Key = 0;
}

void TBarView::ShowAccelUnderlines(bool Show) {
    // Underlines are forced on unless the style hides them and keyboard cues are turned off. Only
    // viewers whose caption has an accelerator repaint, and only when the window is visible.
    if (!(FStyle & vsUseHiddenAccels) || AreKeyboardCuesEnabled()) Show = true;
    if (((FState & vsShowAccels) != 0) == Show) return;
    if (Show) FState |= vsShowAccels;
    else FState &= static_cast<TBarViewState>(~vsShowAccels);
    if (FWindow && FWindow->HandleAllocated() && IsWindowVisible(FWindow->GetHandle()))
        for (TBarItemViewer* v : FViewers)
            if (v->CaptionShown() && AcceleratorOf(v->GetCaptionText()) != '\0') Invalidate(v);
}

// ---- The end of a menu ------------------------------------------------------------------

void TBarView::EndModal() { GetRootView()->FDoneAction.DoneAction = tbdaCancel; }

// All end actions, including EndModal above, write the root's done action, so any view in the
// chain can end the whole menu. IsEnding reads that value. The Sound flag is set only when the
// click came from a popup view.
void TBarView::EndWithClick(TBarItemViewer* Viewer) {
    TBarDoneActionData& d = GetRootView()->FDoneAction;
    d.DoneAction = tbdaClickItem;
    d.ClickItem = Viewer->GetItem();
    d.Sound = Viewer->GetView()->FIsPopup;
}

void TBarView::EndWithSystemMenu(HWND Wnd, WPARAM Key) {
    TBarDoneActionData& d = GetRootView()->FDoneAction;
    d.DoneAction = tbdaOpenSystemMenu;
    d.Wnd = Wnd;
    d.Key = Key;
}

void TBarView::EndWithHelp(int HelpContext) {
    TBarDoneActionData& d = GetRootView()->FDoneAction;
    d.DoneAction = tbdaHelpContext;
    d.HelpContext = HelpContext;
}

// Ends the menu, then walks up from the deepest open popup, stopping every timer and hiding popup
// windows without freeing them.
void TBarView::CancelMode() {
    EndModal();
    TBarView* deepest = this;
    while (deepest->FOpenChildView) deepest = deepest->FOpenChildView;
    for (TBarView* v = deepest; v; v = v->FParentView) {
        v->StopAllTimers();
        if (v->IsPopupWindow() && v->FWindow && v->FWindow->HandleAllocated())
            ShowWindow(v->FWindow->GetHandle(), SW_HIDE);
    }
}

// ---- Timers and scrolling ---------------------------------------------------------------

void TBarView::StartTimer(TBarViewTimerID Kind, UINT Interval) {
    // Restarts from scratch. A timer runs only on a popup window with a handle, under the ID
    // ViewTimerBaseID plus the kind. The kind is recorded only when SetTimer succeeds, so
    // StopTimer never kills a timer that was never set.
    StopTimer(Kind);
    if (!IsPopupWindow() || !FWindow || !FWindow->HandleAllocated()) return;
    if (SetTimer(FWindow->GetHandle(), ViewTimerBaseID + Kind, Interval, nullptr)) FActiveTimers.Include(Kind);
}

void TBarView::StopTimer(TBarViewTimerID Kind) {
    // The active flag is cleared even when the window handle is gone.
    if (!FActiveTimers.Contains(Kind)) return;
    if (FWindow && FWindow->HandleAllocated()) KillTimer(FWindow->GetHandle(), ViewTimerBaseID + Kind);
    FActiveTimers.Exclude(Kind);
}

void TBarView::StopAllTimers() {
    for (TBarViewTimerID kind : {tiOpen, tiClose, tiScrollUp, tiScrollDown}) StopTimer(kind);
}

void TBarView::TimerFired(TBarViewTimerID Kind) {
    switch (Kind) {
    case tiOpen:
        // The open timer reopens the selected item's popup without selecting its first item, as a
        // hover does.
        CloseChildPopups();
        OpenChildPopup(false);
        break;
    case tiClose: CloseChildPopups(); break;
    case tiScrollUp:
        // A timer whose arrow has disappeared stops itself.
        if (FShowUpArrow) Scroll(false);
        else StopTimer(tiScrollUp);
        break;
    case tiScrollDown:
        if (FShowDownArrow) Scroll(true);
        else StopTimer(tiScrollDown);
        break;
    }
}

// Finds the nearest clipped, non-separator viewer beyond the arrow band in the scroll direction,
// then moves the offset so that edge meets the band. Example: with an arrow height of 10 and a
// maximum height of 300, the smallest clipped bottom past 290 being 305 adds 15 to the offset.
void TBarView::Scroll(bool Down) {
    ValidatePositions();
    bool found = false;
    int best = 0;
    for (TBarItemViewer* v : FViewers) {
        if (!v->Clipped || v->GetItem()->HasStyle(tbisSeparator)) continue;
        if (Down) {
            if (v->BoundsRect.Bottom > FMaxHeight - ScrollArrowHeight && (!found || v->BoundsRect.Bottom < best)) {
                best = v->BoundsRect.Bottom;
                found = true;
            }
        } else if (v->BoundsRect.Top < ScrollArrowHeight && (!found || v->BoundsRect.Top > best)) {
            best = v->BoundsRect.Top;
            found = true;
        }
    }
    if (!found) return;
    FScrollOffset += Down ? best - (FMaxHeight - ScrollArrowHeight) : best - ScrollArrowHeight;
    UpdatePositions();
}

void TBarView::ScrollSelectedIntoView() {
    // Only a clipped selection is handled. A clipped viewer already inside the bands leaves the
    // offset unchanged but is still laid out again.
    if (!FSelected || !FSelected->Clipped) return;
    if (FSelected->BoundsRect.Top < ScrollArrowHeight)
        FScrollOffset += FSelected->BoundsRect.Top - ScrollArrowHeight;
    else if (FSelected->BoundsRect.Bottom > FMaxHeight - ScrollArrowHeight)
        FScrollOffset += FSelected->BoundsRect.Bottom - (FMaxHeight - ScrollArrowHeight);
    UpdatePositions();
}

// Delta is accumulated, and each 120 units spread over the lines count makes one scroll step.
// Example: 3 lines and a delta of -120 give 3 steps and drain 40 × 3, so 120, back to zero,
// scrolling down three times. A delta of 50 gives 1 step, drains 40 and keeps 10.
void TBarView::MouseWheel(int WheelDelta, int, int) {
    if (!FShowUpArrow && !FShowDownArrow) return;
    FWheelAccum += WheelDelta;
    UINT setting = 3;
    // Three lines are used when the system setting cannot be read.
    if (!SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &setting, 0)) setting = 3;
    // The page setting scrolls by one page: the items the popup shows.
    int lines;
    if (setting == WHEEL_PAGESCROLL) {
        lines = 0;
        for (TBarItemViewer* v : FViewers)
            if (v->Show && !v->GetItem()->HasStyle(tbisSeparator)) ++lines;
    } else {
        lines = static_cast<int>(gcl::Min<UINT>(setting, 120));
    }
    // The line count is kept within 1 to 120, which keeps the division below from being by zero.
    // With 7 lines, 120 / 7 is 17, so a full notch drains 119 and leaves 1.
    lines = gcl::Max(1, gcl::Min(lines, 120));
    const int accum = FWheelAccum;
    const int steps = (accum < 0 ? -accum : accum) * lines / 120;
    if (steps <= 0) return;
    const int drain = (120 / lines) * steps;
    FWheelAccum += accum < 0 ? drain : -drain;
    const bool down = accum < 0;
    if (down ? !FShowDownArrow : !FShowUpArrow) return;
    CloseChildPopups();
    for (int i = 0; i < steps; ++i) Scroll(down);
}

// ---- Painting ----------------------------------------------------------------------------

void TBarView::DrawViewers(TCanvas* Canvas) {
    // The selected viewer is drawn last so it overlaps its neighbours, unless a draw in list order
    // was requested. That request lasts for one pass only.
    const bool inOrder = (FState & vsDrawInOrder) != 0;
    std::vector<TBarItemViewer*> viewers = FViewers;
    for (TBarItemViewer* v : viewers)
        if (inOrder || v != FSelected) DrawViewer(v, Canvas, false);
    if (!inOrder && FSelected && IndexOf(FSelected) >= 0) DrawViewer(FSelected, Canvas, false);
    FState &= static_cast<TBarViewState>(~vsDrawInOrder);
}

// When the whole window is not being painted, a viewer flagged by Invalidate is drawn into a
// buffer and copied in with one BitBlt. Drawing is clipped to the viewer's bounds and skipped
// entirely when nothing of it is visible.
void TBarView::DrawViewer(TBarItemViewer* Viewer, TCanvas* Canvas, bool Offscreen) {
    ValidatePositions();
    if (Viewer->State & tbvsRepaintPending) {
        if (!FPaintingWhole) Offscreen = true;
        Viewer->State &= static_cast<uint8_t>(~tbvsRepaintPending);
    }
    const TRect r = Viewer->BoundsRect;
    if (!Viewer->Show || gcl::IsRectEmpty(r) || is<TBarControlItem>(Viewer->GetItem())) return;
    const bool selected = Viewer == FSelected;
    const bool pushed = selected && (Viewer == FOpenViewer || (FMouseOverSelected && FCapture));
    const bool toolbarStyle = Viewer->IsToolbarStyle();

    HDC dc = Canvas->GetHandle();
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    RECT clip;
    if (GetClipBox(dc, &clip) == NULLREGION || IsRectEmpty(&clip)) {
        RestoreDC(dc, saved);
        return;
    }

    // Off-screen: a bitmap of the viewer's size that first gets the window's
    // background, then the viewer.
    std::unique_ptr<TCanvas> offscreen;
    std::optional<gcl::TPaintBuffer> buffer;
    HDC memDC = nullptr;
    TCanvas* target = Canvas;
    if (Offscreen) {
        buffer.emplace(dc, r.Width(), r.Height());
        memDC = buffer->GetDC();
        // The buffer's origin is moved to the viewer's position while the window erases into it,
        // so the background matches what lies under the viewer, then reset so the viewer paints at
        // (0, 0).
        SetWindowOrgEx(memDC, r.Left, r.Top, nullptr);
        if (FWindow && FWindow->HandleAllocated())
            SendMessageA(FWindow->GetHandle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(memDC), 0);
        SetWindowOrgEx(memDC, 0, 0, nullptr);
        offscreen = std::make_unique<TCanvas>();
        offscreen->SetHandle(memDC);
        target = offscreen.get();
    } else {
        // On-screen, the origin is shifted so painting at (0, 0) lands in the viewer's bounds, and
        // the brush origin keeps the parity of the viewer's position.
        OffsetWindowOrgEx(dc, -r.Left, -r.Top, nullptr);
        SetBrushOrgEx(dc, r.Left & 1, r.Top & 1, nullptr);
        Canvas->Refresh();
    }

    const bool enabled = Viewer->GetItem()->GetEnabled();
    if (selected && !toolbarStyle) {
        target->GetBrush()->SetColor(gcl::SysColor(FlatMenusEnabled() ? COLOR_MENUHILIGHT : COLOR_HIGHLIGHT));
        target->GetBrush()->SetStyle(gcl::bsSolid);
    } else {
        target->GetBrush()->SetStyle(gcl::bsClear);
    }
    if (gcl::TFont* font = GetFont()) target->GetFont()->Assign(font);
    bool useDisabledShadow = false;
    gcl::TColor textColour;
    if (enabled) {
        textColour = (selected && !toolbarStyle) ? gcl::clHighlightText : toolbarStyle ? gcl::clBtnText : gcl::clMenuText;
    } else {
        textColour = gcl::clGrayText;
        const gcl::TColor windowColour = FWindow ? gcl::ColorToRGB(FWindow->GetColor()) : gcl::ColorToRGB(gcl::clBtnFace);
        // The disabled shadow is used for toolbar-style viewers, for unselected viewers on a
        // button-face window, and on a window the colour of gray text.
        useDisabledShadow = toolbarStyle || (!selected && windowColour == gcl::ColorToRGB(gcl::clBtnFace)) ||
                            windowColour == gcl::ColorToRGB(gcl::clGrayText);
    }
    target->GetFont()->SetColor(textColour);
    target->RequiredState({gcl::csHandleValid, gcl::csFontValid, gcl::csBrushValid});
    SetTextColor(target->GetHandle(), static_cast<COLORREF>(gcl::ColorToRGB(textColour)));

    Viewer->Paint(target, TRect{0, 0, r.Width(), r.Height()}, selected, pushed, useDisabledShadow);

    if (Offscreen) {
        // The buffer canvas is released before the copy and the buffer after it, and the saved
        // state is restored either way.
        offscreen.reset();
        BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), memDC, 0, 0, SRCCOPY);
        buffer.reset();
    }
    RestoreDC(dc, saved);
    Canvas->Refresh();
}

void TBarView::Invalidate(TBarItemViewer* Viewer) {
    // Does nothing before layout or without a handle. The rectangle is invalidated without erasing
    // and the viewer flagged, so DrawViewer paints it through the buffer, which does its own
    // erase.
    if (!Viewer || !FValidated || !FWindow || !FWindow->HandleAllocated()) return;
    if (!Viewer->Show || gcl::IsRectEmpty(Viewer->BoundsRect) || is<TBarControlItem>(Viewer->GetItem())) return;
    Viewer->State |= tbvsRepaintPending;
    RECT r = gcl::ToRECT(Viewer->BoundsRect);
    InvalidateRect(FWindow->GetHandle(), &r, FALSE);
}

// Reports focus only during a live modal loop on a visible window. The child ID counts, from 1,
// only the viewers with accessibility objects up to the selected one. Example: A (present), B
// (absent), C (present, selected) gives 2. A popup without such a selection defers to its parent;
// a root without one reports 0.
void TBarView::RaiseAccFocus() {
    TBarView* root = GetRootView();
    if (!(FState & vsModal) || !(root->FState & vsModal) || root->FDoneAction.DoneAction != tbdaNone) return;
    if (!FWindow || !FWindow->HandleAllocated() || !IsWindowVisible(FWindow->GetHandle())) return;
    LONG child = 0;
    if (FSelected && FSelected->AccPresent()) {
        child = 1;
        for (TBarItemViewer* v : FViewers) {
            if (v == FSelected) break;
            if (v->AccPresent()) ++child;
        }
    } else if (FParentView) {
        FParentView->RaiseAccFocus();
        return;
    }
    CallNotifyWinEvent(EVENT_OBJECT_FOCUS, FWindow->GetHandle(), OBJID_CLIENT, child);
}

// ---- The shared toolbar font -----------------------------------------------------------

namespace {

// Created by the unit's initialisation and deleted at its finalisation. While null, ToolbarFont
// returns null and GetFont falls back to the window's font.
gcl::TFont* GToolbarFont = nullptr;

void InitBarItemUnit() {
    gcl::RegisterClasses({TBarCustomItem::StaticClass(), TBarRootItem::StaticClass(), TBarGroupItem::StaticClass(),
                          TBarSeparatorItem::StaticClass(), TBarControlItem::StaticClass(),
                          TBarPopupMenu::StaticClass()});
    GToolbarFont = new gcl::TFont;
    LoadMenuFont();
}

void FinalizeBarItemUnit() {
    delete GToolbarFont;
    GToolbarFont = nullptr;
}

} // namespace

gcl::TFont* ToolbarFont() noexcept { return GToolbarFont; }

void LoadMenuFont() {
    if (!GToolbarFont) return;
    // The structure as Windows before Vista knew it (340 bytes): every
    // version answers it.
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth);
    // When the query fails, the previous font stays in place.
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return;
    GToolbarFont->SetLogFont(metrics.lfMenuFont);
}

gcl::TFont* TBarView::GetFont() {
    if (GToolbarFont) return GToolbarFont;
    return FWindow ? FWindow->GetFont() : nullptr;
}

// Binds the initialisation and finalisation above to this unit, so the class registration and the
// shared font live exactly as long as it.
gcl::TUnit BarItemUnit{"BarItem", &InitBarItemUnit, &FinalizeBarItemUnit};

} // namespace qelvo
