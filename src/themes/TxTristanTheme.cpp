// The Tristan theme: its colour cache, metrics and painting.
#include "themes/TxTristanTheme.h"
#include "themes/ThemePaint.h"

#include "theming/TxUtils.h"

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
using gcl::clWindowText;

namespace {

// Every theme built with the name-only constructor points at this one unit state, so all of them
// read the same colours and stock objects.
TTristanUnitState TristanUnit;

// Popup views other than chevron popups.
bool IsPlainPopupView(uint32_t viewType) { return IsPopupView(viewType) && !IsViewKind(viewType, VT_CHEVRONPOPUP); }

} // namespace

GCL_IMPLEMENT_CLASS(TTxTristanTheme)

TTxTristanTheme::TTxTristanTheme(const std::string& name) : TTxTristanTheme(name, TristanUnit, TVariant{}) {}

// The theme keeps only a pointer to the unit state and does not own it, so the unit must outlive
// the theme.
TTxTristanTheme::TTxTristanTheme(const std::string& name, TTristanUnitState& unit, const TVariant& variant)
    : TTxCacheTheme(name, unit.Stock, FCache), FUnit(&unit), FVariant(variant) {}

// When the variant sets SplitGradientsOnly, every linear gradient becomes a split gradient.
// Callers use this method rather than FillLineGradient so that the variant can take effect.
void TTxTristanTheme::LinearGradient(HDC dc, const TRect& rect, TColor c1, TColor c2, bool vertical) const {
    if (FVariant.SplitGradientsOnly)
        SplitGradient(dc, rect, c1, c2, vertical);
    else
        FillLineGradient(dc, rect, c1, c2, vertical);
}

void TTxTristanTheme::SplitGradient(HDC dc, const TRect& rect, TColor c1, TColor c2, bool vertical) const {
    // The split point of the gradient comes from the variant's TurnDivisor, so every split
    // gradient in this theme shares it.
    FillSplitGradient(dc, rect, c1, c2, vertical, FVariant.TurnDivisor);
}

// ---- Colour cache ----------------------------------------------------------------

void TTxTristanTheme::SetupColorCache() {
    // Rebuilds FCache from the unit's colours. The two variant flags passed here change only the
    // derived cache colours, not the unit colours.
    CurrentCacheFormulas().Tristan(FCache, FUnit->Colors, {FVariant.LowColorMode, FVariant.PlainHighlightFrames});
}

// ---- Colour lookups and metrics ----------------------------------------------------------

int TTxTristanTheme::PopupShadowKind() { return 2; }

// Fixed metric table. An unknown index falls through to -1, and index 50 returns -1 explicitly.
// Index 60 returns 1, which PaintEditFrame uses as the inset of the edit field.
int TTxTristanTheme::IntegerMetric(int index) {
    switch (index) {
    case 10: return 12;
    case 20: return 8;
    case 21: return 3;
    case 32: return 0;
    case 33: return 8;
    case 34: return 3;
    case 35: return 3;
    case 36:
    case 37: return 2;
    case 50: return -1;
    case 60: return 1;
    case 61:
    case 62: return 2;
    case 65: return 14;
    case 66: return 1;
    default: return -1;
    }
}

// Index 1 is always true in this theme. Every other index is answered by the base class.
bool TTxTristanTheme::BooleanMetric(int index) { return index == 1 || TTxCacheTheme::BooleanMetric(index); }

// ---- View painting ------------------------------------------------------------------

void TTxTristanTheme::PaintBackground(TCanvas* canvas, const TRect& dockRect, const TRect& rect,
                                      const TRect& clipRect, TColor color, bool transparent, uint32_t viewType) {
    // A transparent background paints nothing at all.
    if (transparent) return;
    TRect r;
    // Only the part of rect inside clipRect is painted. An empty intersection returns before any
    // drawing.
    if (!gcl::IntersectRect(r, rect, clipRect)) return;
    HDC dc = canvas->GetHandle();
    const TTristanColors& unit = FUnit->Colors;
    // Docked toolbars that are neither opaque nor floating get a gradient, and gradient toolbars
    // always get one.
    const bool gradient = (IsViewKind(viewType, VT_TOOLBAR) && !(viewType & (VT_OPAQUE | VT_FLOATING))) ||
                          IsViewKind(viewType, VT_GRADIENTTOOLBAR);
    if (gradient) {
        // With an empty dockRect, orientation comes from rect.Right against rect.Bottom, which
        // assumes rect starts at the origin. Otherwise it comes from the clipped area. Example:
        // rect {0,0,200,24} gives 200 > 24, so wide, and the gradient is drawn with vertical true.
        const bool wide = dockRect == TRect{} ? rect.Right > rect.Bottom : r.Width() > r.Height();
        // A narrow menu bar uses a split gradient, while any other narrow view uses the
        // variant-dependent linear gradient.
        if (wide)
            LinearGradient(dc, r, unit.TristanGradientColor, unit.TristanLightColor, true);
        else if (IsViewKind(viewType, VT_MENUBAR))
            SplitGradient(dc, r, unit.TristanGradientColor, unit.TristanLightColor, false);
        else
            LinearGradient(dc, r, unit.TristanGradientColor, unit.TristanLightColor, false);
        return;
    }
    // Non-gradient views get the solid colour first. Every view kind except toolbars, menu bars,
    // chevron popups and toolbox popups then gets a split gradient over the same rectangle.
    FillRectColor(dc, r, color);
    if (!IsViewKind(viewType, VT_TOOLBAR) && !IsViewKind(viewType, VT_MENUBAR) && !IsViewKind(viewType, VT_CHEVRONPOPUP) &&
        !IsViewKind(viewType, VT_TOOLBOXPOPUP))
        SplitGradient(dc, r, unit.TristanGradientColor, unit.TristanLightColor, false);
}

void TTxTristanTheme::PaintDockBackground(TCanvas* canvas, const TRect&, const TRect& dockRect, int) {
    // The second rectangle and the trailing integer are ignored, and the whole dockRect is filled
    // with the button face colour.
    PaintDockRectangle(canvas, dockRect, clBtnFace);
}

void TTxTristanTheme::PaintToolbarFrame(TCanvas* canvas, const TRect& rect, const TTxToolbarFrameInfo& info) {
    HDC dc = canvas->GetHandle();
    const TTristanColors& unit = FUnit->Colors;
    TRect r = rect;
    if (IsViewKind(info.ViewType, VT_TOOLBAR) || IsViewKind(info.ViewType, VT_GRADIENTTOOLBAR)) {
        // The frame counts as horizontal when Right exceeds Bottom, which compares width and
        // height only when rect starts at the origin.
        if (r.Right > r.Bottom) {
            LinearGradient(dc, r, unit.TristanGradientColor, unit.TristanLightColor, true);
            // One-pixel column at the right edge, shaded from the edge colour into the face
            // colour.
            LinearGradient(dc, TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, unit.TristanEdgeColor, clBtnFace, true);
            DrawLineColor(dc, r.Left + 1, r.Bottom - 1, r.Right - 1, r.Bottom - 1, unit.TristanEdgeColor);
            // The top-left pixel is reset to the face colour to round that corner.
            SetPixelV(dc, r.Left, r.Top, gcl::ColorToColorRef(clBtnFace));
            // The variant chooses between a single face pixel and a short face-coloured line for
            // the top-right corner.
            if (FVariant.SinglePixelCorner)
                SetPixelV(dc, r.Right - 2, r.Top, gcl::ColorToColorRef(clBtnFace));
            else
                DrawLineColor(dc, r.Right - 1, r.Top, r.Right - 3, r.Top + 1, clBtnFace);
            SetPixelV(dc, r.Right - 1, r.Bottom - 1, gcl::ColorToColorRef(unit.TristanGradientColor));
        } else {
            LinearGradient(dc, r, unit.TristanGradientColor, unit.TristanLightColor, false);
            // One-pixel row along the bottom edge, shaded from the edge colour into the gradient
            // colour.
            LinearGradient(dc, TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, unit.TristanEdgeColor,
                           unit.TristanGradientColor, false);
            DrawLineColor(dc, r.Right - 1, r.Top + 1, r.Right - 1, r.Bottom - 1, unit.TristanEdgeColor);
            // A vertical frame has its corner pixels set to the gradient colour instead of the
            // face colour.
            const COLORREF corner = gcl::ColorToColorRef(unit.TristanGradientColor);
            SetPixelV(dc, r.Left, r.Top, corner);
            SetPixelV(dc, r.Left, r.Bottom - 2, corner);
            SetPixelV(dc, r.Left, r.Bottom - 1, corner);
            SetPixelV(dc, r.Right - 1, r.Bottom - 1, corner);
        }
    } else {
        // Non-toolbar views get a flat menu-bar fill and no edges.
        FillRectColor(dc, r, FCache.MenuBarBackground);
    }
    // The grip area sits two pixels inside the frame on every side.
    gcl::InflateRect(r, -2, -2);
    // Without dragging, only the frame is painted, with no grip and no close button.
    if (!info.AllowDrag) return;
    const int size = GetDragHandleSize(info);
    // The grip strip takes size pixels along the toolbar's long axis: from the left edge when
    // horizontal, or from the top when vertical.
    if (!info.IsVertical)
        r.Right = r.Left + size;
    else
        r.Bottom = r.Top + size;
    canvas->GetBrush()->SetColor(unit.TristanGripFaceColor);
    const bool closeButton = (info.CloseButtonState & CDBS_VISIBLE) != 0;
    // DragHandleStyle 1 draws no dots, 0 draws two rows of dots, and any other value draws one.
    if (info.DragHandleStyle != 1) {
        const TColor face = unit.TristanGripFaceColor, shadow = unit.TristanGripShadowColor,
                     light = unit.TristanGripLightColor;
        // Seven-tone dot palette for DrawGripDot: four blends toward the shadow colour followed by
        // three blends toward the light colour.
        const TColor dot[7] = {BlendColor(face, shadow, 64), BlendColor(face, shadow, 32), BlendColor(face, shadow, 48),
                               BlendColor(face, shadow, 16), BlendColor(face, light, 72),  BlendColor(face, light, 128),
                               BlendColor(face, light, 96)};
        if (!info.IsVertical) {
            // A visible close button shifts the dot column 4 pixels right and starts the dots
            // below the button. Example: r.Top 2 and size 9 give a first dot at y = 2 + 4 + 7 =
            // 13, then one every 4 pixels while y < r.Bottom - 5.
            const int x = closeButton ? r.Left + 5 : r.Left + 1;
            for (int y = r.Top + 4 + (closeButton ? size - 2 : 0); y < r.Bottom - 2 - 3; y += 4) {
                DrawGripDot(dc, x, y, dot);
                if (info.DragHandleStyle == 0) DrawGripDot(dc, x + 4, y, dot);
            }
        } else {
            const int y = closeButton ? r.Top + 5 : r.Top + 1;
            // In a vertical toolbar the close button sits at the right end, so the dots stop size
            // + 3 pixels short of r.Right.
            const int limit = closeButton ? r.Right - size - 3 : r.Right - 2 - 3;
            for (int x = r.Left + 4; x < limit; x += 4) {
                DrawGripDot(dc, x, y, dot);
                if (info.DragHandleStyle == 0) DrawGripDot(dc, x, y + 4, dot);
            }
        }
    }
    if (closeButton) {
        // The close button is a square whose side is one less than the strip's short side.
        // Example: with r.Left 2 and r.Right 11, a horizontal grip gives {2, Top, 10, Top+8}.
        const TRect square = !info.IsVertical ? TRect{r.Left, r.Top, r.Right - 1, r.Top + (r.Right - 1 - r.Left)}
                                              : TRect{r.Right - (r.Bottom - 1 - r.Top), r.Top, r.Right, r.Bottom - 1};
        // The state picks a row of ButtonColorTable. Each row holds the body, frame and glyph
        // colours.
        const TColor(&row)[3] = FCache.ButtonColorTable[CloseButtonRow(info.CloseButtonState)];
        PaintCloseButton(canvas, square, row[cpBody], row[cpFrame], row[cpText]);
    }
}

void TTxTristanTheme::PaintFloatingFrame(TCanvas* canvas, const TRect& rect, const TTxFloatingFrameInfo& info) {
    // Both colour tables are indexed as [active/inactive][part].
    const int row = info.Active ? frActive : frInactive;
    const bool panel = (info.ViewType & VT_DOCKPANELGROUP) != 0;
    // Dock panel groups take their border colours from the panel table, and everything else from
    // the floating table.
    const TColor(&table)[2][3] = panel ? FCache.PanelFrameColors : FCache.FloatingFrameColors;
    // The current brush colour fills the border gap and the lines under the caption and the
    // button, so the caller must set the brush before this call.
    const TColor effective = canvas->GetBrush()->GetColor();
    HDC dc = canvas->GetHandle();
    const TTristanColors& unit = FUnit->Colors;
    // The border is drawn only when RP_FRAME is requested. Panel groups pass false as the last
    // argument.
    if (info.RedrawPart & RP_FRAME)
        PaintFloatingBorder(dc, rect, info.BorderSize, table[row][fpBorder], effective, !panel);
    if (!info.ShowCaption) return;
    // The caption text colour is chosen by toolbar kind, independently of the panel test used for
    // the border.
    const TColor(&textTable)[2][3] = IsToolbarView(info.ViewType) ? FCache.FloatingFrameColors : FCache.PanelFrameColors;
    const TColor captionText = textTable[row][fpCaptionText];
    const int captionHeight = GetSystemMetrics(SM_CYSMCAPTION);
    // The caption bar spans the client width and is one pixel shorter than the small caption
    // height. The remaining row holds the separator line.
    TRect bar{0, 0, info.ClientWidth, captionHeight - 1};
    gcl::OffsetRect(bar, info.BorderSize.X, info.BorderSize.Y);
    const bool closeButton = (info.CloseButtonState & CDBS_VISIBLE) != 0;
    if (info.RedrawPart & RP_CAPTION) {
        TRect c = bar;
        DrawLineColor(dc, c.Left, c.Bottom, c.Right, c.Bottom, effective);
        // When the close button is also being redrawn, the caption gradient stops one button-width
        // short of the right edge.
        if (closeButton && (info.RedrawPart & RP_CLOSEBUTTON)) c.Right -= captionHeight - 1;
        SplitGradient(dc, c, unit.TristanLightColor, unit.TristanGradientColor, true);
        // Two pixels of horizontal padding around the caption text.
        gcl::InflateRect(c, -2, 0);
        DrawSmallCaption(canvas, c, info.Caption, captionText, ThemeCaptionFormat, false);
    }
    // A visible close button is painted whenever this method runs, whatever RP_CLOSEBUTTON says.
    if (closeButton) {
        TRect b = bar;
        // The button is a square at the right end of the bar, with its side equal to the bar
        // height.
        b.Left = b.Right - (b.Bottom - b.Top);
        DrawLineColor(dc, b.Left - 1, b.Bottom, b.Right, b.Bottom, effective);
        SplitGradient(dc, b, unit.TristanLightColor, unit.TristanGradientColor, true);
        const TColor(&buttonRow)[3] = FCache.ButtonColorTable[FloatingCloseButtonRow(info.CloseButtonState, info.Active)];
        // When the row has no body colour, the glyph takes the caption text colour so that it
        // matches the caption.
        PaintCloseButton(canvas, b, buttonRow[cpBody], buttonRow[cpFrame],
                         buttonRow[cpBody] != clNone ? buttonRow[cpText] : captionText);
    }
}

void TTxTristanTheme::PaintPanelCaptionArea(TCanvas* canvas, const TRect& rect, const TTxPanelCaptionInfo& info) {
    HDC dc = canvas->GetHandle();
    // The border is painted even when there is no caption.
    PaintPanelCaptionBorder(canvas, rect, info.IsVertical, clBtnFace);
    if (!info.ShowCaption()) return;
    const TTristanColors& unit = FUnit->Colors;
    const int captionHeight = GetSystemMetrics(SM_CYSMCAPTION);
    TRect bar = rect;
    gcl::InflateRect(bar, -info.BorderSize.X, -info.BorderSize.Y);
    TRect text = bar;
    // A vertical panel gets its caption strip across the top. Otherwise the strip runs down the
    // left side and its gradient turns sideways. In both cases the text box is one pixel shorter
    // than the strip.
    if (info.IsVertical) {
        bar.Bottom = bar.Top + captionHeight;
        SplitGradient(dc, bar, unit.TristanLightColor, unit.TristanGradientColor, true);
        text.Bottom = text.Top + captionHeight - 1;
    } else {
        bar.Right = bar.Left + captionHeight;
        SplitGradient(dc, bar, unit.TristanLightColor, unit.TristanGradientColor, false);
        text.Right = text.Left + captionHeight - 1;
    }
    if (info.CloseButtonState & CDBS_VISIBLE) {
        const int side = captionHeight - 1;
        TRect square;
        if (info.IsVertical) {
            // The close button takes the right end of a top strip and the bottom end of a side
            // strip. In each case the text box is trimmed so that it stops at the button.
            square = TRect{text.Right - side, text.Top, text.Right, text.Top + side};
            text.Right = square.Left;
        } else {
            square = TRect{text.Left, text.Bottom - side, text.Left + side, text.Bottom};
            text.Bottom = square.Top;
        }
        const TColor(&row)[3] = FCache.ButtonColorTable[CloseButtonRow(info.CloseButtonState)];
        PaintCloseButton(canvas, square, row[cpBody], row[cpFrame], row[cpText]);
    }
    // Four pixels of padding along the text's long axis.
    if (info.IsVertical)
        gcl::InflateRect(text, -4, 0);
    else
        gcl::InflateRect(text, 0, -4);
    // Caption text is rotated for side strips.
    DrawSmallCaption(canvas, text, info.Caption, clBtnText, ThemeCaptionFormat, !info.IsVertical);
}

void TTxTristanTheme::PaintPopupFrame(TCanvas* canvas, const TRect& rect, const TTxPopupFrameInfo& info) {
    // The parent item rectangle lets the shared helper match the popup frame to the item that
    // opened it.
    PaintCachePopupFrame(canvas->GetHandle(), rect, info.ParentItemRect, FCache, FCache.ToolbarBackground);
}

void TTxTristanTheme::PaintStatusBarPart(TCanvas* canvas, const TRect& rect, int part) {
    HDC dc = canvas->GetHandle();
    switch (part) {
    // Part 0 is a face-coloured band with shaded lines. The blend weight falls from 200 to 12 over
    // the top five rows and rises from 8 to 24 over the bottom three rows.
    case 0: {
        FillRectColor(dc, rect, clBtnFace);
        struct TLine {
            int Y, Weight;
        };
        const TLine lines[] = {{rect.Top, 200},         {rect.Top + 1, 128},    {rect.Top + 2, 64},
                               {rect.Top + 3, 32},      {rect.Top + 4, 12},     {rect.Bottom - 3, 8},
                               {rect.Bottom - 2, 16},   {rect.Bottom - 1, 24}};
        for (const TLine& line : lines)
            DrawLineColor(dc, rect.Left, line.Y, rect.Right, line.Y, BlendColorNearest(clBtnShadow, clBtnFace, line.Weight));
        break;
    }
    // Parts 1 and 2 draw an etched divider: a shadow line with a highlight line one pixel right
    // and one pixel lower. Part 1 places it 3 pixels inside the right edge, and part 2 places it
    // on the edge.
    case 1:
    case 2: {
        const int x = part == 1 ? rect.Right - 3 : rect.Right;
        DrawLineColor(dc, x, rect.Top + 4, x, rect.Bottom - 3, clBtnShadow);
        DrawLineColor(dc, x + 1, rect.Top + 5, x + 1, rect.Bottom - 2, clBtnHighlight);
        break;
    }
    // Part 3 is a size grip of six dots in rows of 3, 2 and 1, stepping 4 pixels in from the
    // bottom-right corner.
    case 3: {
        const TColor dot[7] = {BlendColor(clBtnFace, clBtnShadow, 16),    BlendColor(clBtnFace, clBtnShadow, 32),
                               BlendColor(clBtnFace, clBtnShadow, 48),    BlendColor(clBtnFace, clBtnShadow, 64),
                               BlendColor(clBtnFace, clBtnHighlight, 72), BlendColor(clBtnFace, clBtnHighlight, 128),
                               BlendColor(clBtnFace, clBtnHighlight, 96)};
        const int r = rect.Right, b = rect.Bottom;
        const TPoint anchors[6] = {{r - 12, b - 4}, {r - 8, b - 4}, {r - 4, b - 4},
                                   {r - 8, b - 8},  {r - 4, b - 8}, {r - 4, b - 12}};
        for (const TPoint& p : anchors) DrawGripDot(dc, p.X, p.Y, dot);
        break;
    }
    // Any other part number draws nothing.
    default: break;
    }
}

// ---- Item painting ------------------------------------------------------------------

bool TTxTristanTheme::PaintDesignOutline(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    // Only design-time items that are not selected get the outline. The return value tells
    // PaintButton whether it should stop.
    if (!(itemInfo.ItemOptions & IO_DESIGNING) || itemInfo.Selected) return false;
    TRect r = rect;
    // With IsPopupParent 3, the outline starts one pixel further left and a drop-down arrow is
    // added.
    if (itemInfo.IsPopupParent == 3) r.Left -= 1;
    canvas->GetBrush()->SetColor(NearestColor(BlendColor(clBtnShadow, clBtnFace, 100)));
    canvas->FrameRect(r);
    if (itemInfo.IsPopupParent == 3) PaintDropDownArrow(canvas, r, itemInfo);
    return true;
}

void TTxTristanTheme::PaintButton(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    if (PaintDesignOutline(canvas, rect, itemInfo)) return;
    HDC dc = canvas->GetHandle();
    const TColor body = ButtonPart(itemInfo, cpBody);
    const TColor light = FUnit->Colors.TristanLightColor;
    TRect r = rect;
    // The frame is drawn on the unadjusted rectangle, before the fill area is widened below.
    FrameRectColor(dc, r, ButtonPart(itemInfo, cpFrame), true);
    // An open popup parent of kind 2 is filled one pixel wider on the right, and kind 3 one pixel
    // wider on the left.
    if (itemInfo.IsPopupParent == 2 && itemInfo.PopupOpen) r.Right += 1;
    if (itemInfo.IsPopupParent == 3) r.Left -= 1;
    // The gradient flag is the inverse of the item's orientation, so horizontal items pass
    // vertical true.
    const bool vertical = !itemInfo.IsVertical;
    const uint32_t vt = itemInfo.ViewType;
    // Selected toolbar items and non-chevron popups always get a body-to-light split gradient.
    if ((itemInfo.Selected && IsToolbarView(vt)) || IsPlainPopupView(vt)) {
        SplitGradient(dc, r, body, light, vertical);
    } else if (IsHot(itemInfo) && (IsToolbarView(vt) || IsPopupView(vt))) {
        // Pushed hot items reverse the colours to light-to-body. Hot horizontal menu-bar items get
        // a split gradient, and other hot items the variant-dependent linear one.
        if (itemInfo.Pushed)
            LinearGradient(dc, r, light, body, vertical);
        else if (IsPlainPopupView(vt) || (!itemInfo.IsVertical && IsViewKind(vt, VT_MENUBAR)))
            SplitGradient(dc, r, body, light, vertical);
        else
            LinearGradient(dc, r, body, light, vertical);
    } else {
        // Idle items get a flat body fill.
        FillRectColor(dc, r, body);
    }
    if (itemInfo.IsPopupParent == 3) PaintDropDownArrow(canvas, r, itemInfo);
}

void TTxTristanTheme::PaintDropDownArrow(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    DrawCentredDropDownTriangle(canvas->GetHandle(), rect, itemInfo.IsVertical, ItemPart(itemInfo, cpText));
}

void TTxTristanTheme::PaintCaption(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                   const std::string& caption, unsigned format, bool rotated) {
    TColor color = canvas->GetFont()->GetColor();
    // A clNone font colour means no colour was set on the canvas, so the item's own text colour is
    // used.
    if (color == clNone) color = ItemTextColor(itemInfo);
    DrawCaptionText(canvas, rect, caption, color, format, rotated, CaptionInkOf(itemInfo.Enabled));
}

void TTxTristanTheme::PaintCheckMark(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    // The tick is anchored 2 pixels left of the rectangle's centre.
    DrawCheckTick(canvas->GetHandle(), (rect.Left + rect.Right) / 2 - 2, (rect.Top + rect.Bottom) / 2,
                  ButtonPart(itemInfo, cpText));
}

void TTxTristanTheme::PaintControlFrame(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    HDC dc = canvas->GetHandle();
    // Only enabled hot controls get a gradient. The frame is drawn afterwards, so it sits on top.
    if (itemInfo.Enabled && IsHot(itemInfo))
        SplitGradient(dc, rect, ItemPart(itemInfo, cpBody), FUnit->Colors.TristanLightColor, true);
    TRect r = rect;
    FrameRectColor(dc, r, ItemPart(itemInfo, cpFrame), true);
}

void TTxTristanTheme::PaintEditFrame(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                     const TTxEditFrameInfo& editFrameInfo) {
    HDC dc = canvas->GetHandle();
    PaintControlFrame(canvas, rect, itemInfo);
    // Inset of the edit field inside the control frame (1 in this theme).
    const int w = IntegerMetric(60);
    TRect r = rect;
    gcl::InflateRect(r, -w, -w);
    // Disabled items that are not opaque toolbar items get an extra frame in the disabled text
    // colour.
    if (!itemInfo.Enabled && !IsOpaqueToolbarItem(itemInfo))
        FrameRectColor(dc, r, FCache.ButtonColorTable[brDisabled][cpText], true);
    const int buttonWidth = editFrameInfo.RightBtnWidth;
    // The inner frame stops short of the button. Example: RightBtnWidth 13 pulls r.Right in by 11,
    // so the frame overlaps the button by 2 pixels.
    if (buttonWidth > 0) r.Right -= buttonWidth - 2;
    // Outside toolbars, an item with no frame colour is treated as frameless and is edged in the
    // face colour instead of the window colour.
    const bool noFrame = !IsToolbarView(itemInfo.ViewType) && ItemPart(itemInfo, cpFrame) == clNone;
    if (itemInfo.Enabled) {
        if (noFrame)
            FrameRectColor(dc, r, clBtnFace, true);
        else
            FrameRectColor(dc, r, clWindow, false);
    }
    // The window-coloured field sits one pixel inside the inner frame.
    gcl::InflateRect(r, -1, -1);
    if (itemInfo.Enabled) {
        FillRectColor(dc, r, clWindow);
        // Frameless items also get a face-coloured frame one pixel inside the whole rectangle,
        // which includes the button area.
        if (noFrame) {
            TRect inner = rect;
            gcl::InflateRect(inner, -1, -1);
            FrameRectColor(dc, inner, clBtnFace, false);
        }
    }
    // The edit button is painted last, over the field just drawn.
    PaintEditFrameButton(this, canvas, rect, w, itemInfo, editFrameInfo);
}

void TTxTristanTheme::PaintEditButton(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                      const TTxEditButtonInfo& buttonInfo) {
    HDC dc = canvas->GetHandle();
    const uint32_t state = buttonInfo.ButtonState;
    const bool disabled = (state & EBDS_DISABLED) != 0, hot = (state & EBDS_HOT) != 0;
    const bool toolbarView = IsToolbarView(itemInfo.ViewType), opaque = IsOpaqueToolbarItem(itemInfo);
    TRect outer = rect;
    // outer grows by one pixel on the top, right and bottom, but not the left. Example:
    // {50,2,63,20} becomes {50,1,64,21}.
    gcl::InflateRect(outer, 1, 1);
    outer.Left += 1;
    if (buttonInfo.ButtonType == EBT_DROPDOWN) {
        if (!disabled) {
            // An idle, non-opaque drop-down button is painted as a button only when pressed or
            // hot. Otherwise only toolbar views get a window-coloured frame on the original
            // rectangle.
            if (!(state & EBDS_PRESSED) && !hot && !opaque) {
                if (toolbarView) {
                    outer = rect;
                    FrameRectColor(dc, outer, clWindow, true);
                }
            } else {
                PaintButton(canvas, outer, itemInfo);
            }
        }
        // The arrow is drawn in every state, including disabled.
        PaintDropDownArrow(canvas, outer, itemInfo);
        return;
    }
    // Button types other than drop-down and spin draw nothing.
    if (buttonInfo.ButtonType != EBT_SPIN) return;
    const TColor light = FUnit->Colors.TristanLightColor;
    for (int half = 0; half < 2; ++half) {
        const bool up = half == 0;
        // Each half works on a copy, so that Pushed can be set per half without changing the
        // caller's item info.
        TTxItemInfo info = itemInfo;
        info.Pushed = (state & (up ? EBSS_UP : EBSS_DOWN)) != 0;
        TRect h = SpinHalf(outer, up);
        if (!disabled) {
            if (hot || info.Pushed || opaque) {
                const TColor body = ButtonPart(info, cpBody);
                // A pushed half shades from light to body, a hot half from body to light, and an
                // opaque idle half gets only the frame.
                if (info.Pushed)
                    SplitGradient(dc, h, light, body, true);
                else if (hot)
                    SplitGradient(dc, h, body, light, true);
                FrameRectColor(dc, h, ButtonPart(info, cpFrame), true);
            } else if (toolbarView) {
                h.Left = rect.Left;
                h.Right = rect.Right;
                if (up)
                    h.Top = rect.Top;
                else
                    h.Bottom = rect.Bottom;
                FrameRectColor(dc, h, clWindow, true);
            }
        }
        // The triangle colour comes from the per-half copy, so it reflects that half's Pushed
        // state.
        DrawCentredSpinTriangle(dc, h, up, ItemPart(info, cpText));
    }
}

void TTxTristanTheme::PaintImage(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                 TCustomImageList* imageList, int imageIndex) {
    PaintItemImage(canvas, rect, itemInfo, imageList, imageIndex, ItemImageBackground(itemInfo));
}

void TTxTristanTheme::PaintMenuItemFrame(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    TRect r = rect;
    // Toolbox popups use the full rectangle. Other popups inset the frame one pixel horizontally
    // and set the brush to the toolbar background.
    if (!IsViewKind(itemInfo.ViewType, VT_TOOLBOXPOPUP)) {
        gcl::InflateRect(r, -1, 0);
        canvas->GetBrush()->SetColor(FCache.ToolbarBackground);
    }
    PaintControlFrame(canvas, r, itemInfo);
}

void TTxTristanTheme::PaintCheckArea(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                     bool lineWhenHot) {
    // Only selected, enabled items get a check area.
    if (!itemInfo.Selected || !itemInfo.Enabled) return;
    HDC dc = canvas->GetHandle();
    TRect c = rect;
    gcl::InflateRect(c, -1, -1);
    c.Left += 1;
    // The check area is PopupMargin - 2 wide. Example: rect {0,0,200,22} with PopupMargin 24 gives
    // c = {2,1,24,21}.
    c.Right = c.Left + itemInfo.PopupMargin - 2;
    const TColor frame = ButtonPart(itemInfo, cpFrame);
    // HoverKind 0 gets a full frame. Otherwise the frame colour appears only as a right-hand line,
    // and only when lineWhenHot is set.
    if (itemInfo.HoverKind == 0)
        FrameRectColor(dc, c, frame, true);
    else if (lineWhenHot)
        DrawLineColor(dc, c.Right, c.Top, c.Right, c.Bottom, frame);
    // The gradient is painted after the frame or line, over the same box.
    SplitGradient(dc, c, ButtonPart(itemInfo, cpBody), FUnit->Colors.TristanLightColor, true);
}

void TTxTristanTheme::PaintMenuItem(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    PaintMenuItemFrame(canvas, rect, itemInfo);
    // The order is frame first, then marks, then check area, so the check area's gradient is drawn
    // over whatever the marks drew inside it.
    PaintPopupItemMarks(canvas->GetHandle(), rect, itemInfo, FCache.MenuSeparatorColor, ItemPart(itemInfo, cpFrame),
                        ItemPart(itemInfo, cpText));
    PaintCheckArea(canvas, rect, itemInfo, FVariant.LineBesideHotCheck);
}

void TTxTristanTheme::PaintSeparator(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                     bool horizontal, bool) {
    HDC dc = canvas->GetHandle();
    const TColor gradientColor = FUnit->Colors.TristanGradientColor;
    if (horizontal) {
        TRect r = rect;
        TColor pen = FCache.SeparatorColor;
        // Popup menu separators, other than toolbar-style or toolbox ones, start after the check
        // margin plus 9 pixels and use the menu separator colour.
        if (!(itemInfo.ItemOptions & IO_TOOLBARSTYLE) && !IsViewKind(itemInfo.ViewType, VT_TOOLBOXPOPUP)) {
            r.Left += itemInfo.PopupMargin + 9;
            pen = FCache.MenuSeparatorColor;
        }
        // Toolbar views always draw a white and gradient-coloured pair and ignore pen. y is half
        // of Bottom, which is the midpoint only when rect starts at 0.
        if (IsToolbarView(itemInfo.ViewType)) {
            const int y = r.Bottom / 2;
            DrawLineColor(dc, r.Left + 4, y, r.Right - 2, y, gcl::clWhite);
            DrawLineColor(dc, r.Left + 3, y - 1, r.Right - 3, y - 1, gradientColor);
        } else {
            DrawLineColor(dc, r.Left, r.Bottom / 2, r.Right - 2, r.Bottom / 2, pen);
        }
    } else if (itemInfo.Enabled) {
        const int x = rect.Right / 2;
        DrawLineColor(dc, x, rect.Top + 4, x, rect.Bottom - 2, gcl::clWhite);
        DrawLineColor(dc, x - 1, rect.Top + 3, x - 1, rect.Bottom - 3, gradientColor);
    }
}

void TTxTristanTheme::PaintPageScrollButton(TCanvas* canvas, const TRect& rect, int direction, bool hot) {
    // Colours for the scroll button come from the colour cache.
    PaintTablePageScrollButton(canvas->GetHandle(), rect, direction, hot, FCache);
}

void TTxTristanTheme::PaintFrameControl(TCanvas* canvas, const TRect& rect, int kind, int state, int) {
    // The cache and the control state together pick the colours passed to the shared check and
    // radio painter.
    const TFrameControlColors colors = TableFrameControlColors(FCache, state);
    PaintCheckRadio(canvas, rect, kind, state, colors);
}

} // namespace qelvo
