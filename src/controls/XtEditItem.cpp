// The extended edit item: wide texts and their case, the change reports
// of an edit (once per change), auto-completion while character keys are
// down, acceptance of the wide text, and the viewer's size, edit
// rectangle, painting through the theme and bitmap hint.
#include "controls/XtEditItem.h"

#include <algorithm>

#include "gcl/Forms.h"
#include "gcl/rtl/Scopes.h"
#include "gcl/rtl/Strings.h"
#include "theming/TxBars.h"
#include "theming/TxExtItems.h"
#include "unicode/UniClasses.h"
#include "unicode/UniSysUtils.h"

namespace qelvo {

namespace {

// Space, digits and letters, the numeric pad and the punctuation keys.
bool IsCharacterKey(WPARAM key) {
    // Key-down and key-up messages both pass through this same test, so each key counted down in
    // EditWndProcHook is counted back up for the same set of keys.
    return key == VK_SPACE || (key >= 48 && key <= 90) || (key >= 96 && key <= 111) || (key >= 186 && key <= 245);
}

// The font of the view adjusted by settings.
void ViewFont(TBarView* view, const TFontSettings* settings, gcl::TFont& font) {
    // The caller's font is kept unless the view has one to copy, and the settings, when given, are
    // applied on top either way.
    if (gcl::TFont* viewFont = view->GetFont()) font.Assign(viewFont);
    if (settings) settings->Apply(&font);
}

// Width and height of a wide text (accelerator marks removed), and the
// font's line height (tmHeight + tmExternalLeading) when the text is empty.
gcl::TSize MeasureWide(const gcl::TFont& font, const std::wstring& text) {
    // A memory DC compatible with the screen is enough for measuring; the old object is selected
    // back and the DC deleted before returning.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, const_cast<gcl::TFont&>(font).GetHandle());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // The height comes from the metrics rather than the extent, so an empty text still yields the
    // line height; CalcSize passes L"" to get the editor's line height this way.
    gcl::TSize size{0, tm.tmHeight + tm.tmExternalLeading};
    if (!text.empty()) {
        SIZE extent{};
        GetWideTextExtent(dc, text, true, extent);
        size.cx = extent.cx;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return size;
}

} // namespace

// ==== TXtEditItem ==================================================================================

GCL_PUBLISHED(TXtEditItem,
    GCL_PROP(Alignment).Default(gcl::taLeftJustify),
    gcl::Prop<&TXtEditItem::GetCharCaseProp, &TXtEditItem::SetCharCase>("CharCase").Default(gcl::ecNormal),
    GCL_PROP_RO(EditorFontSettings),
    GCL_PROP(ExtendedAccept).Default(false),
    GCL_PROP_RO(FontSettings),
    GCL_PROP(ImageIndex).Default(-1),
    GCL_PROP(Images),
    GCL_PROP(PasswordChar).Default(0),
    GCL_PROP(ReadOnly).Default(false),
    GCL_PROP(ShowImage).Default(false),
    gcl::Prop<&TXtEditItem::GetEditCaption, &TXtEditItem::SetEditCaption>("EditCaption"),
    gcl::Prop<&TXtEditItem::GetHint, static_cast<void (TXtEditItem::*)(const std::wstring&)>(&TXtEditItem::SetHint)>(
        "Hint"),
    gcl::Prop<&TXtEditItem::GetText, static_cast<void (TXtEditItem::*)(const std::wstring&)>(&TXtEditItem::SetText)>(
        "Text"))

TXtEditItem::TXtEditItem(gcl::TComponent* AOwner)
    : TBarEditItem(AOwner),
      FEditorFontSettings(std::make_unique<TFontSettings>()),
      FFontSettings(std::make_unique<TFontSettings>()) {
    // Both settings objects share one handler, so a change to either font goes through
    // Changed(true).
    FEditorFontSettings->OnChange = gcl::TNotifyEvent(this, &TXtEditItem::FontSettingsChanged);
    FFontSettings->OnChange = gcl::TNotifyEvent(this, &TXtEditItem::FontSettingsChanged);
}

TXtEditItem::~TXtEditItem() = default;

void TXtEditItem::BeforeDestruction() noexcept {
    // The editing viewer is only borrowed, and dropping it first means nothing reached during the
    // base teardown can get to it through this item.
    FEditingViewer = nullptr;
    inherited::BeforeDestruction();
}

void TXtEditItem::DefineProperties(gcl::TFiler& Filer) {
    inherited::DefineProperties(Filer);
    DefineWideProperties(Filer, this);
}

void TXtEditItem::FontSettingsChanged(gcl::TObject*) { Changed(true); }

std::wstring TXtEditItem::GetEditCaption() const {
    const std::string& ansi = TBarEditItem::GetEditCaption();
    // The cached wide caption is returned only while it still converts to the base's ANSI caption;
    // if the base caption was changed another way, that one is widened instead. Example: cache
    // L"Name" with base "Name" gives L"Name", but base "Size" gives L"Size".
    return gcl::WideToAnsi(FEditCaption) == ansi ? FEditCaption : gcl::AnsiToWide(ansi);
}

void TXtEditItem::SetEditCaption(const std::wstring& Value) {
    if (Value == GetEditCaption()) return;
    FEditCaption = Value;
    const std::string ansi = gcl::WideToAnsi(Value);
    // Two different wide strings can convert to the same ANSI string, and then the base setter
    // would see nothing new, so Changed(true) is called directly to report the wide change.
    if (ansi != TBarEditItem::GetEditCaption())
        TBarEditItem::SetEditCaption(ansi);
    else
        Changed(true);
}

std::wstring TXtEditItem::GetHint() const {
    const std::string& ansi = TBarCustomItem::GetHint();
    // Same round-trip check as the caption: a hint set on the base in ANSI wins over a stale wide
    // copy.
    return gcl::WideToAnsi(FHint) == ansi ? FHint : gcl::AnsiToWide(ansi);
}

void TXtEditItem::SetHint(const std::wstring& Value) {
    if (Value == GetHint()) return;
    FHint = Value;
    TBarCustomItem::SetHint(gcl::WideToAnsi(Value));
}

// Property writes use the tbetsTextProperty source, so DoTextChanged reports them without the
// edit-control duplicate check.
void TXtEditItem::SetText(const std::wstring& Value) { SetTextEx(Value, tbetsTextProperty); }

void TXtEditItem::SetTextEx(const std::wstring& Value, TBarEditTextSource Reason) {
    std::wstring text = Value;
    // Case is applied before the comparison, so setting L"abc" under upper case while the text is
    // L"ABC" is no change and fires nothing.
    DoTextChanging(FText, text, Reason);
    if (text == FText) return;
    FText = text;
    // The new text is stored and Changed is called before handlers run, so DoChange sees the
    // stored value.
    Changed(false);
    DoTextChanged(Reason);
}

void TXtEditItem::SetCharCase(gcl::TEditCharCase Value) {
    if (Value == GetCharCase()) return;
    TBarEditItem::SetCharCase(Value);
    // Passing the stored text back through SetText re-cases it; if it already matches the new
    // case, SetTextEx returns early and no change is reported.
    SetText(FText);
}

void TXtEditItem::DoTextChanging(const std::wstring&, std::wstring& NewText, TBarEditTextSource) {
    if (GetCharCase() == gcl::ecUpperCase) NewText = WideUpperCase(NewText);
    else if (GetCharCase() == gcl::ecLowerCase) NewText = WideLowerCase(NewText);
}

void TXtEditItem::DoTextChanged(TBarEditTextSource Source) {
    // Only edit-sourced texts are checked against the last edit report; property texts always
    // report once they differ from FText.
    if (Source == tbetsEditControl) {
        // The edit reported this text already.
        if (FText == FLastEditChange) return;
        FLastEditChange = FText;
    }
    DoChange(FText);
}

void TXtEditItem::SetAlignment(gcl::TAlignment Value) { StoreAndChange(FAlignment, Value, true); }

void TXtEditItem::SetPasswordChar(wchar_t Value) { StoreAndChange(FPasswordChar, Value, true); }

void TXtEditItem::SetShowImage(bool Value) { StoreAndChange(FShowImage, Value, true); }

bool TXtEditItem::DoAcceptTextWide(std::wstring& NewText) {
    // Starts true, so with no handler every text is accepted; a handler may also rewrite NewText
    // before it is stored.
    bool accept = true;
    if (OnAcceptText) OnAcceptText(this, NewText, accept);
    return accept;
}

// Returns false, so HandleEditChange leaves the typed text as it is here.
bool TXtEditItem::DoAutoComplete(std::wstring&) { return false; }

void TXtEditItem::DoChange(const std::wstring& AText) {
    if (OnChange) OnChange(this, AText);
}

void TXtEditItem::DoDrawHint(gcl::TBitmap* HintBitmap, std::wstring& Hint, bool& PaintDefault) {
    if (OnDrawHint) OnDrawHint(this, HintBitmap, Hint, PaintDefault);
}

int TXtEditItem::GetEditImageIndex() { return GetImageIndex(); }

void TXtEditItem::EditorChanged(gcl::TObject* Sender) {
    // Senders of any other type are ignored.
    if (auto* editor = dynamic_cast<TXtUnicodeEdit*>(Sender)) HandleEditChange(editor);
}

void TXtEditItem::HandleEditChange(TXtUnicodeEdit* Editor) {
    // Editor->SetText below raises OnChange again; the flag, set for the rest of this call, makes
    // that nested call return at once.
    if (FInEditChange || !Editor) return;
    gcl::TFlagScope inChange(FInEditChange);
    const std::wstring typed = Editor->GetText();
    std::wstring completed = typed;
    // Completion is tried only while at least one character key is down, as counted by
    // EditWndProcHook.
    if (!typed.empty() && FKeysDown >= 1 && DoAutoComplete(completed)) {
        // The completion stays selected, so typing on replaces it.
        Editor->SetText(completed);
        Editor->SetSelStart(static_cast<int>(typed.size()));
        // Example: typed "ab", completed "abcd" gives SelStart 2 and SelLength 2; max keeps the
        // length at 0 if a completion comes back shorter than the typed text.
        Editor->SetSelLength(std::max(0, static_cast<int>(completed.size()) - static_cast<int>(typed.size())));
    }
    // Read again because a completion may have replaced the editor's text.
    const std::wstring text = Editor->GetText();
    // Before the first report the item's own text is no change (the editor
    // taking it, or typing back to it); after it, the last report's text.
    if (text == (FEditReported ? FLastEditChange : FText)) return;
    FLastEditChange = text;
    FEditReported = true;
    DoChange(text);
}

void TXtEditItem::DoBeginEdit(TBarEditItemViewer* Viewer) {
    // The cast is null for other viewer classes, and DoAcceptText then accepts nothing.
    FEditingViewer = dynamic_cast<TXtEditItemViewer*>(Viewer);
    auto* editor = dynamic_cast<TXtUnicodeEdit*>(Viewer->GetEditControl());
    if (editor) {
        editor->SetAlignment(FAlignment);
        editor->SetPasswordChar(FPasswordChar);
        // The item's text is loaded before OnChange is hooked at the end, so filling the editor is
        // not reported as a change.
        editor->SetText(FText);
        editor->SelectAll();
        editor->SetReadOnly(FReadOnly);
        FEditorFontSettings->Apply(editor->GetFont());
    }
    // Key counts left from an earlier edit are discarded.
    FKeysDown = 0;
    TBarEditItem::DoBeginEdit(Viewer);
    if (editor) editor->OnChange = gcl::TNotifyEvent(this, &TXtEditItem::EditorChanged);
}

bool TXtEditItem::DoAcceptText(std::string&) {
    // Every path returns false; an accepted text is stored here through SetTextEx instead of being
    // handed back as ANSI.
    if (!FEditingViewer) return false;
    std::wstring newText;
    // With a live editor its text is taken; without one, nothing is accepted unless ExtendedAccept
    // is on, in which case the last reported edit text is used.
    if (TXtUnicodeEdit* editor = FEditingViewer->GetEditor(); editor || !GetExtendedAccept()) {
        if (!editor) return false;
        newText = editor->GetText();
    } else if (!FEditReported) {
        // The edit ended elsewhere without a change: nothing to accept.
        FLastEditChange = FText;
        return false;
    } else {
        newText = FLastEditChange;
    }
    // The edit-control source lets DoTextChanged skip the report when the stored text equals the
    // one the edit already reported.
    if (DoAcceptTextWide(newText)) SetTextEx(newText, tbetsEditControl);
    return false;
}

TBarItemViewerClass TXtEditItem::GetItemViewerClass(TBarView* View) {
    // In vertical views without tboUseEditWhenVertical the item gets a plain theme item viewer and
    // no edit field.
    if (!GetEditOptions().Contains(tboUseEditWhenVertical) && View && View->GetOrientation() == tbvoVertical)
        return TTxItemViewer::StaticClass();
    return TXtEditItemViewer::StaticClass();
}

TBarPopupWindowClass TXtEditItem::GetPopupWindowClass() { return TTxPopupWindow::StaticClass(); }

// ==== TXtEditItemViewer ==============================================================================

GCL_IMPLEMENT_CLASS(TXtEditItemViewer)

void TXtEditItemViewer::BeforeDestruction() noexcept {
    // Only clears the item's pointer when it names this viewer, so another viewer's claim stays.
    if (auto* item = dynamic_cast<TXtEditItem*>(FItem); item && item->FEditingViewer == this)
        item->FEditingViewer = nullptr;
    inherited::BeforeDestruction();
}

TXtUnicodeEdit* TXtEditItemViewer::GetEditor() const noexcept {
    return dynamic_cast<TXtUnicodeEdit*>(GetEditControl());
}

bool TXtEditItemViewer::EditWndProcHook(gcl::TMessage& Message) {
    TXtEditItem* item = XtItem();
    // Every message through the editor marks this viewer as the editing one, which DoAcceptText
    // relies on to find the editor.
    item->FEditingViewer = this;
    // The count never drops below zero, so a key-up for a key pressed before editing began is
    // ignored.
    if ((Message.Msg == WM_KEYDOWN || Message.Msg == WM_KEYUP) && IsCharacterKey(Message.WParam)) {
        if (Message.Msg == WM_KEYDOWN)
            ++item->FKeysDown;
        else if (item->FKeysDown > 0)
            --item->FKeysDown;
    }
    // The hook only counts keys and returns false for every message.
    return false;
}

// Tool box views are treated as toolbar style and toolbar size too.
bool TXtEditItemViewer::IsToolbarStyle() { return inherited::IsToolbarStyle() || IsToolBoxView(FView); }
bool TXtEditItemViewer::IsToolbarSize() { return inherited::IsToolbarSize() || IsToolBoxView(FView); }

bool TXtEditItemViewer::ShowImageInField() { return XtItem()->GetShowImage(); }

int TXtEditItemViewer::GetLeftButtonWidth() {
    gcl::TCustomImageList* images = GetImageList();
    // Image width plus 2 when images are shown and a list exists, otherwise 0; for example,
    // 16-wide images give 18.
    return ShowImageInField() && images ? images->GetWidth() + 2 : 0;
}

int TXtEditItemViewer::CaptionPartWidth() {
    // Paint draws no caption in toolbar style, so it takes no width.
    if (IsToolbarStyle()) return 0;
    gcl::TFont font;
    ViewFont(FView, XtItem()->GetFontSettings(), font);
    return EditCaptionPartWidth(this, MeasureWide(font, XtItem()->GetEditCaption()).cx);
}

void TXtEditItemViewer::CalcSize(gcl::TCanvas*, int& AWidth, int& AHeight) {
    TXtEditItem* item = XtItem();
    gcl::TFont captionFont, editorFont;
    ViewFont(FView, item->GetFontSettings(), captionFont);
    ViewFont(FView, item->GetEditorFontSettings(), editorFont);
    EditViewerSize(IsToolbarStyle(), item->GetEditWidth(), CaptionPartWidth(),
                   MeasureWide(captionFont, item->GetEditCaption()).cy, MeasureWide(editorFont, L"").cy, AWidth,
                   AHeight);
}

void TXtEditItemViewer::GetEditRect(gcl::TRect& R) {
    R = EditViewerEditRect(BoundsRect, IsToolbarStyle(), CaptionPartWidth(), GetLeftButtonWidth(),
                           GetRightButtonWidth());
}

void TXtEditItemViewer::GetItemInfo(TTxItemInfo& ItemInfo, bool IsSelected, bool IsPushed) {
    FillEditViewerInfo(this, IsToolbarStyle(), IsSelected, IsPushed, ItemInfo);
    // Selected is overwritten with the item's checked state after the rest of the info is filled.
    ItemInfo.Selected = FItem->GetChecked();
}

void TXtEditItemViewer::GetEditFrameInfo(TTxEditFrameInfo& FrameInfo) {
    // Reset to defaults so only the button widths carry values.
    FrameInfo = TTxEditFrameInfo{};
    FrameInfo.LeftBtnWidth = GetLeftButtonWidth();
    FrameInfo.RightBtnWidth = GetRightButtonWidth();
}

bool TXtEditItemViewer::DoExecute() {
    TXtEditItem* item = XtItem();
    // The report state is cleared before and after executing, so each execution starts and ends
    // with no reported edit.
    item->FLastEditChange.clear();
    item->FEditReported = false;
    const bool result = inherited::DoExecute();
    // The last text reported while editing was not the one kept: report it.
    if (item->FEditReported && item->FLastEditChange != item->GetText()) item->DoChange(item->GetText());
    item->FLastEditChange.clear();
    item->FEditReported = false;
    return result;
}

bool TXtEditItemViewer::GetAccValue(std::wstring& Value) {
    // The accessible value is the stored text, not whatever the open editor holds.
    Value = XtItem()->GetText();
    return true;
}

void TXtEditItemViewer::Paint(gcl::TCanvas* Canvas, TRect R, bool IsSelected, bool IsPushed, bool) {
    TXtEditItem* item = XtItem();
    TTxItemInfo info;
    GetItemInfo(info, IsSelected, IsPushed);
    TTxEditFrameInfo frame;
    GetEditFrameInfo(frame);

    const int part = CaptionPartWidth();
    // The returned box is the field area where the image and text go.
    TRect box = PaintEditViewerField(Canvas, R, info, frame, IsToolbarStyle(), part);
    const std::wstring caption = item->GetEditCaption();
    if (!IsToolbarStyle() && !caption.empty()) {
        ViewFont(FView, item->GetFontSettings(), *Canvas->GetFont());
        const TColor color = item->GetFontSettings()->GetColor();
        // clNone in the settings means the theme's item text color is used.
        Canvas->GetFont()->SetColor(color == clNone ? CurrentTheme->ItemTextColor(info) : color);
        TRect text = EditCaptionRect(R, info, part);
        DrawGlowText(Canvas, caption, text, 0, clNone, gldNone, DT_SINGLELINE | DT_VCENTER);
    }

    gcl::TCustomImageList* images = GetImageList();
    if (ShowImageInField() && images && item->GetEditImageIndex() >= 0) {
        // Centers the image vertically, e.g. Top 10, Bottom 30 and height 16 give y 12.
        const int y = (box.Top + box.Bottom - images->GetHeight()) / 2;
        images->Draw(Canvas, box.Left, y, item->GetEditImageIndex(), info.Enabled);
    }
    box.Left += frame.LeftBtnWidth;
    // The text area excludes both buttons and one more pixel on the right.
    box.Right -= frame.RightBtnWidth + 1;
    // The editor lies over the field while it is open.
    if (GetEditControl() || item->GetText().empty()) return;

    // Each character is replaced by the password character, so L"abc" with '*' shows L"***".
    const std::wstring shown = item->GetPasswordChar() ? std::wstring(item->GetText().size(), item->GetPasswordChar())
                                                       : item->GetText();
    ViewFont(FView, item->GetEditorFontSettings(), *Canvas->GetFont());
    const TColor settingsColor = item->GetEditorFontSettings()->GetColor();
    TColor color = info.Enabled ? gcl::clWindowText : gcl::clGrayText;
    // A disabled field always draws grey; the settings color applies only when enabled.
    if (info.Enabled && settingsColor != clNone) color = settingsColor;
    Canvas->GetFont()->SetColor(color);
    Canvas->GetBrush()->SetColor(info.Enabled ? gcl::clWindow : gcl::clBtnFace);
    // A clear brush draws the text without filling its background; the style is set back to solid
    // at the end.
    Canvas->GetBrush()->SetStyle(gcl::bsClear);
    Canvas->RequiredState({gcl::csHandleValid, gcl::csFontValid, gcl::csBrushValid});
    const gcl::TTextColorScope given(Canvas->GetHandle());
    KeepFieldTextReadable(Canvas->GetHandle(), box, info.Enabled);
    // Right and center map to their DT flags, and any other alignment draws left.
    const UINT align = item->GetAlignment() == gcl::taRightJustify ? DT_RIGHT
                       : item->GetAlignment() == gcl::taCenter     ? DT_CENTER
                                                                   : DT_LEFT;
    // The user's text as it stands (no caption conventions apply).
    DrawWideTextRaw(Canvas->GetHandle(), shown, box, 0, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    Canvas->GetBrush()->SetStyle(gcl::bsSolid);
}

std::wstring TXtEditItemViewer::GetWideHintText() {
    // The fallback caption is the base ANSI caption, widened.
    return XtViewerHintText(this, XtItem()->GetHint(), gcl::AnsiToWide(FItem->GetCaption()));
}

void TXtEditItemViewer::ShowHint(gcl::TMessage& Message) {
    auto* info = reinterpret_cast<gcl::THintInfo*>(Message.LParam);
    if (!info) return;
    std::wstring hint = GetWideHintText();
    // An empty hint or missing hint bitmap clears the hint string instead of showing any text.
    if (hint.empty() || !XtHintBitmap) {
        info->HintStr.clear();
        return;
    }
    const gcl::TSize size =
        BeginBitmapHint(hint, gcl::Screen ? gcl::Screen->GetHintFont() : nullptr, info->HintMaxWidth);
    bool paintDefault = true;
    // The handler may draw into the bitmap itself and clear paintDefault, or change the hint text,
    // which is then drawn and used.
    XtItem()->DoDrawHint(XtHintBitmap, hint, paintDefault);
    if (paintDefault) DrawBitmapHintText(hint, size);
    UseBitmapHint(*info, hint);
}

void TXtEditItemViewer::Dispatch(gcl::TMessage& Message) {
    // CM_HINTSHOW is handled entirely here, and the base dispatcher never sees it.
    if (Message.Msg == gcl::CM_HINTSHOW) {
        ShowHint(Message);
        return;
    }
    inherited::Dispatch(Message);
}

} // namespace qelvo
