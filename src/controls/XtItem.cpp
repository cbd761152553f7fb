// The extended menu and toolbar items, their viewers, the radio and theme
// groups, and the start-up and shut-down of the extended controls' shared
// resources.
#include "controls/XtItem.h"
#include "controls/XtPaint.h"

#include <algorithm>

#include "gcl/ActnList.h"
#include "gcl/Forms.h"
#include "gcl/rtl/Filer.h"
#include "gcl/rtl/Strings.h"
#include "unicode/UniActnList.h"
#include "unicode/UniForms.h"
#include "unicode/UniSysUtils.h"

namespace qelvo {

namespace {

// Creates the shared glyph list before looking up the bitmap resource, so XtGlyphs is non-null
// after start-up even when the module holds no XTGLYPHS strip and the list stays empty.
void LoadGlyphs() {
    XtGlyphs = gcl::TImageList::Create(nullptr);
    const HINSTANCE module = GetModuleHandleA(nullptr);
    if (!FindResourceA(module, "XTGLYPHS", MAKEINTRESOURCEA(2))) return;  // RT_BITMAP
    // Square glyphs as high as the strip.
    XtGlyphs->GetInstRes(module, gcl::rtBitmap, "XTGLYPHS", 0, gcl::TLoadResources(), 0xFF00FF);
}

// Frees or deletes each shared resource that exists and sets its pointer to null. This lets
// InitializeXtItem call it after a partial start-up, when some pointers were never set. TxUnit is
// finalized last, the reverse of InitializeXtItem, which initializes it first.
void FinalizeXtItem() {
    if (XtGlyphs) XtGlyphs->Free();
    XtGlyphs = nullptr;
    delete XtSkinOptions;
    XtSkinOptions = nullptr;
    if (XtThemeNexus) XtThemeNexus->Free();
    XtThemeNexus = nullptr;
    delete XtHintBitmap;
    XtHintBitmap = nullptr;
    TxUnit.Finalize();
}

// Initializes TxUnit before creating anything of its own. It then creates the hint bitmap, the
// cursors, the theme nexus, the skin options and the glyphs, in that order. If any step throws,
// FinalizeXtItem releases whatever was already created and the exception is rethrown unchanged.
void InitializeXtItem() {
    TxUnit.Initialize();
    try {
        XtHintBitmap = new gcl::TBitmap();
        // The two cursors are registered only when a Screen object exists; without one, start-up
        // goes on to the theme nexus.
        if (gcl::Screen) {
            // Loaded when first shown.
            const HINSTANCE module = GetModuleHandleA(nullptr);
            gcl::Screen->SetCursorResource(crXtMove, module, "CZMOVE", MAKEINTRESOURCEA(32646));      // IDC_SIZEALL
            gcl::Screen->SetCursorResource(crXtCancel, module, "CZCANCEL", MAKEINTRESOURCEA(32648));  // IDC_NO
        }
        // The skin options are created after the theme nexus and before the glyphs, so a glyph
        // load that throws still has every earlier object released by FinalizeXtItem.
        XtThemeNexus = TXtThemeNexus::Create();
        XtSkinOptions = new TXtSkinOptions();
        LoadGlyphs();
    } catch (...) {
        FinalizeXtItem();
        throw;
    }
}

} // namespace

// Binds InitializeXtItem and FinalizeXtItem to a unit named XtItem, so the pair runs through the
// gcl unit mechanism rather than being called directly.
gcl::TUnit XtItemUnit{"XtItem", &InitializeXtItem, &FinalizeXtItem};

// ==== Extended items ============================================================================

namespace {

// The caption format's wrapping bits.
uint32_t WrappingFlags(TTextWrapping wrapping) {
    // The result is OR'd into the caption's draw format in DoPaintCaption, so returning 0 for any
    // other wrapping adds no bits and leaves the format as the base viewer built it.
    switch (wrapping) {
    case twEndEllipsis: return 0x8020;   // DT_END_ELLIPSIS | DT_SINGLELINE
    case twPathEllipsis: return 0x4020;  // DT_PATH_ELLIPSIS | DT_SINGLELINE
    case twWrap: return DT_WORDBREAK;
    default: return 0;
    }
}

} // namespace

// Property list shared by TXtItem and TXtSubmenuItem, and undefined once both lists are expanded.
// Caption and Hint go through TXtCustomItem's wide accessors, not the base's 8-bit ones, so
// streaming sees the wide texts.
#define XT_ITEM_PROPERTIES                                                                         \
    gcl::Prop<&TXtCustomItem::GetCaption, &TXtCustomItem::SetCaption>("Caption"),                  \
    gcl::Prop<&TXtCustomItem::GetHint, &TXtCustomItem::SetHint>("Hint"),                           \
    GCL_PROP(Action),                                                                              \
    GCL_PROP(AutoCheck).Default(false).StoredBy<&TBarCustomItem::IsAutoCheckStored>(),             \
    GCL_PROP(Checked).Default(false).StoredBy<&TBarCustomItem::IsCheckedStored>(),                 \
    GCL_PROP(DisplayMode).Default(nbdmDefault),                                                    \
    GCL_PROP(Enabled).Default(true).StoredBy<&TBarCustomItem::IsEnabledStored>(),                  \
    GCL_PROP(GroupIndex).Default(0),                                                               \
    GCL_PROP(HelpContext).Default(0).StoredBy<&TBarCustomItem::IsHelpContextStored>(),             \
    GCL_PROP(ImageIndex).Default(-1).StoredBy<&TBarCustomItem::IsImageIndexStored>(),              \
    GCL_PROP(Images),                                                                              \
    GCL_PROP(InheritOptions).Default(true),                                                        \
    GCL_PROP(MaskOptions).Default(TBarItemOptions{}),                                              \
    GCL_PROP(Options).Default(TBarItemOptions{}),                                                  \
    GCL_PROP(RadioItem).Default(false),                                                            \
    GCL_PROP(ShortCut).Default(0).StoredBy<&TBarCustomItem::IsShortCutStored>(),                   \
    GCL_PROP(Visible).Default(true).StoredBy<&TBarCustomItem::IsVisibleStored>(),                  \
    GCL_PROP(Alignment).Default(gcl::taCenter),                                                    \
    GCL_PROP(Anchored).Default(false),                                                             \
    GCL_PROP(CaptionGlow).Default(gldNone),                                                        \
    GCL_PROP(CaptionGlowColor).Default(TColor(0x00FFFF)).Idents(gcl::ColorIdents),                 \
    GCL_PROP(Control),                                                                             \
    GCL_PROP(CustomWidth).Default(-1),                                                             \
    GCL_PROP(CustomHeight).Default(-1),                                                            \
    GCL_PROP(Margins).Default(0),                                                                  \
    GCL_PROP(Wrapping).Default(twWrap)

// TXtLabelItem publishes a subset of the item properties with a left-justified default alignment,
// and the right-align spacer publishes fewer still. The custom and separator items publish nothing
// of their own.
GCL_IMPLEMENT_CLASS(TXtCustomItem)
GCL_PUBLISHED(TXtItem, XT_ITEM_PROPERTIES)
GCL_PUBLISHED(TXtSubmenuItem,
    XT_ITEM_PROPERTIES,
    GCL_PROP(DropdownCombo).Default(false),
    GCL_PROP(LinkSubitems),
    GCL_PROP(SubMenuImages),
    GCL_PROP(ToolbarStylePopup).Default(false))
GCL_IMPLEMENT_CLASS(TXtCustomLabelItem)
GCL_PUBLISHED(TXtLabelItem,
    gcl::Prop<&TXtCustomItem::GetCaption, &TXtCustomItem::SetCaption>("Caption"),
    GCL_PROP(ImageIndex).Default(-1).StoredBy<&TBarCustomItem::IsImageIndexStored>(),
    GCL_PROP(Images),
    GCL_PROP(InheritOptions).Default(true),
    GCL_PROP(MaskOptions).Default(TBarItemOptions{}),
    GCL_PROP(Options).Default(TBarItemOptions{}),
    GCL_PROP(Visible).Default(true).StoredBy<&TBarCustomItem::IsVisibleStored>(),
    GCL_PROP(Alignment).Default(gcl::taLeftJustify),
    GCL_PROP(Anchored).Default(false),
    GCL_PROP(Control),
    GCL_PROP(CustomWidth).Default(-1),
    GCL_PROP(CustomHeight).Default(-1),
    GCL_PROP(Margins).Default(0))
GCL_PUBLISHED(TXtRightAlignSpacerItem,
    GCL_PROP(ImageIndex).Default(-1).StoredBy<&TBarCustomItem::IsImageIndexStored>(),
    GCL_PROP(Images),
    GCL_PROP(Alignment).Default(gcl::taLeftJustify),
    GCL_PROP(CustomWidth).Default(-1),
    GCL_PROP(CustomHeight).Default(-1))
GCL_IMPLEMENT_CLASS(TXtSeparatorItem)

#undef XT_ITEM_PROPERTIES

TXtCustomItem::TXtCustomItem(gcl::TComponent* AOwner) : TTxCustomItem(AOwner) { SetStretch(true); }

// Drops the free-notification link so the control keeps no reference to the item being destroyed.
TXtCustomItem::~TXtCustomItem() {
    if (FControl) FControl->RemoveFreeNotification(this);
}

// The base keeps an 8-bit caption and FCaption keeps the wide one. The wide copy is returned only
// while its 8-bit form still equals the base caption. If the base caption changed by another path,
// the base text is widened instead. Example: FCaption L"Open" with base "Open" gives L"Open"; if
// the base is later set to "Save", the result is AnsiToWide("Save").
std::wstring TXtCustomItem::GetCaption() const {
    const std::string& ansi = TBarCustomItem::GetCaption();
    if (gcl::WideToAnsi(FCaption) == ansi) return FCaption;
    return gcl::AnsiToWide(ansi);
}

void TXtCustomItem::SetCaption(const std::wstring& Value) {
    // Compares with the effective caption from GetCaption, so setting the text that is already
    // shown does nothing, even when FCaption itself is stale.
    if (Value == GetCaption()) return;
    FCaption = Value;
    const std::string ansi = gcl::WideToAnsi(Value);
    // Two wide captions with the same 8-bit form still measure and paint
    // differently.
    if (ansi != TBarCustomItem::GetCaption()) TBarCustomItem::SetCaption(ansi);
    else Changed(true);
}

// Same rule as GetCaption: the wide hint is used only while its 8-bit form matches the base hint.
std::wstring TXtCustomItem::GetHint() const {
    const std::string& ansi = TBarCustomItem::GetHint();
    if (gcl::WideToAnsi(FHint) == ansi) return FHint;
    return gcl::AnsiToWide(ansi);
}

// Unlike SetCaption, there is no equality check: both the wide copy and the base's 8-bit hint are
// written on every call.
void TXtCustomItem::SetHint(const std::wstring& Value) {
    FHint = Value;
    TBarCustomItem::SetHint(gcl::WideToAnsi(Value));
}

// These four setters only change how the item is drawn and pass false to StoreAndChange. The
// width, height and margin setters below, which CalcSize reads, pass true.
void TXtCustomItem::SetAlignment(gcl::TAlignment Value) { StoreAndChange(FAlignment, Value, false); }

void TXtCustomItem::SetCaptionGlow(TXtGlowDirection Value) { StoreAndChange(FCaptionGlow, Value, false); }

void TXtCustomItem::SetCaptionGlowColor(TColor Value) { StoreAndChange(FCaptionGlowColor, Value, false); }

void TXtCustomItem::SetWrapping(TTextWrapping Value) { StoreAndChange(FWrapping, Value, false); }

// Values below -1 are clamped to -1, which CalcSize treats as no custom width. For example, -5 is
// stored as -1 and the measured length is kept.
void TXtCustomItem::SetCustomWidth(int Value) { StoreAndChange(FCustomWidth, std::max(Value, -1), true); }

void TXtCustomItem::SetCustomHeight(int Value) { StoreAndChange(FCustomHeight, std::max(Value, -1), true); }

// Margins are floored at 0 and added to the item's length in CalcSize, so a negative value cannot
// shrink the item.
void TXtCustomItem::SetMargins(int Value) { StoreAndChange(FMargins, std::max(Value, 0), true); }

// Moves the free-notification registration from the old control to the new one, so Notification
// can clear FControl if the new control is freed. UpdateProps then syncs Checked with the new
// control's visibility.
void TXtCustomItem::SetControl(gcl::TControl* Value) {
    if (FControl == Value) return;
    if (FControl) FControl->RemoveFreeNotification(this);
    FControl = Value;
    if (FControl) FControl->FreeNotification(this);
    UpdateProps();
}

// Clearing FControl when its control is removed keeps Click, ToggleControl and UpdateProps from
// touching a freed control.
void TXtCustomItem::Notification(gcl::TComponent* AComponent, gcl::TOperation Operation) {
    TTxCustomItem::Notification(AComponent, Operation);
    if (Operation == gcl::opRemove && AComponent == FControl) FControl = nullptr;
}

// A plain item claims no accelerator character; TXtCustomLabelItem overrides this to focus its
// control.
bool TXtCustomItem::DialogChar(uint16_t) { return false; }

// Empty hook, called by TXtItemViewer::DoAdjustFont after the base viewer has adjusted the font.
void TXtCustomItem::DoDrawAdjustFont(gcl::TFont*, int) {}

// Called by PrepareBitmapHint. A handler may rewrite Hint, draw into HintBitmap itself, and clear
// PaintDefault to skip the default border and text.
void TXtCustomItem::DoDrawHint(gcl::TBitmap* HintBitmap, std::wstring& Hint, bool& PaintDefault) {
    if (OnDrawHint) OnDrawHint(this, HintBitmap, Hint, PaintDefault);
}

// Called twice per face paint by TXtItemViewer::DoPaintFace, first with pstPrePaint and then with
// pstPostPaint.
void TXtCustomItem::DoDrawItem(gcl::TCanvas* Canvas, const TRect& Rect, const TTxItemInfo& ItemInfo,
                               TXtPaintStage PaintStage, bool& PaintDefault) {
    if (OnDrawItem) OnDrawItem(this, Canvas, Rect, ItemInfo, PaintStage, PaintDefault);
}

// The state flags the viewer passes are not forwarded; handlers see only the caption, its
// rectangle and its format, any of which they may change.
void TXtCustomItem::DoDrawCaption(gcl::TCanvas* Canvas, const TRect& ClientAreaRect, int, std::wstring& Caption,
                                  TRect& CaptionRect, uint32_t& CaptionFormat, bool IsTextRotated,
                                  TXtPaintStage PaintStage, bool& PaintDefault) {
    if (OnDrawCaption)
        OnDrawCaption(this, Canvas, ClientAreaRect, Caption, CaptionRect, CaptionFormat, IsTextRotated, PaintStage,
                      PaintDefault);
}

// A handler may swap the image list, the index or the rectangle. DrawItemImage paints with
// whatever values are left afterwards.
void TXtCustomItem::DoDrawImage(gcl::TCanvas* Canvas, const TTxItemInfo& ItemInfo, TXtPaintStage PaintStage,
                                gcl::TCustomImageList*& ImageList, int& ImageIndex, TRect& Rect, bool& PaintDefault) {
    if (OnDrawImage) OnDrawImage(this, Canvas, ItemInfo, PaintStage, ImageList, ImageIndex, Rect, PaintDefault);
}

void TXtCustomItem::ToggleControl() {
    if (FControl) FControl->SetVisible(!FControl->GetVisible());
}

// Checked mirrors the bound control's visibility. It is left as it is when no control is set, or
// while the item is loading, reading or being destroyed.
void TXtCustomItem::UpdateProps() {
    if (!FControl || gcl::InState(this, gcl::csLoading) || gcl::InState(this, gcl::csReading) ||
        gcl::InState(this, gcl::csDestroying))
        return;
    SetChecked(FControl->GetVisible());
}

// The control is toggled before the inherited click runs, so click handlers already see the new
// visibility.
void TXtCustomItem::Click() {
    if (FControl) ToggleControl();
    TTxCustomItem::Click();
}

// UpdateProps runs after the inherited update, so with a control bound, the control's visibility
// decides Checked last.
void TXtCustomItem::InitiateAction() {
    TTxCustomItem::InitiateAction();
    UpdateProps();
}

TBarItemViewerClass TXtCustomItem::GetItemViewerClass(TBarView*) { return TXtItemViewer::StaticClass(); }
TBarPopupWindowClass TXtCustomItem::GetPopupWindowClass() { return TXtPopupWindow::StaticClass(); }

// With CheckDefaults set, only an empty caption or hint is filled from the action. The wide texts
// are set before the inherited handler runs. If that handler writes the same text in 8-bit form,
// GetCaption still returns the wide copy, because its 8-bit form matches.
void TXtCustomItem::ActionChange(gcl::TObject* Sender, bool CheckDefaults) {
    if (auto* action = dynamic_cast<gcl::TCustomAction*>(Sender)) {
        // A Unicode action answers its own wide texts; another action's
        // 8-bit texts are widened.
        const std::wstring caption = GetActionWideCaption(action, gcl::AnsiToWide(action->GetCaption()));
        const std::wstring hint = GetActionWideHint(action, gcl::AnsiToWide(action->GetHint()));
        if (!CheckDefaults || GetCaption().empty()) SetCaption(caption);
        if (!CheckDefaults || GetHint().empty()) SetHint(hint);
    }
    TTxCustomItem::ActionChange(Sender, CheckDefaults);
}

// Only readers are supplied, with an empty writer and a false flag, so CaptionW and HintW are
// accepted from a stream but are not written back. The published Caption and Hint carry the texts
// on save.
void TXtCustomItem::DefineProperties(gcl::TFiler& Filer) {
    TTxCustomItem::DefineProperties(Filer);
    // Older streams keep the wide texts under their own names.
    Filer.DefineProperty("CaptionW", gcl::TReaderProc(this, &TXtCustomItem::ReadWideCaption), gcl::TWriterProc(),
                         false);
    Filer.DefineProperty("HintW", gcl::TReaderProc(this, &TXtCustomItem::ReadWideHint), gcl::TWriterProc(), false);
}

// Reading goes through the setters, so the base's 8-bit caption and hint are updated along with
// the wide copies.
void TXtCustomItem::ReadWideCaption(gcl::TReader& Reader) { SetCaption(Reader.ReadWideString()); }

void TXtCustomItem::ReadWideHint(gcl::TReader& Reader) { SetHint(Reader.ReadWideString()); }

TXtSubmenuItem::TXtSubmenuItem(gcl::TComponent* AOwner) : TXtItem(AOwner) {
    // A submenu item adds the submenu style and the style that makes its subitems editable on top
    // of the plain item's style.
    SetItemStyle(GetItemStyle() | tbisSubmenu | tbisSubitemsEditable);
}

// DropdownCombo is kept as the tbisCombo style bit, not in a field of its own. Changed(true)
// follows every real change.
void TXtSubmenuItem::SetDropdownCombo(bool Value) {
    if (Value == GetDropdownCombo()) return;
    SetItemStyle(Value ? GetItemStyle() | tbisCombo : GetItemStyle() & ~tbisCombo);
    Changed(true);
}

TXtCustomLabelItem::TXtCustomLabelItem(gcl::TComponent* AOwner) : TXtCustomItem(AOwner) {
    // A label cannot be selected, does not redraw on selection or hover changes, and lets clicks
    // pass through. It is left-justified, not stretched, and shows both image and text.
    SetItemStyle((GetItemStyle() & ~(tbisSelectable | tbisRedrawOnSelChange | tbisRedrawOnMouseOverChange)) |
                 tbisClicksTransparent);
    SetAlignment(gcl::taLeftJustify);
    SetStretch(false);
    SetDisplayMode(nbdmImageAndText);
}

// Focuses the bound windowed control when CharCode matches the caption's accelerator. CharCode is
// upper-cased before comparing. A zero code, a caption without an accelerator, a control that is
// not windowed, or one that cannot take focus all return false. True is returned only when focus
// was set.
bool TXtCustomLabelItem::DialogChar(uint16_t CharCode) {
    auto* control = dynamic_cast<gcl::TWinControl*>(GetControl());
    if (!control || CharCode == 0) return false;
    const wchar_t accel = GetAcceleratorChar(GetCaption());
    if (accel == 0 || accel != static_cast<wchar_t>(std::towupper(static_cast<wchar_t>(CharCode)))) return false;
    if (!CanFocusForAccel(control)) return false;
    control->SetFocus();
    return true;
}

void TXtCustomLabelItem::DoDrawItem(gcl::TCanvas* Canvas, const TRect& Rect, const TTxItemInfo& ItemInfo,
                                    TXtPaintStage PaintStage, bool& PaintDefault) {
    // The handler runs first, and PaintDefault is then cleared whatever the handler left in it.
    TXtCustomItem::DoDrawItem(Canvas, Rect, ItemInfo, PaintStage, PaintDefault);
    PaintDefault = false;   // a label never has a button face
}

TBarItemViewerClass TXtCustomLabelItem::GetItemViewerClass(TBarView*) { return TXtLabelItemViewer::StaticClass(); }

TBarItemViewerClass TXtSeparatorItem::GetItemViewerClass(TBarView*) {
    return TXtSeparatorItemViewer::StaticClass();
}

// A wide caption containing a tab supplies its own shortcut column: the text after the first tab.
// For example, L"Open\tCtrl+O" gives L"Ctrl+O". A tab at the very end, a caption without a tab, or
// an item that is not an Xt item falls back to the item's 8-bit shortcut text. A null item gives
// an empty string.
std::wstring GetShortcutText(TBarCustomItem* Item) {
    if (!Item) return {};
    if (auto* xt = dynamic_cast<TXtCustomItem*>(Item)) {
        const std::wstring caption = xt->GetCaption();
        const size_t tab = caption.find(L'\t');
        if (tab != std::wstring::npos && tab + 1 < caption.size()) return caption.substr(tab + 1);
    }
    return gcl::AnsiToWide(Item->GetShortCutText());
}

// Xt items contribute their wide hint and their wide caption with the part after the tab removed.
// Other items contribute their widened 8-bit hint and the viewer's caption text.
std::wstring XtViewerHintText(TBarItemViewer* Viewer) {
    TBarCustomItem* item = Viewer->GetItem();
    if (auto* xt = dynamic_cast<TXtCustomItem*>(item))
        return XtViewerHintText(Viewer, xt->GetHint(), StripAfterTab(xt->GetCaption()));
    return XtViewerHintText(Viewer, gcl::AnsiToWide(item->GetHint()), gcl::AnsiToWide(Viewer->GetCaptionText()));
}

std::wstring XtViewerHintText(TBarItemViewer* Viewer, const std::wstring& FullHint, const std::wstring& Caption) {
    TBarCustomItem* item = Viewer->GetItem();
    // Only the part before the first '|' is used. For example, L"Save|Saves the file" gives
    // L"Save". A hint without '|' is kept whole, because substr with npos takes everything.
    std::wstring hint = FullHint.substr(0, FullHint.find(L'|'));
    // An empty hint is built from the caption, with a trailing colon or ellipsis and any
    // accelerators removed. This is skipped when the item's options include tboNoAutoHint, and for
    // a submenu that is not a combo and already shows its caption.
    if (hint.empty() && !item->GetEffectiveOptions().Contains(tboNoAutoHint) &&
        !(item->HasStyle(tbisSubmenu) && !item->HasStyle(tbisCombo) && Viewer->CaptionShown()))
        hint = StripAccelerators(StripTrailingColonOrEllipsis(Caption));
    // The shortcut is appended in parentheses only to a non-empty hint, only when the application
    // enables hint shortcuts, and only when the item has a shortcut.
    if (!hint.empty() && gcl::Application && gcl::Application->GetHintShortCuts() && item->GetShortCut() != 0)
        hint += L" (" + gcl::AnsiToWide(gcl::ShortCutToText(item->GetShortCut())) + L")";
    return hint;
}

// ==== Viewers ===================================================================================

GCL_IMPLEMENT_CLASS(TXtItemViewer)
GCL_IMPLEMENT_CLASS(TXtLabelItemViewer)
GCL_IMPLEMENT_CLASS(TXtSeparatorItemViewer)

TXtItemViewer::TXtItemViewer(TBarView* AView, TBarCustomItem* AItem, int AGroupLevel)
    : TTxItemViewer(AView, AItem, AGroupLevel) {}

// Null when the viewer shows an item that is not an Xt item. Every override below then falls back
// to the base viewer's behaviour.
TXtCustomItem* TXtItemViewer::XtItem() const { return dynamic_cast<TXtCustomItem*>(FItem); }

void TXtItemViewer::Dispatch(gcl::TMessage& Message) {
    // A hint-show message carrying hint info is handled entirely here; the base viewer never sees
    // it.
    if (Message.Msg == gcl::CM_HINTSHOW && Message.LParam) {
        PrepareBitmapHint(*reinterpret_cast<gcl::THintInfo*>(Message.LParam));
        return;
    }
    TTxItemViewer::Dispatch(Message);
}

// HintStr is set first, so when the method returns early, for an empty hint, a non-Xt item or no
// shared bitmap, the plain text hint still applies. Otherwise the hint is measured, the shared
// bitmap is sized to fit, the item's handler may draw it, and the default draws a bordered box
// with centred text.
void TXtItemViewer::PrepareBitmapHint(gcl::THintInfo& Info) {
    std::wstring hint = XtViewerHintText(this);
    Info.HintStr = gcl::WideToAnsi(hint);
    TXtCustomItem* item = XtItem();
    gcl::TBitmap* bitmap = XtHintBitmap;
    if (hint.empty() || !item || !bitmap) return;
    Info.HintWindowClass = TBitmapHint::StaticClass();
    Info.HideTimeout = BitmapHintHideTimeout;
    // Reapplies hint font, colours and canvas state. It is called again after the resize and after
    // the handler, so the default painting never uses a font or colour left by either one.
    auto prepareCanvas = [bitmap] {
        gcl::TCanvas* canvas = bitmap->GetCanvas();
        if (gcl::Screen) canvas->GetFont()->Assign(gcl::Screen->GetHintFont());
        canvas->GetFont()->SetColor(gcl::clInfoText);
        canvas->GetPen()->SetColor(gcl::clBlack);
        canvas->GetBrush()->SetColor(gcl::clInfoBk);
        canvas->RequiredState({gcl::csHandleValid, gcl::csFontValid, gcl::csPenValid, gcl::csBrushValid});
        return canvas;
    };
    RECT text{0, 0, 0, 0};
    // DT_CALCRECT grows the empty rectangle to the text's extent without drawing. For example, a
    // 120 by 16 pixel text gives a 128 by 20 pixel bitmap after the padding on the next line.
    DrawTextW(prepareCanvas()->GetHandle(), hint.c_str(), static_cast<int>(hint.size()), &text,
              DT_CALCRECT | DT_NOPREFIX);
    bitmap->SetSize(text.right - text.left + 8, text.bottom - text.top + 4);
    gcl::TCanvas* canvas = prepareCanvas();
    bool paintDefault = true;
    item->DoDrawHint(bitmap, hint, paintDefault);
    if (paintDefault) {
        canvas = prepareCanvas();
        canvas->Rectangle(0, 0, bitmap->GetWidth(), bitmap->GetHeight());
        // The text rectangle leaves 2 pixels at the top and bottom, which matches the 4 pixels of
        // height padding added when sizing.
        RECT r{0, 2, bitmap->GetWidth(), bitmap->GetHeight() - 2};
        SetBkMode(canvas->GetHandle(), TRANSPARENT);
        DrawTextW(canvas->GetHandle(), hint.c_str(), static_cast<int>(hint.size()), &r, DT_CENTER | DT_NOPREFIX);
    }
    // Taken again because the handler may have changed the hint text; HintData hands the drawn
    // bitmap to the bitmap hint window.
    Info.HintStr = gcl::WideToAnsi(hint);
    Info.HintData = bitmap;
}

void TXtSeparatorItemViewer::Paint(gcl::TCanvas* Canvas, TRect ClientAreaRect, bool IsSelected, bool IsPushed,
                                   bool UseDisabledShadow) {
    // A separator that its TXtToolbar hides is not painted at all. Separators on other windows
    // always paint.
    if (auto* bar = dynamic_cast<TXtToolbar*>(FView->GetWindow()); bar && bar->HidesSeparator(this)) return;
    TTxSeparatorItemViewer::Paint(Canvas, ClientAreaRect, IsSelected, IsPushed, UseDisabledShadow);
}

std::wstring TXtItemViewer::GetWideCaptionText() {
    // The shown caption is the wide caption's text before the tab, passed through DecodeCaption;
    // the shortcut part is drawn separately.
    if (TXtCustomItem* item = XtItem()) return DecodeCaption(StripAfterTab(item->GetCaption()));
    return gcl::AnsiToWide(GetCaptionText());
}

UINT TXtItemViewer::GetTextFlags() { return TTxItemViewer::GetTextFlags(); }

void TXtItemViewer::DoAdjustFont(gcl::TFont* Font, int StateFlags) {
    TTxItemViewer::DoAdjustFont(Font, StateFlags);
    // The item's hook runs after the base adjustment, so it sees the base font and may override
    // it.
    if (TXtCustomItem* item = XtItem()) item->DoDrawAdjustFont(Font, StateFlags);
}

// For Xt items the 8-bit Text argument is ignored and the wide caption is measured instead. An
// empty caption measures 0 by 0.
void TXtItemViewer::GetTextSize(gcl::TCanvas* Canvas, const std::string& Text, gcl::TSize& Size, int StateFlags,
                                bool IsTextRotated, UINT TextFlags) {
    if (!XtItem()) {
        TTxItemViewer::GetTextSize(Canvas, Text, Size, StateFlags, IsTextRotated, TextFlags);
        return;
    }
    // The wide caption is measured, not its 8-bit mirror.
    Size = gcl::TSize{0, 0};
    const std::wstring text = GetWideCaptionText();
    if (text.empty()) return;
    if (gcl::TFont* font = FView->GetFont()) Canvas->GetFont()->Assign(font);
    DoAdjustFont(Canvas->GetFont(), StateFlags);
    Canvas->RequiredState({gcl::csHandleValid, gcl::csFontValid});
    const HDC dc = Canvas->GetHandle();
    // Rotated text swaps the axes: the width becomes the font's line height and the height becomes
    // the text's extent. Prefix characters are handled unless the flags include DT_NOPREFIX.
    if (IsTextRotated) {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        SIZE extent{};
        GetWideTextExtent(dc, text, (TextFlags & DT_NOPREFIX) == 0, extent);
        Size = gcl::TSize{tm.tmHeight, extent.cx};
        return;
    }
    Size = CaptionSize(dc, text, TextFlags);
}

// Starts from a 1-pixel-wide rectangle and keeps only the single-line, prefix and tab bits of
// Flags. Word breaking is never passed, so text is measured without wrapping. For example, a
// 50-pixel text with a 3-pixel italic overhang measures 53 wide.
gcl::TSize TXtItemViewer::CaptionSize(HDC DC, const std::wstring& Text, UINT Flags) {
    RECT r{0, 0, 1, 0};
    DrawTextW(DC, Text.c_str(), static_cast<int>(Text.size()), &r,
              DT_CALCRECT | (Flags & (DT_SINGLELINE | DT_NOPREFIX | DT_HIDEPREFIX | DT_EXPANDTABS)));
    // An italic caption's last letter leans past the measured width: the
    // caption takes that room too, or its end is cut or meets the next item.
    return gcl::TSize{r.right - r.left + ItalicOverhang(DC, Text), r.bottom - r.top};
}

// Returns 0 when the caption is hidden, the wide caption is empty, or the font's metrics cannot be
// read.
int TXtItemViewer::CaptionLineHeight(gcl::TCanvas* Canvas) {
    if (!CaptionShown() || GetWideCaptionText().empty()) return 0;
    // The caption's font is on the canvas: measuring the caption put it there.
    Canvas->RequiredState({gcl::csHandleValid, gcl::csFontValid});
    TEXTMETRICW tm{};
    return GetTextMetricsW(Canvas->GetHandle(), &tm) ? static_cast<int>(tm.tmHeight) : 0;
}

// Starts from the base size. For menu rows it then swaps the width reserved for the 8-bit shortcut
// for the width of the wide one. Next it works along the bar's length and thickness, rotating for
// vertical views, and applies margins, custom sizes, the anchor allowance, the minimums and the
// view's size limit.
void TXtItemViewer::CalcSize(gcl::TCanvas* Canvas, int& AWidth, int& AHeight) {
    TTxItemViewer::CalcSize(Canvas, AWidth, AHeight);
    TXtCustomItem* item = XtItem();
    if (!item) return;
    const bool toolbarStyle = IsToolbarStyle();
    if (!toolbarStyle) {
        // The shortcut column holds the wide shortcut text.
        const std::wstring shortcut = GetShortcutText(item);
        const std::string ansiShortcut = item->GetShortCutText();
        if (!shortcut.empty() || !ansiShortcut.empty()) {
            Canvas->RequiredState({gcl::csHandleValid, gcl::csFontValid});
            const HDC dc = Canvas->GetHandle();
            // The row's height before the final addition of the arrow column.
            const int rowHeight = AHeight;
            if (!ansiShortcut.empty()) {
                SIZE ansiSize{};
                GetWideTextExtent(dc, gcl::AnsiToWide(ansiShortcut), true, ansiSize);
                // Each shortcut column counts as its text width plus the row height less 6. For
                // example, with a 22-pixel row, a 40-pixel 8-bit shortcut and a 52-pixel wide one,
                // the width goes down by 56 and up by 68: net +12.
                AWidth -= ansiSize.cx + rowHeight - 6;
            }
            if (!shortcut.empty()) {
                SIZE wideSize{};
                GetWideTextExtent(dc, shortcut, true, wideSize);
                AWidth += wideSize.cx + rowHeight - 6;
            }
        }
    }
    const bool rotated = IsRotated();
    int length = rotated ? AHeight : AWidth;
    int thickness = rotated ? AWidth : AHeight;
    length += item->GetMargins();
    // A custom width replaces the whole length, margins included, so Margins have no effect once
    // CustomWidth is 0 or more.
    if (item->GetCustomWidth() > -1) length = item->GetCustomWidth();
    if (item->GetCustomHeight() > -1) thickness = item->GetCustomHeight();
    // The anchor allowance applies only to anchored items shown in toolbar style, and it is added
    // after any custom width.
    if (toolbarStyle && item->GetAnchored()) length += AnchorExtra;
    length = std::max(length, item->GetMinWidth());
    thickness = std::max(thickness, item->GetMinHeight());
    // A bar of a set thickness (a panel's caption bar) still holds a line
    // of an item's caption: in a larger system font the text is not cut.
    if (auto* view = dynamic_cast<TXtToolbarView*>(FView); view && view->GetMaxSize() > -1)
        thickness = std::min(thickness, std::max(view->GetMaxSize(), CaptionLineHeight(Canvas) + 1));
    AWidth = rotated ? thickness : length;
    AHeight = rotated ? length : thickness;
}

namespace {

// Windows that are not a TXtToolbar, such as popup menus, count as selective caption, which leaves
// the base viewer's choices in place.
TXtToolbarDisplayMode ToolbarDisplayMode(TBarView* View) {
    auto* bar = dynamic_cast<TXtToolbar*>(View->GetWindow());
    return bar ? bar->GetDisplayMode() : tbdmSelectiveCaption;
}

} // namespace

// Image-only mode hides the caption only when an image is actually shown, so an item without an
// image keeps its text. Text-only mode always shows the caption.
bool TXtItemViewer::CaptionShown() {
    switch (ToolbarDisplayMode(FView)) {
    case tbdmImageOnly:
        if (IsImageShown()) return false;
        break;
    case tbdmTextOnly: return true;
    default: break;
    }
    return TTxItemViewer::CaptionShown();
}

bool TXtItemViewer::IsImageShown() {
    return ToolbarDisplayMode(FView) != tbdmTextOnly && TTxItemViewer::IsImageShown();
}

// In popup menus the application hint follows the entered item's wide hint.
void TXtItemViewer::Entering(TBarItemViewer* OldSelected) {
    TTxItemViewer::Entering(OldSelected);
    // A status line bound to the application's hint follows the menu.
    if (FView->IsPopupWindow() && UniApplication)
        if (TXtCustomItem* item = XtItem()) UniApplication->SetHint(item->GetHint());
}

void TXtItemViewer::Paint(gcl::TCanvas* Canvas, TRect ClientAreaRect, bool IsSelected, bool IsPushed,
                          bool UseDisabledShadow) {
    // Stored for DoPaintCaption, which offsets a pushed button's caption under the Default theme.
    FPaintPushed = IsPushed;
    TTxItemViewer::Paint(Canvas, ClientAreaRect, IsSelected, IsPushed, UseDisabledShadow);
}

// The pre-paint pass must come before the post-paint pass. It stores the item info that
// DoPaintCaption reads for the image width and state flags. It also clears the submenu bit so the
// base draws no arrow. The post-paint pass restores the bit and draws this viewer's arrow, 10
// pixels from the right edge at mid height, in the font colour, unless a handler cleared
// PaintDefault.
void TXtItemViewer::DoPaintFace(gcl::TCanvas* Canvas, const TRect& FaceRect, TTxItemInfo& ItemInfo, bool PostPaint,
                                bool& PaintDefault) {
    TXtCustomItem* item = XtItem();
    if (!item) return;
    if (!PostPaint) {
        FPaintInfo = ItemInfo;
        // A menu row's submenu arrow is drawn here, in the text colour.
        FSubmenuArrow = !IsToolbarStyle() && FItem->HasStyle(tbisSubmenu) && !FItem->HasStyle(tbisCombo);
        if (FSubmenuArrow) ItemInfo.ItemOptions &= ~uint32_t(IO_SUBMENUITEM);
        item->DoDrawItem(Canvas, FaceRect, ItemInfo, pstPrePaint, PaintDefault);
        return;
    }
    item->DoDrawItem(Canvas, FaceRect, ItemInfo, pstPostPaint, PaintDefault);
    if (!FSubmenuArrow) return;
    ItemInfo.ItemOptions |= IO_SUBMENUITEM;
    // Cleared here so a later paint of this viewer does not draw an arrow whose pre-paint pass
    // never set it.
    FSubmenuArrow = false;
    if (PaintDefault)
        DrawArrowGlyph(Canvas->GetHandle(), FaceRect.Right - 10, FaceRect.Top + FaceRect.Height() / 2, 3, false,
                       Canvas->GetFont()->GetColor());
}

void TXtItemViewer::DoPaintCaption(gcl::TCanvas* Canvas, const TRect& ClientAreaRect, TRect& CaptionRect,
                                   UINT& Format, bool IsTextRotated, bool IsShortcut, bool& PaintDefault) {
    TXtCustomItem* item = XtItem();
    if (!item) return;
    // The same routine paints the caption and the shortcut column. Wrapping and alignment apply
    // only to the caption.
    std::wstring caption = IsShortcut ? GetShortcutText(item) : GetWideCaptionText();
    uint32_t format = Format;
    if (!IsShortcut) {
        format |= WrappingFlags(item->GetWrapping());
        // Left and right alignment place a block of the measured width inside the content, which
        // is the client rectangle shrunk by 2 pixels on each side. Centre keeps the base
        // rectangle. For example, left-justified next to a 16-pixel image, the text starts 19
        // pixels into the content.
        if (IsToolbarStyle() && !IsTextRotated) {
            // The text block within the button's content, by Alignment.
            TRect content = ClientAreaRect;
            gcl::InflateRect(content, -2, -2);
            const int width = CaptionRect.Width();
            const TTxItemLayout layout = item->GetLayout();
            const bool glyphTop = layout == txlGlyphTop ||
                                  (layout == txlAuto && (FItem->GetEffectiveOptions().Contains(tboImageAboveCaption) ||
                                                         FView->GetOrientation() == tbvoVertical));
            const bool glyphLeft = FPaintInfo.ImageShown && !glyphTop;
            if (item->GetAlignment() == gcl::taLeftJustify) {
                CaptionRect.Left = content.Left + (glyphLeft ? FPaintInfo.ImageWidth + 3 : 1);
                CaptionRect.Right = CaptionRect.Left + width;
            } else if (item->GetAlignment() == gcl::taRightJustify) {
                CaptionRect.Right = content.Right - 1;
                CaptionRect.Left = CaptionRect.Right - width;
                format |= DT_RIGHT;
            }
            // A fixed width narrower than the text cuts it (with the
            // wrapping's ellipsis).
            CaptionRect.Left = std::max(CaptionRect.Left, content.Left);
            CaptionRect.Right = std::min(CaptionRect.Right, content.Right);
            // Under the Default theme, a pushed button's caption moves one pixel right and down.
            if (CurrentThemeName() == "Default" && FPaintPushed) gcl::OffsetRect(CaptionRect, 1, 1);
        }
    }
    // Derived from the item info stored in the pre-paint pass of DoPaintFace.
    const int state = ItemInfoToStateFlags(FPaintInfo);
    item->DoDrawCaption(Canvas, ClientAreaRect, state, caption, CaptionRect, format, IsTextRotated, pstPrePaint,
                        PaintDefault);
    if (PaintDefault) {
        SetBkMode(Canvas->GetHandle(), TRANSPARENT);
        // The room measured for an italic caption's lean (GetTextSize) lies
        // after the text: the text is placed in the rectangle without it and
        // drawn unclipped into it. A caption cut to a narrower width stays
        // clipped to its rectangle.
        TRect textRect = CaptionRect;
        uint32_t textFormat = format;
        if (!IsShortcut && !IsTextRotated) {
            Canvas->RequiredState({gcl::csHandleValid, gcl::csFontValid});
            const HDC dc = Canvas->GetHandle();
            const std::wstring shown = DecodeCaption(caption);
            const int lean = ItalicOverhang(dc, shown);
            // The lean is moved outside the rectangle only when the rectangle is at least the full
            // measured width. For example, a 60-pixel rectangle for a 60-pixel measure with a
            // 3-pixel lean draws into 57 pixels unclipped. A cut caption stays clipped.
            if (lean > 0 && CaptionRect.Width() >= CaptionSize(dc, shown, Format).cx) {
                textRect.Right -= lean;
                textFormat |= DT_NOCLIP;
            }
        }
        DrawGlowText(Canvas, caption, textRect, IsTextRotated ? 2 : 0, item->GetCaptionGlowColor(),
                     item->GetCaptionGlow(), textFormat);
        PaintDefault = false;
    }
    item->DoDrawCaption(Canvas, ClientAreaRect, state, caption, CaptionRect, format, IsTextRotated, pstPostPaint,
                        PaintDefault);
    // The caller gets back the format with the wrapping and alignment bits added here.
    Format = format;
}

// The handler may replace the image list, index or rectangle. The theme paints only when a list is
// set and the index lies within it; the post-paint call follows either way.
void TXtItemViewer::DrawItemImage(gcl::TCanvas* Canvas, TRect ARect, TTxItemInfo& ItemInfo) {
    TXtCustomItem* item = XtItem();
    if (!item) {
        TTxItemViewer::DrawItemImage(Canvas, ARect, ItemInfo);
        return;
    }
    gcl::TCustomImageList* images = GetImageList();
    int index = FItem->GetImageIndex();
    bool paintDefault = true;
    item->DoDrawImage(Canvas, ItemInfo, pstPrePaint, images, index, ARect, paintDefault);
    if (paintDefault && images && index >= 0 && index < images->GetCount())
        CurrentTheme->PaintImage(Canvas, ARect, ItemInfo, images, index);
    item->DoDrawImage(Canvas, ItemInfo, pstPostPaint, images, index, ARect, paintDefault);
}

// A menu label is one text line high. Toolbar-style labels, labels with an empty caption, and
// labels with a custom height keep the size from TXtItemViewer.
void TXtLabelItemViewer::CalcSize(gcl::TCanvas* Canvas, int& AWidth, int& AHeight) {
    TXtItemViewer::CalcSize(Canvas, AWidth, AHeight);
    auto* item = dynamic_cast<TXtCustomItem*>(FItem);
    if (!item || IsToolbarStyle() || item->GetCaption().empty() || item->GetCustomHeight() >= 0) return;
    // A menu label is one text line high.
    if (gcl::TFont* font = FView->GetFont()) Canvas->GetFont()->Assign(font);
    Canvas->RequiredState({gcl::csHandleValid, gcl::csFontValid});
    TEXTMETRICW tm{};
    GetTextMetricsW(Canvas->GetHandle(), &tm);
    AHeight = tm.tmHeight;
}

// ==== Radio and theme groups ====================================================================

GCL_IMPLEMENT_CLASS(TXtRadioGroupItem)
GCL_IMPLEMENT_CLASS(TXtThemeGroupItem)

TXtRadioGroupItem::TXtRadioGroupItem(gcl::TComponent* AOwner)
    : TBarGroupItem(AOwner), FStrings(std::make_unique<TUniStringList>()) {}

TXtRadioGroupItem::~TXtRadioGroupItem() = default;

// Items are generated only at run time, once streaming has finished; at design time the group
// keeps what it has.
void TXtRadioGroupItem::Loaded() {
    TBarGroupItem::Loaded();
    if (!gcl::InState(this, gcl::csDesigning)) Recreate();
}

// Rebuilds the group: clears the strings, frees the generated items, refills the strings, then
// inserts one unchecked-by-click item per string at the front, in string order. Counting down
// while freeing keeps the lower indexes valid if freeing an item removes it from the group.
void TXtRadioGroupItem::Recreate() {
    FStrings->Clear();
    // The generated items go (freed, not only taken out of the group).
    for (int i = GetCount() - 1; i >= 0; --i) {
        TBarCustomItem* item = GetItem(i);
        if (item->GetGroupIndex() == GeneratedGroupIndex) item->Free();
    }
    DoFillStrings();
    for (int i = 0; i < FStrings->GetCount(); ++i) {
        // Tag holds the string's index, which ItemClick and the theme group use to find the
        // string. AutoCheck is off, so checking is left to ItemClick and Recreate.
        TXtItem* item = TXtItem::Create(this);
        std::wstring caption;
        DoGetCaption(FStrings->Get(i), caption);
        item->SetCaption(caption);
        item->SetAutoCheck(false);
        item->SetGroupIndex(GeneratedGroupIndex);
        item->SetTag(i);
        item->OnClick = gcl::TNotifyEvent(this, &TXtRadioGroupItem::ItemClick);
        Insert(i, item);
        // Checked directly: a click here would select again what is
        // already selected.
        if (i == FItemIndex) item->SetChecked(true);
    }
    if (OnUpdate) OnUpdate(this);
}

// Ignores a click on an already checked item and on an item whose tag is not a string index.
// FLastClickedIndex is the item's position within its parent, or -1 when it has no parent.
void TXtRadioGroupItem::ItemClick(gcl::TObject* Sender) {
    auto* item = dynamic_cast<TBarCustomItem*>(Sender);
    if (!item || item->GetChecked() || item->GetTag() < 0 || item->GetTag() >= FStrings->GetCount()) return;
    item->SetChecked(true);
    FLastClickedIndex = item->GetParent() ? item->GetParent()->IndexOf(item) : -1;
    DoClick(item);
}

void TXtRadioGroupItem::DoClick(TBarCustomItem* Item) {
    if (OnClick) OnClick(Item);
}

// The string is the default caption; an OnGetCaption handler may rewrite it.
void TXtRadioGroupItem::DoGetCaption(const std::wstring& Text, std::wstring& Caption) {
    Caption = Text;
    if (OnGetCaption) OnGetCaption(this, Caption);
}

// Registered as a theme listener for its whole lifetime; the destructor unregisters it.
TXtThemeGroupItem::TXtThemeGroupItem(gcl::TComponent* AOwner) : TXtRadioGroupItem(AOwner) { AddThemeListener(this); }

TXtThemeGroupItem::~TXtThemeGroupItem() { RemoveThemeListener(this); }

// Lists the registered themes. If the skinned theme XtTheme is among them, it is replaced by one
// prefixed entry per skin folder. The list is then sorted case-insensitively with Default moved to
// the front, the strings are filled, and the current theme is selected.
void TXtThemeGroupItem::DoFillStrings() {
    std::vector<std::wstring> names;
    for (const auto& record : RegisteredThemes()) names.push_back(gcl::AnsiToWide(record.Name));
    const auto skinTheme = std::find(names.begin(), names.end(), L"XtTheme");
    if (skinTheme != names.end()) {
        // One entry per skin folder instead of the skinned theme itself.
        names.erase(skinTheme);
        gcl::TStringList folders;
        ListSubdirectories(FSkinsDirectory, &folders);
        for (int i = 0; i < folders.GetCount(); ++i)
            names.push_back(SkinEntryPrefix + gcl::AnsiToWide(folders.Get(i)));
    }
    std::stable_sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return WideUpperCase(a) < WideUpperCase(b);
    });
    const auto first = std::find(names.begin(), names.end(), L"Default");
    // Moves Default to the front and shifts only the entries before it by one. For example,
    // [Alpha, Beta, Default, Zeta] becomes [Default, Alpha, Beta, Zeta].
    if (first != names.end()) std::rotate(names.begin(), first, first + 1);
    for (const auto& name : names) GetStrings()->Add(name);
    // A current theme that is not listed gives an item index of -1. This includes XtTheme once it
    // has been replaced by its folders.
    SetItemIndex(GetStrings()->IndexOf(gcl::AnsiToWide(CurrentThemeName())));
}

// Skin entries are captioned by their folder name alone, without the prefix, before any
// OnGetCaption handler runs.
void TXtThemeGroupItem::DoGetCaption(const std::wstring& Text, std::wstring& Caption) {
    TXtRadioGroupItem::DoGetCaption(IsSkinEntry(Text) ? SkinEntryName(Text) : Text, Caption);
}

// A skin entry first loads that folder's skin file into the shared skin options, then selects
// XtTheme. An empty folder name, or no skin options, skips the load but still selects XtTheme.
void TXtThemeGroupItem::DoClick(TBarCustomItem* Item) {
    std::wstring theme = GetStrings()->Get(static_cast<int>(Item->GetTag()));
    if (IsSkinEntry(theme)) {
        const std::wstring folder = SkinEntryName(theme);
        if (!folder.empty() && XtSkinOptions) XtSkinOptions->LoadFromFile(SkinFileName(FSkinsDirectory, folder));
        theme = L"XtTheme";
    }
    SelectTheme(gcl::WideToAnsi(theme));
    TXtRadioGroupItem::DoClick(Item);
}

void TXtThemeGroupItem::Dispatch(gcl::TMessage& Message) {
    TXtRadioGroupItem::Dispatch(Message);
    // Only the theme-change message with this WParam value triggers DoThemeChange.
    if (Message.Msg == WM_SKIN_THEMECHANGE && Message.WParam == 3) DoThemeChange();
}

// Syncs the checked item with the current theme without clicking it. OnThemeChange fires even when
// the theme is not in the list.
void TXtThemeGroupItem::DoThemeChange() {
    const int index = GetStrings()->IndexOf(gcl::AnsiToWide(CurrentThemeName()));
    if (index >= 0) {
        SetItemIndex(index);
        // Checked, not clicked: the theme is already the current one.
        for (int i = 0; i < GetCount(); ++i) {
            TBarCustomItem* item = GetItem(i);
            if (item->GetGroupIndex() == GeneratedGroupIndex && item->GetTag() == index) item->SetChecked(true);
        }
    }
    if (OnThemeChange) OnThemeChange(this);
}

// ==== Drag objects and the item cache ============================================================

GCL_IMPLEMENT_CLASS(TXtCustomDragObject)
GCL_IMPLEMENT_CLASS(TXtItemDragObject)

TXtCustomDragObject::TXtCustomDragObject(gcl::TControl* ASourceControl, TBarCustomItem* ASourceItem)
    : FSourceControl(ASourceControl), FSourceItem(ASourceItem) {}

// Chooses between the two stored cursors by Accepted alone; the position is ignored.
gcl::TCursor TXtCustomDragObject::GetDragCursor(bool Accepted, int, int) {
    return Accepted ? FAcceptedCursor : FRejectedCursor;
}

// Wrapping the source control in a temporary drag-control object lets it run its own end-of-drag
// handling. Nothing is done if the source control is gone.
void TXtCustomDragObject::Finished(gcl::TObject* Target, int X, int Y, bool Accepted) {
    inherited::Finished(Target, X, Y, Accepted);
    // The source control hears the end of the drag as from a drag of its own.
    if (gcl::TControl* control = FSourceControl.Get()) gcl::TDragControlObject(control).Finished(Target, X, Y, Accepted);
}

GCL_PUBLISHED(TXtItemCache,
    GCL_PROP(Name),
    GCL_PROP(Left).Default(0),
    GCL_PROP(Top).Default(0),
    GCL_PROP(Width).Default(0),
    GCL_PROP(Height).Default(0),
    GCL_PROP(ParentWidth).Default(0),
    GCL_PROP(ParentHeight).Default(0))
GCL_IMPLEMENT_CLASS(TXtItemCacheCollection)

void TXtItemCache::SetItem(TBarCustomItem* Value) {
    // Remembers the item's name, so the cache keeps a name if its item is later cleared. Setting
    // null keeps the previous name.
    FItem = Value;
    if (Value) FName = Value->GetName();
}

// The live item's current name wins over the remembered one.
std::string TXtItemCache::GetName() const { return FItem ? FItem->GetName() : FName; }

// With a source item, SetItem already copied its live name. The stored name is copied only from a
// cache without an item.
void TXtItemCache::Assign(gcl::TPersistent* Source) {
    auto* other = dynamic_cast<TXtItemCache*>(Source);
    if (!other) {
        inherited::Assign(Source);
        return;
    }
    SetItem(other->GetItem());
    if (!other->GetItem()) FName = other->FName;
    FLeft = other->FLeft;
    FTop = other->FTop;
    FWidth = other->FWidth;
    FHeight = other->FHeight;
    FParentWidth = other->FParentWidth;
    FParentHeight = other->FParentHeight;
}

// Stores the rectangle as position and size, for example {10,20,110,45} as 10, 20, 100, 25.
// ParentWidth and ParentHeight are not set here. Returns the new entry's index.
int TXtItemCacheCollection::AddItem(TBarCustomItem* Item, const TRect& Rect) {
    TXtItemCache* cache = Add();
    cache->SetItem(Item);
    cache->SetLeft(Rect.Left);
    cache->SetTop(Rect.Top);
    cache->SetWidth(Rect.Right - Rect.Left);
    cache->SetHeight(Rect.Bottom - Rect.Top);
    return cache->GetIndex();
}

// Linear search returning the first entry bound to Item, or -1 for a null or uncached item.
int TXtItemCacheCollection::IndexOfItem(TBarCustomItem* Item) const {
    if (!Item) return -1;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItems(i)->GetItem() == Item) return i;
    return -1;
}

} // namespace qelvo
