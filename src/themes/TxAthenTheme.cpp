// The Athen theme: its colour cache, metrics and painting.
#include "themes/TxAthenTheme.h"
#include "themes/ThemePaint.h"

#include "theming/TxDefaultTheme.h"
#include "theming/TxUtils.h"
#include "toolbar/BarCommon.h"

namespace qelvo {

using gcl::TCanvas;
using gcl::clBtnFace;
using gcl::clBtnHighlight;
using gcl::clBtnShadow;
using gcl::clBtnText;
using gcl::clGrayText;
using gcl::clHighlight;
using gcl::clMenuText;
using gcl::clWindow;
using gcl::clWindowText;

namespace {

// Shared stock object: the one-argument constructor hands this same instance to every Athen theme
// it builds, so those themes share one stock.
TThemeStock AthenStock{true};

// An edit item placed in a menu (painted as selected over its full width).
constexpr uint32_t IO_MENUEDIT = 0x2000;

// LightFace and PlainFace differ only in the flag passed to PaintThreeStopGradient. Vertical
// defaults to true, so a call given only a rect gets a vertical gradient.
void LightFace(TCanvas* canvas, const TRect& r, bool vertical = true) { PaintThreeStopGradient(canvas, r, true, vertical); }
void PlainFace(TCanvas* canvas, const TRect& r, bool vertical = true) { PaintThreeStopGradient(canvas, r, false, vertical); }
// Pushed looks use a plain two-colour gradient from white to grey, not the three-stop face.
void PressedFace(TCanvas* canvas, const TRect& r, bool vertical = true) {
    GradientFillCanvas(canvas, r, 0xFFFFFF, 0xC0C0C0, vertical);
}
// Frame always passes clNone as the second colour. PaintButton's pushed branch calls
// DrawCutCornerFrameAlt directly when it needs a real second colour.
void Frame(TCanvas* canvas, const TRect& r, int leftCut, int rightCut, TColor color) {
    DrawCutCornerFrameAlt(canvas, r, leftCut, rightCut, color, clNone);
}
} // namespace

GCL_IMPLEMENT_CLASS(TTxAthenTheme)

TTxAthenTheme::TTxAthenTheme(const std::string& name) : TTxAthenTheme(name, AthenStock) {}

// The cache-theme base is given a reference to FCache. Every colour read below comes from that
// cache.
TTxAthenTheme::TTxAthenTheme(const std::string& name, TThemeStock& stock) : TTxCacheTheme(name, stock, FCache) {}

// ---- Colour cache ----------------------------------------------------------------

void TTxAthenTheme::SetupColorCache() {
    // Refills FCache through the Athen formula of the current formula set. Painting reads the
    // cache, so colours reflect the last call made here.
    CurrentCacheFormulas().Athen(FCache);
}

// ---- Colour lookups and metrics ----------------------------------------------------------

void TTxAthenTheme::ThemeMargins(int marginID, TTxMarginRect& margins) {
    // Takes the cache theme's margins first, so id 3 differs from the base only in its left width.
    TTxCacheTheme::ThemeMargins(marginID, margins);
    // Status panes keep 1 on their left.
    if (marginID == 3) margins.LeftWidth = 1;
}

// Same constant for every popup, whatever its view type.
int TTxAthenTheme::PopupShadowKind() { return 3; }

// Order matters. Non-toolbar popups are handled first. Plain views that are neither toolbars nor
// dock panels get no border. Floating toolbars and panels use the system frame size minus one.
// Docked ones get 2. Example: a floating sizable bar where SM_CXSIZEFRAME is 4 gets an X border of
// 3.
void TTxAthenTheme::ViewBorder(uint32_t viewType, TPoint& border) {
    if (IsPopupView(viewType) && !IsToolbarView(viewType))
        border = IsPopupMenuView(viewType) ? TPoint{1, 2} : TPoint{2, 2};
    else if (!IsToolbarView(viewType) && !(viewType & VT_DOCKPANELGROUP))
        border = {0, 0};
    else if (viewType & VT_FLOATING)
        border = (viewType & VT_SIZABLE)
                     ? TPoint{GetSystemMetrics(SM_CXSIZEFRAME) - 1, GetSystemMetrics(SM_CYSIZEFRAME) - 1}
                     : TPoint{GetSystemMetrics(SM_CXFIXEDFRAME) - 1, GetSystemMetrics(SM_CYFIXEDFRAME) - 1};
    else
        border = {2, 2};
}

// Fixed table of metrics. Any index not listed returns -1, which callers must be ready for.
// PaintEditFrame reads index 60 and gets 1.
int TTxAthenTheme::IntegerMetric(int index) {
    switch (index) {
    case 10: return 12;
    case 20:
    case 33: return 8;
    case 21:
    case 34:
    case 35: return 3;
    case 32: return 0;
    case 36:
    case 37:
    case 61:
    case 62: return 2;
    case 50: return 6;
    case 60:
    case 66: return 1;
    case 65: return 14;
    default: return -1;
    }
}

// ---- Backgrounds and frames ----------------------------------------------------------

void TTxAthenTheme::PaintBackground(TCanvas* canvas, const TRect& dockRect, const TRect& rect, const TRect& clipRect,
                                    TColor color, bool transparent, uint32_t viewType) {
    // Screens of fewer than 12 bits per pixel keep what lies beneath.
    if (LowColorScreen || transparent) return;
    // r is the part of rect inside the clip rectangle. Nothing is painted when they do not
    // overlap.
    TRect r;
    if (!gcl::IntersectRect(r, rect, clipRect)) return;
    // Opaque toolbar groups and popups get a flat fill in the caller's colour rather than a
    // gradient.
    if (IsViewKind(viewType, VT_TOOLBARGROUP | VT_OPAQUE) || IsPopupView(viewType)) {
        FillRectColor(canvas->GetHandle(), r, color);
        return;
    }
    // Decides the gradient direction. With no dock rect, the code compares rect's Right and Bottom
    // coordinates. Otherwise it compares the clipped width and height. Example: a clipped area 200
    // wide and 30 high is wide, so it gets a vertical gradient on r grown one pixel above and
    // below.
    const bool wide = gcl::IsRectEmpty(dockRect) ? rect.Right > rect.Bottom : r.Width() > r.Height();
    if (wide)
        PlainFace(canvas, TRect{r.Left, r.Top - 1, r.Right, r.Bottom + 1}, true);
    else
        PlainFace(canvas, TRect{r.Left - 1, r.Top, r.Right + 1, r.Bottom}, false);
}

// The dock background is always flat 0xE0E0E0. The unnamed rect and int arguments are ignored.
void TTxAthenTheme::PaintDockBackground(TCanvas* canvas, const TRect& clientRect, const TRect&, int) {
    FillRectColor(canvas->GetHandle(), clientRect, 0xE0E0E0);
}

void TTxAthenTheme::PaintPopupFrame(TCanvas* canvas, const TRect& rect, const TTxPopupFrameInfo& info) {
    // Delegates to the shared cache painter, passing the parent item rect and PopupJointColor
    // along with the cache.
    PaintCachePopupFrame(canvas->GetHandle(), rect, info.ParentItemRect, FCache, PopupJointColor());
}

// The face gradient runs across the bar's short axis. Only BorderStyle 1 adds the shadow edges,
// blended corner pixels, drag grip and close button.
void TTxAthenTheme::PaintToolbarFrame(TCanvas* canvas, const TRect& rect, const TTxToolbarFrameInfo& info) {
    HDC dc = canvas->GetHandle();
    TRect r = rect;
    const bool bordered = info.BorderStyle == 1;
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    if (info.IsVertical) {
        PlainFace(canvas, r, false);
        if (bordered) {
            // Vertical bars: the shadow gradient covers rows B-1 and B, reaching one row past the
            // rect. A line runs down the right edge.
            GradientFillCanvas(canvas, TRect{L, B - 1, R, B + 1}, AthenShadow, MixColors(AthenShadow, AthenWhite, 30),
                               false);
            DrawLineColor(dc, R - 1, T + 1, R - 1, B - 1, AthenShadow);
            SetPixelColor(dc, L, T, MixColors(AthenSilver, AthenWhite, 60));
            SetPixelColor(dc, L, B - 2, MixColors(AthenSilver, AthenWhite, 60));
            SetPixelColor(dc, L, B - 1, 0xE0E0E0);
            SetPixelColor(dc, R - 2, T, MixColors(AthenSilver, AthenWhite, 35));
            SetPixelColor(dc, R - 1, T, MixColors(AthenWhite, AthenShadow, 50));
            SetPixelColor(dc, R - 1, B - 1, AthenSilver);
            SetPixelColor(dc, R - 2, B - 2, MixColors(AthenSilver, AthenShadow, 50));
        }
    } else {
        PlainFace(canvas, r, true);
        if (bordered) {
            // Horizontal bars: a one-pixel gradient runs down the right edge, with a shadow line
            // along the bottom.
            GradientFillCanvas(canvas, TRect{R - 1, T + 1, R, B}, AthenShadow, MixColors(AthenShadow, AthenWhite, 45),
                               true);
            DrawLineColor(dc, L + 1, B - 1, R - 1, B - 1, AthenShadow);
            SetPixelColor(dc, L, T, MixColors(AthenSilver, AthenWhite, 60));
            SetPixelColor(dc, L, B - 1, 0xE0E0E0);
            SetPixelColor(dc, L, B - 2, MixColors(AthenSilver, AthenShadow, 50));
            SetPixelColor(dc, R - 2, T, MixColors(AthenSilver, AthenWhite, 35));
            SetPixelColor(dc, R - 1, T, 0xE0E0E0);
            SetPixelColor(dc, R - 1, B - 1, 0xE0E0E0);
            SetPixelColor(dc, R - 2, B - 2, MixColors(AthenSilver, AthenShadow, 50));
        }
    }
    // Unbordered bars stop here, before any grip or close button.
    if (!bordered) return;
    // The grip and close button are laid out inside a 2-pixel inset.
    r = Inset(r, 2);
    if (!info.AllowDrag) return;
    const int g = GetDragHandleSize(info);
    const bool closeButton = (info.CloseButtonState & CDBS_VISIBLE) != 0;
    TRect handle = r;
    // The handle is a strip g wide at the left of a horizontal bar, or g high at the top of a
    // vertical one. Example: with the inset left edge at 2 and g of 9, the handle spans 2 to 11.
    if (!info.IsVertical)
        handle.Right = handle.Left + g;
    else
        handle.Bottom = handle.Top + g;
    // Style 1 draws no grip lines, but the close button below is still painted.
    if (info.DragHandleStyle != 1) {
        // The row is chosen by close-button visibility and the column by style. Styles outside
        // 0..2 fall back to 0. Example: a visible close button with style 2 gives an offset of 5;
        // no button with style 0 gives 2.
        static constexpr int Offsets[2][3] = {{2, 0, 1}, {5, 0, 5}};
        const int style = info.DragHandleStyle >= 0 && info.DragHandleStyle < 3 ? info.DragHandleStyle : 0;
        const int o = Offsets[closeButton][style];
        if (!info.IsVertical) {
            // With a close button, the grip starts g-2 lower to leave the button room. Each step
            // of 2 pixels draws a dark 3-pixel line with a white one beneath it. Example: handle
            // top 2 and g 9 give a first line at y 12.
            const int top = handle.Top + (closeButton ? g - 2 : 0);
            for (int y = top + 3; y < handle.Bottom - 3; y += 2) {
                DrawLineColor(dc, handle.Left + o, y, handle.Left + o + 3, y, 0xA0A0A0);
                DrawLineColor(dc, handle.Left + o, y + 1, handle.Left + o + 3, y + 1, 0xFFFFFF);
            }
        } else {
            // Vertical bars stop their grip columns g-2 short of the right edge when a close
            // button is present.
            const int right = handle.Right - (closeButton ? g - 2 : 0);
            for (int x = handle.Left + 3; x < right - 3; x += 2) {
                DrawLineColor(dc, x, handle.Top + o, x, handle.Top + o + 3, 0x808080);
                DrawLineColor(dc, x + 1, handle.Top + o, x + 1, handle.Top + o + 3, 0xFFFFFF);
            }
        }
    }
    if (closeButton) {
        // The close square's side is one less than the handle's width (horizontal bars) or height
        // (vertical bars). The square sits at the handle's top or right end. Vertical is always
        // passed as true here.
        const TRect square = !info.IsVertical
                                 ? TRect{handle.Left, handle.Top, handle.Right - 1, handle.Top + handle.Width() - 1}
                                 : TRect{handle.Right - (handle.Height() - 1), handle.Top, handle.Right, handle.Bottom - 1};
        PaintDockedCloseButton(canvas, square, info.CloseButtonState, true);
    }
}

void TTxAthenTheme::PaintDockedCloseButton(TCanvas* canvas, const TRect& square, uint32_t state, bool vertical) {
    HDC dc = canvas->GetHandle();
    TRect b = square;
    // The row comes from the state bits. Hot squares are framed, then the light face is drawn over
    // the full square. Pushed squares get an inset pressed face, then a frame. Every other row
    // draws only its cached frame colour.
    const TButtonRow row = CloseButtonRow(state);
    if (row == brHot) {
        FrameRectColor(dc, b, BtnHotFrame(), true);
        LightFace(canvas, b, vertical);
    } else if (row == brPushed) {
        PressedFace(canvas, Inset(b, 1), vertical);
        FrameRectColor(dc, b, 0xD0D0D0, true);
    } else {
        FrameRectColor(dc, b, FCache.ButtonColorTable[row][cpFrame], true);
    }
    // The black glyph is drawn over the whole square in every state.
    DrawMonoGlyph(canvas, square, 0x000000);
}

// The colour argument is ignored; the caption bar always gets the plain gradient.
void TTxAthenTheme::PaintFloatingBar(TCanvas* canvas, const TRect& bar, TColor) { PlainFace(canvas, bar, true); }

void TTxAthenTheme::PaintFloatingCloseButton(TCanvas* canvas, const TRect& square, const TTxFloatingFrameInfo& info,
                                             TColor, TColor) {
    // The plain face is laid down first, so idle buttons look like the caption. Both colour
    // arguments are ignored.
    PlainFace(canvas, square, true);
    TRect b = square;
    switch (FloatingCloseButtonRow(info.CloseButtonState, info.Active)) {
    case brHot:
        FrameRectColor(canvas->GetHandle(), b, BtnHotFrame(), true);
        LightFace(canvas, b);
        break;
    case brPushed:
        FrameRectColor(canvas->GetHandle(), b, 0xD0D0D0, true);
        PressedFace(canvas, b);
        break;
    default: break;
    }
    DrawMonoGlyph(canvas, square, 0x000000);
}

void TTxAthenTheme::PaintFloatingFrame(TCanvas* canvas, const TRect& rect, const TTxFloatingFrameInfo& info) {
    // The colour table is chosen by the dock-panel flag and the row by activity. The brush colour
    // on entry outlines the border and draws the lines under the caption and button.
    const int row = info.Active ? frActive : frInactive;
    const bool panel = (info.ViewType & VT_DOCKPANELGROUP) != 0;
    const TColor(&table)[2][3] = panel ? FCache.PanelFrameColors : FCache.FloatingFrameColors;
    const TColor entry = canvas->GetBrush()->GetColor();
    HDC dc = canvas->GetHandle();
    if (info.RedrawPart & RP_FRAME)
        PaintFloatingBorder(dc, rect, info.BorderSize, table[row][fpBorder], FloatingOutlineColor(entry), !panel);
    if (!info.ShowCaption) return;
    // The caption is one pixel shorter than the small-caption metric and is offset by the border
    // size. Example: border (3,3), client width 100 and h 17 give a bar of {3,3,103,20}.
    const int h = GetSystemMetrics(SM_CYSMCAPTION) - 1;
    TRect bar{0, 0, info.ClientWidth, h};
    gcl::OffsetRect(bar, info.BorderSize.X, info.BorderSize.Y);
    const bool closeButton = (info.CloseButtonState & CDBS_VISIBLE) != 0;
    if (info.RedrawPart & RP_CAPTION) {
        TRect c = bar;
        DrawLineColor(dc, c.Left, c.Bottom, c.Right, c.Bottom, entry);
        // When the close button is also being redrawn, the caption fill stops h short of it. The
        // button itself is painted whenever it is visible, whatever the RP_CLOSEBUTTON bit says.
        if (closeButton && (info.RedrawPart & RP_CLOSEBUTTON)) c.Right -= h;
        PaintFloatingBar(canvas, c, table[row][fpCaption]);
        // The caption text keeps 2 pixels clear on each side.
        gcl::InflateRect(c, -2, 0);
        DrawSmallCaption(canvas, c, info.Caption, table[row][fpCaptionText], ThemeCaptionFormat, false);
    }
    if (closeButton) {
        const TRect b{bar.Right - h, bar.Top, bar.Right, bar.Bottom};
        DrawLineColor(dc, b.Left - 1, b.Bottom, b.Right, b.Bottom, entry);
        PaintFloatingCloseButton(canvas, b, info, table[row][fpCaption], table[row][fpCaptionText]);
    }
}

void TTxAthenTheme::PaintPanelCaptionArea(TCanvas* canvas, const TRect& rect, const TTxPanelCaptionInfo& info) {
    // The border is always drawn. The caption bar follows only when a caption is shown.
    PaintPanelCaptionBorder(canvas, rect, info.IsVertical, clBtnFace);
    if (!info.ShowCaption()) return;
    const int h = GetSystemMetrics(SM_CYSMCAPTION);
    TRect bar = rect;
    gcl::InflateRect(bar, -info.BorderSize.X, -info.BorderSize.Y);
    // Vertical panels get their caption bar across the top, horizontal ones down the left side. In
    // both cases the face is painted one pixel beyond the h-1 bar.
    if (info.IsVertical) {
        bar.Bottom = bar.Top + h - 1;
        PlainFace(canvas, TRect{bar.Left, bar.Top, bar.Right, bar.Bottom + 1}, true);
    } else {
        bar.Right = bar.Left + h - 1;
        PlainFace(canvas, TRect{bar.Left, bar.Top, bar.Right + 1, bar.Bottom}, false);
    }
    PaintPanelCaptionContent(canvas, bar, h, info, 0x000000);
}

void TTxAthenTheme::PaintPanelCaptionContent(TCanvas* canvas, const TRect& bar, int h, const TTxPanelCaptionInfo& info,
                                             TColor textColor) {
    TRect text = bar;
    if (info.CloseButtonState & CDBS_VISIBLE) {
        // The close square has side h-1. It sits at the right end of a top bar or the bottom end
        // of a left bar, and the text area is cut back to exclude it.
        const int side = h - 1;
        TRect square;
        if (info.IsVertical) {
            square = TRect{bar.Right - side, bar.Top, bar.Right, bar.Top + side};
            text.Right = square.Left;
        } else {
            square = TRect{bar.Left, bar.Bottom - side, bar.Left + side, bar.Bottom};
            text.Bottom = square.Top;
        }
        PaintDockedCloseButton(canvas, square, info.CloseButtonState, info.IsVertical);
    }
    // The text gets 4 pixels of padding along its reading direction. It is drawn rotated in
    // horizontal panels, where the bar is upright.
    if (info.IsVertical)
        gcl::InflateRect(text, -4, 0);
    else
        gcl::InflateRect(text, 0, -4);
    DrawSmallCaption(canvas, text, info.Caption, textColor, ThemeCaptionFormat, !info.IsVertical);
}

void TTxAthenTheme::PaintStatusBarPart(TCanvas* canvas, const TRect& rect, int part) {
    HDC dc = canvas->GetHandle();
    // Parts: 0 is the face. 1 and 2 are a shadow-and-highlight divider at Right-3 or Right. 3 is
    // the size grip. Any other value paints nothing. Example: part 1 with Right 120 gives the
    // shadow line at x 117 and the highlight at 118.
    switch (part) {
    case 0: PlainFace(canvas, rect, true); break;
    case 1:
    case 2: {
        const int x = part == 1 ? rect.Right - 3 : rect.Right;
        DrawLineColor(dc, x, rect.Top + 4, x, rect.Bottom - 3, clBtnShadow);
        DrawLineColor(dc, x + 1, rect.Top + 5, x + 1, rect.Bottom - 2, clBtnHighlight);
        break;
    }
    case 3:
        DrawFaceSizeGrip(dc, rect);
        break;
    default: break;
    }
}

// ---- Items ------------------------------------------------------------------------------

void TTxAthenTheme::PaintButton(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    TRect r = rect;
    int lc = 0, rc = 0;
    // ItemOutlineCuts may adjust r as well as setting the left and right corner cuts used by every
    // frame below.
    ItemOutlineCuts(itemInfo, r, lc, rc);
    const bool hotLike = IsItemHot(itemInfo);
    // Opaque toolbar items that are not hot get a base fill and frame first. The pushed and
    // selected looks below paint over it.
    if (IsOpaqueToolbarItem(itemInfo) && !hotLike) {
        if (itemInfo.Enabled) {
            FillRectColor(canvas->GetHandle(), Inset(r, 1), FCache.ToolbarBackground);
            Frame(canvas, r, lc, rc, 0xB0B0B0);
        } else {
            Frame(canvas, r, lc, rc, 0xC0C0C0);
        }
    }
    const bool down = itemInfo.Enabled && (itemInfo.Pushed || itemInfo.Selected);
    // Menu-bar items only ever get the light face: no frame and no drop-down arrow.
    if (IsMenuBarView(itemInfo.ViewType)) {
        if (down || hotLike) LightFace(canvas, r);
        return;
    }
    if (down) {
        // Pushed or hovered items get the pressed face with a two-colour frame. Selected but
        // unhovered items get the light face with the hot frame darkened by the 90 mix.
        if (itemInfo.Pushed || itemInfo.HoverKind != 0) {
            PressedFace(canvas, Inset(r, 1));
            DrawCutCornerFrameAlt(canvas, r, lc, rc, 0xB0B0B0, 0xD0D0D0);
        } else {
            LightFace(canvas, Inset(r, 1));
            Frame(canvas, r, lc, rc, MixColors(BtnHotFrame(), 0x000000, 90));
        }
        // A selected, hovered, unpushed item has already received the pressed look above, which is
        // then covered by the light face and hot frame.
        if (itemInfo.Selected && !itemInfo.Pushed && itemInfo.HoverKind != 0) {
            LightFace(canvas, r);
            Frame(canvas, r, lc, rc, BtnHotFrame());
        }
    } else if (hotLike || (itemInfo.ItemOptions & IO_DESIGNING)) {
        LightFace(canvas, Inset(r, 1));
        Frame(canvas, r, lc, rc, ButtonPart(itemInfo, cpFrame));
    }
    // The drop-down arrow is drawn only when IsPopupParent is exactly 3.
    if (itemInfo.IsPopupParent == 3) PaintDropDownArrow(canvas, r, itemInfo);
}

void TTxAthenTheme::PaintCaption(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                 const std::string& caption, unsigned format, bool rotated) {
    TColor color = canvas->GetFont()->GetColor();
    // The canvas font colour wins unless it is clNone, in which case the item's text colour is
    // used.
    if (color == clNone) color = ItemPart(itemInfo, cpText);
    DrawCaptionText(canvas, rect, caption, color, format, rotated, CaptionInkOf(itemInfo.Enabled));
}

void TTxAthenTheme::PaintCheckMark(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    // The tick is placed 2 pixels left of the rect's horizontal centre.
    DrawCheckTick(canvas->GetHandle(), (rect.Left + rect.Right) / 2 - 2, (rect.Top + rect.Bottom) / 2,
                  ButtonPart(itemInfo, cpText));
}

void TTxAthenTheme::PaintDropDownArrow(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    DrawCentredDropDownTriangle(canvas->GetHandle(), rect, itemInfo.IsVertical, ItemPart(itemInfo, cpText));
}

void TTxAthenTheme::PaintControlFrame(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    HDC dc = canvas->GetHandle();
    // Enabled items, or items with HoverKind 1, paint nothing unless hovered or being designed.
    // Pushed items use the checked button frame. Menu edits always use the menu's hot frame
    // colour.
    if (itemInfo.Enabled || itemInfo.HoverKind == 1) {
        if (itemInfo.HoverKind == 0 && !(itemInfo.ItemOptions & IO_DESIGNING)) return;
        PlainFace(canvas, Inset(rect, 1));
        const TColor menuHot = FCache.MenuItemColorTable[mrHot][cpFrame];
        TColor pen = itemInfo.Pushed ? FCache.ButtonColorTable[brChecked][cpFrame] : ItemPart(itemInfo, cpFrame);
        if (itemInfo.ItemOptions & IO_MENUEDIT) pen = menuHot;
        DrawCutOutline(dc, rect, 1, 1, pen);
        return;
    }
    // Remaining disabled items get only a one-pixel-inset frame in the toolbar background colour.
    TRect r = Inset(rect, 1);
    FrameRectColor(dc, r, FCache.ToolbarBackground, false);
}

void TTxAthenTheme::PaintEditFrame(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                   const TTxEditFrameInfo& editFrameInfo) {
    HDC dc = canvas->GetHandle();
    PaintControlFrame(canvas, rect, itemInfo);
    const int w = IntegerMetric(60);
    // The inner field is inset by metric 60 (1). When a button is present, the right edge also
    // loses the button width minus 2. Example: Right 100 with a 17-wide button gives an inner
    // Right of 84.
    TRect r = Inset(rect, w);
    const int buttonWidth = editFrameInfo.RightBtnWidth;
    if (buttonWidth > 0) r.Right -= buttonWidth - 2;
    // Frame colour priority: hovered is white, enabled is light grey, disabled uses the cached
    // disabled frame.
    const TColor frame = itemInfo.HoverKind != 0 ? 0xFFFFFF
                         : itemInfo.Enabled      ? 0xD0D0D0
                                                 : FCache.ButtonColorTable[brDisabled][cpFrame];
    FrameRectColor(dc, r, frame, true);
    if (itemInfo.Enabled) FillRectColor(dc, r, 0xFFFFFF);
    PaintEditFrameButton(this, canvas, rect, w, itemInfo, editFrameInfo);
}

void TTxAthenTheme::PaintEditButton(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                    const TTxEditButtonInfo& buttonInfo) {
    HDC dc = canvas->GetHandle();
    const uint32_t state = buttonInfo.ButtonState;
    const bool disabled = (state & EBDS_DISABLED) != 0, hot = (state & EBDS_HOT) != 0;
    // Opaque toolbar items and chevron popups get a white box with a grey frame when idle. Other
    // items get only a light frame.
    const bool plainBox = IsOpaqueToolbarItem(itemInfo) || itemInfo.ViewType == VT_CHEVRONPOPUP;
    const TColor menuHot = FCache.MenuItemColorTable[mrHot][cpFrame];
    TRect r = rect;
    r.Left += 1;
    // Does nothing for pushed or hot faces, which have already been painted.
    auto idleFace = [&](TRect face, bool pushed) {
        if (pushed || hot) return;
        if (plainBox) {
            FrameRectColor(dc, face, 0xC0C0C0, true);
            FillRectColor(dc, face, 0xFFFFFF);
        } else {
            FrameRectColor(dc, face, 0xD0D0D0, true);
        }
    };
    if (buttonInfo.ButtonType == EBT_DROPDOWN) {
        // A disabled drop-down gets only its frame. The arrow after this branch is still drawn in
        // every state.
        if (disabled) {
            TRect f = r;
            FrameRectColor(dc, f, FCache.ButtonColorTable[brDisabled][cpFrame], true);
        } else {
            const bool pushed = (state & EBDS_PRESSED) != 0;
            if (pushed) {
                PressedFace(canvas, r);
            } else if (hot) {
                if (itemInfo.ItemOptions & IO_MENUEDIT) {
                    PlainFace(canvas, r);
                    DrawLineColor(dc, r.Left, r.Top, r.Left, r.Bottom, menuHot);
                } else {
                    LightFace(canvas, r);
                }
            }
            idleFace(r, pushed);
            // A white line one pixel left of the button separates it from the edit field.
            DrawLineColor(dc, r.Left - 1, r.Top + 1, r.Left - 1, r.Bottom - 1, 0xFFFFFF);
        }
        PaintDropDownArrow(canvas, r, itemInfo);
        return;
    }
    // Button types other than drop-down and spin paint nothing.
    if (buttonInfo.ButtonType != EBT_SPIN) return;
    const TRect up = SpinHalf(r, true), down = SpinHalf(r, false);
    // Each half is pushed from its own state bit, while the hot state applies to both halves
    // together. The arrow triangles are drawn even when disabled.
    for (int half = 0; half < 2; ++half) {
        const bool upper = half == 0;
        const TRect& hr = upper ? up : down;
        TTxItemInfo info = itemInfo;
        info.Pushed = (state & (upper ? EBSS_UP : EBSS_DOWN)) != 0;
        if (!disabled) {
            if (info.Pushed) {
                PressedFace(canvas, hr);
            } else if (hot) {
                if (itemInfo.ItemOptions & IO_MENUEDIT) {
                    PlainFace(canvas, hr);
                    if (upper) {
                        DrawLineColor(dc, hr.Left, hr.Top, hr.Left, hr.Bottom, menuHot);
                    } else {
                        // For menu edits, the lower half's hot edge is drawn in the menu hot
                        // colour starting from just inside the upper half's bottom.
                        const TPoint line[3] = {{hr.Left, up.Bottom - 1}, {hr.Left, hr.Top}, {hr.Right, hr.Top}};
                        PolylineColor(dc, line, 2, menuHot);
                    }
                } else {
                    LightFace(canvas, hr);
                }
            }
            idleFace(hr, info.Pushed);
        }
        DrawCentredSpinTriangle(dc, hr, upper, ItemPart(itemInfo, cpText));
    }
}

void TTxAthenTheme::PaintImage(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                               TCustomImageList* imageList, int imageIndex) {
    // Images count as dark when their background intensity is below 80. This changes how they are
    // brightened and greyed.
    const bool dark = ColorIntensity(ItemImageBackground(itemInfo)) < 80;
    if (!itemInfo.Enabled) {
        DrawDisabledImage(canvas, rect, imageList, imageIndex, dark, clBtnShadow);
        return;
    }
    if (itemInfo.Selected || itemInfo.Pushed) {
        DrawImageBrightened(canvas, rect, imageList, imageIndex, dark);
    } else if (itemInfo.HoverKind != 0) {
        // Hovered images get two shaded copies at offsets of 1 and 2 pixels, then the brightened
        // image on top.
        TRect shadow = rect;
        gcl::OffsetRect(shadow, 1, 1);
        DrawImageShaded(canvas, shadow, imageList, imageIndex, 1);
        gcl::OffsetRect(shadow, 1, 1);
        DrawImageShaded(canvas, shadow, imageList, imageIndex, 1);
        DrawImageBrightened(canvas, rect, imageList, imageIndex, dark);
    } else if (dark || WhiteButtonFace || LowColorScreen) {
        DrawImageBrightened(canvas, rect, imageList, imageIndex, dark);
    } else {
        DrawImageTinted(canvas, rect, imageList, imageIndex, clWindow, 255);
    }
}

void TTxAthenTheme::PaintMenuItemFrame(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    TRect r = rect;
    // Outside toolbox popups, a white strip PopupMargin+2 wide covers the image margin, and the
    // frame is drawn one pixel in from each side.
    if (!IsViewKind(itemInfo.ViewType, VT_TOOLBOXPOPUP)) {
        FillRectColor(canvas->GetHandle(), TRect{rect.Left, rect.Top, rect.Left + itemInfo.PopupMargin + 2, rect.Bottom},
                      0xFFFFFF);
        r = TRect{rect.Left + 1, rect.Top, rect.Right - 1, rect.Bottom};
    }
    PaintControlFrame(canvas, r, itemInfo);
}

void TTxAthenTheme::PaintMenuItem(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    HDC dc = canvas->GetHandle();
    PaintMenuItemFrame(canvas, rect, itemInfo);
    // The separator colour is passed twice, so both mark colours are the same.
    PaintPopupItemMarks(dc, rect, itemInfo, FCache.MenuSeparatorColor, FCache.MenuSeparatorColor,
                        ItemPart(itemInfo, cpText));
    // Only enabled, selected items get the highlighted margin column.
    if (!itemInfo.Selected || !itemInfo.Enabled) return;
    TRect c{rect.Left + 1, rect.Top, rect.Left + 1 + itemInfo.PopupMargin, rect.Bottom};
    // HoverKind 2 shrinks the column by a pixel. An unhovered, unpushed column also gets a grey
    // frame with cut 1 and a darkened hot frame with cut 2.
    if (itemInfo.HoverKind == 2) c = Inset(c, 1);
    LightFace(canvas, c);
    if (!itemInfo.Pushed && itemInfo.HoverKind == 0) {
        Frame(canvas, c, 1, 1, 0xC0C0C0);
        Frame(canvas, c, 2, 2, MixColors(BtnHotFrame(), 0x000000, 90));
    }
}

void TTxAthenTheme::PaintPageScrollButton(TCanvas* canvas, const TRect& rect, int direction, bool hot) {
    HDC dc = canvas->GetHandle();
    const TRect r = Inset(rect, 1);
    // Hot buttons get the light face, idle ones white. The outline follows, then corner pixels
    // reset to clBtnFace and the arrow is drawn.
    if (hot)
        LightFace(canvas, r);
    else
        FillRectColor(dc, r, 0xFFFFFF);
    DrawCutOutline(dc, rect, 1, 1, hot ? BtnHotFrame() : 0xD0D0D0);
    SetCornerPixels(dc, rect, clBtnFace);
    DrawScrollArrow(dc, rect, direction, clBtnText);
}

void TTxAthenTheme::PaintSeparator(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo, bool horizontal,
                                   bool) {
    HDC dc = canvas->GetHandle();
    if (horizontal) {
        TRect r = rect;
        TColor pen = FCache.SeparatorColor;
        // Menu separators use the menu colour and start PopupMargin+9 in, past the image margin.
        if (!(itemInfo.ItemOptions & IO_TOOLBARSTYLE) && !IsViewKind(itemInfo.ViewType, VT_TOOLBOXPOPUP)) {
            pen = FCache.MenuSeparatorColor;
            r.Left += itemInfo.PopupMargin + 9;
        }
        // The line sits at half the Bottom coordinate, not halfway between Top and Bottom.
        // Example: Bottom 8 gives y 4.
        const int y = r.Bottom / 2;
        // Toolbar separators pair a silver line with a white one a pixel lower and slightly
        // shorter.
        if (IsToolbarView(itemInfo.ViewType)) {
            DrawLineColor(dc, r.Left + 4, y + 1, r.Right - 2, y + 1, 0xFFFFFF);
            DrawLineColor(dc, r.Left + 3, y, r.Right - 3, y, AthenSilver);
        } else {
            DrawLineColor(dc, r.Left, y, r.Right, y, pen);
        }
    } else if (itemInfo.Enabled) {
        const int x = rect.Right / 2;
        DrawLineColor(dc, x, rect.Top + 4, x, rect.Bottom - 2, 0xFFFFFF);
        DrawLineColor(dc, x - 1, rect.Top + 3, x - 1, rect.Bottom - 3, AthenSilver);
    }
}

void TTxAthenTheme::PaintFrameControl(TCanvas* canvas, const TRect& rect, int kind, int state, int) {
    // Only checkboxes and radio buttons are painted; other kinds return untouched.
    if (kind != PFC_CHECKBOX && kind != PFC_RADIOBUTTON) return;
    HDC dc = canvas->GetHandle();
    const bool disabled = state & PFS_DISABLED, pushed = state & PFS_PUSHED, hot = state & PFS_HOT,
               marked = state & (PFS_CHECKED | PFS_MIXED);
    const auto& table = FCache.ButtonColorTable;
    // Mark colour priority: disabled, pushed, mixed, hot, normal. Example: a hot, pushed box uses
    // the pushed text colour.
    const TColor mark = disabled                 ? table[brDisabled][cpText]
                        : pushed                 ? table[brPushed][cpText]
                        : (state & PFS_MIXED)    ? clBtnShadow
                        : hot                    ? table[brHot][cpText]
                                                 : table[brNormal][cpText];
    const TRect r = Inset(rect, 1);
    // Pressed and idle boxes get the silver face, hot and checked ones the light one.
    const bool lightFace = hot ? !pushed : marked;
    // Hot uses a grey pen when pushed and the hot frame otherwise. Cold boxes use the checked
    // frame when checked or mixed, grey when not.
    const TColor pen = hot ? (pushed ? 0xC0C0C0 : BtnHotFrame()) : marked ? table[brChecked][cpFrame] : 0xC0C0C0;
    if (kind == PFC_CHECKBOX) {
        if (lightFace)
            LightFace(canvas, r);
        else
            PressedFace(canvas, r);
        DrawCutOutline(dc, rect, 1, 1, pen);
        // Checkboxes draw the tick for both checked and mixed states, in the mixed-aware mark
        // colour.
        if (marked) FillCheckTick(dc, (rect.Left + rect.Right) / 2 - 1, (rect.Top + rect.Bottom) / 2 + 1, mark);
        return;
    }
    if (lightFace)
        FillThreeStopRound(dc, r, true);
    else
        FillRoundGradient(dc, r, 0xFFFFFF, 0xC0C0C0, true);
    DrawRadioRing(dc, rect, pen);
    // Radio dots appear only when checked, not when mixed. The pen and brush colours set here stay
    // on the canvas after return.
    if (state & PFS_CHECKED) {
        const TRect dot = Inset(rect, 4);
        canvas->GetPen()->SetColor(mark);
        canvas->GetBrush()->SetColor(mark);
        canvas->Ellipse(dot);
    }
}

} // namespace qelvo
