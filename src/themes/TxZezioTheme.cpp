// The Zezio theme: its colour cache, metrics and painting.
#include "themes/TxZezioTheme.h"
#include "themes/ThemePaint.h"

#include "theming/TxDefaultTheme.h"
#include "theming/TxUtils.h"
#include "themes/TxTristanTheme.h"
#include "toolbar/BarCommon.h"

namespace qelvo {

using gcl::TCanvas;
using gcl::clBtnFace;
using gcl::clBtnHighlight;
using gcl::clBtnShadow;
using gcl::clBtnText;
using gcl::clGrayText;
using gcl::clHighlight;
using gcl::clHighlightText;
using gcl::clMenuText;
using gcl::clWindow;

namespace {

TThemeStock ZezioStock{false};

constexpr TColor cl3DDkShadow = static_cast<TColor>(0xFF000015);
// The close cross of docked toolbars, 7 x 7.
constexpr uint16_t ToolbarCloseGlyph[7] = {0x00, 0xCC, 0x78, 0x30, 0x78, 0xCC, 0x00};


// A gradient from `top` at the top edge to `bottom` at the bottom edge.
void G(TCanvas* canvas, const TRect& r, TColor top, TColor bottom) { GradientFillCanvas(canvas, r, bottom, top, true); }

} // namespace

// Paints a status bar background: a face-coloured fill, one line in `firstRow` along the top edge,
// then four rows fading in below it and three rows darkening toward the bottom edge. Each row
// blends the shadow colour over the face colour.
void PaintShadedStatusBar(HDC dc, const TRect& rect, TColor firstRow) {
    FillRectColor(dc, rect, clBtnFace);
    DrawLineColor(dc, rect.Left, rect.Top, rect.Right, rect.Top, firstRow);
    // Weights for the four rows under the first line. The blend grows lighter going down. For
    // example, with rect.Top 10, row 11 gets weight 128 and row 14 gets weight 12.
    const int top[4] = {128, 64, 32, 12};
    for (int i = 0; i < 4; ++i)
        DrawLineColor(dc, rect.Left, rect.Top + 1 + i, rect.Right, rect.Top + 1 + i,
                      BlendColorNearest(clBtnShadow, clBtnFace, top[i]));
    // Weights for the last three rows, which grow toward the edge. With rect.Bottom 30, rows 27,
    // 28 and 29 get weights 8, 16 and 24.
    const int bottom[3] = {8, 16, 24};
    for (int i = 0; i < 3; ++i)
        DrawLineColor(dc, rect.Left, rect.Bottom - 3 + i, rect.Right, rect.Bottom - 3 + i,
                      BlendColorNearest(clBtnShadow, clBtnFace, bottom[i]));
}

GCL_IMPLEMENT_CLASS(TTxZezioTheme)

TTxZezioTheme::TTxZezioTheme(const std::string& name) : TTxZezioTheme(name, ZezioStock) {}

// Passes the stock object and this theme's own FCache to the cache base class, with clBtnShadow as
// the part fallback colour. The one-argument constructor delegates here with the file-wide
// ZezioStock, so all themes built that way share that one stock object.
TTxZezioTheme::TTxZezioTheme(const std::string& name, TThemeStock& stock)
    : TTxCacheTheme(name, stock, FCache, TPartFallbacks{clBtnShadow, true}) {}

// ---- Colour cache ----------------------------------------------------------------

void TTxZezioTheme::SetupColorCache() {
    // Rebuilds FCache from FColors using the current formula set. The painting methods below read
    // FCache, so they show FColors changes only after this runs.
    CurrentCacheFormulas().Zezio(FCache, FColors);
}

// ---- Colours and metrics --------------------------------------------------------------

TColor TTxZezioTheme::ItemTextColor(const TTxItemInfo& info) {
    // The order of the checks decides the colour. A disabled non-toolbar item with HoverKind 1
    // gets clBtnShadow before the general disabled colour is reached. An enabled toolbar-style
    // item off the menu bar stays clBtnText even when hovered, because that check comes before the
    // hover check.
    const bool toolbarStyle = (info.ItemOptions & IO_TOOLBARSTYLE) != 0;
    if (!toolbarStyle && !info.Enabled && info.HoverKind == 1) return clBtnShadow;
    if (!info.Enabled) return FColors.DisabledGlyphColor;
    if (!IsMenuBarView(info.ViewType) && toolbarStyle) return clBtnText;
    if (info.HoverKind != 0) return clHighlightText;
    // A menu bar item that is not hovered turns grey while IO_APPACTIVE is clear.
    if (IsMenuBarView(info.ViewType) && !(info.ItemOptions & IO_APPACTIVE)) return clGrayText;
    return clMenuText;
}

int TTxZezioTheme::PopupShadowKind() { return 3; }

// Maps metric indices to fixed pixel values and returns -1 for any index not listed. In this file,
// index 60 (value 1) insets the edit box, and index 32 (value 3) is part of the menu image column
// offset.
int TTxZezioTheme::IntegerMetric(int index) {
    switch (index) {
    case 10: return 12;
    case 20: return 8;
    case 21:
    case 32:
    case 33:
    case 34:
    case 35: return 3;
    case 36:
    case 37:
    case 61:
    case 62: return 2;
    case 50: return 5;
    case 60:
    case 66: return 1;
    case 65: return 14;
    default: return -1;
    }
}

// ---- Backgrounds and frames --------------------------------------------------------------

void TTxZezioTheme::PaintBackground(TCanvas* canvas, const TRect&, const TRect& rect, const TRect& clipRect,
                                    TColor color, bool transparent, uint32_t viewType) {
    // Transparent backgrounds paint nothing at all.
    if (transparent) return;
    // Dock panels and opaque toolbar groups get a plain fill. All other view kinds go to the
    // striped fill.
    if (IsViewKind(viewType, VT_DOCKPANEL) || IsViewKind(viewType, VT_TOOLBARGROUP | VT_OPAQUE)) {
        TRect r;
        // The fill covers only the part of `rect` inside the clip rectangle. When the two do not
        // overlap, nothing is drawn.
        if (gcl::IntersectRect(r, rect, clipRect)) FillRectColor(canvas->GetHandle(), r, color);
        return;
    }
    FillStriped(canvas->GetHandle(), rect, clipRect, color, TStripes{});
}

void TTxZezioTheme::PaintDockBackground(TCanvas* canvas, const TRect&, const TRect& dockRect, int) {
    // Only the dock rectangle is used. The first rect and the integer argument are ignored, and
    // the fill is always the button face colour.
    FillRectColor(canvas->GetHandle(), dockRect, clBtnFace);
}

void TTxZezioTheme::PaintPopupFrame(TCanvas* canvas, const TRect& rect, const TTxPopupFrameInfo& info) {
    PaintCachePopupFrame(canvas->GetHandle(), rect, info.ParentItemRect, FCache, FCache.ToolbarBackground);
}

void TTxZezioTheme::PaintToolbarFrame(TCanvas* canvas, const TRect& rect, const TTxToolbarFrameInfo& info) {
    HDC dc = canvas->GetHandle();
    const uint32_t vt = info.ViewType;
    TRect back = rect;
    // Vertical bars start the background one pixel lower. Horizontal bars start it one pixel
    // higher, so it reaches above the frame rectangle.
    back.Top += info.IsVertical ? 1 : -1;
    PaintBackground(canvas, TRect{}, back, back, IsMenuBarView(vt) ? FCache.MenuBarBackground : FCache.ToolbarBackground,
                    false, 0);
    const int L = rect.Left, T = rect.Top, R = rect.Right, B = rect.Bottom;
    // A one-pixel raised bevel: highlight on the top and left, shadow on the bottom and right. On
    // menu bars the bottom shadow line starts at the left edge; on other bars it starts one pixel
    // in.
    if (IsViewKind(vt, VT_TOOLBAR) || IsViewKind(vt, VT_MENUBAR) || IsViewKind(vt, VT_GRADIENTTOOLBAR)) {
        DrawLineColor(dc, L, T, R - 1, T, clBtnHighlight);
        DrawLineColor(dc, L, T, L, B - 1, clBtnHighlight);
        DrawLineColor(dc, IsMenuBarView(vt) ? L : L + 1, B - 1, R, B - 1, clBtnShadow);
        DrawLineColor(dc, R - 1, T + 1, R - 1, B - 1, clBtnShadow);
    }
    // The drag handle works inside the frame inset by 2 on each side.
    const TRect r = Inset(rect, 2);
    const bool closeButton = (info.CloseButtonState & CDBS_VISIBLE) != 0;
    // A drag handle is drawn for any style except 1.
    if (info.AllowDrag && info.DragHandleStyle != 1) {
        const int h = GetDragHandleSize(info);
        const TColor line = MixColors(clBtnFace, clBtnHighlight, 50);
        if (!info.IsVertical) {
            // A horizontal bar's handle is a strip h-1 wide down the left side, kept 2 px clear of
            // the top and bottom. With a close button it narrows by 4 px on each side and starts
            // h-2 px lower. With h = 9, for example, the strip becomes zero wide.
            TRect a{r.Left, r.Top + 2, r.Left + h - 1, r.Bottom - 2};
            if (closeButton) a = TRect{a.Left + 4, a.Top + h - 2, a.Right - 4, a.Bottom};
            GradientFillCanvas(canvas, a, clBtnFace, clBtnShadow, false);
            // The edge line is drawn only when the strip still has width, which covers the
            // zero-width case above.
            if (a.Right > a.Left) DrawLineColor(dc, a.Left, a.Top + 1, a.Left, a.Bottom - 1, line);
        } else {
            // A vertical bar's handle runs across the top. A close button pulls in its right end
            // by h-2 and trims 4 px from its top and bottom.
            TRect a{r.Left + 2, r.Top, r.Right - 2, r.Top + h - 1};
            if (closeButton) a = TRect{a.Left, a.Top + 4, a.Right - (h - 2), a.Bottom - 4};
            GradientFillCanvas(canvas, a, clBtnFace, clBtnShadow, true);
            if (a.Bottom > a.Top) DrawLineColor(dc, a.Left + 1, a.Top, a.Right - 1, a.Top, line);
        }
    }
    // The close button rectangle loses 2 px at the bottom, and 2 px on the right for horizontal
    // bars or on the left for vertical ones.
    if (closeButton) {
        TRect c;
        CalcToolbarCloseButtonRect(info, c);
        c.Bottom -= 2;
        if (!info.IsVertical)
            c.Right -= 2;
        else
            c.Left += 2;
        TRect glyph = c;
        // A pressed button gets a sunken edge and its glyph shifts down and right by one pixel. A
        // hot button gets a raised edge. In any other state the glyph is drawn with no edge.
        if (info.CloseButtonState & CDBS_PRESSED) {
            DrawEdgeRect(dc, c, BDR_SUNKENOUTER, BF_RECT);
            gcl::OffsetRect(glyph, 1, 1);
        } else if (info.CloseButtonState & CDBS_HOT) {
            DrawEdgeRect(dc, c, BDR_RAISEDINNER, BF_RECT);
        }
        DrawGlyphCentered(dc, glyph, 7, 7, ToolbarCloseGlyph, clBtnText);
    }
}

void TTxZezioTheme::PaintPanelCaptionArea(TCanvas* canvas, const TRect& rect, const TTxPanelCaptionInfo& info) {
    HDC dc = canvas->GetHandle();
    // The caption band is as thick as the system's small caption height.
    const int s = GetSystemMetrics(SM_CYSMCAPTION);
    TRect r = rect;
    FrameRectColor(dc, r, FCache.ToolbarBackground, true);
    const bool shown = info.ShowCaption();
    // The client area is framed in the window colour, minus the caption band. The band runs along
    // the top when IsVertical is set and along the left side otherwise.
    TRect client = r;
    if (shown) {
        if (info.IsVertical)
            client.Top += s;
        else
            client.Left += s;
    }
    FrameRectColor(dc, client, clWindow, false);
    // Without a caption, only the two frames are drawn.
    if (!shown) return;
    TRect band = info.IsVertical ? TRect{r.Left, r.Top, r.Right, r.Top + s} : TRect{r.Left, r.Top, r.Left + s, r.Bottom};
    DrawEdgeRect(dc, band, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    // Fills a caption area. With visual styles on, it draws a gradient from 12 above to 12 below
    // the toolbar background; otherwise it uses a flat fill of that colour.
    auto captionFill = [&](const TRect& area) {
        if (VisualStylesOn)
            DrawGradient(dc, area, ShiftColor(FCache.ToolbarBackground, 12), ShiftColor(FCache.ToolbarBackground, -12),
                         info.IsVertical);
        else
            FillRectColor(dc, area, FCache.ToolbarBackground);
    };
    TRect text = band;
    // The close square takes the last `s` pixels of the band: its right end when vertical, its
    // bottom end when horizontal. The text area is cut short so it stops at the square.
    if (info.CloseButtonState & CDBS_VISIBLE) {
        TRect square;
        if (info.IsVertical) {
            square = TRect{band.Right - s, band.Top, band.Right, band.Bottom};
            text.Right = square.Left;
        } else {
            square = TRect{band.Left, band.Bottom - s, band.Right, band.Bottom};
            text.Bottom = square.Top;
        }
        captionFill(square);
        // The square is shrunk by 1 px, then one more pixel on the inner side, before the edge and
        // glyph are drawn.
        square = Inset(square, 1);
        if (info.IsVertical)
            square.Left += 1;
        else
            square.Bottom -= 1;
        if (info.CloseButtonState & CDBS_PRESSED) {
            TRect edge = square;
            DrawEdgeRect(dc, edge, BDR_SUNKENOUTER, BF_RECT);
            // The pressed state moves the glyph by one pixel, so the cross appears to sink with
            // the edge.
            gcl::OffsetRect(square, 1, 1);
        } else if (info.CloseButtonState & CDBS_HOT) {
            TRect edge = square;
            DrawEdgeRect(dc, edge, BDR_RAISEDINNER, BF_RECT);
        }
        DrawMonoGlyph(canvas, Inset(square, 2), clBtnText);
    }
    // The text area is filled after the square and then inset by 2 px along the band's length. The
    // caption is rotated when the band runs down the left side.
    captionFill(text);
    if (info.IsVertical)
        gcl::InflateRect(text, -2, 0);
    else
        gcl::InflateRect(text, 0, -2);
    DrawSmallCaption(canvas, text, info.Caption, clBtnText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX, !info.IsVertical);
}

void TTxZezioTheme::PaintFloatingFrame(TCanvas* canvas, const TRect& rect, const TTxFloatingFrameInfo& info) {
    HDC dc = canvas->GetHandle();
    // RedrawPart chooses which pieces are repainted: the border, the caption and the close button
    // are each drawn under their own bit.
    if (info.RedrawPart & RP_FRAME) {
        TRect inner = rect;
        // Clipping out the inner rectangle limits the raised edge, middle fill included, to the
        // border ring. RestoreDC then removes that clip.
        gcl::InflateRect(inner, -info.BorderSize.X, -info.BorderSize.Y);
        const int saved = SaveDC(dc);
        ExcludeClipRect(dc, inner.Left, inner.Top, inner.Right, inner.Bottom);
        TRect edge = rect;
        DrawEdgeRect(dc, edge, EDGE_RAISED, BF_RECT | BF_MIDDLE);
        RestoreDC(dc, saved);
    }
    if (!info.ShowCaption) return;
    BOOL gradient = FALSE;
    // If this call fails, `gradient` stays FALSE and captions are drawn flat.
    SystemParametersInfoA(SPI_GETGRADIENTCAPTIONS, 0, &gradient, 0);
    const bool closeButton = (info.CloseButtonState & CDBS_VISIBLE) != 0;
    TRect square;
    if (closeButton) {
        // The inset square is used both to clip it out of the caption and as the rectangle for the
        // system close button.
        CalcFloatingCloseButtonRect(info, true, square);
        square = Inset(square, 2);
    }
    if (info.RedrawPart & RP_CAPTION) {
        TRect bar;
        CalcFloatingCaptionRect(info, CR_OFFSET | (closeButton ? CR_EXCLUDECLOSEBUTTON : 0), bar);
        const int saved = SaveDC(dc);
        // The button square is excluded so the caption paint does not draw over the button.
        if (closeButton) ExcludeClipRect(dc, square.Left, square.Top, square.Right, square.Bottom);
        UINT flags = DC_SMALLCAP | DC_TEXT;
        if (info.Active) flags |= DC_ACTIVE;
        if (gradient) flags |= DC_GRADIENT;
        RECT r = gcl::ToRECT(bar);
        if (!info.WindowHandle || !DrawCaption(info.WindowHandle, dc, &r, flags)) {
            // No window to take the caption from (a frame painted off screen):
            // the caption colours and the text as the system would show them.
            const TColor first = static_cast<TColor>(0xFF000000 | (info.Active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
            const TColor second = static_cast<TColor>(
                0xFF000000 | (info.Active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION));
            // The second colour is used only when gradient captions are on; otherwise the bar is
            // one solid colour.
            DrawGradient(dc, bar, first, gradient ? second : first, false);
            DrawSmallCaption(canvas, Inset(bar, 2), info.Caption, static_cast<TColor>(0xFF000000 | (info.Active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT)), DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX, false);
        }
        // The whole button rectangle is filled with the caption colour at its end nearest the
        // button. Because the inset square is still clipped out, only the 2 px ring around the
        // button changes.
        if (closeButton) {
            TRect ring;
            CalcFloatingCloseButtonRect(info, true, ring);
            const int index = gradient ? (info.Active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION)
                                       : (info.Active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
            FillRectColor(dc, ring, static_cast<TColor>(0xFF000000 | index));
        }
        // The DC is restored first so that the one-pixel row below also reaches under the button
        // area.
        RestoreDC(dc, saved);
        // A one-pixel face-coloured row under the caption. It ends 2 px past the inset square, at
        // the outer edge of the button rectangle, or at the end of the bar when there is no
        // button.
        FillRectColor(dc, TRect{bar.Left, bar.Bottom, closeButton ? square.Right + 2 : bar.Right, bar.Bottom + 1},
                      clBtnFace);
    }
    // The close button repaints under its own bit, whether or not the caption was redrawn. Only
    // the pressed state changes how it looks.
    if (closeButton && (info.RedrawPart & RP_CLOSEBUTTON)) {
        RECT r = gcl::ToRECT(square);
        DrawFrameControl(dc, &r, DFC_CAPTION,
                         DFCS_CAPTIONCLOSE | ((info.CloseButtonState & CDBS_PRESSED) ? DFCS_PUSHED : 0));
    }
}

void TTxZezioTheme::PaintStatusBarPart(TCanvas* canvas, const TRect& rect, int part) {
    HDC dc = canvas->GetHandle();
    // Part 0 is the background, parts 1 and 2 are dotted pane dividers, and part 3 is the size
    // grip. Any other part number draws nothing.
    switch (part) {
    case 0: PaintShadedStatusBar(dc, rect, MixColors(clBtnShadow, cl3DDkShadow, 70)); break;
    case 1:
    case 2: {
        // Part 1 puts its divider 3 px inside the right edge; part 2 puts it on the right edge
        // itself.
        const int x = part == 1 ? rect.Right - 3 : rect.Right;
        DrawDottedLine(dc, x, rect.Top, rect.Bottom - 1, false, FCache.StatusPaneDotColor);
        break;
    }
    case 3:
        DrawFaceSizeGrip(dc, rect);
        break;
    default: break;
    }
}

// ---- Items ------------------------------------------------------------------------------

void TTxZezioTheme::PaintButton(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    HDC dc = canvas->GetHandle();
    TRect r = rect;
    int l = 0, rc = 0;
    // May adjust `r` and reports the corner cuts at each end. The frames use those cuts, and the
    // inner top lines below run from r.Left+l to r.Right-rc so they stay inside the cut corners.
    ItemOutlineCuts(itemInfo, r, l, rc);
    const bool hot = IsItemHot(itemInfo);
    // Opaque toolbar items that are not hot keep a fixed box. Enabled items get a background fill
    // and a shadow frame; disabled items get only a face-coloured frame.
    if (IsOpaqueToolbarItem(itemInfo) && !hot) {
        if (itemInfo.Enabled) FillRectColor(dc, Inset(r, 1), FCache.ToolbarBackground);
        DrawCutCornerFrameAlt(canvas, r, l, rc, itemInfo.Enabled ? clBtnShadow : clBtnFace, clNone);
        return;
    }
    // A pushed or selected item counts as down only while it is enabled.
    const bool down = (itemInfo.Pushed || itemInfo.Selected) && itemInfo.Enabled;
    if (IsMenuBarView(itemInfo.ViewType)) {
        // On a menu bar, only hot or down items get a background. The method returns before the
        // drop-down arrow step.
        if (down || hot) PaintBackground(canvas, TRect{}, r, r, FCache.MenuItemColorTable[mrHot][cpBody], false, 0);
        return;
    }
    const TColor halfShadow = MixColors(clBtnShadow, clBtnFace, 50);
    // Three down looks. Pushed items get a darker pressed gradient. Selected and hovered items get
    // the hot gradient. Selected items that are not hovered get the hot gradient reversed, plus an
    // inner line just under the top edge.
    if (down) {
        const TRect inner = Inset(r, 1);
        if (itemInfo.Pushed) {
            G(canvas, inner, MixColors(clBtnFace, clBtnShadow, 60), MixColors(clBtnHighlight, clBtnFace, 60));
            DrawCutCornerFrameAlt(canvas, r, l, rc, clBtnShadow, halfShadow);
            DrawLineColor(dc, r.Left + l, r.Top + 1, r.Right - rc, r.Top + 1, MixColors(clBtnFace, clBtnShadow, 45));
        } else if (itemInfo.HoverKind != 0) {
            G(canvas, inner, clBtnHighlight, clBtnFace);
            DrawCutCornerFrameAlt(canvas, r, l, rc, ButtonPart(itemInfo, cpFrame), clNone);
        } else {
            G(canvas, inner, clBtnFace, clBtnHighlight);
            DrawCutCornerFrameAlt(canvas, r, l, rc, clBtnShadow, halfShadow);
            DrawLineColor(dc, r.Left + l, r.Top + 1, r.Right - rc, r.Top + 1, MixColors(clBtnShadow, clBtnFace, 25));
        }
    } else if (hot || (itemInfo.ItemOptions & IO_DESIGNING)) {
        G(canvas, Inset(r, 1), clBtnHighlight, clBtnFace);
        DrawCutCornerFrameAlt(canvas, r, l, rc, ButtonPart(itemInfo, cpFrame), clNone);
    }
    // Only IsPopupParent value 3 draws the arrow over the button face.
    if (itemInfo.IsPopupParent == 3) PaintDropDownArrow(canvas, r, itemInfo);
}

void TTxZezioTheme::PaintCaption(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                 const std::string& caption, unsigned format, bool rotated) {
    TColor color = canvas->GetFont()->GetColor();
    // An explicit font colour wins; clNone means the item's state picks the colour.
    if (color == clNone) color = ItemTextColor(itemInfo);
    TRect r = rect;
    // Shifting both axes by the press offset moves the text together with a pressed face.
    const int offset = PressOffset(itemInfo);
    gcl::OffsetRect(r, offset, offset);
    DrawCaptionText(canvas, r, caption, color, format, rotated, CaptionInkOf(itemInfo.Enabled));
}

void TTxZezioTheme::PaintCheckMark(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    // The tick is centred 2 px left of the rect's middle. It is black when enabled and uses the
    // disabled text colour otherwise.
    DrawCheckTick(canvas->GetHandle(), (rect.Left + rect.Right) / 2 - 2, (rect.Top + rect.Bottom) / 2,
                  itemInfo.Enabled ? TColor{0x000000} : FCache.MenuItemColorTable[mrDisabled][cpText]);
}

void TTxZezioTheme::PaintDropDownArrow(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    HDC dc = canvas->GetHandle();
    const TColor color = !itemInfo.Enabled                              ? FColors.DisabledGlyphColor
                         : (itemInfo.ItemOptions & IO_TOOLBARSTYLE) ? clBtnText
                                                                     : clMenuText;
    const int p = PressOffset(itemInfo);
    const int x = (rect.Left + rect.Right) / 2 + p, y = (rect.Top + rect.Bottom) / 2 + p;
    // Values 2 and 3 draw one drop-down triangle. Other values draw a pair pointing away from each
    // other. Horizontally, at x=10 and y=10, the lower triangle has points (8,11), (12,11) and
    // (10,13), and the upper one points up from y=8 to y=6.
    if (itemInfo.IsPopupParent == 2 || itemInfo.IsPopupParent == 3) {
        DrawDropDownTriangle(dc, x, y, itemInfo.IsVertical, color);
    } else if (!itemInfo.IsVertical) {
        DrawTriangle(dc, {x - 2, y + 1}, {x + 2, y + 1}, {x, y + 3}, color);
        DrawTriangle(dc, {x - 2, y - 2}, {x + 2, y - 2}, {x, y - 4}, color);
    } else {
        // When vertical, the pair points left, reaching x-3, and right, reaching x+4.
        DrawTriangle(dc, {x - 1, y + 2}, {x - 1, y - 2}, {x - 3, y}, color);
        DrawTriangle(dc, {x + 2, y + 2}, {x + 2, y - 2}, {x + 4, y}, color);
    }
}

void TTxZezioTheme::PaintControlFrame(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    // Enabled items, and disabled items with HoverKind 1, get a cut-corner frame only when pushed,
    // selected, hovered or in design mode. Pushed items use the checked frame colour.
    if (itemInfo.Enabled || itemInfo.HoverKind == 1) {
        if (!itemInfo.Pushed && !itemInfo.Selected && itemInfo.HoverKind == 0 && !(itemInfo.ItemOptions & IO_DESIGNING))
            return;
        const TColor color = itemInfo.Pushed ? FCache.ButtonColorTable[brChecked][cpFrame] : ItemPart(itemInfo, cpFrame);
        DrawCutCornerFrameAlt(canvas, rect, 1, 1, color, clNone);
        return;
    }
    // Any other disabled item is framed 1 px in with the toolbar background.
    TRect r = Inset(rect, 1);
    FrameRectColor(canvas->GetHandle(), r, FCache.ToolbarBackground, false);
}

void TTxZezioTheme::PaintEditFrame(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                   const TTxEditFrameInfo& editFrameInfo) {
    HDC dc = canvas->GetHandle();
    // The control frame is drawn first. The edit box is then framed inside it, inset by metric 60,
    // which is 1 px.
    PaintControlFrame(canvas, rect, itemInfo);
    const int w = IntegerMetric(60);
    TRect r = Inset(rect, w);
    const int buttonWidth = editFrameInfo.RightBtnWidth;
    // The box stops short of the button but overlaps it by 2 px. For example, a 17 px button moves
    // a right edge of 100 to 85.
    if (buttonWidth > 0) r.Right -= buttonWidth - 2;
    // A disabled but hovered box is framed in the window colour instead of the disabled frame
    // colour.
    const TColor frame = itemInfo.Enabled ? (itemInfo.HoverKind != 0 ? FColors.EditFrameHotColor : FColors.EditFrameColor)
                                          : (itemInfo.HoverKind != 0 ? clWindow : FCache.ButtonColorTable[brDisabled][cpFrame]);
    FrameRectColor(dc, r, frame, true);
    if (itemInfo.Enabled) FillRectColor(dc, r, clWindow);
    PaintEditFrameButton(this, canvas, rect, w, itemInfo, editFrameInfo);
}

void TTxZezioTheme::PaintEditButton(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                    const TTxEditButtonInfo& buttonInfo) {
    HDC dc = canvas->GetHandle();
    const uint32_t state = buttonInfo.ButtonState;
    const bool disabled = (state & EBDS_DISABLED) != 0, hot = (state & EBDS_HOT) != 0;
    const bool opaque = IsOpaqueToolbarItem(itemInfo);
    TRect face = rect;
    // Spin and drop-down faces start one pixel right of the button rectangle.
    face.Left += 1;
    // One face: the gradient of a pushed or hot part, else the framed box;
    // answers the colour of the line along its left edge.
    auto paintFace = [&](TRect part, bool pushed, bool shortGradient) {
        TRect g = part;
        if (shortGradient) g.Bottom -= 1;
        if (pushed) {
            G(canvas, g, MixColors(clBtnFace, clBtnShadow, 60), MixColors(clBtnHighlight, clBtnFace, 60));
            DrawLineColor(dc, part.Left, part.Top, part.Right, part.Top, MixColors(clBtnFace, clBtnShadow, 45));
            return TColor{clBtnShadow};
        }
        if (hot) {
            G(canvas, g, clBtnHighlight, clBtnFace);
            return FColors.EditFrameColor;
        }
        // The idle look fills the part only for opaque toolbar items, then frames it.
        if (opaque) FillRectColor(dc, part, FCache.ToolbarBackground);
        FrameRectColor(dc, part, FColors.EditFrameColor, false);
        return FColors.EditFrameColor;
    };
    if (buttonInfo.ButtonType == EBT_DROPDOWN) {
        // A disabled drop-down button gets only a frame in the disabled colour, with no left line.
        // Its arrow is still drawn.
        if (disabled) {
            TRect f = face;
            FrameRectColor(dc, f, FCache.ButtonColorTable[brDisabled][cpFrame], false);
        } else {
            const TColor pen = paintFace(face, (state & EBDS_PRESSED) != 0, false);
            DrawLineColor(dc, face.Left, face.Top, face.Left, face.Bottom, pen);
        }
        PaintDropDownArrow(canvas, face, itemInfo);
        return;
    }
    // Any button type other than drop-down or spin draws nothing.
    if (buttonInfo.ButtonType != EBT_SPIN) return;
    const TColor arrow = disabled ? FColors.DisabledGlyphColor
                         : (itemInfo.ItemOptions & IO_TOOLBARSTYLE) ? clBtnText
                                                                     : clMenuText;
    // The upper half is painted first. Each half gets its own copy of the item info with Pushed
    // taken from its own state bit, so the press offset and the face look follow each half
    // separately. EBDS_HOT applies to both halves.
    for (int half = 0; half < 2; ++half) {
        const bool upper = half == 0;
        TTxItemInfo info = itemInfo;
        info.Pushed = (state & (upper ? EBSS_UP : EBSS_DOWN)) != 0;
        TRect h = SpinHalf(face, upper);
        // When hot or pushed, the lower half starts one pixel lower.
        if (!upper && (hot || info.Pushed)) h.Top += 1;
        if (!disabled) {
            // For the upper half the gradient leaves out its bottom row when pushed, hot or
            // opaque.
            const TColor pen = paintFace(h, info.Pushed, upper && (info.Pushed || hot || opaque));
            if (upper) {
                DrawLineColor(dc, h.Left, h.Top, h.Left, h.Bottom, pen);
            } else {
                const TPoint line[3] = {{h.Left, h.Bottom - 1}, {h.Left, h.Top}, {h.Right, h.Top}};
                PolylineColor(dc, line, 2, pen);
            }
        }
        const int p = PressOffset(info);
        const int x = (h.Left + h.Right) / 2 + p;
        // The upper arrow's centre rounds up by half a pixel. For example, a half from 0 to 8 puts
        // the upper arrow at y=3, while a lower half from 8 to 16 puts its arrow at y=12.
        DrawSpinTriangle(dc, x, (upper ? (h.Top + h.Bottom - 1) / 2 : (h.Top + h.Bottom) / 2) + p, upper, arrow);
    }
}

void TTxZezioTheme::PaintImage(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                               TCustomImageList* imageList, int imageIndex) {
    // Images count as dark when the intensity of the background behind them is below 80.
    const bool dark = ColorIntensity(ItemImageBackground(itemInfo)) < 80;
    if (!itemInfo.Enabled) {
        DrawDisabledImage(canvas, rect, imageList, imageIndex, dark, clBtnShadow);
    } else if (itemInfo.Selected || itemInfo.Pushed || itemInfo.HoverKind != 0) {
        DrawImageBrightened(canvas, rect, imageList, imageIndex, dark && BrightenActiveImage());
    } else if (dark || LowColorScreen || WhiteButtonFace) {
        DrawImageBrightened(canvas, rect, imageList, imageIndex, dark);
    } else {
        DrawImageTinted(canvas, rect, imageList, imageIndex, clWindow, 255);
    }
}

void TTxZezioTheme::PaintMenuItemFrame(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    // Only hot menu items get a background. An idle item keeps whatever is already painted.
    if (IsItemHot(itemInfo))
        PaintBackground(canvas, TRect{}, rect, rect, FCache.MenuItemColorTable[mrHot][cpBody], false, 0);
}

void TTxZezioTheme::PaintMenuItem(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    HDC dc = canvas->GetHandle();
    const int s = GetSystemMetrics(SM_CXMENUCHECK);
    TRect frame = rect;
    // Items with an image or a selected state start their highlight past the image column, which
    // is 3 px plus PopupMargin.
    if (itemInfo.ImageWidth > 0 || itemInfo.Selected) frame.Left += IntegerMetric(32) + itemInfo.PopupMargin;
    PaintMenuItemFrame(canvas, frame, itemInfo);
    const TColor text = ItemPart(itemInfo, cpText);
    if (itemInfo.ItemOptions & IO_COMBO) {
        // The combo split line sits s+1 px from the right edge. It uses the text colour when
        // disabled, white when HoverKind is 2, and the split-line colour otherwise.
        const int x = rect.Right - s - 1;
        const TColor color = !itemInfo.Enabled ? text : itemInfo.HoverKind == 2 ? TColor{0xFFFFFF} : FCache.MenuSplitLineColor;
        DrawLineColor(dc, x, rect.Top + 1, x, rect.Bottom - 1, color);
    }
    if (itemInfo.ItemOptions & IO_SUBMENUITEM) {
        // The submenu triangle points right. It starts two thirds of a check-mark width in from
        // the right edge and is 3 px wide.
        const int x = rect.Right - (2 * s) / 3 - 1, y = rect.Bottom / 2;
        DrawTriangle(dc, {x, y - 3}, {x, y + 3}, {x + 3, y}, text);
    }
    // The check box in the margin column is drawn only for items that are both selected and
    // enabled.
    if (!itemInfo.Selected || !itemInfo.Enabled) return;
    const TRect box{rect.Left + 1, rect.Top, rect.Left + 1 + itemInfo.PopupMargin, rect.Bottom};
    // An idle selected item gets the reversed hot gradient and a shadow frame. A hovered or pushed
    // one gets the hot gradient and the frame colour for its state.
    if (itemInfo.HoverKind == 0 && !itemInfo.Pushed) {
        G(canvas, Inset(box, 1), clBtnFace, clBtnHighlight);
        DrawCutCornerFrameAlt(canvas, box, 2, 2, clBtnShadow, MixColors(clBtnShadow, clBtnFace, 50));
        DrawLineColor(dc, box.Left + 2, box.Top + 1, box.Right - 2, box.Top + 1, MixColors(clBtnShadow, clBtnFace, 25));
    } else {
        G(canvas, Inset(box, 1), clBtnHighlight, clBtnFace);
        DrawCutCornerFrameAlt(canvas, box, 2, 2, ButtonPart(itemInfo, cpFrame), clNone);
    }
}

void TTxZezioTheme::PaintPageScrollButton(TCanvas* canvas, const TRect& rect, int direction, bool hot) {
    // Index 0 is unused. Directions 1 to 4 are up, down, left and right, and any other direction
    // draws nothing.
    static constexpr UINT Arrows[5] = {0, DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT};
    if (direction < 1 || direction > 4) return;
    RECT r = gcl::ToRECT(rect);
    DrawFrameControl(canvas->GetHandle(), &r, DFC_SCROLL, Arrows[direction] | (hot ? DFCS_FLAT : 0));
}

void TTxZezioTheme::PaintSeparator(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo, bool horizontal,
                                   bool) {
    // Disabled separators are not drawn at all.
    if (!itemInfo.Enabled) return;
    // Horizontal separators put a dotted line at rect.Bottom/2. Vertical ones put it at
    // rect.Right/2.
    if (horizontal)
        DrawDottedLine(canvas->GetHandle(), rect.Bottom / 2, rect.Left, rect.Right, true, 0x000000);
    else
        DrawDottedLine(canvas->GetHandle(), rect.Right / 2, rect.Top, rect.Bottom, false, 0x000000);
}

void TTxZezioTheme::PaintFrameControl(TCanvas* canvas, const TRect& rect, int kind, int state, int) {
    // Only check boxes and radio buttons are painted; other kinds return with nothing drawn.
    if (kind != PFC_CHECKBOX && kind != PFC_RADIOBUTTON) return;
    HDC dc = canvas->GetHandle();
    const bool disabled = state & PFS_DISABLED, pushed = state & PFS_PUSHED, hot = state & PFS_HOT,
               marked = state & (PFS_CHECKED | PFS_MIXED);
    const auto& table = FCache.ButtonColorTable;
    // The mark colour is chosen in priority order: disabled, pushed, mixed, hot, then normal.
    const TColor mark = disabled              ? table[brDisabled][cpText]
                        : pushed              ? table[brPushed][cpText]
                        : (state & PFS_MIXED) ? clBtnShadow
                        : hot                 ? table[brHot][cpText]
                                              : table[brNormal][cpText];
    // Only a hot button that is not pushed gets the hot frame colour; all others use the shadow
    // outline.
    const TColor outline = hot && !pushed ? table[brHot][cpFrame] : clBtnShadow;
    const TColor topRow = MixColors(clBtnShadow, clBtnFace, 25);
    const TRect r = Inset(rect, 1);
    if (kind == PFC_CHECKBOX) {
        // A hot and pushed box gets the pressed gradient, a hot box the light gradient, and a
        // marked box the reversed one. An unmarked idle box keeps its background.
        if (hot && pushed)
            G(canvas, r, MixColors(clBtnFace, clBtnShadow, 60), MixColors(clBtnHighlight, clBtnFace, 60));
        else if (hot)
            G(canvas, r, clBtnHighlight, clBtnFace);
        else if (marked)
            G(canvas, r, clBtnFace, clBtnHighlight);
        // The darker top row is added for the pressed look and for idle marked boxes.
        if ((hot && pushed) || (!hot && marked)) DrawLineColor(dc, r.Left, r.Top, r.Right, r.Top, topRow);
        DrawCutOutline(dc, rect, 0, 0, outline);
        if (marked) FillCheckTick(dc, (rect.Left + rect.Right) / 2 - 1, (rect.Top + rect.Bottom) / 2 + 1, mark);
        return;
    }
    // Rows from the bottom colour up to the top one, the top row in its own colour when given.
    auto round = [&](TColor bottom, TColor top, TColor first) {
        FillRoundGradient(dc, r, bottom, top, false);
        const int inset = RadioRowInset(0);
        if (first != clNone && r.Right - inset > r.Left + inset)
            FillRectColor(dc, TRect{r.Left + inset, r.Top, r.Right - inset, r.Top + 1}, first);
    };
    if (hot && pushed)
        round(MixColors(clBtnHighlight, clBtnFace, 60), MixColors(clBtnFace, clBtnShadow, 60), topRow);
    else if (hot)
        round(clBtnFace, clBtnHighlight, clNone);
    else if (marked)
        round(clBtnHighlight, clBtnFace, topRow);
    DrawRadioRing(dc, rect, outline);
    // Only a checked radio button gets the dot. A mixed one shows the marked background without a
    // dot.
    if (state & PFS_CHECKED) {
        canvas->GetPen()->SetColor(mark);
        canvas->GetBrush()->SetColor(mark);
        canvas->Ellipse(Inset(rect, 4));
    }
}

} // namespace qelvo
