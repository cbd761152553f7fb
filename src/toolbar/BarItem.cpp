// The item tree: sub-item lists, change notifications and their relay,
// properties, effective options, radio groups, images, action links,
// clicks, shortcuts, the deferred click and popup placement.
#include "toolbar/BarItem.h"

#include <algorithm>

#include "gcl/Forms.h"
#include "gcl/Menus.h"
#include "gcl/Timers.h"
#include "gcl/rtl/ThreadVars.h"
#include "gcl/rtl/TypInfo.h"

namespace qelvo {

using gcl::TComponent;
using gcl::TObject;

// ---- Per-thread state: live items and viewers, the deferred clicks ------------------

namespace {

// The message posted to the thread's click window; its LParam carries the slot index into Pending
// and its WParam the argument passed on.
constexpr UINT DeferredClickMessage = 0x500;
// Marks a cancelled slot of the deferred-click list.
TObject* const CancelledClick = reinterpret_cast<TObject*>(1);

// Per-thread deferred clicks: PostDeferredClick stores the target in a slot of Pending and posts
// the slot's index; WndProc takes the target out of that slot when the message arrives and runs
// it.
class TDeferredClicks : public TObject {
public:
    void WndProc(gcl::TMessage& Message);

    // Number of live items and viewers on the thread; the state and its window are freed when it
    // drops to zero.
    int LiveCount = 0;
    HWND Window = nullptr;
    // Null entries are free slots; a cancelled entry keeps its slot occupied, so a new click
    // cannot take a slot whose message is still queued and be run or lost by that old message.
    std::vector<TObject*> Pending;
};

// The calling thread's state; lives while the thread has live items or
// viewers.
struct TDeferredClicksRef {
    TDeferredClicks* State;
};
constinit thread_local gcl::TThreadVar<TDeferredClicksRef> GDeferredClicks;

void TDeferredClicks::WndProc(gcl::TMessage& Message) {
    if (Message.Msg != DeferredClickMessage) {
        // Every other message of the window gets default handling.
        Message.Result = DefWindowProcA(Window, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    TObject* target = nullptr;
    size_t slot = static_cast<size_t>(Message.LParam);
    // A negative or out-of-range slot yields no target rather than an out-of-bounds read.
    if (Message.LParam >= 0 && slot < Pending.size()) {
        target = Pending[slot];
        Pending[slot] = nullptr;
    }
    while (!Pending.empty() && !Pending.back()) Pending.pop_back();
    if (!target || target == CancelledClick) return;
    // An item runs its click; a viewer runs its accessibility selection with the WParam as a flag.
    if (auto* item = dynamic_cast<TBarCustomItem*>(target)) item->Click();
    else if (auto* viewer = dynamic_cast<TBarItemViewer*>(target)) viewer->RunAccSelect(Message.WParam != 0);
}

} // namespace

void CountLiveObject(int delta) noexcept {
    if (delta > 0) {
        // The first live object of a thread creates the shared state.
        if (!GDeferredClicks->State) GDeferredClicks->State = new TDeferredClicks;
        ++GDeferredClicks->State->LiveCount;
        return;
    }
    TDeferredClicks* state = GDeferredClicks->State;
    // The last live object frees the window and the state; any queued click messages then have no
    // window to reach.
    if (!state || --state->LiveCount > 0) return;
    GDeferredClicks->State = nullptr;
    gcl::DeallocateHWnd(state->Window);
    delete state;
}

void PostDeferredClick(TObject* Object, WPARAM Arg) {
    if (!GDeferredClicks->State) GDeferredClicks->State = new TDeferredClicks;
    TDeferredClicks& state = *GDeferredClicks->State;
    // The hidden window is made only when a click is first posted.
    if (!state.Window) state.Window = gcl::AllocateHWnd(gcl::TWndMethod(&state, &TDeferredClicks::WndProc));
    // The first free slot is reused; without one the list grows by one.
    auto free = std::find(state.Pending.begin(), state.Pending.end(), nullptr);
    size_t slot = static_cast<size_t>(free - state.Pending.begin());
    if (free == state.Pending.end()) state.Pending.push_back(Object);
    else *free = Object;
    PostMessageA(state.Window, DeferredClickMessage, Arg, static_cast<LPARAM>(slot));
}

void CancelDeferredClicks(TObject* Object) noexcept {
    if (!GDeferredClicks->State) return;
    // Targets are replaced by the cancel marker, not cleared, so their queued messages still find
    // an occupied slot and do nothing.
    for (TObject*& p : GDeferredClicks->State->Pending)
        if (p == Object) p = CancelledClick;
}

HWND DeferredClickWindow() noexcept { return GDeferredClicks->State ? GDeferredClicks->State->Window : nullptr; }

// ---- TBarCustomItemActionLink ---------------------------------------------------------

GCL_IMPLEMENT_CLASS(TBarImageChangeLink)
GCL_IMPLEMENT_CLASS(TBarCustomItemActionLink)

TBarCustomItemActionLink::TBarCustomItemActionLink(TObject* client) : gcl::TActionLink(client) {
    AssignClient(client);
}

void TBarCustomItemActionLink::AssignClient(TObject* client) { FClient = dynamic_cast<TBarCustomItem*>(client); }

bool TBarCustomItemActionLink::IsAutoCheckLinked() {
    gcl::TCustomAction* action = GetCustomAction();
    // Linked only when an action is set and the item's value still equals the action's, so an item
    // whose value was changed by hand stops following the action.
    return action && FClient && FClient->GetAutoCheck() == action->GetAutoCheck();
}
bool TBarCustomItemActionLink::IsCaptionLinked() {
    return inherited::IsCaptionLinked() && FClient && FClient->GetCaption() == GetCustomAction()->GetCaption();
}
bool TBarCustomItemActionLink::IsCheckedLinked() {
    return inherited::IsCheckedLinked() && FClient && FClient->GetChecked() == GetCustomAction()->GetChecked();
}
bool TBarCustomItemActionLink::IsEnabledLinked() {
    return inherited::IsEnabledLinked() && FClient && FClient->GetEnabled() == GetCustomAction()->GetEnabled();
}
bool TBarCustomItemActionLink::IsHelpContextLinked() {
    return inherited::IsHelpContextLinked() && FClient &&
           FClient->GetHelpContext() == GetCustomAction()->GetHelpContext();
}
bool TBarCustomItemActionLink::IsHintLinked() {
    return inherited::IsHintLinked() && FClient && FClient->GetHint() == GetCustomAction()->GetHint();
}
bool TBarCustomItemActionLink::IsImageIndexLinked() {
    return inherited::IsImageIndexLinked() && FClient &&
           FClient->GetImageIndex() == GetCustomAction()->GetImageIndex();
}
bool TBarCustomItemActionLink::IsShortCutLinked() {
    return inherited::IsShortCutLinked() && FClient && FClient->GetShortCut() == GetCustomAction()->GetShortCut();
}
bool TBarCustomItemActionLink::IsVisibleLinked() {
    return inherited::IsVisibleLinked() && FClient && FClient->GetVisible() == GetCustomAction()->GetVisible();
}
bool TBarCustomItemActionLink::IsOnExecuteLinked() {
    return inherited::IsOnExecuteLinked() && FClient && FAction && FClient->OnClick == FAction->OnExecute;
}

void TBarCustomItemActionLink::SetAutoCheck(bool value) {
    // The flag is written directly, bypassing the item's setter.
    if (IsAutoCheckLinked()) FClient->FAutoCheck = value;
}
void TBarCustomItemActionLink::SetCaption(const std::string& value) {
    if (IsCaptionLinked()) FClient->SetCaption(value);
}
void TBarCustomItemActionLink::SetChecked(bool value) {
    if (IsCheckedLinked()) FClient->SetChecked(value);
}
void TBarCustomItemActionLink::SetEnabled(bool value) {
    if (IsEnabledLinked()) FClient->SetEnabled(value);
}
void TBarCustomItemActionLink::SetHelpContext(int value) {
    if (IsHelpContextLinked()) FClient->SetHelpContext(value);
}
void TBarCustomItemActionLink::SetHint(const std::string& value) {
    if (IsHintLinked()) FClient->SetHint(value);
}
void TBarCustomItemActionLink::SetImageIndex(int value) {
    if (IsImageIndexLinked()) FClient->SetImageIndex(value);
}
void TBarCustomItemActionLink::SetShortCut(gcl::TShortCut value) {
    if (IsShortCutLinked()) FClient->SetShortCut(value);
}
void TBarCustomItemActionLink::SetVisible(bool value) {
    if (IsVisibleLinked()) FClient->SetVisible(value);
}
void TBarCustomItemActionLink::SetOnExecute(gcl::TNotifyEvent value) {
    // The click handler follows the action only while it still is the action's execute handler.
    if (IsOnExecuteLinked()) FClient->OnClick = value;
}

// ---- TBarCustomItem: life ----------------------------------------------------------

// A notification walk over one item; the item's destruction marks it dead
// so the walk stops before touching the freed item.
struct TBarCustomItem::TNotifyWalk {
    // Each walk pushes itself on the item's list of running walks; nested walks on the same item
    // form a chain through Next.
    explicit TNotifyWalk(TBarCustomItem* item) : Item(item), Next(item->FNotifyWalks) { item->FNotifyWalks = this; }
    // A walk on a destroyed item is already out of the list, and the item must not be touched.
    ~TNotifyWalk() {
        if (Dead) return;
        // The walk is searched for rather than assumed on top of the list, then unlinked.
        for (TNotifyWalk** p = &Item->FNotifyWalks; *p; p = &(*p)->Next)
            if (*p == this) {
                *p = Next;
                break;
            }
    }
    TNotifyWalk(const TNotifyWalk&) = delete;
    TNotifyWalk& operator=(const TNotifyWalk&) = delete;

    TBarCustomItem* Item;
    TNotifyWalk* Next;
    bool Dead = false;
};

GCL_IMPLEMENT_CLASS(TBarCustomItem)

TBarCustomItem::TBarCustomItem(TComponent* AOwner) : TComponent(AOwner) { CountLiveObject(+1); }

TBarCustomItem::~TBarCustomItem() {
    delete FImagesChangeLink;
    delete FSubMenuImagesChangeLink;
    CountLiveObject(-1);
}

// Sub-items are freed first, then the item leaves its parent, its action, image lists and link
// target, and finally every running notification walk on it is marked dead so none reaches the
// freed item.
void TBarCustomItem::BeforeDestruction() noexcept {
    Destroying();
    // Queued deferred clicks for this item are cancelled so they cannot reach it after it is
    // freed.
    CancelDeferredClicks(this);
    // Each sub-item leaves this list in its own destruction.
    while (!FItems.empty()) {
        TBarCustomItem* child = FItems.back();
        child->Free();
        // The pop is only for a child that did not take itself out, so the loop always shrinks the
        // list.
        if (!FItems.empty() && FItems.back() == child) FItems.pop_back();
    }
    if (FParent) {
        // A failing removal handler must not stop destruction; if it left FParent set, the item is
        // taken out of the sibling list directly.
        try {
            FParent->Remove(this);
        } catch (...) {
        }
        if (FParent) {
            auto& siblings = FParent->FItems;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
            FParent = nullptr;
        }
    }
    FreeActionLink();
    if (FImages && FImagesChangeLink) FImages->UnRegisterChanges(FImagesChangeLink);
    if (FSubMenuImages && FSubMenuImagesChangeLink) FSubMenuImages->UnRegisterChanges(FSubMenuImagesChangeLink);
    if (FLinkSubitems) {
        auto& links = FLinkSubitems->FLinkingItems;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
    // Walks are marked dead before the handlers are dropped, so a walk that resumes after this
    // item is freed returns at its next check.
    for (TNotifyWalk* walk = FNotifyWalks; walk; walk = walk->Next) walk->Dead = true;
    FNotifyWalks = nullptr;
    inherited::BeforeDestruction();
    FChangeHandlers.clear();
    FLinkingItems.clear();
}

// ---- Sub-items ------------------------------------------------------------------------

TBarCustomItem* TBarCustomItem::GetItem(int Index) const {
    if (Index < 0 || Index >= GetCount()) throw EBarItemError(SItemIndexError);
    return FItems[static_cast<size_t>(Index)];
}

void TBarCustomItem::Insert(int NewIndex, TBarCustomItem* AItem) {
    // An item already in some tree must be removed from it first.
    if (AItem->FParent) throw EBarItemError(SItemReinsertError);
    // An item inside itself would make the tree a loop.
    for (TBarCustomItem* p = this; p; p = p->FParent)
        if (p == AItem) throw EBarItemError(SItemReinsertError);
    if (NewIndex < 0 || NewIndex > GetCount()) throw EBarItemError(SItemIndexError);
    FItems.insert(FItems.begin() + NewIndex, AItem);
    AItem->FParent = this;
    // The begin/end pair brackets the insertion and the options update, so viewers can defer
    // layout until the end.
    Notify(tbicSubitemsBeginUpdate, -1, nullptr);
    Notify(tbicInserted, NewIndex, AItem);
    // The new child recomputes its options now that it has a parent to inherit from.
    AItem->UpdateEffectiveOptions();
    Notify(tbicSubitemsEndUpdate, -1, nullptr);
}

void TBarCustomItem::Delete(int Index) {
    if (Index < 0 || Index >= GetCount()) throw EBarItemError(SItemIndexError);
    TBarCustomItem* item = FItems[static_cast<size_t>(Index)];
    // Handlers hear of the deletion while the item is still in the list.
    Notify(tbicDeleting, Index, item);
    // A handler may have moved things about: take out the item itself
    // (mostly still where it was).
    auto it = Index < GetCount() && FItems[static_cast<size_t>(Index)] == item
                  ? FItems.begin() + Index
                  : std::find(FItems.begin(), FItems.end(), item);
    // If a handler already took the item out, nothing is left to remove.
    if (it == FItems.end()) return;
    // The item is not freed; the caller keeps it.
    item->FParent = nullptr;
    FItems.erase(it);
}

int TBarCustomItem::IndexOf(const TBarCustomItem* AItem) const noexcept {
    // From the end: Clear frees the sub-items last first, each taking
    // itself out by this search, which so stays one step for each of a
    // menu of thousands of items.
    auto it = std::find(FItems.rbegin(), FItems.rend(), AItem);
    // Reverse distance converts back to a forward index. Example: items [A, B, C], looking for C:
    // it is at rend minus 1, so 3 − 1 − 1 = 1 from the reverse side gives index 2.
    return it == FItems.rend() ? -1 : static_cast<int>(FItems.rend() - it) - 1;
}

void TBarCustomItem::Remove(TBarCustomItem* AItem) {
    int i = IndexOf(AItem);
    // An item not in the list is ignored.
    if (i >= 0) Delete(i);
}

void TBarCustomItem::Clear() {
    while (!FItems.empty()) {
        TBarCustomItem* child = FItems.back();
        // Each child leaves this list in its destruction; the pop only covers a child that did
        // not.
        child->Free();
        if (!FItems.empty() && FItems.back() == child) FItems.pop_back();
    }
}

void TBarCustomItem::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    // NewIndex is checked against the count before deletion and is then valid for the shorter
    // list. Example: three items, Move(0, 2): Delete(0) leaves two, Insert(2, item) appends.
    if (NewIndex < 0 || NewIndex >= GetCount()) throw EBarItemError(SItemIndexError);
    // A bad CurIndex throws here, before any notification is sent.
    TBarCustomItem* item = GetItem(CurIndex);
    Notify(tbicSubitemsBeginUpdate, -1, nullptr);
    try {
        Delete(CurIndex);
        Insert(NewIndex, item);
    } catch (...) {
        Notify(tbicSubitemsEndUpdate, -1, nullptr);
        throw;
    }
    Notify(tbicSubitemsEndUpdate, -1, nullptr);
}

void TBarCustomItem::BeginSubitemsUpdate() { Notify(tbicSubitemsBeginUpdate, -1, nullptr); }
void TBarCustomItem::EndSubitemsUpdate() { Notify(tbicSubitemsEndUpdate, -1, nullptr); }

// ---- Notifications -------------------------------------------------------------------

void TBarCustomItem::RegisterNotification(TBarItemChangeHandler Handler) {
    // Registering a handler again only raises its count; each registration needs its own
    // unregistration.
    for (THandlerRec& rec : FChangeHandlers)
        if (rec.Handler == Handler) {
            ++rec.RefCount;
            return;
        }
    FChangeHandlers.push_back({Handler, 1});
}

void TBarCustomItem::UnregisterNotification(TBarItemChangeHandler Handler) {
    for (size_t i = 0; i < FChangeHandlers.size(); ++i)
        if (FChangeHandlers[i].Handler == Handler) {
            // The handler is dropped when its count reaches zero; an unknown handler is ignored.
            if (--FChangeHandlers[i].RefCount <= 0) FChangeHandlers.erase(FChangeHandlers.begin() + long(i));
            return;
        }
}

void TBarCustomItem::Notify(TBarItemChangedAction Action, int Index, TBarCustomItem* Item) {
    RelayNotify(this, 0, Action, Index, Item);
}

// Passes one change up through embedded groups and over to linking items first, then calls this
// item's own handlers; Ancestor is the item the change is reported for.
void TBarCustomItem::RelayNotify(TBarCustomItem* Ancestor, int NestingLevel, TBarItemChangedAction Action,
                                 int Index, TBarCustomItem* Item) {
    TNotifyWalk walk(this);
    // Embedded groups and linking items pass the news to the items that
    // show them; the nesting bound also stops link cycles.
    if (NestingLevel < 11) {
        if (HasStyle(tbisEmbeddedGroup) && FParent) {
            // An embedded group reports its changes as its parent's, with itself as Ancestor so
            // the parent's handlers see them as relayed.
            FParent->RelayNotify(Ancestor != this ? Ancestor : this, NestingLevel + 1, Action, Index, Item);
            if (walk.Dead) return;
        }
        // The walk runs over a copy and checks each link is still present, since a handler may
        // unlink items.
        std::vector<TBarCustomItem*> links = FLinkingItems;
        for (TBarCustomItem* link : links) {
            if (link == FParent || std::find(FLinkingItems.begin(), FLinkingItems.end(), link) == FLinkingItems.end())
                continue;
            // When the change started here, the linking item is passed as its own Ancestor, so its
            // handlers see the change as not relayed, as if its own sub-items had changed.
            link->RelayNotify(Ancestor != this ? Ancestor : link, NestingLevel + 1, Action, Index, Item);
            if (walk.Dead) return;
        }
    }
    const bool relayed = Ancestor != this;
    size_t i = 0;
    while (i < FChangeHandlers.size()) {
        TBarItemChangeHandler handler = FChangeHandlers[i].Handler;
        // If this item is destroyed inside a handler, the walk is dead and returns without
        // touching the freed item.
        handler(Ancestor, relayed, Action, Index, Item);
        if (walk.Dead) return;
        // A handler that unregistered itself leaves the next one at i.
        if (i < FChangeHandlers.size() && FChangeHandlers[i].Handler == handler) ++i;
    }
}

void TBarCustomItem::Changed(bool NeedResize) {
    // Only the parent is told, since its views lay out this item; an item without a parent
    // notifies nobody.
    if (FParent) FParent->Notify(NeedResize ? tbicInvalidateAndResize : tbicInvalidate, -1, this);
}

void TBarCustomItem::SetName(const std::string& Value) {
    if (Value == GetName()) return;
    inherited::SetName(Value);
    // The parent's handlers hear of the new name after it is set.
    if (FParent) FParent->Notify(tbicNameChanged, -1, this);
}

// ---- Properties -------------------------------------------------------------------------

gcl::TBasicAction* TBarCustomItem::GetAction() const noexcept {
    return FActionLink ? FActionLink->GetAction() : nullptr;
}

void TBarCustomItem::SetAction(gcl::TBasicAction* Value) {
    if (!Value) {
        FreeActionLink();
        return;
    }
    // Setting the same action again does nothing.
    if (FActionLink && FActionLink->GetAction() == Value) return;
    if (!FActionLink) {
        gcl::TBasicActionLink* link = GetActionLinkClass()->Create(this);
        FActionLink = dynamic_cast<TBarCustomItemActionLink*>(link);
        // The link class must produce this item's link type; any other is freed and the call
        // fails.
        if (!FActionLink) {
            delete link;
            throw gcl::EInvalidCast(gcl::msg::InvalidCast);
        }
        FActionLink->OnChange = gcl::TNotifyEvent(this, &TBarCustomItem::DoActionChange);
    }
    FActionLink->SetAction(Value);
    // While loading, only properties still at their defaults take the action's values, so stored
    // values are kept.
    const bool loading = Value->GetComponentState().Contains(gcl::csLoading) ||
                         GetComponentState().Contains(gcl::csLoading);
    ActionChange(Value, loading);
    // The action's removal notification later clears the link through Notification.
    Value->FreeNotification(this);
}

void TBarCustomItem::FreeActionLink() noexcept {
    delete FActionLink;
    FActionLink = nullptr;
}

void TBarCustomItem::DoActionChange(TObject* Sender) {
    // Only changes of the currently linked action are applied.
    if (FActionLink && Sender == FActionLink->GetAction()) ActionChange(Sender, false);
}

gcl::TBasicActionLinkClass TBarCustomItem::GetActionLinkClass() { return TBarCustomItemActionLink::StaticClass(); }

// With CheckDefaults false, every property is copied from the action; with it true, only those
// still at their default, such as an empty caption, image index −1, enabled or visible true.
void TBarCustomItem::ActionChange(TObject* Sender, bool CheckDefaults) {
    auto* action = dynamic_cast<gcl::TCustomAction*>(Sender);
    if (!action) return;
    if (!CheckDefaults || !FAutoCheck) SetAutoCheck(action->GetAutoCheck());
    if (!CheckDefaults || FCaption.empty()) SetCaption(action->GetCaption());
    if (!CheckDefaults || !FChecked) SetChecked(action->GetChecked());
    if (!CheckDefaults || FEnabled) SetEnabled(action->GetEnabled());
    if (!CheckDefaults || FHelpContext == 0) SetHelpContext(action->GetHelpContext());
    if (!CheckDefaults || FHint.empty()) SetHint(action->GetHint());
    if (!CheckDefaults || FImageIndex == -1) SetImageIndex(action->GetImageIndex());
    if (!CheckDefaults || FShortCut == 0) SetShortCut(action->GetShortCut());
    if (!CheckDefaults || FVisible) SetVisible(action->GetVisible());
    if (!CheckDefaults || !OnClick) OnClick = action->OnExecute;
}

void TBarCustomItem::Loaded() {
    inherited::Loaded();
    // After loading, properties left at their defaults are filled from the action.
    if (GetAction()) ActionChange(GetAction(), true);
}

void TBarCustomItem::InitiateAction() {
    if (FActionLink) FActionLink->Update();
}

void TBarCustomItem::SetAutoCheck(bool Value) { FAutoCheck = Value; }

void TBarCustomItem::SetCaption(const std::string& Value) { StoreAndChange(FCaption, Value, true); }

void TBarCustomItem::SetChecked(bool Value) {
    if (Value == FChecked) return;
    FChecked = Value;
    Changed(false);
    // Checking an item unchecks the other items of its radio group; unchecking leaves them alone.
    if (Value) UncheckRadioGroup();
}

void TBarCustomItem::SetDisplayMode(TBarItemDisplayMode Value) { StoreAndChange(FDisplayMode, Value, true); }

void TBarCustomItem::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    EnabledChanged();
}

void TBarCustomItem::EnabledChanged() { Changed(false); }

void TBarCustomItem::SetGroupIndex(int Value) {
    if (Value == FGroupIndex) return;
    FGroupIndex = Value;
    // A checked item moved into another group unchecks that group's other items.
    if (FChecked) UncheckRadioGroup();
}

void TBarCustomItem::SetHelpContext(int Value) { FHelpContext = Value; }

void TBarCustomItem::SetHint(const std::string& Value) { FHint = Value; }

void TBarCustomItem::SetImageIndex(int Value) {
    if (Value == FImageIndex) return;
    // A resize is needed only when the item gains or loses an image. Example: −1 to 3 resizes; 2
    // to 5 only invalidates.
    const bool needResize = (FImageIndex < 0) != (Value < 0);
    FImageIndex = Value;
    Changed(needResize);
}

void TBarCustomItem::SetRadioItem(bool Value) { StoreAndChange(FRadioItem, Value, false); }

void TBarCustomItem::SetShortCut(gcl::TShortCut Value) { FShortCut = Value; }

void TBarCustomItem::SetVisible(bool Value) { StoreAndChange(FVisible, Value, true); }

void TBarCustomItem::UncheckRadioGroup() {
    // Group index zero means no group.
    if (FGroupIndex == 0 || !FParent) return;
    // The walk is over a copy, and each sibling is checked to still belong to the parent, since
    // unchecking runs handlers that may change the list.
    std::vector<TBarCustomItem*> siblings = FParent->FItems;
    for (TBarCustomItem* sibling : siblings)
        if (sibling != this && sibling->FGroupIndex == FGroupIndex && FParent &&
            FParent->IndexOf(sibling) >= 0)
            sibling->SetChecked(false);
}

namespace {

TBarItemOptions CleanOptions(TBarItemOptions value) {
    // The toolbar-size option counts only together with the toolbar-style option.
    if (!value.Contains(tboToolbarStyle)) value.Exclude(tboToolbarSize);
    return value;
}

// Options whose change alters the size of the item.
constexpr uint32_t ResizingOptionsMask = 0x367;

} // namespace

// Options are cleaned before the comparison, so a value that only differs in dropped options
// changes nothing.
void TBarCustomItem::SetOptions(TBarItemOptions Value) {
    Value = CleanOptions(Value);
    if (Value == FOptions) return;
    FOptions = Value;
    UpdateEffectiveOptions();
}

void TBarCustomItem::SetMaskOptions(TBarItemOptions Value) {
    if (Value == FMaskOptions) return;
    FMaskOptions = Value;
    UpdateEffectiveOptions();
}

void TBarCustomItem::SetInheritOptions(bool Value) {
    if (Value == FInheritOptions) return;
    FInheritOptions = Value;
    UpdateEffectiveOptions();
}

// Effective options are the parent's effective ones without tboDefault, minus the mask, plus this
// item's own. Example: parent {A, tboDefault}, mask {A}, own {B} gives {B}.
void TBarCustomItem::UpdateEffectiveOptions() {
    TBarItemOptions inheritedOptions;
    if (FInheritOptions && FParent) inheritedOptions = FParent->FEffectiveOptions - TBarItemOptions{tboDefault};
    TBarItemOptions value = CleanOptions((inheritedOptions - FMaskOptions) | FOptions);
    if (value == FEffectiveOptions) return;
    // The changed bits decide between a resize and none.
    const uint32_t changed = value.Mask() ^ FEffectiveOptions.Mask();
    FEffectiveOptions = value;
    if (changed & ResizingOptionsMask) Changed(true);
    std::vector<TBarCustomItem*> items = FItems;
    // Children that inherit recompute in turn, over a copy with a membership check, since their
    // change handlers may alter the list.
    for (TBarCustomItem* item : items)
        if (item->FInheritOptions && IndexOf(item) >= 0) item->UpdateEffectiveOptions();
}

void TBarCustomItem::SetLinkSubitems(TBarCustomItem* Value) {
    // An item cannot link to itself.
    if (Value == this) Value = nullptr;
    if (Value == FLinkSubitems) return;
    if (FLinkSubitems) {
        auto& links = FLinkSubitems->FLinkingItems;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
        FLinkSubitems->RemoveFreeNotification(this);
    }
    FLinkSubitems = Value;
    if (Value) {
        Value->FreeNotification(this);
        // The target keeps a list of items that link to it, used to relay its notifications to
        // them.
        Value->FLinkingItems.push_back(this);
    }
    // Views reread the sub-items, which now come from the new source.
    Notify(tbicSubitemsChanged, -1, nullptr);
}

void TBarCustomItem::SetImagesLink(gcl::TCustomImageList*& Field, TBarImageChangeLink*& Link,
                                   gcl::TCustomImageList* Value, void (TBarCustomItem::*OnChange)(TObject*),
                                   bool& NeedResize) {
    gcl::TCustomImageList* old = Field;
    // A resize is needed when an image list appears, disappears, or has a different image size.
    // Example: 16×16 to 24×24 resizes; 16×16 to another 16×16 does not.
    NeedResize = (old == nullptr) != (Value == nullptr) ||
                 (old && Value && (old->GetWidth() != Value->GetWidth() || old->GetHeight() != Value->GetHeight()));
    // The old list stops reporting to this item before the field changes.
    if (old && Link) old->UnRegisterChanges(Link);
    Field = Value;
    if (!Value) {
        delete Link;
        Link = nullptr;
        return;
    }
    if (!Link) {
        Link = new TBarImageChangeLink;
        Link->OnChange = gcl::TNotifyEvent(this, OnChange);
    }
    // The link records the list's image size so later change reports can tell a size change from
    // other changes.
    Link->SeenWidth = Value->GetWidth();
    Link->SeenHeight = Value->GetHeight();
    Value->RegisterChanges(Link);
    Value->FreeNotification(this);
}

void TBarCustomItem::SetImages(gcl::TCustomImageList* Value) {
    if (Value == FImages) return;
    bool needResize = false;
    SetImagesLink(FImages, FImagesChangeLink, Value, &TBarCustomItem::ImageListChanged, needResize);
    Changed(needResize);
}

void TBarCustomItem::SetSubMenuImages(gcl::TCustomImageList* Value) {
    if (Value == FSubMenuImages) return;
    bool needResize = false;
    SetImagesLink(FSubMenuImages, FSubMenuImagesChangeLink, Value, &TBarCustomItem::SubMenuImageListChanged,
                  needResize);
    Notify(tbicSubMenuImagesChanged, -1, nullptr);
}

void TBarCustomItem::ImageListChanged(TObject*) {
    if (!FImages || !FImagesChangeLink) return;
    // Only a change of image size needs a resize; other list changes repaint.
    if (FImages->GetWidth() != FImagesChangeLink->SeenWidth || FImages->GetHeight() != FImagesChangeLink->SeenHeight) {
        FImagesChangeLink->SeenWidth = FImages->GetWidth();
        FImagesChangeLink->SeenHeight = FImages->GetHeight();
        Changed(true);
    } else {
        Changed(false);
    }
}

void TBarCustomItem::SubMenuImageListChanged(TObject*) {
    if (!FSubMenuImages || !FSubMenuImagesChangeLink) return;
    FSubMenuImagesChangeLink->SeenWidth = FSubMenuImages->GetWidth();
    FSubMenuImagesChangeLink->SeenHeight = FSubMenuImages->GetHeight();
    // Sub-item views are told, not the parent.
    Notify(tbicSubMenuImagesChanged, -1, nullptr);
}

void TBarCustomItem::Notification(TComponent* AComponent, gcl::TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation != gcl::opRemove) return;
    // Each reference to a component being freed is dropped through its setter, so links and change
    // registrations are undone too.
    if (FActionLink && AComponent == FActionLink->GetAction()) SetAction(nullptr);
    if (AComponent == FImages) SetImages(nullptr);
    if (AComponent == FSubMenuImages) SetSubMenuImages(nullptr);
    if (AComponent == FLinkSubitems) SetLinkSubitems(nullptr);
    // An item linking here that is being freed leaves the list of linking items.
    FLinkingItems.erase(std::remove(FLinkingItems.begin(), FLinkingItems.end(), AComponent), FLinkingItems.end());
}

gcl::TComponent* TBarCustomItem::GetParentComponent() const {
    return FParentComponent ? FParentComponent : FParent;
}

void TBarCustomItem::SetParentComponent(gcl::TComponent* Value) {
    // The item leaves its current parent first; a null value leaves it without one.
    if (FParent) FParent->Remove(this);
    if (!Value) return;
    if (auto* item = dynamic_cast<TBarCustomItem*>(Value)) item->Add(this);
    else if (auto* container = dynamic_cast<IBarItemContainer*>(Value))
        if (TBarCustomItem* root = container->GetItems()) root->Add(this);
}

// Each property is stored only when not supplied by a linked action.
bool TBarCustomItem::IsAutoCheckStored() const { return !IsActionLinked(&gcl::TActionLink::IsAutoCheckLinked); }
bool TBarCustomItem::IsCaptionStored() const { return !IsActionLinked(&gcl::TActionLink::IsCaptionLinked); }
bool TBarCustomItem::IsCheckedStored() const { return !IsActionLinked(&gcl::TActionLink::IsCheckedLinked); }
bool TBarCustomItem::IsEnabledStored() const { return !IsActionLinked(&gcl::TActionLink::IsEnabledLinked); }
bool TBarCustomItem::IsHelpContextStored() const {
    return !IsActionLinked(&gcl::TActionLink::IsHelpContextLinked);
}
bool TBarCustomItem::IsHintStored() const { return !IsActionLinked(&gcl::TActionLink::IsHintLinked); }
bool TBarCustomItem::IsImageIndexStored() const { return !IsActionLinked(&gcl::TActionLink::IsImageIndexLinked); }
bool TBarCustomItem::IsShortCutStored() const { return !IsActionLinked(&gcl::TActionLink::IsShortCutLinked); }
bool TBarCustomItem::IsVisibleStored() const { return !IsActionLinked(&gcl::TActionLink::IsVisibleLinked); }
bool TBarCustomItem::IsOnClickStored() const { return !FActionLink || !FActionLink->IsOnExecuteLinked(); }

void TBarCustomItem::GetChildren(gcl::TGetChildProc Proc, gcl::TComponent* Root) {
    std::vector<TBarCustomItem*> items = FItems;
    // Only items owned by Root are reported, over a copy of the list.
    for (TBarCustomItem* item : items)
        if (item->GetOwner() == Root) Proc(item);
}

// ---- Clicks and shortcuts ---------------------------------------------------------------

bool TBarCustomItem::IsActionLinked(bool (gcl::TActionLink::*Test)()) const {
    return FActionLink && (FActionLink->*Test)();
}

void TBarCustomItem::Click() {
    // A disabled item ignores clicks.
    if (!FEnabled) return;
    // Auto-check toggles here unless the linked action handles it.
    if (FAutoCheck && !IsActionLinked(&gcl::TActionLink::IsAutoCheckLinked)) SetChecked(!FChecked);
    gcl::TBasicAction* action = GetAction();
    // A click handler different from the action's execute handler wins; otherwise the action runs,
    // except at design time, where the handler alone is called.
    if (OnClick && action && !(OnClick == action->OnExecute)) {
        OnClick(this);
    } else if (!GetComponentState().Contains(gcl::csDesigning) && FActionLink) {
        FActionLink->Execute(this);
    } else if (OnClick) {
        OnClick(this);
    }
}

void TBarCustomItem::DoPopup(TBarCustomItem* Sender, bool FromLink) {
    if (OnPopup) OnPopup(Sender, FromLink);
    // Items that are not combos also run their click when popped up.
    if (!HasStyle(tbisCombo)) Click();
}

std::string TBarCustomItem::GetShortCutText() const {
    size_t tab = FCaption.find('\t');
    // Text after a tab in the caption overrides the shortcut. Example: "Open\tCtrl+O" gives
    // "Ctrl+O"; a caption ending in the tab falls back to ShortCut.
    if (tab != std::string::npos && tab + 1 < FCaption.size()) return FCaption.substr(tab + 1);
    if (FShortCut != 0) return gcl::ShortCutToText(FShortCut);
    return "";
}

namespace {

// Looks for the item with ShortCut among the effective sub-items of Root,
// depth first; Path receives the child of Root on the way to it.
TBarCustomItem* FindShortCut(TBarCustomItem* Root, gcl::TShortCut ShortCut, TBarCustomItem*& Path, int Level) {
    // Level counts link hops and nesting; the bound of 25 ends cycles through linked sub-items.
    if (Level > 25) return nullptr;
    TBarCustomItem* source = Root->SubitemsSource();
    const int level = source != Root ? Level + 1 : Level;
    if (level > 25) return nullptr;
    for (int i = 0; i < source->GetCount(); ++i) {
        TBarCustomItem* child = source->GetItem(i);
        // A child is matched before its own sub-items are searched, so the first match in order
        // wins.
        if (child->GetShortCut() == ShortCut) {
            Path = child;
            return child;
        }
        TBarCustomItem* below = nullptr;
        // Path is set to the child of Root that leads to the match, not the match itself.
        if (TBarCustomItem* found = FindShortCut(child, ShortCut, below, level + 1)) {
            Path = child;
            return found;
        }
    }
    return nullptr;
}

} // namespace

bool TBarCustomItem::HandleShortCutKey(gcl::TWMKey& Message) {
    const gcl::TShortCut shortCut = gcl::ShortCutFromMessage(Message);
    // A key with no shortcut value is not handled.
    if (shortCut == 0) return false;
    // Popup handlers may rebuild menus on the way down; the walk then starts
    // again from the top. Each level's popup handlers run once per key, so
    // a handler that builds fresh items every time it runs ends the walk
    // too (the bound is a last safety net).
    std::vector<TBarCustomItem*> poppedUp;
    for (int restarts = 0; restarts < 64; ++restarts) {
        TBarCustomItem* path = nullptr;
        TBarCustomItem* found = FindShortCut(this, shortCut, path, 0);
        if (!found) return false;
        TBarCustomItem* level = this;
        for (;;) {
            // A disabled level on the way blocks the shortcut.
            if (!level->GetEnabled()) return false;
            TBarCustomItem* source = level->SubitemsSource();
            if (!level->GetComponentState().Contains(gcl::csDesigning)) {
                std::vector<TBarCustomItem*> items = source->FItems;
                for (TBarCustomItem* item : items)
                    if (source->IndexOf(item) >= 0) item->InitiateAction();
            }
            if (!level->HasStyle(tbisEmbeddedGroup) &&
                std::find(poppedUp.begin(), poppedUp.end(), level) == poppedUp.end()) {
                poppedUp.push_back(level);
                // A linked source is popped up as well, told it comes from a link.
                if (source != level) source->DoPopup(level, true);
                level->DoPopup(level, false);
            }
            TBarCustomItem* next = nullptr;
            // If popup handlers rebuilt the items, the target found at the top is no longer
            // reachable and the search restarts from the top.
            if (FindShortCut(level, shortCut, next, 0) != found) break;   // rebuilt: start again
            // The target is reached when the next step down is the target itself.
            if (next == found) {
                if (!found->GetEnabled()) return false;
                found->Click();
                return true;
            }
            level = next;
        }
    }
    return false;
}

// ---- Popup placement -----------------------------------------------------------------

namespace {

bool RectsOverlap(const gcl::TRect& a, const gcl::TRect& b) {
    gcl::TRect r;
    return gcl::IntersectRect(r, a, b);
}

// How many of the parent view's shown viewers lie wholly inside a popup
// placed at (X, Y).
int CoveredViewers(TBarView* parentView, int x, int y, int w, int h) {
    // Without a shown window there is nothing to count.
    if (!parentView || !parentView->GetWindow() || !parentView->GetWindow()->HandleAllocated()) return 0;
    HWND wnd = parentView->GetWindow()->GetHandle();
    const gcl::TRect popup{x, y, x + w, y + h};
    int count = 0;
    for (int i = 0; i < parentView->GetViewerCount(); ++i) {
        TBarItemViewer* v = parentView->GetViewers(i);
        if (!v->Show) continue;
        POINT pts[2] = {{v->BoundsRect.Left, v->BoundsRect.Top}, {v->BoundsRect.Right, v->BoundsRect.Bottom}};
        // Viewer bounds are in the view window's coordinates and are mapped to the screen to
        // compare with the popup.
        MapWindowPoints(wnd, nullptr, pts, 2);
        if (pts[0].x >= popup.Left && pts[0].y >= popup.Top && pts[1].x <= popup.Right && pts[1].y <= popup.Bottom)
            ++count;
    }
    return count;
}

} // namespace

void AdjustPopupPosition(TBarView* ParentView, TBarPopupPositionRec& R) {
    const gcl::TRect& mon = R.MonitorRect;
    const gcl::TRect& pr = R.ParentItemRect;
    const bool parentVertical = ParentView && ParentView->GetOrientation() == tbvoVertical;

    // 1. Vertically: flip above when it would pass the monitor's bottom.
    if (R.Y + R.H > mon.Bottom && !parentVertical) {
        // Above means ending at the item's top, or for a submenu at its bottom plus the frame.
        // Example: bottom 768, Y 700, H 200, item top 680: y = 480, so the popup opens above.
        int y = (R.PositionAsSubmenu ? pr.Bottom + R.NCSizeY : pr.Top) - R.H;
        if (y >= mon.Top) R.Y = y;
    }
    // The monitor then clamps the position whichever way it was chosen; the top wins when the
    // popup is taller than the monitor.
    if (R.Y + R.H > mon.Bottom) R.Y = mon.Bottom - R.H;
    if (R.Y < mon.Top) R.Y = mon.Top;

    if (R.PositionAsSubmenu) {
        // 2. Beside the parent item, on the other side when needed.
        for (;;) {
            // A submenu stays on its side while it fits; the loop ends after at most two passes.
            if (!R.Opposite && R.X + R.W <= mon.Right) break;
            // The other side ends at the parent item's left plus the frame. Example: right edge
            // 1024, X 900, W 200, item left 700, frame 3: x = 503.
            int x = (ParentView ? pr.Left + R.NCSizeX : R.X) - R.W;
            // When the left side does not fit either, the opposite flag is cleared and the normal
            // side is tried again.
            if (R.Opposite && x < mon.Left) {
                R.Opposite = false;
                continue;
            }
            R.Opposite = true;
            R.X = x;
            break;
        }
        if (R.X < mon.Left) R.X = mon.Left;
    } else {
        // 3. At a point or below a bar.
        if (!ParentView && R.Alignment == tbpaRight && R.X < mon.Left) R.X += R.W;
        // A left-aligned popup at a point flips to the left of that point; otherwise it is pushed
        // against the right edge.
        if (R.X + R.W > mon.Right) R.X = (ParentView || R.Alignment != tbpaLeft) ? mon.Right - R.W : R.X - R.W;
        if (R.X < mon.Left) R.X = mon.Left;

        const gcl::TRect current{R.X, R.Y, R.X + R.W, R.Y + R.H};
        if (parentVertical) {
            // 4. Beside a vertical bar rather than over it.
            if (pr.Right + R.W <= mon.Right) {
                int there = CoveredViewers(ParentView, pr.Right, R.Y, R.W, R.H);
                int here = CoveredViewers(ParentView, R.X, R.Y, R.W, R.H);
                // The popup moves beside the bar if it would cover fewer viewers there, or if it
                // covers the parent item where it is.
                if (there < here || RectsOverlap(current, pr)) R.X = pr.Right;
            }
            if (RectsOverlap(gcl::TRect{R.X, R.Y, R.X + R.W, R.Y + R.H}, pr)) {
                // If it still covers the item, it goes below it, or above when below would pass
                // the monitor's bottom.
                R.Y = pr.Bottom + R.H > mon.Bottom ? pr.Top - R.H : pr.Bottom;
                if (R.Y < mon.Top) R.Y = mon.Top;
            }
        } else {
            // 5. Above a horizontal bar when the popup would cover fewer of its
            // items there, then beside the item when it still covers it.
            int y = pr.Top - R.H;
            if (y >= mon.Top) {
                int there = CoveredViewers(ParentView, R.X, y, R.W, R.H);
                int here = CoveredViewers(ParentView, R.X, R.Y, R.W, R.H);
                if (there < here || RectsOverlap(current, pr)) R.Y = y;
            }
            if (RectsOverlap(gcl::TRect{R.X, R.Y, R.X + R.W, R.Y + R.H}, pr)) {
                R.X = pr.Right + R.W > mon.Right ? pr.Left - R.W : pr.Right;
                if (R.X < mon.Left) R.X = mon.Left;
            }
        }
    }

    // 6. The direction the popup unfolds in.
    if (R.PositionAsSubmenu) {
        // A submenu unfolds towards the side of its centre relative to the item's centre. Example:
        // item 700–800, popup 503–703: centre 603 < 750, leftward.
        R.AnimDir = (R.X + R.W / 2 < pr.Left + (pr.Right - pr.Left) / 2) ? tbadLeftward : tbadRightward;
    } else {
        R.AnimDir = 0;
        // A popup below or above the item unfolds down or up; left or right flags add when it is
        // wholly beside it, and none is set when it overlaps.
        if (R.Y >= pr.Bottom) R.AnimDir |= tbadDownward;
        else if (R.Y + R.H <= pr.Top) R.AnimDir |= tbadUpward;
        if (R.X + R.W <= pr.Left) R.AnimDir |= tbadLeftward;
        else if (R.X >= pr.Right) R.AnimDir |= tbadRightward;
    }
}

void TBarCustomItem::GetPopupPosition(TBarView* ParentView, TBarPopupWindow*, TBarPopupPositionRec& Rec) {
    AdjustPopupPosition(ParentView, Rec);
}

TBarItemViewerClass TBarCustomItem::GetItemViewerClass(TBarView*) { return TBarItemViewer::StaticClass(); }

// ---- The end of a menu ------------------------------------------------------------------

TBarCustomItem* ProcessDoneAction(const TBarDoneActionData& Data, bool ReturnClickedItemOnly) {
    switch (Data.DoneAction) {
    case tbdaClickItem:
        // The sound plays only when the sound scheme defines the event.
        if (Data.Sound && SoundSchemeHasEvent("MenuCommand"))
            PlaySoundA("MenuCommand", nullptr, SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOSTOP);
        // The click runs later from the message queue, after the menu has closed; with
        // ReturnClickedItemOnly the caller gets the item and nothing is posted.
        if (!ReturnClickedItemOnly && Data.ClickItem) PostDeferredClick(Data.ClickItem, 0);
        return Data.ClickItem;
    case tbdaOpenSystemMenu:
        // The key is passed on so the system menu opens as if the keyboard had asked for it.
        SendMessageA(Data.Wnd, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(Data.Key));
        return nullptr;
    case tbdaHelpContext:
        if (gcl::Application) {
            gcl::TCustomForm* form = gcl::Screen ? gcl::Screen->GetActiveForm() : nullptr;
            // A form with a help border icon gets popup help; otherwise the help context is shown.
            if (form && form->GetBorderIcons().Contains(gcl::biHelp))
                gcl::Application->HelpCommand(HELP_CONTEXTPOPUP, Data.HelpContext);
            else
                gcl::Application->HelpContext(Data.HelpContext);
        }
        return nullptr;
    default:
        return nullptr;
    }
}

// ---- Descendants ----------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TBarRootItem)

GCL_PUBLISHED(TBarGroupItem,
    GCL_PROP(InheritOptions).Default(true),
    GCL_PROP(LinkSubitems),
    GCL_PROP(MaskOptions).Default(TBarItemOptions{}),
    GCL_PROP(Options).Default(TBarItemOptions{}))

GCL_PUBLISHED(TBarSeparatorItem,
    GCL_PROP(Blank).Default(false),
    GCL_PROP(Hint).StoredBy<&TBarCustomItem::IsHintStored>(),
    GCL_PROP(Visible).Default(true).StoredBy<&TBarCustomItem::IsVisibleStored>())

GCL_PUBLISHED(TBarControlItem,
    GCL_PROP(Control))

TBarGroupItem::TBarGroupItem(TComponent* AOwner) : TBarCustomItem(AOwner) {
    // As an embedded group, its notifications are relayed to its parent and its sub-items shown in
    // place.
    SetItemStyle(GetItemStyle() | tbisEmbeddedGroup | tbisSubitemsEditable);
}

TBarSeparatorItem::TBarSeparatorItem(TComponent* AOwner) : TBarCustomItem(AOwner) {
    // Separators cannot be selected and let clicks through.
    SetItemStyle(static_cast<TBarItemStyle>(
        (GetItemStyle() & ~(tbisSelectable | tbisRedrawOnSelChange | tbisRedrawOnMouseOverChange)) | tbisSeparator |
        tbisClicksTransparent));
}

void TBarSeparatorItem::SetBlank(bool Value) { StoreAndChange(FBlank, Value, false); }

TBarItemViewerClass TBarSeparatorItem::GetItemViewerClass(TBarView*) {
    return TBarSeparatorItemViewer::StaticClass();
}

TBarControlItem::TBarControlItem(TComponent* AOwner) : TBarCustomItem(AOwner) {
    // The hosted control takes the input, so the item itself cannot be selected.
    SetItemStyle(static_cast<TBarItemStyle>((GetItemStyle() & ~tbisSelectable) | tbisClicksTransparent));
}

TBarControlItem* TBarControlItem::CreateControlItem(TComponent* AOwner, gcl::TControl* AControl) {
    TBarControlItem* item = Create(AOwner);
    item->SetControl(AControl);
    return item;
}

void TBarControlItem::SetControl(gcl::TControl* Value) {
    if (Value == FControl.Get()) return;
    FControl = Value;
    if (Value) Value->FreeNotification(this);
    Changed(true);
}

void TBarControlItem::Notification(TComponent* AComponent, gcl::TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation == gcl::opRemove && AComponent == FControl.Get()) SetControl(nullptr);
}

void TBarControlItem::BeforeDestruction() noexcept {
    inherited::BeforeDestruction();
    gcl::TControl* control = FControl.Get();
    // The control is freed unless the item keeps it or it comes from an ancestor; the field is
    // cleared first, so the removal notification no longer matches it and SetControl is not called
    // on an item being destroyed.
    if (control && !FKeepControl && !control->GetComponentState().Contains(gcl::csAncestor)) {
        FControl = nullptr;
        control->Free();
    }
}

} // namespace qelvo
