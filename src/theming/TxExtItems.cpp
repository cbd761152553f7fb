// Themed edit, spin-edit and label items: editing with change reports and
// auto-completion, the spin value wired to the item's text and events,
// sizes from the theme's metrics, painting through the theme, the spin
// buttons' repeat and the keys of the in-place editor.
#include "theming/TxExtItems.h"

#include <algorithm>

#include "gcl/Forms.h"
#include "gcl/rtl/Scopes.h"
#include "gcl/rtl/Strings.h"
#include "theming/TxBars.h"

namespace qelvo {

using gcl::TCanvas;

namespace {

// Space, letters and digits, the numeric pad and the punctuation keys.
bool IsPrintableKey(WPARAM Key) {
    // The ranges are contiguous, so the unassigned codes between digits and letters also count as
    // printable.
    return Key == VK_SPACE || (Key >= 0x30 && Key <= 0x5A) || (Key >= 0x60 && Key <= 0x6F) ||
           (Key >= 0xBA && Key <= 0xF5);
}

// A text height and width of Font (with Settings applied) on a memory DC.
gcl::TSize MeasureText(gcl::TFont* Font, const TFontSettings* Settings, const std::string& Text, bool Prefix) {
    // Works on a copy, so Settings never alter the caller's font. Empty text has zero width but
    // still the font's line height, which is how callers get a bare text height.
    gcl::TFont font;
    if (Font) font.Assign(Font);
    if (Settings) Settings->Apply(&font);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.GetHandle());
    const gcl::TSize size{Text.empty() ? 0 : GetTextWidth(dc, Text, Prefix), FontTextHeight(dc)};
    SelectObject(dc, old);
    DeleteDC(dc);
    return size;
}

} // namespace

// ==== The layout of a themed edit field ==========================================================

int EditCaptionPartWidth(TBarItemViewer* Viewer, int CaptionWidth) {
    // Only the width is measured here. A non-empty caption adds theme metrics 33, 34 and 32 around
    // it. Every part then gets metric 32 and the popup margin, so with a caption metric 32 is
    // counted twice.
    int part = CaptionWidth;
    if (CaptionWidth != 0) part += ThemeMetric(33) + ThemeMetric(34) + ThemeMetric(32);
    return part + ThemeMetric(32) + GetPopupMargin(Viewer);
}

// The height is the larger of the caption height (menu style only) and the text height plus 1 plus
// twice metrics 62 and 60. It is then bumped by one pixel to match the parity asked by
// BooleanMetric(4); for example 21 with even parity becomes 22.
void EditViewerSize(bool ToolbarStyle, int EditWidth, int CaptionPart, int CaptionHeight, int TextHeight,
                    int& AWidth, int& AHeight) {
    AWidth = EditWidth;
    if (!ToolbarStyle) AWidth += CaptionPart + ThemeMetric(66);
    AHeight = std::max(ToolbarStyle ? 0 : CaptionHeight, TextHeight + 1 + 2 * (ThemeMetric(62) + ThemeMetric(60)));
    const bool even = CurrentTheme->BooleanMetric(4);
    if ((AHeight % 2 == 0) != even) ++AHeight;
}

// The in-place editor's rectangle is inset by metric 60 minus 3 plus 61 (or 62). The painted inner
// box in PaintEditViewerField uses 60 plus 61 (or 62) minus 1, so the editor extends 2 pixels past
// that box on each side.
TRect EditViewerEditRect(TRect Bounds, bool ToolbarStyle, int CaptionPart, int LeftIndent, int RightIndent) {
    if (!ToolbarStyle) {
        Bounds.Left += CaptionPart;
        Bounds.Right -= ThemeMetric(66);
    }
    const int dx = ThemeMetric(60) - 3 + ThemeMetric(61);
    const int dy = ThemeMetric(60) - 3 + ThemeMetric(62);
    gcl::InflateRect(Bounds, -dx, -dy);
    Bounds.Left += LeftIndent;
    Bounds.Right -= RightIndent;
    return Bounds;
}

// The info is reset first. The field draws as enabled while its view is customizing, even when the
// item is disabled, and the popup margin is set only in menu style.
void FillEditViewerInfo(TBarItemViewer* Viewer, bool ToolbarStyle, bool IsSelected, bool IsPushed,
                        TTxItemInfo& ItemInfo) {
    TBarCustomItem* item = Viewer->GetItem();
    ItemInfo = TTxItemInfo{};
    ItemInfo.ViewType = QueryViewType(Viewer->GetView());
    if (ToolbarStyle) ItemInfo.ItemOptions |= IO_TOOLBARSTYLE;
    if (IsDesigning(item)) ItemInfo.ItemOptions |= IO_DESIGNING;
    ItemInfo.Enabled = item->GetEnabled() || Viewer->GetView()->GetCustomizing();
    ItemInfo.Pushed = IsPushed;
    ItemInfo.HoverKind = ViewerHoverKind(Viewer, IsSelected, item->GetEnabled());
    if (!ToolbarStyle) ItemInfo.PopupMargin = GetPopupMargin(Viewer);
}

// In menu style the caption part is painted as a menu item frame, and the field loses metric 66 on
// the right. The function returns the box inside the edit frame.
TRect PaintEditViewerField(TCanvas* Canvas, const TRect& R, const TTxItemInfo& ItemInfo,
                           const TTxEditFrameInfo& FrameInfo, bool ToolbarStyle, int CaptionPart) {
    TRect box = R;
    if (!ToolbarStyle) {
        CurrentTheme->PaintMenuItemFrame(Canvas, TRect{R.Left, R.Top, R.Left + CaptionPart, R.Bottom}, ItemInfo);
        box.Left += CaptionPart;
        box.Right -= ThemeMetric(66);
    }
    CurrentTheme->PaintEditFrame(Canvas, box, ItemInfo, FrameInfo);
    gcl::InflateRect(box, -(ThemeMetric(60) + ThemeMetric(61) - 1), -(ThemeMetric(60) + ThemeMetric(62) - 1));
    return box;
}

// The rectangle starts after metric 32, the popup margin and metric 33, and ends at the caption
// part's edge. Its width is therefore the caption width plus metrics 34 and 32, matching
// EditCaptionPartWidth.
TRect EditCaptionRect(const TRect& R, const TTxItemInfo& ItemInfo, int CaptionPart) {
    return TRect{R.Left + ThemeMetric(32) + ItemInfo.PopupMargin + ThemeMetric(33), R.Top, R.Left + CaptionPart, R.Bottom};
}

void KeepFieldTextReadable(HDC DC, const TRect& Box, bool Enabled) {
    // A theme's light field under a high-contrast black scheme would take
    // the scheme's white text.
    if (Enabled)
        gcl::KeepTextReadable(DC, gcl::ToRECT(Box));
    else
        gcl::KeepDisabledTextReadable(DC, gcl::ToRECT(Box));
}

// ==== The editor =================================================================================

GCL_IMPLEMENT_CLASS(TTxEdit)

void TTxEdit::SetAlignment(gcl::TAlignment Value) {
    // Alignment is part of the edit window's style, so an existing window has to be recreated for
    // a change to show.
    if (Value == FAlignment) return;
    FAlignment = Value;
    if (HandleAllocated()) RecreateWnd();
}

void TTxEdit::CreateParams(gcl::TCreateParams& Params) {
    inherited::CreateParams(Params);
    // Both alignment bits are cleared first, so a switch from right to centre never leaves
    // ES_RIGHT and ES_CENTER combined.
    Params.Style &= ~DWORD(ES_RIGHT | ES_CENTER);
    if (FAlignment == gcl::taRightJustify) Params.Style |= ES_RIGHT;
    else if (FAlignment == gcl::taCenter) Params.Style |= ES_CENTER;
}

// ==== The edit item ==============================================================================

GCL_PUBLISHED(TTxEditItem,
    GCL_PROP(Alignment).Default(gcl::taLeftJustify),
    GCL_PROP(ExtendedAccept).Default(false),
    GCL_PROP(ReadOnly).Default(false),
    GCL_PROP(ShowImage).Default(false))

TTxEditItem::TTxEditItem(gcl::TComponent* AOwner)
    : TBarEditItem(AOwner),
      FEditorFontSettings(std::make_unique<TFontSettings>()),
      FFontSettings(std::make_unique<TFontSettings>()) {
    // Both font settings report through the same handler, because either one changes how the item
    // measures and paints.
    FEditorFontSettings->OnChange = gcl::TNotifyEvent(this, &TTxEditItem::FontSettingsChanged);
    FFontSettings->OnChange = gcl::TNotifyEvent(this, &TTxEditItem::FontSettingsChanged);
}

TTxEditItem::~TTxEditItem() = default;

void TTxEditItem::FontSettingsChanged(gcl::TObject*) { Changed(true); }

void TTxEditItem::SetAlignment(gcl::TAlignment Value) { StoreAndChange(FAlignment, Value, false); }

void TTxEditItem::SetPasswordChar(char Value) { StoreAndChange(FPasswordChar, Value, false); }

void TTxEditItem::SetShowImage(bool Value) { StoreAndChange(FShowImage, Value, true); }

// The default offers no completion, so HandleEditChange keeps exactly what was typed.
bool TTxEditItem::DoAutoComplete(std::string&) { return false; }

void TTxEditItem::DoChange(const std::string& AText) {
    if (OnChange) OnChange(this, AText);
}

void TTxEditItem::EditorChanged(gcl::TObject* Sender) {
    if (auto* edit = dynamic_cast<gcl::TCustomEdit*>(Sender)) HandleEditChange(edit);
}

// FInChange blocks the re-entry that SetText causes through OnChange. Completion runs only after
// keys were counted since DoBeginEdit. The untyped tail is then selected: typing "ab" completed to
// "abcd" selects "cd". A change is reported only when gcl::SameText finds the text different from
// the last one reported.
void TTxEditItem::HandleEditChange(gcl::TCustomEdit* EditCtl) {
    if (FInChange || !EditCtl) return;
    gcl::TFlagScope inChange(FInChange);
    std::string s = EditCtl->GetText();
    if (!s.empty() && FKeyCount > 0) {
        std::string completed = s;
        if (DoAutoComplete(completed) && completed != s) {
            EditCtl->SetText(completed);
            // The completion chosen, in the edit's own units.
            const int typedEnd = EditCtl->SelectionPosition(completed, s.size());
            EditCtl->SetSelStart(typedEnd);
            EditCtl->SetSelLength(EditCtl->SelectionTextLength() - typedEnd);
            s = completed;
        }
    }
    if (!gcl::SameText(s, FLastChangeText)) {
        FLastChangeText = s;
        DoChange(s);
    }
}

// The item's alignment, password character, read-only flag, key events and editor font are copied
// onto the in-place editor. Change tracking is hooked only under TTxEditItemViewer viewers.
// Resetting FKeyCount means completion waits for fresh typing.
void TTxEditItem::DoBeginEdit(TBarEditItemViewer* Viewer) {
    gcl::TEdit* editor = Viewer->GetEditControl();
    if (editor) {
        if (auto* txEdit = dynamic_cast<TTxEdit*>(editor)) txEdit->SetAlignment(FAlignment);
        editor->SetPasswordChar(FPasswordChar);
        editor->SelectAll();
        editor->SetReadOnly(FReadOnly);
        editor->OnKeyDown = OnKeyDown;
        editor->OnKeyUp = OnKeyUp;
        editor->OnKeyPress = OnKeyPress;
        FEditorFontSettings->Apply(editor->GetFont());
        if (dynamic_cast<TTxEditItemViewer*>(Viewer))
            editor->OnChange = gcl::TNotifyEvent(this, &TTxEditItem::EditorChanged);
    }
    FKeyCount = 0;
    TBarEditItem::DoBeginEdit(Viewer);
}

// Text that came from the edit control and was already reported by HandleEditChange is not
// reported twice. Text from any other source is always reported.
void TTxEditItem::DoTextChanged(TBarEditTextSource Source) {
    if (Source == tbetsEditControl && GetText() == FLastChangeText) return;
    DoChange(GetText());
}

// In a vertical view the item gets the plain item viewer unless tboUseEditWhenVertical is set.
TBarItemViewerClass TTxEditItem::GetItemViewerClass(TBarView* View) {
    if (GetEditOptions().Contains(tboUseEditWhenVertical) || !View || View->GetOrientation() != tbvoVertical)
        return TTxEditItemViewer::StaticClass();
    return TTxItemViewer::StaticClass();
}

void TTxEditItem::GetPopupPosition(TBarView* ParentView, TBarPopupWindow* PopupWindow, TBarPopupPositionRec& Rec) {
    TBarEditItem::GetPopupPosition(ParentView, PopupWindow, Rec);
    // A popup from a list-style parent view opens without the popup sound.
    Rec.PlaySound = !IsViewKind(QueryViewType(ParentView), VT_LISTPOPUP);
}

TBarPopupWindowClass TTxEditItem::GetPopupWindowClass() { return TTxPopupWindow::StaticClass(); }

// ==== The spin-edit item =========================================================================

// The spin value whose hooks are the item's events and whose text is the
// item's text.
class TTxCustomSpinEditItem::TCore : public TTxSpinValue {
public:
    // Forwards each hook to the owning item's event handler. FOwner must outlive the core, which
    // the item's unique_ptr ensures.
    explicit TCore(TTxCustomSpinEditItem* Owner) : FOwner(Owner) {}
    // Takes the item's text as the value's text.
    void Store(const std::string& Text) { TTxSpinValue::ApplyText(Text, tcrProperty); }

protected:
    bool DoTextToValue(const std::string& Text, double& V) override { return FOwner->DoTextToValue(Text, V); }
    bool DoConvert(const std::string& Prefix, const std::string& Postfix, double& V) override {
        return FOwner->DoConvert(Prefix, Postfix, V);
    }
    void DoValueToText(double V, std::string& Text) override { FOwner->DoValueToText(V, Text); }
    void DoStep(int Step, double Old, double& New) override { FOwner->DoStep(Step, Old, New); }
    void DoValueChange(double V) override { FOwner->DoValueChange(V); }
    // After the base applies the text, it is pushed into the item. The cast treats the spin
    // value's reason as the item's text source.
    void ApplyText(const std::string& Text, int Reason) override {
        TTxSpinValue::ApplyText(Text, Reason);
        FOwner->SetTextEx(Text, static_cast<TBarEditTextSource>(Reason));
    }

private:
    TTxCustomSpinEditItem* FOwner;
};

GCL_PUBLISHED(TTxCustomSpinEditItem,
    GCL_PROP(Alignment).Default(gcl::taRightJustify),
    GCL_PROP(Decimal).Default(2),
    GCL_PROP(Snap).Default(true),
    GCL_PROP(SpaceAfterPrefix).Default(false),
    GCL_PROP(SpaceBeforePostfix).Default(false),
    GCL_PROP(Prefix),
    GCL_PROP(Postfix),
    GCL_PROP(ValueType).Default(evtInteger))

GCL_IMPLEMENT_CLASS(TTxSpinEditItem)

TTxCustomSpinEditItem::TTxCustomSpinEditItem(gcl::TComponent* AOwner)
    : TTxEditItem(AOwner), FCore(std::make_unique<TCore>(this)) {
    // A new spin item is right-aligned and starts with the text "0".
    SetAlignment(gcl::taRightJustify);
    SetText("0");
}

TTxCustomSpinEditItem::~TTxCustomSpinEditItem() = default;

// Without a handler the conversion is allowed. A handler can veto it by clearing can or change
// AValue.
bool TTxCustomSpinEditItem::DoConvert(const std::string& APrefix, const std::string& APostfix, double& AValue) {
    bool can = true;
    if (OnConvert) OnConvert(this, APrefix, APostfix, AValue, can);
    return can;
}

void TTxCustomSpinEditItem::DoStep(int Step, double OldValue, double& NewValue) {
    if (OnStep) OnStep(this, Step, OldValue, NewValue);
}

// Without an OnTextToValue handler this reports that no value was produced.
bool TTxCustomSpinEditItem::DoTextToValue(const std::string& AText, double& AValue) {
    bool can = false;
    if (OnTextToValue) OnTextToValue(this, AText, AValue, can);
    return can;
}

void TTxCustomSpinEditItem::DoValueChange(double V) {
    if (OnValueChange) OnValueChange(this, V);
}

void TTxCustomSpinEditItem::DoValueToText(double V, std::string& Text) {
    if (OnValueToText) OnValueToText(this, V, Text);
}

// Whether typed text is accepted is decided by the spin core.
bool TTxCustomSpinEditItem::DoAcceptText(std::string& NewText) { return FCore->AcceptText(NewText); }

void TTxCustomSpinEditItem::DoTextChanging(const std::string& OldText, std::string& NewText,
                                           TBarEditTextSource Source) {
    TTxEditItem::DoTextChanging(OldText, NewText, Source);
}

void TTxCustomSpinEditItem::DoTextChanged(TBarEditTextSource Source) {
    // Store calls the base ApplyText directly rather than the override, which would push the text
    // back into the item and re-enter here.
    if (FCore) static_cast<TCore*>(FCore.get())->Store(GetText());
    // Text from the edit control is re-applied as the core's current value. This override does not
    // call TTxEditItem::DoTextChanged, so no OnChange fires from here.
    if (Source == tbetsEditControl && FCore) FCore->SetValueEx(FCore->GetValue(), tcrProperty);
}

TBarItemViewerClass TTxCustomSpinEditItem::GetItemViewerClass(TBarView* View) {
    if (GetEditOptions().Contains(tboUseEditWhenVertical) || !View || View->GetOrientation() != tbvoVertical)
        return TTxSpinEditViewer::StaticClass();
    return TTxItemViewer::StaticClass();
}

// ==== The label item =============================================================================

GCL_PUBLISHED(TTxLabelItem,
    GCL_PROP(Caption),
    GCL_PROP(Margin).Default(0),
    GCL_PROP(ShowAccelChar).Default(true),
    GCL_PROP(Orientation).Default(txoAuto),
    GCL_PROP(Enabled).Default(true),
    GCL_PROP(Visible).Default(true))

TTxLabelItem::TTxLabelItem(gcl::TComponent* AOwner)
    : TBarCustomItem(AOwner), FFontSettings(std::make_unique<TFontSettings>()) {
    FFontSettings->OnChange = gcl::TNotifyEvent(this, &TTxLabelItem::FontSettingsChanged);
    // A label is not selectable, lets clicks through to what lies beneath it, and stretches.
    SetItemStyle(static_cast<TBarItemStyle>((GetItemStyle() & ~tbisSelectable) | tbisClicksTransparent | tbisStretch));
}

TTxLabelItem::~TTxLabelItem() = default;

void TTxLabelItem::FontSettingsChanged(gcl::TObject*) { Changed(true); }

void TTxLabelItem::SetMargin(int Value) { StoreAndChange(FMargin, Value, true); }

void TTxLabelItem::SetShowAccelChar(bool Value) { StoreAndChange(FShowAccelChar, Value, true); }

void TTxLabelItem::SetOrientation(TTxLabelOrientation Value) { StoreAndChange(FOrientation, Value, true); }

TBarItemViewerClass TTxLabelItem::GetItemViewerClass(TBarView*) { return TTxLabelItemViewer::StaticClass(); }

// ==== The edit viewer ============================================================================

GCL_IMPLEMENT_CLASS(TTxEditItemViewer)
GCL_IMPLEMENT_CLASS(TTxSpinEditViewer)
GCL_IMPLEMENT_CLASS(TTxLabelItemViewer)

bool TTxEditItemViewer::IsToolbarStyle() { return TBarEditItemViewer::IsToolbarStyle() || IsToolBoxView(FView); }
// A toolbox view counts as toolbar style and toolbar size, like a real toolbar.
bool TTxEditItemViewer::IsToolbarSize() { return TBarEditItemViewer::IsToolbarSize() || IsToolBoxView(FView); }

// Printable key downs and ups are counted through KeyPressed to drive auto-completion. Returning
// false lets the editor still handle the key.
bool TTxEditItemViewer::HandleEditMessage(gcl::TMessage& Message) {
    if ((Message.Msg == WM_KEYDOWN || Message.Msg == WM_KEYUP) && IsPrintableKey(Message.WParam))
        TxItem()->KeyPressed(Message.Msg == WM_KEYDOWN);
    return false;
}

// An image shows only when ShowImage is set and an image list exists.
bool TTxEditItemViewer::ShowImage() { return TxItem()->GetShowImage() && GetImageList() != nullptr; }

// The indent is the image width plus 2 pixels, or 0 when no image shows.
int TTxEditItemViewer::GetIndentBefore() {
    gcl::TCustomImageList* images = GetImageList();
    return TxItem()->GetShowImage() && images ? images->GetWidth() + 2 : 0;
}

int TTxEditItemViewer::GetIndentAfter() { return 0; }

// The caption is measured with its accelerator marks removed, as plain text, and turned into the
// full caption part width. Toolbar style has no caption part.
int TTxEditItemViewer::CaptionPartWidth() {
    if (IsToolbarStyle()) return 0;
    const std::string caption = RemoveAccelMarks(TxItem()->GetEditCaption());
    return EditCaptionPartWidth(this, MeasureText(FView->GetFont(), TxItem()->GetFontSettings(), caption, false).cx);
}

// The text height comes from measuring an empty string, which yields the editor font's line height
// alone.
void TTxEditItemViewer::CalcSize(TCanvas*, int& AWidth, int& AHeight) {
    TTxEditItem* item = TxItem();
    const bool toolbarStyle = IsToolbarStyle();
    const int captionHeight =
        toolbarStyle ? 0 : MeasureText(FView->GetFont(), item->GetFontSettings(), item->GetEditCaption(), true).cy;
    const int textHeight = MeasureText(FView->GetFont(), item->GetEditorFontSettings(), "", false).cy;
    EditViewerSize(toolbarStyle, item->GetEditWidth(), CaptionPartWidth(), captionHeight, textHeight, AWidth, AHeight);
}

void TTxEditItemViewer::GetEditRect(gcl::TRect& R) {
    R = EditViewerEditRect(BoundsRect, IsToolbarStyle(), CaptionPartWidth(), GetIndentBefore(), GetIndentAfter());
}

void TTxEditItemViewer::GetItemInfo(TTxItemInfo& ItemInfo, bool IsHoverItem, bool IsPushed) {
    FillEditViewerInfo(this, IsToolbarStyle(), IsHoverItem, IsPushed, ItemInfo);
}

void TTxEditItemViewer::GetEditFrameInfo(TTxEditFrameInfo& FrameInfo) {
    FrameInfo = TTxEditFrameInfo{};
    FrameInfo.LeftBtnWidth = GetIndentBefore();
    FrameInfo.RightBtnWidth = GetIndentAfter();
}

// Clearing the last reported text before executing guarantees one report even when the text is
// unchanged. For example, with "x" kept, the empty last text differs, so "x" is reported once; a
// report made during execution is not repeated.
bool TTxEditItemViewer::DoExecute() {
    TTxEditItem* item = TxItem();
    item->SetLastChangeText("");
    const bool result = TBarEditItemViewer::DoExecute();
    if (item->GetLastChangeText() != item->GetText()) {
        item->SetLastChangeText(item->GetText());
        item->DoChange(item->GetText());
    }
    return result;
}

// Painting goes frame and inner box, then the caption, the image, then the text. The text area is
// narrowed by the button widths plus one pixel.
void TTxEditItemViewer::Paint(TCanvas* Canvas, TRect R, bool IsSelected, bool IsPushed, bool) {
    TTxEditItem* item = TxItem();
    TTxItemInfo info;
    GetItemInfo(info, IsSelected, IsPushed);
    TTxEditFrameInfo frame;
    GetEditFrameInfo(frame);
    if (gcl::TFont* font = FView->GetFont()) Canvas->GetFont()->Assign(font);
    HDC dc = Canvas->GetHandle();
    SetBkMode(dc, TRANSPARENT);

    const int part = CaptionPartWidth();
    TRect box = PaintEditViewerField(Canvas, R, info, frame, IsToolbarStyle(), part);
    if (!IsToolbarStyle() && !item->GetEditCaption().empty()) {
        item->GetFontSettings()->Apply(Canvas->GetFont());
        Canvas->GetFont()->SetColor(CurrentTheme->ItemTextColor(info));
        CurrentTheme->PaintCaption(Canvas, EditCaptionRect(R, info, part), info, item->GetEditCaption(),
                                   DT_VCENTER | DT_SINGLELINE, false);
    }

    gcl::TCustomImageList* images = GetImageList();
    if (item->GetShowImage() && images && item->GetImageIndex() >= 0) {
        // The image is centred vertically in the inner box.
        const int y = (box.Top + box.Bottom - images->GetHeight()) / 2;
        images->Draw(Canvas, box.Left, y, item->GetImageIndex(), item->GetEnabled());
    }
    box.Left += frame.LeftBtnWidth;
    box.Right -= frame.RightBtnWidth + 1;

    if (!item->GetText().empty()) {
        // A password character masks the text with one character per byte of the text.
        const std::string shown =
            item->GetPasswordChar() ? std::string(item->GetText().size(), item->GetPasswordChar()) : item->GetText();
        gcl::TFont font;
        if (gcl::TFont* viewFont = FView->GetFont()) font.Assign(viewFont);
        item->GetEditorFontSettings()->Apply(&font);
        HGDIOBJ old = SelectObject(dc, font.GetHandle());
        const COLORREF oldColour =
            SetTextColor(dc, gcl::ColorToRGB(gcl::SysColor(item->GetEnabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT)));
        UINT align = item->GetAlignment() == gcl::taRightJustify ? DT_RIGHT
                     : item->GetAlignment() == gcl::taCenter     ? DT_CENTER
                                                                 : DT_LEFT;
        RECT r = gcl::ToRECT(box);
        KeepFieldTextReadable(dc, box, item->GetEnabled());
        DrawTextA(dc, shown.c_str(), static_cast<int>(shown.size()), &r,
                  align | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
        SetTextColor(dc, oldColour);
        SelectObject(dc, old);
    }
}

// ==== The spin viewer ============================================================================

TTxSpinEditViewer::TTxSpinEditViewer(TBarView* AView, TBarCustomItem* AItem, int AGroupLevel)
    : TTxEditItemViewer(AView, AItem, AGroupLevel) {}

TTxSpinEditViewer::~TTxSpinEditViewer() {
    // The repeat timer is created lazily, so it may not exist.
    if (FTimer) FTimer->Free();
}

int TTxSpinEditViewer::GetIndentAfter() {
    // In toolbar style the spin button width is theme metric 65 plus 2; otherwise it is the system
    // menu-check width plus 2.
    return IsToolbarStyle() ? ThemeMetric(65) + 2 : GetSystemMetrics(SM_CXMENUCHECK) + 2;
}

// The spin button's state combines disabled, hot when this viewer is the view's selection, and
// which half is held down.
void TTxSpinEditViewer::GetEditFrameInfo(TTxEditFrameInfo& FrameInfo) {
    TTxEditItemViewer::GetEditFrameInfo(FrameInfo);
    FrameInfo.RightBtnInfo.ButtonType = EBT_SPIN;
    uint32_t state = 0;
    if (!FItem->GetEnabled()) state |= EBDS_DISABLED;
    if (FView->GetSelected() == this) state |= EBDS_HOT;
    if (FPressedPart == 1) state |= EBSS_UP;
    if (FPressedPart == 2) state |= EBSS_DOWN;
    FrameInfo.RightBtnInfo.ButtonState = state;
}

bool TTxSpinEditViewer::HandleEditMessage(gcl::TMessage& Message) {
    TTxCustomSpinEditItem* item = SpinItem();
    gcl::TEdit* editor = GetEditControl();
    // The editor's pending text is parsed first, so the step starts from what was typed. The key
    // is consumed after the stepped text is shown fully selected.
    if (Message.Msg == WM_KEYDOWN && (Message.WParam == VK_UP || Message.WParam == VK_DOWN) && editor) {
        double v = 0;
        if (item->TextToValue(editor->GetText(), v)) item->SetValue(v);
        if (Message.WParam == VK_UP) item->StepUp();
        else item->StepDown();
        editor->SetText(item->GetText());
        editor->SelectAll();
        Message.Result = 0;
        return true;
    }
    // Tab or Enter commits the typed value, or reverts to the last value when the text does not
    // parse. The message then still goes on to the base handler.
    if (Message.Msg == WM_CHAR && (Message.WParam == VK_TAB || Message.WParam == VK_RETURN) && editor) {
        double v = 0;
        item->SetValue(item->TextToValue(editor->GetText(), v) ? v : item->GetLastValue());
        editor->SetText(item->GetText());
    }
    return TTxEditItemViewer::HandleEditMessage(Message);
}

bool TTxSpinEditViewer::IsPtInButtonPart(int X, int) {
    TRect edit;
    GetEditRect(edit);
    // Returns true when X, relative to the viewer, lies left of the spin buttons.
    return X < edit.Right - BoundsRect.Left;
}

void TTxSpinEditViewer::InvalidateSpinArea() {
    gcl::TWinControl* window = FView->GetWindow();
    if (!window || !window->HandleAllocated()) return;
    TRect edit;
    GetEditRect(edit);
    // Only the spin strip, from the edit rectangle's right edge to the viewer's right edge, is
    // repainted, without erase.
    RECT r{edit.Right, BoundsRect.Top, BoundsRect.Right, BoundsRect.Bottom};
    InvalidateRect(window->GetHandle(), &r, FALSE);
}

void TTxSpinEditViewer::MouseDown(gcl::TShiftState Shift, int X, int Y, bool& MouseDownOnMenu) {
    TRect edit;
    GetEditRect(edit);
    const int spinLeft = edit.Right - BoundsRect.Left;
    if (!FItem->GetEnabled() || X < spinLeft) {
        TTxEditItemViewer::MouseDown(Shift, X, Y, MouseDownOnMenu);
        return;
    }
    FView->BeginCapture();
    // A press in the lower half steps down and one in the upper half steps up; for example height
    // 22 and Y 11 give down. One step happens at once, the first repeat waits 400 ms, and later
    // repeats every 100 ms.
    FPressedPart = Y >= BoundsRect.Height() / 2 ? 2 : 1;
    if (FPressedPart == 2) SpinItem()->StepDown();
    else SpinItem()->StepUp();
    if (!FTimer) {
        FTimer = gcl::TTimer::Create(static_cast<gcl::TComponent*>(nullptr));
        FTimer->OnTimer = gcl::TNotifyEvent(this, &TTxSpinEditViewer::TimerTick);
    }
    FTimer->SetInterval(400);
    FTimer->SetEnabled(true);
    InvalidateSpinArea();
}

// A tick with nothing pressed just releases. Otherwise it shortens the interval to 100 ms and
// steps again in the held direction.
void TTxSpinEditViewer::TimerTick(gcl::TObject*) {
    if (FPressedPart == 0) {
        Release();
        return;
    }
    if (FTimer) FTimer->SetInterval(100);
    if (FPressedPart == 2) SpinItem()->StepDown();
    else SpinItem()->StepUp();
}

// FTimer is cleared before Free, so any re-entry during teardown finds no timer.
void TTxSpinEditViewer::Release() {
    const bool wasPressed = FPressedPart != 0;
    FPressedPart = 0;
    if (FTimer) {
        gcl::TTimer* timer = FTimer;
        FTimer = nullptr;
        timer->SetEnabled(false);
        timer->Free();
    }
    if (wasPressed) InvalidateSpinArea();
}

// A release after a spin press ends the capture. A top-level view that is not a popup also ends
// its modal loop.
void TTxSpinEditViewer::MouseUp(int X, int Y, bool MouseWasDownOnMenu) {
    if (FPressedPart != 0) {
        Release();
        FView->CancelCapture();
        if (!FView->GetParentView() && !FView->GetIsPopup()) FView->EndModal();
        return;
    }
    TTxEditItemViewer::MouseUp(X, Y, MouseWasDownOnMenu);
}

void TTxSpinEditViewer::LosingCapture() {
    // Losing capture mid-press stops the repeat, just as a release does.
    Release();
    TTxEditItemViewer::LosingCapture();
}

// ==== The label viewer ===========================================================================

bool TTxLabelItemViewer::IsToolbarStyle() { return TBarItemViewer::IsToolbarStyle() || IsToolBoxView(FView); }
bool TTxLabelItemViewer::IsToolbarSize() { return TBarItemViewer::IsToolbarSize() || IsToolBoxView(FView); }

bool TTxLabelItemViewer::IsOrientationHorizontal() {
    auto* item = static_cast<TTxLabelItem*>(FItem);
    switch (item->GetOrientation()) {
    case txoHorizontal: return true;
    case txoVertical: return false;
    // With automatic orientation, the label follows its view and is vertical only in a vertical
    // view.
    default: return FView->GetOrientation() != tbvoVertical;
    }
}

// The item's font settings are applied first, then OnAdjustFont may change the font further for
// the given state.
void TTxLabelItemViewer::DoAdjustFont(gcl::TFont* Font, int StateFlags) {
    auto* item = static_cast<TTxLabelItem*>(FItem);
    item->GetFontSettings()->Apply(Font);
    if (item->OnAdjustFont) item->OnAdjustFont(item, this, Font, StateFlags);
}

std::string TTxLabelItemViewer::LabelText() {
    // Only the caption up to its first tab is used. An empty result is measured as "0", so an
    // empty label still gets a size.
    std::string text = FItem->GetCaption().substr(0, FItem->GetCaption().find('\t'));
    return text.empty() ? "0" : text;
}

void TTxLabelItemViewer::CalcSize(TCanvas* Canvas, int& AWidth, int& AHeight) {
    auto* item = static_cast<TTxLabelItem*>(FItem);
    if (gcl::TFont* font = FView->GetFont()) Canvas->GetFont()->Assign(font);
    DoAdjustFont(Canvas->GetFont(), FItem->GetEnabled() ? 0 : ISF_DISABLED);
    Canvas->RequiredState({gcl::csHandleValid, gcl::csFontValid});
    HDC dc = Canvas->GetHandle();
    const std::string text = LabelText();
    const bool prefix = item->GetShowAccelChar();
    const int lineHeight = FontTextHeight(dc);
    const int margin = item->GetMargin();
    if (IsToolbarStyle()) {
        AWidth = margin;
        AHeight = margin;
        if (IsOrientationHorizontal()) {
            AWidth += GetTextWidth(dc, text, prefix);
            AHeight += lineHeight;
        } else {
            HFONT rotated = CreateRotatedFont(dc);
            HGDIOBJ old = rotated ? SelectObject(dc, rotated) : nullptr;
            AWidth += lineHeight;
            AHeight += GetTextWidth(dc, text, prefix);
            if (rotated) {
                SelectObject(dc, old);
                DeleteObject(rotated);
            }
        }
    } else {
        AWidth = GetTextWidth(dc, text, prefix);
        AHeight = lineHeight;
    }
    // The minimum is 6 pixels in each direction, before adding twice the margin plus one.
    AWidth = std::max(AWidth, 6) + 2 * margin + 1;
    AHeight = std::max(AHeight, 6) + 2 * margin + 1;
}

void TTxLabelItemViewer::Paint(TCanvas* Canvas, TRect R, bool, bool, bool) {
    auto* item = static_cast<TTxLabelItem*>(FItem);
    const bool horizontal = IsOrientationHorizontal();
    TTxItemInfo info{};
    info.ViewType = QueryViewType(FView);
    info.ItemOptions = IO_TOOLBARSTYLE;
    if (IsDesigning(FItem)) info.ItemOptions |= IO_DESIGNING;
    info.Enabled = FItem->GetEnabled() || FView->GetCustomizing();
    info.IsVertical = !horizontal;
    if (gcl::TFont* font = FView->GetFont()) Canvas->GetFont()->Assign(font);
    Canvas->GetFont()->SetColor(CurrentTheme->ItemTextColor(info));
    DoAdjustFont(Canvas->GetFont(), info.Enabled ? 0 : ISF_DISABLED);
    Canvas->GetBrush()->SetStyle(gcl::bsClear);
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (!item->GetShowAccelChar()) format |= DT_NOPREFIX;
    // The caption is drawn only up to its first tab, rotated when the label is not horizontal.
    CurrentTheme->PaintCaption(Canvas, R, info, item->GetCaption().substr(0, item->GetCaption().find('\t')), format,
                               !horizontal);
}

} // namespace qelvo
