// The collection base and entry base, the items and columns collections, the
// flat item view, the default bitmap store, selection groups and the item kinds.
#include "listview/GvInternal.h"

#include <exception>

namespace qelvo {

using namespace gvdetail;

GCL_IMPLEMENT_CLASS(TGvDynamicDataHelper)
GCL_IMPLEMENT_CLASS(TGvItemDynamicDataHelper)

std::wstring TGvDynamicDataHelper::GetCaption(int Index) const { return CaptionRef(Index); }
namespace {
// What CaptionRef answers past the end (no guarded local static: sorting
// asks for every item's caption).
const TGvCaption NoCaption;
} // namespace

// An index out of range, negative ones included, answers the shared empty NoCaption by reference,
// so reading never grows Captions and never copies a caption.
const TGvCaption& TGvDynamicDataHelper::CaptionRef(int Index) const {
    return Index >= 0 && Index < static_cast<int>(Captions.size()) ? Captions[static_cast<size_t>(Index)] : NoCaption;
}
// Returns true only when the stored caption changed, which is what callers repaint on. A negative
// index is refused and an index past the end grows the list: with 2 captions, SetCaption(4, L"x")
// resizes to 5 and leaves captions 2 and 3 empty.
bool TGvDynamicDataHelper::SetCaption(int Index, const std::wstring& Value) {
    if (Index < 0) return false;
    if (Index >= static_cast<int>(Captions.size())) Captions.resize(static_cast<size_t>(Index) + 1);
    TGvCaption& stored = Captions[static_cast<size_t>(Index)];
    if (stored == Value) return false;
    stored = Value;
    return true;
}
// Each getter and setter pair passes the same last value to ValueAt and StoreAt: 0 for details,
// GvNoGroupKey for group keys, and -1 for image and overlay indexes. The detail and image values
// match what a base entry answers for data it does not keep.
int32_t TGvDynamicDataHelper::GetDetail(int Index) const { return ValueAt(Details, Index, 0); }
bool TGvDynamicDataHelper::SetDetail(int Index, int32_t Value) { return StoreAt(Details, Index, Value, 0); }
uint32_t TGvDynamicDataHelper::GetGroupKey(int Index) const { return ValueAt(GroupKeys, Index, GvNoGroupKey); }
bool TGvDynamicDataHelper::SetGroupKey(int Index, uint32_t Value) { return StoreAt(GroupKeys, Index, Value, GvNoGroupKey); }
int32_t TGvDynamicDataHelper::GetImageIndex(int Index) const { return ValueAt(ImageIndexes, Index, -1); }
bool TGvDynamicDataHelper::SetImageIndex(int Index, int32_t Value) { return StoreAt(ImageIndexes, Index, Value, -1); }
int32_t TGvDynamicDataHelper::GetOverlayIndex(int Index) const { return ValueAt(OverlayIndexes, Index, -1); }
bool TGvDynamicDataHelper::SetOverlayIndex(int Index, int32_t Value) { return StoreAt(OverlayIndexes, Index, Value, -1); }

// The read order (captions, details, image indexes, overlay indexes) must match SaveToStream.
// ReadCount gets 4, the least bytes a caption takes in the stream, just as ReadItems passes the
// least size of one of its entries. Group keys are not part of this record.
void TGvDynamicDataHelper::LoadFromStream(TStream& S, int) {
    const int32_t count = ReadCount(S, 4);
    Captions.clear();
    Captions.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) Captions.push_back(ReadWide(S));
    ReadArray(S, Details);
    ReadArray(S, ImageIndexes);
    ReadArray(S, OverlayIndexes);
}

// Writes the caption count and then the arrays in the order LoadFromStream reads them. The Version
// argument is not used at this level.
void TGvDynamicDataHelper::SaveToStream(TStream& S, int) {
    WriteInt32(S, static_cast<int32_t>(Captions.size()));
    for (const TGvCaption& caption : Captions) WriteWide(S, caption.View());
    WriteArray(S, Details);
    WriteArray(S, ImageIndexes);
    WriteArray(S, OverlayIndexes);
}

int32_t TGvItemDynamicDataHelper::GetStateImageIndex(int Index) const { return ValueAt(StateImageIndexes, Index, -1); }
bool TGvItemDynamicDataHelper::SetStateImageIndex(int Index, int32_t Value) {
    return StoreAt(StateImageIndexes, Index, Value, -1);
}

// Records of version 2 and older end after the base arrays, so group keys and state image indexes
// start empty for them. SaveToStream always appends both arrays.
void TGvItemDynamicDataHelper::LoadFromStream(TStream& S, int Version) {
    inherited::LoadFromStream(S, Version);
    if (Version > 2) {
        ReadArray(S, GroupKeys);
        ReadArray(S, StateImageIndexes);
    } else {
        GroupKeys.clear();
        StateImageIndexes.clear();
    }
}

void TGvItemDynamicDataHelper::SaveToStream(TStream& S, int Version) {
    inherited::SaveToStream(S, Version);
    WriteArray(S, GroupKeys);
    WriteArray(S, StateImageIndexes);
}

// ---- TGvCollectionItem -------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TGvCollectionItem)

TGvCollectionItem::TGvCollectionItem(TGvCollection* ACollection) : FCollection(ACollection) {
    // A new entry starts visible and enabled by setting the bits directly, so no query or event
    // runs during construction. The sink's Owner lets a data object's notifications reach this
    // entry.
    FState.Include(esosVisible);
    FState.Include(esosEnabled);
    FNotifierSink.Owner = this;
}

TGvCollectionItem::~TGvCollectionItem() {
    // Paint info is freed only when the owned flag bit set by SetPaintInfo is present.
    if (FPaintInfo & OwnsPaintInfoBit) gcl::Free(GetPaintInfo());
}

// The sink answers no interface for every GUID, and clears the out pointer when one is given.
gcl::HRESULT GCL_STDCALL TGvCollectionItem::TNotifierSink::QueryInterface(const gcl::TGUID&, void** out) {
    if (out) *out = nullptr;
    return gcl::hr::NoInterface;
}

// Any exception from the repaint is swallowed, so none leaves this GCL_STDCALL call back into the
// data object.
void GCL_STDCALL TGvCollectionItem::TNotifierSink::Invalidate(bool ImmediateUpdate) {
    try {
        Owner->Invalidate(ImmediateUpdate);
    } catch (...) {
    }
}

TCustomGvListview* TGvCollectionItem::OwnerListview() const noexcept {
    return FCollection ? FCollection->GetOwnerListview() : nullptr;
}

gcl::TPersistent* TGvCollectionItem::GetOwner() const { return FCollection; }

void TGvCollectionItem::SetData(void* Value) { FData = Value; }

// The sink is unregistered from the old data object before the swap and registered with the new
// one after it, each only when that object supports IGvItemNotification. Setting the same object
// again returns early, so the sink is never registered twice. notify is reset so that the second
// Supports starts from an empty pointer.
void TGvCollectionItem::SetDataInf(gcl::IUnknown* Value) {
    if (Value == FDataInf.Get()) return;
    gcl::ComPtr<IGvItemNotification> notify;
    if (FDataInf && gcl::Supports(FDataInf.Get(), notify)) notify->UnRegister(&FNotifierSink);
    FDataInf = gcl::ComPtr<gcl::IUnknown>(Value);
    notify.Reset();
    if (FDataInf && gcl::Supports(FDataInf.Get(), notify)) notify->Register(&FNotifierSink);
}

// Holes left by Vacate are null places in FList. A stored number below FFirstHole that still
// points back at this entry is trusted without settling. For example, with FList [A, null, B] and
// FFirstHole 1, A answers 0 at once, while B first makes the collection settle.
int TGvCollectionItem::GetIndex() const {
    if (!FCollection) return -1;
    const auto& list = FCollection->FList;
    // Before the first empty place the positions are the indexes.
    if (FCollection->FHoles > 0 &&
        !(FIndex >= 0 && FIndex < FCollection->FFirstHole && list[static_cast<size_t>(FIndex)] == this))
        FCollection->Settle();
    // After settling, the stored number is used if it still matches. Otherwise a linear search
    // answers the place, or -1 for an entry no longer in FList.
    if (FIndex >= 0 && FIndex < static_cast<int>(list.size()) && list[static_cast<size_t>(FIndex)] == this)
        return FIndex;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The owned flag is kept in the low bit of the stored address, and the static_assert keeps that
// bit 0 in every aligned TGvPaintInfoBasic. An owned old value is freed only when a different
// pointer replaces it. A null Value is never marked owned.
void TGvCollectionItem::SetPaintInfo(TGvPaintInfoBasic* Value, bool Owns) {
    static_assert(alignof(TGvPaintInfoBasic) > OwnsPaintInfoBit, "the flag lies in a bit every address leaves 0");
    TGvPaintInfoBasic* old = GetPaintInfo();
    if (Value != old && (FPaintInfo & OwnsPaintInfoBit)) gcl::Free(old);
    FPaintInfo = reinterpret_cast<std::uintptr_t>(Value) | (Owns && Value ? OwnsPaintInfoBit : 0);
}

// An entry without its own paint info uses DefaultPaintInfo, which for items is the list view's
// item paint info.
TGvPaintInfoBasic* TGvCollectionItem::PaintInfo() const {
    TGvPaintInfoBasic* own = GetPaintInfo();
    return own ? own : DefaultPaintInfo();
}

// The common pattern of the state setters: nothing for an unchanged value;
// while destroying only clearing is possible and asks no query.
#define GV_STATE_SETTER(Name, Bit, Query, Gain, Lose)                    \
    void TGvCollectionItem::Set##Name(bool Value) {                      \
        if (Value == FState.Contains(Bit)) return;                       \
        if (IsDestroying()) {                                            \
            if (!Value) {                                                \
                SetStateBit(Bit, false);                                 \
                Lose();                                                  \
            }                                                            \
            return;                                                      \
        }                                                                \
        if (!Query()) return;                                            \
        SetStateBit(Bit, Value);                                         \
        if (Value)                                                       \
            Gain();                                                      \
        else                                                             \
            Lose();                                                      \
    }

// Bold and Checked follow this pattern: CanChangeBold and CanChangeCheck may veto, and the bit
// changes before Gain or Lose runs, so handlers see the new state. For example, a checked item
// that is being destroyed gets SetChecked(false) with no query, and CheckLose still lowers the
// list view's checked count.
GV_STATE_SETTER(Bold, esosBold, CanChangeBold, BoldGain, BoldLose)
GV_STATE_SETTER(Checked, esosChecked, CanChangeCheck, CheckGain, CheckLose)
#undef GV_STATE_SETTER

void TGvCollectionItem::SetEnabled(bool Value) {
    // Disabling drops focus and selection first, while the entry is still enabled, then clears the
    // bit and calls EnableLose. Enabling touches neither, because SetFocused and SetSelected
    // refuse a disabled entry, so it holds nothing to give back.
    if (Value == GetEnabled()) return;
    if (IsDestroying()) {
        if (!Value) {
            SetFocused(false);
            SetSelected(false);
            SetStateBit(esosEnabled, false);
            EnableLose();
        }
        return;
    }
    if (!CanChangeEnable()) return;
    if (Value) {
        SetStateBit(esosEnabled, true);
        EnableGain();
    } else {
        SetFocused(false);
        SetSelected(false);
        SetStateBit(esosEnabled, false);
        EnableLose();
    }
}

// Focus is refused for a hidden or disabled entry before CanChangeFocus is asked. FSelectionSeen
// records that some entry of the collection has held focus or selection, which keeps ClearEntries
// off its fast path.
void TGvCollectionItem::SetFocused(bool Value) {
    if (Value == GetFocused()) return;
    if (IsDestroying()) {
        if (!Value) {
            SetStateBit(esosFocused, false);
            FocusLose();
        }
        return;
    }
    if (Value && !(GetVisible() && GetEnabled())) return;
    if (!CanChangeFocus()) return;
    SetStateBit(esosFocused, Value);
    if (Value && FCollection) FCollection->FSelectionSeen = true;
    if (Value)
        FocusGain();
    else
        FocusLose();
}

// Selection follows the same rules as focus: a hidden or disabled entry cannot be selected, and
// FSelectionSeen is raised on gain.
void TGvCollectionItem::SetSelected(bool Value) {
    if (Value == GetSelected()) return;
    if (IsDestroying()) {
        if (!Value) {
            SetStateBit(esosSelected, false);
            SelectionLose();
        }
        return;
    }
    if (Value && !(GetVisible() && GetEnabled())) return;
    if (!CanChangeSelection()) return;
    SetStateBit(esosSelected, Value);
    if (Value && FCollection) FCollection->FSelectionSeen = true;
    if (Value)
        SelectionGain();
    else
        SelectionLose();
}

// Hiding drops focus, selection and, unless the list view allows hidden checked items, the check,
// all before the visible bit clears. lv may be null, and then the check is dropped too. While
// destroying, only hiding runs and CanChangeVisibility is not asked.
void TGvCollectionItem::SetVisible(bool Value) {
    if (Value == GetVisible()) return;
    TCustomGvListview* lv = OwnerListview();
    auto hide = [&] {
        SetFocused(false);
        SetSelected(false);
        if (!(lv && lv->GetAllowHiddenCheckedItems())) SetChecked(false);
        SetStateBit(esosVisible, false);
        VisibilityLose();
    };
    if (IsDestroying()) {
        if (!Value) hide();
        return;
    }
    if (!CanChangeVisibility()) return;
    if (Value) {
        SetStateBit(esosVisible, true);
        VisibilityGain();
    } else {
        hide();
    }
}

// MousePos reaches only HotTrackGain; losing the hot state passes no position.
void TGvCollectionItem::SetHotTracking(bool Value, TPoint MousePos) {
    if (Value == GetHotTracking()) return;
    if (IsDestroying()) {
        if (!Value) {
            SetStateBit(esosHotTracking, false);
            HotTrackLose();
        }
        return;
    }
    if (!CanChangeHotTracking()) return;
    SetStateBit(esosHotTracking, Value);
    if (Value)
        HotTrackGain(MousePos);
    else
        HotTrackLose();
}

// Ghosted has no query: it may be cleared at any time, but it cannot be set once the entry is
// destroying.
void TGvCollectionItem::SetGhosted(bool Value) {
    if (Value == GetGhosted() || (Value && IsDestroying())) return;
    SetStateBit(esosGhosted, Value);
    if (Value)
        GhostedGain();
    else
        GhostedLose();
}

// DropTarget has no query either. Clearing it on a destroying entry also drops focus and selection
// before the bit changes and DropTargetLose runs.
void TGvCollectionItem::SetDropTarget(bool Value) {
    if (Value == GetDropTarget() || (Value && IsDestroying())) return;
    if (!Value && IsDestroying()) {
        SetFocused(false);
        SetSelected(false);
    }
    SetStateBit(esosDropTarget, Value);
    if (Value)
        DropTargetGain();
    else
        DropTargetLose();
}

// Initialize runs only when the bit is gained; clearing it has no callback.
void TGvCollectionItem::SetInitialized(bool Value) {
    if (Value == GetInitialized() || (Value && IsDestroying())) return;
    SetStateBit(esosInitialized, Value);
    if (Value) Initialize();
}

#define GV_PAINT_STATE_SETTER(Name, Bit)                        \
    void TGvCollectionItem::Set##Name(bool Value) {             \
        if (Value == FState.Contains(Bit)) return;              \
        SetStateBit(Bit, Value);                                \
        Invalidate(false);                                      \
    }
// These states only change how the entry is painted: no query and no event, just the bit and a
// repaint of the entry.
GV_PAINT_STATE_SETTER(Cut, esosCut)
GV_PAINT_STATE_SETTER(CheckPending, esosCheckPending)
GV_PAINT_STATE_SETTER(CheckHot, esosCheckHot)
GV_PAINT_STATE_SETTER(Clicking, esosClicking)
GV_PAINT_STATE_SETTER(Marked, esosMarked)
#undef GV_PAINT_STATE_SETTER

std::wstring TGvCollectionItem::GetCaptions(int) const { return std::wstring(); }
// A base entry keeps no per-column data. Its setters ignore their values, and its getters answer
// the empty values: an empty caption, image index -1 and detail 0.
void TGvCollectionItem::SetCaptions(int, const std::wstring&) {}
int TGvCollectionItem::GetImageIndexes(int) const { return -1; }
void TGvCollectionItem::SetImageIndexes(int, int) {}
int TGvCollectionItem::GetImageOverlayIndexes(int) const { return -1; }
void TGvCollectionItem::SetImageOverlayIndexes(int, int) {}
int TGvCollectionItem::GetDetailCount() const { return 0; }
void TGvCollectionItem::SetDetailCount(int) {}
int TGvCollectionItem::GetDetails(int) const { return 0; }
void TGvCollectionItem::SetDetails(int, int) {}
// Having no column data, the base answers the small image list for every column.
gcl::TCustomImageList* TGvCollectionItem::GetImageList(int) const { return DefaultImageList(0); }

// ImageSize 0, 1 and 2 pick the small, large and extra large lists. Any other size, or an entry
// without a list view, answers nullptr.
gcl::TCustomImageList* TGvCollectionItem::DefaultImageList(int ImageSize) const {
    TCustomGvListview* lv = OwnerListview();
    if (!lv) return nullptr;
    switch (ImageSize) {
    case 0:
        return lv->GetImagesSmall();
    case 1:
        return lv->GetImagesLarge();
    case 2:
        return lv->GetImagesExLarge();
    default:
        return nullptr;
    }
}

// The entry's dynamic type picks the list view event, with TGvItem tested first. An entry of none
// of the three kinds, or one whose handler leaves custom unchanged, answers false.
bool TGvCollectionItem::ImageDrawIsCustom(TGvColumn* Column) {
    TCustomGvListview* lv = OwnerListview();
    bool custom = false;
    if (!lv) return false;
    if (auto* item = dynamic_cast<TGvItem*>(this))
        lv->DoItemImageDrawIsCustom(item, Column, custom);
    else if (auto* group = dynamic_cast<TGvGroup*>(this))
        lv->DoGroupImageDrawIsCustom(group, custom);
    else if (auto* column = dynamic_cast<TGvColumn*>(this))
        lv->DoColumnImageDrawIsCustom(column, custom);
    return custom;
}

// ImageWidth and ImageHeight stay as the caller passed them unless a handler changes them. Without
// a list view nothing is asked.
void TGvCollectionItem::ImageGetSize(TGvColumn* Column, int& ImageWidth, int& ImageHeight) {
    TCustomGvListview* lv = OwnerListview();
    if (!lv) return;
    if (auto* item = dynamic_cast<TGvItem*>(this))
        lv->DoItemImageGetSize(item, Column, ImageWidth, ImageHeight);
    else if (auto* group = dynamic_cast<TGvGroup*>(this))
        lv->DoGroupImageGetSize(group, ImageWidth, ImageHeight);
    else if (auto* column = dynamic_cast<TGvColumn*>(this))
        lv->DoColumnImageGetSize(column, ImageWidth, ImageHeight);
}

// Drawing is left wholly to the list view's handler for the entry's kind. Without a list view
// nothing is drawn.
void TGvCollectionItem::ImageDraw(TGvColumn* Column, gcl::TCanvas* ACanvas, const TGvRectArrayObject& RectArray,
                                  TGvAlphaBlender* AlphaBlender) {
    TCustomGvListview* lv = OwnerListview();
    if (!lv) return;
    if (auto* item = dynamic_cast<TGvItem*>(this))
        lv->DoItemImageDraw(item, Column, ACanvas, RectArray, AlphaBlender);
    else if (auto* group = dynamic_cast<TGvGroup*>(this))
        lv->DoGroupImageDraw(group, ACanvas, RectArray, AlphaBlender);
    else if (auto* column = dynamic_cast<TGvColumn*>(this))
        lv->DoColumnImageDraw(column, ACanvas, RectArray, AlphaBlender);
}

// An empty caption shows the class name. Otherwise the caption goes through WideToAnsi, which
// raises EConvertError when the conversion fails.
std::string TGvCollectionItem::GetDisplayName() const {
    const std::wstring caption = GetCaption();
    return caption.empty() ? ClassName() : gcl::WideToAnsi(caption);
}

// No repaint is asked while the list view is inside an update, has no window handle or has no
// scrollbar manager. FDisplayRect is in view coordinates: it is mapped to the window and clipped
// to the client area, and an entry wholly outside asks nothing.
void TGvCollectionItem::Invalidate(bool ImmediateUpdate) {
    TCustomGvListview* lv = OwnerListview();
    if (!lv || lv->GetUpdateCount() > 0 || !lv->HandleAllocated() || !lv->GetScrollbars()) return;
    const TRect window = lv->GetScrollbars()->MapViewRectToWindowRect(FDisplayRect);
    TRect r;
    if (gcl::IntersectRect(r, window, ClientRectOf(lv))) lv->SafeInvalidateRect(&r, ImmediateUpdate);
}

// The magic is read byte by byte as a little-endian word. When fewer than 4 bytes arrive, or they
// are not the magic, the stream goes back by exactly the bytes read and the record is taken as
// version 2.
void TGvCollectionItem::LoadFromStream(TStream& S, int& Version) {
    uint8_t bytes[4] = {};
    const int32_t got = S.Read(bytes, 4);
    const uint32_t magic = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                           uint32_t(bytes[3]) << 24;
    if (got == 4 && magic == GvStreamMagic) {
        Version = ReadInt32(S);
    } else {
        // Records of that age have neither magic nor version.
        S.Seek(-got, gcl::soCurrent);
        Version = 2;
    }
    // The state bits go through the setters, so queries and events run. Selection is applied
    // first, while the entry is still enabled and visible by default. A record that is selected
    // but hidden or disabled therefore ends unselected once SetEnabled or SetVisible clears it.
    const uint16_t state = ReadUInt16(S);
    SetSelected((state & 0x0400) != 0);
    SetEnabled((state & 0x0080) != 0);
    SetVisible((state & 0x0800) != 0);
    SetChecked((state & 0x0001) != 0);
    SetBold((state & 0x2000) != 0);
}

// Every record written starts with the magic and the version, followed by the state bits that
// GvStreamStateMask lets through.
void TGvCollectionItem::SaveToStream(TStream& S, int Version) {
    WriteUInt32(S, GvStreamMagic);
    WriteInt32(S, Version);
    WriteUInt16(S, static_cast<uint16_t>(FState.Mask() & GvStreamStateMask));
}

// The destroying bit is set first, so every setter reached from here takes its destroying path:
// clearing only, with no queries. Dropping the data object unregisters the notifier sink. The hot
// tracking, check and edit managers and the list view's input references then forget the entry, so
// none of them still points at it once it is freed.
void TGvCollectionItem::BeforeDestruction() noexcept {
    SetStateBit(esosDestroying, true);
    try {
        SetDataInf(nullptr);
    } catch (...) {
    }
    if (TCustomGvListview* lv = OwnerListview()) {
        if (lv->GetHotTrack()) lv->GetHotTrack()->Forget(this);
        if (lv->GetCheckManager() && lv->GetCheckManager()->GetPendingObject() == this)
            lv->GetCheckManager()->SetPendingObject(nullptr);
        if (lv->GetEditManager()) lv->GetEditManager()->Forget(this);
        lv->ForgetInputReferences(this);
    }
    // Errors from the freeing event are swallowed because BeforeDestruction is noexcept.
    try {
        Freeing();
    } catch (...) {
    }
    // An entry freed on its own leaves its collection, which is told of
    // the removal (a collection that clears itself needs neither).
    if (FCollection && !FCollection->FClearing) {
        // Vacate leaves a hole instead of shifting the list. Renumbering and the structure event
        // run after it, and their errors are swallowed.
        TGvCollection* collection = FCollection;
        collection->Vacate(this);
        try {
            collection->ReIndexItems(false);
            collection->DoStructureChange();
        } catch (...) {
        }
    }
    inherited::BeforeDestruction();
}

// ---- TGvCollection ------------------------------------------------------------------------

GCL_PUBLISHED(TGvCollection,
    GCL_PROP(Tag).Default(0))

TGvCollection::TGvCollection(TCustomGvListview* AOwner, TGvCollectionItemClass BaseClass)
    : TGvOwnedPersistent(AOwner), FItemClass(TGvCollectionItem::StaticClass()), FBaseClass(BaseClass) {}

TGvCollection::~TGvCollection() = default;

void TGvCollection::BeforeDestruction() noexcept {
    try {
        // If Clear(true) throws, the entries it left are freed below in reverse order with
        // FClearing set, so their BeforeDestruction does not call Vacate or the structure event.
        Clear(true);
    } catch (...) {
    }
    // Whatever is left (an error above) is freed without notifications.
    Settle();
    FClearing = true;
    for (auto it = FList.rbegin(); it != FList.rend(); ++it) gcl::Free(*it);
    FList.clear();
    FVisibleList.clear();
    inherited::BeforeDestruction();
}

// An index outside the visible entries answers nullptr instead of throwing.
TGvCollectionItem* TGvCollection::VisibleItems(int Index) const {
    return Index >= 0 && Index < VisibleCount() ? FVisibleList[static_cast<size_t>(Index)] : nullptr;
}

TGvCollectionItem* TGvCollection::Add(void* Data) {
    // No entry is made when the item class is missing, cannot be created or does not derive from
    // the collection's base class. The data is set after AppendEntry, so DoItemAdd sees the entry
    // before its data. The structure event runs once per Add.
    if (!FItemClass || !FItemClass->CanCreate() || !FItemClass->InheritsFrom(FBaseClass)) return nullptr;
    TGvCollectionItem* item = FItemClass->Create(this);
    if (!item) return nullptr;
    AppendEntry(item);
    item->SetData(Data);
    DoStructureChange();
    return item;
}

void TGvCollection::Clear(bool FreeItems) {
    Settle();
    if (FList.empty()) return;
    // Entries are freed inside the list view's update scope. The scroll offsets return to 0 only
    // when the list view has a handle and scrollbars. The structure event runs after the scope
    // ends, and not at all without a list view or while it is being destroyed.
    TCustomGvListview* lv = GetOwnerListview();
    {
        TListviewUpdate update(lv);
        ClearEntries(FreeItems);
        if (lv && lv->HandleAllocated() && lv->GetScrollbars()) {
            lv->GetScrollbars()->SetOffsetX(0);
            lv->GetScrollbars()->SetOffsetY(0);
        }
    }
    if (lv && !lv->IsDestroying()) DoStructureChange();
}

// With FreeItems false, the entries lose focus and selection and are marked destroying, but they
// only leave the list. On an error, the lists are emptied and every flag is reset before the error
// is passed on, so the collection does not stay marked as clearing. An empty list counts as
// numbered.
void TGvCollection::ClearEntries(bool FreeItems) {
    Settle();
    FClearing = true;
    try {
        if (FreeItems && !FSelectionSeen) {
            // No entry has a focus or selection to lose: marking them
            // destroying fires nothing, so they are all marked at once
            // and the free is the one walk over them.
            FEntriesDestroying = true;
            FreeEntries();
        } else {
            // Each entry is marked destroying before it loses focus and selection, so the setters
            // take their destroying paths and ask no query.
            for (TGvCollectionItem* item : FList) {
                item->SetStateBit(esosDestroying, true);
                if (item->GetFocused()) item->SetFocused(false);
                if (item->GetSelected()) item->SetSelected(false);
            }
            if (FreeItems) FreeEntries();
        }
    } catch (...) {
        FList.clear();
        FVisibleList.clear();
        FClearing = false;
        FEntriesDestroying = false;
        FSelectionSeen = false;
        throw;
    }
    FList.clear();
    FVisibleList.clear();
    FNumbered = true;
    FClearing = false;
    FEntriesDestroying = false;
    FSelectionSeen = false;
}

// Numbering only the new entry keeps the other numbers valid: the third entry appended gets FIndex
// 2. An entry that arrives already selected or focused raises FSelectionSeen.
void TGvCollection::AppendEntry(TGvCollectionItem* Item) {
    FList.push_back(Item);
    if (Item->FState.Contains(esosSelected) || Item->FState.Contains(esosFocused)) FSelectionSeen = true;
    // Only the new entry needs a number (its place), so a bulk fill stays
    // linear.
    Item->FIndex = static_cast<int>(FList.size()) - 1;
    DoItemAdd(Item, GetCount() - 1);
}

// Entries are freed last to first; the caller empties the list itself.
void TGvCollection::FreeEntries() {
    Settle();
    for (auto it = FList.rbegin(); it != FList.rend(); ++it) gcl::Free(*it);
}

// FList.at throws std::out_of_range for a bad index before anything changes. The exchange unsets
// FNumbered and asks for renumbering. FExchanging is held during the structure event, which
// TGvItems reads to skip its automatic sort.
void TGvCollection::Exchange(int Index1, int Index2) {
    Settle();
    std::swap(FList.at(static_cast<size_t>(Index1)), FList.at(static_cast<size_t>(Index2)));
    FNumbered = false;
    ReIndexItems(false);
    gcl::TFlagScope exchanging(FExchanging);
    DoStructureChange();
}

void TGvCollection::Extract(TGvCollectionItem* Item) {
    // An entry taken out while the clear destroys them all stays destroying.
    if (FEntriesDestroying) Item->SetStateBit(esosDestroying, true);
    Settle();
    auto it = std::find(FList.begin(), FList.end(), Item);
    if (it != FList.end()) {
        // Numbers stay valid only when the entry taken out was the last one. Removing C from [A,
        // B, C] keeps A at 0 and B at 1, but removing A leaves B numbered 1 at place 0.
        FNumbered = FNumbered && it + 1 == FList.end();
        FList.erase(it);
    }
    auto vit = std::find(FVisibleList.begin(), FVisibleList.end(), Item);
    if (vit != FVisibleList.end()) FVisibleList.erase(vit);
}

void TGvCollection::Vacate(TGvCollectionItem* Item) {
    // The entry's number finds its place (numbered once when a change
    // since the last numbering moved entries).
    if (!FNumbered) ReIndexItems(true);
    // A stored number that does not point back at the entry falls back to Extract, which searches
    // and shifts instead of leaving a hole. FFirstHole keeps the lowest hole, the place from which
    // CloseUp and GetIndex stop trusting numbers.
    const int at = Item->FIndex;
    if (at < 0 || at >= static_cast<int>(FList.size()) || FList[static_cast<size_t>(at)] != Item)
        return Extract(Item);
    if (FEntriesDestroying) Item->SetStateBit(esosDestroying, true);
    FList[static_cast<size_t>(at)] = nullptr;
    ++FHoles;
    FFirstHole = std::min(FFirstHole, at);
    // With no visible list there is nothing to search.
    if (FVisibleList.empty()) return;
    auto vit = std::find(FVisibleList.begin(), FVisibleList.end(), Item);
    if (vit != FVisibleList.end()) FVisibleList.erase(vit);
}

void TGvCollection::CloseUp() const noexcept {
    // The entries after the first empty place move up over the empty
    // ones, keeping their order (and their numbers their places).
    size_t at = static_cast<size_t>(FFirstHole);
    // For example, [A, null, B, null, C] with FFirstHole 1 becomes [A, B, C], with B numbered 1
    // and C 2 when FNumbered holds. An unnumbered list keeps its stale numbers until the next
    // renumbering. __builtin_prefetch is only a hint to fetch, for writing, the entry 16 places
    // ahead.
    const size_t count = FList.size();
    for (size_t i = at; i < count; ++i) {
        TGvCollectionItem* entry = FList[i];
        if (!entry) continue;
        if (FNumbered) {
            if (i + 16 < count && FList[i + 16]) __builtin_prefetch(FList[i + 16], 1);
            entry->FIndex = static_cast<int>(at);
        }
        FList[at++] = entry;
    }
    FList.resize(at);
    FHoles = 0;
    FFirstHole = NoHole;
}

// Keep needs one entry per place in FList; TGvItems::Retain checks its size. Only the first error
// from the focus and selection events is kept.
void TGvCollection::RetainEntries(const std::vector<std::uint8_t>& Keep) {
    Settle();
    // Each entry that goes is destroying before it loses its focus and
    // selection, as in a clear; an error of their events still takes every
    // one of them out and frees it, and is passed on after.
    std::exception_ptr error;
    for (size_t i = 0; i < FList.size(); ++i) {
        if (Keep[i]) continue;
        TGvCollectionItem* item = FList[i];
        item->SetStateBit(esosDestroying, true);
        try {
            if (item->GetFocused()) item->SetFocused(false);
            if (item->GetSelected()) item->SetSelected(false);
        } catch (...) {
            if (!error) error = std::current_exception();
        }
    }
    // The second pass compacts FList in order: Keep {1, 0, 1} over [A, B, C] leaves [A, C] with
    // gone holding [B].
    TGvEntryList gone;
    size_t at = 0;
    for (size_t i = 0; i < FList.size(); ++i) {
        if (Keep[i])
            FList[at++] = FList[i];
        else
            gone.push_back(FList[i]);
    }
    FList.resize(at);
    // Every entry marked destroying leaves the visible list.
    FVisibleList.erase(std::remove_if(FVisibleList.begin(), FVisibleList.end(),
                                      [](const TGvCollectionItem* e) { return e->HasState(esosDestroying); }),
                       FVisibleList.end());
    FNumbered = false;
    {
        // FClearing is held while the gone entries are freed, so their BeforeDestruction leaves
        // the already compacted list alone.
        gcl::TFlagScope clearing(FClearing);
        FreeOutside(gone);
    }
    if (error) std::rethrow_exception(error);
}

// Entries are freed last to first, as in FreeEntries.
void TGvCollection::FreeOutside(TGvEntryList& Gone) {
    for (auto it = Gone.rbegin(); it != Gone.rend(); ++it) gcl::Free(*it);
}

// A null item does nothing, and one not derived from the base class raises EInvalidCast before any
// list changes. The entry first leaves its own collection, which may be this one, so the clamp
// sees the count without it: Index 10 over 3 remaining entries inserts at 3. Each collection
// concerned gets one structure event, the source first.
void TGvCollection::MoveItem(TGvCollectionItem* Item, int Index) {
    if (!Item) return;
    if (!Item->InheritsFrom(FBaseClass)) throw gcl::EInvalidCast(gcl::msg::InvalidCast);
    TGvCollection* from = Item->FCollection;
    if (from) {
        from->Extract(Item);
        from->ReIndexItems(false);
    }
    Settle();
    Index = std::clamp(Index, 0, GetCount());
    FList.insert(FList.begin() + Index, Item);
    FNumbered = false;
    Item->FCollection = this;
    if (Item->FState.Contains(esosSelected) || Item->FState.Contains(esosFocused)) FSelectionSeen = true;
    ReIndexItems(false);
    if (from && from != this) from->DoStructureChange();
    DoStructureChange();
}

// Unless forced, renumbering waits while the groups hold FReIndexCount above 0, and is skipped
// when the numbers are already valid. Vacate forces it because it needs a true number. Settling
// first removes the null holes the loop would otherwise dereference.
void TGvCollection::ReIndexItems(bool Force) {
    TCustomGvListview* lv = GetOwnerListview();
    TGvGroups* groups = lv ? lv->GetGroups() : nullptr;
    if (!Force && groups && groups->FReIndexCount > 0) return;
    if (FNumbered && !Force) return;
    Settle();
    // The entries lie scattered over the heap: fetch ahead.
    const size_t count = FList.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 16 < count) __builtin_prefetch(FList[i + 16], 1);
        FList[i]->FIndex = static_cast<int>(i);
    }
    FNumbered = true;
}

TGvCollectionItem* TGvCollection::FirstVisible() const { return FVisibleList.empty() ? nullptr : FVisibleList.front(); }
TGvCollectionItem* TGvCollection::LastVisible() const { return FVisibleList.empty() ? nullptr : FVisibleList.back(); }

// Walks FList and reads each entry's own visible flag, not FVisibleList.
TGvCollectionItem* TGvCollection::NextVisible(TGvCollectionItem* Item) const {
    if (!Item) return nullptr;
    Settle();
    for (int i = Item->GetIndex() + 1; i < GetCount(); ++i)
        if (FList[static_cast<size_t>(i)]->GetVisible()) return FList[static_cast<size_t>(i)];
    return nullptr;
}

TGvCollectionItem* TGvCollection::PrevVisible(TGvCollectionItem* Item) const {
    if (!Item) return nullptr;
    Settle();
    for (int i = Item->GetIndex() - 1; i >= 0; --i)
        if (FList[static_cast<size_t>(i)]->GetVisible()) return FList[static_cast<size_t>(i)];
    return nullptr;
}

// Each entry goes through SetVisible, so events fire per entry and a veto leaves that entry
// hidden.
void TGvCollection::MakeAllVisible() {
    Settle();
    for (size_t i = 0; i < FList.size(); ++i) FList[i]->SetVisible(true);
}

// Without a list view, BeginUpdate and EndUpdate do nothing.
void TGvCollection::BeginUpdate() {
    if (TCustomGvListview* lv = GetOwnerListview()) lv->BeginUpdate();
}

void TGvCollection::EndUpdate(bool Invalidate) {
    if (TCustomGvListview* lv = GetOwnerListview()) lv->EndUpdate(Invalidate);
}

// The stream holds the version and the count, then for each entry its class name followed by its
// own record, so ReadItems can recreate entries of mixed classes.
void TGvCollection::WriteItems(TStream& S) {
    WriteInt32(S, GvStreamVersion);
    WriteInt32(S, GetCount());
    Settle();
    for (TGvCollectionItem* item : FList) {
        Helper().WriteString(S, item->ClassName());
        item->SaveToStream(S, GvStreamVersion);
    }
}

// Existing entries are freed before anything is read.
void TGvCollection::ReadItems(TStream& S) {
    Clear(true);
    const int32_t version = ReadInt32(S);
    // Every entry takes at least its state word (and from version 5 on a
    // class-name length).
    const int32_t count = ReadCount(S, version >= GvStreamVersion ? 4 : 2);
    for (int32_t i = 0; i < count; ++i) {
        if (version >= GvStreamVersion) {
            std::string name;
            Helper().ReadString(S, name);
            // For current records, each class name must be registered, derive from the base class
            // and be creatable, or EReadError is raised. The class read becomes the collection's
            // item class and stays so after the read. Older records make every entry of the
            // present item class.
            gcl::TClass cls = gcl::GetClass(name);
            if (!cls || !cls->InheritsFrom(FBaseClass)) throw gcl::EReadError(msg::GvUnregisteredClass);
            auto* itemClass = static_cast<TGvCollectionItemClass>(cls);
            if (!itemClass->CanCreate()) throw gcl::EReadError(msg::GvUnregisteredClass);
            FItemClass = itemClass;
        }
        TGvCollectionItem* item = Add(nullptr);
        if (!item) throw gcl::EReadError(msg::GvUnregisteredClass);
        // itemVersion is a copy because an entry's LoadFromStream overwrites it with the version
        // in that entry's own record.
        int itemVersion = version;
        item->LoadFromStream(S, itemVersion);
    }
}

// The Items binary property is written only when there are entries and FHideFromForm is not set.
void TGvCollection::DefineProperties(gcl::TFiler& Filer) {
    inherited::DefineProperties(Filer);
    Filer.DefineBinaryProperty("Items", gcl::TStreamProc(this, &TGvCollection::ReadItems),
                               gcl::TStreamProc(this, &TGvCollection::WriteItems), GetCount() > 0 && !FHideFromForm);
}

// ---- TGvItems ----------------------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TGvItems)

TGvItems::TGvItems(TCustomGvListview* AOwner, TGvGroup* AOwnerGroup)
    : TGvCollection(AOwner, TGvItem::StaticClass()), FOwnerGroup(AOwnerGroup) {
    // The list view's item class is used only when it derives from TGvItem. Otherwise, and when
    // there is no list view, items are TGvItemStored.
    TGvCollectionItemClass kind = AOwner ? AOwner->GetItemClass() : nullptr;
    SetItemClass(kind && kind->InheritsFrom(TGvItem::StaticClass()) ? kind : TGvItemStored::StaticClass());
}

TGvItem* TGvItems::GetItems(int Index) const { return static_cast<TGvItem*>(TGvCollection::GetItems(Index)); }

void TGvItems::SetItems(int Index, TGvItem* Value) { TGvCollection::SetItems(Index, Value); }

TGvItem* TGvItems::Add(void* Data) { return static_cast<TGvItem*>(TGvCollection::Add(Data)); }

// The clear runs inside both selection brackets, with group selection opened first, so repaints
// asked during the free are gathered until the brackets end. Both brackets are also closed on the
// error path.
void TGvItems::Clear(bool FreeItems) {
    TCustomGvListview* lv = GetOwnerListview();
    TGvSelectionManager* selection = lv ? lv->GetSelection() : nullptr;
    if (!selection) return inherited::Clear(FreeItems);
    selection->GroupSelectionBeginUpdate();
    selection->BeginUpdate();
    try {
        inherited::Clear(FreeItems);
    } catch (...) {
        selection->GroupSelectionEndUpdate();
        selection->EndUpdate();
        throw;
    }
    selection->GroupSelectionEndUpdate();
    selection->EndUpdate();
}

// A Keep of the wrong size raises EListError naming its size. When every entry is kept nothing
// happens, not even the structure event. The removal runs inside the selection brackets and the
// list view's update scope, and both are closed before any error is passed on.
void TGvItems::Retain(const std::vector<std::uint8_t>& Keep) {
    if (Keep.size() != static_cast<size_t>(GetCount()))
        throw gcl::EListError(gcl::Format(gcl::msg::ListIndexError, {static_cast<int>(Keep.size())}));
    if (std::find(Keep.begin(), Keep.end(), 0) == Keep.end()) return;
    TCustomGvListview* lv = GetOwnerListview();
    TGvSelectionManager* selection = lv ? lv->GetSelection() : nullptr;
    if (selection) {
        selection->GroupSelectionBeginUpdate();
        selection->BeginUpdate();
    }
    try {
        TListviewUpdate update(lv);
        RetainEntries(Keep);
    } catch (...) {
        if (selection) {
            selection->GroupSelectionEndUpdate();
            selection->EndUpdate();
        }
        throw;
    }
    if (selection) {
        selection->GroupSelectionEndUpdate();
        selection->EndUpdate();
    }
    if (lv && !lv->IsDestroying()) DoStructureChange();
}

// Nothing is made for a count of 0 or less, or for an item class that cannot make TGvItem entries.
// Reserve sizes the list once for the whole fill.
void TGvItems::AddMany(int Count, TDataAt DataAt, const void* Source, TItemMade Made) {
    TGvCollectionItemClass kind = GetItemClass();
    if (Count <= 0 || !kind || !kind->CanCreate() || !kind->InheritsFrom(TGvItem::StaticClass())) return;
    Reserve(GetCount() + Count);
    // Items of the built-in kinds take their slots from the pool a batch
    // at a time, listed on the stack: a list of every slot of a large fill
    // would be a block of its own, fresh memory on each refill.
    const bool isVirtual = kind == TGvItemVirtual::StaticClass();
    const bool isStored = kind == TGvItemStored::StaticClass();
    gcl::TSlotPool* pool = isVirtual || isStored
                               ? &TGvItem::SlotsOf(isVirtual ? sizeof(TGvItemVirtual) : sizeof(TGvItemStored))
                               : nullptr;
    // For Count 100, the pool is asked for 64 slots and then for 36.
    constexpr int BatchSlots = 64;
    void* batch[BatchSlots];
    int taken = 0;  // slots of the batch taken from the pool
    int used = 0;   // of which used
    int made = 0;
    try {
        while (made < Count) {
            TGvCollectionItem* item;
            if (!pool) {
                item = kind->Create(this);
            } else {
                if (used == taken) {
                    // Counted once taken: a take that fails has given back
                    // what it took, and the batch holds nothing of ours.
                    const int want = std::min(BatchSlots, Count - made);
                    // used and taken are zeroed before the take, so if TakeMany throws, the
                    // handler finds nothing of the batch to give back.
                    used = taken = 0;
                    pool->TakeMany(batch, static_cast<size_t>(want));
                    taken = want;
                }
                // Built in place: the slot goes back to the pool with the
                // item's own delete when it is freed.
                void* slot = batch[used];
                // Built with placement new, the item does not pass through the class's creation,
                // so AfterConstruction is called here. If it throws, the item is freed before the
                // error goes on, and its slot already counts as used.
                TGvItem* built = isVirtual ? static_cast<TGvItem*>(::new (slot) TGvItemVirtual(this))
                                           : static_cast<TGvItem*>(::new (slot) TGvItemStored(this));
                ++used;
                item = built;
                try {
                    item->AfterConstruction();
                } catch (...) {
                    item->Free();
                    throw;
                }
            }
            // The data is asked for only after the entry has been appended and numbered.
            AppendEntry(item);
            item->SetData(DataAt(Source, made));
            // Counted before Made runs: the item is the collection's now.
            const int index = made++;
            if (Made) Made(Source, index, static_cast<TGvItem*>(item));
        }
    } catch (...) {
        // On an error, the slots taken but not yet built on go back to the pool. The structure
        // event still runs when some items were made, and then the error is passed on.
        if (pool && used < taken) pool->GiveMany(batch + used, static_cast<size_t>(taken - used));
        if (made > 0) DoStructureChange();
        throw;
    }
    DoStructureChange();
}

void TGvItems::AddStarted(int Count, TStartAt StartAt, const void* Source) {
    // AddMany asks for each item's data and then hands the item on, one
    // item at a time: the start is asked with the data and applied when
    // the item is handed on.
    // Every item AddMany makes is of the collection's item class: whether
    // that is a built-in kind is asked once.
    const gcl::TClass kind = GetItemClass();
    // TStarted lives on this stack frame for the whole of AddMany and reaches both callbacks as
    // Source. Start is mutable because the callbacks receive a const pointer. It holds one item's
    // start between the data call and the made call, which AddMany makes in that order for each
    // item.
    struct TStarted {
        TStartAt At;
        const void* Source;
        TCustomGvListview* Listview;
        bool BuiltIn;
        mutable TItemStart Start;
    } started{StartAt, Source, GetOwnerListview(),
              kind == TGvItemVirtual::StaticClass() || kind == TGvItemStored::StaticClass(), TItemStart{}};
    AddMany(
        Count,
        [](const void* S, int Index) -> void* {
            const auto* st = static_cast<const TStarted*>(S);
            // Start is reset before each call, so a StartAt that fills only some fields carries no
            // values over from the previous item.
            st->Start = TItemStart{};
            st->At(st->Source, Index, st->Start);
            return st->Start.Data;
        },
        &started,
        [](const void* S, int, TGvItem* Item) {
            const auto* st = static_cast<const TStarted*>(S);
            if (!st->BuiltIn) {
                // Other kinds may keep these elsewhere: they are set as
                // anyone sets them.
                Item->SetTag(st->Start.Tag);
                if (st->Start.Checked) Item->SetChecked(true);
                return;
            }
            // Built-in kinds take Tag and the check directly, with no query, event or repaint. The
            // list view's checked count is raised by hand so that it still matches.
            Item->FTag = st->Start.Tag;
            if (st->Start.Checked && !Item->FState.Contains(esosChecked)) {
                Item->FState.Include(esosChecked);
                if (st->Listview) ++st->Listview->FCheckedCount;
            }
        });
}

// Without a list view, the base frees the entries. FReferencesDropped, held by ClearInGroupsWalk,
// skips ForgetEntriesOf for a clear whose caller has already dealt with the references.
void TGvItems::FreeEntries() {
    TCustomGvListview* lv = GetOwnerListview();
    if (!lv) return inherited::FreeEntries();
    if (!FReferencesDropped) lv->ForgetEntriesOf(this);
    FreeItems(List());
}

void TGvItems::FreeOutside(TGvEntryList& Gone) {
    TCustomGvListview* lv = GetOwnerListview();
    if (!lv) return inherited::FreeOutside(Gone);
    // Only references to entries of this collection that RetainEntries marked destroying are
    // forgotten; kept entries stay referenced.
    lv->ForgetReferencesIf(
        [](const TGvCollectionItem* Obj, const void* Context) noexcept {
            return Obj->GetCollection() == static_cast<const TGvCollection*>(Context) && Obj->IsDestroying();
        },
        this);
    // The group shows no item until it lays its items out again (when the
    // update ends), rather than those gone.
    if (FOwnerGroup) FOwnerGroup->VisibleItems().clear();
    FreeItems(Gone);
}

// Both callers have already checked that a list view exists, which this method needs. Whether each
// event has a handler is read once for the whole list.
void TGvItems::FreeItems(const TGvEntryList& list) {
    TCustomGvListview* lv = GetOwnerListview();
    const bool allowHiddenChecked = lv->GetAllowHiddenCheckedItems();
    // Events without a handler are not fired item by item.
    const bool fireVisibility = static_cast<bool>(lv->OnItemVisibilityChanged);
    const bool fireFreeing = static_cast<bool>(lv->OnItemFreeing);
    const bool fireCheck = static_cast<bool>(lv->OnItemCheckChange);
    gcl::TSlotPool& virtualSlots = TGvItem::SlotsOf(sizeof(TGvItemVirtual));
    gcl::TSlotPool& storedSlots = TGvItem::SlotsOf(sizeof(TGvItemStored));
    // The slots in the order freed: the runs of one block empty it at once.
    // A small list (a group of a few items, freed by the thousand) lists
    // them on the stack. A free takes no memory it may not get: where the
    // list of every slot cannot be had, or would grow, the slots go back
    // to their pool a stack's worth at a time, and the items already
    // destroyed never stay in the list to be freed again.
    constexpr size_t LocalSlots = 32;
    // There is one collector per pool.
    struct TFreed {
        gcl::TSlotPool& Pool;
        void* Local[LocalSlots];
        size_t Count = 0;
        std::vector<void*> Many;
        // Up to 32 slots gather on the stack. More go into Many only while its reserved capacity
        // can take them, so push_back never reallocates and Add stays noexcept. Otherwise the
        // gathered slots go to the pool and gathering restarts. With 100 items and no reservation,
        // the 33rd slot sends the first 32 back and starts a new run of 1.
        void Add(void* Slot) noexcept {
            if (Many.empty() && Count < LocalSlots) {
                Local[Count++] = Slot;
                return;
            }
            if (Many.capacity() > Count) {
                if (Many.empty()) Many.assign(Local, Local + Count);
                Many.push_back(Slot);
                ++Count;
                return;
            }
            if (!Many.empty()) {
                Pool.GiveMany(Many.data(), Many.size());
                Many.clear();
                Many.shrink_to_fit();
            } else {
                Pool.GiveMany(Local, Count);
            }
            Local[0] = Slot;
            Count = 1;
        }
        // Returns whatever is still gathered: from Many when it was used, from Local otherwise.
        void GiveBack() noexcept {
            if (Count > 0) Pool.GiveMany(Many.empty() ? Local : Many.data(), Count);
            Count = 0;
        }
    } freedVirtual{virtualSlots, {}, 0, {}}, freedStored{storedSlots, {}, 0, {}};
    // Lists of more than 32 items reserve room for every slot, in the collector for the
    // collection's item class only. If that allocation fails, slots go back a stack's worth at a
    // time.
    if (list.size() > LocalSlots) {
        try {
            (GetItemClass() == TGvItemStored::StaticClass() ? freedStored : freedVirtual).Many.reserve(list.size());
        } catch (const std::bad_alloc&) {
            // Given back a stack's worth at a time.
        }
    }
    // Items are freed last to first.
    for (size_t k = list.size(); k-- > 0;) {
        // The items lie apart from the list: fetched some places ahead.
        if (k >= 8) __builtin_prefetch(list[k - 8], 1);
        auto* item = static_cast<TGvItem*>(list[k]);
        // Other item classes, and items with a data object, go through the full gcl::Free path.
        if (!item->BulkFreeable()) {
            gcl::Free(item);
            continue;
        }
        // The kind is read before the destructor runs, since the object cannot be asked
        // afterwards. The destructor is called directly, and the slot is gathered instead of
        // passing through operator delete one item at a time.
        const bool isVirtual = item->ClassType() == TGvItemVirtual::StaticClass();
        item->BulkBeforeDestruction(lv, allowHiddenChecked, fireVisibility, fireFreeing, fireCheck);
        item->~TGvItem();
        (isVirtual ? freedVirtual : freedStored).Add(item);
    }
    freedVirtual.GiveBack();
    freedStored.GiveBack();
}

// An empty collection needs nothing. ClearEntries is used instead of Clear, so there is no update
// scope, no scroll reset and no group rebuild or sort; the list view only gets
// DoItemStructureChange.
void TGvItems::ClearInGroupsWalk() {
    if (GetCount() == 0) return;
    // The groups' clear holds the update bracket, puts the scroll offsets
    // back and lays the list out once for all its groups, and leaves no
    // item to sort: of this clear only the free and the structure event
    // are left to do here.
    {
        gcl::TFlagScope dropped(FReferencesDropped);
        ClearEntries(true);
    }
    TCustomGvListview* lv = GetOwnerListview();
    if (lv && !lv->IsDestroying()) lv->DoItemStructureChange();
}

// Any structure change rebuilds the groups, sorts when the sort manager's AutoSort is on, and then
// tells the list view. Nothing runs without a list view or while it is being destroyed.
void TGvItems::DoStructureChange() {
    TCustomGvListview* lv = GetOwnerListview();
    if (!lv || lv->IsDestroying()) return;
    TGvGroups* groups = lv->GetGroups();
    if (groups) groups->Rebuild(false);
    // An exchange keeps the order the caller asked for. While the groups
    // clear themselves nothing will be left to sort, and the list still
    // names the groups freed so far.
    if (!GetExchanging() && lv->GetSort() && lv->GetSort()->GetAutoSort() && !(groups && groups->GetClearing()))
        lv->GetSort()->SortAll(false);
    lv->DoItemStructureChange();
}

// ---- TGvColumns ---------------------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TGvColumns)

TGvColumns::TGvColumns(TCustomGvListview* AOwner) : TGvCollection(AOwner, TGvColumn::StaticClass()) {
    // Columns keep their own data as TGvColumnStored.
    SetItemClass(TGvColumnStored::StaticClass());
}

TGvColumn* TGvColumns::GetColumns(int Index) const { return static_cast<TGvColumn*>(TGvCollection::GetItems(Index)); }

// A new column takes the header's colour.
TGvColumn* TGvColumns::Add(void* Data) {
    auto* column = static_cast<TGvColumn*>(TGvCollection::Add(Data));
    TCustomGvListview* lv = GetOwnerListview();
    if (column && lv && lv->GetHeader()) column->SetColor(lv->GetHeader()->GetColor());
    return column;
}

// Columns are tested in collection order using view coordinates. The first whose display rectangle
// holds the point wins; if none does, the answer is nullptr.
TGvColumn* TGvColumns::ColumnByPoint(TPoint ViewPoint) const {
    for (int i = 0; i < GetCount(); ++i)
        if (gcl::PtInRect(GetColumns(i)->GetDisplayRect(), ViewPoint)) return GetColumns(i);
    return nullptr;
}

void TGvColumns::Clear(bool FreeItems) {
    inherited::Clear(FreeItems);
    TCustomGvListview* lv = GetOwnerListview();
    // Besides the entries, the header's own lists are cleared.
    if (lv && lv->GetHeader()) lv->GetHeader()->ClearLists();
}

void TGvColumns::ReadItems(TStream& S) {
    inherited::ReadItems(S);
    // Stored widths and positions are not trusted: widths are kept at 0 or
    // more, positions renumbered 0..n-1 in the stored order.
    for (int i = 0; i < GetCount(); ++i)
        if (GetColumns(i)->FWidth < 0) GetColumns(i)->FWidth = 0;
    // A width read as -5 is 0 by now. The header then renumbers the positions and rebuilds.
    TCustomGvListview* lv = GetOwnerListview();
    if (lv && lv->GetHeader()) {
        lv->GetHeader()->RenumberPositions();
        lv->GetHeader()->Rebuild(false);
    }
}

// Nothing is renumbered without a list view, while it is being destroyed, or when it has no
// header.
void TGvColumns::DoStructureChange() {
    TCustomGvListview* lv = GetOwnerListview();
    if (!lv || lv->IsDestroying() || !lv->GetHeader()) return;
    // A column that came or went must not leave a gap in the positions.
    lv->GetHeader()->RenumberPositions();
    lv->GetHeader()->Rebuild(false);
}

// ---- TGvGlobalItems ----------------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TGvGlobalItems)

TGvItem* TGvGlobalItems::Add(void* Data) {
    // Items always go to the last group. When there is none, a group with the default caption is
    // made first, and nullptr is answered if no group could be made.
    TGvGroups* groups = FOwnerListview->GetGroups();
    if (groups->GetCount() == 0) {
        TGvGroup* group = groups->Add(nullptr);
        if (group) group->SetCaption(gcl::AnsiToWide(msg::GvDefaultGroupCaption));
    }
    TGvGroup* last = groups->LastGroup();
    return last ? last->GetItems()->Add(Data) : nullptr;
}

// Clearing frees every group together with its items.
void TGvGlobalItems::Clear() { FOwnerListview->GetGroups()->Clear(true); }

int TGvGlobalItems::GetCount() const { return FOwnerListview->GetGroups()->ItemCount(); }

// The index counts through the groups in order: with groups of 3 and 5 items, index 4 is item 1 of
// the second group. A negative index, or one past the total, raises EListError.
TGvItem* TGvGlobalItems::GetItems(int Index) const {
    if (Index >= 0) {
        TGvGroups* groups = FOwnerListview->GetGroups();
        int rest = Index;
        for (int i = 0; i < groups->GetCount(); ++i) {
            TGvGroup* g = groups->GetGroups(i);
            if (rest < g->ItemCount()) return g->GetItem(rest);
            rest -= g->ItemCount();
        }
    }
    throw gcl::EListError(gcl::Format(gcl::msg::ListIndexError, {Index}));
}

// GetItems checks both indexes first. Items in different groups cannot be exchanged; within a
// group, the exchange uses their places in that group.
void TGvGlobalItems::Exchange(int Index1, int Index2) {
    TGvItem* item1 = GetItems(Index1);
    TGvItem* item2 = GetItems(Index2);
    if (item1->OwnerGroup() != item2->OwnerGroup()) throw gcl::Exception(msg::GvExchangeBetweenGroups);
    item1->OwnerItems()->Exchange(item1->GetIndex(), item2->GetIndex());
}

// ---- TGvGlobalImageManager ------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TGvGlobalImageManager)

TGvGlobalImageManager::TGvGlobalImageManager(TCustomGvListview* AOwner)
    : TGvOwnedPersistent(AOwner),
      FGroupExpandButton(std::make_unique<gcl::TBitmap>()),
      FGroupCollapseButton(std::make_unique<gcl::TBitmap>()),
      FColumnSortUp(std::make_unique<gcl::TBitmap>()),
      FColumnSortDown(std::make_unique<gcl::TBitmap>()) {}

TGvGlobalImageManager::~TGvGlobalImageManager() = default;

namespace {
// The picture of a default bitmap, for a program that carries no such
// resource: 0 expand (+), 1 collapse (-), 2 sort up, 3 sort down.
void DrawDefaultBitmap(gcl::TBitmap* bitmap, int kind) {
    // Buttons are 9 by 9 pixels, white with a grey frame and a black horizontal stroke, which the
    // expand picture crosses with a vertical one. Arrows are 16 by 16 on the colour Load makes
    // transparent, in four rows that widen away from the tip. For kind 2, row 0 lies at y 6 from x
    // 8 to 9 and row 3 at y 9 from x 5 to 12, so the tip points up; kind 3 mirrors it.
    const bool button = kind < 2;
    const int size = button ? 9 : 16;
    bitmap->SetPixelFormat(gcl::pf24bit);
    bitmap->SetSize(size, size);
    gcl::TCanvas* c = bitmap->GetCanvas();
    c->GetBrush()->SetColor(button ? gcl::clWhite : gcl::TColor(0xFF00FF));
    c->FillRect(TRect{0, 0, size, size});
    c->GetPen()->SetColor(gcl::clGray);
    if (button) {
        c->GetBrush()->SetColor(gcl::clGray);
        c->FrameRect(TRect{0, 0, size, size});
        c->GetPen()->SetColor(gcl::clBlack);
        c->MoveTo(2, 4);
        c->LineTo(7, 4);
        if (kind == 0) {
            c->MoveTo(4, 2);
            c->LineTo(4, 7);
        }
    } else {
        for (int row = 0; row < 4; ++row) {
            const int y = kind == 2 ? 6 + row : 9 - row;
            c->MoveTo(8 - row, y);
            c->LineTo(9 + row, y);
        }
    }
}
} // namespace

// A bitmap that already holds a picture is returned as is, so each picture is loaded once. The
// picture comes from a bitmap resource (resource type 2, RT_BITMAP) of that name in the running
// executable when one exists, and is drawn otherwise. The transparent colour is set again
// afterwards, and FLoadCount counts the loads.
gcl::TBitmap* TGvGlobalImageManager::Load(gcl::TBitmap* Bitmap, const char* Resource, int Kind) {
    if (!Bitmap->GetEmpty()) return Bitmap;
    Bitmap->SetTransparent(true);
    Bitmap->SetTransparentColor(0xFF00FF);
    HINSTANCE module = GetModuleHandleA(nullptr);
    if (FindResourceA(module, Resource, MAKEINTRESOURCEA(2)))
        Bitmap->LoadFromResourceName(module, Resource);
    else
        DrawDefaultBitmap(Bitmap, Kind);
    Bitmap->SetTransparentColor(0xFF00FF);
    ++FLoadCount;
    return Bitmap;
}

gcl::TBitmap* TGvGlobalImageManager::GetGroupExpandButton() {
    return Load(FGroupExpandButton.get(), "DEFAULTEXPANDED", 0);
}
gcl::TBitmap* TGvGlobalImageManager::GetGroupCollapseButton() {
    return Load(FGroupCollapseButton.get(), "DEFAULTCOLLAPSED", 1);
}
gcl::TBitmap* TGvGlobalImageManager::GetColumnSortUp() { return Load(FColumnSortUp.get(), "SORTARROWUP", 2); }
gcl::TBitmap* TGvGlobalImageManager::GetColumnSortDown() { return Load(FColumnSortDown.get(), "SORTARROWDOWN", 3); }

// ---- TGvSelectionGroupList -------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TGvSelectionGroupList)

void TGvSelectionGroupList::Add(TGvItem* Item) { FItems.push_back(Item); }

// The list frees itself when its last reference is dropped.
void TGvSelectionGroupList::DecRef() noexcept {
    if (--FRefCount <= 0) Free();
}

// ---- TGvItem -------------------------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TGvItem)

namespace {
// Two pools: the items that ask for their captions (the most numerous by
// far) are half the size of the items that keep them, and a slot of the
// larger size for each would leave half of it unused.
constexpr std::size_t ItemAlign = 8;
static_assert(alignof(TGvItemVirtual) <= ItemAlign && alignof(TGvItemStored) <= ItemAlign);
static_assert(sizeof(void*) != 4 || sizeof(TGvItemVirtual) <= 72);

// A size up to the small pool's slot size takes the small pool; any larger size takes the large
// one.
gcl::TSlotPool& ItemSlots(std::size_t Size) {
    // Never destroyed: an item may be freed as late as the end of the
    // process.
    // Slots are aligned as the heap aligns its blocks, which is all any
    // item's fields need, so that a slot is no larger than its item
    // rounded up to 8 bytes (72 bytes for an item that asks for its
    // captions in 32-bit programs).
    static gcl::TSlotPool* const small = new gcl::TSlotPool(sizeof(TGvItemVirtual), ItemAlign);
    static gcl::TSlotPool* const large = new gcl::TSlotPool(sizeof(TGvItemStored), ItemAlign);
    return Size <= small->SlotSize() ? *small : *large;
}
} // namespace

gcl::TSlotPool& TGvItem::SlotsOf(std::size_t Size) noexcept { return ItemSlots(Size); }

// Hold and Release act on both pools together.
void TGvItem::HoldSlots() noexcept {
    ItemSlots(sizeof(TGvItemVirtual)).Hold();
    ItemSlots(sizeof(TGvItemStored)).Hold();
}

void TGvItem::ReleaseSlots() noexcept {
    ItemSlots(sizeof(TGvItemVirtual)).Release();
    ItemSlots(sizeof(TGvItemStored)).Release();
}

// A class larger than TGvItemStored gets the large pool from ItemSlots but does not fit its slot,
// so it falls back to the global operator new. A derived item 8 bytes larger than TGvItemStored is
// one such case.
void* TGvItem::operator new(std::size_t Size) {
    gcl::TSlotPool& slots = ItemSlots(Size);
    return Size <= slots.SlotSize() ? slots.Take() : ::operator new(Size);
}

// When the destructor is virtual, sized delete receives the size of the object's dynamic type, the
// same size operator new saw, so the block goes back to where it came from.
void TGvItem::operator delete(void* P, std::size_t Size) noexcept {
    gcl::TSlotPool& slots = ItemSlots(Size);
    if (Size <= slots.SlotSize())
        slots.Give(P);
    else
        ::operator delete(P);
}

TGvItems* TGvItem::OwnerItems() const { return static_cast<TGvItems*>(GetCollection()); }

TGvGroup* TGvItem::OwnerGroup() const {
    TGvItems* items = OwnerItems();
    return items ? items->GetOwnerGroup() : nullptr;
}

// The new list gains its reference before the old list loses its own, and losing it may free the
// old list.
void TGvItem::SetSelectionGroup(TGvSelectionGroupList* Value) {
    if (Value == FSelectionGroup) return;
    if (Value) Value->IncRef();
    TGvSelectionGroupList* old = FSelectionGroup;
    FSelectionGroup = Value;
    if (old) old->DecRef();
}

int TGvItem::GetStateImageIndexes(int) const { return -1; }
void TGvItem::SetStateImageIndexes(int, int) {}

void TGvItem::ThumbnailDraw(gcl::TCanvas* ACanvas, const TRect& ARect, TGvAlphaBlender* AlphaBlender,
                            bool& DoDefault) {
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemThumbnailDraw(this, ACanvas, ARect, AlphaBlender, DoDefault);
}

gcl::TCustomImageList* TGvItem::GetStateImageList(int) const {
    TCustomGvListview* lv = OwnerListview();
    return lv ? lv->GetImagesState() : nullptr;
}

gcl::TCustomImageList* TGvItem::DefaultImageList(int ImageSize) const {
    return TGvCollectionItem::DefaultImageList(ImageSize);
}

// The list view's current view picks the image size used.
gcl::TCustomImageList* TGvItem::GetImageList(int) const {
    TCustomGvListview* lv = OwnerListview();
    return lv ? DefaultImageList(ImageSizeOfView(lv->GetView())) : nullptr;
}

// Unlike the base, the test against the visible area is made in view coordinates. The whole
// display rectangle, not a clipped part, is then invalidated in window coordinates.
void TGvItem::Invalidate(bool ImmediateUpdate) {
    TCustomGvListview* lv = OwnerListview();
    if (!lv || lv->GetUpdateCount() > 0 || !lv->HandleAllocated() || !lv->GetScrollbars()) return;
    TGvScrollbarManager* bars = lv->GetScrollbars();
    const TRect client = ClientRectOf(lv);
    const TRect visible = bars->MapWindowRectToViewRect(client);
    TRect meet;
    if (!gcl::IntersectRect(meet, GetDisplayRect(), visible)) return;
    TRect r = bars->MapViewRectToWindowRect(GetDisplayRect());
    lv->SafeInvalidateRect(&r, ImmediateUpdate);
}

// Nothing scrolls for a hidden item, or when the item already lies wholly inside the view: the
// client area less the header height, at the current offsets.
void TGvItem::MakeVisible(TGvMakeVisiblePos Position) {
    TCustomGvListview* lv = OwnerListview();
    if (!GetVisible() || !lv || !lv->GetScrollbars()) return;
    TGvScrollbarManager* bars = lv->GetScrollbars();
    const TRect client = ClientRectOf(lv);
    const int cw = client.Width();
    const int ch = client.Height();
    const int headerHeight = lv->GetHeader() ? lv->GetHeader()->RuntimeHeight() : 0;
    const TRect r = GetDisplayRect();
    const TRect view{bars->GetOffsetX(), bars->GetOffsetY(), bars->GetOffsetX() + cw,
                     bars->GetOffsetY() + ch - headerHeight};
    if (ContainsRect(view, r)) return;
    int x = bars->GetOffsetX();
    int y = bars->GetOffsetY();
    // Take a client area of 400 by 300, a header of 20, offset y 100 and an item from y 500 to
    // 520. emvAuto scrolls to y 520 - 300 + 20 = 240, showing the item at the bottom. emvMiddle
    // scrolls to 500 - (300 - 20 - 20) / 2 = 370, centring it.
    switch (Position) {
    case emvTop:
        y = r.Top;
        x = r.Left;
        break;
    case emvBottom:
        y = r.Bottom - ch + headerHeight;
        x = r.Right - cw;
        break;
    case emvMiddle:
        // Centred in the part of the client area below the header.
        y = r.Top - (ch - headerHeight - r.Height()) / 2;
        x = r.Left - (cw - r.Width()) / 2;
        break;
    case emvAuto:
        if (r.Bottom > view.Bottom)
            y = r.Bottom - ch + headerHeight;
        else if (view.Top > r.Top)
            y = r.Top;
        // Horizontally, emvAuto scrolls only when the item sticks out, and then to the item's left
        // edge.
        if (view.Right < r.Right || view.Left > r.Left) x = r.Left;
        break;
    }
    bars->SetOffsetY(y);
    bars->SetOffsetX(x);
}

// The result is cleared first, so a missing list view leaves empty rectangles. Without a window
// handle, the view calculates with no canvas.
void TGvItem::RectArray(TGvColumn* Column, TGvRectArrayObject& R) {
    R = TGvRectArrayObject{};
    TCustomGvListview* lv = OwnerListview();
    if (!lv) return;
    gcl::TCanvas* canvas = lv->HandleAllocated() ? lv->GetCanvas() : nullptr;
    lv->ItemView(this)->CalcRects(this, Column, canvas, R);
}

bool TGvItem::HitTestAt(TPoint ViewPoint, TGvItemHitTestInfoSet& HitInfo) {
    HitInfo = TGvItemHitTestInfoSet{};
    TCustomGvListview* lv = OwnerListview();
    if (!lv) return false;
    TGvColumn* column = nullptr;
    // The loop does not stop at a match, so when visible columns overlap, the last one in header
    // order wins. Outside report view and with no header shown, column stays null.
    if (lv->HeaderShown() || lv->GetView() == elsReport) {
        for (TGvColumn* candidate : lv->GetHeader()->Positions()) {
            const TRect c = candidate->GetDisplayRect();
            if (candidate->GetVisible() && ViewPoint.X >= c.Left && ViewPoint.X < c.Right) column = candidate;
        }
    }
    TGvRectArrayObject R;
    RectArray(column, R);
    // The icon counts together with the gap to its caption.
    TRect icon = R.IconRect;
    const int indent = lv->GetPaintInfoItem() ? lv->GetPaintInfoItem()->GetCaptionIndent() : 0;
    if (ScrollsVertically(lv->GetView()))
        icon.Bottom += indent;
    else
        icon.Right += indent;
    const std::pair<TRect, TGvItemHitTestInfo> parts[] = {
        {R.StateRect, ehtStateIcon},         {icon, ehtOnIcon},
        {R.LabelRect, ehtOnLabel},           {R.ClickSelectRect, ehtOnClickSelectBounds},
        {R.DragSelectRect, ehtOnDragSelectBounds}, {R.TextRect, ehtOnText},
        {R.CheckRect, ehtOnCheck}};
    // Every part that holds the point is added, so one point can report several parts. The result
    // is true when any part matched.
    for (const auto& part : parts)
        if (gcl::PtInRect(part.first, ViewPoint)) HitInfo.Include(part.second);
    return !HitInfo.Empty();
}

void TGvItem::Edit(TGvColumn* Column) {
    TCustomGvListview* lv = OwnerListview();
    if (lv && lv->GetEditManager()) lv->GetEditManager()->BeginEdit(this, Column);
}

// A point is tested as a 1 by 1 rectangle.
bool TGvItem::SelectionHitPt(TPoint ViewPoint) {
    return SelectionHit(TRect{ViewPoint.X, ViewPoint.Y, ViewPoint.X + 1, ViewPoint.Y + 1});
}

bool TGvItem::SelectionHit(const TRect& ViewRect) {
    TCustomGvListview* lv = OwnerListview();
    // Disabled or hidden items are never hit.
    if (!lv || !GetEnabled() || !GetVisible()) return false;
    return lv->ItemView(this)->SelectionHitRect(this, ViewRect, nullptr);
}

void TGvItem::LoadFromStream(TStream& S, int& Version) {
    inherited::LoadFromStream(S, Version);
    // The list view's handler runs after the entry's own record, so any data it adds must be read
    // in the order it was saved.
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemLoadFromStream(this, S, Version);
}

void TGvItem::SaveToStream(TStream& S, int Version) {
    inherited::SaveToStream(S, Version);
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemSaveToStream(this, S, Version);
}

// A disabled item refuses any change of its check before the event is asked. Without a list view
// the change is allowed.
bool TGvItem::CanChangeCheck() {
    if (!GetEnabled()) return false;
    bool allow = true;
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemCheckChanging(this, allow);
    return allow;
}

bool TGvItem::CanChangeEnable() {
    bool allow = true;
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemEnableChanging(this, allow);
    return allow;
}

bool TGvItem::CanChangeFocus() {
    bool allow = true;
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemFocusChanging(this, allow);
    return allow;
}

bool TGvItem::CanChangeSelection() {
    bool allow = true;
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemSelectionChanging(this, allow);
    return allow;
}

bool TGvItem::CanChangeVisibility() {
    // An item is not shown inside a hidden group.
    TGvGroup* group = OwnerGroup();
    // Showing an item is refused while its group is hidden; hiding it is still put to the handler.
    if (!GetVisible() && group && !group->GetVisible()) return false;
    bool allow = true;
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemVisibilityChanging(this, allow);
    return allow;
}

TGvPaintInfoBasic* TGvItem::DefaultPaintInfo() const {
    TCustomGvListview* lv = OwnerListview();
    return lv ? lv->GetPaintInfoItem() : nullptr;
}

void TGvItem::Freeing() {
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemFreeing(this);
}

void TGvItem::CheckGain() {
    TCustomGvListview* lv = OwnerListview();
    if (!lv) return;
    // The count is raised before the event, so handlers see the new total.
    ++lv->FCheckedCount;
    lv->DoItemCheckChange(this);
    Invalidate(false);
}

void TGvItem::CheckLose() {
    TCustomGvListview* lv = OwnerListview();
    if (!lv) return;
    --lv->FCheckedCount;
    lv->DoItemCheckChange(this);
    // A destroying item is not repainted.
    if (!IsDestroying()) Invalidate(false);
}

void TGvItem::EnableGain() {
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemEnableChange(this);
    Invalidate(false);
}

void TGvItem::EnableLose() {
    // Disabling also releases the item's selection group.
    SetSelectionGroup(nullptr);
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemEnableChange(this);
    if (!IsDestroying()) Invalidate(false);
}

void TGvItem::FocusGain() {
    TCustomGvListview* lv = OwnerListview();
    if (!lv) return;
    lv->DoItemFocusChanged(this);
    if (TGvSelectionManager* selection = lv->GetSelection()) {
        TGvItem* previous = selection->FFocusedItem;
        // FFocusedItem moves to this item before the previous one is unfocused. The previous
        // item's FocusLose then finds a different item there and leaves the pointer alone.
        selection->FFocusedItem = this;
        // Only one item holds the focus.
        if (previous && previous != this) previous->SetFocused(false);
        Invalidate(false);
        // With group selections, the runs are rebuilt and the whole view repainted. Otherwise the
        // keyboard place changes only when no item held focus before.
        if (selection->GetGroupSelections()) {
            selection->BuildSelectionGroupings(false);
            lv->InvalidateView();
        } else if (!previous) {
            selection->KeyboardPlaceChanged();  // from around the rows to this row
        }
    }
}

void TGvItem::FocusLose() {
    TCustomGvListview* lv = OwnerListview();
    if (!lv) return;
    TGvSelectionManager* selection = lv->GetSelection();
    // The pointer is cleared only if it still names this item; FocusGain of another item may
    // already have replaced it.
    if (selection && selection->FFocusedItem == this) selection->FFocusedItem = nullptr;
    lv->DoItemFocusChanged(this);
    if (!IsDestroying()) {
        Invalidate(false);
        if (selection && selection->GetGroupSelections())
            lv->InvalidateView();
        else if (selection && !selection->FFocusedItem)
            selection->KeyboardPlaceChanged();  // from this row to around the rows
    }
}

// Losing selection while destroying asks for no repaint.
void TGvItem::SelectionRepaint(bool Losing) {
    TCustomGvListview* lv = OwnerListview();
    if (!lv || (Losing && IsDestroying())) return;
    TGvSelectionManager* selection = lv->GetSelection();
    if (selection && selection->GetGroupSelections()) {
        // Inside a bracket the runs are made and the list repainted once, at its end.
        if (selection->GroupSelectionUpdating()) {
            selection->GroupSelectionRepaint();
            return;
        }
        selection->BuildSelectionGroupings(false);
        lv->InvalidateView();
    } else {
        Invalidate(false);
    }
}

void TGvItem::SelectionGain() {
    TCustomGvListview* lv = OwnerListview();
    if (!lv) return;
    // The selection manager hears of the change before the list view's event runs.
    if (lv->GetSelection()) lv->GetSelection()->GainingSelection(this);
    lv->DoItemSelectionChanged(this);
    SelectionRepaint(false);
}

void TGvItem::SelectionLose() {
    TCustomGvListview* lv = OwnerListview();
    if (!lv) return;
    if (lv->GetSelection()) lv->GetSelection()->LosingSelection(this);
    lv->DoItemSelectionChanged(this);
    SelectionRepaint(true);
}

void TGvItem::VisibilityGain() {
    TCustomGvListview* lv = OwnerListview();
    if (!lv) return;
    // Showing or hiding an item changes the group layout, so the groups are rebuilt before the
    // event.
    if (lv->GetGroups()) lv->GetGroups()->Rebuild(false);
    lv->DoItemVisibilityChanged(this);
}

void TGvItem::VisibilityLose() {
    // Hiding also releases the item's selection group.
    SetSelectionGroup(nullptr);
    TCustomGvListview* lv = OwnerListview();
    if (!lv) return;
    if (lv->GetGroups()) lv->GetGroups()->Rebuild(false);
    lv->DoItemVisibilityChanged(this);
}

void TGvItem::HotTrackGain(TPoint MousePos) {
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemHotTrack(this, ehsEnable, MousePos);
    // Hot tracking repaints at once.
    Invalidate(true);
}

void TGvItem::HotTrackLose() {
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemHotTrack(this, ehsDisable, TPoint{});
    Invalidate(true);
}

void TGvItem::GhostedGain() {
    if (!IsDestroying()) Invalidate(false);
}

void TGvItem::GhostedLose() {
    if (!IsDestroying()) Invalidate(false);
}

void TGvItem::Initialize() {
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemInitialize(this);
}

// The anchor and focus pointers are cleared directly, without events, before the setters run.
// SetVisible(false) already drops focus, selection and, unless hidden checked items are allowed,
// the check. The SetChecked that follows covers the case where they are allowed.
void TGvItem::BeforeDestruction() noexcept {
    SetStateBit(esosDestroying, true);
    try {
        if (TCustomGvListview* lv = OwnerListview()) {
            if (TGvSelectionManager* selection = lv->GetSelection()) {
                if (selection->FAnchorItem == this) selection->FAnchorItem = nullptr;
                if (selection->FFocusedItem == this) selection->FFocusedItem = nullptr;
            }
            if (lv->GetEditManager()) lv->GetEditManager()->Forget(this);
            if (lv->GetCheckManager() && lv->GetCheckManager()->GetPendingObject() == this)
                lv->GetCheckManager()->SetPendingObject(nullptr);
        }
        SetVisible(false);
        // The list view's count of checked items stays true.
        SetChecked(false);
    } catch (...) {
    }
    // The selection group reference is released last, after the base BeforeDestruction.
    inherited::BeforeDestruction();
    SetSelectionGroup(nullptr);
}

// Only items of exactly TGvItemVirtual or TGvItemStored, with no data interface, take the bulk
// path.
bool TGvItem::BulkFreeable() const noexcept {
    const gcl::TClass kind = ClassType();
    return (kind == TGvItemVirtual::StaticClass() || kind == TGvItemStored::StaticClass()) && !GetDataInf();
}

void TGvItem::BulkBeforeDestruction(TCustomGvListview* Listview, bool AllowHiddenChecked, bool FireVisibility,
                                    bool FireFreeing, bool FireCheck) noexcept {
    // BeforeDestruction of an item of a built-in kind, without data object,
    // whose focus and selection are gone and whose references the list
    // view has dropped: what is left are the check, the visibility and
    // their events, and the freeing event. The check goes as SetChecked
    // takes it from an item being destroyed (no query, the count, the
    // event where a handler is assigned, no repaint).
    SetStateBit(esosDestroying, true);
    // loseCheck does what SetChecked(false) does on a destroying item, minus the repaint: the bit,
    // the count, and the event when a handler exists.
    auto loseCheck = [&] {
        SetStateBit(esosChecked, false);
        --Listview->FCheckedCount;
        if (FireCheck) Listview->DoItemCheckChange(this);
    };
    try {
        // As in SetVisible's hide path, a visible item loses its check first unless hidden checked
        // items are allowed, then its visible bit and selection group. GetChecked is qualified so
        // that the stored bit is read. The second test catches a check kept under
        // AllowHiddenChecked, or held by an item that was already hidden; loseCheck runs at most
        // once because it clears the bit.
        if (GetVisible()) {
            if (!AllowHiddenChecked && TGvCollectionItem::GetChecked()) loseCheck();
            SetStateBit(esosVisible, false);
            if (FSelectionGroup) SetSelectionGroup(nullptr);
            if (FireVisibility) Listview->DoItemVisibilityChanged(this);
        }
        if (TGvCollectionItem::GetChecked()) loseCheck();
    } catch (...) {
    }
    if (FireFreeing) {
        try {
            Listview->DoItemFreeing(this);
        } catch (...) {
        }
    }
    // The selection group is released even when an event above threw.
    if (FSelectionGroup) SetSelectionGroup(nullptr);
}

// ---- Item kinds ----------------------------------------------------------------------------

GCL_PUBLISHED(TGvItemStored,
    GCL_PROP(Bold).Default(false),
    GCL_PROP(Caption),
    GCL_PROP(Checked).Default(false),
    GCL_PROP(Enabled).Default(true),
    GCL_PROP(Ghosted).Default(false),
    GCL_PROP(ImageIndex).Default(-1),
    GCL_PROP(ImageOverlayIndex).Default(-1),
    GCL_PROP(Selected).Default(false),
    GCL_PROP(StateImageIndex).Default(-1),
    GCL_PROP(Tag).Default(0),
    GCL_PROP(Visible).Default(true))
GCL_IMPLEMENT_CLASS(TGvItemVirtual)
GCL_IMPLEMENT_CLASS(TGvItemInterfaced)

TGvItemStored::TGvItemStored(TGvCollection* ACollection) : TGvItem(ACollection) {}

std::wstring TGvItemStored::GetCaptions(int Column) const { return FDataHelper.GetCaption(Column); }
void TGvItemStored::SetCaptions(int Column, const std::wstring& Value) {
    // The first caption makes room for one in every column at once, so
    // that filling the columns one by one allocates once.
    TGvCaptions& captions = FDataHelper.Captions;
    // With 5 columns, the first SetCaptions(0, ...) reserves 5 places. On an empty list with 5
    // columns, SetCaptions(7, ...) reserves 8.
    if (captions.capacity() == 0 && Column >= 0) {
        TCustomGvListview* lv = OwnerListview();
        const int columns = lv && lv->GetHeader() ? lv->GetHeader()->GetColumns()->GetCount() : 0;
        captions.reserve(static_cast<size_t>(std::max(Column + 1, columns)));
    }
    // Repaints only when the stored caption changed.
    if (FDataHelper.SetCaption(Column, Value)) Invalidate(false);
}
int TGvItemStored::GetImageIndexes(int Column) const { return FDataHelper.GetImageIndex(Column); }
void TGvItemStored::SetImageIndexes(int Column, int Value) {
    if (FDataHelper.SetImageIndex(Column, Value)) Invalidate(false);
}
int TGvItemStored::GetImageOverlayIndexes(int Column) const { return FDataHelper.GetOverlayIndex(Column); }
void TGvItemStored::SetImageOverlayIndexes(int Column, int Value) {
    if (FDataHelper.SetOverlayIndex(Column, Value)) Invalidate(false);
}
int TGvItemStored::GetStateImageIndexes(int Column) const { return FDataHelper.GetStateImageIndex(Column); }
void TGvItemStored::SetStateImageIndexes(int Column, int Value) {
    if (FDataHelper.SetStateImageIndex(Column, Value)) Invalidate(false);
}
// The tile detail count belongs to the list view's item paint info, so setting it on one stored
// item changes it for every item that uses that paint info.
int TGvItemStored::GetDetailCount() const {
    TCustomGvListview* lv = OwnerListview();
    return lv && lv->GetPaintInfoItem() ? lv->GetPaintInfoItem()->GetTileDetailCount() : 0;
}
void TGvItemStored::SetDetailCount(int Value) {
    TCustomGvListview* lv = OwnerListview();
    if (lv && lv->GetPaintInfoItem()) lv->GetPaintInfoItem()->SetTileDetailCount(Value);
}
int TGvItemStored::GetDetails(int Line) const { return FDataHelper.GetDetail(Line); }
void TGvItemStored::SetDetails(int Line, int Value) {
    if (FDataHelper.SetDetail(Line, Value)) Invalidate(false);
}
uint32_t TGvItemStored::GetGroupKey(int Column) const { return FDataHelper.GetGroupKey(Column); }
// A group key change asks for no repaint.
void TGvItemStored::SetGroupKey(int Column, uint32_t Key) { FDataHelper.SetGroupKey(Column, Key); }

void TGvItemStored::LoadFromStream(TStream& S, int& Version) {
    inherited::LoadFromStream(S, Version);
    // The base may have updated Version from the record's own header, so the data helper reads the
    // layout of that record's version.
    FDataHelper.LoadFromStream(S, Version);
}

void TGvItemStored::SaveToStream(TStream& S, int Version) {
    inherited::SaveToStream(S, Version);
    FDataHelper.SaveToStream(S, Version);
}

// Captions come from the list view's event. Without a list view or a handler, the caption is
// empty.
std::wstring TGvItemVirtual::GetCaptions(int Column) const {
    std::wstring caption;
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemGetCaption(const_cast<TGvItemVirtual*>(this), Column, caption);
    return caption;
}
void TGvItemVirtual::SetCaptions(int Column, const std::wstring& Value) {
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemSetCaption(this, Column, Value);
    // The repaint is asked whether or not a handler stored the value.
    Invalidate(false);
}

namespace {
int VirtualItemImage(const TGvItem* item, int column, TGvImageKind kind) {
    // The index stays -1 when no handler sets one.
    int index = -1;
    if (TCustomGvListview* lv = item->OwnerListview())
        lv->DoItemGetImageIndex(const_cast<TGvItem*>(item), column, kind, index);
    return index;
}
} // namespace

int TGvItemVirtual::GetImageIndexes(int Column) const { return VirtualItemImage(this, Column, eikNormal); }
int TGvItemVirtual::GetImageOverlayIndexes(int Column) const { return VirtualItemImage(this, Column, eikOverlay); }
int TGvItemVirtual::GetStateImageIndexes(int Column) const { return VirtualItemImage(this, Column, eikState); }
void TGvItemVirtual::SetImageIndexes(int Column, int Value) {
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemSetImageIndex(this, Column, eikNormal, Value);
    Invalidate(false);
}
void TGvItemVirtual::SetImageOverlayIndexes(int Column, int Value) {
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemSetImageIndex(this, Column, eikOverlay, Value);
    Invalidate(false);
}
void TGvItemVirtual::SetStateImageIndexes(int Column, int Value) {
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemSetImageIndex(this, Column, eikState, Value);
    Invalidate(false);
}
gcl::TCustomImageList* TGvItemVirtual::GetImageList(int Column) const {
    TCustomGvListview* lv = OwnerListview();
    if (!lv) return nullptr;
    // A list the handler leaves null falls back to the view's default list.
    gcl::TCustomImageList* list = nullptr;
    lv->DoItemGetImageList(const_cast<TGvItemVirtual*>(this), Column, list);
    return list ? list : DefaultImageList(ImageSizeOfView(lv->GetView()));
}
gcl::TCustomImageList* TGvItemVirtual::GetStateImageList(int Column) const {
    TCustomGvListview* lv = OwnerListview();
    if (!lv) return nullptr;
    gcl::TCustomImageList* list = nullptr;
    lv->DoItemGetStateImageList(const_cast<TGvItemVirtual*>(this), Column, list);
    return list ? list : lv->GetImagesState();
}
int TGvItemVirtual::GetDetailCount() const {
    int count = 0;
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemGetTileDetailCount(const_cast<TGvItemVirtual*>(this), count);
    return count;
}
void TGvItemVirtual::SetDetailCount(int Value) {
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemSetTileDetailCount(this, Value);
    Invalidate(false);
}
int TGvItemVirtual::GetDetails(int Line) const {
    int detail = 0;
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemGetTileDetail(const_cast<TGvItemVirtual*>(this), Line, detail);
    return detail;
}
void TGvItemVirtual::SetDetails(int Line, int Value) {
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemSetTileDetail(this, Line, Value);
    Invalidate(false);
}
uint32_t TGvItemVirtual::GetGroupKey(int Column) const {
    // Without a handler the key is 0, not GvNoGroupKey as for stored items.
    uint32_t key = 0;
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemGetGroupKey(const_cast<TGvItemVirtual*>(this), Column, key);
    return key;
}
void TGvItemVirtual::SetGroupKey(int Column, uint32_t Key) {
    if (TCustomGvListview* lv = OwnerListview()) lv->DoItemSetGroupKey(this, Column, Key);
}

// Captions, images and details are handed to the Interfaced helpers, which work on the item's data
// interface.
std::wstring TGvItemInterfaced::GetCaptions(int Column) const { return InterfacedCaption(this, Column); }
void TGvItemInterfaced::SetCaptions(int Column, const std::wstring& Value) { InterfacedSetCaption(this, Column, Value); }
int TGvItemInterfaced::GetImageIndexes(int Column) const { return InterfacedImage(this, Column, eikNormal); }
void TGvItemInterfaced::SetImageIndexes(int Column, int Value) { InterfacedSetImage(this, Column, eikNormal, Value); }
int TGvItemInterfaced::GetImageOverlayIndexes(int Column) const { return InterfacedImage(this, Column, eikOverlay); }
void TGvItemInterfaced::SetImageOverlayIndexes(int Column, int Value) {
    InterfacedSetImage(this, Column, eikOverlay, Value);
}
int TGvItemInterfaced::GetStateImageIndexes(int Column) const { return InterfacedImage(this, Column, eikState); }
void TGvItemInterfaced::SetStateImageIndexes(int Column, int Value) {
    InterfacedSetImage(this, Column, eikState, Value);
}
gcl::TCustomImageList* TGvItemInterfaced::GetImageList(int Column) const {
    TCustomGvListview* lv = OwnerListview();
    return InterfacedImageList(this, Column, lv ? DefaultImageList(ImageSizeOfView(lv->GetView())) : nullptr);
}
gcl::TCustomImageList* TGvItemInterfaced::GetStateImageList(int Column) const {
    gcl::TCustomImageList* list = nullptr;
    // A list from IGvStateImageList wins; otherwise the list view's state image list is used.
    if (auto lists = DataInterface<IGvStateImageList>(this)) list = lists->GetStateImageList(Column);
    return list ? list : TGvItem::GetStateImageList(Column);
}
int TGvItemInterfaced::GetDetailCount() const { return InterfacedDetailCount(this); }
void TGvItemInterfaced::SetDetailCount(int Value) { InterfacedSetDetailCount(this, Value); }
int TGvItemInterfaced::GetDetails(int Line) const { return InterfacedDetail(this, Line); }
void TGvItemInterfaced::SetDetails(int Line, int Value) { InterfacedSetDetail(this, Line, Value); }
uint32_t TGvItemInterfaced::GetGroupKey(int Column) const {
    // The read-only key interface is tried first, then the editable one; with neither, the key is
    // 0. Keys are stored only through IGvGroupKeyEditable.
    if (auto keys = DataInterface<IGvGroupKey>(this)) return keys->GetGroupKey(Column);
    if (auto keys = DataInterface<IGvGroupKeyEditable>(this)) return keys->GetGroupKey(Column);
    return 0;
}
void TGvItemInterfaced::SetGroupKey(int Column, uint32_t Key) {
    if (auto keys = DataInterface<IGvGroupKeyEditable>(this)) keys->SetGroupKey(Column, Key);
}
bool TGvItemInterfaced::ImageDrawIsCustom(TGvColumn* Column) { return InterfacedImageDrawIsCustom(this, Column); }
void TGvItemInterfaced::ImageGetSize(TGvColumn* Column, int& ImageWidth, int& ImageHeight) {
    InterfacedImageGetSize(this, Column, ImageWidth, ImageHeight);
}
void TGvItemInterfaced::ImageDraw(TGvColumn* Column, gcl::TCanvas* ACanvas, const TGvRectArrayObject& RectArray,
                                  TGvAlphaBlender* AlphaBlender) {
    InterfacedImageDraw(this, Column, ACanvas, RectArray, AlphaBlender);
}
void TGvItemInterfaced::ThumbnailDraw(gcl::TCanvas* ACanvas, const TRect& ARect, TGvAlphaBlender* AlphaBlender,
                                      bool& DoDefault) {
    // Without IGvThumbnail, DoDefault stays as the caller set it.
    if (auto thumbnail = DataInterface<IGvThumbnail>(this))
        thumbnail->ThumbnailDraw(ACanvas, ARect, AlphaBlender, DoDefault);
}

bool TGvItemInterfaced::GetChecked() const {
    // A data object with IGvChecks answers the check; otherwise the stored bit does.
    if (auto checks = DataInterface<IGvChecks>(this)) return checks->GetChecked();
    return TGvItem::GetChecked();
}
void TGvItemInterfaced::SetChecked(bool Value) {
    // The stored bit changes through the usual setter, with its query and events, and the data
    // object then receives the resulting stored state. A vetoed change therefore writes back the
    // unchanged value.
    TGvItem::SetChecked(Value);
    if (auto checks = DataInterface<IGvChecks>(this)) checks->SetChecked(TGvItem::GetChecked());
}

} // namespace qelvo
