// The themed button: looks, check state and groups, auto-size, and the
// painting through the current theme.
#include "theming/TxcButton.h"

#include <algorithm>

#include "gcl/ActnList.h"
#include "theming/TxcPanel.h"

namespace qelvo {

// Measures a single line of text in the given font on a temporary memory DC and returns its width
// and height. An empty text is measured as one space, so the height still comes from the font, but
// the width is reported as 0. The font is selected back out before the DC is deleted.
gcl::TSize MeasureTextInFont(gcl::TFont* font, const std::string& text) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font->GetHandle());
    RECT r{0, 0, 0, 0};
    const std::string measured = text.empty() ? std::string(" ") : text;
    DrawTextA(dc, measured.c_str(), static_cast<int>(measured.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    DeleteDC(dc);
    return gcl::TSize{text.empty() ? 0 : r.right - r.left, r.bottom - r.top};
}

GCL_PUBLISHED(TTxcButton,
    GCL_PROP(AllowAllUp).Default(false),
    GCL_PROP(AutoSize).Default(false),
    GCL_PROP(Checkable).Default(false),
    GCL_PROP(Checked).Default(false),
    GCL_PROP(EllipsisStyle).Default(esNone),
    GCL_PROP(ExtraFrame).Default(false),
    GCL_PROP(Framed).Default(true),
    GCL_PROP(GlyphLayout).Default(glyLeft),
    GCL_PROP(GlyphSpacing).Default(4),
    GCL_PROP(GroupIndex).Default(0),
    GCL_PROP(HotTracking).Default(true),
    GCL_PROP(ImageIndex).Default(-1),
    GCL_PROP(Images),
    GCL_PROP(ShowFocus).Default(true),
    GCL_PROP(Themed).Default(true))

TTxcButton::TTxcButton(gcl::TComponent* owner)
    : TButton(owner), FImageChangeLink(std::make_unique<gcl::TChangeLink>()),
      FCanvas(std::make_unique<gcl::TControlCanvas>()) {
    // Registers the button for theme notifications; BeforeDestruction removes it again.
    AddThemeListener(this);
    FCanvas->SetControl(this);
    // Changes to the assigned image list arrive through this link as ImageListChange, which
    // resizes and repaints.
    FImageChangeLink->OnChange = gcl::TNotifyEvent(this, &TTxcButton::ImageListChange);
    SetDoubleBuffered(true);
    gcl::TControlStyle style = GetControlStyle();
    style.Exclude(gcl::csAcceptsControls);
    style.Include(gcl::csOpaque);
    SetControlStyle(style);
    // Default size is 85 by 25 at the current position; ApplyAutoSize replaces it only while
    // AutoSize is on.
    SetBounds(GetLeft(), GetTop(), 85, 25);
    SetTabStop(true);
}

TTxcButton::~TTxcButton() = default;

// Stops theme notifications and image list changes before the object is torn down, so neither can
// call into a button that is being destroyed.
void TTxcButton::BeforeDestruction() noexcept {
    RemoveThemeListener(this);
    if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
    inherited::BeforeDestruction();
}

void TTxcButton::Notification(gcl::TComponent* component, gcl::TOperation operation) {
    inherited::Notification(component, operation);
    // The image list being removed is forgotten, then the size and picture are recomputed without
    // it.
    if (operation == gcl::opRemove && component == FImages) {
        FImages = nullptr;
        ApplyAutoSize();
        Invalidate();
    }
}

void TTxcButton::ActionChange(gcl::TObject* sender, bool checkDefaults) {
    inherited::ActionChange(sender, checkDefaults);
    // The action's group index is taken when defaults are not being checked, or when the button
    // still has group 0.
    if (auto* action = dynamic_cast<gcl::TCustomAction*>(sender))
        if (!checkDefaults || FGroupIndex == 0) SetGroupIndex(action->GetGroupIndex());
}

// ---- Properties

void TTxcButton::SetChecked(bool value) {
    // With AllowAllUp, setting an already checked button to checked unchecks it. A click on a
    // checked button therefore toggles it off. Without AllowAllUp it stays checked.
    if (FAllowAllUp && FChecked && value) value = false;
    // Only a checkable button changes its state. Repaint, announce and OnChange still run for any
    // button.
    if (FCheckable) {
        FChecked = value;
        // On uncheck the look falls back to hover or normal, depending on whether the mouse is
        // over the button.
        if (!value) FLook = FMouseInside ? blOver : blNormal;
        if (auto* action = dynamic_cast<gcl::TCustomAction*>(GetAction())) action->SetChecked(value);
    }
    Invalidate();
    // Broadcasting lets other buttons of the same group uncheck themselves (see CM_BUTTONPRESSED
    // in Dispatch).
    Announce();
    if (OnChange) OnChange(this);
}

void TTxcButton::SetGroupIndex(int value) {
    if (value == FGroupIndex) return;
    FGroupIndex = value;
    Announce();
}

void TTxcButton::SetImages(gcl::TCustomImageList* value) {
    if (value == FImages) return;
    ReplaceImageList(this, FImages, value, FImageChangeLink.get());
    ApplyAutoSize();
    Invalidate();
}

void TTxcButton::SetImageIndex(int value) {
    if (value == FImageIndex) return;
    FImageIndex = value;
    ApplyAutoSize();
    Invalidate();
}

void TTxcButton::SetAutoSize(bool value) {
    FAutoSize = value;
    ApplyAutoSize();
}

void TTxcButton::SetGlyphLayout(TGlyphLayout value) {
    FGlyphLayout = value;
    ApplyAutoSize();
    Invalidate();
}

void TTxcButton::SetGlyphSpacing(int value) {
    FGlyphSpacing = value;
    ApplyAutoSize();
    Invalidate();
}

void TTxcButton::SetEllipsisStyle(TEllipsisStyle value) {
    FEllipsisStyle = value;
    Invalidate();
}

void TTxcButton::SetFramed(bool value) {
    FFramed = value;
    Invalidate();
}

void TTxcButton::SetThemed(bool value) {
    FThemed = value;
    Invalidate();
}

void TTxcButton::SetShowFocus(bool value) {
    FShowFocus = value;
    Invalidate();
}

void TTxcButton::SetHotTracking(bool value) { StoreAndInvalidate(FHotTracking, value); }

void TTxcButton::SetExtraFrame(bool value) { StoreAndInvalidate(FExtraFrame, value); }

void TTxcButton::ImageListChange(gcl::TObject*) {
    ApplyAutoSize();
    Invalidate();
}

// ---- Groups and size

void TTxcButton::Announce() {
    if (FGroupIndex != 0 && GetParent()) {
        gcl::TMessage m;
        m.Msg = gcl::CM_BUTTONPRESSED;
        m.WParam = static_cast<uintptr_t>(FGroupIndex);
        m.LParam = reinterpret_cast<intptr_t>(this);
        GetParent()->Broadcast(m);
    }
    Invalidate();
}

// Fits the bounds to the caption plus 6 pixels of padding on each side. Example: a 40x13 caption
// gives 52x25. With a 16x16 glyph on the left and spacing 4, it gives 72 by max(16,13)+12 = 28.
// With the glyph on top, it gives max(16,40)+12 = 52 by 13+16+4+12 = 45.
void TTxcButton::ApplyAutoSize() {
    if (!FAutoSize) return;
    const gcl::TSize text = MeasureTextInFont(GetFont(), GetCaption());
    int w = text.cx + 12;
    int h = text.cy + 12;
    if (HasGlyph()) {
        const int iw = FImages->GetWidth();
        const int ih = FImages->GetHeight();
        if (FGlyphLayout == glyLeft || FGlyphLayout == glyRight) {
            w = text.cx + iw + FGlyphSpacing + 12;
            h = std::max(ih, static_cast<int>(text.cy)) + 12;
        } else {
            w = std::max(iw, static_cast<int>(text.cx)) + 12;
            h = text.cy + ih + FGlyphSpacing + 12;
        }
    }
    SetBounds(GetLeft(), GetTop(), w, h);
    Invalidate();
}

// ---- Looks

void TTxcButton::MouseMove(gcl::TShiftState shift, int x, int y) {
    // Hover is set only when the look is normal or checked, or the mouse was not yet inside. A
    // pressed (down) look is kept while moving.
    if (FLook == blNormal || FLook == blChecked || !FMouseInside) {
        FMouseInside = true;
        FLook = blOver;
    }
    inherited::MouseMove(shift, x, y);
}

void TTxcButton::MouseDown(gcl::TMouseButton button, gcl::TShiftState shift, int x, int y) {
    // Only the left button shows the pressed look. Other buttons show hover.
    FPressed = button == gcl::mbLeft;
    if (FPressed) {
        if (GetShowing() && CanFocus()) SetFocus();
        FLook = blDown;
    } else {
        FLook = blOver;
    }
    Announce();
    inherited::MouseDown(button, shift, x, y);
}

void TTxcButton::MouseUp(gcl::TMouseButton button, gcl::TShiftState shift, int x, int y) {
    FPressed = false;
    if (button == gcl::mbLeft) {
        FLook = FMouseInside ? blOver : blNormal;
        // A release inside the client area checks the button. Through SetChecked, this may also
        // uncheck it under AllowAllUp.
        if (x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight()) SetChecked(true);
    }
    Announce();
    inherited::MouseUp(button, shift, x, y);
}

void TTxcButton::KeyDown(uint16_t& key, gcl::TShiftState shift) {
    // Space checks on press. The test on blDown keeps key auto-repeat from toggling again until
    // KeyUp resets the look.
    if (key == VK_SPACE && FLook != blDown) {
        FPressed = true;
        FLook = blDown;
        SetChecked(true);
    }
    Announce();
    inherited::KeyDown(key, shift);
}

void TTxcButton::KeyUp(uint16_t& key, gcl::TShiftState shift) {
    if (key == VK_SPACE) {
        FPressed = false;
        FLook = FMouseInside ? blOver : blNormal;
        Invalidate();
    }
    inherited::KeyUp(key, shift);
}

void TTxcButton::Dispatch(gcl::TMessage& message) {
    switch (message.Msg) {
    case gcl::CM_MOUSEENTER:
        // LParam 0 or this control means the enter/leave concerns this button. Notices for other
        // controls are ignored. A held button keeps its down look.
        if (message.LParam == 0 || message.LParam == reinterpret_cast<intptr_t>(this)) {
            FMouseInside = true;
            FLook = FPressed ? blDown : blOver;
            Invalidate();
        }
        break;
    case gcl::CM_MOUSELEAVE:
        if (message.LParam == 0 || message.LParam == reinterpret_cast<intptr_t>(this)) {
            FMouseInside = false;
            FLook = FPressed ? blDown : blNormal;
            Invalidate();
        }
        break;
    case gcl::CM_ENTER:
        // Focus arriving shows the hover look only when ShowFocus is on.
        if (FShowFocus) FLook = blOver;
        Invalidate();
        break;
    case gcl::CM_EXIT:
        FLook = FMouseInside ? blOver : blNormal;
        Invalidate();
        break;
    case gcl::CM_ENABLEDCHANGED:
        inherited::Dispatch(message);
        Invalidate();
        return;
    case WM_SKIN_THEMECHANGE:
        // Only this WParam value triggers a repaint. The message is not passed on.
        if (message.WParam == 2) Invalidate();
        return;
    case gcl::CM_BUTTONPRESSED: {
        auto* sender = reinterpret_cast<gcl::TObject*>(message.LParam);
        // Another button of the same group announced itself. This one unchecks only when both it
        // and the sender are checked, which gives radio-style groups.
        if (static_cast<int>(message.WParam) == FGroupIndex && sender != this) {
            auto* other = dynamic_cast<TTxcButton*>(sender);
            if (other && other->FChecked && FChecked) SetChecked(false);
        }
        return;
    }
    case WM_SETTEXT:
        inherited::Dispatch(message);
        ApplyAutoSize();
        Invalidate();
        return;
    case WM_SIZE:
        inherited::Dispatch(message);
        ApplyAutoSize();
        Invalidate();
        return;
    // Reports the background as erased. PaintThemed fills the whole client area itself.
    case WM_ERASEBKGND: message.Result = 1; return;
    case WM_PAINT:
        if (message.WParam == 0 && GetDoubleBuffered()) break;  // comes back with the buffer's DC
        inherited::Dispatch(message);
        // The inherited paint runs first. The themed picture is then drawn over it only when
        // Themed is on.
        if (FThemed) WithPaintDC(this, message, [this](HDC dc) { PaintThemed(dc); });
        return;
    default: break;
    }
    inherited::Dispatch(message);
}

// ---- Painting

std::string TTxcButton::PaintStateName() {
    // Works out the look to paint and stores it back in FLook. Checked wins over focus and hover.
    // Design time and a disabled control force normal unless checked. Hover and checked-hover fall
    // back to the plain names when HotTracking is off.
    const bool designing = GetComponentState().Contains(gcl::csDesigning);
    // A focused button with ShowFocus looks hovered unless it is being pressed.
    if (FShowFocus && Focused() && FLook != blDown && !FPressed) FLook = blOver;
    if (FChecked) {
        if (FMouseInside && !designing) FLook = FHotTracking ? blCheckedHot : blChecked;
        else FLook = blChecked;
    } else if (designing || !GetEnabled()) {
        FLook = blNormal;
    }
    switch (FLook) {
    case blOver: return FHotTracking || (Focused() && FShowFocus) ? "over" : "normal";
    case blDown: return "down";
    case blChecked: return "checked";
    case blCheckedHot: return FHotTracking ? "checkedhot" : "checked";
    default: return "normal";
    }
}

void TTxcButton::PaintThemed(HDC dc) {
    gcl::TCanvasPaintScope scope(*FCanvas, dc);
    TCanvas* canvas = FCanvas.get();
    TTxTheme* theme = CurrentTheme;
    TRect r = GetClientRect();
    qelvo::DrawParentBackground(this, dc, r);
    // At design time mouse state is cleared so the designer shows the resting look.
    if (GetComponentState().Contains(gcl::csDesigning)) {
        FPressed = false;
        FMouseInside = false;
    }
    // A framed button first gets an outer frame in the over state, then the frame for its real
    // state.
    if (FFramed) theme->PaintControlFrame(canvas, r, TxcStateInfo("over", true));
    const TTxItemInfo info = TxcStateInfo(PaintStateName(), GetEnabled());
    theme->PaintControlFrame(canvas, r, info);
    // The background is clipped one pixel inside the frame so it does not cover the frame. r is
    // grown back before PaintButton.
    if (FFramed) r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    PaintTxcClippedBackground(canvas, r, 10, 10);
    if (FFramed) r = TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1};
    theme->PaintButton(canvas, r, info);

    // Glyph and caption.
    const std::string caption = GetCaption();
    const gcl::TSize text = MeasureTextInFont(GetFont(), caption);
    const int w = text.cx;
    const int h = text.cy;
    const int width = GetWidth();
    const int height = GetHeight();
    TRect captionRect;
    if (!HasGlyph()) {
        captionRect = GetClientRect();
        captionRect = TRect{captionRect.Left + 3, captionRect.Top + 3, captionRect.Right - 3, captionRect.Bottom - 3};
    } else {
        const int iw = FImages->GetWidth();
        const int ih = FImages->GetHeight();
        const int s = FGlyphSpacing;
        int gx = 0, gy = 0, cx = 0, cy = 0;
        switch (FGlyphLayout) {
        case glyLeft:
            // Glyph and caption are centred as one block. Example: width 85, caption 40, glyph 16,
            // spacing 4 gives gx = (85-60)/2 = 12 and cx = 12+4+16 = 32. glyRight swaps them:
            // caption at 12, glyph at 12+4+40 = 56.
            gx = (width - (w + iw + s)) / 2;
            gy = (height - ih) / 2;
            cx = gx + s + iw;
            cy = (height - h) / 2;
            break;
        case glyRight: {
            const int b = (width - (w + iw + s)) / 2;
            gx = b + s + w;
            gy = (height - ih) / 2;
            cx = b;
            cy = (height - h) / 2;
            break;
        }
        case glyTop:
            gx = (width - iw) / 2;
            gy = (height - (h + ih + s)) / 2;
            cx = (width - w) / 2;
            cy = gy + ih + s;
            break;
        case glyBottom:
            gx = (width - iw) / 2;
            // glyBottom puts the caption above the glyph. Example: height 60, caption 13, glyph
            // 16, spacing 4 gives gy = (60-33)/2+4+13 = 30 and cy = 30-17 = 13.
            gy = (height - (h + ih + s)) / 2 + s + h;
            cx = (width - w) / 2;
            cy = gy - (h + s);
            break;
        }
        captionRect = TRect{cx, cy, cx + w, cy + h};
        theme->PaintImage(canvas, TRect{gx, gy, gx + iw, gy + ih}, info, FImages, FImageIndex);
    }
    canvas->GetBrush()->SetStyle(gcl::bsClear);
    // The font colour comes from the theme for the current state before the canvas takes the font.
    GetFont()->SetColor(theme->ItemTextColor(info));
    canvas->SetFont(GetFont());
    canvas->RequiredState({gcl::csHandleValid, gcl::csFontValid, gcl::csBrushValid});
    const UINT flags = FEllipsisStyle == esEndEllipsis    ? 0x8024
                       : FEllipsisStyle == esPathEllipsis ? 0x4024
                                                          : 0x25;
    RECT cr = gcl::ToRECT(captionRect);
    if (info.Enabled) gcl::KeepTextReadable(canvas->GetHandle(), cr);
    DrawTextA(canvas->GetHandle(), caption.c_str(), static_cast<int>(caption.size()), &cr, flags);
    if (FExtraFrame) {
        // The extra frame is painted with the inner area excluded, so only a 2-pixel band at the
        // edge is redrawn over the caption.
        ExcludeClipRect(dc, r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
        theme->PaintControlFrame(canvas, r, info);
    }
    // Undoes the clip set before the background and the exclusion from the extra frame.
    RestoreDC(dc, saved);
    canvas->Refresh();
}

} // namespace qelvo
