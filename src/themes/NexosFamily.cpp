// The Nexos family's shared cache formulas and its common paint
// operations with their hooks.
#include "themes/NexosFamily.h"
#include "themes/ThemePaint.h"

#include "theming/TxUtils.h"
#include "toolbar/BarCommon.h"

namespace qelvo {

using gcl::TCanvas;
using gcl::clBtnFace;
using gcl::clBtnHighlight;
using gcl::clBtnShadow;
using gcl::clHighlight;
using gcl::clWindow;

namespace {

// DrawText flags for floating captions: one line, vertically centred, cut with an ellipsis at the
// end when too long, and '&' drawn literally rather than as an accelerator prefix.
constexpr unsigned FloatingCaptionFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;

// Docked toolbars, the menu bar and the toolbar kind 0x1004.
bool HasToolbarEdges(uint32_t viewType) {
    // Decides whether PaintToolbarEdges draws anything at all; any other view type gets no shadow
    // edges.
    return IsViewKind(viewType, VT_TOOLBAR) || IsViewKind(viewType, VT_MENUBAR) ||
           IsViewKind(viewType, VT_GRADIENTTOOLBAR);
}

} // namespace

GCL_IMPLEMENT_CLASS(TTxNexosFamilyTheme)

TTxNexosFamilyTheme::TTxNexosFamilyTheme(const std::string& name, TNexosUnitState& unit, TNexosColorCache& cache)
    : TTxCacheTheme(name, unit.Stock, cache), FUnit(&unit), FCache(&cache) {}

// ---- Metrics and view colours ------------------------------------------------------------

int TTxNexosFamilyTheme::PopupShadowKind() { return 3; }

// Maps metric indices to fixed pixel values for this family; any index not listed returns -1, so
// callers must be ready for that value on an unknown index.
int TTxNexosFamilyTheme::IntegerMetric(int index) {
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
    case 50: return 5;
    case 60:
    case 66: return 1;
    case 65: return 14;
    default: return -1;
    }
}

// ---- Backgrounds and frames ------------------------------------------------------------------

void TTxNexosFamilyTheme::PaintBackground(TCanvas* canvas, const TRect&, const TRect& rect, const TRect& clipRect,
                                          TColor color, bool transparent, uint32_t viewType) {
    TRect visible;
    // A transparent background paints nothing, and so does a rect that does not overlap the clip
    // rect, since the intersection would be empty.
    if (transparent || !gcl::IntersectRect(visible, rect, clipRect)) return;
    HDC dc = canvas->GetHandle();
    const RECT v = gcl::ToRECT(visible);
    // When the theme asks for it, a region that lies wholly outside the DC's clip region is
    // skipped before any GDI fill is issued.
    if (TestsBackgroundVisibility() && !RectVisible(dc, &v)) return;
    // Dock panels and opaque toolbar groups get a flat fill of only the visible part; every other
    // view is striped over the full rect limited by clipRect, so the stripe pattern is laid out
    // from the rect rather than from the clipped piece.
    if (IsViewKind(viewType, VT_DOCKPANEL) || IsViewKind(viewType, VT_TOOLBARGROUP | VT_OPAQUE))
        FillRectColor(dc, visible, color);
    else
        FillStriped(dc, rect, clipRect, color, Stripes());
}

void TTxNexosFamilyTheme::PaintStriped(TCanvas* canvas, const TRect& rect, TColor color) {
    // Uses the rect as both the paint bounds and the clip, never transparent, with view type 0, so
    // only the visibility test can stop the fill.
    PaintBackground(canvas, TRect{}, rect, rect, color, false, 0);
}

void TTxNexosFamilyTheme::PaintDockBackground(TCanvas* canvas, const TRect&, const TRect& dockRect, int) {
    // The dock rect and the cached FDockColor are all this family uses; the other arguments are
    // ignored.
    PaintDockRectangle(canvas, dockRect, FDockColor);
}

void TTxNexosFamilyTheme::PaintPopupFrame(TCanvas* canvas, const TRect& rect, const TTxPopupFrameInfo& info) {
    // Frame colours come from the shared colour cache, and the parent item rect is passed along,
    // presumably so the frame can meet the item it drops from.
    PaintCachePopupFrame(canvas->GetHandle(), rect, info.ParentItemRect, *FCache, FCache->ToolbarBackground);
}

void TTxNexosFamilyTheme::PaintToolbarFrame(TCanvas* canvas, const TRect& rect, const TTxToolbarFrameInfo& info) {
    // Works on a copy so the caller's rect stays intact for the handle pass on the last line.
    TRect r = rect;
    // The stripes start ToolbarFrameRaise pixels above the frame; for example, with Top 10 and a
    // raise of 2 the fill begins at 8.
    r.Top -= ToolbarFrameRaise();
    PaintStriped(canvas, r, FCache->ToolbarBackground);
    // The edges start one pixel above the frame whatever the raise is, so with Top 10 they start
    // at 9.
    r.Top = rect.Top - 1;
    // rightFrom 1 starts the solid right shadow one pixel below the top for non-menu-bar views.
    PaintToolbarEdges(canvas->GetHandle(), r, info.ViewType, 1);
    PaintToolbarHandle(canvas, rect, info);
}

void TTxNexosFamilyTheme::PaintToolbarEdges(HDC dc, const TRect& r, uint32_t viewType, int rightFrom) {
    if (!HasToolbarEdges(viewType)) return;
    const TColor shadow = FCache->ToolbarShadowColor;
    const bool menuBar = IsMenuBarView(viewType);
    // The solid style draws a bottom line and a right line; the dotted style draws the same two
    // edges as dotted lines.
    if (Options().SolidToolbarShadow) {
        // On the menu bar the bottom line runs from the left edge in fixed grey; other toolbars
        // start one pixel in and use the cached shadow colour.
        DrawLineColor(dc, menuBar ? r.Left : r.Left + 1, r.Bottom - 1, r.Right, r.Bottom - 1, menuBar ? 0x808080 : shadow);
        // The right edge runs down to Bottom - 1 so that it meets the bottom line at the corner.
        DrawLineColor(dc, r.Right - 1, menuBar ? r.Top : r.Top + rightFrom, r.Right - 1, r.Bottom - 1, shadow);
    } else {
        // Dotted bottom edge: the horizontal flag is true and the line sits on the last row.
        DrawDottedLine(dc, r.Bottom - 1, r.Left, r.Right, true, shadow);
        // Dotted right edge, vertical, starting one pixel above the top.
        DrawDottedLine(dc, r.Right - 1, r.Top - 1, r.Bottom - 1, false, shadow);
    }
}

void TTxNexosFamilyTheme::PaintToolbarHandle(TCanvas* canvas, const TRect& rect, const TTxToolbarFrameInfo& info) {
    TRect inner = rect;
    // The grip and the close button are placed inside a 2-pixel inset of the frame rect.
    gcl::InflateRect(inner, -2, -2);
    // Toolbars that cannot be dragged get neither a grip nor a close button.
    if (!info.AllowDrag) return;
    const int size = GetDragHandleSize(info);
    // Drag handle style 1 suppresses the grip dots but still allows the close button.
    if (info.DragHandleStyle != 1) PaintGrip(canvas->GetHandle(), inner, info, size);
    if (info.CloseButtonState & CDBS_VISIBLE) {
        // The close square is one pixel smaller than the handle size; for example, a size of 9
        // gives an 8-by-8 square.
        const int side = size - 1;
        // Horizontal toolbars put the square at the top-left of the inset area, and vertical ones
        // put it at the top-right.
        const TRect square = !info.IsVertical ? TRect{inner.Left, inner.Top, inner.Left + side, inner.Top + side}
                                              : TRect{inner.Right - side, inner.Top, inner.Right, inner.Top + side};
        PaintToolbarCloseButton(canvas, square, info.CloseButtonState);
    }
}

void TTxNexosFamilyTheme::PaintGrip(HDC dc, const TRect& inner, const TTxToolbarFrameInfo& info, int size) {
    // GripShades fills exactly seven shades, which DrawGripDot reads for each dot.
    TColor shades[7];
    GripShades(UnitColors().GripFaceColor, UnitColors().GripShadowColor, UnitColors().GripLightColor, false, shades);
    // GripSteps yields the dot positions; it is told whether a close button takes up room and
    // whether style 0 is in use.
    for (const TPoint& p : GripSteps(inner, info.IsVertical, size, (info.CloseButtonState & CDBS_VISIBLE) != 0,
                                     info.DragHandleStyle == 0))
        DrawGripDot(dc, p.X, p.Y, shades);
}

void TTxNexosFamilyTheme::PaintToolbarCloseButton(TCanvas* canvas, const TRect& square, uint32_t closeButtonState) {
    // A reference to one row of the cached button table, picked by the close button state,
    // supplies body, frame and glyph colours.
    const TColor(&row)[3] = FCache->ButtonColorTable[CloseButtonRow(closeButtonState)];
    PaintCloseButton(canvas, square, row[cpBody], row[cpFrame], row[cpText]);
}

void TTxNexosFamilyTheme::PaintCaptionFace(TCanvas* canvas, const TRect& bar, bool vertical) {
    HDC dc = canvas->GetHandle();
    // Coloured captions use the unit's caption gradient alone and draw no edge line.
    if (Options().ColoredCaptions) {
        FillGlassGradient(dc, bar, UnitColors().CaptionStartColor, UnitColors().CaptionEndColor, vertical);
        return;
    }
    // Plain captions get a fixed light-grey-to-white gradient, followed by a separating edge.
    FillGlassGradient(dc, bar, 0xF0F0F0, 0xFFFFFF, vertical);
    DrawCaptionEdge(dc, bar, vertical);
}

void TTxNexosFamilyTheme::DrawCaptionEdge(HDC dc, const TRect& bar, bool vertical) const {
    // A vertical caption bar gets its edge along its bottom row; a horizontal one gets it down its
    // rightmost column.
    if (vertical)
        DrawLineColor(dc, bar.Left, bar.Bottom - 1, bar.Right, bar.Bottom - 1, FCache->ToolbarShadowColor);
    else
        DrawLineColor(dc, bar.Right - 1, bar.Top, bar.Right - 1, bar.Bottom, FCache->ToolbarShadowColor);
}

void TTxNexosFamilyTheme::PaintFloatingCaptionFace(TCanvas* canvas, const TRect& bar) {
    // In coloured mode a floating caption is painted like a vertical panel caption.
    if (Options().ColoredCaptions) {
        PaintCaptionFace(canvas, bar, true);
        return;
    }
    // In plain mode it is striped with the toolbar background rather than given the grey gradient,
    // then edged.
    PaintStriped(canvas, bar, FCache->ToolbarBackground);
    DrawCaptionEdge(canvas->GetHandle(), bar, true);
}

// Hot and pushed rows use fixed colours, set per caption mode; every other row reads the cached
// button table.
void TTxNexosFamilyTheme::PaintCaptionCloseButton(TCanvas* canvas, const TRect& square, TButtonRow row, bool vertical) {
    HDC dc = canvas->GetHandle();
    const bool coloured = Options().ColoredCaptions;
    const TColor base = Options().BaseColor;
    if (row == brHot) {
        // clNone as the body leaves the coloured caption gradient showing behind the hot button.
        if (coloured)
            PaintCloseButton(canvas, square, clNone, 0x000000, 0xFFFFFF);
        else
            PaintCloseButton(canvas, square, 0xFFFFFF, 0x808080, 0x000000);
    } else if (row == brPushed) {
        if (coloured) {
            // A pushed button in coloured mode gets its own white-to-base gradient first, then a
            // base-coloured frame with no body fill.
            FillGlassGradient(dc, square, 0xFFFFFF, base, vertical);
            PaintCloseButton(canvas, square, clNone, base, 0x000000);
        } else {
            PaintCloseButton(canvas, square, 0xC0C0C0, 0x808080, 0xFFFFFF);
        }
    } else {
        const TColor(&r)[3] = FCache->ButtonColorTable[row];
        // Rows read from the table keep the cached frame colour, but the body is dropped and the
        // glyph turns white on coloured captions.
        PaintCloseButton(canvas, square, coloured ? clNone : r[cpBody], r[cpFrame], coloured ? 0xFFFFFF : 0x000000);
    }
}

TColor TTxNexosFamilyTheme::PanelCaptionTextColor() const {
    // White text on coloured caption gradients and black on plain ones, in step with the close
    // button glyph colours above.
    return Options().ColoredCaptions ? 0xFFFFFF : 0x000000;
}

TRect TTxNexosFamilyTheme::PanelCaptionBar(const TRect& rect, const TTxPanelCaptionInfo& info, int thickness) const {
    TRect bar = rect;
    // The border is removed first; for example, rect {0,0,100,200} with a border of (2,2) becomes
    // {2,2,98,198}.
    gcl::InflateRect(bar, -info.BorderSize.X, -info.BorderSize.Y);
    // Vertical panels have the caption across the top, so it takes thickness rows; horizontal
    // panels have it down the left, so it takes thickness columns. With thickness 18 the example
    // above gives {2,2,98,20} when vertical.
    if (info.IsVertical)
        bar.Bottom = bar.Top + thickness;
    else
        bar.Right = bar.Left + thickness;
    return bar;
}

void TTxNexosFamilyTheme::PaintPanelCloseButton(TCanvas* canvas, TRect& bar, const TTxPanelCaptionInfo& info,
                                                int side) {
    // Without a visible close button, bar is left unchanged.
    if (!(info.CloseButtonState & CDBS_VISIBLE)) return;
    // The square sits at the top-right of a vertical caption and at the bottom-left of a
    // horizontal one.
    const TRect square = info.IsVertical ? TRect{bar.Right - side, bar.Top, bar.Right, bar.Top + side}
                                         : TRect{bar.Left, bar.Bottom - side, bar.Left + side, bar.Bottom};
    PaintCaptionCloseButton(canvas, square, CloseButtonRow(info.CloseButtonState), info.IsVertical);
    // The caller's bar is trimmed up to the square so that the caption text laid out afterwards
    // cannot overlap the button.
    if (info.IsVertical)
        bar.Right = square.Left;
    else
        bar.Bottom = square.Top;
}

void TTxNexosFamilyTheme::PaintPanelCaptionArea(TCanvas* canvas, const TRect& rect, const TTxPanelCaptionInfo& info) {
    // The brush colour is read before any painting and used as the separator between the caption
    // and the panel body.
    const TColor effective = canvas->GetBrush()->GetColor();
    PaintPanelCaptionBorder(canvas, rect, info.IsVertical, PanelBorderColor());
    // The border is always drawn, even when the caption is hidden.
    if (!info.ShowCaption()) return;
    // The small-caption system height sets both the caption thickness and the close button size.
    const int h = GetSystemMetrics(SM_CYSMCAPTION);
    TRect bar = PanelCaptionBar(rect, info, PanelCaptionThickness(h));
    TRect face = bar;
    // Some themes let the face cover the separator line by one extra pixel.
    const int grow = PanelFaceCoversLine() ? 1 : 0;
    // The separator is drawn only when the bar is thinner than the small-caption height; it goes
    // on the row just below a vertical bar or the column just right of a horizontal one.
    if (bar.Bottom - bar.Top < h && info.IsVertical) {
        DrawLineColor(canvas->GetHandle(), bar.Left, bar.Bottom, bar.Right, bar.Bottom, effective);
        face.Bottom += grow;
    } else if (bar.Right - bar.Left < h && !info.IsVertical) {
        DrawLineColor(canvas->GetHandle(), bar.Right, bar.Top, bar.Right, bar.Bottom, effective);
        face.Right += grow;
    }
    PaintCaptionFace(canvas, face, info.IsVertical);
    // The close button side is one pixel less than the caption height; bar is trimmed here before
    // the text is placed.
    PaintPanelCloseButton(canvas, bar, info, h - 1);
    // The text is inset 4 pixels along the caption's long axis only.
    if (info.IsVertical)
        gcl::InflateRect(bar, -4, 0);
    else
        gcl::InflateRect(bar, 0, -4);
    // The text is rotated for horizontal panels, whose caption runs down the side; the halo colour
    // is used only when caption glow is on.
    DrawSmallCaptionWithHalo(canvas, bar, info.Caption, PanelCaptionTextColor(), ThemeCaptionFormat, !info.IsVertical,
                             Options().CaptionGlow ? UnitColors().CaptionStartColor : clNone);
}

void TTxNexosFamilyTheme::PaintFloatingFrame(TCanvas* canvas, const TRect& rect, const TTxFloatingFrameInfo& info) {
    // Active state picks the row, and a dock panel group picks the panel table instead of the
    // floating frame table.
    const int row = info.Active ? frActive : frInactive;
    const bool panel = (info.ViewType & VT_DOCKPANELGROUP) != 0;
    const TColor(&table)[2][3] = panel ? FCache->PanelFrameColors : FCache->FloatingFrameColors;
    // The brush colour is captured for the separator lines under the caption and under the button.
    const TColor effective = canvas->GetBrush()->GetColor();
    HDC dc = canvas->GetHandle();
    // The border and the caption are repainted only when their RedrawPart bits are set, so a
    // partial redraw can skip either one.
    if (info.RedrawPart & RP_FRAME)
        PaintFloatingBorder(dc, rect, info.BorderSize, table[row][fpBorder], effective, !panel);
    if (!info.ShowCaption) return;
    const int captionHeight = GetSystemMetrics(SM_CYSMCAPTION);
    // The caption is one pixel shorter than the system height so that the separator fits below it;
    // for example, with height 17, client width 120 and border (3,3), bar becomes {3,3,123,19}.
    TRect bar{0, 0, info.ClientWidth, captionHeight - 1};
    gcl::OffsetRect(bar, info.BorderSize.X, info.BorderSize.Y);
    const bool closeButton = (info.CloseButtonState & CDBS_VISIBLE) != 0;
    if (info.RedrawPart & RP_CAPTION) {
        TRect c = bar;
        DrawLineColor(dc, c.Left, c.Bottom, c.Right, c.Bottom, effective);
        // When the close button is also being redrawn, the caption face stops short of it so that
        // the two are not painted twice.
        if (closeButton && (info.RedrawPart & RP_CLOSEBUTTON)) c.Right -= captionHeight - 1;
        PaintFloatingCaptionFace(canvas, c);
        gcl::InflateRect(c, -2, 0);
        // The text area is inset 2 pixels horizontally and shortened by one row.
        c.Bottom -= 1;
        // Plain mode always uses black text; coloured mode takes the caption text colour from the
        // frame table row.
        const TColor text = Options().ColoredCaptions ? table[row][fpCaptionText] : 0x000000;
        DrawSmallCaptionWithHalo(canvas, c, info.Caption, text, FloatingCaptionFormat, false,
                                 Options().CaptionGlow && FloatingCaptionHalo() ? UnitColors().CaptionStartColor : clNone);
    }
    // The close button area is repainted whenever the button is visible, whatever RedrawPart says.
    if (closeButton) {
        TRect b = bar;
        // The square takes the full caption height at the right end; a 16-pixel-high bar ending at
        // 123 gives Left 107.
        b.Left = b.Right - (b.Bottom - b.Top);
        // The separator starts one pixel left of the square to close the gap left by the trimmed
        // caption face.
        DrawLineColor(dc, b.Left - 1, b.Bottom, b.Right, b.Bottom, effective);
        PaintFloatingCaptionFace(canvas, b);
        PaintFloatingCloseButton(canvas, b, FloatingCloseButtonRow(info.CloseButtonState, info.Active));
    }
}

// ---- Items -------------------------------------------------------------------------------

void TTxNexosFamilyTheme::PaintOpaqueOutline(HDC dc, const TRect& rect, const TTxItemInfo& itemInfo, int leftCut,
                                             int rightCut, TColor enabledPen, TColor disabledPen) {
    // Only opaque toolbar items that are not hot get this outline; hot items are left to the
    // button face.
    if (!IsOpaqueToolbarItem(itemInfo) || IsHot(itemInfo)) return;
    // Enabled items get their interior filled with the toolbar background; disabled ones keep
    // whatever is beneath and get only the outline.
    if (itemInfo.Enabled) {
        TRect inner = rect;
        gcl::InflateRect(inner, -1, -1);
        FillRectColor(dc, inner, FCache->ToolbarBackground);
    }
    DrawCutOutline(dc, rect, leftCut, rightCut, itemInfo.Enabled ? enabledPen : disabledPen);
}

bool TTxNexosFamilyTheme::PaintStripedMenuBarItem(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    // Returns false for non-menu-bar items and for flat menu bars, so that the caller goes on to
    // paint a normal button face.
    if (!IsMenuBarView(itemInfo.ViewType) || Options().FlatMenuBar) return false;
    // Menu bar items are striped only when hot, or when enabled and pushed or selected.
    if (IsHot(itemInfo) || (itemInfo.Enabled && (itemInfo.Pushed || itemInfo.Selected)))
        PaintStriped(canvas, rect, FCache->MenuItemColorTable[mrHot][cpBody]);
    // Returns true even when nothing was painted, so an idle striped menu bar item gets no button
    // face.
    return true;
}

TRect TTxNexosFamilyTheme::BeginButton(HDC dc, const TRect& rect, const TTxItemInfo& itemInfo, int& leftCut,
                                       int& rightCut) {
    TRect r = rect;
    // ItemOutlineCuts may adjust r and sets the corner cut sizes that every later outline call for
    // this item uses.
    ItemOutlineCuts(itemInfo, r, leftCut, rightCut);
    // The outline pen blends highlight into window colour, with a different weight for enabled and
    // disabled items.
    PaintOpaqueOutline(dc, r, itemInfo, leftCut, rightCut, MixColors(clHighlight, clWindow, 20),
                       MixColors(clHighlight, clWindow, 15));
    return r;
}

void TTxNexosFamilyTheme::PaintButton(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    int lc = 0, rc = 0;
    // The cuts are filled in by BeginButton and must reach PaintButtonFace unchanged.
    const TRect r = BeginButton(canvas->GetHandle(), rect, itemInfo, lc, rc);
    if (PaintStripedMenuBarItem(canvas, r, itemInfo)) return;
    PaintButtonFace(canvas, r, itemInfo, lc, rc);
}

TColor TTxNexosFamilyTheme::PaintDownFace(HDC dc, const TRect& inner, const TTxItemInfo& itemInfo) {
    // Pushed or hot down faces get a glass gradient and the checked frame colour; otherwise the
    // face is white with a fixed grey pen.
    if (itemInfo.Pushed || IsHot(itemInfo)) {
        FillGlassGradient(dc, inner, 0xFFFFFF, Options().SecondColor, true);
        return FCache->ButtonColorTable[brChecked][cpFrame];
    }
    FillRectColor(dc, inner, 0xFFFFFF);
    return 0xA0A0A0;
}

void TTxNexosFamilyTheme::PaintButtonFace(TCanvas* canvas, const TRect& r, const TTxItemInfo& itemInfo, int lc,
                                          int rc) {
    HDC dc = canvas->GetHandle();
    const TRect inner = Inset(r, 1);
    const TNexosOptions& o = Options();
    // A down face is painted first and may then be overpainted: selected and pushed gets a line
    // gradient, and selected and hot gets a glass gradient with the base colour pen.
    if (itemInfo.Enabled && (itemInfo.Pushed || itemInfo.Selected)) {
        TColor pen = PaintDownFace(dc, inner, itemInfo);
        if (itemInfo.Selected && itemInfo.Pushed) {
            FillLineGradient(dc, inner, 0xFFFFFF, o.SecondColor, true);
            pen = FCache->ButtonColorTable[brChecked][cpFrame];
        } else if (itemInfo.Selected && IsHot(itemInfo)) {
            FillGlassGradient(dc, inner, o.MixedColor, 0xFFFFFF, true);
            pen = o.BaseColor;
        }
        DrawCutOutline(dc, r, lc, rc, pen);
    } else if (IsHot(itemInfo) || (itemInfo.ItemOptions & IO_DESIGNING)) {
        FillGlassGradient(dc, inner, ButtonPart(itemInfo, cpBody), 0xFFFFFF, true);
        DrawCutOutline(dc, r, lc, rc, ButtonPart(itemInfo, cpFrame));
    }
    // An arrow is drawn on the face only when IsPopupParent equals 3.
    if (itemInfo.IsPopupParent == 3) PaintDropDownArrow(canvas, r, itemInfo);
}

void TTxNexosFamilyTheme::PaintCaption(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                       const std::string& caption, unsigned format, bool rotated) {
    // Order of choice: font colour if the theme uses it, then the hot menu bar colour, then black
    // for an open popup parent of value 2, and finally the item's own text colour.
    TColor color = CaptionTakesFontColor() ? canvas->GetFont()->GetColor() : clNone;
    if (IsMenuBarView(itemInfo.ViewType) && IsHot(itemInfo) && !Options().FlatMenuBar)
        color = HotMenuBarTextColor();
    else if (itemInfo.IsPopupParent == 2 && itemInfo.PopupOpen && color == clNone)
        color = 0x000000;
    // clNone is the marker for no colour chosen yet.
    if (color == clNone) color = ItemPart(itemInfo, cpText);
    DrawCaptionText(canvas, rect, caption, color, format, rotated, CaptionInkOf(itemInfo.Enabled));
}

TColor TTxNexosFamilyTheme::CheckMarkColor(const TTxItemInfo& itemInfo) const {
    // Enabled ticks are black; disabled ones use the disabled menu text colour.
    return itemInfo.Enabled ? 0x000000 : FCache->MenuItemColorTable[mrDisabled][cpText];
}

void TTxNexosFamilyTheme::PaintCheckMark(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    // The tick is anchored 2 pixels left of the horizontal centre.
    DrawCheckTick(canvas->GetHandle(), (rect.Left + rect.Right) / 2 - 2, (rect.Top + rect.Bottom) / 2,
                  CheckMarkColor(itemInfo));
}

TColor TTxNexosFamilyTheme::DropDownArrowColor(const TTxItemInfo& itemInfo, bool) const {
    return ItemPart(itemInfo, cpText);
}

void TTxNexosFamilyTheme::PaintDropDownArrow(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    HDC dc = canvas->GetHandle();
    // Both arrow styles are centred on the rect's midpoint.
    const int x = (rect.Left + rect.Right) / 2, y = (rect.Top + rect.Bottom) / 2;
    // Popup parent values 2 and 3 get a single drop-down triangle; any other value gets a pair of
    // triangles pointing apart.
    if (itemInfo.IsPopupParent == 2 || itemInfo.IsPopupParent == 3) {
        DrawDropDownTriangle(dc, x, y, itemInfo.IsVertical, DropDownArrowColor(itemInfo, true));
        return;
    }
    const TColor color = DropDownArrowColor(itemInfo, false);
    if (!itemInfo.IsVertical) {
        // Horizontal pair, with a centre of (10,10) as an example: one triangle points down from y
        // 11 to 13, and the other points up from y 8 to 6.
        DrawTriangle(dc, {x - 2, y + 1}, {x + 2, y + 1}, {x, y + 3}, color);
        DrawTriangle(dc, {x - 2, y - 2}, {x + 2, y - 2}, {x, y - 4}, color);
    } else {
        // Vertical pair: one triangle points left to x - 3 and the other points right to x + 4,
        // each 4 pixels tall.
        DrawTriangle(dc, {x - 1, y + 2}, {x - 1, y - 2}, {x - 3, y}, color);
        DrawTriangle(dc, {x + 2, y + 2}, {x + 2, y - 2}, {x + 4, y}, color);
    }
}

void TTxNexosFamilyTheme::PaintControlFrame(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    HDC dc = canvas->GetHandle();
    // HoverKind 1 lets a disabled control frame still take the active path.
    if (itemInfo.Enabled || itemInfo.HoverKind == 1) {
        // An idle control that is not pushed, selected, hot or being designed paints nothing at
        // all.
        if (!itemInfo.Pushed && !itemInfo.Selected && !IsHot(itemInfo) && !(itemInfo.ItemOptions & IO_DESIGNING)) return;
        TRect inner = rect;
        gcl::InflateRect(inner, -1, -1);
        FillGlassGradient(dc, inner, ItemPart(itemInfo, cpBody), UnitColors().CaptionEndColor, true);
        // The frame uses the pushed colour when pushed and the item's frame part otherwise.
        DrawCutOutline(dc, rect, 1, 1, itemInfo.Pushed ? PushedControlFrameColor() : ItemPart(itemInfo, cpFrame));
        return;
    }
    TRect inner = rect;
    gcl::InflateRect(inner, -1, -1);
    // Disabled controls get only a background-coloured frame one pixel in.
    FrameRectColor(dc, inner, FCache->ToolbarBackground, false);
}

void TTxNexosFamilyTheme::PaintEditFrame(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                         const TTxEditFrameInfo& editFrameInfo) {
    HDC dc = canvas->GetHandle();
    // The shared control frame is painted first, and the edit box is then drawn over it.
    PaintControlFrame(canvas, rect, itemInfo);
    // IntegerMetric maps 60 to 1, so by default the edit box sits one pixel inside the frame.
    const int w = IntegerMetric(60);
    TRect r = rect;
    gcl::InflateRect(r, -w, -w);
    const int buttonWidth = editFrameInfo.RightBtnWidth;
    // The box stops short of the right button but overlaps it by 2 pixels; for example, a 15-pixel
    // button trims 13 from the right.
    if (buttonWidth > 0) r.Right -= buttonWidth - 2;
    // A hot edit box gets a white frame; otherwise the frame is the edit colour when enabled and
    // the disabled button frame colour when not.
    const TColor frame = IsHot(itemInfo)      ? TColor{0xFFFFFF}
                         : itemInfo.Enabled ? FCache->EditFrameColor
                                            : FCache->ButtonColorTable[brDisabled][cpFrame];
    FrameRectColor(dc, r, frame, true);
    // Only enabled edits get a white interior fill.
    if (itemInfo.Enabled) FillRectColor(dc, r, 0xFFFFFF);
    PaintEditFrameButton(this, canvas, rect, w, itemInfo, editFrameInfo);
}

void TTxNexosFamilyTheme::PaintEditButton(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                          const TTxEditButtonInfo& buttonInfo) {
    HDC dc = canvas->GetHandle();
    const uint32_t state = buttonInfo.ButtonState;
    const bool disabled = (state & EBDS_DISABLED) != 0, hot = (state & EBDS_HOT) != 0;
    const TNexosOptions& o = Options();
    // Non-hot idle parts: an opaque toolbar background if the item is opaque, then the edit frame
    // colour.
    auto plainFrame = [&](TRect part) {
        if (IsOpaqueToolbarItem(itemInfo)) FillRectColor(dc, part, FCache->ToolbarBackground);
        FrameRectColor(dc, part, FCache->EditFrameColor, false);
    };
    if (buttonInfo.ButtonType == EBT_DROPDOWN) {
        TRect r = rect;
        // The drop-down part starts one pixel right of its rect.
        r.Left += 1;
        const bool pushed = (state & EBDS_PRESSED) != 0;
        // A disabled button gets only a frame; a hot, unpressed one keeps what lies beneath it.
        // Either way the arrow follows.
        if (disabled) {
            TRect f = r;
            FrameRectColor(dc, f, FCache->ButtonColorTable[brDisabled][cpFrame], true);
        } else if (pushed) {
            // Gradient faces is an option; without it a pressed button gets a dither of window
            // colour and a fixed colour.
            if (o.GradientFaces)
                FillGlassGradient(dc, r, 0xFFFFFF, o.SecondColor, true);
            else
                DitherRect(dc, r, clWindow, 0xFFF0F0);
        } else if (!hot) {
            plainFrame(r);
        }
        PaintDropDownArrow(canvas, r, itemInfo);
        return;
    }
    // Button types other than drop-down and spin paint nothing.
    if (buttonInfo.ButtonType != EBT_SPIN) return;
    for (int half = 0; half < 2; ++half) {
        const bool up = half == 0;
        // Each half works on its own copy of the item info so that its Pushed flag reflects only
        // that arrow.
        TTxItemInfo info = itemInfo;
        info.Pushed = (state & (up ? EBSS_UP : EBSS_DOWN)) != 0;
        TRect h = rect;
        // The split rounds down-first: Top 0 and Bottom 21 give a midpoint of 11, so the halves
        // are 0 to 11 and 11 to 21.
        if (up)
            h.Bottom = (rect.Top + rect.Bottom + 1) / 2;
        else
            h.Top = (rect.Top + rect.Bottom + 1) / 2;
        // Disabled halves get no face, only the triangle in the item's text colour.
        if (!disabled) {
            if (info.Pushed)
                FillGlassGradient(dc, h, 0xFFFFFF, o.SecondColor, true);
            else if (hot)
                FillGlassGradient(dc, h, FCache->ButtonColorTable[brHot][cpBody], 0xFFFFFF, true);
            else
                plainFrame(h);
        }
        DrawCentredSpinTriangle(dc, h, up, ItemPart(info, cpText));
    }
}

void TTxNexosFamilyTheme::PaintImage(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                     TCustomImageList* imageList, int imageIndex) {
    PaintItemImage(canvas, rect, itemInfo, imageList, imageIndex, ItemImageBackground(itemInfo));
}

void TTxNexosFamilyTheme::PaintShadowedImage(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                             TCustomImageList* imageList, int imageIndex, int pressedOffset) {
    // An image background with an intensity under 80 counts as dark, which changes how the image
    // is brightened.
    const bool dark = ColorIntensity(ItemImageBackground(itemInfo)) < 80;
    // Hot, idle items get a two-step shadow, offset first by (1,1) and then by (2,2), under a
    // brightened image at the original place.
    if (itemInfo.Enabled && IsHot(itemInfo) && !itemInfo.Selected && !itemInfo.Pushed) {
        TRect shadow = rect;
        gcl::OffsetRect(shadow, 1, 1);
        DrawImageShaded(canvas, shadow, imageList, imageIndex, 1);
        gcl::OffsetRect(shadow, 1, 1);
        DrawImageShaded(canvas, shadow, imageList, imageIndex, 1);
        DrawImageBrightened(canvas, rect, imageList, imageIndex, dark);
    } else if (itemInfo.Enabled && (itemInfo.Selected || itemInfo.Pushed)) {
        TRect moved = rect;
        gcl::OffsetRect(moved, pressedOffset, pressedOffset);
        DrawImageBrightened(canvas, moved, imageList, imageIndex, dark);
    } else {
        // The qualified call always uses this class's plain image painting, even in a subclass
        // that overrides PaintImage.
        TTxNexosFamilyTheme::PaintImage(canvas, rect, itemInfo, imageList, imageIndex);
    }
}

TRect TTxNexosFamilyTheme::MenuFrameRect(const TRect& rect, const TTxItemInfo&) const { return rect; }

TRect TTxNexosFamilyTheme::CheckAreaRect(const TRect& rect, const TTxItemInfo& itemInfo) const {
    // The check area runs from 2 pixels in to the popup margin, inset one pixel top and bottom.
    return TRect{rect.Left + 2, rect.Top + 1, rect.Left + itemInfo.PopupMargin, rect.Bottom - 1};
}

void TTxNexosFamilyTheme::PaintCheckArea(TCanvas* canvas, const TRect& area, const TTxItemInfo& itemInfo) {
    HDC dc = canvas->GetHandle();
    TRect inner = area;
    gcl::InflateRect(inner, -1, -1);
    FillRectColor(dc, inner, 0xFFFFFF);
    // Cuts of 2 round the corners more than a button outline does; the pen uses the base colour
    // when pushed or hot and grey otherwise.
    DrawCutOutline(dc, area, 2, 2, itemInfo.Pushed || IsHot(itemInfo) ? Options().BaseColor : TColor{0xA0A0A0});
    // A popup parent value of 3 also gets its arrow inside the check area.
    if (itemInfo.IsPopupParent == 3) PaintDropDownArrow(canvas, area, itemInfo);
}

void TTxNexosFamilyTheme::PaintMenuItem(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    HDC dc = canvas->GetHandle();
    // MenuFrameRect returns the rect unchanged here, and PaintMenuItemFrame stripes only hot
    // items.
    PaintMenuItemFrame(canvas, MenuFrameRect(rect, itemInfo), itemInfo);
    // The system menu check width sizes both the combo split and the submenu arrow position.
    const int w = GetSystemMetrics(SM_CXMENUCHECK);
    const TColor text = ItemPart(itemInfo, cpText);
    if (itemInfo.ItemOptions & IO_COMBO) {
        const int x = rect.Right - w - 1;
        // The combo split line takes the disabled text colour when disabled, a hot colour when
        // HoverKind is 2, and the cached split line colour otherwise.
        const TColor color = !itemInfo.Enabled          ? text
                             : itemInfo.HoverKind == 2 ? HotSplitLineColor(itemInfo)
                                                       : FCache->MenuSplitLineColor;
        DrawLineColor(dc, x, rect.Top + 1, x, rect.Bottom - 1, color);
    }
    if (itemInfo.ItemOptions & IO_SUBMENUITEM) {
        // For example, w 15 gives x = Right - 11; the arrow points right and spans 6 pixels
        // vertically around rect.Bottom / 2.
        const int x = rect.Right - 2 * w / 3 - 1, y = rect.Bottom / 2;
        DrawTriangle(dc, {x, y - 3}, {x, y + 3}, {x + 3, y}, text);
    }
    // Only a checked, enabled item has a check area.
    if (itemInfo.Selected && itemInfo.Enabled) PaintCheckArea(canvas, CheckAreaRect(rect, itemInfo), itemInfo);
}

void TTxNexosFamilyTheme::PaintMenuItemFrame(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo) {
    if (IsHot(itemInfo)) PaintStriped(canvas, rect, FCache->MenuItemColorTable[mrHot][cpBody]);
}

void TTxNexosFamilyTheme::PaintHotScrollFace(TCanvas* canvas, const TRect& rect) {
    FillGlassGradient(canvas->GetHandle(), rect, UnitColors().CaptionStartColor, UnitColors().CaptionEndColor, true);
}

void TTxNexosFamilyTheme::PaintPageScrollButton(TCanvas* canvas, const TRect& rect, int direction, bool hot) {
    HDC dc = canvas->GetHandle();
    TRect inner = rect;
    // The face fills the inside of the outline, one pixel in.
    gcl::InflateRect(inner, -1, -1);
    TColor pen;
    if (hot) {
        PaintHotScrollFace(canvas, inner);
        pen = Options().BaseColor;
    } else {
        FillRectColor(dc, inner, FCache->ToolbarBackground);
        // An idle button's pen is a 64-weight blend between white and mid grey.
        pen = BlendColorNearest(0xFFFFFF, 0x808080, 64);
    }
    DrawCutOutline(dc, rect, 1, 1, pen);
    // The four corner pixels are overwritten with light grey after the outline, so the corners do
    // not keep the outline colour.
    for (const TPoint p : {TPoint{rect.Left, rect.Top}, TPoint{rect.Right - 1, rect.Top},
                           TPoint{rect.Right - 1, rect.Bottom - 1}, TPoint{rect.Left, rect.Bottom - 1}})
        SetPixelColor(dc, p.X, p.Y, 0xC0C0C0);
    // The arrow glyph is white over the hot gradient and black on the idle background.
    DrawScrollArrow(dc, rect, direction, hot ? 0xFFFFFF : 0x000000);
}

void TTxNexosFamilyTheme::PaintSeparator(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                         bool horizontal, bool) {
    HDC dc = canvas->GetHandle();
    // A horizontal separator is dotted across the vertical middle; a vertical one is drawn only
    // for enabled items, at Right / 2.
    if (horizontal)
        DrawDottedLine(dc, rect.Bottom / 2, rect.Left, rect.Right, true, 0x000000);
    else if (itemInfo.Enabled)
        DrawDottedLine(dc, rect.Right / 2, rect.Top, rect.Bottom, false, 0x000000);
}

TColor TTxNexosFamilyTheme::FrameControlMarkColor(int state) const {
    const auto& table = FCache->ButtonColorTable;
    // First match wins: disabled, pushed, mixed, hot, then normal; mixed uses the system button
    // shadow colour rather than a table entry.
    if (state & PFS_DISABLED) return table[brDisabled][cpText];
    if (state & PFS_PUSHED) return table[brPushed][cpText];
    if (state & PFS_MIXED) return clBtnShadow;
    if (state & PFS_HOT) return table[brHot][cpText];
    return table[brNormal][cpText];
}

void TTxNexosFamilyTheme::PaintFrameControl(TCanvas* canvas, const TRect& rect, int kind, int state, int) {
    // Only checkboxes and radio buttons are painted; other kinds return with nothing drawn.
    if (kind != PFC_CHECKBOX && kind != PFC_RADIOBUTTON) return;
    HDC dc = canvas->GetHandle();
    const TNexosOptions& o = Options();
    // Both checked and mixed count as marked for the face and tick choices.
    const bool hot = state & PFS_HOT, pushed = state & PFS_PUSHED, marked = state & (PFS_CHECKED | PFS_MIXED);
    // The glyph box is always 13 by 13 at the top-left of rect, whatever the rect's size.
    const TRect box{rect.Left, rect.Top, rect.Left + 13, rect.Top + 13};
    TRect inner = box;
    gcl::InflateRect(inner, -1, -1);
    const bool radio = kind == PFC_RADIOBUTTON;
    // Radio buttons use round gradients so that the fill stays inside the ring; the two helpers
    // differ only in the gradient style.
    auto glass = [&](TColor c1, TColor c2) {
        if (radio)
            FillRoundGradient(dc, inner, c1, c2, true);
        else
            FillGlassGradient(dc, inner, c1, c2, true);
    };
    auto line = [&](TColor c1, TColor c2) {
        if (radio)
            FillRoundGradient(dc, inner, c1, c2, false);
        else
            FillLineGradient(dc, inner, c1, c2, true);
    };
    // The light grey outline stays unless the hot branch without a press switches it to the hot
    // frame colour.
    TColor outline = 0xC0C0C0;
    if (hot) {
        // Hot and pushed: marked boxes get a line gradient and unmarked ones a glass gradient,
        // both white to the second colour.
        if (pushed) {
            if (marked)
                line(0xFFFFFF, o.SecondColor);
            else
                glass(0xFFFFFF, o.SecondColor);
        } else if (!marked || o.GlassCheckBoxes) {
            glass(o.BaseColor, 0xFFFFFF);
            outline = FCache->ButtonColorTable[brHot][cpFrame];
        } else {
            line(0xFFFFFF, o.BaseColor);
        }
    } else if (marked) {
        if (FCheckedFaceWhiteFirst)
            glass(0xFFFFFF, o.SecondColor);
        else
            glass(o.SecondColor, 0xFFFFFF);
    }
    const TColor mark = FrameControlMarkColor(state);
    if (radio) {
        DrawRadioRing(dc, box, outline);
        // Only PFS_CHECKED draws the radio dot; a mixed radio gets the face but no dot.
        if (state & PFS_CHECKED) {
            TRect dot = box;
            gcl::InflateRect(dot, -4, -4);
            // The dot is drawn with the canvas pen and brush, so both are left set to the mark
            // colour after return.
            canvas->GetPen()->SetColor(mark);
            canvas->GetBrush()->SetColor(mark);
            canvas->Ellipse(dot);
        }
    } else {
        DrawCutOutline(dc, box, 1, 1, outline);
        // The tick is anchored one pixel left of and one pixel below the box centre.
        if (marked) FillCheckTick(dc, (box.Left + box.Right) / 2 - 1, (box.Top + box.Bottom) / 2 + 1, mark);
    }
}

void TTxNexosFamilyTheme::PaintStatusBarPart(TCanvas* canvas, const TRect& rect, int part) {
    HDC dc = canvas->GetHandle();
    switch (part) {
    // Part 0 is the bar background, parts 1 and 2 are pane dividers, part 3 is the size grip, and
    // any other part paints nothing.
    case 0: PaintStriped(canvas, rect, FCache->ToolbarBackground); break;
    case 1:
    // Part 1 places the divider 3 pixels in from the right edge; part 2 places it on the right
    // coordinate itself.
    case 2: DrawDottedLine(dc, part == 1 ? rect.Right - 3 : rect.Right, rect.Top, rect.Bottom - 1, false, FCache->StatusPaneDotColor); break;
    case 3:
        // The dimple grip takes seven system-colour shades; the line grip takes two 64-weight
        // blends of the system face colour.
        if (Options().DimpleStatusGrip) {
            TColor shades[7];
            GripShades(clBtnFace, clBtnShadow, clBtnHighlight, true, shades);
            DrawDimpleSizeGrip(dc, rect, shades);
        } else {
            DrawLineSizeGrip(dc, rect, BlendColorNearest(clBtnFace, clBtnShadow, 64),
                             BlendColorNearest(clBtnFace, clBtnHighlight, 64));
        }
        break;
    default: break;
    }
}

// ---- Three-stop faces -----------------------------------------------------------------------

void TTxNexosFamilyTheme::PaintThreeStopEditButton(TCanvas* canvas, const TRect& rect, const TTxItemInfo& itemInfo,
                                                   const TTxEditButtonInfo& buttonInfo, bool highlight) {
    const uint32_t state = buttonInfo.ButtonState;
    // Disabled buttons, and types other than drop-down and spin, fall back to this class's flat
    // edit button, whatever a subclass overrides.
    if (state & EBDS_DISABLED || (buttonInfo.ButtonType != EBT_DROPDOWN && buttonInfo.ButtonType != EBT_SPIN)) {
        TTxNexosFamilyTheme::PaintEditButton(canvas, rect, itemInfo, buttonInfo);
        return;
    }
    HDC dc = canvas->GetHandle();
    const bool spin = buttonInfo.ButtonType == EBT_SPIN;
    // Same rounding as the flat spin split: Top 0 and Bottom 21 give 11.
    const int middle = (rect.Top + rect.Bottom + 1) / 2;
    // A drop-down button is one pass over the whole rect; a spin button is two, one per half.
    for (int half = 0; half < (spin ? 2 : 1); ++half) {
        TRect h = rect;
        if (!spin)
            h.Left += 1;
        else if (half == 0)
            h.Bottom = middle;
        else
            h.Top = middle;
        // Each spin half is pushed by its own up or down bit; a drop-down is pushed by the pressed
        // bit.
        const bool pushed = spin ? (state & (half == 0 ? EBSS_UP : EBSS_DOWN)) != 0 : (state & EBDS_PRESSED) != 0;
        // Pushed or hot parts get the three-stop gradient; any other part gets the flat opaque
        // fill and edit frame.
        if (pushed || (state & EBDS_HOT)) {
            PaintThreeStopGradient(canvas, h, highlight, pushed, true);
        } else {
            if (IsOpaqueToolbarItem(itemInfo)) FillRectColor(dc, h, Cache().ToolbarBackground);
            TRect f = h;
            FrameRectColor(dc, f, Cache().EditFrameColor, false);
        }
        // A per-part copy of the item info carries the pushed state into the arrow and triangle
        // colours.
        TTxItemInfo info = itemInfo;
        info.Pushed = pushed;
        if (!spin)
            PaintDropDownArrow(canvas, h, info);
        else
            DrawCentredSpinTriangle(dc, h, half == 0, ItemPart(info, cpText));
    }
}

void TTxNexosFamilyTheme::PaintThreeStopFrameControl(TCanvas* canvas, const TRect& rect, int kind, int state,
                                                     bool glassPushedRadio, bool dotAlways) {
    if (kind != PFC_CHECKBOX && kind != PFC_RADIOBUTTON) return;
    HDC dc = canvas->GetHandle();
    const bool hot = state & PFS_HOT, pushed = state & PFS_PUSHED, marked = state & (PFS_CHECKED | PFS_MIXED);
    const TRect box{rect.Left, rect.Top, rect.Left + 13, rect.Top + 13};
    TRect inner = box;
    gcl::InflateRect(inner, -1, -1);
    const TColor hotFrame = Cache().ButtonColorTable[brHot][cpFrame];
    const TColor mark = FrameControlMarkColor(state);
    TColor outline = 0xC0C0C0;
    // Checkbox faces: a plain white-to-second gradient when hot and pushed, a highlighted
    // three-stop face with the hot frame when hot or marked, and an unhighlighted three-stop face
    // otherwise.
    if (kind == PFC_CHECKBOX) {
        if (hot && pushed) {
            GradientFillCanvas(canvas, inner, 0xFFFFFF, Options().SecondColor, true);
        } else if (hot || marked) {
            PaintThreeStopGradient(canvas, inner, true, true);
            outline = hotFrame;
        } else {
            PaintThreeStopGradient(canvas, inner, false, true);
        }
        DrawCutOutline(dc, box, 1, 1, outline);
        if (marked) FillCheckTick(dc, (box.Left + box.Right) / 2 - 1, (box.Top + box.Bottom) / 2 + 1, mark);
        return;
    }
    if (hot && pushed) {
        // The caller decides whether a pushed radio gets a glass or a line round gradient.
        FillRoundGradient(dc, inner, 0xFFFFFF, Options().SecondColor, glassPushedRadio);
    } else if (hot || marked) {
        FillThreeStopRound(dc, inner, true);
        outline = hotFrame;
    } else {
        FillThreeStopRound(dc, inner, false);
    }
    DrawRadioRing(dc, box, outline);
    // dotAlways makes an unchecked radio still get a white dot; otherwise only checked radios get
    // one.
    if (!dotAlways && !(state & PFS_CHECKED)) return;
    TRect dot = box;
    gcl::InflateRect(dot, -4, -4);
    const TColor dotColor = (state & PFS_CHECKED) ? mark : TColor{0xFFFFFF};
    canvas->GetPen()->SetColor(dotColor);
    canvas->GetBrush()->SetColor(dotColor);
    canvas->Ellipse(dot);
}

// ---- Grey captions and dashed grips ----------------------------------------------------------

void TTxNexosFamilyTheme::PaintGreyCaptionFace(TCanvas* canvas, const TRect& bar, bool vertical) {
    HDC dc = canvas->GetHandle();
    // A fixed grey-to-lighter line gradient is used, with no option checks, then the same edge as
    // the other caption faces.
    FillLineGradient(dc, bar, 0xD0D0D0, 0xF0F0F0, vertical);
    DrawCaptionEdge(dc, bar, vertical);
}

void TTxNexosFamilyTheme::PaintGreyCloseButton(TCanvas* canvas, const TRect& square, TButtonRow row, bool fillBody) {
    HDC dc = canvas->GetHandle();
    TRect inner = square;
    gcl::InflateRect(inner, -1, -1);
    const TColor(&hotRow)[3] = FCache->ButtonColorTable[brHot];
    // Hot and pushed buttons get a gradient inside a 1-cut outline with a white mono glyph; other
    // rows use the table through PaintCloseButton.
    if (row == brHot) {
        FillGlassGradient(dc, inner, hotRow[cpBody], 0xFFFFFF, true);
        DrawCutOutline(dc, square, 1, 1, hotRow[cpFrame]);
        DrawMonoGlyph(canvas, square, 0xFFFFFF);
    } else if (row == brPushed) {
        FillLineGradient(dc, inner, 0xF0F0F0, 0xD0D0D0, true);
        DrawCutOutline(dc, square, 1, 1, 0xC0C0C0);
        DrawMonoGlyph(canvas, square, 0xFFFFFF);
    } else {
        const TColor(&r)[3] = FCache->ButtonColorTable[row];
        // fillBody false leaves the caption face showing through the button body.
        PaintCloseButton(canvas, square, fillBody ? r[cpBody] : clNone, r[cpFrame], 0x000000);
    }
}

void TTxNexosFamilyTheme::PaintDashGrip(HDC dc, const TRect& inner, const TTxToolbarFrameInfo& info, int size,
                                        TColor dash, TColor underline, bool dot) {
    // Style 0 draws 4-pixel dashes and any other style draws 2-pixel ones; unlike PaintGrip, style
    // 0 is never passed to GripSteps as true.
    const int length = info.DragHandleStyle == 0 ? 4 : 2;
    for (const TPoint& p : GripSteps(inner, info.IsVertical, size, (info.CloseButtonState & CDBS_VISIBLE) != 0, false)) {
        // Each step gets a dash with an underline one row below it.
        DrawLineColor(dc, p.X, p.Y, p.X + length, p.Y, dash);
        DrawLineColor(dc, p.X, p.Y + 1, p.X + length, p.Y + 1, underline);
        // Horizontal toolbars also get a dash-coloured pixel on the underline, one pixel in.
        if (dot && !info.IsVertical) SetPixelColor(dc, p.X + 1, p.Y + 1, dash);
    }
}

} // namespace qelvo
