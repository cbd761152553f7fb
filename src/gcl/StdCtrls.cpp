/*
 * Implements the standard controls over the system EDIT, BUTTON, LISTBOX and COMBOBOX window
 * classes, plus a painted label. These are single- and multi-line edits, push buttons, check
 * boxes, radio buttons, labels, list boxes and combo boxes. Each windowed control keeps its
 * settings in fields: CreateParams turns them into style bits, CreateWnd pushes the rest into the
 * new window, and DestroyWnd reads the window's state back so a recreated window gets it again.
 * Memo, list box and combo box items are TStrings views that send messages to the window while one
 * exists and use saved copies otherwise. Reflected CN_ and CM_ messages reach each class's
 * Dispatch, which turns them into Click, Change, Select and other events.
 */
#include "gcl/StdCtrls.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "gcl/ActnList.h"
#include "gcl/DragDrop.h"
#include "gcl/Forms.h"
#include "gcl/rtl/Scopes.h"
#include "gcl/rtl/Strings.h"
#include "gcl/rtl/TypInfo.h"

namespace gcl {

namespace msg {
// Raised by TCustomListBox::SetCount when IsVirtual is false; the %s receives the control's name.
inline constexpr const char* ListBoxMustBeVirtual = "Listbox (%s) style must be virtual in order to set Count";
} // namespace msg

namespace {

// Draws on a control canvas for the lifetime of the object: the canvas
// wraps dc and takes the control's font and brush.
class TCanvasOnDC {
public:
    // The canvas first lets go of any handle it held, then binds to dc; Lock here is paired with
    // Unlock in the destructor. Font and brush are applied only when non-null, and AdjustBounds
    // passes neither.
    TCanvasOnDC(TControlCanvas& canvas, HDC dc, TFont* font, TBrush* brush) : FCanvas(canvas) {
        FCanvas.FreeHandle();
        FCanvas.Lock();
        FCanvas.SetHandle(dc);
        if (font) FCanvas.SetFont(font);
        if (brush) FCanvas.SetBrush(brush);
    }
    // Only detaches dc from the canvas; the DC itself is released by whoever obtained it, as
    // AdjustBounds does with ReleaseDC after the scope ends.
    ~TCanvasOnDC() {
        FCanvas.SetHandle(nullptr);
        FCanvas.Unlock();
    }
    // Copying is deleted because two scopes over one canvas would detach and unlock it twice.
    TCanvasOnDC(const TCanvasOnDC&) = delete;
    TCanvasOnDC& operator=(const TCanvasOnDC&) = delete;

private:
    // A reference, so the scope must not outlive the canvas it binds.
    TControlCanvas& FCanvas;
};

// Sends a message that carries 8-bit text to the control's own window. It
// passes the control's WindowProc like Perform, and when other code has
// made the window a Unicode one the system converts the text both ways.
intptr_t SendText(TWinControl* control, UINT msg, uintptr_t wParam, intptr_t lParam = 0) {
    // The answer is whatever the window returns, such as a length, an index or LB_ERR and CB_ERR;
    // every caller checks it itself.
    return SendMessageA(control->GetHandle(), msg, wParam, lParam);
}

// Text flags of an owner-drawn item's default text.
constexpr uint32_t kItemTextFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;  // 2084

// The default drawing of an owner-drawn list item: background, then the
// text 2 pixels from the leading edge.
void DrawListItemText(TControl* control, TCanvas* canvas, TRect rect, const std::string& text, bool hasText) {
    // The background is filled even when there is no text, so a row without an item is still
    // cleared.
    canvas->FillRect(rect);
    if (!hasText) return;
    // The flags go through DrawTextBiDiModeFlags so the text follows the control's right-to-left
    // reading setting.
    uint32_t flags = control->DrawTextBiDiModeFlags(kItemTextFlags);
    // The 2-pixel inset goes on the side the text starts from: the left edge normally, the right
    // edge under right-to-left alignment.
    if (!control->UseRightToLeftAlignment())
        rect.Left += 2;
    else
        rect.Right -= 2;
    // Ensures the canvas has its handle, font and brush selected before the raw DrawTextA call
    // uses the handle.
    canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    RECT r = ToRECT(rect);
    // Draws with the font and text colour selected in the handle, which PaintOwnerDrawnItem has
    // already switched to the highlight colours for a selected item.
    DrawTextA(canvas->GetHandle(), text.c_str(), static_cast<int>(text.size()), &r, flags);
}

// Answers the WM_DRAWITEM of a list box's or a combo box's item: the canvas
// on the item's DC in the control's font and brush, the highlight colours on
// a selected item, paintItem(index, rect, state), then the focus frame. Item
// -1 is an empty list being focused: background only.
template <class PaintItem>
void PaintOwnerDrawnItem(TMessage& message, TControlCanvas& canvas, TFont* font, TBrush* brush,
                         PaintItem paintItem) {
    // LParam of WM_DRAWITEM points at the DRAWITEMSTRUCT; with none, nothing is drawn and Result
    // is left unchanged.
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
    if (!item) return;
    TOwnerDrawState state = OwnerDrawStateFromItemState(item->itemState);
    // The canvas stays on the item's DC until the function returns, so the focus frame below is
    // still drawn inside the scope.
    TCanvasOnDC scope(canvas, item->hDC, font, brush);
    // itemID is unsigned; the cast turns the empty-list value into -1, which the checks below rely
    // on.
    int index = static_cast<int>(item->itemID);
    // The highlight colours are set after the scope has applied the control's font and brush, so
    // they take effect for this selected item.
    if (index >= 0 && state.Contains(odSelected)) {
        canvas.GetBrush()->SetColor(clHighlight);
        canvas.GetFont()->SetColor(clHighlightText);
    }
    TRect rect = FromRECT(item->rcItem);
    if (index >= 0)
        paintItem(index, rect, state);
    else
        canvas.FillRect(rect);
    // The focus frame is drawn last, over whatever paintItem drew; DrawFocusRect inverts pixels,
    // so drawing it twice would erase it.
    if (state.Contains(odFocused)) DrawFocusRect(item->hDC, &item->rcItem);
    // A result of 1 tells the system the item has been drawn.
    message.Result = 1;
}

// Common published properties of windowed controls.
#define GCL_STD_CONTROL_PROPS                                                       \
    GCL_PROP(Align).Default(alNone), GCL_PROP(Anchors).Default(TAnchors{akLeft, akTop}), \
        GCL_PROP(BiDiMode).Default(bdLeftToRight), GCL_PROP(Constraints),           \
        GCL_PROP(DragCursor).Default(crDrag), GCL_PROP(DragKind).Default(dkDrag),  \
        GCL_PROP(DragMode).Default(dmManual), GCL_PROP(Enabled).Default(true), GCL_PROP(Font), \
        GCL_PROP(ParentBiDiMode).Default(true), GCL_PROP(ParentFont).Default(true), \
        GCL_PROP(ParentShowHint).Default(true), GCL_PROP(ShowHint).Default(false), \
        GCL_PROP(Visible).Default(true)

} // namespace

// ---- TCustomEdit -----------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TCustomEdit)

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    // Starts as a 121 by 21 tab stop with a single border and its own colour; AutoSize is not
    // switched on here but in AfterConstruction.
    SetControlStyle(TControlStyle{csClickEvents, csSetCaption, csDoubleClicks});
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetParentColor(false);
    SetBorderStyle(bsSingle);
}

// AutoSize is turned on only after every constructor has run, so a derived constructor such as
// TCustomMemo's can clear FInitialAutoSize first and stay at its own size.
void TCustomEdit::AfterConstruction() {
    inherited::AfterConstruction();
    if (FInitialAutoSize) SetAutoSize(true);
}

// Every field that only a style bit can carry is mapped here, so changing one later needs a new
// window; ES_AUTOVSCROLL is always set and matters only for multi-line windows.
void TCustomEdit::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    CreateSubClass(params, "EDIT");
    params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
    if (FCharCase == ecUpperCase) params.Style |= ES_UPPERCASE;
    if (FCharCase == ecLowerCase) params.Style |= ES_LOWERCASE;
    if (!FHideSelection) params.Style |= ES_NOHIDESEL;
    if (FOEMConvert) params.Style |= ES_OEMCONVERT;
    if (FReadOnly) params.Style |= ES_READONLY;
    // Any non-zero PasswordChar sets ES_PASSWORD; the character itself is sent after creation, in
    // CreateWnd.
    if (FPasswordChar != '\0') params.Style |= ES_PASSWORD;
}

// Pushes the settings that style bits cannot carry: the length limit, the password character, the
// modified flag and any selection DestroyWnd saved.
void TCustomEdit::CreateWnd() {
    inherited::CreateWnd();
    // A MaxLength of 0 is sent as is; the system edit takes 0 as its largest allowed length.
    Perform(EM_LIMITTEXT, static_cast<uintptr_t>(FMaxLength));
    if (FPasswordChar != '\0') Perform(EM_SETPASSWORDCHAR, static_cast<unsigned char>(FPasswordChar));
    Perform(EM_SETMODIFY, FModified ? 1 : 0);
    // -1 means no saved selection. A saved start of 3 and length 4 becomes EM_SETSEL(3, 7). The
    // value is used once and reset, so the next DestroyWnd supplies a fresh one.
    if (FSavedSelStart >= 0) {
        Perform(EM_SETSEL, static_cast<uintptr_t>(FSavedSelStart), FSavedSelStart + FSavedSelLength);
        FSavedSelStart = -1;
    }
}

// The modified flag and selection are read while the window still exists, before the inherited
// call destroys it; after that, the getters answer from these fields.
void TCustomEdit::DestroyWnd() {
    FModified = GetModified();
    FSavedSelStart = GetSelStart();
    FSavedSelLength = GetSelLength();
    inherited::DestroyWnd();
}

// Negative lengths clamp to 0, so -5 becomes 0 and, if 0 is already set, nothing is sent.
void TCustomEdit::SetMaxLength(int value) {
    value = std::max(value, 0);
    if (value == FMaxLength) return;
    FMaxLength = value;
    if (HandleAllocated()) Perform(EM_LIMITTEXT, static_cast<uintptr_t>(value));
}

// Read-only state changes on a live window through EM_SETREADONLY, without recreating it;
// CreateParams carries the value into any later window.
void TCustomEdit::SetReadOnly(bool value) {
    if (value == FReadOnly) return;
    FReadOnly = value;
    if (HandleAllocated()) Perform(EM_SETREADONLY, value ? 1 : 0);
}

// Letter case lives only in the ES_UPPERCASE and ES_LOWERCASE bits that CreateParams sets, so the
// value goes through StoreAndRecreateWnd.
void TCustomEdit::SetCharCase(TEditCharCase value) { StoreAndRecreateWnd(FCharCase, value); }

// The character is sent directly to a live window and the control repainted; sending 0 makes the
// system edit show its text plainly again.
void TCustomEdit::SetPasswordChar(char value) {
    if (value == FPasswordChar) return;
    FPasswordChar = value;
    if (HandleAllocated()) {
        Perform(EM_SETPASSWORDCHAR, static_cast<unsigned char>(value));
        Invalidate();
    }
}

void TCustomEdit::SetHideSelection(bool value) { StoreAndRecreateWnd(FHideSelection, value); }

void TCustomEdit::SetOEMConvert(bool value) { StoreAndRecreateWnd(FOEMConvert, value); }

// While a window exists its own flag is the truth; FModified only carries the value between
// windows, filled by DestroyWnd and SetModified.
bool TCustomEdit::GetModified() {
    if (HandleAllocated()) return Perform(EM_GETMODIFY) != 0;
    return FModified;
}

// Stored in both places so the value holds whether or not a window exists now or later.
void TCustomEdit::SetModified(bool value) {
    FModified = value;
    if (HandleAllocated()) Perform(EM_SETMODIFY, value ? 1 : 0);
}

// Without a window the saved start is returned, with "none saved" (-1) reported as 0.
int TCustomEdit::GetSelStart() {
    if (!HandleAllocated()) return std::max(FSavedSelStart, 0);
    DWORD start = 0;
    DWORD end = 0;
    // EM_GETSEL fills both start and end; only the start is used here.
    Perform(EM_GETSEL, reinterpret_cast<uintptr_t>(&start), reinterpret_cast<intptr_t>(&end));
    return static_cast<int>(start);
}

// Both branches collapse the selection to a caret at value. Without a window a negative value is
// stored as 0 and the saved length is cleared.
void TCustomEdit::SetSelStart(int value) {
    if (!HandleAllocated()) {
        FSavedSelStart = std::max(value, 0);
        FSavedSelLength = 0;
        return;
    }
    Perform(EM_SETSEL, static_cast<uintptr_t>(value), value);
}

// Without a window, the length counts only when a selection was saved. With one, start 2 and end 7
// give 5.
int TCustomEdit::GetSelLength() {
    if (!HandleAllocated()) return FSavedSelStart >= 0 ? FSavedSelLength : 0;
    DWORD start = 0;
    DWORD end = 0;
    Perform(EM_GETSEL, reinterpret_cast<uintptr_t>(&start), reinterpret_cast<intptr_t>(&end));
    return static_cast<int>(end) - static_cast<int>(start);
}

// Without a window the start is kept (0 if none was saved) and a negative length is stored as 0.
// With a window, the selection runs from the current start, so start 4 and value 3 give
// EM_SETSEL(4, 7).
void TCustomEdit::SetSelLength(int value) {
    if (!HandleAllocated()) {
        FSavedSelStart = std::max(FSavedSelStart, 0);
        FSavedSelLength = std::max(value, 0);
        return;
    }
    int start = GetSelStart();
    Perform(EM_SETSEL, static_cast<uintptr_t>(start), start + value);
}

// SelectionPosition and GetSelText compare this with the byte length of GetText. Equal means the
// window's positions are byte offsets; different means they count characters of double-byte text.
int TCustomEdit::SelectionTextLength() {
    if (!HandleAllocated()) return GetTextLen();
    // The end of the last line is the text's end, counted as EM_GETSEL counts.
    const LRESULT lines = Perform(EM_GETLINECOUNT);
    const LRESULT lastStart = Perform(EM_LINEINDEX, static_cast<uintptr_t>(lines > 0 ? lines - 1 : 0));
    // A failed EM_LINEINDEX falls back to the text length, which makes positions count as bytes.
    if (lastStart < 0) return GetTextLen();
    return static_cast<int>(lastStart + Perform(EM_LINELENGTH, static_cast<uintptr_t>(lastStart)));
}

// Turns byte offset i in text into a selection position. When the units match it is i clamped to
// the text size; otherwise CharCount supplies it.
int TCustomEdit::SelectionPosition(const std::string& text, std::size_t i) {
    if (SelectionTextLength() == static_cast<int>(text.size())) return static_cast<int>(std::min(i, text.size()));
    return static_cast<int>(CharCount(text, i));
}

// An empty or negative selection yields an empty string before the text is even read.
std::string TCustomEdit::GetSelText() {
    int start = GetSelStart();
    int length = GetSelLength();
    if (length <= 0) return std::string();
    const std::string text = GetText();
    // Copy takes a 1-based start, hence start + 1: start 2 and length 3 on "abcdef" give "cde".
    if (SelectionTextLength() == static_cast<int>(text.size())) return Copy(text, start + 1, length);
    // The selection counts characters of double-byte text.
    const size_t from = CharOffset(text, static_cast<size_t>(start));
    return text.substr(from, CharOffset(text, static_cast<size_t>(start + length)) - from);
}

// HandleNeeded creates the window if needed, so the replacement always lands in a real edit.
// EM_REPLACESEL replaces the selection, or inserts at the caret when nothing is selected.
void TCustomEdit::SetSelText(const std::string& value) {
    HandleNeeded();
    SendText(this, EM_REPLACESEL, 0, reinterpret_cast<intptr_t>(value.c_str()));
}

// EM_SETSEL(0, -1) selects everything. Without a window the saved selection covers the whole text,
// and CreateWnd applies it later.
void TCustomEdit::SelectAll() {
    if (HandleAllocated()) {
        Perform(EM_SETSEL, 0, -1);
    } else {
        FSavedSelStart = 0;
        FSavedSelLength = GetTextLen();
    }
}

// The clipboard and undo operations below only act on a live window; without one there is nothing
// to act on and they return quietly.
void TCustomEdit::ClearSelection() {
    if (HandleAllocated()) Perform(WM_CLEAR);
}

// Goes through SetText, which works with or without a window.
void TCustomEdit::Clear() { SetText(std::string()); }

void TCustomEdit::CopyToClipboard() {
    if (HandleAllocated()) Perform(WM_COPY);
}

void TCustomEdit::CutToClipboard() {
    if (HandleAllocated()) Perform(WM_CUT);
}

void TCustomEdit::PasteFromClipboard() {
    if (HandleAllocated()) Perform(WM_PASTE);
}

// Reports false when no window exists, since the undo buffer lives in the window.
bool TCustomEdit::CanUndo() { return HandleAllocated() && Perform(EM_CANUNDO) != 0; }

void TCustomEdit::Undo() {
    if (HandleAllocated()) Perform(WM_UNDO);
}

void TCustomEdit::ClearUndo() {
    if (HandleAllocated()) Perform(EM_EMPTYUNDOBUFFER);
}

// Reached from Dispatch on each EN_CHANGE the edit reports.
void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

// AutoSelect is skipped while the left button is down, so a click keeps the caret where it landed.
// It is also skipped for windows with ES_MULTILINE, which excludes memos.
void TCustomEdit::DoEnter() {
    if (FAutoSelect && !GetControlState().Contains(csLButtonDown) && HandleAllocated() &&
        !(GetWindowLongA(GetHandle(), GWL_STYLE) & ES_MULTILINE))
        SelectAll();
    inherited::DoEnter();
}

// Font height plus a border allowance. For example, tmHeight 16 and SM_CYBORDER 1 give 24 with
// Ctl3D, or 22 without.
int TCustomEdit::AutoHeight() {
    TCanvas& canvas = MeasureCanvas();
    canvas.SetFont(GetFont());
    canvas.RequiredState({csHandleValid, csFontValid});
    TEXTMETRICA metrics{};
    GetTextMetricsA(canvas.GetHandle(), &metrics);
    int border = GetCtl3D() ? 8 : 6;
    return metrics.tmHeight + GetSystemMetrics(SM_CYBORDER) * border;
}

// The width is left unchanged and the height always becomes AutoHeight; the size is always
// accepted.
bool TCustomEdit::CanAutoSize(int&, int& newHeight) {
    newHeight = AutoHeight();
    return true;
}

namespace {

// One rule for the whole process; null means no rule. The rule gets the edit's window and returns
// true when it has dealt with the paste itself.
TOneLinePasteRule GOneLinePasteRule = nullptr;

// Shift+Insert alone: the system's edit pastes on it without a WM_PASTE.
bool IsShiftInsert(WPARAM key) {
    // GetKeyState is negative while a key is down, so this requires Shift down with Ctrl and Alt
    // up.
    return key == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0 &&
           GetKeyState(VK_MENU) >= 0;
}

} // namespace

// Replaces the current rule; null switches the one-line paste handling off everywhere.
void SetOneLinePasteRule(TOneLinePasteRule rule) noexcept { GOneLinePasteRule = rule; }

// Declared ahead so IsOneLinePasteBox can recognise hooked combo edits by their window procedure.
LRESULT CALLBACK ComboEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Tells whether the rule would apply to a window. False when no rule is set or window is null.
// Otherwise true only for a combo box edit hooked by ComboEditWndProc that is not read-only, or a
// TCustomEdit that is neither read-only nor a memo.
bool IsOneLinePasteBox(HWND window) {
    if (!GOneLinePasteRule || !window) return false;
    // A hooked combo edit is recognised by its window procedure, and its read-only state is read
    // from the window style.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)) == &ComboEditWndProc)
        return !(GetWindowLongA(window, GWL_STYLE) & ES_READONLY);
    const auto* edit = dynamic_cast<const TCustomEdit*>(FindControl(window));
    return edit && !edit->GetReadOnly() && !dynamic_cast<const TCustomMemo*>(edit);
}

void TCustomEdit::Dispatch(TMessage& message) {
    // Computed once per message: a rule exists, the edit is not read-only and it is not a memo.
    const bool oneLine = GOneLinePasteRule && !FReadOnly && !dynamic_cast<TCustomMemo*>(this);
    switch (message.Msg) {
    case WM_PASTE:
        // When the rule returns true, the paste is consumed with result 0. Otherwise the message
        // goes on to the inherited handling and the system edit pastes.
        if (oneLine && HandleAllocated() && GOneLinePasteRule(GetHandle())) {
            message.Result = 0;
            return;
        }
        break;
    case WM_KEYDOWN:
        // Shift+Insert would paste inside the system edit without a WM_PASTE, bypassing the rule.
        // Key-down handlers see it first through DoKeyDown; when that returns false, a WM_PASTE
        // goes through this Dispatch. The key never reaches the window either way.
        if (oneLine && IsShiftInsert(message.WParam)) {
            if (!DoKeyDown(message)) Perform(WM_PASTE, 0, 0);
            return;
        }
        break;
    case CN_COMMAND:
        // EN_CHANGE arrives reflected as CN_COMMAND and becomes Change; other notifications go on
        // to the inherited handling.
        if (HiWord(message.WParam) == EN_CHANGE) {
            Change();
            return;
        }
        break;
    case WM_SETFONT:
        // The default handler runs first so the window has its new font. Then a single-line edit's
        // left and right margins are both set to 0 pixels, since LPARAM 0 packs 0 into each.
        DefaultHandler(message);
        if (HandleAllocated() && !(GetWindowLongA(GetHandle(), GWL_STYLE) & ES_MULTILINE))
            Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        return;
    case CM_FONTCHANGED:
    case CM_CTL3DCHANGED:
        // The inherited handling runs first so the new font or 3D setting is in effect before
        // AdjustSize measures through AutoHeight.
        inherited::Dispatch(message);
        if (GetAutoSize()) AdjustSize();
        return;
    default:
        break;
    }
    inherited::Dispatch(message);
}

GCL_PUBLISHED(TEdit,
    GCL_STD_CONTROL_PROPS,
    GCL_PROP(AutoSelect).Default(true),
    GCL_PROP(AutoSize).Default(true),
    GCL_PROP(BorderStyle).Default(bsSingle),
    GCL_PROP(CharCase).Default(ecNormal),
    GCL_PROP(Color).Default(clWindow).Idents(ColorIdents),
    GCL_PROP(Ctl3D).Default(true),
    GCL_PROP(HideSelection).Default(true),
    GCL_PROP(ImeMode).Default(imDontCare),
    GCL_PROP(ImeName),
    GCL_PROP(MaxLength).Default(0),
    GCL_PROP(OEMConvert).Default(false),
    GCL_PROP(ParentColor).Default(false),
    GCL_PROP(ParentCtl3D).Default(true),
    GCL_PROP(PasswordChar).Default('\0'),
    GCL_PROP(ReadOnly).Default(false),
    GCL_PROP(TabOrder),
    GCL_PROP(TabStop).Default(true),
    GCL_PROP(Text))

// ---- TCustomMemo -----------------------------------------------------------------------

namespace {

// The lines of a memo. With a window they are the window's lines (EM_
// messages; with word wrap these are the wrapped lines); without one they
// are the lines of the stored text.
class TMemoStrings : public TStrings {
    GCL_CLASS(TMemoStrings, TStrings)
public:
    // Holds the memo without owning it; the memo owns this object through FLines.
    explicit TMemoStrings(TCustomMemo* memo) : FMemo(memo) {}

    // Without a window, the stored text is split into a fresh TStringList on every call. With one,
    // the line is read through EM_LINEINDEX, EM_LINELENGTH and EM_GETLINE.
    std::string Get(int index) const override {
        if (!FMemo->HandleAllocated()) {
            TStringList lines;
            lines.SetText(FMemo->GetText());
            if (index < 0 || index >= lines.GetCount()) Error(msg::ListIndexError, index);
            return lines.Get(index);
        }
        // The bound is GetCount, which drops the empty line after a final break, so that line
        // cannot be read.
        if (index < 0 || index >= GetCount()) Error(msg::ListIndexError, index);
        int start = static_cast<int>(FMemo->Perform(EM_LINEINDEX, static_cast<uintptr_t>(index)));
        // EM_LINELENGTH takes a character position rather than a line number, hence the start from
        // EM_LINEINDEX.
        int length = static_cast<int>(FMemo->Perform(EM_LINELENGTH, static_cast<uintptr_t>(start)));
        if (length <= 0) return std::string();
        // EM_GETLINE: the first word of the buffer holds its size.
        std::string buffer(std::max(AnsiBufferSize(length), sizeof(WORD)), '\0');
        *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(std::min<size_t>(buffer.size(), 0xFFFF));
        // EM_GETLINE answers with the number of characters copied and writes no terminating null.
        int copied = static_cast<int>(
            SendText(FMemo, EM_GETLINE, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(buffer.data())));
        // The count is clamped to 0 through size - 1: 5 copied into a 10-byte buffer leaves
        // "hello".
        buffer.resize(static_cast<size_t>(std::clamp(copied, 0, static_cast<int>(buffer.size()) - 1)));
        return buffer;
    }

    // Without a window, the count follows TStringList's splitting of the stored text.
    int GetCount() const override {
        if (!FMemo->HandleAllocated()) {
            TStringList lines;
            lines.SetText(FMemo->GetText());
            return lines.GetCount();
        }
        // For "a\r\nb\r\n" the window reports 3 lines; the last starts at 6 and has length 0, so 2
        // is returned.
        int count = static_cast<int>(FMemo->Perform(EM_GETLINECOUNT));
        // The empty line after a final line break is not a line.
        int last = static_cast<int>(FMemo->Perform(EM_LINEINDEX, static_cast<uintptr_t>(count - 1)));
        // An empty memo reports 1 line whose length is 0, so the count is 0.
        if (FMemo->Perform(EM_LINELENGTH, static_cast<uintptr_t>(last)) == 0) --count;
        return count;
    }

    // Delegates to the memo, which clears by setting empty text, with or without a window.
    void Clear() override { FMemo->Clear(); }

    // Without a window, the stored text is split, one line is removed and the text is set again.
    void Delete(int index) override {
        if (!FMemo->HandleAllocated()) {
            Edit([&](TStringList& lines) {
                if (index < 0 || index >= lines.GetCount()) Error(msg::ListIndexError, index);
                lines.Delete(index);
            });
            return;
        }
        int start = static_cast<int>(FMemo->Perform(EM_LINEINDEX, static_cast<uintptr_t>(index)));
        // A line past the end gives -1 from EM_LINEINDEX and raises the index error.
        if (start < 0 || index < 0) Error(msg::ListIndexError, index);
        int end = static_cast<int>(FMemo->Perform(EM_LINEINDEX, static_cast<uintptr_t>(index + 1)));
        if (end < 0) end = start + static_cast<int>(FMemo->Perform(EM_LINELENGTH, static_cast<uintptr_t>(start)));
        FMemo->Perform(EM_SETSEL, static_cast<uintptr_t>(start), end);
        // Replacing the selection with an empty string removes it from the window.
        SendText(FMemo, EM_REPLACESEL, 0, reinterpret_cast<intptr_t>(""));
    }

    // Without a window, index may equal the count, which appends; with a window, positions come
    // from EM_LINEINDEX.
    void Insert(int index, const std::string& s) override {
        if (!FMemo->HandleAllocated()) {
            Edit([&](TStringList& lines) {
                if (index < 0 || index > lines.GetCount()) Error(msg::ListIndexError, index);
                lines.Insert(index, s);
            });
            return;
        }
        if (index < 0) Error(msg::ListIndexError, index);
        int start = static_cast<int>(FMemo->Perform(EM_LINEINDEX, static_cast<uintptr_t>(index)));
        std::string line;
        if (start >= 0) {
            // An existing line is pushed down: Insert(0, "x") on "a" puts "x\r\n" at offset 0,
            // giving "x\r\na".
            line = s + "\r\n";
        } else {
            // Past the last line: append after it, starting a new line.
            if (index == 0) Error(msg::ListIndexError, index);
            // Appending after line index - 1 requires that line to exist and be non-empty.
            // Insertion moves to its end, and the new text starts with a break: Insert(1, "b") on
            // "a" puts "\r\nb" at offset 1.
            start = static_cast<int>(FMemo->Perform(EM_LINEINDEX, static_cast<uintptr_t>(index - 1)));
            if (start < 0) Error(msg::ListIndexError, index);
            int length = static_cast<int>(FMemo->Perform(EM_LINELENGTH, static_cast<uintptr_t>(start)));
            if (length == 0) Error(msg::ListIndexError, index);
            start += length;
            line = "\r\n" + s;
        }
        // Collapsing the selection at start makes EM_REPLACESEL a pure insertion.
        FMemo->Perform(EM_SETSEL, static_cast<uintptr_t>(start), start);
        SendText(FMemo, EM_REPLACESEL, 0, reinterpret_cast<intptr_t>(line.c_str()));
    }

    // Text reads and writes pass straight to the memo, so the whole content moves in one piece.
    std::string GetText() const override { return FMemo->GetText(); }
    void SetText(const std::string& text) override { FMemo->SetText(text); }

protected:
    // BeginUpdate turns redraw off and the matching EndUpdate turns it back on and repaints.
    // Without a window there is nothing to redraw.
    void SetUpdateState(bool updating) override {
        if (!FMemo->HandleAllocated()) return;
        FMemo->Perform(WM_SETREDRAW, updating ? 0 : 1);
        if (!updating) FMemo->Invalidate();
    }

private:
    // Every windowless change is a round trip: split the memo's text, change the lines, then
    // replace the whole text.
    template <class F>
    void Edit(F change) {
        TStringList lines;
        lines.SetText(FMemo->GetText());
        change(lines);
        FMemo->SetText(lines.GetText());
    }

    TCustomMemo* FMemo;
};
GCL_IMPLEMENT_CLASS(TMemoStrings)

} // namespace

GCL_IMPLEMENT_CLASS(TCustomMemo)

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner), FLines(std::make_unique<TMemoStrings>(this)) {
    FInitialAutoSize = false;
    SetBounds(0, 0, 185, 89);
}

TCustomMemo::~TCustomMemo() = default;

// Copies the contents of value through Assign; the memo keeps its own TMemoStrings.
void TCustomMemo::SetLines(TStrings* value) { FLines->Assign(value); }

void TCustomMemo::SetScrollBars(TScrollStyle value) { StoreAndRecreateWnd(FScrollBars, value); }

void TCustomMemo::SetWordWrap(bool value) { StoreAndRecreateWnd(FWordWrap, value); }

void TCustomMemo::SetAlignment(TAlignment value) { StoreAndRecreateWnd(FAlignment, value); }

// Dropping ES_AUTOHSCROLL under WordWrap makes the edit wrap at its width. Because of that, a
// horizontal scroll bar is only added without wrapping: ssBoth with WordWrap yields only
// WS_VSCROLL.
void TCustomMemo::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    params.Style |= ES_MULTILINE;
    if (FWordWrap) params.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
    switch (FAlignment) {
    case taRightJustify:
        params.Style |= ES_RIGHT;
        break;
    case taCenter:
        params.Style |= ES_CENTER;
        break;
    default:
        break;
    }
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) params.Style |= WS_VSCROLL;
    if ((FScrollBars == ssHorizontal || FScrollBars == ssBoth) && !FWordWrap) params.Style |= WS_HSCROLL;
}

TPoint TCustomMemo::GetCaretPos() {
    if (!HandleAllocated()) return Point(0, 0);
    int start = GetSelStart();
    int line = static_cast<int>(Perform(EM_LINEFROMCHAR, static_cast<uintptr_t>(start)));
    int lineStart = static_cast<int>(Perform(EM_LINEINDEX, static_cast<uintptr_t>(line)));
    return Point(start - lineStart, line);
}

// The inherited handlers run first. Then Enter is swallowed by turning it into '\0' when
// WantReturns is off, so the edit inserts no line.
void TCustomMemo::KeyPress(char& key) {
    inherited::KeyPress(key);
    if (key == '\r' && !FWantReturns) key = '\0';
}

void TCustomMemo::Dispatch(TMessage& message) {
    // Adjusts the default handler's answer. WantTabs decides whether Tab is typed into the memo or
    // moves focus. Without WantReturns, DLGC_WANTALLKEYS is removed so Enter goes to dialog
    // handling.
    if (message.Msg == WM_GETDLGCODE) {
        DefaultHandler(message);
        if (FWantTabs)
            message.Result |= DLGC_WANTTAB;
        else
            message.Result &= ~static_cast<intptr_t>(DLGC_WANTTAB);
        if (!FWantReturns) message.Result &= ~static_cast<intptr_t>(DLGC_WANTALLKEYS);
        return;
    }
    inherited::Dispatch(message);
}

GCL_PUBLISHED(TMemo,
    GCL_STD_CONTROL_PROPS,
    GCL_PROP(Alignment).Default(taLeftJustify),
    GCL_PROP(BorderStyle).Default(bsSingle),
    GCL_PROP(Color).Default(clWindow).Idents(ColorIdents),
    GCL_PROP(Ctl3D).Default(true),
    GCL_PROP(HideSelection).Default(true),
    GCL_PROP(ImeMode).Default(imDontCare),
    GCL_PROP(ImeName),
    GCL_PROP(Lines),
    GCL_PROP(MaxLength).Default(0),
    GCL_PROP(OEMConvert).Default(false),
    GCL_PROP(ParentColor).Default(false),
    GCL_PROP(ParentCtl3D).Default(true),
    GCL_PROP(ReadOnly).Default(false),
    GCL_PROP(ScrollBars).Default(ssNone),
    GCL_PROP(TabOrder),
    GCL_PROP(TabStop).Default(true),
    GCL_PROP(WantReturns).Default(true),
    GCL_PROP(WantTabs).Default(false),
    GCL_PROP(WordWrap).Default(true))

// ---- TButtonControl ----------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TButtonControl)

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {
    // Button controls take caption and double clicks but not csClickEvents.
    SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
}

// WordWrap maps only to BS_MULTILINE, so a change needs a new window.
void TButtonControl::SetWordWrap(bool value) { StoreAndRecreateWnd(FWordWrap, value); }

// Actions attach to buttons through TButtonActionLink.
TBasicActionLinkClass TButtonControl::GetActionLinkClass() const { return TButtonActionLink::StaticClass(); }

void TButtonControl::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    if (FWordWrap) params.Style |= BS_MULTILINE;
}

// ---- TButton -----------------------------------------------------------------------------

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
    // Starts as a 75 by 25 tab stop.
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
}

void TButton::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    CreateSubClass(params, "BUTTON");
    // The first window's look comes from FDefault; later changes come through SetButtonStyle on
    // focus changes.
    params.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::CreateWnd() {
    inherited::CreateWnd();
    // FActive starts matching the style just created, so Enter clicks a Default button from the
    // start.
    FActive = FDefault;
}

// The form's ModalResult is set before the inherited click runs OnClick, so a handler already sees
// it and may change it.
void TButton::Click() {
    if (FModalResult != mrNone) {
        if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
    }
    inherited::Click();
}

void TButton::SetDefault(bool value) {
    if (value == FDefault) return;
    FDefault = value;
    if (!HandleAllocated()) return;
    // With a window on a form, the form re-sends CM_FOCUSCHANGED for its active control, so the
    // styles are worked out as on a real focus change. Off a form, the style is set directly.
    if (TCustomForm* form = GetParentForm(this))
        form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<intptr_t>(form->GetActiveControl()));
    else
        SetButtonStyle(value);
}

// FActive decides whether Enter clicks this button. The low 4 bits of the style hold the
// push-button type, and BM_SETSTYLE, which redraws because lParam is 1, is sent only when they
// differ.
void TButton::SetButtonStyle(bool isDefault) {
    FActive = isDefault;
    if (!HandleAllocated()) return;
    DWORD style = isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if ((static_cast<DWORD>(GetWindowLongA(GetHandle(), GWL_STYLE)) & 0xF) != style)
        Perform(BM_SETSTYLE, style, 1);
}

void TButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_COMMAND:
        // BN_CLICKED becomes Click and is not passed on.
        if (HiWord(message.WParam) == BN_CLICKED) {
            Click();
            return;
        }
        break;
    case CM_DIALOGKEY: {
        uint16_t key = LoWord(message.WParam);
        // Enter clicks the active button and Escape clicks a Cancel button, but only with no
        // Shift, Ctrl or Alt held and when the button can take focus. Result 1 marks the key as
        // used.
        if (((key == VK_RETURN && FActive) || (key == VK_ESCAPE && FCancel)) &&
            KeyDataToShiftState(message.LParam).Empty() && CanFocus()) {
            Click();
            message.Result = 1;
            return;
        }
        break;
    }
    case CM_DIALOGCHAR:
        // A character matching the caption's accelerator clicks the button, provided it can take
        // focus.
        if (IsAccel(static_cast<char>(message.WParam), GetCaption()) && CanFocus()) {
            Click();
            message.Result = 1;
            return;
        }
        break;
    case CM_FOCUSCHANGED: {
        // LParam carries the newly focused control. A focused button becomes the one Enter clicks;
        // focus anywhere else gives that role back to the Default button. The message then goes on
        // to the inherited handling.
        auto* focused = reinterpret_cast<TObject*>(message.LParam);
        if (dynamic_cast<TButton*>(focused))
            SetButtonStyle(focused == this);
        else
            SetButtonStyle(FDefault);
        break;
    }
    default:
        break;
    }
    inherited::Dispatch(message);
}

GCL_PUBLISHED(TButton,
    GCL_STD_CONTROL_PROPS,
    GCL_PROP(Cancel).Default(false),
    GCL_PROP(Caption),
    GCL_PROP(Default).Default(false),
    GCL_PROP(ModalResult).Default(mrNone),
    GCL_PROP(TabOrder),
    GCL_PROP(TabStop).Default(true),
    GCL_PROP(WordWrap).Default(false))

// ---- TCustomCheckBox -------------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TCustomCheckBox)

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {
    // Starts as a 97 by 17 tab stop.
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
}

void TCustomCheckBox::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    CreateSubClass(params, "BUTTON");
    // BS_3STATE makes the window show the state it is told and never change it itself, so every
    // change goes through Toggle and SetState.
    params.Style |= BS_3STATE;
    // Text goes on the left when exactly one of "left-justified" and "right-to-left" holds:
    // taRightJustify under right-to-left puts it on the left.
    if ((FAlignment == taLeftJustify) != UseRightToLeftAlignment()) params.Style |= BS_LEFTTEXT;
}

void TCustomCheckBox::CreateWnd() {
    inherited::CreateWnd();
    // The state cannot travel in style bits, so it is sent once the window exists.
    Perform(BM_SETCHECK, static_cast<uintptr_t>(FState));
}

// Any change of state, even from code, fires Click unless GetClicksDisabled says otherwise;
// setting the same state does nothing.
void TCustomCheckBox::SetState(TCheckBoxState value) {
    if (value == FState) return;
    FState = value;
    if (HandleAllocated()) Perform(BM_SETCHECK, static_cast<uintptr_t>(value));
    if (!GetClicksDisabled()) Click();
}

void TCustomCheckBox::SetAlignment(TAlignment value) { StoreAndRecreateWnd(FAlignment, value); }

// The cycle is unchecked, then grayed when AllowGrayed is set, then checked, then unchecked;
// without AllowGrayed, grayed is skipped.
void TCustomCheckBox::Toggle() {
    switch (FState) {
    case cbUnchecked:
        SetState(FAllowGrayed ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    }
}

void TCustomCheckBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_COMMAND:
        // A click on the window toggles the state, and SetState then raises Click.
        if (HiWord(message.WParam) == BN_CLICKED) {
            Toggle();
            return;
        }
        break;
    case CM_DIALOGCHAR:
        // Focus moves first, and the state toggles only if the box really gained focus.
        if (IsAccel(static_cast<char>(message.WParam), GetCaption()) && CanFocus()) {
            SetFocus();
            if (Focused()) Toggle();
            message.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    inherited::Dispatch(message);
}

GCL_PUBLISHED(TCheckBox,
    GCL_STD_CONTROL_PROPS,
    GCL_PROP(Alignment).Default(taRightJustify),
    GCL_PROP(AllowGrayed).Default(false),
    GCL_PROP(Caption),
    GCL_PROP(Checked).Default(false),
    GCL_PROP(Color).Default(clWindow).Idents(ColorIdents),
    GCL_PROP(ParentColor).Default(true),
    GCL_PROP(State).Default(cbUnchecked),
    GCL_PROP(TabOrder),
    GCL_PROP(TabStop).Default(true),
    GCL_PROP(WordWrap).Default(false))

// ---- TRadioButton -----------------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 113, 17); }

// BS_RADIOBUTTON, not the automatic kind, so the window never checks itself; SetChecked does it
// and unchecks the siblings.
void TRadioButton::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    CreateSubClass(params, "BUTTON");
    params.Style |= BS_RADIOBUTTON;
    if ((FAlignment == taLeftJustify) != UseRightToLeftAlignment()) params.Style |= BS_LEFTTEXT;
}

void TRadioButton::CreateWnd() {
    inherited::CreateWnd();
    // The checked state is sent once the window exists.
    Perform(BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED);
}

// The tab stop follows the checked state, so Tab lands on the checked button of a group. Only
// checking raises Click; unchecking returns right after updating the window.
void TRadioButton::SetChecked(bool value) {
    if (value == FChecked) return;
    FChecked = value;
    SetTabStop(value);
    if (HandleAllocated()) Perform(BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED);
    if (!value) return;
    if (TWinControl* parent = GetParent()) {
        for (int i = 0; i < parent->GetControlCount(); ++i) {
            auto* sibling = dynamic_cast<TRadioButton*>(parent->GetControls(i));
            // Each sibling's SetChecked(false) returns before this loop in its own call, so
            // unchecking causes no further recursion and no clicks.
            if (sibling && sibling != this) sibling->SetChecked(false);
        }
    }
    if (!GetClicksDisabled()) Click();
}

void TRadioButton::SetAlignment(TAlignment value) { StoreAndRecreateWnd(FAlignment, value); }

void TRadioButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_COMMAND:
        switch (HiWord(message.WParam)) {
        case BN_CLICKED:
            // Clicking an already checked button changes nothing, since SetChecked returns when
            // the value is the same.
            SetChecked(true);
            return;
        case BN_DOUBLECLICKED:
            DblClick();
            return;
        default:
            break;
        }
        break;
    case CM_DIALOGCHAR:
        // Focus moves first, and the button is checked only if it really gained focus.
        if (IsAccel(static_cast<char>(message.WParam), GetCaption()) && CanFocus()) {
            SetFocus();
            if (Focused()) SetChecked(true);
            message.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    inherited::Dispatch(message);
}

GCL_PUBLISHED(TRadioButton,
    GCL_STD_CONTROL_PROPS,
    GCL_PROP(Alignment).Default(taRightJustify),
    GCL_PROP(Caption),
    GCL_PROP(Checked).Default(false),
    GCL_PROP(Color).Default(clWindow).Idents(ColorIdents),
    GCL_PROP(ParentColor).Default(true),
    GCL_PROP(TabOrder),
    GCL_PROP(TabStop).Default(false),
    GCL_PROP(WordWrap).Default(false))

// ---- TCustomLabel ----------------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TCustomLabel)

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
    // csOpaque is added to the existing style; the label starts at 65 by 17.
    SetControlStyle(GetControlStyle() | TControlStyle{csOpaque});
    SetBounds(0, 0, 65, 17);
}

// AutoSize is switched on after construction, which runs AdjustBounds through SetAutoSize.
void TCustomLabel::AfterConstruction() {
    inherited::AfterConstruction();
    SetAutoSize(true);
}

std::string TCustomLabel::GetLabelText() { return GetText(); }

// Serves both painting and measuring. With DT_CALCRECT nothing is drawn, and rect comes back as
// the text's measured extent.
void TCustomLabel::DoDrawText(TRect& rect, uint32_t flags) {
    std::string text = GetLabelText();
    // When measuring, empty text or a lone "&" would measure as nothing, so a space is added to
    // give the label a line's height.
    if ((flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == "&"))) text += ' ';
    // Without ShowAccelChar, "&" is drawn literally instead of underlining the next character.
    if (!FShowAccelChar) flags |= DT_NOPREFIX;
    flags = DrawTextBiDiModeFlags(flags);
    TCanvas* canvas = GetCanvas();
    canvas->SetFont(GetFont());
    canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    HDC dc = canvas->GetHandle();
    RECT r = ToRECT(rect);
    // Disabled text is drawn twice, first in highlight shifted 1 pixel right and down, then in
    // shadow at its place, for an engraved look. Measuring skips this.
    if (!GetEnabled() && !(flags & DT_CALCRECT)) {
        OffsetRect(&r, 1, 1);
        SetTextColor(dc, ColorToColorRef(clBtnHighlight));
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
        OffsetRect(&r, -1, -1);
        SetTextColor(dc, ColorToColorRef(clBtnShadow));
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
    } else {
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
    }
    // Under DT_CALCRECT, r now holds the measured size, which goes back to the caller.
    rect = FromRECT(r);
}

namespace {

// Anything other than right or centre justification draws left-aligned.
uint32_t AlignmentFlags(TAlignment alignment) noexcept {
    switch (alignment) {
    case taRightJustify:
        return DT_RIGHT;
    case taCenter:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

} // namespace

// The background is filled unless the label is transparent; the brush is then cleared so drawing
// the text paints no background of its own.
void TCustomLabel::Paint() {
    TCanvas* canvas = GetCanvas();
    TRect client = GetClientRect();
    if (!FTransparent) {
        canvas->GetBrush()->SetColor(GetColor());
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->FillRect(client);
    }
    canvas->GetBrush()->SetStyle(bsClear);
    uint32_t flags = DT_EXPANDTABS | AlignmentFlags(FAlignment) | (FWordWrap ? DT_WORDBREAK : 0);
    TRect rect = client;
    // For bottom and centre layouts the text is measured on a copy first. A client 40 high with
    // text 16 high shifts it down 24 at the bottom, or 12 when centred.
    if (FLayout != tlTop) {
        TRect calc = client;
        DoDrawText(calc, flags | DT_CALCRECT);
        int offset = client.Height() - calc.Height();
        if (FLayout == tlCenter) offset /= 2;
        rect.Top += offset;
    }
    DoDrawText(rect, flags);
}

// Skipped while loading (Loaded calls it afterwards) and when AutoSize is off. Measuring happens
// on a screen DC, so it works whether or not the label can paint yet.
void TCustomLabel::AdjustBounds() {
    if (IsLoading(this) || !GetAutoSize()) return;
    TRect rect = GetClientRect();
    auto* canvas = static_cast<TControlCanvas*>(GetCanvas());
    // The screen DC is released only after the scope has detached the canvas from it.
    HDC dc = GetDC(nullptr);
    {
        TCanvasOnDC scope(*canvas, dc, nullptr, nullptr);
        DoDrawText(rect, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0));
    }
    ReleaseDC(nullptr, dc);
    int x = GetLeft();
    TAlignment alignment = FAlignment;
    // Under right-to-left alignment, left and right justification swap, so the anchored edge
    // follows the reading direction.
    if (UseRightToLeftAlignment()) {
        if (alignment == taLeftJustify)
            alignment = taRightJustify;
        else if (alignment == taRightJustify)
            alignment = taLeftJustify;
    }
    // The edge the text is aligned to stays put. Width 100 and a measured 60 move a
    // right-justified label 40 to the right, or a centred one 20.
    if (alignment == taRightJustify) x += GetWidth() - rect.Right;
    if (alignment == taCenter) x += (GetWidth() - rect.Right) / 2;
    // The measured right and bottom become the new width and height.
    SetBounds(x, GetTop(), rect.Right, rect.Bottom);
}

// Turning AutoSize on resizes at once; setting the same value does nothing.
void TCustomLabel::SetAutoSize(bool value) {
    if (value == GetAutoSize()) return;
    inherited::SetAutoSize(value);
    AdjustBounds();
}

// Runs the AdjustBounds that was skipped while loading.
void TCustomLabel::Loaded() {
    inherited::Loaded();
    AdjustBounds();
}

// Alignment, Layout and ShowAccelChar only repaint; they do not go through AdjustBounds.
void TCustomLabel::SetAlignment(TAlignment value) { StoreAndInvalidate(FAlignment, value); }

void TCustomLabel::SetLayout(TTextLayout value) { StoreAndInvalidate(FLayout, value); }

void TCustomLabel::SetShowAccelChar(bool value) { StoreAndInvalidate(FShowAccelChar, value); }

// Transparency is applied through ApplyTransparent only when the value changes.
void TCustomLabel::SetTransparent(bool value) {
    if (value == FTransparent) return;
    FTransparent = value;
    ApplyTransparent(value);
}

// Wrapping changes the measured size, so the bounds are recomputed before the repaint.
void TCustomLabel::SetWordWrap(bool value) {
    if (value == FWordWrap) return;
    FWordWrap = value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::Dispatch(TMessage& message) {
    switch (message.Msg) {
    // A text change repaints and resizes without passing the message on.
    case CM_TEXTCHANGED:
        Invalidate();
        AdjustBounds();
        break;
    // The inherited handling applies the new font first, so AdjustBounds measures with it.
    case CM_FONTCHANGED:
        inherited::Dispatch(message);
        AdjustBounds();
        break;
    case CM_DIALOGCHAR: {
        // Focus moves to FocusControl only when all of these hold: the label is enabled, it shows
        // accelerators, the character matches its caption and the target can take focus. Only then
        // is Result set to 1. The message is not passed on in either case.
        TWinControl* focus = FFocusControl.Get();
        if (focus && GetEnabled() && FShowAccelChar && IsAccel(static_cast<char>(message.WParam), GetCaption()) &&
            focus->CanFocus()) {
            focus->SetFocus();
            message.Result = 1;
        }
        break;
    }
    default:
        inherited::Dispatch(message);
        break;
    }
}

// TLabel lists the common properties itself instead of using GCL_STD_CONTROL_PROPS, adding the
// label's own text and layout properties.
GCL_PUBLISHED(TLabel,
    GCL_PROP(Align).Default(alNone),
    GCL_PROP(Alignment).Default(taLeftJustify),
    GCL_PROP(Anchors).Default(TAnchors{akLeft, akTop}),
    GCL_PROP(AutoSize).Default(true),
    GCL_PROP(BiDiMode).Default(bdLeftToRight),
    GCL_PROP(Caption),
    GCL_PROP(Color).Default(clWindow).Idents(ColorIdents),
    GCL_PROP(Constraints),
    GCL_PROP(DragCursor).Default(crDrag),
    GCL_PROP(DragKind).Default(dkDrag),
    GCL_PROP(DragMode).Default(dmManual),
    GCL_PROP(Enabled).Default(true),
    GCL_PROP(FocusControl),
    GCL_PROP(Font),
    GCL_PROP(Layout).Default(tlTop),
    GCL_PROP(ParentBiDiMode).Default(true),
    GCL_PROP(ParentColor).Default(true),
    GCL_PROP(ParentFont).Default(true),
    GCL_PROP(ParentShowHint).Default(true),
    GCL_PROP(ShowAccelChar).Default(true),
    GCL_PROP(ShowHint).Default(false),
    GCL_PROP(Transparent).Default(false),
    GCL_PROP(Visible).Default(true),
    GCL_PROP(WordWrap).Default(false))

// ---- TCustomListControl ------------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TCustomListControl)

void TCustomListControl::MoveSelection(TCustomListControl* destination) {
    // The copy comes first so the destination receives the items while they still exist here; both
    // steps are the subclass's own.
    CopySelection(destination);
    DeleteSelected();
}

// ---- TListBoxStrings -------------------------------------------------------------------------------

int MovedItemIndex(int itemIndex, int curIndex, int newIndex) noexcept {
    // Gives the current item's index after moving curIndex to newIndex: the moved item follows,
    // and the items in between shift by one. Moving 2 to 5 turns 4 into 3; moving 5 to 2 turns 3
    // into 4; 0 stays 0.
    if (itemIndex == curIndex) return newIndex;
    if (itemIndex > curIndex && itemIndex <= newIndex) return itemIndex - 1;
    if (itemIndex < curIndex && itemIndex >= newIndex) return itemIndex + 1;
    return itemIndex;
}

// The items of a list or combo box while it has a window are the window's
// own: the shared reading, searching and update state of both.
class TWindowItemStrings : public TStrings {
    GCL_CLASS(TWindowItemStrings, TStrings)
public:
    // Keeps the control without owning it; list and combo boxes own their own strings objects.
    explicit TWindowItemStrings(TWinControl* control) : FControl(control) {}

protected:
    // Item Index's text, by the window's length and text messages.
    std::string ReadItemText(UINT lengthMsg, UINT textMsg, int index) const {
        // A negative length is the window's error answer, and it raises the index error.
        int length = static_cast<int>(SendText(FControl, lengthMsg, static_cast<uintptr_t>(index)));
        if (length < 0) Error(msg::ListIndexError, index);
        std::string text(AnsiBufferSize(length), '\0');
        int copied = static_cast<int>(
            SendText(FControl, textMsg, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(text.data())));
        if (copied < 0) Error(msg::ListIndexError, index);
        // The result is cut to the count copied, and never past size - 1, so the terminating null
        // is left out.
        text.resize(static_cast<size_t>(std::min(copied, static_cast<int>(text.size()) - 1)));
        return text;
    }

    // Case-insensitive, as the window searches.
    int FindExact(UINT findMsg, const std::string& s) const {
        // A start index of -1 makes the window search the whole list from the top; it answers -1
        // when nothing matches.
        return static_cast<int>(
            SendText(FControl, findMsg, static_cast<uintptr_t>(-1), reinterpret_cast<intptr_t>(s.c_str())));
    }

    // The current item's index once item Deleted is gone from the saved items.
    static int IndexAfterDelete(int current, int deleted) noexcept {
        // Deleting item 2 turns current index 4 into 3, leaves 1 as 1, and makes current index 2
        // itself into -1.
        if (current == deleted) return -1;
        return current > deleted ? current - 1 : current;
    }

    // BeginUpdate turns redraw off and the matching EndUpdate turns it on and repaints; without a
    // window it does nothing.
    void SetUpdateState(bool updating) override {
        if (!FControl->HandleAllocated()) return;
        FControl->Perform(WM_SETREDRAW, updating ? 0 : 1);
        if (!updating) FControl->Invalidate();
    }

private:
    TWinControl* FControl;
};
GCL_IMPLEMENT_CLASS(TWindowItemStrings)

// The items of a list box: LB_ messages through the list box's Perform
// while it has a window, its saved items otherwise.
class TListBoxStrings : public TWindowItemStrings {
    GCL_CLASS(TListBoxStrings, TWindowItemStrings)
public:
    // The same list box serves as the control for the shared window reading.
    explicit TListBoxStrings(TCustomListBox* listBox) : TWindowItemStrings(listBox), FListBox(listBox) {}

    std::string Get(int index) const override {
        TCustomListBox* lb = FListBox;
        // Bounds are checked against GetCount, which is the window's count or FSavedCount, since a
        // virtual list keeps no items.
        if (lb->IsVirtual()) {
            // The texts of a virtual list come from DoGetData, window or
            // not: a window made Unicode would answer LB_GETTEXT with wide
            // characters, which an 8-bit buffer cannot hold.
            if (index < 0 || index >= lb->GetCount()) Error(msg::ListIndexError, index);
            return lb->DoGetData(index);
        }
        // Without a window the text comes from the saved items that DestroyWnd filled.
        if (!lb->HandleAllocated()) {
            if (index < 0 || index >= static_cast<int>(lb->FSaved.size())) Error(msg::ListIndexError, index);
            return lb->FSaved[static_cast<size_t>(index)].Text;
        }
        return ReadItemText(LB_GETTEXTLEN, LB_GETTEXT, index);
    }

    // The count comes from the list box, so it follows the same window-or-saved rule.
    int GetCount() const override { return FListBox->GetCount(); }

    // A virtual list has no per-item data and always answers null.
    TObject* GetObject(int index) const override {
        if (FListBox->IsVirtual()) return nullptr;
        if (!FListBox->HandleAllocated()) {
            if (index < 0 || index >= static_cast<int>(FListBox->FSaved.size())) Error(msg::ListIndexError, index);
            return FListBox->FSaved[static_cast<size_t>(index)].Data;
        }
        if (index < 0 || index >= GetCount()) Error(msg::ListIndexError, index);
        return FListBox->GetItemData(index);
    }

    // Virtual lists ignore data; otherwise the index is checked before SetItemData.
    void PutObject(int index, TObject* object) override {
        if (FListBox->IsVirtual()) return;
        if (index < 0 || index >= GetCount()) Error(msg::ListIndexError, index);
        FListBox->SetItemData(index, object);
    }

    // Virtual lists cannot add and answer -1. Without a window, the item goes into FSaved at its
    // sorted place. With one, LB_ADDSTRING places it, and Dispatch calls ItemInserted.
    int Add(const std::string& s) override {
        TCustomListBox* lb = FListBox;
        if (lb->IsVirtual()) return -1;
        if (!lb->HandleAllocated()) {
            int index = lb->SavedInsertPosition(s);
            lb->FSaved.insert(lb->FSaved.begin() + index, TCustomListBox::TSavedItem{s});
            // An insertion at or before the saved current item pushes it down: index 3 with an
            // insert at 2 becomes 4.
            if (lb->FSavedItemIndex >= index) ++lb->FSavedItemIndex;
            lb->ItemInserted(index);
            return index;
        }
        int index = static_cast<int>(SendText(lb, LB_ADDSTRING, 0, reinterpret_cast<intptr_t>(s.c_str())));
        if (index < 0) throw EOutOfResources(msg::LineInsertError);
        return index;
    }

    // Without a window, index may equal the count, which appends. The item goes exactly at index,
    // sorted or not.
    void Insert(int index, const std::string& s) override {
        TCustomListBox* lb = FListBox;
        if (lb->IsVirtual()) return;
        if (!lb->HandleAllocated()) {
            if (index < 0 || index > static_cast<int>(lb->FSaved.size())) Error(msg::ListIndexError, index);
            lb->FSaved.insert(lb->FSaved.begin() + index, TCustomListBox::TSavedItem{s});
            if (lb->FSavedItemIndex >= index) ++lb->FSavedItemIndex;
            lb->ItemInserted(index);
            return;
        }
        // The system list box puts LB_INSERTSTRING items at the given index even when LBS_SORT is
        // set.
        if (SendText(lb, LB_INSERTSTRING, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(s.c_str())) < 0)
            throw EOutOfResources(msg::LineInsertError);
    }

    // Without a window a virtual list ignores the call. Otherwise the saved item is erased, and
    // the saved current index is adjusted by IndexAfterDelete.
    void Delete(int index) override {
        TCustomListBox* lb = FListBox;
        if (!lb->HandleAllocated()) {
            if (lb->IsVirtual()) return;
            if (index < 0 || index >= static_cast<int>(lb->FSaved.size())) Error(msg::ListIndexError, index);
            lb->FSaved.erase(lb->FSaved.begin() + index);
            lb->FSavedItemIndex = IndexAfterDelete(lb->FSavedItemIndex, index);
            lb->ItemDeleted(index);
            return;
        }
        lb->Perform(LB_DELETESTRING, static_cast<uintptr_t>(index));
    }

    // Without a window everything saved resets, including a virtual count and the top index. With
    // one, LB_RESETCONTENT is sent, and Dispatch calls ItemsCleared.
    void Clear() override {
        TCustomListBox* lb = FListBox;
        if (!lb->HandleAllocated()) {
            lb->FSaved.clear();
            lb->FSavedCount = 0;
            lb->FSavedItemIndex = -1;
            lb->FSavedTopIndex = 0;
            lb->ItemsCleared();
            return;
        }
        lb->Perform(LB_RESETCONTENT);
    }

    // Replaces the text, keeping the item's data, its other state and
    // the current item.
    void Put(int index, const std::string& s) override {
        if (FListBox->IsVirtual()) return;
        int itemIndex = FListBox->GetItemIndex();
        // TFlagScope holds FMoving set for the delete and reinsert, and the data is read before
        // the item is deleted.
        TFlagScope moving(FListBox->FMoving);
        TObject* data = GetObject(index);
        Delete(index);
        InsertObject(index, s, data);
        // The current index is put back afterwards, because the delete may have cleared it.
        FListBox->SetItemIndex(itemIndex);
    }

    // Moves an item with its data and state; the current item follows it.
    void Move(int curIndex, int newIndex) override {
        // Virtual lists and moves onto the same place are ignored.
        if (FListBox->IsVirtual() || curIndex == newIndex) return;
        int itemIndex = FListBox->GetItemIndex();
        {
            // The item is read, deleted and reinserted inside the update scope; the current index
            // is set only after the scope closes.
            TStringsUpdate update(*this);
            TFlagScope moving(FListBox->FMoving);
            std::string text = Get(curIndex);
            TObject* data = GetObject(curIndex);
            Delete(curIndex);
            InsertObject(newIndex, text, data);
        }
        // A current item at 1 that is moved from 1 to 3 ends at 3.
        FListBox->SetItemIndex(MovedItemIndex(itemIndex, curIndex, newIndex));
    }

    // Two moves swap the items. For index1 1 and index2 4 on a b c d e, Move(4, 1) gives a e b c
    // d, then Move(2, 4) gives a e c d b.
    void Exchange(int index1, int index2) override {
        if (index1 == index2) return;
        if (index1 > index2) std::swap(index1, index2);
        int itemIndex = FListBox->GetItemIndex();
        Move(index2, index1);
        Move(index1 + 1, index2);
        // The current index is worked out from its value before both moves, overriding what each
        // Move set: 1 becomes 4 in the example.
        if (itemIndex == index1)
            itemIndex = index2;
        else if (itemIndex == index2)
            itemIndex = index1;
        FListBox->SetItemIndex(itemIndex);
    }

    int IndexOf(const std::string& s) const override {
        // With a window and real items, the window's exact search is used; otherwise the generic
        // TStrings search runs over Get.
        if (FListBox->HandleAllocated() && !FListBox->IsVirtual()) return FindExact(LB_FINDSTRINGEXACT, s);
        return TStrings::IndexOf(s);
    }

private:
    TCustomListBox* FListBox;
};
GCL_IMPLEMENT_CLASS(TListBoxStrings)

// ---- TCustomListBox ---------------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TCustomListBox)

TCustomListBox::TCustomListBox(TComponent* owner)
    : TCustomListControl(owner),
      FItems(std::make_unique<TListBoxStrings>(this)),
      FCanvas(std::make_unique<TControlCanvas>()) {
    // The canvas is bound to this control and is what owner drawing paints on.
    FCanvas->SetControl(this);
    // Starts as a 121 by 97 tab stop with a single border and its own colour.
    SetControlStyle(TControlStyle{csSetCaption});
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetParentColor(false);
    SetBorderStyle(bsSingle);
}

TCustomListBox::~TCustomListBox() = default;

TStrings* TCustomListBox::GetItems() const noexcept { return FItems.get(); }

// Copies the contents of value through Assign; the list box keeps its own TListBoxStrings.
void TCustomListBox::SetItems(TStrings* value) { FItems->Assign(value); }

TCanvas* TCustomListBox::GetCanvas() const noexcept { return FCanvas.get(); }

// Virtual styles become fixed owner-draw lists with LBS_NODATA, so the window stores no text or
// data, only a count.
void TCustomListBox::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    CreateSubClass(params, "LISTBOX");
    params.Style |= WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY;
    switch (FStyle) {
    case lbOwnerDrawFixed:
        params.Style |= LBS_OWNERDRAWFIXED;
        break;
    case lbOwnerDrawVariable:
        params.Style |= LBS_OWNERDRAWVARIABLE;
        break;
    case lbVirtual:
    case lbVirtualOwnerDraw:
        params.Style |= LBS_OWNERDRAWFIXED | LBS_NODATA;
        break;
    default:
        break;
    }
    // Only lists that store strings get LBS_HASSTRINGS and LBS_SORT, since a no-data list has
    // nothing to sort.
    if (!IsVirtual()) {
        params.Style |= LBS_HASSTRINGS;
        if (FSorted) params.Style |= LBS_SORT;
    }
    if (!FIntegralHeight) params.Style |= LBS_NOINTEGRALHEIGHT;
    // MultiSelect picks extended selection (Shift and Ctrl) or simple selection (each click
    // toggles), depending on ExtendedSelect.
    if (FMultiSelect) params.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
    if (FColumns > 0) params.Style |= LBS_MULTICOLUMN;
    if (FTabWidth != 0) params.Style |= LBS_USETABSTOPS;
    // The scroll bars appear when needed.
    params.Style &= ~static_cast<DWORD>(WS_HSCROLL);
    // Dropping CS_HREDRAW and CS_VREDRAW keeps a resize from repainting the whole list.
    params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TCustomListBox::CreateWnd() {
    inherited::CreateWnd();
    // FRestoring stays set while saved items are put back, so Dispatch does not report them
    // through the ItemInserted hooks.
    TFlagScope restoring(FRestoring);
    if (FTabWidth != 0) {
        int width = FTabWidth;
        // With a single tab stop, the list box repeats that spacing across the line.
        Perform(LB_SETTABSTOPS, 1, reinterpret_cast<intptr_t>(&width));
    }
    // Each column gets an equal share of the width: 121 over 2 columns gives 60.
    if (FColumns > 0) Perform(LB_SETCOLUMNWIDTH, static_cast<uintptr_t>(GetWidth() / FColumns));
    if (IsVirtual()) {
        // A virtual list gets back only its count.
        Perform(LB_SETCOUNT, static_cast<uintptr_t>(FSavedCount));
    } else {
        // Swapping empties FSaved before the window is filled, so the items live in one place at a
        // time.
        std::vector<TSavedItem> saved;
        saved.swap(FSaved);
        for (size_t i = 0; i < saved.size(); ++i) {
            // Inserting at position i keeps the saved order, sorted or not, and a failed insertion
            // is skipped.
            int index = static_cast<int>(
                SendText(this, LB_INSERTSTRING, i, reinterpret_cast<intptr_t>(saved[i].Text.c_str())));
            if (index < 0) continue;
            if (saved[i].Data) SetItemData(index, saved[i].Data);
            // Per-item selection is restored only for multi-select lists; a single selection comes
            // back through FSavedItemIndex.
            if (FMultiSelect && saved[i].Selected) Perform(LB_SETSEL, 1, index);
        }
    }
    // The current and top items are applied once all items are in, and then reset to "none saved".
    if (FSavedItemIndex >= 0) SetItemIndex(FSavedItemIndex);
    if (FSavedTopIndex > 0) Perform(LB_SETTOPINDEX, static_cast<uintptr_t>(FSavedTopIndex));
    FSavedItemIndex = -1;
    FSavedTopIndex = 0;
}

// Every item's text, data and multi-select flag are read while the window still exists; a virtual
// list saves only its count. The canvas drops its handle before the window goes.
void TCustomListBox::DestroyWnd() {
    if (HandleAllocated()) {
        int count = GetCount();
        if (IsVirtual()) {
            FSavedCount = count;
        } else {
            std::vector<TSavedItem> saved(static_cast<size_t>(std::max(count, 0)));
            for (int i = 0; i < count; ++i) {
                TSavedItem& item = saved[static_cast<size_t>(i)];
                item.Text = FItems->Get(i);
                item.Data = GetItemData(i);
                item.Selected = FMultiSelect && Perform(LB_GETSEL, static_cast<uintptr_t>(i)) > 0;
            }
            FSaved.swap(saved);
        }
        FSavedItemIndex = GetItemIndex();
        FSavedTopIndex = GetTopIndex();
    }
    FCanvas->FreeHandle();
    inherited::DestroyWnd();
}

// The handle is destroyed before FStyle changes, so DestroyWnd saves items in the old style's
// form. Between virtual and non-virtual styles, everything saved is then dropped.
void TCustomListBox::SetStyle(TListBoxStyle value) {
    if (value == FStyle) return;
    bool wasVirtual = IsVirtual();
    if (HandleAllocated()) {
        DestroyHandle();
    }
    FStyle = value;
    if (wasVirtual != IsVirtual()) {
        // Items and a virtual count do not convert into each other.
        FSaved.clear();
        FSavedCount = 0;
        FSavedItemIndex = -1;
        FSavedTopIndex = 0;
        ItemsCleared();
    }
    UpdateControlState();
}

// A standard list asks the window, whose height follows the font; owner-draw and virtual lists use
// FItemHeight.
int TCustomListBox::GetItemHeight() {
    if (HandleAllocated() && FStyle == lbStandard) return static_cast<int>(Perform(LB_GETITEMHEIGHT));
    return FItemHeight;
}

void TCustomListBox::SetItemHeight(int value) {
    // Values of 0 or less are ignored. Only owner-draw lists are recreated, because their heights
    // come from CNMeasureItem when the window is built.
    if (value <= 0 || value == FItemHeight) return;
    FItemHeight = value;
    if (IsOwnerDraw()) RecreateWnd();
}

void TCustomListBox::SetMultiSelect(bool value) { StoreAndRecreateWnd(FMultiSelect, value); }

void TCustomListBox::SetExtendedSelect(bool value) { StoreAndRecreateWnd(FExtendedSelect, value); }

void TCustomListBox::SetSorted(bool value) {
    if (value == FSorted) return;
    FSorted = value;
    // Turning sorting off, or any change on a virtual list, only rebuilds the window with the new
    // style.
    if (!value || IsVirtual()) {
        RecreateWnd();
        return;
    }
    // Sort what is there now: the items move with their data, selection
    // and state.
    int count = GetCount();
    std::vector<TSavedItem> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        items[static_cast<size_t>(i)].Text = FItems->Get(i);
        items[static_cast<size_t>(i)].Data = FItems->GetObject(i);
        items[static_cast<size_t>(i)].Selected = GetSelected(i);
    }
    // order[i] holds the old index of the item that goes to place i. Texts c, a, b give order 1,
    // 2, 0, so the current item at 0 ("c") moves to 2.
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable and compares with lstrcmpiA, ignoring case, so equal texts keep their
    // order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return lstrcmpiA(items[static_cast<size_t>(a)].Text.c_str(), items[static_cast<size_t>(b)].Text.c_str()) < 0;
    });
    int itemIndex = GetItemIndex();
    int newItemIndex = -1;
    std::vector<TSavedItem> sorted;
    sorted.reserve(items.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(items[static_cast<size_t>(order[i])]);
        if (order[i] == itemIndex) newItemIndex = static_cast<int>(i);
    }
    // ItemsReordered receives the order map before the items are replaced.
    ItemsReordered(order);
    // The handle must go before FSaved is assigned, because DestroyWnd overwrites FSaved with the
    // window's unsorted items.
    if (HandleAllocated()) DestroyHandle();
    FSaved = std::move(sorted);
    FSavedItemIndex = newItemIndex;
    FSavedTopIndex = 0;
    // Any new window is filled from the sorted FSaved by CreateWnd, with the current item carried
    // over as newItemIndex.
    UpdateControlState();
}

void TCustomListBox::SetIntegralHeight(bool value) { StoreAndRecreateWnd(FIntegralHeight, value); }

// LBS_MULTICOLUMN changes only when moving between zero and non-zero, which needs a new window.
// Otherwise only the width changes: going from 2 to 3 columns on width 121 sets 40.
void TCustomListBox::SetColumns(int value) {
    value = std::max(value, 0);
    if (value == FColumns) return;
    bool styleChanges = (value == 0) != (FColumns == 0);
    FColumns = value;
    if (styleChanges)
        RecreateWnd();
    else if (HandleAllocated())
        Perform(LB_SETCOLUMNWIDTH, static_cast<uintptr_t>(GetWidth() / FColumns));
}

// Negative widths become 0, and the window is always rebuilt because LBS_USETABSTOPS depends on
// the value.
void TCustomListBox::SetTabWidth(int value) {
    value = std::max(value, 0);
    if (value == FTabWidth) return;
    FTabWidth = value;
    RecreateWnd();
}

// Without a window, a virtual list reports its saved count and any other list reports its saved
// items.
int TCustomListBox::GetCount() {
    if (HandleAllocated()) return static_cast<int>(Perform(LB_GETCOUNT));
    return IsVirtual() ? FSavedCount : static_cast<int>(FSaved.size());
}

// Only virtual lists accept a count, and negative counts become 0. With a window, LB_SETCOUNT is
// sent and Dispatch calls ItemCountSet. Without one, the saved current item is dropped if it falls
// beyond the new count.
void TCustomListBox::SetCount(int value) {
    if (!IsVirtual()) throw EInvalidOperation(Format(msg::ListBoxMustBeVirtual, {GetName()}));
    value = std::max(value, 0);
    if (HandleAllocated()) {
        Perform(LB_SETCOUNT, static_cast<uintptr_t>(value));
        return;
    }
    FSavedCount = value;
    if (FSavedItemIndex >= value) FSavedItemIndex = -1;
    ItemCountSet(value);
}

// Without a window an out-of-range saved index reads as -1. A multi-select list reports its caret
// item, which need not be selected.
int TCustomListBox::GetItemIndex() {
    if (!HandleAllocated()) return FSavedItemIndex < GetCount() ? FSavedItemIndex : -1;
    return static_cast<int>(Perform(FMultiSelect ? LB_GETCARETINDEX : LB_GETCURSEL));
}

// Without a window an out-of-range value is stored as -1. In a multi-select list only the caret
// moves, leaving the selection as it was.
void TCustomListBox::SetItemIndex(int value) {
    if (!HandleAllocated()) {
        FSavedItemIndex = value >= 0 && value < GetCount() ? value : -1;
        return;
    }
    if (GetItemIndex() == value) return;
    if (FMultiSelect)
        Perform(LB_SETCARETINDEX, static_cast<uintptr_t>(value), 0);
    else
        Perform(LB_SETCURSEL, static_cast<uintptr_t>(value));
}

int TCustomListBox::GetTopIndex() {
    if (!HandleAllocated()) return FSavedTopIndex;
    return static_cast<int>(Perform(LB_GETTOPINDEX));
}

// Without a window a negative top index is stored as 0.
void TCustomListBox::SetTopIndex(int value) {
    if (!HandleAllocated()) {
        FSavedTopIndex = std::max(value, 0);
        return;
    }
    if (GetTopIndex() != value) Perform(LB_SETTOPINDEX, static_cast<uintptr_t>(value));
}

// Indices outside the count raise EListError. Without a window, a single-select or virtual list
// counts only the saved current item as selected.
bool TCustomListBox::GetSelected(int index) {
    if (index < 0 || index >= GetCount()) throw EListError(Format(msg::ListIndexError, {index}));
    if (!HandleAllocated()) {
        if (FMultiSelect && !IsVirtual()) return FSaved[static_cast<size_t>(index)].Selected;
        return index == FSavedItemIndex;
    }
    return Perform(LB_GETSEL, static_cast<uintptr_t>(index)) > 0;
}

// Deselecting a single-select list clears the current item only when it is the one given.
void TCustomListBox::SetSelected(int index, bool value) {
    if (index < 0 || index >= GetCount()) throw EListError(Format(msg::ListIndexError, {index}));
    if (!HandleAllocated()) {
        if (FMultiSelect && !IsVirtual())
            FSaved[static_cast<size_t>(index)].Selected = value;
        else if (value)
            FSavedItemIndex = index;
        else if (FSavedItemIndex == index)
            FSavedItemIndex = -1;
        return;
    }
    if (FMultiSelect) {
        Perform(LB_SETSEL, value ? 1 : 0, index);
    } else if (value) {
        SetItemIndex(index);
    } else if (GetItemIndex() == index) {
        SetItemIndex(-1);
    }
}

// A single-select list answers -1; without a window the saved flags are counted.
int TCustomListBox::GetSelCount() {
    if (!FMultiSelect) return -1;
    if (HandleAllocated()) return static_cast<int>(Perform(LB_GETSELCOUNT));
    return static_cast<int>(std::count_if(FSaved.begin(), FSaved.end(), [](const TSavedItem& i) { return i.Selected; }));
}

// Virtual lists always answer null. With a window an LB_ERR answer raises EListError.
TObject* TCustomListBox::GetItemData(int index) {
    if (IsVirtual()) return nullptr;
    if (!HandleAllocated()) {
        if (index < 0 || index >= static_cast<int>(FSaved.size())) throw EListError(Format(msg::ListIndexError, {index}));
        return FSaved[static_cast<size_t>(index)].Data;
    }
    intptr_t data = Perform(LB_GETITEMDATA, static_cast<uintptr_t>(index));
    if (data == LB_ERR) throw EListError(Format(msg::ListIndexError, {index}));
    return reinterpret_cast<TObject*>(data);
}

// Virtual lists ignore data, and an LB_ERR answer from the window raises EListError.
void TCustomListBox::SetItemData(int index, TObject* data) {
    if (IsVirtual()) return;
    if (!HandleAllocated()) {
        if (index < 0 || index >= static_cast<int>(FSaved.size())) throw EListError(Format(msg::ListIndexError, {index}));
        FSaved[static_cast<size_t>(index)].Data = data;
        return;
    }
    if (Perform(LB_SETITEMDATA, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(data)) == LB_ERR)
        throw EListError(Format(msg::ListIndexError, {index}));
}

void TCustomListBox::AddItem(const std::string& item, TObject* object) { FItems->AddObject(item, object); }

void TCustomListBox::Clear() { FItems->Clear(); }

// A multi-select list deselects each item in turn; a single-select list just clears the current
// item.
void TCustomListBox::ClearSelection() {
    if (FMultiSelect) {
        for (int i = 0; i < GetCount(); ++i) SetSelected(i, false);
    } else {
        SetItemIndex(-1);
    }
}

// Selected items are appended to destination in list order with their data; a null destination
// does nothing.
void TCustomListBox::CopySelection(TCustomListControl* destination) {
    if (!destination) return;
    if (FMultiSelect) {
        for (int i = 0; i < GetCount(); ++i)
            if (GetSelected(i)) destination->AddItem(FItems->Get(i), FItems->GetObject(i));
    } else {
        int index = GetItemIndex();
        if (index >= 0) destination->AddItem(FItems->Get(index), FItems->GetObject(index));
    }
}

// Deleting from the end keeps the indices still to visit valid: with 1 and 3 selected, 3 goes
// first, then 1.
void TCustomListBox::DeleteSelected() {
    if (FMultiSelect) {
        for (int i = GetCount() - 1; i >= 0; --i)
            if (GetSelected(i)) FItems->Delete(i);
    } else {
        int index = GetItemIndex();
        if (index >= 0) FItems->Delete(index);
    }
}

// Single-select lists are left unchanged.
void TCustomListBox::SelectAll() {
    if (!FMultiSelect) return;
    for (int i = 0; i < GetCount(); ++i) SetSelected(i, true);
}

// Items are walked from the top visible one, and the first whose rectangle holds pos wins. A miss
// inside the client area answers count when existing is false, the place after the last item.
// Outside the client area, or without a window, the answer is -1.
int TCustomListBox::ItemAtPos(TPoint pos, bool existing) {
    if (HandleAllocated() && PtInRect(GetClientRect(), pos)) {
        int count = GetCount();
        for (int index = GetTopIndex(); index < count; ++index) {
            RECT r{};
            Perform(LB_GETITEMRECT, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(&r));
            if (PtInRect(&r, POINT{pos.X, pos.Y})) return index;
        }
        if (!existing) return count;
    }
    return -1;
}

// An invalid index or a missing window yields an empty rectangle.
TRect TCustomListBox::ItemRect(int index) {
    RECT r{};
    if (HandleAllocated() && index >= 0 && index < GetCount())
        Perform(LB_GETITEMRECT, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(&r));
    return FromRECT(r);
}

// Without an OnData handler every item's text is empty.
std::string TCustomListBox::DoGetData(int index) {
    std::string data;
    if (OnData) OnData(this, index, data);
    return data;
}

// Unsorted lists append. Sorted ones insert after the last item that does not compare greater,
// ignoring case, so equal texts keep insertion order: "banana" into apple, Cherry goes at 1.
int TCustomListBox::SavedInsertPosition(const std::string& text) const {
    if (!FSorted) return static_cast<int>(FSaved.size());
    auto it = std::upper_bound(FSaved.begin(), FSaved.end(), text, [](const std::string& s, const TSavedItem& item) {
        return lstrcmpiA(s.c_str(), item.Text.c_str()) < 0;
    });
    return static_cast<int>(it - FSaved.begin());
}

// An OnDrawItem handler replaces the default drawing entirely. An index past the count draws
// background only.
void TCustomListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    bool hasText = index < GetCount();
    DrawListItemText(this, FCanvas.get(), rect, hasText ? FItems->Get(index) : std::string(), hasText);
}

void TCustomListBox::MeasureItem(int index, int& height) {
    if (OnMeasureItem) OnMeasureItem(this, index, height);
}

// The item hooks do nothing here. They are called from the windowless branches of TListBoxStrings
// and from Dispatch once the window has acted.
void TCustomListBox::ItemInserted(int) {}
void TCustomListBox::ItemDeleted(int) {}
void TCustomListBox::ItemsCleared() {}
void TCustomListBox::ItemCountSet(int) {}
void TCustomListBox::ItemsReordered(const std::vector<int>&) {}

void TCustomListBox::CNDrawItem(TMessage& message) {
    PaintOwnerDrawnItem(message, *FCanvas, GetFont(), GetBrush(),
                        [this](int index, TRect rect, TOwnerDrawState state) { DrawItem(index, rect, state); });
}

// Fixed styles take MeasuredItemHeight, and variable lists let MeasureItem change it per item. The
// height sent is never below 1.
void TCustomListBox::CNMeasureItem(TMessage& message) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
    if (!item) return;
    int height = MeasuredItemHeight();
    if (FStyle == lbOwnerDrawVariable) MeasureItem(static_cast<int>(item->itemID), height);
    item->itemHeight = static_cast<UINT>(std::max(height, 1));
    message.Result = 1;
}

int TCustomListBox::MeasuredItemHeight() { return FItemHeight; }

// The window sends these notices because CreateParams sets LBS_NOTIFY; LBN_SELCHANGE comes from
// user actions, not from LB_SETCURSEL.
void TCustomListBox::CNCommand(TMessage& message) {
    switch (HiWord(message.WParam)) {
    case LBN_SELCHANGE:
        Click();
        break;
    case LBN_DBLCLK:
        DblClick();
        break;
    default:
        break;
    }
}

// A virtual list answers text requests itself from OnData. A bad index or no handler answers
// LB_ERR. The text is copied with its terminating null, so the caller's buffer needs the reported
// length plus one byte.
void TCustomListBox::LBGetText(TMessage& message, bool lengthOnly) {
    int index = static_cast<int>(message.WParam);
    if (index < 0 || index >= GetCount() || !OnData) {
        message.Result = LB_ERR;
        return;
    }
    std::string text = DoGetData(index);
    if (!lengthOnly && message.LParam) std::memcpy(reinterpret_cast<char*>(message.LParam), text.c_str(), text.size() + 1);
    message.Result = static_cast<intptr_t>(text.size());
}

void TCustomListBox::WndProc(TMessage& message) {
    // The inherited window procedure runs only when DispatchOwnDragPress does not take the
    // message.
    if (!DispatchOwnDragPress(message)) inherited::WndProc(message);
}

void TCustomListBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_DRAWITEM:
        CNDrawItem(message);
        return;
    case CN_MEASUREITEM:
        CNMeasureItem(message);
        return;
    case CN_COMMAND:
        CNCommand(message);
        return;
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
        // Lists that store strings let the window answer these requests.
        if (IsVirtual()) {
            LBGetText(message, message.Msg == LB_GETTEXTLEN);
            return;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (GetDragMode() == dmAutomatic) {
            // A press on an item of a multiple selection drags the
            // selection as it is; otherwise the press selects first.
            if (FMultiSelect) {
                int index = ItemAtPos(LParamToPoint(message.LParam), true);
                if (index >= 0 && GetSelected(index)) {
                    BeginDrag(false);
                    return;
                }
            }
            // alive is checked after the inherited handling, which runs the control's mouse
            // events, and the drag starts only if it still holds.
            TComponentRef<TControl> alive(this);
            inherited::Dispatch(message);
            if (alive) BeginAutoDrag();
            return;
        }
        break;
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
        // The default handler lets the window add the item; its answer is the new index passed to
        // ItemInserted.
        DefaultHandler(message);
        if (message.Result >= 0 && !FRestoring) ItemInserted(static_cast<int>(message.Result));
        return;
    case LB_DELETESTRING:
        DefaultHandler(message);
        // ItemDeleted receives the index the caller asked for, taken from WParam.
        if (message.Result != LB_ERR && !FRestoring) ItemDeleted(static_cast<int>(message.WParam));
        return;
    case LB_RESETCONTENT:
        DefaultHandler(message);
        if (!FRestoring) ItemsCleared();
        return;
    case LB_SETCOUNT:
        DefaultHandler(message);
        if (message.Result != LB_ERR && !FRestoring) ItemCountSet(static_cast<int>(message.WParam));
        return;
    default:
        break;
    }
    inherited::Dispatch(message);
}

GCL_PUBLISHED(TListBox,
    GCL_STD_CONTROL_PROPS,
    GCL_PROP(BorderStyle).Default(bsSingle),
    GCL_PROP(Color).Default(clWindow).Idents(ColorIdents),
    GCL_PROP(Columns).Default(0),
    GCL_PROP(Ctl3D).Default(true),
    GCL_PROP(ExtendedSelect).Default(true),
    GCL_PROP(IntegralHeight).Default(false),
    GCL_PROP(ItemHeight).Default(16).StoredBy<&Self::IsItemHeightStored>(),
    GCL_PROP(Items),
    GCL_PROP(MultiSelect).Default(false),
    GCL_PROP(ParentColor).Default(false),
    GCL_PROP(ParentCtl3D).Default(true),
    GCL_PROP(Sorted).Default(false),
    GCL_PROP(Style).Default(lbStandard),
    GCL_PROP(TabOrder),
    GCL_PROP(TabStop).Default(true),
    GCL_PROP(TabWidth).Default(0))

// ---- TComboBoxStrings ---------------------------------------------------------------------------

class TComboBoxStrings : public TWindowItemStrings {
    GCL_CLASS(TComboBoxStrings, TWindowItemStrings)
public:
    // The same combo box serves as the control for the shared window reading.
    explicit TComboBoxStrings(TCustomComboBox* comboBox) : TWindowItemStrings(comboBox), FComboBox(comboBox) {}

    // Without a window the text comes from the saved items; with one, from CB_GETLBTEXTLEN and
    // CB_GETLBTEXT.
    std::string Get(int index) const override {
        TCustomComboBox* cb = FComboBox;
        if (!cb->HandleAllocated()) {
            CheckSaved(index);
            return cb->FSaved[static_cast<size_t>(index)].Text;
        }
        return ReadItemText(CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
    }

    int GetCount() const override { return FComboBox->GetCount(); }

    // With a window, a CB_ERR answer raises the index error.
    TObject* GetObject(int index) const override {
        TCustomComboBox* cb = FComboBox;
        if (!cb->HandleAllocated()) {
            CheckSaved(index);
            return cb->FSaved[static_cast<size_t>(index)].Data;
        }
        intptr_t data = cb->Perform(CB_GETITEMDATA, static_cast<uintptr_t>(index));
        if (data == CB_ERR) Error(msg::ListIndexError, index);
        return reinterpret_cast<TObject*>(data);
    }

    void PutObject(int index, TObject* object) override {
        TCustomComboBox* cb = FComboBox;
        if (!cb->HandleAllocated()) {
            CheckSaved(index);
            cb->FSaved[static_cast<size_t>(index)].Data = object;
            return;
        }
        if (cb->Perform(CB_SETITEMDATA, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(object)) == CB_ERR)
            Error(msg::ListIndexError, index);
    }

    // Without a window, a sorted combo box inserts after the last item that does not compare
    // greater, ignoring case, so equal texts keep insertion order.
    int Add(const std::string& s) override {
        TCustomComboBox* cb = FComboBox;
        if (!cb->HandleAllocated()) {
            int index = static_cast<int>(cb->FSaved.size());
            if (cb->FSorted) {
                auto it = std::upper_bound(cb->FSaved.begin(), cb->FSaved.end(), s,
                                           [](const std::string& a, const TCustomComboBox::TSavedItem& b) {
                                               return lstrcmpiA(a.c_str(), b.Text.c_str()) < 0;
                                           });
                index = static_cast<int>(it - cb->FSaved.begin());
            }
            InsertSaved(index, s);
            return index;
        }
        int index = static_cast<int>(SendText(cb, CB_ADDSTRING, 0, reinterpret_cast<intptr_t>(s.c_str())));
        if (index < 0) throw EOutOfResources(msg::LineInsertError);
        return index;
    }

    // Without a window, index may equal the count, which appends; the item goes exactly at index.
    void Insert(int index, const std::string& s) override {
        TCustomComboBox* cb = FComboBox;
        if (!cb->HandleAllocated()) {
            if (index < 0 || index > static_cast<int>(cb->FSaved.size())) Error(msg::ListIndexError, index);
            InsertSaved(index, s);
            return;
        }
        if (SendText(cb, CB_INSERTSTRING, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(s.c_str())) < 0)
            throw EOutOfResources(msg::LineInsertError);
    }

    // Unlike the list box, no item hooks are called; only the saved current index is adjusted.
    void Delete(int index) override {
        TCustomComboBox* cb = FComboBox;
        if (!cb->HandleAllocated()) {
            CheckSaved(index);
            cb->FSaved.erase(cb->FSaved.begin() + index);
            cb->FSavedItemIndex = IndexAfterDelete(cb->FSavedItemIndex, index);
            return;
        }
        cb->Perform(CB_DELETESTRING, static_cast<uintptr_t>(index));
    }

    // Without a window the text is cleared along with the items. Drop-down-list styles get their
    // text back empty.
    void Clear() override {
        TCustomComboBox* cb = FComboBox;
        if (!cb->HandleAllocated()) {
            cb->FSaved.clear();
            cb->FSavedItemIndex = -1;
            cb->SetText(std::string());
            return;
        }
        std::string text = cb->GetText();
        cb->Perform(CB_RESETCONTENT);
        // Resetting empties the edit too; its text stays.
        if (cb->GetStyle() == csDropDown || cb->GetStyle() == csSimple) cb->SetText(text);
    }

    int IndexOf(const std::string& s) const override {
        if (FComboBox->HandleAllocated()) return FindExact(CB_FINDSTRINGEXACT, s);
        return TStrings::IndexOf(s);
    }

private:
    // Raises the index error for any position outside the saved items.
    void CheckSaved(int index) const {
        if (index < 0 || index >= static_cast<int>(FComboBox->FSaved.size())) Error(msg::ListIndexError, index);
    }
    // An insertion at or before the saved current item pushes it down by one.
    void InsertSaved(int index, const std::string& s) {
        FComboBox->FSaved.insert(FComboBox->FSaved.begin() + index, TCustomComboBox::TSavedItem{s});
        if (FComboBox->FSavedItemIndex >= index) ++FComboBox->FSavedItemIndex;
    }

    TCustomComboBox* FComboBox;
};
GCL_IMPLEMENT_CLASS(TComboBoxStrings)

// ---- TCustomComboBox ------------------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TCustomComboBox)

LRESULT CALLBACK ComboEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The combo box is found through the edit's parent. A window that is no longer this combo's
    // hooked edit gets the system's default handling.
    auto* combo = dynamic_cast<TCustomComboBox*>(FindControl(GetParent(hwnd)));
    if (!combo || combo->FEditHandle != hwnd || !combo->FEditDefProc) return DefWindowProcA(hwnd, msg, wParam, lParam);
    // The original procedure is copied first, because the WM_NCDESTROY branch clears the combo's
    // field before the final call.
    WNDPROC defProc = combo->FEditDefProc;
    bool handled = false;
    // The edit's key messages go first to the combo box's key events inside GCL_GUARD; a handled
    // key is swallowed with result 0.
    GCL_GUARD(combo, handled = combo->EditKeyMessage(msg, wParam, lParam););
    if (handled) return 0;
    // The one-line rule sees the edit's pastes as a TCustomEdit's.
    if (GOneLinePasteRule && !(GetWindowLongA(hwnd, GWL_STYLE) & ES_READONLY)) {
        // As in TCustomEdit::Dispatch, the rule may take the paste. Shift+Insert is turned into a
        // WM_PASTE sent back through this procedure so the rule sees it.
        if (msg == WM_PASTE) {
            GCL_GUARD(combo, handled = GOneLinePasteRule(hwnd););
            if (handled) return 0;
        } else if (msg == WM_KEYDOWN && IsShiftInsert(wParam)) {
            SendMessageA(hwnd, WM_PASTE, 0, 0);
            return 0;
        }
    }
    // On the edit's last message the original procedure is put back and the fields cleared, so a
    // later UnhookEdit finds nothing to undo.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(defProc));
        combo->FEditHandle = nullptr;
        combo->FEditDefProc = nullptr;
    }
    return CallWindowProcA(defProc, hwnd, msg, wParam, lParam);
}

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TCustomListControl(owner),
      FItems(std::make_unique<TComboBoxStrings>(this)),
      FCanvas(std::make_unique<TControlCanvas>()) {
    // Starts as a 145 by 21 tab stop with its own colour.
    FCanvas->SetControl(this);
    SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    SetParentColor(false);
}

TCustomComboBox::~TCustomComboBox() = default;

TStrings* TCustomComboBox::GetItems() const noexcept { return FItems.get(); }

void TCustomComboBox::SetItems(TStrings* value) { FItems->Assign(value); }

TCanvas* TCustomComboBox::GetCanvas() const noexcept { return FCanvas.get(); }

// Both owner-draw styles are drop-down lists with no edit. CBS_HASSTRINGS is always set so
// owner-drawn items still hold text, and csDropDown is the fallback style.
void TCustomComboBox::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    CreateSubClass(params, "COMBOBOX");
    params.Style |= WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL;
    switch (FStyle) {
    case csSimple:
        params.Style |= CBS_SIMPLE;
        break;
    case csDropDownList:
        params.Style |= CBS_DROPDOWNLIST;
        break;
    case csOwnerDrawFixed:
        params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED;
        break;
    case csOwnerDrawVariable:
        params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE;
        break;
    default:
        params.Style |= CBS_DROPDOWN;
        break;
    }
    if (FSorted) params.Style |= CBS_SORT;
    // Dropping CS_HREDRAW and CS_VREDRAW keeps a resize from repainting the whole control.
    params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TCustomComboBox::CreateWnd() {
    // The text of an editable combo box is its edit's; put it back there.
    std::string text = HandleAllocated() ? std::string() : TControl::GetText();
    inherited::CreateWnd();
    // A MaxLength of 0 is sent as is, which lifts the limit in the system combo box.
    Perform(CB_LIMITTEXT, static_cast<uintptr_t>(FMaxLength));
    std::vector<TSavedItem> saved;
    saved.swap(FSaved);
    // Inserting at position i keeps the saved order; failed insertions are skipped.
    for (size_t i = 0; i < saved.size(); ++i) {
        int index = static_cast<int>(SendText(this, CB_INSERTSTRING, i, reinterpret_cast<intptr_t>(saved[i].Text.c_str())));
        if (index >= 0 && saved[i].Data)
            Perform(CB_SETITEMDATA, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(saved[i].Data));
    }
    // The selection is restored before the text, so the editable styles end with the saved text
    // rather than the selected item's.
    if (FSavedItemIndex >= 0) Perform(CB_SETCURSEL, static_cast<uintptr_t>(FSavedItemIndex));
    FSavedItemIndex = -1;
    if ((FStyle == csDropDown || FStyle == csSimple) && !text.empty())
        Perform(WM_SETTEXT, 0, reinterpret_cast<intptr_t>(text.c_str()));
    // The edit is hooked last, once the window and its children exist.
    HookEdit();
}

// Items and the current index are saved while the window exists. The edit is unhooked before the
// inherited call destroys the window.
void TCustomComboBox::DestroyWnd() {
    if (HandleAllocated()) {
        int count = GetCount();
        std::vector<TSavedItem> saved(static_cast<size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i) {
            saved[static_cast<size_t>(i)].Text = FItems->Get(i);
            saved[static_cast<size_t>(i)].Data = FItems->GetObject(i);
        }
        FSaved.swap(saved);
        FSavedItemIndex = GetItemIndex();
    }
    UnhookEdit();
    FCanvas->FreeHandle();
    inherited::DestroyWnd();
}

// Creates the window if needed. The answer is null for styles without an edit.
HWND TCustomComboBox::GetEditHandle() {
    HandleNeeded();
    return FEditHandle;
}

// Only the editable styles are hooked. GetComboBoxInfo's hwndItem must be a child distinct from
// the combo box. Its procedure is replaced by ComboEditWndProc, and the old one is kept in
// FEditDefProc.
void TCustomComboBox::HookEdit() {
    FEditHandle = nullptr;
    if (FStyle != csDropDown && FStyle != csSimple) return;
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!GetComboBoxInfo(GetHandle(), &info) || !info.hwndItem || info.hwndItem == GetHandle()) return;
    FEditHandle = info.hwndItem;
    FEditDefProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        FEditHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditWndProc)));
}

// The original procedure is restored only while the edit exists and still runs ComboEditWndProc;
// the fields are cleared either way.
void TCustomComboBox::UnhookEdit() noexcept {
    if (FEditHandle && IsWindow(FEditHandle) && FEditDefProc &&
        reinterpret_cast<WNDPROC>(GetWindowLongPtrA(FEditHandle, GWLP_WNDPROC)) == &ComboEditWndProc)
        SetWindowLongPtrA(FEditHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FEditDefProc));
    FEditHandle = nullptr;
    FEditDefProc = nullptr;
}

// Maps the edit's key messages to the combo box's DoKeyDown, DoKeyUp and DoKeyPress. WParam is
// written back so a key changed by a handler reaches the edit.
bool TCustomComboBox::EditKeyMessage(UINT msg, WPARAM& wParam, LPARAM lParam) {
    TMessage message = MakeMessage(msg, wParam, lParam);
    bool handled = false;
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        handled = DoKeyDown(message);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        handled = DoKeyUp(message);
        break;
    case WM_CHAR:
        handled = DoKeyPress(message);
        break;
    default:
        return false;
    }
    wParam = message.WParam;
    return handled;
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) { StoreAndRecreateWnd(FStyle, value); }

// Other styles ask the window, where CB_GETITEMHEIGHT with 0 gives the list item height;
// owner-draw styles use FItemHeight.
int TCustomComboBox::GetItemHeight() {
    if (HandleAllocated() && FStyle != csOwnerDrawFixed && FStyle != csOwnerDrawVariable)
        return static_cast<int>(Perform(CB_GETITEMHEIGHT, 0));
    return FItemHeight;
}

// Values of 0 or less are ignored; only owner-draw styles are rebuilt, since their heights are
// measured when the window is built.
void TCustomComboBox::SetItemHeight(int value) {
    if (value <= 0 || value == FItemHeight) return;
    FItemHeight = value;
    if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) RecreateWnd();
}

bool TCustomComboBox::GetDroppedDown() { return HandleAllocated() && Perform(CB_GETDROPPEDSTATE) != 0; }

// Creates the window if needed, so the list can be shown or hidden at once.
void TCustomComboBox::SetDroppedDown(bool value) {
    HandleNeeded();
    Perform(CB_SHOWDROPDOWN, value ? 1 : 0);
}

// Runs from the CM_FITDROPPEDLIST posted on CBN_DROPDOWN, once the system has placed the list; it
// does nothing if the list is not dropped.
void TCustomComboBox::FitDroppedList() {
    if (!GetDroppedDown()) return;
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!GetComboBoxInfo(GetHandle(), &info) || !info.hwndList) return;
    RECT field{};
    GetWindowRect(GetHandle(), &field);
    RECT list{};
    GetWindowRect(info.hwndList, &list);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoA(MonitorFromWindow(GetHandle(), MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const RECT work = monitor.rcWork;
    // DropDownCount items (and their borders) at most, never more than
    // the room above or below the field.
    const int items = std::clamp(GetCount(), 1, std::max(FDropDownCount, 1));
    // Borders are the list's height minus its items' height: a 130-pixel list of 8 items at 16
    // pixels gives 2. At least one item is assumed.
    const int borders = (list.bottom - list.top) - static_cast<int>(SendMessageA(info.hwndList, LB_GETITEMHEIGHT, 0, 0)) *
                                                      std::max(static_cast<int>(SendMessageA(info.hwndList, LB_GETCOUNT, 0, 0)), 1);
    // 20 items with DropDownCount 8 at 16 pixels and 2 for borders give 130; borders are held
    // between 2 and 8.
    int height = GetItemHeight() * items + std::clamp(borders, 2, 8);
    const int below = work.bottom - field.bottom;
    const int above = field.top - work.top;
    // The list drops down when it fits below, or when there is at least as much room below as
    // above. Otherwise it goes up and is cut to the room on that side: 130 pixels with 100 below
    // and 400 above goes up at full height.
    const bool down = height <= below || below >= above;
    height = std::min(height, down ? below : above);
    const int width = list.right - list.left;
    // The left edge is kept inside the work area. A list wider than the work area starts at its
    // left edge.
    const int left = std::clamp(static_cast<int>(list.left), static_cast<int>(work.left),
                                std::max(static_cast<int>(work.left), static_cast<int>(work.right) - width));
    const int top = down ? field.bottom : field.top - height;
    SetWindowPos(info.hwndList, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Asks the combo box to close its list, then hides and releases a list that is still showing.
void TCustomComboBox::CloseDroppedList() {
    Perform(CB_SHOWDROPDOWN, 0);
    // A list whose key was taken by a handler may be left up, holding the
    // mouse, without the combo box counting it as dropped.
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!GetComboBoxInfo(GetHandle(), &info) || !info.hwndList) return;
    if (GetCapture() == info.hwndList) ReleaseCapture();
    if (IsWindowVisible(info.hwndList)) ShowWindow(info.hwndList, SW_HIDE);
}

// Negative values become 0, and a live window is told the new limit.
void TCustomComboBox::SetMaxLength(int value) {
    value = std::max(value, 0);
    if (value == FMaxLength) return;
    FMaxLength = value;
    if (HandleAllocated()) Perform(CB_LIMITTEXT, static_cast<uintptr_t>(value));
}

void TCustomComboBox::SetSorted(bool value) {
    if (value == FSorted) return;
    FSorted = value;
    // Without a window the saved items are sorted in place, ignoring case and keeping equal texts
    // in order, and the current index is dropped.
    if (value && !HandleAllocated()) {
        std::stable_sort(FSaved.begin(), FSaved.end(), [](const TSavedItem& a, const TSavedItem& b) {
            return lstrcmpiA(a.Text.c_str(), b.Text.c_str()) < 0;
        });
        FSavedItemIndex = -1;
        return;
    }
    if (value) {
        // The window sorts what it is given.
        std::vector<TSavedItem> items;
        // With a window, all items and data are read before the handle goes. DestroyWnd then saves
        // them unsorted, which the sorted copy overwrites below.
        for (int i = 0; i < GetCount(); ++i) items.push_back(TSavedItem{FItems->Get(i), FItems->GetObject(i)});
        DestroyHandle();
        std::stable_sort(items.begin(), items.end(), [](const TSavedItem& a, const TSavedItem& b) {
            return lstrcmpiA(a.Text.c_str(), b.Text.c_str()) < 0;
        });
        FSaved = std::move(items);
        FSavedItemIndex = -1;
        UpdateControlState();
        return;
    }
    // Turning sorting off rebuilds the window; DestroyWnd saves the current order and CreateWnd
    // restores it as is.
    RecreateWnd();
}

int TCustomComboBox::GetSelStart() {
    // Unlike TCustomEdit, no selection is kept without a window; 0 is returned.
    if (!HandleAllocated()) return 0;
    DWORD start = 0;
    Perform(CB_GETEDITSEL, reinterpret_cast<uintptr_t>(&start), 0);
    return static_cast<int>(start);
}

void TCustomComboBox::SetSelStart(int value) {
    HandleNeeded();
    // MAKELPARAM packs start and end into 16 bits each, so 5 becomes the caret-only range (5, 5).
    Perform(CB_SETEDITSEL, 0, MAKELPARAM(value, value));
}

int TCustomComboBox::GetSelLength() {
    if (!HandleAllocated()) return 0;
    DWORD start = 0;
    DWORD end = 0;
    Perform(CB_GETEDITSEL, reinterpret_cast<uintptr_t>(&start), reinterpret_cast<intptr_t>(&end));
    return static_cast<int>(end) - static_cast<int>(start);
}

void TCustomComboBox::SetSelLength(int value) {
    HandleNeeded();
    int start = GetSelStart();
    // The selection runs from the current start: start 4 and value 3 give (4, 7).
    Perform(CB_SETEDITSEL, 0, MAKELPARAM(start, start + value));
}

int TCustomComboBox::GetCount() {
    if (HandleAllocated()) return static_cast<int>(Perform(CB_GETCOUNT));
    return static_cast<int>(FSaved.size());
}

int TCustomComboBox::GetItemIndex() {
    if (HandleAllocated()) return static_cast<int>(Perform(CB_GETCURSEL));
    return FSavedItemIndex < GetCount() ? FSavedItemIndex : -1;
}

// Without a window the stored text follows the chosen item, or becomes empty for an index out of
// range.
void TCustomComboBox::SetItemIndex(int value) {
    if (!HandleAllocated()) {
        FSavedItemIndex = value >= 0 && value < GetCount() ? value : -1;
        TControl::SetText(FSavedItemIndex >= 0 ? FSaved[static_cast<size_t>(FSavedItemIndex)].Text : std::string());
        return;
    }
    // CB_SETCURSEL is sent only when the index changes.
    if (GetItemIndex() != value) Perform(CB_SETCURSEL, static_cast<uintptr_t>(value));
}

void TCustomComboBox::AddItem(const std::string& item, TObject* object) { FItems->AddObject(item, object); }

// The text is cleared after the items for every style, including editable ones where Clear kept
// it.
void TCustomComboBox::Clear() {
    FItems->Clear();
    TControl::SetText(std::string());
}

void TCustomComboBox::ClearSelection() { SetItemIndex(-1); }

// Only the current item is copied, with its data, and only when there is one.
void TCustomComboBox::CopySelection(TCustomListControl* destination) {
    int index = GetItemIndex();
    if (destination && index >= 0) destination->AddItem(FItems->Get(index), FItems->GetObject(index));
}

void TCustomComboBox::DeleteSelected() {
    int index = GetItemIndex();
    if (index >= 0) FItems->Delete(index);
}

void TCustomComboBox::SelectAll() {
    // 0xFFFF is the largest end a 16-bit half of the LPARAM can hold.
    if (HandleAllocated()) Perform(CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
}

void TCustomComboBox::DropDown() {
    if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
    if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::Change() {
    if (OnChange) OnChange(this);
}

// Without an OnSelect handler, a selection is reported as a change.
void TCustomComboBox::Select() {
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

// An OnDrawItem handler replaces the default drawing. Otherwise the background is filled and the
// text written 2 pixels in from the left at the top.
void TCustomComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    FCanvas->FillRect(rect);
    if (index >= 0 && index < GetCount()) FCanvas->TextOut(rect.Left + 2, rect.Top, FItems->Get(index));
}

void TCustomComboBox::MeasureItem(int index, int& height) {
    if (OnMeasureItem) OnMeasureItem(this, index, height);
}

// The dropped list shows up to DropDownCount items: the window is given
// the full dropped height, which the system keeps for the list.
void TCustomComboBox::AdjustDropDown() {
    if (!HandleAllocated() || FStyle == csSimple) return;
    RECT r{};
    GetWindowRect(GetHandle(), &r);
    int items = std::clamp(GetCount(), 1, std::max(FDropDownCount, 1));
    // A 21-pixel field with 8 items of 16 pixels gives 21 + 128 + 2 = 151.
    int height = (r.bottom - r.top) + GetItemHeight() * items + 2;
    SetWindowPos(GetHandle(), nullptr, 0, 0, r.right - r.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void TCustomComboBox::CNCommand(TMessage& message) {
    switch (HiWord(message.WParam)) {
    case CBN_DBLCLK:
        DblClick();
        break;
    case CBN_EDITCHANGE:
        Change();
        break;
    case CBN_DROPDOWN:
        DropDown();
        // OnDropDown runs before the height is set, so a handler that fills the items changes the
        // count used.
        AdjustDropDown();
        // The system places the list after this notice: it is fitted then.
        if (HandleAllocated()) PostMessageA(GetHandle(), CM_FITDROPPEDLIST, 0, 0);
        break;
    case CBN_SELCHANGE: {
        int index = GetItemIndex();
        // For editable styles the item's text is copied into the text before Click and Select, so
        // handlers see it.
        if (index >= 0 && (FStyle == csDropDown || FStyle == csSimple)) TControl::SetText(FItems->Get(index));
        Click();
        Select();
        break;
    }
    case CBN_CLOSEUP:
        CloseUp();
        break;
    default:
        break;
    }
}

void TCustomComboBox::CNDrawItem(TMessage& message) {
    PaintOwnerDrawnItem(message, *FCanvas, GetFont(), GetBrush(),
                        [this](int index, TRect rect, TOwnerDrawState state) { DrawItem(index, rect, state); });
}

// Item -1 is the selection field. Only a variable style's real items go to MeasureItem, and the
// height sent is never below 1.
void TCustomComboBox::CNMeasureItem(TMessage& message) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
    if (!item) return;
    int height = FItemHeight;
    if (FStyle == csOwnerDrawVariable && static_cast<int>(item->itemID) >= 0)
        MeasureItem(static_cast<int>(item->itemID), height);
    item->itemHeight = static_cast<UINT>(std::max(height, 1));
    message.Result = 1;
}

void TCustomComboBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_COMMAND:
        CNCommand(message);
        return;
    // Posted from CBN_DROPDOWN, so the list is fitted after the system has placed it.
    case CM_FITDROPPEDLIST:
        FitDroppedList();
        return;
    case CM_SHOWINGCHANGED:
        // A list left dropped down behind a hidden combo box would keep the
        // mouse and come back with it.
        if (!GetShowing() && HandleAllocated()) CloseDroppedList();
        break;
    case CN_DRAWITEM:
        CNDrawItem(message);
        return;
    case CN_MEASUREITEM:
        CNMeasureItem(message);
        return;
    default:
        break;
    }
    inherited::Dispatch(message);
}

GCL_PUBLISHED(TComboBox,
    GCL_STD_CONTROL_PROPS,
    GCL_PROP(Color).Default(clWindow).Idents(ColorIdents),
    GCL_PROP(Ctl3D).Default(true),
    GCL_PROP(DropDownCount).Default(8),
    GCL_PROP(ItemHeight).Default(16).StoredBy<&Self::IsItemHeightStored>(),
    GCL_PROP(Items),
    GCL_PROP(MaxLength).Default(0),
    GCL_PROP(ParentColor).Default(false),
    GCL_PROP(ParentCtl3D).Default(true),
    GCL_PROP(Sorted).Default(false),
    GCL_PROP(Style).Default(csDropDown),
    GCL_PROP(TabOrder),
    GCL_PROP(TabStop).Default(true),
    GCL_PROP(Text))

// ---- Unit ---------------------------------------------------------------------------------------

namespace {

// The eight published classes that registration covers.
constexpr TClass kStdClasses[] = {TEdit::StaticClass(),  TMemo::StaticClass(),    TButton::StaticClass(),
                                  TCheckBox::StaticClass(), TRadioButton::StaticClass(), TLabel::StaticClass(),
                                  TListBox::StaticClass(), TComboBox::StaticClass()};

// Registers each published class, so it can be found by its class.
void InitializeStdCtrls() {
    for (TClass cls : kStdClasses) RegisterClass(cls);
}

// Unregisters the same classes in the same order.
void FinalizeStdCtrls() {
    for (TClass cls : kStdClasses) UnRegisterClass(cls);
}

} // namespace

// Ties the register and unregister functions to the unit named "StdCtrls".
TUnit StdCtrlsUnit{"StdCtrls", &InitializeStdCtrls, &FinalizeStdCtrls};

} // namespace gcl
