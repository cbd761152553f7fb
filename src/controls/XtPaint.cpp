// The painting-style layer: style resolution, the theme nexus, the
// shared painters, wide and rotated text with glow, the caption-and-image
// layout, and the string and window routines of the extended controls.
#include "controls/XtPaint.h"

#include <shellapi.h>

#include <algorithm>
#include <memory>

#include "controls/XtSkins.h"
#include "gcl/Forms.h"
#include "gcl/rtl/Libraries.h"
#include "gcl/rtl/Strings.h"
#include "gcl/rtl/SysInfo.h"
#include "theming/TxUtils.h"
#include "unicode/UniSysUtils.h"
#include "unicode/UniSystem.h"
#include "unicode/UniWindows.h"

namespace qelvo {

namespace {

// A DC's saved state for a scope.
class TSavedDC {
public:
    // Saves the DC's whole state on entry, and the destructor restores exactly that saved level.
    // Clip, origin and selected-object changes made inside the scope are therefore undone on any
    // return path, exceptions included.
    explicit TSavedDC(HDC dc) : FDC(dc), FSaved(SaveDC(dc)) {}
    ~TSavedDC() { RestoreDC(FDC, FSaved); }
    TSavedDC(const TSavedDC&) = delete;
    TSavedDC& operator=(const TSavedDC&) = delete;

private:
    HDC FDC;
    int FSaved;
};

// Makes the canvas create its handle and select its current font, brush and pen before the raw
// handle goes to GDI. Without this, a GDI call could draw with objects the canvas has not yet
// selected into the DC.
HDC CanvasDC(TCanvas* canvas) {
    canvas->RequiredState({gcl::csHandleValid, gcl::csFontValid, gcl::csBrushValid, gcl::csPenValid});
    return canvas->GetHandle();
}

} // namespace

// Copies a w by h area of the canvas, starting at (x, y), into a new 32-bit bitmap at (0, 0). The
// painters paint a theme part over this copy of the real background and then blit or blend it
// back. The caller owns the returned bitmap.
std::unique_ptr<gcl::TBitmap> CopyOfCanvas(TCanvas* canvas, int x, int y, int w, int h) {
    auto bitmap = std::make_unique<gcl::TBitmap>();
    bitmap->SetPixelFormat(gcl::pf32bit);
    bitmap->SetSize(w, h);
    BitBlt(bitmap->GetCanvas()->GetHandle(), 0, 0, w, h, canvas->GetHandle(), x, y, SRCCOPY);
    return bitmap;
}

// True when the current theme's name equals one of the names exactly, case included. An empty list
// gives false.
bool ThemeNameIn(std::initializer_list<const char*> names) {
    const std::string current = CurrentThemeName();
    for (const char* name : names)
        if (current == name) return true;
    return false;
}

// ---- Theme nexus ---------------------------------------------------------------------------

TXtThemeNexus* XtThemeNexus = nullptr;
// These handles are opened by the nexus for the tab, progress and trackbar classes. They stay null
// while visual styles are off or OpenThemeData cannot be found.
HTHEME XtTabTheme = nullptr;
HTHEME XtProgressTheme = nullptr;
HTHEME XtTrackBarTheme = nullptr;

namespace {
// Bumped on every open and every close of the handles. Code that caches something built from them
// can compare ages to notice that the handles were replaced.
unsigned GThemeHandlesAge = 0;
}

unsigned XtThemeHandlesAge() noexcept { return GThemeHandlesAge; }

GCL_IMPLEMENT_CLASS(TXtThemeNexus)

TXtThemeNexus::TXtThemeNexus() {
    // Opens the handles at once, then joins the system-change listeners, whose messages arrive in
    // Dispatch below. The destructor undoes both steps in reverse order.
    OpenHandles();
    AddSysChangeListener(this);
}

TXtThemeNexus::~TXtThemeNexus() {
    RemoveSysChangeListener(this);
    CloseHandles();
}

void TXtThemeNexus::OpenHandles() {
    // The age rises even when nothing gets opened, for example with visual styles off. Only null
    // handles are opened, so a second call without a close in between keeps the existing handles.
    ++GThemeHandlesAge;
    auto open = uxtheme::OpenThemeData();
    if (!open || !VisualStylesActive()) return;
    // The handles are opened for the application host's window when there is one, else for no
    // window.
    const HWND owner = gcl::ApplicationHost ? gcl::ApplicationHost->GetHandle() : nullptr;
    if (!XtTabTheme) XtTabTheme = open(owner, L"TAB");
    if (!XtProgressTheme) XtProgressTheme = open(owner, L"PROGRESS");
    if (!XtTrackBarTheme) XtTrackBarTheme = open(owner, L"TRACKBAR");
}

void TXtThemeNexus::CloseHandles() noexcept {
    // Each handle is closed only when CloseThemeData exists, but it is nulled in every case. A
    // later OpenHandles therefore always opens fresh handles.
    ++GThemeHandlesAge;
    auto close = uxtheme::CloseThemeData();
    for (HTHEME* handle : {&XtTabTheme, &XtProgressTheme, &XtTrackBarTheme}) {
        if (*handle && close) close(*handle);
        *handle = nullptr;
    }
}

void TXtThemeNexus::Dispatch(gcl::TMessage& message) {
    // WParam 1 closes the handles and WParam 3 reopens them. Any other WParam of this message is
    // swallowed with no effect, and only other messages reach the inherited handler.
    if (message.Msg == WM_SKIN_SYSCHANGE) {
        if (message.WParam == 1) CloseHandles();
        else if (message.WParam == 3) OpenHandles();
        return;
    }
    inherited::Dispatch(message);
}

// ---- Painting style -------------------------------------------------------------------------

bool DrawVisualStylesPart(HTHEME theme, HDC dc, int part, int state, const TRect& rect) {
    // Returns false, drawing nothing, when the theme handle is null or DrawThemeBackground is
    // unavailable. Callers treat that false as the signal to fall back to classic painting.
    auto draw = uxtheme::DrawThemeBackground();
    if (!theme || !draw) return false;
    RECT r = gcl::ToRECT(rect);
    draw(theme, dc, part, state, &r, nullptr);
    return true;
}

bool VisualStylesUsable() { return VisualStylesLibraryLoaded() && VisualStylesActive(); }

// Worked cases: thtTx under the "Default" theme becomes thtWindows, and with visual styles
// unusable it then becomes thtNone. thtWindows with usable styles stays thtWindows. thtTx under
// any other theme stays thtTx.
TXtThemeType ResolvePaintingStyle(TXtThemeType style) {
    if (style == thtTx && CurrentThemeName() == "Default") style = thtWindows;
    if (style == thtWindows && !VisualStylesUsable()) style = thtNone;
    return style;
}

void FillButtonItemInfo(bool enabled, bool pushed, bool hotTrack, bool checked, TTxItemInfo& itemInfo) {
    // Every field is reset first, so nothing from an earlier use of itemInfo carries over.
    itemInfo = TTxItemInfo{};
    itemInfo.ViewType = VT_TOOLBAR;
    itemInfo.ItemOptions = IO_TOOLBARSTYLE | IO_APPACTIVE;
    itemInfo.Enabled = enabled;
    // Pushed survives only while the item is hot. For example, pushed=true with hotTrack=false
    // gives an unpushed face.
    itemInfo.Pushed = pushed && hotTrack;
    itemInfo.HoverKind = hotTrack ? 2 : 0;
    itemInfo.Selected = checked;
}

// ---- Painters --------------------------------------------------------------------------------

void PaintTxButtonFace(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo, bool hotTrack,
                       bool checked) {
    // "Aluminum" gets a gradient face instead of the theme's button. "Athen" and "Dream" paint an
    // idle button as a popup-group frame and a checked one as selected but not pushed. Every other
    // case goes to the theme's PaintButton.
    TTxTheme* theme = CurrentTheme;
    const std::string name = CurrentThemeName();
    if (name == "Aluminum") {
        DrawGradientButtonFace(canvas, rect, itemInfo.Pushed, 0xDFDFDF);
        return;
    }
    if (name == "Athen" || name == "Dream") {
        if (!itemInfo.Pushed && !hotTrack && !checked) {
            TTxItemInfo info = itemInfo;
            info.ViewType = VT_POPUPGROUP;
            theme->PaintControlFrame(canvas, rect, info);
            return;
        }
        if (checked) {
            TTxItemInfo info = itemInfo;
            info.Selected = true;
            info.Pushed = false;
            info.HoverKind = hotTrack ? 2 : 0;
            theme->PaintButton(canvas, rect, info);
            return;
        }
    }
    theme->PaintButton(canvas, rect, itemInfo);
}

void DrawThemedButton(TCanvas* canvas, const TRect& rect, bool enabled, bool pushed, bool hotTrack, bool checked,
                      bool focused, bool defaulted, TXtThemeType style, int kind) {
    // Kinds 1 and 2 paint the current theme's toolbar button, kind 1 as an opaque toolbar-group
    // button. Kind 3 paints the dock background. Any other kind follows the resolved painting
    // style. The focus rectangle, 3 pixels inside, is drawn after every kind.
    TRect r = rect;
    if (kind == 1 || kind == 2) {
        TTxItemInfo info;
        FillButtonItemInfo(enabled, pushed, hotTrack, checked, info);
        if (kind == 1) info.ViewType = VT_TOOLBARGROUP | VT_OPAQUE;
        CurrentTheme->PaintButton(canvas, r, info);
    } else if (kind == 3) {
        CurrentTheme->PaintDockBackground(canvas, r, r, 1);
    } else {
        TXtThemeType resolved = ResolvePaintingStyle(style);
        const HDC dc = CanvasDC(canvas);
        if (resolved == thtWindows) {
            // The first matching condition wins: disabled gives 4, pushed or checked 3, hot 2,
            // focused or defaulted 5, else 1. For example, an enabled, hot and checked button gets
            // 3.
            const int state = !enabled ? 4 : (pushed || checked) ? 3 : hotTrack ? 2 : (focused || defaulted) ? 5 : 1;
            // A failed visual-styles draw drops to the classic branch just below.
            if (!DrawVisualStylesPart(VisualStylesHandle(vscButton), dc, 1, state, r)) resolved = thtNone;
        }
        // Classic painting: a button-face fill, a window-frame border when focused or default,
        // then a raised push-button edge when up or a shadow frame when pushed or checked.
        if (resolved == thtNone) {
            FillRectColor(dc, r, gcl::clBtnFace);
            if (focused || defaulted) FrameRectColor(dc, r, gcl::clWindowFrame, true);
            if (!pushed && !checked) {
                RECT fr = gcl::ToRECT(r);
                DrawFrameControl(dc, &fr, DFC_BUTTON, DFCS_BUTTONPUSH);
            } else {
                TRect fr = r;
                FrameRectColor(dc, fr, gcl::clBtnShadow, false);
            }
        } else if (resolved == thtTx) {
            // A hover-only face is painted onto a copy of the background and drawn back tinted
            // through DrawTintedBitmap. A pushed or checked button, or an empty rect, takes the
            // direct branch.
            if (hotTrack && !pushed && !checked && !IsEmptyRect(r)) {
                auto face = CopyOfCanvas(canvas, r.Left, r.Top, r.Width(), r.Height());
                TTxItemInfo info;
                FillButtonItemInfo(enabled, false, true, false, info);
                PaintTxButtonFace(face->GetCanvas(), TRect{0, 0, r.Width(), r.Height()}, info, hotTrack, checked);
                DrawTintedBitmap(canvas, r.Left, r.Top, 180, 0xFFFFFF, clNone, face.get());
            } else {
                TTxItemInfo info;
                // Pushed or checked both produce a pushed-and-selected theme face. Otherwise the
                // plain face is painted with hover on.
                FillButtonItemInfo(enabled, pushed || checked, true, pushed || checked, info);
                PaintTxButtonFace(canvas, r, info, hotTrack, checked);
            }
        }
        // Makes the canvas drop its cached selections after the raw GDI drawing, so its next use
        // selects font, brush and pen again.
        canvas->Refresh();
    }
    if (focused) DrawFocusRectangle(canvas, InsetRect(r, 3, 3));
}

void DrawFramedButton(TCanvas* canvas, const TRect& rect, bool enabled, bool pushed, bool hotTrack, bool checked,
                      bool focused, bool defaulted, TXtThemeType style, TColor frameColor) {
    // Paints a plain button first, then a one-pixel frame. With frameColor clNone, the frame takes
    // the colour of the just-painted pixel 4 to the right of the top-left corner.
    DrawThemedButton(canvas, rect, enabled, pushed, hotTrack, checked, focused, defaulted, style, 0);
    const TColor brush = canvas->GetBrush()->GetColor();
    const TColor frame = frameColor == clNone ? canvas->GetPixels(rect.Left + 4, rect.Top) : frameColor;
    canvas->GetBrush()->SetColor(frame);
    canvas->FrameRect(rect);
    const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    // Each pixel just inside a corner copies its horizontal neighbour, which softens the four
    // corners. The brush colour is restored afterwards.
    canvas->SetPixels(l + 1, t + 1, canvas->GetPixels(l + 2, t + 1));
    canvas->SetPixels(r - 2, t + 1, canvas->GetPixels(r - 3, t + 1));
    canvas->SetPixels(l + 1, b - 2, canvas->GetPixels(l + 2, b - 2));
    canvas->SetPixels(r - 2, b - 2, canvas->GetPixels(r - 3, b - 2));
    canvas->GetBrush()->SetColor(brush);
}

void DrawThemedCheckBox(TCanvas* canvas, const TRect& rect, bool enabled, int state, bool hotTrack, bool pushed,
                        bool focused, TXtThemeType style) {
    const TColor brush = canvas->GetBrush()->GetColor();
    TXtThemeType resolved = ResolvePaintingStyle(style);
    const HDC dc = CanvasDC(canvas);
    if (resolved == thtWindows) {
        // The part base follows the state: unchecked 1, checked 5, mixed 9. Disabled adds 3,
        // pushed 2 and hot 1, checked in that order. For example, checked and hot gives 6, and
        // mixed and disabled gives 12.
        int part = state == 1 ? 5 : state == 2 ? 9 : 1;
        part += !enabled ? 3 : pushed ? 2 : hotTrack ? 1 : 0;
        if (!DrawVisualStylesPart(VisualStylesHandle(vscButton), dc, 3, part, rect)) resolved = thtNone;
    }
    if (resolved == thtNone) {
        // Classic painting draws state 2 as a checked three-state box, and state 1 as a plain
        // checked box.
        UINT flags = DFCS_BUTTONCHECK | (state == 1 ? DFCS_CHECKED : state == 2 ? DFCS_BUTTON3STATE | DFCS_CHECKED : 0);
        if (!enabled) flags |= DFCS_INACTIVE;
        if (pushed) flags |= DFCS_PUSHED;
        RECT r = gcl::ToRECT(rect);
        DrawFrameControl(dc, &r, DFC_BUTTON, flags);
    } else if (resolved == thtTx) {
        // Hot, pushed and focus flags count only while enabled. A disabled box carries just the
        // disabled flag and its check state.
        int flags = enabled ? 0 : PFS_DISABLED;
        if (state == 1) flags |= PFS_CHECKED;
        if (state == 2) flags |= PFS_MIXED;
        if (enabled) {
            if (hotTrack) flags |= PFS_HOT;
            if (pushed) flags |= PFS_PUSHED;
            if (focused) flags |= 0x20;
        }
        CurrentTheme->PaintFrameControl(canvas, rect, PFC_CHECKBOX, flags, 0);
    }
    canvas->Refresh();
    canvas->GetBrush()->SetColor(brush);
}

void DrawThemedEditFrame(TCanvas* canvas, const TRect& rect, bool enabled, bool frameOnly, TXtThemeType style,
                         bool hotTrack) {
    const TXtThemeType resolved = ResolvePaintingStyle(style);
    // Classic style draws no edit frame at all.
    if (resolved == thtNone) return;
    const HDC dc = CanvasDC(canvas);
    TSavedDC saved(dc);
    // In frameOnly mode the inside is clipped out, 1 pixel in when hot and 2 otherwise, so only
    // the border ring is painted. The saved DC drops that clip on return.
    if (frameOnly) {
        const TRect inner = hotTrack ? InsetRect(rect, 1, 1) : InsetRect(rect, 2, 2);
        ExcludeClipRect(dc, inner.Left, inner.Top, inner.Right, inner.Bottom);
    }
    if (resolved == thtWindows) {
        DrawVisualStylesPart(VisualStylesHandle(vscComboBox), dc, 0, 0, rect);
    } else {
        TTxItemInfo info;
        FillButtonItemInfo(enabled, false, hotTrack, false, info);
        CurrentTheme->PaintEditFrame(canvas, rect, info, TTxEditFrameInfo{});
    }
    canvas->Refresh();
}

// Takes a DC for the whole window, non-client area included. Rect is the window's size at origin
// (0, 0), which matches the window DC's coordinates.
TXtWindowCanvas::TXtWindowCanvas(gcl::TWinControl* control) : FWnd(control->GetHandle()), FDC(GetWindowDC(FWnd)) {
    RECT wr;
    ::GetWindowRect(FWnd, &wr);
    Rect = TRect{0, 0, wr.right - wr.left, wr.bottom - wr.top};
    Canvas.SetHandle(FDC);
}

TXtWindowCanvas::~TXtWindowCanvas() {
    // The canvas is detached before ReleaseDC, so it never keeps a released handle.
    Canvas.SetHandle(nullptr);
    ReleaseDC(FWnd, FDC);
}

// Paints the 2-pixel border ring of an edit's non-client area. The clip keeps the interior out,
// the parent's background is laid under the ring, and then the frame is drawn.
void PaintEditNonClient(gcl::TWinControl* control, bool hotTrack, TXtThemeType style) {
    if (!control || !control->HandleAllocated()) return;
    TXtWindowCanvas window(control);
    const TRect& r = window.Rect;
    RECT wr;
    ::GetWindowRect(control->GetHandle(), &wr);
    const TPoint client = control->ClientToScreen(TPoint{0, 0});
    ExcludeClipRect(window.DC(), 2, 2, r.Right - 2, r.Bottom - 2);
    // The offsets run from the client origin to the window corner. Example: a window at screen
    // (100, 50) with its client at (102, 52) passes -2, -2.
    DrawParentBackgroundAt(control, window.DC(), r, wr.left - client.X, wr.top - client.Y);
    DrawThemedEditFrame(&window.Canvas, r, control->GetEnabled(), true, style, hotTrack);
}

void DrawListItemBackground(TCanvas* canvas, const TRect& rect, bool selected, TXtThemeType style, bool focused,
                            bool pushed) {
    // Styles other than Tx use highlight colours when selected, fill the rect, and draw a focus
    // rectangle when focused. Tx fills the rect, then paints a selected row as a hot theme button,
    // or as a menu item under "Dream" and "SentimoX", in the theme's item text colour.
    if (ResolvePaintingStyle(style) != thtTx) {
        if (selected) {
            canvas->GetBrush()->SetColor(gcl::clHighlight);
            canvas->GetFont()->SetColor(gcl::clHighlightText);
        }
        canvas->FillRect(rect);
        if (focused) DrawFocusRectangle(canvas, rect);
        return;
    }
    canvas->FillRect(rect);
    if (!selected) return;
    TTxItemInfo info;
    FillButtonItemInfo(true, pushed, true, false, info);
    canvas->GetFont()->SetColor(CurrentTheme->ItemTextColor(info));
    if (ThemeNameIn({"Dream", "SentimoX"}))
        CurrentTheme->PaintMenuItem(canvas, rect, info);
    else
        CurrentTheme->PaintButton(canvas, rect, info);
}

void DrawParentBackgroundAt(gcl::TControl* control, HDC dc, const TRect& rect, int x, int y) {
    // Without a parent the rect gets the button-face colour. A parent without a handle leaves the
    // DC untouched.
    gcl::TWinControl* parent = control ? control->GetParent() : nullptr;
    if (!parent) {
        FillRectColor(dc, rect, gcl::clBtnFace);
        return;
    }
    if (!parent->HandleAllocated()) return;
    // p is the control's point (x, y) in the parent's client coordinates. The window origin is
    // moved by p so the parent's erase lands in place, and the brush origin moves the other way so
    // patterned brushes stay aligned.
    const TPoint p = parent->ScreenToClient(control->ClientToScreen(TPoint{x, y}));
    gcl::TMessage m;
    m.Msg = WM_ERASEBKGND;
    m.WParam = reinterpret_cast<uintptr_t>(dc);
    m.LParam = reinterpret_cast<intptr_t>(dc);
    {
        TSavedDC saved(dc);
        POINT old;
        GetWindowOrgEx(dc, &old);
        SetWindowOrgEx(dc, old.x + p.X, old.y + p.Y, nullptr);
        POINT brush;
        GetBrushOrgEx(dc, &brush);
        SetBrushOrgEx(dc, brush.x - p.X, brush.y - p.Y, nullptr);
        m.Result = parent->Perform(m.Msg, m.WParam, m.LParam);
    }
    // When the parent's erase returned 0 and it has a colour, the rect is filled with that colour
    // instead.
    if (m.Result == 0 && parent->GetColor() != clNone) FillRectColor(dc, rect, parent->GetColor());
}

void DrawArrowGlyph(HDC dc, int x, int y, int size, bool down, TColor color) {
    TPoint points[3];
    // Down gives a triangle whose base spans x-size to x+size on row y, with its tip at (x,
    // y+size). Otherwise the triangle points right, with its tip at (x+size, y).
    if (down) {
        points[0] = TPoint{x - size, y};
        points[1] = TPoint{x + size, y};
        points[2] = TPoint{x, y + size};
    } else {
        points[0] = TPoint{x, y - size};
        points[1] = TPoint{x, y + size};
        points[2] = TPoint{x + size, y};
    }
    PolygonColor(dc, points, 2, color, color);
}

void DrawFocusRectangle(TCanvas* canvas, const TRect& rect) {
    // An empty rect draws nothing. Black text and a white background make the dotted pattern
    // independent of the colours the canvas last set, and both colours are restored after.
    if (IsEmptyRect(rect)) return;
    const HDC dc = CanvasDC(canvas);
    const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
    RECT r = gcl::ToRECT(rect);
    ::DrawFocusRect(dc, &r);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
}

void DrawTintedBitmap(TCanvas* canvas, int x, int y, int weight, TColor tintColor, TColor maskColor,
                      gcl::TBitmap* bitmap) {
    // A null or empty bitmap draws nothing.
    if (!bitmap || bitmap->GetEmpty()) return;
    const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
    // The bitmap goes through a temporary one-image list because DrawImageTinted draws from a
    // list. The custom deleter frees the list on every exit.
    std::unique_ptr<gcl::TImageList, void (*)(gcl::TImageList*)> images(gcl::TImageList::Create(nullptr),
                                                                       [](gcl::TImageList* l) { l->Free(); });
    images->SetSize(w, h);
    // With clNone the whole bitmap is added unmasked. Otherwise pixels of maskColor become
    // transparent.
    if (maskColor == clNone) {
        images->SetMasked(false);
        images->Add(bitmap, nullptr);
    } else {
        images->AddMasked(bitmap, maskColor);
    }
    DrawImageTinted(canvas, TRect{x, y, x + w, y + h}, images.get(), 0, tintColor, weight);
}

void DrawGradientButtonFace(TCanvas* canvas, const TRect& rect, bool pushed, TColor baseColor) {
    const HDC dc = CanvasDC(canvas);
    // Pushed reverses both the gradient and the bevel colours, so the face looks pressed. The
    // rounded outer frame is drawn 64 steps darker than baseColor.
    const TColor light = ShiftColor(baseColor, 16), dark = ShiftColor(baseColor, -16);
    DrawGradient(dc, InsetRect(rect, 2, 2), pushed ? dark : light, pushed ? light : dark, true);
    TRect edge = InsetRect(rect, 1, 1);
    const TColor hi = ShiftColor(baseColor, 24), lo = ShiftColor(baseColor, -24);
    Frame3DColor(dc, edge, pushed ? lo : hi, pushed ? hi : lo, false);
    RoundRectColorInRect(dc, rect, 2, 2, ShiftColor(baseColor, -64), clNone);
    canvas->Refresh();
}

void DrawWindowCaptionBar(TCanvas* canvas, const TRect& rect, bool active) {
    UINT flags = DC_TEXT;
    if (active) flags |= DC_ACTIVE;
    BOOL gradient = FALSE;
    // The gradient flag is added only when the system reports gradient captions are on.
    if (SystemParametersInfoA(SPI_GETGRADIENTCAPTIONS, 0, &gradient, 0) && gradient) flags |= DC_GRADIENT;
    RECT r = gcl::ToRECT(rect);
    DrawCaption(GetDesktopWindow(), CanvasDC(canvas), &r, flags);
    canvas->Refresh();
}

void PaintFloatingTitleBar(TCanvas* canvas, const TRect& rect, const TRect& stripRect, bool active,
                           TColor captionColor, HWND window) {
    // A skin theme paints the whole title itself, and nothing else is drawn.
    if (TXtDefaultTheme* skin = CurrentSkinTheme()) {
        skin->PaintSkinTitle(canvas, rect, active);
        return;
    }
    TTxFloatingFrameInfo info;
    info.ViewType = VT_TOOLBAR | VT_FLOATING | VT_SIZABLE | VT_OPAQUE;
    info.WindowHandle = window;
    info.ClientWidth = rect.Width();
    info.ClientHeight = rect.Height();
    // A theme paints only the parts it is asked for.
    info.RedrawPart = RP_FRAME | RP_CAPTION;
    CurrentTheme->PaintFloatingFrame(canvas, rect, info);
    if (IsEmptyRect(stripRect)) return;
    // For these four themes the strip is a vertical gradient of captionColor lightened and
    // darkened by 32.
    if (ThemeNameIn({"Default", "Stripes", "Miranda", "Monai"})) {
        DrawGradient(CanvasDC(canvas), stripRect, ShiftColor(captionColor, 32), ShiftColor(captionColor, -32), true);
        canvas->Refresh();
        return;
    }
    // Other themes get their caption painted again onto a copy of the strip. The frame is shifted
    // so the strip's corner is the origin, and the result is blitted back so only the strip area
    // changes.
    auto strip = CopyOfCanvas(canvas, stripRect.Left, stripRect.Top, stripRect.Width(), stripRect.Height());
    info.ShowCaption = true;
    info.Active = active;
    TRect whole = rect;
    gcl::OffsetRect(whole, -stripRect.Left, -stripRect.Top);
    CurrentTheme->PaintFloatingFrame(strip->GetCanvas(), whole, info);
    BitBlt(CanvasDC(canvas), stripRect.Left, stripRect.Top, stripRect.Width(), stripRect.Height(),
           strip->GetCanvas()->GetHandle(), 0, 0, SRCCOPY);
}

namespace {

// The theme's caption of a floating window, one small caption high,
// stretched over rect (the caption is painted over color).
void PaintStretchedFloatingCaption(TCanvas* canvas, const TRect& rect, bool active, TColor color, HWND window) {
    if (IsEmptyRect(rect)) return;
    const int w = rect.Width();
    // At least 2 rows, so the stretch below always has a source height of at least 1.
    const int captionHeight = std::max(2, GetSystemMetrics(SM_CYSMCAPTION));
    gcl::TBitmap caption;
    caption.SetPixelFormat(gcl::pf32bit);
    caption.SetSize(w, captionHeight);
    const TRect whole{0, 0, w, captionHeight};
    FillRectColor(caption.GetCanvas()->GetHandle(), whole, color);
    PaintFloatingTitleBar(caption.GetCanvas(), whole, whole, active, color, window);
    GdiFlush();
    // The bar's last row is the line below it, which is left out.
    const HDC dc = CanvasDC(canvas);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, rect.Left, rect.Top, w, rect.Height(), caption.GetCanvas()->GetHandle(), 0, 0, w,
               captionHeight - 1, SRCCOPY);
    canvas->Refresh();
}

} // namespace

// The order is a skin title, then nothing for an empty rect, then the stretched floating caption
// under "Dream". The four named themes get a flat bar: fill, a darker frame, a gradient inside it
// and a raised inner edge. Other themes paint their panel caption area on a copy, which is blitted
// back.
void PaintPanelTitleBar(TCanvas* canvas, const TRect& rect, bool active, TColor color, const std::string& caption) {
    if (TXtDefaultTheme* skin = CurrentSkinTheme()) {
        skin->PaintSkinTitle(canvas, rect, active);
        return;
    }
    if (IsEmptyRect(rect)) return;
    const int w = rect.Width(), h = rect.Height();
    if (CurrentThemeName() == "Dream") {
        PaintStretchedFloatingCaption(canvas, rect, active, color, nullptr);
        return;
    }
    if (ThemeNameIn({"Default", "Stripes", "Miranda", "Monai"})) {
        const HDC dc = CanvasDC(canvas);
        FillRectColor(dc, rect, color);
        TRect r = rect;
        FrameRectColor(dc, r, ShiftColor(color, -48), true);
        DrawGradient(dc, r, ShiftColor(color, 24), ShiftColor(color, -24), true);
        RECT er = gcl::ToRECT(r);
        DrawEdge(dc, &er, BDR_RAISEDINNER, BF_RECT);
        canvas->Refresh();
        return;
    }
    auto bar = CopyOfCanvas(canvas, rect.Left, rect.Top, w, h);
    // Themes paint the caption band over the panel's own colour; the band
    // of a title bar runs across its top.
    FillRectColor(CanvasDC(bar->GetCanvas()), TRect{0, 0, w, h}, color);
    TTxPanelCaptionInfo info;
    info.IsVertical = true;
    info.ViewType = VT_DOCKPANEL | VT_FLOATING;
    info.ClientWidth = w;
    info.ClientHeight = h;
    info.DragHandleStyle = 1;
    info.Caption = caption;
    info.EffectiveColor = color;
    CurrentTheme->ViewBorder(info.ViewType, info.BorderSize);
    CurrentTheme->PaintPanelCaptionArea(bar->GetCanvas(), TRect{0, 0, w, h}, info);
    BitBlt(CanvasDC(canvas), rect.Left, rect.Top, w, h, bar->GetCanvas()->GetHandle(), 0, 0, SRCCOPY);
}

// ---- Wide text --------------------------------------------------------------------------------

namespace {

// Any match sets the flag, and returning 0 stops the enumeration at the first face found.
int CALLBACK FontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) {
    *reinterpret_cast<bool*>(data) = true;
    return 0;
}

} // namespace

// Builds a font like the DC's current one, turned by escapement in tenths of a degree, where 900
// is a quarter turn, and TrueType only. The caller must delete the returned font.
HFONT CreateRotatedFontEx(HDC dc, int escapement) {
    LOGFONTW lf{};
    GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof(lf), &lf);
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    const std::wstring face = lf.lfFaceName;
    // These faces are swapped for Tahoma from Windows major version 5 on, else Arial. The height
    // comes from the current metrics: a positive lfHeight takes tmHeight, a negative one takes
    // leading minus height. For example, tmHeight 13 with internal leading 2 gives -11.
    if (face == L"MS Sans Serif" || face == L"Microsoft Sans Serif") {
        const wchar_t* substitute = gcl::Win32MajorVersion >= 5 ? L"Tahoma" : L"Arial";
        lstrcpynW(lf.lfFaceName, substitute, LF_FACESIZE);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        lf.lfHeight = lf.lfHeight > 0 ? tm.tmHeight : tm.tmInternalLeading - tm.tmHeight;
    }
    const std::wstring name = lf.lfFaceName;
    // The '@' vertical variant is used only when such a face exists. The 31-character limit keeps
    // '@', the name and the terminator within LF_FACESIZE.
    if (name.size() < 31) {
        const std::wstring vertical = L"@" + name;
        bool found = false;
        EnumFontsW(dc, vertical.c_str(), &FontFound, reinterpret_cast<LPARAM>(&found));
        if (found) lstrcpynW(lf.lfFaceName, vertical.c_str(), LF_FACESIZE);
    }
    return CreateFontIndirectW(&lf);
}

namespace {

SIZE WideExtent(HDC dc, const std::wstring& text) {
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

void WideTextOut(HDC dc, int x, int y, const std::wstring& text) {
    // Off the Unicode platform, the text is converted with WideToAnsi and drawn with TextOutA.
    if (UnicodePlatform) {
        TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    } else {
        const std::string ansi = gcl::WideToAnsi(text);
        TextOutA(dc, x, y, ansi.c_str(), static_cast<int>(ansi.size()));
    }
}

// The text without accelerator marks, and the index of the character a
// single '&' marks (-1 for none).
std::wstring StripMarks(const std::wstring& text, int& accel) {
    // Trace: "&Save && Exit" gives "Save & Exit" with accel 0. A lone '&' at the very end is
    // dropped and marks nothing. When several single marks occur, the last one is reported.
    std::wstring out;
    accel = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'&') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == L'&') {
            out += L'&';
            ++i;
        } else if (i + 1 < text.size()) {
            accel = static_cast<int>(out.size());
        }
    }
    return out;
}

} // namespace

// Orientation 1 uses escapement 900 and 2 uses 2700. The result is the font's line height, the
// extent's cy, and empty text returns 0 without touching rect.
int DrawRotatedWideText(HDC dc, const std::wstring& text, TRect& rect, int orientation, uint32_t format) {
    if (text.empty()) return 0;
    const HFONT font = CreateRotatedFontEx(dc, orientation == 1 ? 900 : orientation == 2 ? 2700 : 0);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // x centres one line's height across the rect's width, because the text runs along the rect's
    // height.
    const int x = rect.Left + (rect.Width() - tm.tmHeight) / 2;
    int accel = -1;
    std::wstring s = text;
    // Marks are stripped, and their letter remembered, unless DT_NOPREFIX is given.
    if (!(format & DT_NOPREFIX)) s = StripMarks(text, accel);
    SIZE extent = WideExtent(dc, s);
    const int available = rect.Height();
    // Ellipsis trimming runs along the rect's height. Letters are dropped from the end until the
    // text plus "..." fits, keeping at least 2 letters. With under 3 pixels available only the
    // first letter stays, with no dots.
    if ((format & DT_END_ELLIPSIS) && s.size() > 1 && extent.cx > available) {
        if (available < 3) {
            s.resize(1);
        } else {
            while (s.size() > 2 && WideExtent(dc, s + L"...").cx > available) s.pop_back();
            if (accel >= static_cast<int>(s.size())) accel = -1;
            s += L"...";
        }
        if (accel >= static_cast<int>(s.size())) accel = -1;
        extent = WideExtent(dc, s);
    }
    int result = extent.cy;
    // When measuring, the rect's width becomes the line height and its height the text length.
    // Nothing is drawn.
    if (format & DT_CALCRECT) {
        rect.Right = rect.Left + extent.cy;
        rect.Bottom = rect.Top + extent.cx;
    } else {
        // DT_CENTER centres the text along the height; otherwise it starts at the top.
        const int y = (format & DT_CENTER) ? rect.Top + (rect.Height() - extent.cx) / 2 : rect.Top;
        const int saved = SaveDC(dc);
        if (!(format & DT_NOCLIP)) IntersectClipRect(dc, rect.Left, rect.Top, rect.Right, rect.Bottom);
        SetTextAlign(dc, orientation == 1 ? TA_RIGHT : orientation == 2 ? TA_BOTTOM : TA_LEFT);
        WideTextOut(dc, x, y, s);
        // The accelerator underline is drawn as a line along the text direction, from the length
        // before the marked letter to the length including it. Orientation 1 measures from the far
        // end because its text reads bottom to top.
        if (!(format & DT_HIDEPREFIX) && accel >= 0) {
            const int before = WideExtent(dc, s.substr(0, accel)).cx;
            const int after = WideExtent(dc, s.substr(0, accel + 1)).cx;
            const TColor color = static_cast<TColor>(GetTextColor(dc));
            if (orientation == 1) {
                // Read bottom to top: the text ends at y, the baseline lies right of the ascent.
                const int lx = x + tm.tmAscent + 1;
                DrawLineColor(dc, lx, y + extent.cx - before, lx, y + extent.cx - after, color);
            } else {
                const int lx = x + tm.tmDescent - 2;
                DrawLineColor(dc, lx, y + before, lx, y + after, color);
            }
        }
        // Undoes the clip and the text alignment. The font is then deselected before it is
        // deleted.
        RestoreDC(dc, saved);
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    return result;
}

// Orientations 1 and 2 go to the rotated path; any other value draws unrotated with WideDrawText.
// With DT_CALCRECT the measured rect is copied back; otherwise rect is left as it was.
int DrawWideTextRaw(HDC dc, const std::wstring& text, TRect& rect, int orientation, uint32_t format) {
    if (orientation == 1 || orientation == 2) return DrawRotatedWideText(dc, text, rect, orientation, format);
    RECT r = gcl::ToRECT(rect);
    const int result = WideDrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    if (format & DT_CALCRECT) rect = TRect{r.left, r.top, r.right, r.bottom};
    return result;
}

std::wstring DecodeCaption(const std::wstring& caption) {
    // Captions without the case-sensitive "utf8=" prefix come back unchanged. The rest after the
    // five characters is narrowed with WideToAnsi and then read as UTF-8 bytes.
    if (caption.compare(0, 5, L"utf8=") != 0) return caption;
    return UTF8ToWideString(gcl::WideToAnsi(caption.substr(5)));
}

int DrawGlowText(TCanvas* canvas, const std::wstring& caption, TRect& rect, int orientation, TColor glowColor,
                 TXtGlowDirection glowDirection, uint32_t format, bool keepReadable) {
    // The brush is set to clear so no text background is filled. Its style and colour are restored
    // on both the normal and the exception path.
    gcl::TBrush* brush = canvas->GetBrush();
    const gcl::TBrushStyle brushStyle = brush->GetStyle();
    const TColor brushColor = brush->GetColor();
    brush->SetStyle(gcl::bsClear);
    const std::wstring text = DecodeCaption(caption);
    int result = 0;
    const bool measuring = (format & DT_CALCRECT) != 0;
    try {
        const HDC dc = CanvasDC(canvas);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        // The glow copies are drawn first in the glow colour, at the four neighbours for gldAll or
        // one diagonal for top-left and bottom-right. The normal text is then drawn over them.
        // Measuring and empty rects draw no glow.
        if (!measuring && !IsEmptyRect(rect) && glowColor != clNone && glowDirection != gldNone) {
            static constexpr POINT AllOffsets[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
            static constexpr POINT TopLeft[] = {{-1, -1}};
            static constexpr POINT BottomRight[] = {{1, 1}};
            const POINT* offsets = glowDirection == gldAll ? AllOffsets : glowDirection == gldTopLeft ? TopLeft
                                                                                                         : BottomRight;
            const int count = glowDirection == gldAll ? 4 : 1;
            const COLORREF textColor = SetTextColor(dc, gcl::ColorToColorRef(glowColor));
            for (int i = 0; i < count; ++i) {
                TRect r = rect;
                gcl::OffsetRect(r, offsets[i].x, offsets[i].y);
                DrawWideTextRaw(dc, text, r, orientation, format);
            }
            SetTextColor(dc, textColor);
        }
        const bool glowing = glowColor != clNone && glowDirection != gldNone;
        // KeepTextReadable applies only to plain horizontal text without glow, and only when
        // drawing.
        if (keepReadable && !measuring && !glowing && orientation == 0 && !IsEmptyRect(rect))
            gcl::KeepTextReadable(dc, gcl::ToRECT(rect));
        // When drawing into an empty rect, nothing is drawn and the result stays 0.
        if (measuring || !IsEmptyRect(rect)) result = DrawWideTextRaw(dc, text, rect, orientation, format);
        // Measured italic text gets room for its lean. For example, a 9-point font adds 2×(9/8)+1
        // = 3 pixels, and a 16-point font adds 5.
        if (measuring && canvas->GetFont()->GetStyle().Contains(gcl::fsItalic))
            rect.Right += 2 * (canvas->GetFont()->GetSize() / 8) + 1;
        SetBkMode(dc, oldMode);
    } catch (...) {
        brush->SetStyle(brushStyle);
        brush->SetColor(brushColor);
        throw;
    }
    brush->SetStyle(brushStyle);
    brush->SetColor(brushColor);
    return result;
}

void GetWideTextExtent(HDC dc, const std::wstring& text, bool stripAccel, SIZE& size) {
    size = WideExtent(dc, stripAccel ? StripAccelerators(text) : text);
}

// Returns how far an italic face's ink reaches past the advance of each line's last letter: the
// larger of the font's overhang and ink end minus advance. It is 0 for empty text or an upright
// font. Example: origin 1, black box 8 and advance 7 give 2.
int ItalicOverhang(HDC dc, const std::wstring& text) {
    TEXTMETRICW tm{};
    if (text.empty() || !GetTextMetricsW(dc, &tm) || !tm.tmItalic) return 0;
    int overhang = std::max<int>(tm.tmOverhang, 0);
    static constexpr MAT2 Identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    // The last letter of each line (a line break or the end of the text).
    for (size_t end = 0; end <= text.size(); ++end) {
        if (end < text.size() && text[end] != L'\r' && text[end] != L'\n') continue;
        if (end == 0 || text[end - 1] == L'\r' || text[end - 1] == L'\n') continue;
        const wchar_t last = text[end - 1];
        // A letter beyond the first plane is no single code for the font.
        if (IS_HIGH_SURROGATE(last) || IS_LOW_SURROGATE(last)) continue;
        GLYPHMETRICS gm{};
        if (GetGlyphOutlineW(dc, last, GGO_METRICS, &gm, 0, nullptr, &Identity) == GDI_ERROR) continue;
        const LONG inkEnd = gm.gmptGlyphOrigin.x + static_cast<LONG>(gm.gmBlackBoxX);
        overhang = std::max(overhang, static_cast<int>(inkEnd - gm.gmCellIncX));
    }
    return overhang;
}

int CalcCaptionAndImageLayout(TCanvas* canvas, const TRect& clientRect, const std::wstring& caption, bool rotated,
                              TRect& captionRect, TRect& imageRect, bool pushed, bool imageAbove, int imageWidth,
                              int imageHeight, uint32_t format, gcl::TAlignment alignment) {
    const bool hasImage = imageWidth >= 1 && imageHeight >= 1;
    const bool hasCaption = !caption.empty();
    TPoint gap{0, 0};
    // A gap is kept only when both an image and a caption exist: 4 pixels across and 1 down for
    // horizontal text, and the reverse for rotated text.
    if (hasCaption && hasImage) gap = rotated ? TPoint{1, 4} : TPoint{4, 1};
    // Centring flags are removed because the position is computed here. Right justification
    // becomes DT_RIGHT for the wrapped lines.
    format &= ~static_cast<uint32_t>(DT_CENTER | DT_VCENTER);
    if (alignment == gcl::taRightJustify) format |= DT_RIGHT;
    // Rotated captions run top to bottom: the image sits above them.
    if (rotated) imageAbove = true;
    const int clientW = clientRect.Width(), clientH = clientRect.Height();

    int textW = 0, textH = 0, result = 0;
    if (hasCaption) {
        const bool beside = hasImage && !imageAbove;
        TRect m{0, 0, 1, 1};
        // Wrapping and ellipsis captions are measured within the room left, less the image and gap
        // when the image sits beside the caption. The result is capped at that room.
        if (format & (DT_WORDBREAK | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) {
            const int available = std::max(1, (rotated ? clientH : clientW) - (beside ? imageWidth + gap.X : 0));
            m = rotated ? TRect{0, 0, 1, available} : TRect{0, 0, available, 1};
            DrawGlowText(canvas, caption, m, rotated ? 1 : 0, clNone, gldNone, format | DT_CALCRECT);
            if (!rotated) m.Right = std::min(m.Right, available);
            else m.Bottom = std::min(m.Bottom, available);
        } else {
            DrawGlowText(canvas, caption, m, rotated ? 1 : 0, clNone, gldNone, format | DT_CALCRECT);
        }
        textW = m.Width();
        textH = m.Height();
        result = textH;
    }

    TPoint shift = pushed ? TPoint{1, 1} : TPoint{0, 0};
    int textX, textY, imageX = 0, imageY = 0;
    if (hasImage && (imageAbove || rotated)) {
        // Image above the text, the pair centred as one block.
        const int blockH = imageHeight + gap.Y + textH;
        const int top = clientRect.Top + (clientH - blockH) / 2;
        imageX = clientRect.Left + (clientW - imageWidth) / 2;
        imageY = top;
        textX = clientRect.Left + (clientW - textW) / 2;
        textY = top + imageHeight + gap.Y;
    } else {
        const int imagePart = hasImage ? imageWidth + gap.X : 0;
        const int blockW = textW + imagePart;
        textY = clientRect.Top + (clientH - textH) / 2;
        imageY = clientRect.Top + (clientH - imageHeight) / 2;
        // Worked case, centred: a 100×24 client, a 40×13 caption and a 16×16 image give imagePart
        // 20 and blockW 60. That puts the image at x 20, y 4 and the text at x 40, y 5. Pushed
        // shifts both rects by (1, 1).
        if (alignment == gcl::taRightJustify) {
            // The image at the right edge, the text left of it.
            imageX = clientRect.Right - imageWidth;
            textX = clientRect.Right - blockW;
        } else {
            const int left = alignment == gcl::taCenter ? clientRect.Left + (clientW - blockW) / 2 : clientRect.Left;
            imageX = left;
            textX = left + imagePart;
        }
    }
    captionRect = TRect{textX + shift.X, textY + shift.Y, textX + textW + shift.X, textY + textH + shift.Y};
    imageRect = hasImage ? TRect{imageX + shift.X, imageY + shift.Y, imageX + imageWidth + shift.X,
                                 imageY + imageHeight + shift.Y}
                         : TRect{};
    // Returns the caption's measured height, or 0 without a caption.
    return result;
}

int DrawCaptionAndImage(TCanvas* canvas, const TRect& clientRect, const TXtCaptionAndImage& item, TRect& captionRect,
                        TRect& imageRect) {
    // An image counts only with a list and an index inside its range. Otherwise the layout is made
    // as if there were no image, and none is drawn.
    const bool validImage = item.Images && item.ImageIndex >= 0 && item.ImageIndex < item.Images->GetCount();
    const int iw = validImage ? item.Images->GetWidth() : 0;
    const int ih = validImage ? item.Images->GetHeight() : 0;
    const int result = CalcCaptionAndImageLayout(canvas, clientRect, item.Caption, item.Rotated, captionRect,
                                                 imageRect, item.Pushed, item.ImageAbove, iw, ih, item.Format,
                                                 item.Alignment);
    // MeasureOnly stops after the layout, leaving the two rects filled and nothing drawn.
    if (item.MeasureOnly) return result;
    if (!item.Caption.empty()) {
        TRect r = captionRect;
        // Alignment and measure flags are removed because captionRect already places the text.
        DrawGlowText(canvas, item.Caption, r, item.Rotated ? 1 : 0, item.GlowColor, item.Glow,
                     item.Format & ~static_cast<uint32_t>(DT_CALCRECT | DT_CENTER | DT_VCENTER | DT_RIGHT),
                     item.KeepReadable);
    }
    if (validImage) {
        if (item.DisabledImage)
            PaintThemedImage(canvas, imageRect, item.Images, item.ImageIndex, ISF_DISABLED);
        else
            item.Images->Draw(canvas, imageRect.Left, imageRect.Top, item.ImageIndex, true);
    }
    return result;
}

// ---- Strings ----------------------------------------------------------------------------------

bool SameWideText(const std::wstring& a, const std::wstring& b) {
    // WideCompareString returns 2 for equal, so this is true when the texts match ignoring case
    // under the thread locale.
    return WideCompareString(GetThreadLocale(), NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                             static_cast<int>(b.size())) == 2;
}

std::wstring StripAccelerators(const std::wstring& text) {
    int accel;
    return StripMarks(text, accel);
}

std::wstring StripAfterTab(const std::wstring& text) {
    const size_t tab = text.find(L'\t');
    return tab == std::wstring::npos ? text : text.substr(0, tab);
}

std::wstring StripTrailingColonOrEllipsis(const std::wstring& text) {
    // Examples: "Open:" gives "Open" and "Save..." gives "Save". A lone ":" or a bare "..." stays
    // as it is, because of the length checks.
    if (text.size() > 1 && text.back() == L':') return text.substr(0, text.size() - 1);
    if (text.size() > 3 && text.compare(text.size() - 3, 3, L"...") == 0) return text.substr(0, text.size() - 3);
    return text;
}

wchar_t GetAcceleratorChar(const std::wstring& text) {
    int accel = -1;
    const std::wstring plain = StripMarks(text, accel);
    // Returns the marked letter in upper case, so "E&xit" gives 'X'. Text without a mark gives 0.
    if (accel < 0) return 0;
    std::wstring c(1, plain[static_cast<size_t>(accel)]);
    return WideUpperCase(c)[0];
}

bool ListSubdirectories(const std::wstring& path, gcl::TStrings* strings) {
    // Returns false for a null list, a missing folder or a failed search. The list is not cleared
    // first, and names are narrowed to ANSI before they are added. An empty folder still returns
    // true.
    if (!strings || !WideDirectoryExists(path)) return false;
    const std::wstring pattern = WideIncludeTrailingPathDelimiter(path) + L"*.*";
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    do {
        const std::wstring name = data.cFileName;
        // Only folders: a search for folders also returns plain files.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L"..")
            strings->Add(gcl::WideToAnsi(name));
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return true;
}

// ---- Window routines ------------------------------------------------------------------------

std::wstring GetWideMenuString(HMENU menu, int index) {
    // Reads the item's text by position through the wide or the ANSI call as the platform allows.
    // Longer text is cut to 259 characters.
    if (UnicodePlatform) {
        wchar_t buffer[260] = {};
        GetMenuStringW(menu, static_cast<UINT>(index), buffer, 260, MF_BYPOSITION);
        return buffer;
    }
    char buffer[260] = {};
    GetMenuStringA(menu, static_cast<UINT>(index), buffer, 260, MF_BYPOSITION);
    return gcl::AnsiToWide(buffer);
}

int IndexOfChildControl(gcl::TWinControl* parent, gcl::TControl* control) {
    // Returns the control's index among the parent's Controls, or -1 when either pointer is null
    // or the control is not a child there.
    if (!parent || !control) return -1;
    for (int i = 0; i < parent->GetControlCount(); ++i)
        if (parent->GetControls(i) == control) return i;
    return -1;
}

gcl::TWinControl* FindParentOfClass(gcl::TControl* control, const gcl::TMetaClass* cls) {
    // The search starts at the control's parent, so the control itself is never returned.
    for (gcl::TWinControl* p = control ? control->GetParent() : nullptr; p; p = p->GetParent())
        if (p->InheritsFrom(cls)) return p;
    return nullptr;
}

bool CanFocusForAccel(gcl::TWinControl* control) {
    if (!control) return false;
    gcl::TCustomForm* form = gcl::GetParentForm(control);
    // Accelerator focus needs a visible, enabled parent form and a control that can take focus.
    // Without a form the answer is false.
    if (!form || !form->GetVisible() || !form->GetEnabled()) return false;
    return control->CanFocus();
}

int GetWindowPlacementRect(gcl::TWinControl* control, TRect& rect) {
    // The rect's Right and Bottom carry the normal position's width and height, not its edges.
    // Example: (10, 20)-(310, 220) gives {10, 20, 300, 200}. The result is 1 minimized, 2
    // maximized, else 0, and 0 with an empty rect on failure.
    rect = TRect{};
    if (!control || !control->HandleAllocated()) return 0;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    if (!GetWindowPlacement(control->GetHandle(), &wp)) return 0;
    const RECT& n = wp.rcNormalPosition;
    rect = TRect{n.left, n.top, n.right - n.left, n.bottom - n.top};
    return wp.showCmd == SW_SHOWMINIMIZED ? 1 : wp.showCmd == SW_SHOWMAXIMIZED ? 2 : 0;
}

void SetWindowPlacementRect(gcl::TWinControl* control, int state, const TRect& rect) {
    if (!control || !control->HandleAllocated()) return;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    GetWindowPlacement(control->GetHandle(), &wp);
    // State 1 minimizes, state 2 maximizes and any other value shows the window normally.
    wp.showCmd = state == 1 ? SW_SHOWMINIMIZED : state == 2 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    // The normal position changes only when both width and height in Right and Bottom are
    // positive. Otherwise only the show state changes.
    if (rect.Right > 0 && rect.Bottom > 0)
        wp.rcNormalPosition = RECT{rect.Left, rect.Top, rect.Left + rect.Right, rect.Top + rect.Bottom};
    SetWindowPlacement(control->GetHandle(), &wp);
}

namespace {
// shell32 is loaded at run time, and SHAppBarMessage is looked up by name when first needed.
constinit gcl::TSystemLibrary Shell32{"shell32.dll"};
constinit gcl::TLibraryProc<UINT_PTR(WINAPI*)(DWORD, PAPPBARDATA)> SHAppBarMessageProc{Shell32, "SHAppBarMessage"};
} // namespace

bool GetTaskbarInfo(unsigned& edge, TRect& rect, bool& autoHide) {
    // Outputs are reset first, so a false return leaves a zero edge, an empty rect and no
    // auto-hide.
    edge = 0;
    rect = TRect{};
    autoHide = false;
    const HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    auto message = SHAppBarMessageProc.Get();
    if (!tray || !message) return false;
    APPBARDATA abd{};
    abd.cbSize = sizeof(abd);
    abd.hWnd = tray;
    if (!message(ABM_GETTASKBARPOS, &abd)) return false;
    edge = abd.uEdge;
    rect = TRect{abd.rc.left, abd.rc.top, abd.rc.right, abd.rc.bottom};
    autoHide = (message(ABM_GETSTATE, &abd) & ABS_AUTOHIDE) != 0;
    return true;
}

// Example: a 1920×1080 monitor with a visible bottom taskbar whose top is 1040 gives Bottom 1040.
// An auto-hidden bar instead trims 1 pixel, giving 1079. An unknown edge is handled like the
// bottom, and a visible bar off this monitor changes nothing.
TRect MaximizedWindowRect(const TRect& monitorRect, unsigned edge, const TRect& taskbar, bool autoHide) {
    TRect r = monitorRect;
    TRect overlap;
    const bool touches = gcl::IntersectRect(overlap, monitorRect, taskbar);
    if (!touches && !autoHide) return r;
    switch (edge) {
    case ABE_LEFT: r.Left = autoHide ? r.Left + 1 : std::max(r.Left, taskbar.Right); break;
    case ABE_TOP: r.Top = autoHide ? r.Top + 1 : std::max(r.Top, taskbar.Bottom); break;
    case ABE_RIGHT: r.Right = autoHide ? r.Right - 1 : std::min(r.Right, taskbar.Left); break;
    default: r.Bottom = autoHide ? r.Bottom - 1 : std::min(r.Bottom, taskbar.Top); break;
    }
    return r;
}

TRect MaximizedWindowRect(const TRect& monitorRect) {
    unsigned edge;
    TRect taskbar;
    bool autoHide;
    // Without taskbar information, the whole monitor rect is returned.
    if (!GetTaskbarInfo(edge, taskbar, autoHide)) return monitorRect;
    return MaximizedWindowRect(monitorRect, edge, taskbar, autoHide);
}

} // namespace qelvo
