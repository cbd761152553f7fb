// The Stripes theme and the classic base it gives Roma and Monai: three
// colours, dithered faces, cut-corner outlines, patterned grips and caption
// bars.
#include "themes/TxStripesTheme.h"
#include "themes/ThemePaint.h"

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
using gcl::clHighlightText;
using gcl::clMenuText;
using gcl::clWindow;

namespace {

// Shared by every theme built through the one-argument constructor; each such theme holds a
// pointer to it, so it has to outlive all of them, and its bitmap is redrawn by whichever theme
// paints a pattern next.
TThemeStock StripesStock{true};


// The grid of the dot patterns: rect inset, shrunk to 4n + 2 each way and centred.
TRect PatternGrid(const TRect& rect, int inset) {
    const TRect r = Inset(rect, inset);
    const int w = ((r.Width() - 2) / 4) * 4 + 2, h = ((r.Height() - 2) / 4) * 4 + 2;
    const int left = (r.Left + r.Right - w - 1) / 2, top = (r.Top + r.Bottom - h - 1) / 2;
    return TRect{left, top, left + w, top + h};
}

// DT_NOPREFIX shows an ampersand as itself rather than as an accelerator mark, and DT_END_ELLIPSIS
// cuts a caption that does not fit with an ellipsis instead of clipping it.
constexpr unsigned CenteredCaption = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

} // namespace

// Thin forwarder to DrawCutOutline; leftCut and rightCut give the corner cuts, and every outline
// in this theme goes through it.
void DrawCutCornerOutlineColor(HDC dc, const TRect& rect, int leftCut, int rightCut, TColor color) {
    DrawCutOutline(dc, rect, leftCut, rightCut, color);
}

GCL_IMPLEMENT_CLASS(TTxStripesTheme)

TTxStripesTheme::TTxStripesTheme(const std::string& name) : TTxStripesTheme(name, StripesStock, TVariant{}) {}

// Lets a derived theme supply its own stock and variant; the stock is kept by address, so the
// caller must keep it alive for the theme's whole life.
TTxStripesTheme::TTxStripesTheme(const std::string& name, TThemeStock& stock, const TVariant& variant)
    : TTxDefaultTheme(name), FStock(&stock), FVariant(variant) {
    // Paired with the Release in the destructor, so each theme instance registers with the stock
    // exactly once.
    FStock->Acquire();
}

TTxStripesTheme::~TTxStripesTheme() { FStock->Release(); }

// FColors has to be filled here before anything that reads Face, Panel or Shadow paints; the
// toolbar colour is copied from the same face.
void TTxStripesTheme::SetupColorCache() {
    CurrentCacheFormulas().Stripes(FColors);
    ToolbarColor = FColors.Face;
}

// ---- Colours and metrics ------------------------------------------------------------

TColor TTxStripesTheme::ItemColor(const TTxItemInfo& itemInfo) { return TTxDefaultTheme::ItemColor(itemInfo); }

// Order decides the result: a disabled hovered menu item (HoverKind 1) gets clBtnShadow, any other
// disabled item gets FColors.Shadow, an enabled toolbar-style item off the menu bar stays
// clBtnText even when hovered, and only after that do hover and an inactive application change the
// colour.
TColor TTxStripesTheme::ItemTextColor(const TTxItemInfo& info) {
    const bool toolbarStyle = (info.ItemOptions & IO_TOOLBARSTYLE) != 0;
    if (!toolbarStyle && !info.Enabled && info.HoverKind == 1) return clBtnShadow;
    if (!info.Enabled) return FColors.Shadow;
    if (toolbarStyle && !IsMenuBarView(info.ViewType)) return clBtnText;
    if (info.HoverKind != 0) return clHighlightText;
    if (IsMenuBarView(info.ViewType) && !(info.ItemOptions & IO_APPACTIVE)) return clGrayText;
    return clMenuText;
}

// Only margin 2 differs from the default theme, and only in its top and bottom heights; its sides
// and all other margins come unchanged from the base.
void TTxStripesTheme::ThemeMargins(int marginID, TTxMarginRect& margins) {
    TTxDefaultTheme::ThemeMargins(marginID, margins);
    if (marginID == 2) margins.TopHeight = margins.BottomHeight = 2;
}

// Every popup of this theme reports shadow kind 3 to its caller.
int TTxStripesTheme::PopupShadowKind() { return 3; }

// Floating toolbars and dock panel groups take the system's sizing or fixed frame size depending
// on VT_SIZABLE; docked ones get 2 pixels, list popups 2, other popups 3, and any other view has
// no border.
void TTxStripesTheme::ViewBorder(uint32_t viewType, TPoint& border) {
    if (IsToolbarView(viewType) || (viewType & VT_DOCKPANELGROUP)) {
        if (viewType & VT_FLOATING)
            border = (viewType & VT_SIZABLE) ? TPoint{GetSystemMetrics(SM_CXSIZEFRAME), GetSystemMetrics(SM_CYSIZEFRAME)}
                                             : TPoint{GetSystemMetrics(SM_CXFIXEDFRAME), GetSystemMetrics(SM_CYFIXEDFRAME)};
        else
            border = {2, 2};
    } else if (IsPopupView(viewType)) {
        border = IsViewKind(viewType, VT_LISTPOPUP) ? TPoint{2, 2} : TPoint{3, 3};
    } else {
        border = {0, 0};
    }
}

// The variant's ToolboxInWindowColor check comes first so it can turn list and toolbox popups
// window-coloured before the popup menu and chevron cases are tried; a plain list popup is
// window-coloured either way.
TColor TTxStripesTheme::ViewColor(uint32_t viewType) {
    if (IsToolbarView(viewType)) return clBtnFace;
    if (IsPopupView(viewType)) {
        if (FVariant.ToolboxInWindowColor && !IsPopupMenuView(viewType) &&
            (IsViewKind(viewType, VT_LISTPOPUP) || IsViewKind(viewType, VT_TOOLBOXPOPUP)))
            return clWindow;
        if (IsPopupMenuView(viewType) || IsViewKind(viewType, VT_CHEVRONPOPUP)) return PopupMenuColor;
        if (IsViewKind(viewType, VT_LISTPOPUP)) return clWindow;
        return FColors.Face;
    }
    if (viewType & VT_DOCKPANELGROUP) return FColors.Panel;
    return FColors.Face;
}

// Only these indices are overridden; every other index falls through to the default theme, so a
// new case here changes this theme and the ones built on it.
int TTxStripesTheme::IntegerMetric(int index) {
    switch (index) {
    case 10: return 12;
    case 36:
    case 62: return 1;
    case 37:
    case 60:
    case 61: return 2;
    case 65: return 14;
    default: return TTxDefaultTheme::IntegerMetric(index);
    }
}

bool TTxStripesTheme::BooleanMetric(int index) {
    // Indices 4 through 7 are forced off; all others keep the default theme's answer.
    if (index >= 4 && index <= 7) return false;
    return TTxDefaultTheme::BooleanMetric(index);
}

// ---- Patterns and glyphs --------------------------------------------------------------

void TTxStripesTheme::PreparePattern(TColor color) {
    // The 8x8 stock bitmap is redrawn on every call because its colours depend on the face colour
    // passed in; the tile carries two light and dark dot pairs in each direction, so the pattern
    // repeats every 4 pixels.
    gcl::TBitmap* bitmap = FStock->StockBitmap;
    bitmap->SetSize(8, 8);
    HDC dc = bitmap->GetCanvas()->GetHandle();
    FillRectColor(dc, TRect{0, 0, 8, 8}, color);
    // Light dots lean a little toward the highlight and dark dots further toward the shadow;
    // NearestColor keeps both to colours the display can show.
    const TColor light = NearestColor(BlendColor(color, clBtnHighlight, 32));
    const TColor dark = NearestColor(BlendColor(color, clBtnShadow, 64));
    for (int y : {0, 4})
        for (int x : {0, 4}) {
            SetPixelColor(dc, x, y, light);
            SetPixelColor(dc, x + 1, y + 1, dark);
        }
}

// clNone means there is no face colour to fill, so bare highlight and shadow dots are set pixel by
// pixel; otherwise the whole rect is filled and the stock tile is laid over the grid with a
// pattern brush.
void TTxStripesTheme::PaintPattern(TCanvas* canvas, const TRect& rect, TColor color, int inset) {
    HDC dc = canvas->GetHandle();
    const TRect grid = PatternGrid(rect, inset);
    if (color == clNone) {
        // One dot pair every 4 pixels: a grid 10 high gets highlight rows at offsets 1, 5 and 9
        // from its top.
        for (int y = 0; 4 * y < grid.Height(); ++y)
            for (int x = 0; 4 * x < grid.Width(); ++x) {
                SetPixelColor(dc, grid.Left + 4 * x + 1, grid.Top + 4 * y + 1, clBtnHighlight);
                SetPixelColor(dc, grid.Left + 4 * x + 2, grid.Top + 4 * y + 2, clBtnShadow);
            }
        return;
    }
    // Without a stock bitmap nothing is painted, not even the plain face fill.
    if (!FStock->StockBitmap) return;
    PreparePattern(color);
    // The rect is filled first so the margin between rect and the 4n + 2 grid shows the plain
    // colour rather than whatever was there.
    FillRectColor(dc, rect, color);
    if (grid.Width() <= 0 || grid.Height() <= 0) return;
    HBRUSH brush = CreatePatternBrush(FStock->StockBitmap->GetHandle());
    if (!brush) return;
    // SetBrushOrgEx works in device units, so the grid's top-left is converted before it is used
    // as the brush origin; that pins the tile to the grid instead of to the window.
    POINT origin{grid.Left, grid.Top};
    LPtoDP(dc, &origin, 1);
    POINT old{};
    SetBrushOrgEx(dc, origin.x, origin.y, &old);
    const RECT r = gcl::ToRECT(grid);
    FillRect(dc, &r, brush);
    // The old brush origin is put back before the brush is freed so later brush fills on this DC
    // are not shifted.
    SetBrushOrgEx(dc, old.x, old.y, nullptr);
    DeleteObject(brush);
}

void TTxStripesTheme::DrawCloseGlyph(HDC dc, const TRect& rect) const {
    DrawGlyphCentered(dc, rect, 7, 6, SmallCloseGlyph, clBtnText);
}

// On low-colour screens both dither colours are the highlight, giving a solid fill; otherwise the
// highlight alternates with a blend toward the face. nearest picks the blend that is mapped to a
// displayable colour.
void TTxStripesTheme::DitherPushed(HDC dc, const TRect& rect, bool nearest) const {
    const TColor soft = nearest ? BlendColorNearest(clBtnHighlight, clBtnFace, 126) : BlendColor(clBtnHighlight, clBtnFace, 126);
    DitherRect(dc, rect, clBtnHighlight, LowColorScreen ? TColor{clBtnHighlight} : soft);
}

// The hover counterpart of DitherPushed: face against a lighter blend of highlight and face, or
// plain face on low-colour screens.
void TTxStripesTheme::DitherHot(HDC dc, const TRect& rect, bool nearest) const {
    const TColor soft = nearest ? BlendColorNearest(clBtnHighlight, clBtnFace, 192) : BlendColor(clBtnHighlight, clBtnFace, 192);
    DitherRect(dc, rect, clBtnFace, LowColorScreen ? TColor{clBtnFace} : soft);
}

void TTxStripesTheme::PaintPatternedCaption(TCanvas* canvas, const TRect& bar, const std::string& caption,
                                            bool vertical, bool patterned, unsigned format) {
    HDC dc = canvas->GetHandle();
    // The small caption font is selected before measuring so TextExtent and the later
    // DrawSmallCaption use the same font.
    if (gcl::TFont* font = SmCaptionFont()) canvas->SetFont(font);
    const gcl::TSize size = caption.empty() ? gcl::TSize{0, 0} : canvas->TextExtent(caption);
    // The caption's length along the bar plus 12 pixels of gap is kept free of pattern.
    const int extent = caption.empty() ? 0 : (vertical ? size.cy : size.cx) + 12;
    const int start = vertical ? bar.Top : bar.Left, end = vertical ? bar.Bottom : bar.Right;
    // A bar no longer than the caption's extent, or an unpatterned one, is filled flat.
    if (!patterned || end - start <= extent) {
        FillRectColor(dc, bar, clBtnFace);
    } else if (caption.empty()) {
        PaintPattern(canvas, bar, clBtnFace, 1);
    } else {
        // Example: a horizontal bar from 0 to 100 with text 40 wide gives extent 52, a = 24 and b
        // = 76, so the pattern covers 0 to 24 and 76 to 100 and the middle 52 pixels stay flat.
        const int a = (start + end - extent) / 2, b = (start + end + extent) / 2;
        auto part = [&](int from, int to) {
            return vertical ? TRect{bar.Left, from, bar.Right, to} : TRect{from, bar.Top, to, bar.Bottom};
        };
        PaintPattern(canvas, part(start, a), clBtnFace, 1);
        PaintPattern(canvas, part(b, end), clBtnFace, 1);
        FillRectColor(dc, part(a, b), clBtnFace);
    }
    DrawSmallCaption(canvas, bar, caption, clBtnText, format, vertical);
}

// ---- Backgrounds and frames --------------------------------------------------------------

void TTxStripesTheme::PaintBackground(TCanvas* canvas, const TRect& dockRect, const TRect& rect, const TRect& clipRect,
                                      TColor color, bool transparent, uint32_t viewType) {
    // Low-colour screens fall back entirely to the default theme, including its handling of
    // transparent.
    if (LowColorScreen) {
        TTxDefaultTheme::PaintBackground(canvas, dockRect, rect, clipRect, color, transparent, viewType);
        return;
    }
    if (transparent) return;
    // Menu bars, dock panels and the opaque toolbar-group kind get a flat fill of just the part of
    // rect inside clipRect; if they do not overlap, nothing is drawn.
    if (IsMenuBarView(viewType) || IsViewKind(viewType, VT_DOCKPANEL) || IsViewKind(viewType, VT_TOOLBARGROUP | VT_OPAQUE)) {
        TRect r;
        if (gcl::IntersectRect(r, rect, clipRect)) FillRectColor(canvas->GetHandle(), r, color);
        return;
    }
    // Every other view is painted with the stripe fill, clipped to clipRect.
    FillStriped(canvas->GetHandle(), rect, clipRect, color, TStripes{5, 0, 1, -16, 16});
}

// Dock areas get no painting from this theme at all.
void TTxStripesTheme::PaintDockBackground(TCanvas*, const TRect&, const TRect&, int) {}

// The outer ring is the shadow colour blended halfway toward black; what fills the inside depends
// on the popup kind, tried in this order: list popups, popup menus (but not toolbox popups when
// PopupMenuFlag is set), the raised-edge variant, then the panel colour.
void TTxStripesTheme::PaintPopupFrame(TCanvas* canvas, const TRect& rect, const TTxPopupFrameInfo& info) {
    HDC dc = canvas->GetHandle();
    TRect r = rect;
    FrameRectColor(dc, r, NearestColor(BlendColor(clBtnShadow, 0x000000, 127)), true);
    if (IsViewKind(info.ViewType, VT_LISTPOPUP)) {
        FillRectColor(dc, r, clWindow);
    } else if (PopupMenuFlag && !IsViewKind(info.ViewType, VT_TOOLBOXPOPUP)) {
        FillRectColor(dc, r, PopupMenuColor);
    } else if (FVariant.RaisedPopupEdge) {
        // BF_ADJUST moves r inside the edge, so the face fill that follows does not paint over it.
        DrawEdgeRect(dc, r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
        FillRectColor(dc, r, FColors.Face);
    } else {
        FillRectColor(dc, r, FColors.Panel);
    }
}

void TTxStripesTheme::PaintDragGrip(TCanvas* canvas, const TRect& handle, const TTxToolbarFrameInfo& info, TColor color) {
    HDC dc = canvas->GetHandle();
    // The separator line sits 2 pixels in from the handle's right edge on a horizontal bar, or its
    // bottom edge on a vertical one.
    const TColor line = BlendColorNearest(clBtnShadow, clBtnFace, 96);
    if (!info.IsVertical)
        DrawLineColor(dc, handle.Right - 2, handle.Top, handle.Right - 2, handle.Bottom, line);
    else
        DrawLineColor(dc, handle.Left, handle.Bottom - 2, handle.Right, handle.Bottom - 2, line);
    TRect area = Inset(handle, 1);
    // With a visible close button the patterned area is shortened by the handle size less 2, so
    // the pattern stays clear of the button's end of the grip.
    if (info.CloseButtonState & CDBS_VISIBLE) {
        const int g = GetDragHandleSize(info);
        if (!info.IsVertical)
            area.Top += g - 2;
        else
            area.Right -= g - 2;
    }
    PaintPattern(canvas, area, color, 0);
}

void TTxStripesTheme::PaintToolbarFrame(TCanvas* canvas, const TRect& rect, const TTxToolbarFrameInfo& info) {
    HDC dc = canvas->GetHandle();
    gcl::TBrush* brush = canvas->GetBrush();
    // The brush colour on entry is the toolbar's face; a clear brush becomes clNone, which makes
    // PaintPattern draw bare dots with no fill under the grip.
    const TColor entry = brush->GetStyle() == gcl::bsClear ? clNone : brush->GetColor();
    TRect r = rect;
    if (info.BorderStyle == 1) DrawEdgeRect(dc, r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    if (entry != clNone) FillRectColor(dc, r, entry);
    r = Inset(r, 1);
    // Drag handle style 1 gets no grip; any other style draws one when dragging is allowed.
    if (info.AllowDrag && info.DragHandleStyle != 1) {
        const int g = GetDragHandleSize(info);
        const TRect handle = !info.IsVertical ? TRect{r.Left, r.Top, r.Left + g, r.Bottom}
                                              : TRect{r.Left, r.Top, r.Right, r.Top + g};
        PaintDragGrip(canvas, handle, info, entry);
    }
    if (!(info.CloseButtonState & CDBS_VISIBLE)) return;
    TRect c;
    CalcToolbarCloseButtonRect(info, c);
    // The close button rect is nudged one pixel toward the grip side, then shrunk by one, before
    // its face and outline are drawn.
    if (!info.IsVertical)
        gcl::OffsetRect(c, -1, 0);
    else
        gcl::OffsetRect(c, 0, -1);
    c = Inset(c, 1);
    TRect glyph = c;
    // Pressed wins over hot: the pressed face also shifts the glyph by one pixel down and right,
    // the same offset captions and images get when pushed.
    const bool pushed = (info.CloseButtonState & CDBS_PRESSED) != 0;
    if (pushed || (info.CloseButtonState & CDBS_HOT)) {
        if (pushed) {
            DitherPushed(dc, c, false);
            gcl::OffsetRect(glyph, 1, 1);
        } else {
            DitherHot(dc, c, false);
        }
        // The outline is drawn one pixel outside the face; it is plain shadow only for a pressed
        // button on a low-colour screen.
        DrawCutCornerOutlineColor(dc, Inset(c, -1), 1, 1,
                                  LowColorScreen && pushed ? TColor{clBtnShadow}
                                                           : BlendColorNearest(clBtnShadow, clBtnFace, 191));
    }
    DrawCloseGlyph(dc, glyph);
}

void TTxStripesTheme::PaintPanelCaptionArea(TCanvas* canvas, const TRect& rect, const TTxPanelCaptionInfo& info) {
    HDC dc = canvas->GetHandle();
    // The caption strip is one small-caption height thick, across the top when IsVertical is set
    // and down the left side otherwise.
    const int h = GetSystemMetrics(SM_CYSMCAPTION);
    TRect r = rect;
    // The outer ring uses the face colour and the inner ring, drawn just past the caption strip,
    // uses the panel's effective colour.
    FrameRectColor(dc, r, FColors.Face, true);
    TRect client = r;
    if (info.IsVertical)
        client.Top += h;
    else
        client.Left += h;
    FrameRectColor(dc, client, info.EffectiveColor, false);
    if (!info.ShowCaption()) return;
    // The bar is drawn as a raised edge with a filled middle; BF_ADJUST shrinks it so the close
    // button and caption are laid out inside the edge.
    TRect bar = info.IsVertical ? TRect{r.Left, r.Top, r.Right, r.Top + h} : TRect{r.Left, r.Top, r.Left + h, r.Bottom};
    DrawEdgeRect(dc, bar, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE | BF_ADJUST);
    // The close button takes a square (h - 1 wide) from the far end of the bar, and the bar is cut
    // back to its near side so the caption pattern does not run under it.
    if (info.CloseButtonState & CDBS_VISIBLE) {
        TRect c;
        if (info.IsVertical) {
            c = TRect{bar.Right - h + 1, bar.Top, bar.Right, bar.Bottom};
            bar.Right = c.Left;
        } else {
            c = TRect{bar.Left, bar.Bottom - h + 1, bar.Right, bar.Bottom};
            bar.Bottom = c.Top;
        }
        c = Inset(c, 2);
        TRect glyph = c;
        const bool pushed = (info.CloseButtonState & CDBS_PRESSED) != 0;
        if (pushed || (info.CloseButtonState & CDBS_HOT)) {
            if (pushed) {
                // Unlike the toolbar close button, these dithers use the nearest-colour blends.
                DitherPushed(dc, c, true);
                gcl::OffsetRect(glyph, 1, 1);
            } else {
                DitherHot(dc, c, true);
            }
            DrawCutCornerOutlineColor(dc, Inset(c, -1), 1, 1,
                                      LowColorScreen && pushed ? TColor{clBtnShadow}
                                                               : BlendColorNearest(clBtnShadow, clBtnFace, 191));
        }
        DrawCloseGlyph(dc, glyph);
    }
    // The bar gives up one pixel at each end along its length so the pattern does not touch the
    // raised edge.
    if (info.IsVertical)
        gcl::InflateRect(bar, 0, -1);
    else
        gcl::InflateRect(bar, -1, 0);
    // A strip across the top (IsVertical) carries horizontal text, so the vertical flag passed is
    // the opposite of IsVertical.
    PaintPatternedCaption(canvas, bar, info.Caption, !info.IsVertical, true, CenteredCaption);
}

void TTxStripesTheme::PaintFloatingFrame(TCanvas* canvas, const TRect& rect, const TTxFloatingFrameInfo& info) {
    HDC dc = canvas->GetHandle();
    // RedrawPart lets the caller repaint only the frame, the caption or the close button; each
    // block below checks its own bit.
    if (info.RedrawPart & RP_FRAME) {
        TRect r = rect;
        // From the outside in: a darkened shadow ring, a raised edge, then two face-coloured
        // rings.
        FrameRectColor(dc, r, NearestColor(BlendColor(clBtnShadow, 0x000000, 127)), true);
        DrawEdgeRect(dc, r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
        FrameRectColor(dc, r, clBtnFace, true);
        FrameRectColor(dc, r, clBtnFace, true);
        TRect inner = rect;
        gcl::InflateRect(inner, -info.BorderSize.X, -info.BorderSize.Y);
        // The client area is clipped out so the remaining band of the frame can be filled with the
        // view colour without touching the client; RestoreDC removes that clip again.
        const int saved = SaveDC(dc);
        ExcludeClipRect(dc, inner.Left, inner.Top, inner.Right, inner.Bottom);
        FillRectColor(dc, r, ViewColor(info.ViewType));
        RestoreDC(dc, saved);
    }
    if (!info.ShowCaption) return;
    const int h = GetSystemMetrics(SM_CYSMCAPTION);
    // The caption bar spans the client width and sits just inside the border offsets.
    TRect bar{0, 0, info.ClientWidth, h};
    gcl::OffsetRect(bar, info.BorderSize.X, info.BorderSize.Y);
    const bool closeButton = (info.CloseButtonState & CDBS_VISIBLE) != 0;
    if (info.RedrawPart & RP_CAPTION) {
        // The bottom two lines of the bar are a face line under a shadow line that overhangs the
        // bar by one pixel at each end.
        DrawLineColor(dc, bar.Left, bar.Bottom - 1, bar.Right, bar.Bottom - 1, clBtnFace);
        DrawLineColor(dc, bar.Left - 1, bar.Bottom - 2, bar.Right + 1, bar.Bottom - 2, FColors.Shadow);
        TRect c{bar.Left, bar.Top, bar.Right, bar.Bottom - 2};
        // The caption is only narrowed when the close button is also being redrawn, so the
        // patterned caption and the button are not painted over each other in one pass.
        if (closeButton && (info.RedrawPart & RP_CLOSEBUTTON)) c.Right -= h;
        // Only an active window's caption gets the pattern; an inactive one is filled flat.
        PaintPatternedCaption(canvas, c, info.Caption, false, info.Active,
                              DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_HIDEPREFIX);
    }
    if (!closeButton) return;
    // The button square is h + 1 wide at the right end; its bottom two lines repeat the caption's
    // shadow line and its left 4 pixels stay plain face.
    TRect square{bar.Right - h - 1, bar.Top, bar.Right, bar.Bottom};
    FillRectColor(dc, square, clBtnFace);
    DrawLineColor(dc, square.Left, square.Bottom - 2, square.Right, square.Bottom - 2, FColors.Shadow);
    square.Bottom -= 2;
    square.Left += 4;
    TRect glyph = square;
    const bool pushed = (info.CloseButtonState & CDBS_PRESSED) != 0;
    if (pushed || (info.CloseButtonState & CDBS_HOT)) {
        DrawCutCornerOutlineColor(dc, square, 1, 1, clBtnShadow);
        const TRect face = Inset(square, 1);
        // A pressed button gets a solid highlight face rather than the dither used elsewhere, plus
        // the usual one-pixel glyph shift.
        if (pushed) {
            FillRectColor(dc, face, clBtnHighlight);
            gcl::OffsetRect(glyph, 1, 1);
        } else {
            DitherHot(dc, face, false);
        }
    }
    DrawCloseGlyph(dc, glyph);
}

void TTxStripesTheme::PaintStatusBarPart(TCanvas* canvas, const TRect& rect, int part) {
    HDC dc = canvas->GetHandle();
    switch (part) {
    case 0:
        FillRectColor(dc, rect, clBtnFace);
        DrawLineColor(dc, rect.Left, rect.Top + 2, rect.Right, rect.Top + 2, BlendColorNearest(clBtnShadow, clBtnFace, 96));
        break;
    case 1:
    case 2: {
        // Part 1's divider is drawn 3 pixels inside the right edge, part 2's on the right edge
        // itself.
        const int x = part == 1 ? rect.Right - 3 : rect.Right;
        DrawLineColor(dc, x, rect.Top + 4, x, rect.Bottom - 3, FColors.Shadow);
        break;
    }
    case 3:
        // The size grip is drawn one pixel up and to the left of the given rect.
        DrawFaceSizeGrip(dc, TRect{rect.Left - 1, rect.Top - 1, rect.Right - 1, rect.Bottom - 1});
        break;
    default: break;
    }
}

// ---- Items ------------------------------------------------------------------------------

void TTxStripesTheme::PaintButton(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    HDC dc = canvas->GetHandle();
    TRect r = rect;
    int lc = 0, rc = 0;
    // ItemOutlineCuts sets the corner cuts for this item's outline and may adjust r before any
    // painting.
    ItemOutlineCuts(itemInfo, r, lc, rc);
    const bool hot = IsItemHot(itemInfo);
    // Opaque toolbar items that are not hot get a light well: a fill slightly toward the window
    // colour inside an outline, or just a face-coloured outline when disabled.
    if (IsOpaqueToolbarItem(itemInfo) && !hot) {
        if (itemInfo.Enabled) {
            FillRectColor(dc, Inset(r, 1), BlendColorNearest(clWindow, clBtnFace, 16));
            DrawCutCornerOutlineColor(dc, r, lc, rc, BlendColorNearest(clWindow, clBtnShadow, 64));
        } else {
            DrawCutCornerOutlineColor(dc, r, lc, rc, clBtnFace);
        }
    }
    const bool down = itemInfo.Enabled && (itemInfo.Pushed || itemInfo.Selected);
    // Menu bar items only get a flat highlight when down or hot; the return skips the dithers,
    // outline and drop-down arrow.
    if (IsMenuBarView(itemInfo.ViewType)) {
        if (down || hot) FillRectColor(dc, r, clHighlight);
        return;
    }
    if (down) {
        const TRect inner = Inset(r, 1);
        // The dithers of a high-contrast scheme's black and white would
        // hide the caption: its highlight instead.
        if (gcl::HighContrastColors())
            FillRectColor(dc, inner, clHighlight);
        else if (itemInfo.Selected && !itemInfo.Pushed && itemInfo.HoverKind == 0)
            DitherRect(dc, inner, clWindow, clBtnHighlight);
        else
            DitherRect(dc, inner, LowColorScreen ? TColor{clBtnHighlight} : BlendColor(clBtnHighlight, clBtnFace, 128),
                       clBtnHighlight);
        // Only the first two points are drawn, giving the left edge of the inner face; the line
        // starts 2 pixels above its bottom.
        if (FVariant.FaceLineWhenDown) {
            const TPoint line[3] = {{inner.Left, inner.Bottom - 2}, {inner.Left, inner.Top}, {inner.Right - 1, inner.Top}};
            PolylineColor(dc, line, 2, clBtnFace);
        }
        DrawCutCornerOutlineColor(dc, r, lc, rc, clBtnShadow);
    } else if (hot || (itemInfo.ItemOptions & IO_DESIGNING)) {
        if (itemInfo.HoverKind != 0 && !gcl::HighContrastColors()) DitherHot(dc, Inset(r, 1), false);
        DrawCutCornerOutlineColor(dc, r, lc, rc,
                                  LowColorScreen ? TColor{clBtnShadow} : BlendColor(clBtnShadow, clBtnFace, 192));
    }
    // Only IsPopupParent value 3 draws the arrow over the button.
    if (itemInfo.IsPopupParent == 3) PaintDropDownArrow(canvas, r, itemInfo);
}

void TTxStripesTheme::PaintCaption(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                   const std::string& caption, unsigned format, bool rotated) {
    TRect r = rect;
    // A pushed or checked caption moves one pixel down and right to match the pressed face; menu
    // bar items stay put.
    if ((itemInfo.Pushed || itemInfo.Selected) && !IsMenuBarView(itemInfo.ViewType)) gcl::OffsetRect(r, 1, 1);
    TColor color = canvas->GetFont()->GetColor();
    // A font colour of clNone means the caller left the colour to the theme.
    if (color == clNone) color = ItemTextColor(itemInfo);
    // On the highlight a pushed or checked button shows under high contrast.
    if (itemInfo.Enabled && (itemInfo.Pushed || itemInfo.Selected) && (itemInfo.ItemOptions & IO_TOOLBARSTYLE) &&
        !IsMenuBarView(itemInfo.ViewType) && gcl::HighContrastColors())
        color = clHighlightText;
    DrawCaptionText(canvas, r, caption, color, format, rotated, CaptionInkOf(itemInfo.Enabled));
}

void TTxStripesTheme::PaintDropDownArrow(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    // A pushed or checked button moves the arrow one pixel down and right, like its caption.
    const int down = itemInfo.Pushed || itemInfo.Selected ? 1 : 0;
    const TColor color = !itemInfo.Enabled                              ? FColors.Shadow
                         : (itemInfo.ItemOptions & IO_TOOLBARSTYLE) ? clBtnText
                                                                     : clMenuText;
    DrawDropDownTriangle(canvas->GetHandle(), (rect.Left + rect.Right) / 2 + down, (rect.Top + rect.Bottom) / 2 + down,
                         itemInfo.IsVertical, color);
}

void TTxStripesTheme::PaintControlFrame(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    HDC dc = canvas->GetHandle();
    // The variant decides how far in the frame is drawn.
    TRect r = Inset(rect, FVariant.ControlFrameInset);
    const bool active = itemInfo.Pushed || itemInfo.Selected || itemInfo.HoverKind != 0 ||
                        (itemInfo.ItemOptions & IO_DESIGNING);
    // A disabled item that is hovered with HoverKind 1 still gets the active frame.
    if ((itemInfo.Enabled || itemInfo.HoverKind == 1) && active) {
        TRect frame = r;
        // The window-coloured ring goes first and the shadow cut-corner outline is laid over it on
        // the same rect.
        FrameRectColor(dc, frame, clWindow, false);
        DrawCutCornerOutlineColor(dc, r, 1, 1, FColors.Shadow);
    } else {
        FrameRectColor(dc, r, FColors.Shadow, false);
    }
}

void TTxStripesTheme::PaintEditFrame(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                     const TTxEditFrameInfo& editFrameInfo) {
    PaintControlFrame(canvas, rect, itemInfo);
    // The frame width comes from metric 60, which this class answers with 2, so the frame, the
    // white interior and the button share one width.
    const int w = IntegerMetric(60);
    TRect r = Inset(rect, w);
    const int buttonWidth = editFrameInfo.RightBtnWidth;
    // The interior stops at the right button but reaches 2 pixels into its width; a disabled edit
    // keeps whatever is behind it.
    if (buttonWidth > 0) r.Right -= buttonWidth - 2;
    if (itemInfo.Enabled) FillRectColor(canvas->GetHandle(), r, clWindow);
    PaintEditFrameButton(this, canvas, rect, w, itemInfo, editFrameInfo);
}

void TTxStripesTheme::PaintEditButton(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                      const TTxEditButtonInfo& buttonInfo) {
    HDC dc = canvas->GetHandle();
    const uint32_t state = buttonInfo.ButtonState;
    const bool disabled = (state & EBDS_DISABLED) != 0, hot = (state & EBDS_HOT) != 0;
    // A part is pressed-dithered, hover-dithered, or face-filled only for an opaque toolbar item;
    // otherwise its background is left alone.
    auto face = [&](const TRect& part, bool pushed) {
        if (pushed)
            DitherPushed(dc, part, false);
        else if (hot)
            DitherHot(dc, part, true);
        else if (IsOpaqueToolbarItem(itemInfo))
            FillRectColor(dc, part, clBtnFace);
    };
    if (buttonInfo.ButtonType == EBT_DROPDOWN) {
        const bool pushed = (state & EBDS_PRESSED) != 0;
        // Hot or pressed buttons use an inset of 1 instead of 2, so their face reaches closer to
        // the frame.
        const TRect r = Inset(rect, hot || pushed ? 1 : 2);
        if (!disabled) {
            face(r, pushed);
            // A shadow line just left of the face separates the button from the text; a disabled
            // button gets neither face nor line, only the arrow.
            DrawLineColor(dc, r.Left - 1, r.Top, r.Left - 1, r.Bottom, FColors.Shadow);
        }
        PaintDropDownArrow(canvas, r, itemInfo);
        return;
    }
    if (buttonInfo.ButtonType != EBT_SPIN) return;
    const bool upPushed = (state & EBSS_UP) != 0, downPushed = (state & EBSS_DOWN) != 0;
    const TRect r = Inset(rect, hot || upPushed || downPushed ? 1 : 2);
    const TRect up = SpinHalf(r, true), down = SpinHalf(r, false);
    if (!disabled) {
        face(up, upPushed);
        face(down, downPushed);
        DrawLineColor(dc, r.Left - 1, r.Top, r.Left - 1, r.Bottom, FColors.Shadow);
        // The two middle lines split the spin halves: for r.Top 0 and r.Bottom 20 they fall on y 9
        // and 10.
        DrawLineColor(dc, r.Left, (r.Top + r.Bottom - 1) / 2, r.Right, (r.Top + r.Bottom - 1) / 2, FColors.Shadow);
        DrawLineColor(dc, r.Left, (r.Top + r.Bottom) / 2, r.Right, (r.Top + r.Bottom) / 2, FColors.Shadow);
    }
    const TColor color = disabled                                     ? FColors.Shadow
                         : (itemInfo.ItemOptions & IO_TOOLBARSTYLE) ? clBtnText
                                                                     : clMenuText;
    const int pu = upPushed ? 1 : 0, pd = downPushed ? 1 : 0;
    // Each triangle sits a quarter of the height from its end, y 5 and 15 for the same rect, and
    // moves one pixel when its own half is pressed.
    DrawSpinTriangle(dc, (r.Left + r.Right) / 2 + pu, (3 * r.Top + r.Bottom) / 4 + pu, true, color);
    DrawSpinTriangle(dc, (r.Left + r.Right) / 2 + pd, (r.Top + 3 * r.Bottom) / 4 + pd, false, color);
}

void TTxStripesTheme::PaintImage(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                 TCustomImageList* imageList, int imageIndex) {
    // An intensity under 80 of the background the image sits on counts as dark; the image helpers
    // use it to keep the image visible there.
    const bool dark = ColorIntensity(ItemImageBackground(itemInfo)) < 80;
    if (!itemInfo.Enabled) {
        DrawDisabledImage(canvas, rect, imageList, imageIndex, dark, clBtnShadow);
        return;
    }
    if (itemInfo.Selected || itemInfo.Pushed) {
        TRect r = rect;
        gcl::OffsetRect(r, 1, 1);
        DrawImageBrightened(canvas, r, imageList, imageIndex, dark);
    } else if (itemInfo.HoverKind != 0) {
        TRect shadow = rect;
        gcl::OffsetRect(shadow, 1, 1);
        DrawImageShaded(canvas, shadow, imageList, imageIndex, 1);
        gcl::OffsetRect(shadow, 1, 1);
        DrawImageShaded(canvas, shadow, imageList, imageIndex, 1);
        DrawImageBrightened(canvas, rect, imageList, imageIndex, dark);
    } else if (dark || (FVariant.IdleBlendOnLowColor ? WhiteButtonFace : LowColorScreen)) {
        DrawImageBrightened(canvas, rect, imageList, imageIndex, dark);
    } else {
        DrawImageBlended(canvas, rect, imageList, imageIndex, 200);
    }
}

void TTxStripesTheme::PaintMDIButton(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                     unsigned buttonKind) {
    // The button face is painted first so the glyph lies on top of it.
    PaintButton(canvas, rect, itemInfo);
    const int index = MDIGlyphIndex(buttonKind);
    gcl::TImageList* images = FStock->StockImages;
    // A button kind with no glyph, or a stock without images, leaves just the button face.
    if (index < 0 || !images) return;
    const int p = itemInfo.Pushed ? 1 : 0;
    // The glyph is centred with a one-pixel upward bias vertically and moves one pixel down and
    // right when pushed.
    DrawImageMask(canvas->GetHandle(), (rect.Left + rect.Right - images->GetWidth()) / 2 + p,
                  (rect.Top + rect.Bottom - images->GetHeight() - 1) / 2 + p, images, index, clBtnText);
}

void TTxStripesTheme::PaintMenuItemFrame(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    // The highlight goes through PaintBackground, so on low-colour screens the default theme's
    // background paints it instead.
    if (IsItemHot(itemInfo)) PaintBackground(canvas, TRect{}, rect, rect, clHighlight, false, 0);
}

void TTxStripesTheme::PaintMenuItem(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    HDC dc = canvas->GetHandle();
    const int m = GetSystemMetrics(SM_CXMENUCHECK);
    const bool withImage = itemInfo.ImageWidth > 0 || itemInfo.Selected;
    const bool split = (itemInfo.ItemOptions & IO_COMBO) != 0;
    TRect frame = rect;
    // When there is an image or a check, the highlight starts after the image column.
    if (withImage) frame.Left += IntegerMetric(32) + itemInfo.PopupMargin;
    // An enabled split item keeps the arrow square plus one pixel out of the main highlight; a
    // disabled one does not.
    if (split && itemInfo.Enabled) frame.Right -= m + 1;
    PaintMenuItemFrame(canvas, frame, itemInfo);
    if (split) {
        const TRect arrow{rect.Right - m, rect.Top, rect.Right, rect.Bottom};
        // The arrow part is highlighted separately when hovered; otherwise a shadow line marks the
        // split.
        if (itemInfo.Enabled && itemInfo.HoverKind != 0)
            PaintBackground(canvas, TRect{}, arrow, arrow, clHighlight, false, VT_POPUPMENU);
        else
            DrawLineColor(dc, arrow.Left - 1, rect.Top, arrow.Left - 1, rect.Bottom, FColors.Shadow);
    }
    if (itemInfo.ItemOptions & IO_SUBMENUITEM) {
        const TColor color = itemInfo.Enabled ? (itemInfo.HoverKind != 0 ? clHighlightText : clMenuText)
                                              : (itemInfo.HoverKind == 1 ? clBtnShadow : FColors.Shadow);
        const int x = rect.Right - (2 * m) / 3, y = rect.Bottom / 2;
        // The submenu arrow is a 3-pixel-wide triangle pointing right, two thirds of a check width
        // in from the right edge.
        DrawTriangle(dc, {x, y - 3}, {x, y + 3}, {x + 3, y}, color);
    }
    // A hovered or checked image item gets a button face over the image column; it is painted
    // after the highlight, so it stays on top.
    if (withImage && (itemInfo.HoverKind != 0 || itemInfo.Selected))
        PaintButton(canvas, TRect{rect.Left, rect.Top, rect.Left + itemInfo.PopupMargin, rect.Bottom}, itemInfo);
}

void TTxStripesTheme::PaintPageScrollButton(TCanvas* canvas, const TRect& rect, int direction, bool hot) {
    HDC dc = canvas->GetHandle();
    const TRect r = Inset(rect, 1);
    // Hot buttons dither face with highlight; others are a flat face.
    if (hot)
        DitherRect(dc, r, clBtnFace, clBtnHighlight);
    else
        FillRectColor(dc, r, clBtnFace);
    DrawCutCornerOutlineColor(dc, rect, 1, 1, BlendColorNearest(clWindow, clBtnShadow, 64));
    // The corners are reset to the face colour after the outline is drawn.
    SetCornerPixels(dc, rect, clBtnFace);
    DrawScrollArrow(dc, rect, direction, clBtnText);
}

void TTxStripesTheme::PaintSeparator(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo, bool horizontal,
                                     bool) {
    // Separators of disabled items are not drawn.
    if (!itemInfo.Enabled) return;
    HDC dc = canvas->GetHandle();
    if (horizontal) {
        const int y = (rect.Top + rect.Bottom) / 2;
        // A one-pixel shadow line through the middle, one pixel short of each end.
        DrawLineColor(dc, rect.Left + 1, y, rect.Right - 1, y, FColors.Shadow);
    } else {
        const int x = (rect.Left + rect.Right) / 2;
        DrawLineColor(dc, x, rect.Top + 1, x, rect.Bottom - 1, FColors.Shadow);
    }
}

void TTxStripesTheme::PaintFrameControl(TCanvas* canvas, const TRect& rect, int kind, int state, int params) {
    // Only check boxes and radio buttons are painted here; every other kind goes to the default
    // theme.
    if (kind != PFC_CHECKBOX && kind != PFC_RADIOBUTTON) {
        TTxDefaultTheme::PaintFrameControl(canvas, rect, kind, state, params);
        return;
    }
    const bool disabled = state & PFS_DISABLED, pushed = state & PFS_PUSHED, hot = state & PFS_HOT,
               mixed = state & PFS_MIXED;
    TFrameControlColors colors;
    // The outline darkens to text colour only for a live control that is hot or pushed.
    colors.Outline = !disabled && (hot || pushed) ? clBtnText : clBtnShadow;
    if (!disabled) {
        if (pushed) {
            // These patterns use the same blends as DitherPushed and DitherHot, so the boxes match
            // pressed and hovered buttons.
            colors.Pattern1 = LowColorScreen ? TColor{clBtnHighlight} : BlendColor(clBtnHighlight, clBtnFace, 126);
            colors.Pattern2 = clBtnHighlight;
        } else if (hot) {
            colors.Pattern1 = clBtnFace;
            colors.Pattern2 = LowColorScreen ? TColor{clBtnFace} : BlendColor(clBtnHighlight, clBtnFace, 192);
        } else if (mixed) {
            colors.MixedPattern = true;
        }
    }
    // Disabled marks take the face colour, mixed ones the shadow, and the rest the text colour.
    colors.Mark = disabled ? clBtnFace : mixed ? clBtnShadow : clBtnText;
    PaintCheckRadio(canvas, rect, kind, state, colors);
}

} // namespace qelvo
