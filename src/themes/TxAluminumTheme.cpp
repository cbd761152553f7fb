// The Aluminum theme: its colour cache, metrics and painting.
#include "themes/TxAluminumTheme.h"

#include "theming/TxUtils.h"

namespace qelvo {

using gcl::TCanvas;
using gcl::clBtnFace;
using gcl::clGrayText;
using gcl::clHighlight;
using gcl::clHighlightText;
using gcl::clMenuText;
using gcl::clWindow;
using gcl::clWindowText;

namespace {

// One stock is shared by every Aluminum theme instance. Each constructor acquires it and each
// destructor releases it, and PaintMDIButton draws its glyphs from the stock's StockImages.
TThemeStock AluminumStock{true};

constexpr TColor Grey = AluminumGrey;
constexpr TColor MidGrey = AluminumMidGrey;
constexpr TColor DarkGrey = AluminumDarkGrey;
// Every part-colour and Cache* lookup in this file receives this one set of fallbacks, built on
// MidGrey.
constexpr TPartFallbacks AluminumFallbacks{MidGrey, false};

} // namespace

GCL_IMPLEMENT_CLASS(TTxAluminumTheme)

TTxAluminumTheme::TTxAluminumTheme(const std::string& name) : TTxDefaultTheme(name) { AluminumStock.Acquire(); }

// The count is tested before Release, so the value 1 means this is the last live instance. The
// brushed fill is reset only then. Testing after Release would see the count already lowered.
TTxAluminumTheme::~TTxAluminumTheme() {
    if (AluminumStock.ThemeInstanceCount == 1) ResetBrushedFill();
    AluminumStock.Release();
}

// Reads the button-style colour of one part (cpBody, cpFrame or cpText) for the item's current
// state from FCache.
TColor TTxAluminumTheme::ButtonPart(const TTxItemInfo& info, TColorPart part) const {
    return ButtonPartColor(FCache, info, part, AluminumFallbacks);
}

// Same lookup as ButtonPart, but through ItemPartColor. Both read FCache, which SetupColorCache
// fills.
TColor TTxAluminumTheme::ItemPart(const TTxItemInfo& info, TColorPart part) const {
    return ItemPartColor(FCache, info, part, AluminumFallbacks);
}

// ---- Colour cache ----------------------------------------------------------------

void TTxAluminumTheme::SetupColorCache() {
    // Derives every entry of FCache from FColors using the current formula set's Aluminum
    // formulas. All lookups and painters below read FCache, not FColors directly.
    CurrentCacheFormulas().Aluminum(FCache, FColors);
}

// ---- Colour lookups and metrics ----------------------------------------------------------

TPoint TTxAluminumTheme::ImageOffset(TCanvas*, const TTxItemInfo&, TCustomImageList*) { return TPoint{0, 0}; }

TColor TTxAluminumTheme::ItemColor(const TTxItemInfo& itemInfo) {
    return CacheItemColor(this, FCache, itemInfo, AluminumFallbacks);
}

// Menu text takes the same state-driven part lookup as the item's body and frame.
TColor TTxAluminumTheme::ItemTextColor(const TTxItemInfo& itemInfo) { return ItemPart(itemInfo, cpText); }

TColor TTxAluminumTheme::ItemImageBackground(const TTxItemInfo& itemInfo) {
    return CacheItemImageBackground(this, FCache, itemInfo, AluminumFallbacks);
}

// FCache.ToolbarBackground is handed to the view lookup as its default colour.
TColor TTxAluminumTheme::ViewColor(uint32_t viewType) {
    return CacheViewColor(FCache, viewType, FCache.ToolbarBackground);
}

// Starts from the default theme's margins. Only margin ID 2 is changed, with its top and bottom
// set to 2 pixels; every other ID and side keeps the default values.
void TTxAluminumTheme::ThemeMargins(int marginID, TTxMarginRect& margins) {
    TTxDefaultTheme::ThemeMargins(marginID, margins);
    if (marginID == 2) margins.TopHeight = margins.BottomHeight = 2;
}

int TTxAluminumTheme::PopupShadowKind() { return 2; }

void TTxAluminumTheme::ViewBorder(uint32_t viewType, TPoint& border) { CommonViewBorder(viewType, border); }

// A fixed set of indices return fixed pixel values here, and every other index goes to the default
// theme. Index 60 returns 2, and PaintEditFrame uses it as the edit's inset.
int TTxAluminumTheme::IntegerMetric(int index) {
    switch (index) {
    case 10: return 12;
    case 33: return 3;
    case 36:
    case 62: return 1;
    case 37:
    case 60:
    case 61: return 2;
    case 65: return 14;
    case 66: return 0;
    default: return TTxDefaultTheme::IntegerMetric(index);
    }
}

// Indices 1, 3, 5, 6 and 7 are forced true and 4 is forced false. All others come from the default
// theme.
bool TTxAluminumTheme::BooleanMetric(int index) {
    switch (index) {
    case 1:
    case 3:
    case 5:
    case 6:
    case 7: return true;
    case 4: return false;
    default: return TTxDefaultTheme::BooleanMetric(index);
    }
}

// ---- Drawing helpers ---------------------------------------------------------------------

void TTxAluminumTheme::FillAluminumGradient(HDC dc, const TRect& rect, TColor color, bool vertical) const {
    // Splits the rectangle at one third. Example: Top 0, Bottom 30 gives (0 + 30) / 3 = 10. Rows
    // 0..9 fade from the colour lightened by 24 to the colour. Rows 10..29 fade from the colour to
    // the colour darkened by 8. Both parts meet on the plain colour.
    TRect first = rect, rest = rect;
    if (vertical)
        first.Bottom = rest.Top = (2 * rect.Top + rect.Bottom) / 3;
    else
        first.Right = rest.Left = (2 * rect.Left + rect.Right) / 3;
    DrawGradient(dc, first, ShiftColor(color, 24), color, vertical);
    DrawGradient(dc, rest, color, ShiftColor(color, -8), vertical);
}

// Fill, frame and cross all come from the colour table row for the button's state, with the cross
// being the 7 x 6 SmallCloseGlyph. base is only the emboss colour when the row's body is clNone.
// dark selects the black cross, which callers pass for hot or pressed buttons.
void TTxAluminumTheme::PaintAluminumCloseButton(HDC dc, const TRect& rect, int radius, TButtonRow row, TColor base,
                                                bool dark) {
    const TColor(&colors)[3] = FCache.ButtonColorTable[row];
    FillRoundRect(dc, rect, radius, radius, radius, radius, colors[cpBody]);
    DrawRoundFrameEven(dc, rect, radius, colors[cpFrame]);
    // A button without a face of its own embosses its cross over what lies beneath.
    DrawEmbossedGlyph(dc, rect, 7, 6, SmallCloseGlyph, colors[cpBody] != clNone ? colors[cpBody] : base, dark);
}

// ---- View painting ------------------------------------------------------------------

void TTxAluminumTheme::PaintBackground(TCanvas* canvas, const TRect& dockRect, const TRect& rect,
                                       const TRect& clipRect, TColor color, bool transparent, uint32_t viewType) {
    // On a low-colour screen the default theme paints everything, even transparent views, so the
    // brushed texture below is never used there.
    if (LowColorScreen) {
        TTxDefaultTheme::PaintBackground(canvas, dockRect, rect, clipRect, color, transparent, viewType);
        return;
    }
    // A transparent view keeps whatever lies beneath it.
    if (transparent) return;
    TRect r;
    // Only the part of rect inside clipRect is painted. The routine returns early when that part
    // is empty or the DC's clip region excludes it.
    if (!gcl::IntersectRect(r, rect, clipRect)) return;
    HDC dc = canvas->GetHandle();
    const RECT visible = gcl::ToRECT(r);
    if (!RectVisible(dc, &visible)) return;
    // Views that IsViewKind matches for the toolbar-group or opaque flags, and all popup views,
    // get a flat fill. Every other view gets the brushed texture at FColors.BrushStrength.
    if (IsViewKind(viewType, VT_TOOLBARGROUP | VT_OPAQUE) || IsPopupView(viewType))
        FillRectColor(dc, r, color);
    else
        DrawBrushedFill(dc, nullptr, r, color, FColors.BrushStrength);
}

// Passes the client rectangle's top-left as the texture origin, with strength 8. The other brushed
// fills in this file pass nullptr instead.
void TTxAluminumTheme::PaintDockBackground(TCanvas* canvas, const TRect& clientRect, const TRect& dockRect, int) {
    const TPoint origin{clientRect.Left, clientRect.Top};
    DrawBrushedFill(canvas->GetHandle(), &origin, dockRect, FColors.DockColor, 8);
}

// With a border, the brushed fill covers only the area one pixel in. The radius-2 bevel (light
// +32, shadow -96) then blends its corners with the dock colour. Without a border, the fill covers
// the whole rectangle. Either way, r then moves 2 pixels in to hold the drag handle.
void TTxAluminumTheme::PaintToolbarFrame(TCanvas* canvas, const TRect& rect, const TTxToolbarFrameInfo& info) {
    HDC dc = canvas->GetHandle();
    const TColor effective = info.EffectiveColor;
    TRect r = rect;
    if (info.BorderStyle) {
        TRect inner = r;
        gcl::InflateRect(inner, -1, -1);
        DrawBrushedFill(dc, nullptr, inner, effective, 12);
        DrawBevelRoundFrame(dc, r, 2, 2, 2, 2, ShiftColor(effective, 32), ShiftColor(effective, -96), FColors.DockColor);
    } else {
        DrawBrushedFill(dc, nullptr, r, effective, 12);
    }
    gcl::InflateRect(r, -2, -2);
    // A toolbar that cannot be dragged gets no grip and no close button.
    if (!info.AllowDrag) return;
    const int size = GetDragHandleSize(info);
    // The handle is the first size columns of r, or the first size rows when vertical.
    if (!info.IsVertical)
        r.Right = r.Left + size;
    else
        r.Bottom = r.Top + size;
    const bool closeButton = (info.CloseButtonState & CDBS_VISIBLE) != 0;
    // Handle style 1 draws no dimples. Otherwise the grip gives up 2 pixels at its end and, with a
    // close button, size - 2 pixels on the button's side, then is inset by one. Example: size 9,
    // horizontal, with a button: grip.Top moves down 7.
    if (info.DragHandleStyle != 1) {
        TRect grip = r;
        if (!info.IsVertical) {
            grip.Right -= 2;
            if (closeButton) grip.Top += size - 2;
        } else {
            grip.Bottom -= 2;
            if (closeButton) grip.Right -= size - 2;
        }
        gcl::InflateRect(grip, -1, -1);
        DrawDimples(dc, grip, effective, 1);
    }
    // The square from CalcToolbarCloseButtonRect is moved one pixel back: left on a horizontal
    // bar, up on a vertical one. It is then drawn with radius 1, and its cross turns dark while
    // hot or pressed.
    if (closeButton) {
        TRect square;
        CalcToolbarCloseButtonRect(info, square);
        if (!info.IsVertical)
            gcl::OffsetRect(square, -1, 0);
        else
            gcl::OffsetRect(square, 0, -1);
        PaintAluminumCloseButton(dc, square, 1, CloseButtonRow(info.CloseButtonState), effective,
                                 (info.CloseButtonState & (CDBS_PRESSED | CDBS_HOT)) != 0);
    }
}

void TTxAluminumTheme::PaintFloatingFrame(TCanvas* canvas, const TRect& rect, const TTxFloatingFrameInfo& info) {
    HDC dc = canvas->GetHandle();
    const TColor effective = info.EffectiveColor;
    // The colour of the border rings and caption lines: MidGrey blended with black at weight 220.
    const TColor line = BlendColorNearest(MidGrey, 0x000000, 220);
    if (info.RedrawPart & RP_FRAME) {
        TRect r = rect;
        // The outer BorderSize.X - 1 rings are drawn in the line colour and the innermost ring in
        // the frame's own colour. When BorderSize.X is 1 or less, only that innermost ring is
        // drawn. Its corner pixels get a half blend (weight 127) of the two colours.
        for (int i = 0; i < info.BorderSize.X - 1; ++i) FrameRectColor(dc, r, line, true);
        FrameRectColor(dc, r, effective, false);
        SetCornerPixels(dc, r, BlendColorNearest(line, effective, 127));
    }
    if (!info.ShowCaption) return;
    // The caption strip is one small-caption height tall and the client's width wide, placed just
    // inside the border.
    const int captionHeight = GetSystemMetrics(SM_CYSMCAPTION);
    TRect caption{0, 0, info.ClientWidth, captionHeight};
    gcl::OffsetRect(caption, info.BorderSize.X, info.BorderSize.Y);
    const bool closeButton = (info.CloseButtonState & CDBS_VISIBLE) != 0;
    const TColor toolbar = FCache.ToolbarBackground;
    // The gradient leaves the strip's last two rows free. The bevel sits one pixel outside the
    // gradient, with only its top corners rounded and blended with the line colour. The two free
    // rows become a line-coloured row and a frame-coloured row, each reaching one pixel past both
    // sides.
    if (info.RedrawPart & RP_CAPTION) {
        TRect c = caption;
        c.Bottom -= 2;
        FillAluminumGradient(dc, c, toolbar, true);
        TRect ring = c;
        gcl::InflateRect(ring, 1, 1);
        DrawBevelRoundFrame(dc, ring, 2, 2, 0, 0, ShiftColor(toolbar, 32), ShiftColor(toolbar, -16), line);
        c.Bottom += 1;
        DrawLineColor(dc, c.Left - 1, c.Bottom - 1, c.Right + 1, c.Bottom - 1, line);
        DrawLineColor(dc, c.Left - 1, c.Bottom, c.Right + 1, c.Bottom, effective);
        // When the close button is part of this redraw, the text gives up captionHeight on the
        // right. It then loses 2 pixels on each side and 2 more at the bottom before being drawn
        // centred in black.
        if (closeButton && (info.RedrawPart & RP_CLOSEBUTTON)) c.Right -= captionHeight;
        gcl::InflateRect(c, -2, 0);
        c.Bottom -= 2;
        DrawSmallCaption(canvas, c, info.Caption, 0x000000,
                         DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_HIDEPREFIX, false);
    }
    // A visible close button is painted whatever RedrawPart says. Its square is the strip's height
    // plus one wide and gets its own gradient. It is then trimmed 3 on the left and 1 on each
    // other side for a radius-2 button. Example: height 18 gives a 19-wide square, leaving a 15 x
    // 14 button.
    if (closeButton) {
        TRect b = caption;
        b.Left = b.Right - (b.Bottom - b.Top) - 1;
        b.Bottom -= 2;
        FillAluminumGradient(dc, b, toolbar, true);
        b.Left += 3;
        b.Right -= 1;
        b.Top += 1;
        b.Bottom -= 1;
        PaintAluminumCloseButton(dc, b, 2, FloatingCloseButtonRow(info.CloseButtonState, info.Active), toolbar,
                                 (info.CloseButtonState & (CDBS_PRESSED | CDBS_HOT)) != 0);
    }
}

void TTxAluminumTheme::PaintPanelCaptionArea(TCanvas* canvas, const TRect& rect, const TTxPanelCaptionInfo& info) {
    HDC dc = canvas->GetHandle();
    const TColor effective = info.EffectiveColor;
    const int h = GetSystemMetrics(SM_CYSMCAPTION);
    TRect r = rect;
    // Outer ring in the dock colour, inner ring in the panel colour. The four corner pixels are
    // then set back to the dock colour.
    FrameRectColor(dc, r, FColors.DockColor, true);
    FrameRectColor(dc, r, effective, false);
    SetCornerPixels(dc, r, FColors.DockColor);
    if (!info.ShowCaption()) return;
    const TColor toolbar = FCache.ToolbarBackground;
    // IsVertical puts the caption across the top, h rows tall, with a line under it. Otherwise the
    // caption is a column h wide on the left, with a line to its right.
    if (info.IsVertical) {
        r.Bottom = r.Top + h;
        DrawLineColor(dc, r.Left, r.Bottom, r.Right, r.Bottom, effective);
    } else {
        r.Right = r.Left + h;
        DrawLineColor(dc, r.Right, r.Top, r.Right, r.Bottom, effective);
    }
    gcl::InflateRect(r, -1, -1);
    FillAluminumGradient(dc, r, toolbar, info.IsVertical);
    gcl::InflateRect(r, 1, 1);
    // Rounding follows the caption's outer side. The top-left corner is always rounded, the
    // top-right only for a top caption, and the bottom-left only for a side caption.
    DrawBevelRoundFrame(dc, r, 2, info.IsVertical ? 2 : 0, info.IsVertical ? 0 : 2, 0, ShiftColor(toolbar, 32),
                        ShiftColor(toolbar, -64), FColors.DockColor);
    gcl::InflateRect(r, -1, -1);
    // On a top caption the button is h - 1 wide at the right end, one pixel in. On a side caption
    // it is h - 2 tall at the bottom. Either way, the text area r ends where the button begins,
    // and the button is then inset by one.
    if (info.CloseButtonState & CDBS_VISIBLE) {
        TRect b = r;
        if (info.IsVertical) {
            b.Right -= 1;
            b.Left = b.Right - h + 1;
            r.Right = b.Left;
        } else {
            b.Bottom -= 1;
            b.Top = b.Bottom - h + 2;
            r.Bottom = b.Top;
        }
        gcl::InflateRect(b, -1, -1);
        PaintAluminumCloseButton(dc, b, 1, CloseButtonRow(info.CloseButtonState), toolbar,
                                 (info.CloseButtonState & (CDBS_PRESSED | CDBS_HOT)) != 0);
    }
    TRect text = r;
    if (info.IsVertical)
        gcl::InflateRect(text, -1, 0);
    else
        gcl::InflateRect(text, 0, -1);
    // The text is turned to read downwards when the caption runs down the side, i.e. when
    // IsVertical is false.
    DrawSmallCaption(canvas, text, info.Caption, 0x000000,
                     DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS, !info.IsVertical);
    canvas->GetPen()->SetColor(effective);
}

// PaintCachePopupFrame draws the frame and returns the joint with the parent item. One edge of the
// clamped parent rectangle is then dithered between the popup background and the open-popup frame
// colour, shortened by a pixel at each end. For a horizontal joint that edge is the top row when
// ParentBelow is set, else the bottom row. For a vertical joint it is the right column when
// ParentLeft is set, else the left column.
void TTxAluminumTheme::PaintPopupFrame(TCanvas* canvas, const TRect& rect, const TTxPopupFrameInfo& info) {
    HDC dc = canvas->GetHandle();
    const TPopupJoint joint = PaintCachePopupFrame(dc, rect, info.ParentItemRect, FCache, clNone);
    const TRect& p = joint.Parent;
    const TColor frame = FCache.ButtonColorTable[brPopupOpen][cpFrame];
    if (joint.Horizontal)
        DitherRect(dc,
                   joint.ParentBelow ? TRect{p.Left + 1, p.Top, p.Right - 1, p.Top + 1}
                                     : TRect{p.Left + 1, p.Bottom - 1, p.Right - 1, p.Bottom},
                   FCache.PopupBackground, frame);
    if (joint.Vertical)
        DitherRect(dc,
                   joint.ParentLeft ? TRect{p.Right - 1, p.Top + 1, p.Right, p.Bottom - 1}
                                    : TRect{p.Left, p.Top + 1, p.Left + 1, p.Bottom - 1},
                   FCache.PopupBackground, frame);
}

// Part 0 is the bar: a 5-row gradient from 16 darker to the bar colour, with the brushed fill
// below it. Parts 1 and 2 are separators at Right - 3 and at Right, running from Top + 4 to Bottom
// - 3. Part 3 is the diagonal size grip. Any other part paints nothing.
void TTxAluminumTheme::PaintStatusBarPart(TCanvas* canvas, const TRect& rect, int part) {
    HDC dc = canvas->GetHandle();
    switch (part) {
    case 0: {
        DrawGradient(dc, TRect{rect.Left, rect.Top, rect.Right, rect.Top + 5}, ShiftColor(FColors.StatusBarColor, -16),
                     FColors.StatusBarColor, true);
        DrawBrushedFill(dc, nullptr, TRect{rect.Left, rect.Top + 5, rect.Right, rect.Bottom}, FColors.StatusBarColor,
                        FColors.BrushStrength);
        break;
    }
    case 1:
    case 2: {
        const int x = part == 1 ? rect.Right - 3 : rect.Right;
        DrawLineColor(dc, x, rect.Top + 4, x, rect.Bottom - 3, FCache.SeparatorColor);
        break;
    }
    case 3: DrawDiagonalSizeGrip(dc, rect, ShiftColorNearest(FColors.StatusBarColor, 64), 0x000000); break;
    default: break;
    }
}

// ---- Item painting ------------------------------------------------------------------

void TTxAluminumTheme::PaintButton(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    HDC dc = canvas->GetHandle();
    TRect r = rect;
    // In the designer, an unselected button shows only a radius-1 outline in a MidGrey/DarkGrey
    // blend.
    if ((itemInfo.ItemOptions & IO_DESIGNING) && !itemInfo.Selected) {
        if (itemInfo.IsPopupParent == 3) r.Left -= 1;
        DrawRoundFrameEven(dc, r, 1, NearestColor(BlendColor(MidGrey, DarkGrey, 100)));
    } else {
        // All corners start at radius 2, or 1 while the popup is open. IsPopupParent 2 squares the
        // right corners. IsPopupParent 3 squares the left corners and starts one pixel further
        // left.
        int left = itemInfo.PopupOpen ? 1 : 2, right = left;
        if (itemInfo.IsPopupParent == 2) right = 0;
        if (itemInfo.IsPopupParent == 3) {
            left = 0;
            r.Left -= 1;
        }
        const TColor body = ButtonPart(itemInfo, cpBody);
        FillRoundRect(dc, r, left, right, left, right, body);
        DrawRoundFrame(dc, r, left, right, left, right, ButtonPart(itemInfo, cpFrame));
        // With its popup open, an IsPopupParent 3 part has its left frame column repainted in the
        // body colour from Top + 1 to Bottom - 1.
        if (itemInfo.IsPopupParent == 3 && itemInfo.PopupOpen)
            DrawLineColor(dc, r.Left, r.Top + 1, r.Left, r.Bottom - 1, body);
    }
    // An IsPopupParent 3 part always gets its drop-down arrow over the widened r, in the designer
    // too.
    if (itemInfo.IsPopupParent == 3) PaintDropDownArrow(canvas, r, itemInfo);
}

void TTxAluminumTheme::PaintCaption(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                    const std::string& caption, unsigned format, bool rotated) {
    // A font colour of clNone means the item's own text colour is used.
    TColor color = canvas->GetFont()->GetColor();
    if (color == clNone) color = ItemTextColor(itemInfo);
    TRect shadow = rect;
    gcl::OffsetRect(shadow, 1, 1);
    // Toolbar-style and status-bar items first get a copy one pixel down-right, drawn exactly as
    // given. Its colour is the face lightened by 16, taking the toolbar background when the body
    // is clNone. The real caption then goes on top, readable or disabled according to Enabled.
    if (itemInfo.ItemOptions & IO_TOOLBARSTYLE) {
        const TColor body = ButtonPart(itemInfo, cpBody);
        DrawCaptionText(canvas, shadow, caption, ShiftColor(body != clNone ? body : FCache.ToolbarBackground, 16),
                        format, rotated, TCaptionInk::Copy);
    } else if (itemInfo.ViewType & VT_STATUSBAR) {
        DrawCaptionText(canvas, shadow, caption, ShiftColor(FColors.StatusBarColor, 16), format, rotated, TCaptionInk::Copy);
    }
    DrawCaptionText(canvas, rect, caption, color, format, rotated, CaptionInkOf(itemInfo.Enabled));
}

void TTxAluminumTheme::PaintCheckMark(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    HDC dc = canvas->GetHandle();
    // The mark is centred one pixel left of the rectangle's middle.
    const int x = (rect.Left + rect.Right) / 2 - 1, y = (rect.Top + rect.Bottom) / 2;
    const TColor text = ButtonPart(itemInfo, cpText);
    // A radio mark is a 6 x 6 box. It is first outlined in a blend of the text colour with the
    // toolbar background. It is then drawn with corner size 6 in the text colour, which rounds it
    // into a dot.
    if (itemInfo.ItemOptions & IO_RADIO) {
        RoundRectColor(dc, x - 2, y - 3, x + 4, y + 3, 2, 2, BlendColor(text, FCache.ToolbarBackground, 200), clNone);
        RoundRectColor(dc, x - 2, y - 3, x + 4, y + 3, 6, 6, text, text);
    } else {
        DrawCheckTick(dc, x, y, text);
    }
}

void TTxAluminumTheme::PaintDropDownArrow(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    // On vertical items the arrow points left instead of down.
    DrawCentredDropDownTriangle(canvas->GetHandle(), rect, itemInfo.IsVertical, ItemPart(itemInfo, cpText));
}

// The button is painted first, then the embossed chevron on top. A horizontal chevron is 8 x 5,
// starting 4 rows down. A vertical one is 5 x 8, in columns Right - 9 to Right - 4. The chevron is
// black when hot.
void TTxAluminumTheme::PaintChevron(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    PaintButton(canvas, rect, itemInfo);
    TRect box = rect;
    if (itemInfo.IsVertical) {
        box.Left = box.Right - 9;
        box.Right = box.Left + 5;
    } else {
        box.Top += 4;
        box.Bottom = box.Top + 5;
    }
    const TColor body = ButtonPart(itemInfo, cpBody);
    const int width = itemInfo.IsVertical ? 5 : 8, height = itemInfo.IsVertical ? 8 : 5;
    DrawEmbossedGlyph(canvas->GetHandle(), box, width, height, ChevronGlyphs[itemInfo.IsVertical ? 1 : 0],
                      body != clNone ? body : FCache.ToolbarBackground, IsHot(itemInfo));
}

void TTxAluminumTheme::PaintControlFrame(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    HDC dc = canvas->GetHandle();
    // A disabled item with HoverKind 1 is framed as if active.
    const bool active = itemInfo.Enabled || itemInfo.HoverKind == 1;
    const TColor light = ShiftColor(FCache.ToolbarBackground, 16), dark = ShiftColor(FCache.ToolbarBackground, -16);
    TRect inner = rect;
    gcl::InflateRect(inner, -1, -1);
    // An inactive control gets a sunken bevel outside and a raised one inside. Both have radius 1
    // and leave their corners to what lies beneath.
    if (!active) {
        DrawBevelRoundFrame(dc, rect, 1, 1, 1, 1, dark, light, clNone);
        DrawBevelRoundFrame(dc, inner, 1, 1, 1, 1, light, dark, clNone);
        return;
    }
    const bool idle = !itemInfo.Pushed && !itemInfo.Selected && !IsHot(itemInfo) && !(itemInfo.ItemOptions & IO_DESIGNING);
    // Idle: the outer sunken bevel is drawn only for items that are neither opaque toolbar items
    // nor in popups, then a MidGrey ring inside it. Otherwise the inner rectangle is framed in the
    // window colour and a radius-2 frame is drawn in the state's frame colour.
    if (idle) {
        if (!IsOpaqueToolbarItem(itemInfo) && !IsPopupView(itemInfo.ViewType))
            DrawBevelRoundFrame(dc, rect, 1, 1, 1, 1, dark, light, clNone);
        DrawRoundFrameEven(dc, inner, 1, MidGrey);
    } else {
        FrameRectColor(dc, inner, clWindow, false);
        DrawRoundFrameEven(dc, rect, 2, ButtonPart(itemInfo, cpFrame));
    }
}

void TTxAluminumTheme::PaintEditFrame(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                      const TTxEditFrameInfo& editFrameInfo) {
    HDC dc = canvas->GetHandle();
    PaintControlFrame(canvas, rect, itemInfo);
    const int w = IntegerMetric(60);
    const int buttonWidth = editFrameInfo.RightBtnWidth;
    TRect r = rect;
    // The text area is rect inset by metric 60, which is 2 here. With a button, its right side
    // moves to rect.Right - RightBtnWidth.
    gcl::InflateRect(r, -w, -w);
    if (buttonWidth > 0) r.Right = rect.Right - buttonWidth;
    if (itemInfo.Enabled) {
        // An idle enabled edit gets one more window-coloured ring and shrinks by one before the
        // fill. A disabled edit is not filled at all. The edit button is painted last.
        if (!itemInfo.Pushed && !itemInfo.Selected && !IsHot(itemInfo)) {
            DrawRoundFrameEven(dc, r, 1, clWindow);
            gcl::InflateRect(r, -1, -1);
        }
        FillRectColor(dc, r, clWindow);
    }
    PaintEditFrameButton(this, canvas, rect, 0, itemInfo, editFrameInfo);
}

void TTxAluminumTheme::PaintEditButton(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                       const TTxEditButtonInfo& buttonInfo) {
    HDC dc = canvas->GetHandle();
    const uint32_t state = buttonInfo.ButtonState;
    const bool disabled = (state & EBDS_DISABLED) != 0, hot = (state & EBDS_HOT) != 0;
    TColor frame = ItemPart(itemInfo, cpFrame);
    if (frame == clNone) frame = MidGrey;
    TRect r = rect;
    r.Left -= 1;
    // The face of one part; topRight / bottomRight: the corner pixels that blend.
    auto face = [&](const TRect& q, const TTxItemInfo& info, bool topRight, bool bottomRight) {
        // Idle and not hot: a gradient from Grey lightened by 16 to Grey darkened by 16, with a
        // bevel that rounds only the right corners. Pushed or hot: a flat body whose chosen right
        // corner pixels take a half blend of frame and body.
        if (!info.Pushed && !hot) {
            DrawGradient(dc, q, ShiftColor(Grey, 16), ShiftColor(Grey, -16), true);
            DrawBevelRoundFrame(dc, q, 0, 1, 0, 1, ShiftColor(Grey, 24), ShiftColor(Grey, -24), clNone);
            return;
        }
        const TColor body = ItemPart(info, cpBody);
        FillRectColor(dc, q, body);
        const TColor corner = BlendColor(frame, body, 128);
        if (topRight) SetPixelColor(dc, q.Right - 1, q.Top, corner);
        if (bottomRight) SetPixelColor(dc, q.Right - 1, q.Bottom - 1, corner);
    };
    if (buttonInfo.ButtonType == EBT_DROPDOWN) {
        TTxItemInfo info = itemInfo;
        info.Pushed = (state & EBDS_PRESSED) != 0;
        // Hot or pressed drop-down buttons are inset by 1, others by 2. A disabled one gets only
        // its arrow, with no divider or face.
        const int inset = hot || info.Pushed ? 1 : 2;
        gcl::InflateRect(r, -inset, -inset);
        if (!disabled) {
            DrawLineColor(dc, r.Left - 1, r.Top, r.Left - 1, r.Bottom, frame);
            face(r, info, true, true);
        }
        PaintDropDownArrow(canvas, r, itemInfo);
        return;
    }
    // Only spin buttons remain past this point, and disabled ones draw nothing. Each half is
    // pushed only by its own flag.
    if (buttonInfo.ButtonType != EBT_SPIN || disabled) return;
    const int inset = hot || (state & (EBSS_UP | EBSS_DOWN)) ? 1 : 2;
    gcl::InflateRect(r, -inset, -inset);
    TTxItemInfo info = itemInfo;
    TRect up = r, down = r;
    // Example: Top 0, Bottom 15 gives up rows 0..6 and down rows 8..14. Both divider lines, at
    // (Top + Bottom - 1) / 2 and (Top + Bottom) / 2, fall on row 7. With Bottom 14 the halves are
    // 0..6 and 7..13, and the dividers cover rows 6 and 7.
    up.Bottom = (r.Top + r.Bottom) / 2;
    down.Top = (r.Top + r.Bottom + 1) / 2;
    info.Pushed = (state & EBSS_UP) != 0;
    face(up, info, true, false);
    DrawCentredSpinTriangle(dc, up, true, ItemPart(info, cpText));
    info.Pushed = (state & EBSS_DOWN) != 0;
    face(down, info, false, true);
    DrawCentredSpinTriangle(dc, down, false, ItemPart(info, cpText));
    DrawLineColor(dc, r.Left - 1, r.Top, r.Left - 1, r.Bottom, frame);
    DrawLineColor(dc, r.Left, (r.Top + r.Bottom - 1) / 2, r.Right, (r.Top + r.Bottom - 1) / 2, frame);
    DrawLineColor(dc, r.Left, (r.Top + r.Bottom) / 2, r.Right, (r.Top + r.Bottom) / 2, frame);
}

void TTxAluminumTheme::PaintImage(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                  TCustomImageList* imageList, int imageIndex) {
    // An image background with intensity below 80 counts as dark.
    const bool dark = ColorIntensity(ItemImageBackground(itemInfo)) < 80;
    if (!itemInfo.Enabled) {
        DrawDisabledImage(canvas, rect, imageList, imageIndex, dark, MidGrey);
        return;
    }
    const bool hot = IsHot(itemInfo);
    // An idle item on a light face that is not a white button face gets only the image blended at
    // 200.
    if (!itemInfo.Selected && !itemInfo.Pushed && !hot && !dark && !WhiteButtonFace) {
        DrawImageBlended(canvas, rect, imageList, imageIndex, 200);
        return;
    }
    // For a hot, unselected item: if it is not pushed, or its popup is open, one shaded copy goes
    // one pixel down-right. If it is pushed with no popup open, a shaded copy goes up-left and a
    // shadow goes down-right in the pushed body colour lightened by 24. In every case that reaches
    // the end, the brightened image is drawn last.
    if (hot && !itemInfo.Selected) {
        if (!itemInfo.Pushed || itemInfo.PopupOpen) {
            TRect shadow = rect;
            gcl::OffsetRect(shadow, 1, 1);
            DrawImageShaded(canvas, shadow, imageList, imageIndex, 1);
        } else {
            TRect raised = rect, shadow = rect;
            gcl::OffsetRect(raised, -1, -1);
            gcl::OffsetRect(shadow, 1, 1);
            DrawImageShaded(canvas, raised, imageList, imageIndex, 1);
            DrawImageShadow(canvas, shadow, imageList, imageIndex,
                            ShiftColor(FCache.ButtonColorTable[brPushed][cpBody], 24));
        }
    }
    DrawImageBrightened(canvas, rect, imageList, imageIndex, dark);
}

void TTxAluminumTheme::PaintMDIButton(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                      unsigned buttonKind) {
    PaintButton(canvas, rect, itemInfo);
    // Nothing beyond the button is drawn when the kind has no glyph index or the stock has no
    // images.
    const int index = MDIGlyphIndex(buttonKind);
    gcl::TImageList* images = AluminumStock.StockImages;
    if (index < 0 || !images) return;
    const TColor body = ButtonPart(itemInfo, cpBody);
    const TColor base = body != clNone ? body : FCache.ToolbarBackground;
    const int x = (rect.Left + rect.Right - images->GetWidth()) / 2;
    const int y = (rect.Top + rect.Bottom - images->GetHeight()) / 2;
    HDC dc = canvas->GetHandle();
    // The glyph is embossed: lightened by 24 one pixel down-right, darkened by 32 one pixel
    // up-left. It is then drawn in place in black when hot, else in 0x3F3F3F.
    DrawStockGlyph(dc, x + 1, y + 1, images, index, ShiftColor(base, 24));
    DrawStockGlyph(dc, x - 1, y - 1, images, index, ShiftColor(base, -32));
    DrawStockGlyph(dc, x, y, images, index, IsHot(itemInfo) ? 0x000000 : 0x3F3F3F);
}

void TTxAluminumTheme::PaintMenuItemFrame(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    // Only a hot enabled item, or a disabled one with HoverKind 1, gets a highlight: a radius-1
    // rectangle, filled and framed.
    if (!((itemInfo.Enabled && IsHot(itemInfo)) || (!itemInfo.Enabled && itemInfo.HoverKind == 1))) return;
    HDC dc = canvas->GetHandle();
    FillRoundRect(dc, rect, 1, 1, 1, 1, ItemPart(itemInfo, cpBody));
    DrawRoundFrameEven(dc, rect, 1, ItemPart(itemInfo, cpFrame));
}

void TTxAluminumTheme::PaintMenuItem(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    HDC dc = canvas->GetHandle();
    const int m = GetSystemMetrics(SM_CXMENUCHECK);
    const TColor text = ItemPart(itemInfo, cpText);
    const bool imageArea = itemInfo.ImageWidth > 0 || itemInfo.Selected;
    TRect r = rect;
    // With an image or a check, the highlight starts after metric 32 plus PopupMargin.
    if (imageArea) r.Left += IntegerMetric(32) + itemInfo.PopupMargin;
    PaintMenuItemFrame(canvas, r, itemInfo);
    if (itemInfo.ItemOptions & IO_COMBO) {
        // Combo items get a divider m + 1 pixels from the right edge. It is in the text colour
        // when disabled, the frame colour for HoverKind 2, and MidGrey otherwise.
        const int x = r.Right - m - 1;
        const TColor color = !itemInfo.Enabled          ? text
                             : itemInfo.HoverKind == 2 ? ItemPart(itemInfo, cpFrame)
                                                       : MidGrey;
        DrawLineColor(dc, x, r.Top + 1, x, r.Bottom + 1, color);
    }
    if (itemInfo.ItemOptions & IO_SUBMENUITEM) {
        // The submenu arrow points right: 7 rows tall, 3 pixels deep, with its base at Right -
        // 2m/3. Example: m 15 puts the base at Right - 10.
        const int x = rect.Right - (2 * m) / 3, y = rect.Bottom / 2;
        DrawTriangle(dc, {x, y - 3}, {x, y + 3}, {x + 3, y}, text);
    }
    // The image column, PopupMargin wide from rect.Left, gets a button face while hot or checked.
    if (imageArea && (IsHot(itemInfo) || itemInfo.Selected))
        PaintButton(canvas, TRect{rect.Left, rect.Top, rect.Left + itemInfo.PopupMargin, rect.Bottom}, itemInfo);
}

void TTxAluminumTheme::PaintSeparator(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                      bool horizontal, bool) {
    // Disabled separators are not drawn. Enabled ones are a line through the middle, 2 pixels
    // short of each end.
    if (!itemInfo.Enabled) return;
    HDC dc = canvas->GetHandle();
    if (horizontal) {
        const int y = (rect.Top + rect.Bottom) / 2;
        DrawLineColor(dc, rect.Left + 2, y, rect.Right - 2, y, FCache.SeparatorColor);
    } else {
        const int x = (rect.Left + rect.Right) / 2;
        DrawLineColor(dc, x, rect.Top + 2, x, rect.Bottom - 2, FCache.SeparatorColor);
    }
}

void TTxAluminumTheme::PaintPageScrollButton(TCanvas* canvas, const TRect& rect, int direction, bool hot) {
    HDC dc = canvas->GetHandle();
    const TColor(&hotRow)[3] = FCache.ButtonColorTable[brHot];
    TRect r = rect;
    gcl::InflateRect(r, -1, -1);
    // Hot: a flat hot body. Otherwise a gradient from the background lightened by 12 to the
    // background darkened by 8, running top-down for directions 1 and 2 and left-right for the
    // others. The corner pixels are reset to the button face before the radius-1 frame, and the
    // arrow is drawn in black.
    if (hot)
        FillRectColor(dc, r, hotRow[cpBody]);
    else
        DrawGradient(dc, r, ShiftColor(FCache.ToolbarBackground, 12), ShiftColor(FCache.ToolbarBackground, -8),
                     direction == 1 || direction == 2);
    SetCornerPixels(dc, rect, clBtnFace);
    DrawRoundFrameEven(dc, rect, 1, hot ? hotRow[cpFrame] : BlendColor(MidGrey, clWindow, 192));
    DrawScrollArrow(dc, r, direction, 0x000000);
}

void TTxAluminumTheme::PaintFrameControl(TCanvas* canvas, const TRect& rect, int kind, int state, int params) {
    if (kind != PFC_CHECKBOX && kind != PFC_RADIOBUTTON) {
        TTxDefaultTheme::PaintFrameControl(canvas, rect, kind, state, params);
        return;
    }
    // States are ranked disabled, then pushed, then hot, then normal, with a disabled box left
    // unfilled. Mixed only adds the pattern when none of those three states apply. For the mark,
    // mixed (MidGrey) wins over hot but not over disabled or pushed.
    const bool disabled = state & PFS_DISABLED, pushed = state & PFS_PUSHED, hot = state & PFS_HOT,
               mixed = state & PFS_MIXED;
    const auto& table = FCache.ButtonColorTable;
    TFrameControlColors colors;
    colors.Outline = disabled ? MidGrey : pushed ? table[brPushed][cpFrame] : hot ? table[brHot][cpFrame] : MidGrey;
    colors.Fill = disabled ? clNone : pushed ? table[brPushed][cpBody] : hot ? table[brHot][cpBody] : clWindow;
    colors.MixedPattern = !disabled && !pushed && !hot && mixed;
    colors.Mark = disabled ? table[brDisabled][cpText]
                  : pushed ? table[brPushed][cpText]
                  : mixed  ? MidGrey
                  : hot    ? table[brHot][cpText]
                           : table[brNormal][cpText];
    PaintCheckRadio(canvas, rect, kind, state, colors);
}

} // namespace qelvo
