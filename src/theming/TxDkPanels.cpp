// The panel object's shared hot-tracking timer, pushed state and parent
// background; the text object's measuring, drawing and auto-sizing; the
// margins object.
#include "theming/TxDkPanels.h"

#include <algorithm>

#include "gcl/Forms.h"

namespace qelvo {

using gcl::TMessage;

// ---- TTxControlMargins ----------------------------------------------------------

GCL_PUBLISHED(TTxControlMargins,
    GCL_PROP(Left).Default(0),
    GCL_PROP(Top).Default(0),
    GCL_PROP(Right).Default(0),
    GCL_PROP(Bottom).Default(0))

void TTxControlMargins::SetValue(int32_t& field, int32_t value) {
    // Every margin setter goes through here. Storing an equal value returns early, so repeated
    // assignments fire no OnChange and trigger no relayout.
    if (field == value) return;
    field = value;
    Changed();
}

// Only the single OnChange handler is notified. On a text object that handler is MarginsChange,
// which repaints and re-measures the height.
void TTxControlMargins::Changed() {
    if (OnChange) OnChange(this);
}

// All four fields are written directly instead of through SetValue, so a whole copy fires one
// Changed rather than up to four. Sources of any other class fall through to the inherited Assign.
void TTxControlMargins::Assign(gcl::TPersistent* source) {
    if (auto* margins = dynamic_cast<TTxControlMargins*>(source)) {
        FLeft = margins->FLeft;
        FTop = margins->FTop;
        FRight = margins->FRight;
        FBottom = margins->FBottom;
        Changed();
        return;
    }
    inherited::Assign(source);
}

// ---- TTxPanelObject ---------------------------------------------------------------

namespace {

// One timer for every panel object; it runs only while one of them is hot.
gcl::TTimer* SharedHotTimer = nullptr;
// The panel object that is hot at the moment, or null. The shared timer's OnTimer is bound to this
// object while it is hot.
TTxPanelObject* SharedHotObject = nullptr;
// The number of live panel objects. The first constructor creates the shared timer and the last
// BeforeDestruction frees it.
int PanelObjectCount = 0;

// Hit-tests the screen cursor position. It returns null when GetCursorPos fails, and HotTimerTick
// treats that like any control other than the hot one.
gcl::TControl* ControlUnderCursor() {
    POINT p;
    if (!GetCursorPos(&p)) return nullptr;
    return gcl::FindDragTarget(TPoint{p.x, p.y}, true);
}

} // namespace

GCL_IMPLEMENT_CLASS(TTxPanelObject)

TTxPanelObject::TTxPanelObject(gcl::TComponent* owner) : TCustomControl(owner) {
    // The control accepts child controls and click and double-click events. It is not opaque,
    // because when Color is clNone WM_ERASEBKGND paints the parent's background instead.
    gcl::TControlStyle style = GetControlStyle();
    style.Include(gcl::csAcceptsControls);
    style.Include(gcl::csClickEvents);
    style.Include(gcl::csDoubleClicks);
    style.Exclude(gcl::csOpaque);
    SetControlStyle(style);
    SetParentColor(false);
    SetColor(clNone);
    // The post-increment makes only the first object create the timer. The timer starts disabled
    // at 125 ms and is enabled only in MouseMove, when some object becomes hot.
    if (PanelObjectCount++ == 0) {
        SharedHotTimer = gcl::TTimer::Create(nullptr);
        SharedHotTimer->SetEnabled(false);
        SharedHotTimer->SetInterval(125);
    }
    AddThemeListener(this);
}

TTxPanelObject::~TTxPanelObject() = default;

// Order matters here. Hot tracking is stopped first when this object is hot, because the timer's
// OnTimer is bound to it; otherwise a tick could reach a destroyed object. Only then is the count
// dropped and, at zero, the timer freed.
void TTxPanelObject::BeforeDestruction() noexcept {
    RemoveThemeListener(this);
    if (SharedHotObject == this) StopHotTracking();
    if (--PanelObjectCount == 0 && SharedHotTimer) {
        SharedHotTimer->Free();
        SharedHotTimer = nullptr;
    }
    inherited::BeforeDestruction();
}

TTxPanelObject* TTxPanelObject::HotObject() noexcept { return SharedHotObject; }
gcl::TTimer* TTxPanelObject::HotTimer() noexcept { return SharedHotTimer; }

// The poDoubleBuffered bit drives DoubleBuffered. An existing window is recreated so it picks up
// the new options; without a handle the options simply wait for creation.
void TTxPanelObject::SetPanelOptions(uint8_t value) {
    if (value == FPanelOptions) return;
    FPanelOptions = value;
    SetDoubleBuffered((value & poDoubleBuffered) != 0);
    if (HandleAllocated()) RecreateWnd();
}

void TTxPanelObject::CreateParams(gcl::TCreateParams& params) {
    inherited::CreateParams(params);
    // At run time the class drops full-window repaint on resize, so a panel only repaints what is
    // invalidated. The text object adds CS_HREDRAW back.
    if (!GetComponentState().Contains(gcl::csDesigning))
        params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

// Disables and unbinds the shared timer and clears the hot object, whichever object calls it. It
// fires no leave event itself; callers do that.
void TTxPanelObject::StopHotTracking() noexcept {
    if (SharedHotTimer) {
        SharedHotTimer->SetEnabled(false);
        SharedHotTimer->OnTimer = {};
    }
    SharedHotObject = nullptr;
}

void TTxPanelObject::DoMouseEnter() {
    if (OnMouseEnter) OnMouseEnter(this);
}

void TTxPanelObject::DoMouseLeave() {
    if (OnMouseLeave) OnMouseLeave(this);
}

// The FMouseInControl flag makes repeated enters fire the event only once. A disabled control
// ignores the call entirely.
void TTxPanelObject::MouseEnter() {
    if (!GetEnabled() || FMouseInControl) return;
    FMouseInControl = true;
    DoMouseEnter();
}

// Stopping hot tracking here also clears SharedHotObject. That lets MouseMove install a new hot
// object right after asking the old one to leave.
void TTxPanelObject::MouseLeave() {
    if (!GetEnabled() || !FMouseInControl) return;
    FMouseInControl = false;
    StopHotTracking();
    DoMouseLeave();
    Invalidate();
}

// Every 125 ms, the hot object is told to leave once the cursor is over any other control. Its
// MouseLeave then stops the timer.
void TTxPanelObject::HotTimerTick(gcl::TObject*) {
    if (SharedHotObject && ControlUnderCursor() != SharedHotObject) SharedHotObject->MouseLeave();
}

// Hotness comes from hit-testing the cursor, not from CM_MOUSEENTER. For example, moving from
// panel A onto panel B: B finds A hot, A leaves, B binds the timer to itself and enters.
void TTxPanelObject::MouseMove(gcl::TShiftState shift, int x, int y) {
    gcl::TControl* under = ControlUnderCursor();
    if (under == this) {
        if (SharedHotObject != this) {
            if (SharedHotObject) SharedHotObject->MouseLeave();
            SharedHotObject = this;
            SharedHotTimer->OnTimer = gcl::TNotifyEvent(this, &TTxPanelObject::HotTimerTick);
            SharedHotTimer->SetEnabled(true);
            MouseEnter();
        }
    } else if (GetMouseCapture() && FMouseInControl) {
        MouseLeave();
    }
    inherited::MouseMove(shift, x, y);
}

void TTxPanelObject::SetPushedState(bool value) {
    if (FPushed == value) return;
    FPushed = value;
    Invalidate();
}

// A left press shows the pushed state. With FFocusOnlyWhenActive set, focus is taken only when the
// focused window already lies inside the parent. FFocusedByMouse brackets SetFocus so that
// WM_SETFOCUS skips scrolling into view, and it is reset even when SetFocus throws.
void TTxPanelObject::MouseDown(gcl::TMouseButton button, gcl::TShiftState shift, int x, int y) {
    if (button == gcl::mbLeft) {
        SetPushedState(true);
        if (GetEnabled()) MouseEnter();
        if (!FFocusOnlyWhenActive) {
            if (GetShowing() && CanFocus()) SetFocus();
        } else {
            gcl::TWinControl* focused = gcl::FindControl(GetFocus());
            if (GetParent() && focused && GetParent()->ContainsControl(focused) && GetShowing() && CanFocus()) {
                FFocusedByMouse = true;
                try {
                    SetFocus();
                } catch (...) {
                    FFocusedByMouse = false;
                    throw;
                }
                FFocusedByMouse = false;
            }
        }
    }
    inherited::MouseDown(button, shift, x, y);
}

// Any button release clears the pushed look, whichever button set it.
void TTxPanelObject::MouseUp(gcl::TMouseButton button, gcl::TShiftState shift, int x, int y) {
    if (FPushed) {
        FPushed = false;
        Invalidate();
    }
    inherited::MouseUp(button, shift, x, y);
}

// Space shows the pushed state only when FSpacePushes is set. KeyUp then clicks only if the
// control is still pushed, so losing focus in between, which clears FPushed, cancels the click.
void TTxPanelObject::KeyDown(uint16_t& key, gcl::TShiftState shift) {
    if (key == VK_SPACE && FSpacePushes) SetPushedState(true);
    inherited::KeyDown(key, shift);
}

void TTxPanelObject::KeyUp(uint16_t& key, gcl::TShiftState shift) {
    if (key == VK_SPACE && FPushed) {
        FPushed = false;
        Click();
        Invalidate();
    }
    inherited::KeyUp(key, shift);
}

void TTxPanelObject::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case gcl::CM_MOUSEENTER:
    case gcl::CM_MOUSELEAVE:
        // Hot tracking is the shared timer's; the events fire from there.
        if (message.LParam == reinterpret_cast<intptr_t>(this) || message.LParam == 0) return;
        break;
    // MouseLeave would return early here once the control is disabled, so the hot state is cleared
    // by hand. WM_CANCELMODE is then sent to the control itself.
    case gcl::CM_ENABLEDCHANGED:
        inherited::Dispatch(message);
        if (FMouseInControl) {
            FMouseInControl = false;
            if (SharedHotObject == this) StopHotTracking();
            DoMouseLeave();
            Invalidate();
            Perform(WM_CANCELMODE);
        }
        return;
    // Dropping the pushed state on focus loss keeps a later space KeyUp from clicking a control
    // that lost focus mid-press.
    case WM_KILLFOCUS:
        inherited::Dispatch(message);
        FPushed = false;
        Invalidate();
        return;
    case WM_SETFOCUS:
        inherited::Dispatch(message);
        // Only keyboard focus scrolls the control into view, and every ancestor up the chain is
        // asked to do so.
        if (!FFocusedByMouse) {
            // Only scrolling containers act on it; the others ignore it.
            for (gcl::TWinControl* p = GetParent(); p; p = p->GetParent()) p->ScrollInView(this);
        }
        Invalidate();
        return;
    case WM_ERASEBKGND: {
        const HDC dc = reinterpret_cast<HDC>(message.WParam);
        // When double-buffered and WParam differs from LParam, the erase is reported as done
        // without painting. Otherwise the control fills its own Color, or copies the parent's
        // background when Color is clNone.
        if (GetDoubleBuffered() && message.WParam != static_cast<uintptr_t>(message.LParam)) {
            message.Result = 1;
            return;
        }
        const TRect client = GetClientRect();
        if (GetColor() != clNone) {
            FillRectColor(dc, client, GetColor());
        } else {
            qelvo::DrawParentBackground(this, dc, client);
        }
        message.Result = 1;
        return;
    }
    // Invalidates the whole window with erase, so the background is repainted for the new theme.
    case WM_SKIN_THEMECHANGE:
        if (HandleAllocated()) InvalidateRect(GetHandle(), nullptr, TRUE);
        return;
    case gcl::CM_PARENTCOLORCHANGED:
        // When WParam is 0, the parent's effective colour (or clBtnFace when there is no parent)
        // is placed in LParam and WParam is set to 1 before the inherited handler runs.
        if (message.WParam == 0) {
            message.WParam = 1;
            message.LParam = GetParent() ? QueryEffectiveColor(GetParent()) : gcl::clBtnFace;
        }
        inherited::Dispatch(message);
        Invalidate();
        return;
    default: break;
    }
    inherited::Dispatch(message);
}

// ---- TTxTextObject ---------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TTxTextObject)

TTxTextObject::TTxTextObject(gcl::TComponent* owner)
    : TTxPanelObject(owner), FMargins(std::make_unique<TTxControlMargins>()) {
    // A text object starts double-buffered, auto-sized and 100 pixels wide. Its margins report
    // changes back to it through MarginsChange.
    gcl::TControlStyle style = GetControlStyle();
    style.Include(gcl::csSetCaption);
    style.Include(gcl::csDoubleClicks);
    SetControlStyle(style);
    FMargins->OnChange = gcl::TNotifyEvent(this, &TTxTextObject::MarginsChange);
    SetPanelOptions(static_cast<uint8_t>(GetPanelOptions() | poDoubleBuffered));
    SetAutoSize(true);
    SetWidth(100);
}

TTxTextObject::~TTxTextObject() = default;

void TTxTextObject::CreateParams(gcl::TCreateParams& params) {
    inherited::CreateParams(params);
    // Alignment, wrapping and ellipses depend on the width, so a width change must repaint the
    // whole client area.
    if (!GetComponentState().Contains(gcl::csDesigning)) params.WindowClass.style |= CS_HREDRAW;
}

void TTxTextObject::SetAlignment(gcl::TAlignment value) { StoreAndInvalidate(FAlignment, value); }

// Wrapping changes how many lines the text takes, so the control repaints and also re-measures its
// auto-size height.
void TTxTextObject::SetWrapping(TTextWrapping value) {
    if (value == FWrapping) return;
    FWrapping = value;
    Invalidate();
    AdjustHeight();
}

void TTxTextObject::SetShowAccelChar(bool value) {
    if (value == FShowAccelChar) return;
    FShowAccelChar = value;
    Invalidate();
    AdjustHeight();
}

void TTxTextObject::MarginsChange(gcl::TObject*) { MarginsChanged(); }

void TTxTextObject::MarginsChanged() {
    Invalidate();
    AdjustHeight();
}

// Right-to-left mode mirrors left and right while centre stays as it is; for example taLeftJustify
// becomes DT_RIGHT. Every wrapping mode except twWrap is single-line.
uint32_t TTxTextObject::GetDrawTextFlags() {
    gcl::TAlignment alignment = GetAlignmentValue();
    if (UseRightToLeftAlignment()) {
        if (alignment == gcl::taLeftJustify) alignment = gcl::taRightJustify;
        else if (alignment == gcl::taRightJustify) alignment = gcl::taLeftJustify;
    }
    uint32_t flags = alignment == gcl::taRightJustify ? DT_RIGHT : alignment == gcl::taCenter ? DT_CENTER : DT_LEFT;
    switch (FWrapping) {
    case twNone: flags |= DT_SINGLELINE; break;
    case twEndEllipsis: flags |= DT_END_ELLIPSIS | DT_SINGLELINE; break;
    case twPathEllipsis: flags |= DT_PATH_ELLIPSIS | DT_SINGLELINE; break;
    case twWrap: flags |= DT_WORDBREAK; break;
    }
    flags |= DT_EXPANDTABS;
    if (!FShowAccelChar) flags |= DT_NOPREFIX;
    return flags;
}

// While measuring, an empty caption or a lone "&" becomes a space so DT_CALCRECT still returns one
// line's height. Only measuring writes the computed rectangle back to rect. Disabled text is drawn
// twice: highlight offset by (1,1), then shadow on top. The return value is DrawTextA's.
int TTxTextObject::DoDrawText(gcl::TCanvas* canvas, TRect& rect, uint32_t flags) {
    std::string text;
    GetTextCaption(text);
    const bool measuring = (flags & DT_CALCRECT) != 0;
    if (measuring && (text.empty() || text == "&")) text += ' ';
    flags = DrawTextBiDiModeFlags(flags);
    canvas->SetFont(GetFont());
    DoAdjustFont(canvas->GetFont());
    canvas->RequiredState({gcl::csHandleValid, gcl::csFontValid, gcl::csBrushValid});
    const HDC dc = canvas->GetHandle();
    RECT r = gcl::ToRECT(rect);
    int result;
    if (measuring) {
        flags &= ~static_cast<uint32_t>(DT_VCENTER);
        result = DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
        rect = TRect{r.left, r.top, r.right, r.bottom};
    } else if (GetEnabled()) {
        gcl::KeepTextReadable(dc, r);
        result = DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
    } else {
        OffsetRect(&r, 1, 1);
        SetTextColor(dc, gcl::ColorToColorRef(gcl::clBtnHighlight));
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
        OffsetRect(&r, -1, -1);
        SetTextColor(dc, gcl::ColorToColorRef(gcl::clBtnShadow));
        result = DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
    }
    return result;
}

// The client rectangle is shrunk by both FMargins and the text margins. The text is measured, then
// centred vertically; for example top 0, bottom 30 and height 16 give a text band from 7 to 23.
void TTxTextObject::Paint() {
    gcl::TCanvas* canvas = GetCanvas();
    TRect r = GetClientRect();
    r.Left += FMargins->GetLeft();
    r.Top += FMargins->GetTop();
    r.Right -= FMargins->GetRight();
    r.Bottom -= FMargins->GetBottom();
    if (Focused()) {
        TRect focus;
        GetFocusRect(focus);
        if (focus.Right > focus.Left && focus.Bottom > focus.Top) {
            // The focus rectangle is drawn with fixed black text and white background colours
            // rather than the font's colours.
            const HDC dc = canvas->GetHandle();
            SetTextColor(dc, RGB(0, 0, 0));
            SetBkColor(dc, RGB(255, 255, 255));
            RECT fr = gcl::ToRECT(focus);
            ::DrawFocusRect(dc, &fr);
        }
    }
    canvas->GetBrush()->SetStyle(gcl::bsClear);
    TRect margins;
    GetTextMargins(margins);
    r.Left += margins.Left;
    r.Top += margins.Top;
    r.Right -= margins.Right;
    r.Bottom -= margins.Bottom;
    const uint32_t flags = GetDrawTextFlags();
    TRect measure = r;
    DoDrawText(canvas, measure, flags | DT_CALCRECT);
    const int h = measure.Height();
    r.Top = (r.Top + r.Bottom - h) / 2;
    r.Bottom = r.Top + h;
    DoDrawText(canvas, r, flags);
    canvas->GetBrush()->SetStyle(gcl::bsSolid);
}

// The width is at least Width, since the client rectangle can be narrower before the window
// exists. These flags carry no alignment or DT_SINGLELINE. The result adds both margin sets at top
// and bottom to the measured text height.
void TTxTextObject::GetTextHeight(gcl::TCanvas* canvas, int& height) {
    TRect r = GetClientRect();
    r.Right = std::max(r.Right, r.Left + GetWidth());
    TRect margins;
    GetTextMargins(margins);
    r.Left += FMargins->GetLeft() + margins.Left;
    r.Top += FMargins->GetTop() + margins.Top;
    r.Right -= FMargins->GetRight() + margins.Right;
    r.Bottom -= FMargins->GetBottom() + margins.Bottom;
    uint32_t flags = DT_CALCRECT | DT_EXPANDTABS;
    switch (FWrapping) {
    case twNone: break;
    case twEndEllipsis: flags |= DT_END_ELLIPSIS; break;
    case twPathEllipsis: flags |= DT_PATH_ELLIPSIS; break;
    case twWrap: flags |= DT_WORDBREAK; break;
    }
    if (!FShowAccelChar) flags |= DT_NOPREFIX;
    DoDrawText(canvas, r, flags);
    height = r.Height() + FMargins->GetTop() + FMargins->GetBottom() + margins.Top + margins.Bottom;
}

// Measures on a temporary memory DC rather than the window's. The handle is detached from the
// canvas before DeleteDC on both the normal and the exception path. If GetTextHeight leaves height
// unset, the current Height is returned.
int TTxTextObject::MeasureHeight() {
    const HDC dc = CreateCompatibleDC(nullptr);
    gcl::TCanvas canvas;
    canvas.SetHandle(dc);
    int height = GetHeight();
    try {
        GetTextHeight(&canvas, height);
    } catch (...) {
        canvas.SetHandle(nullptr);
        DeleteDC(dc);
        throw;
    }
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
    return height;
}

// FAdjusting blocks the re-entry that SetBounds can cause. Loading and reading are skipped here
// because Loaded calls this method once they finish.
void TTxTextObject::AdjustHeight() {
    if (!HandleAllocated() || !GetAutoSize() || FAdjusting) return;
    if (GetComponentState().Contains(gcl::csLoading) || GetComponentState().Contains(gcl::csReading)) return;
    FAdjusting = true;
    try {
        const int height = MeasureHeight();
        SetBounds(GetLeft(), GetTop(), GetWidth(), height);
    } catch (...) {
        FAdjusting = false;
        throw;
    }
    FAdjusting = false;
}

// Only the height is auto-sized; the width stays as asked. Re-entry, or a call before the handle
// exists, accepts the request unchanged.
bool TTxTextObject::CanAutoSize(int& newWidth, int& newHeight) {
    (void)newWidth;
    if (FAdjusting || !HandleAllocated()) return true;
    FAdjusting = true;
    try {
        newHeight = MeasureHeight();
    } catch (...) {
        FAdjusting = false;
        throw;
    }
    FAdjusting = false;
    return true;
}

void TTxTextObject::Loaded() {
    inherited::Loaded();
    AdjustHeight();
}

// A font or caption change alters the text's extent, so the control repaints and re-measures. An
// enabled change only repaints, since the height stays the same.
void TTxTextObject::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case gcl::CM_FONTCHANGED:
    case gcl::CM_TEXTCHANGED:
        inherited::Dispatch(message);
        Invalidate();
        AdjustHeight();
        return;
    case gcl::CM_ENABLEDCHANGED:
        inherited::Dispatch(message);
        Invalidate();
        return;
    case WM_SIZE:
        inherited::Dispatch(message);
        return;
    default: break;
    }
    inherited::Dispatch(message);
}

} // namespace qelvo
