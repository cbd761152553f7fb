// Item viewers: unthemed sizes and painting, mouse handling, captions and
// hints, and the glyphs (check mark, radio dot, arrows, dither, chevron).
#include "toolbar/BarItem.h"

#include "gcl/Forms.h"
#include "gcl/rtl/Maths.h"
#include "gcl/rtl/Strings.h"

namespace qelvo {

using gcl::is;

using gcl::TCanvas;
using gcl::TRect;

// ---- Glyphs -----------------------------------------------------------------------------

namespace {

// Measures, paints and handles mouse input for one bar item in the plain system look. A viewer
// reads its item's options and styles, together with its view's kind and orientation, to decide
// whether it is laid out as a toolbar button or as a menu row. CalcSize and Paint divide the space
// in the same way, so the painted parts fit the measured size. Presses and releases come from the
// menu loop in viewer coordinates and lead to Execute or to the child popup opening. The glyph
// helpers draw with raw GDI and restore every pen, brush, font and colour they change.
constexpr DWORD RopBrushWhereSourceSet = 0xE20746;   // D = S ? P : D

// A system colour as GDI wants it (through the system-colour service).
COLORREF SysRGB(int index) { return gcl::ColorToColorRef(gcl::SysColor(index)); }

// A solid brush for the scope.
class TSolidBrush {
public:
    explicit TSolidBrush(COLORREF colour) : FBrush(CreateSolidBrush(colour)) {}
    ~TSolidBrush() { DeleteObject(FBrush); }
    TSolidBrush(const TSolidBrush&) = delete;
    TSolidBrush& operator=(const TSolidBrush&) = delete;
    // Lets a temporary TSolidBrush be passed straight to an HBRUSH parameter. The temporary lives
    // until the end of the full expression, so its brush stays valid for the whole call and is
    // deleted afterwards.
    operator HBRUSH() const { return FBrush; }

private:
    HBRUSH FBrush;
};

// Copies a monochrome bitmap onto dc so that its glyph pixels take brush:
// the glyph is the set bits, or the clear (black) bits when glyphIsBlack.
void BlitMonoWithBrush(HDC dc, int x, int y, int w, int h, HDC mono, bool glyphIsBlack, HBRUSH brush) {
    // In a blit from a monochrome source to a colour DC, clear bits take the text colour and set
    // bits take the background colour. When glyphIsBlack is set, the colours are swapped so that
    // the glyph's clear bits become set before the ROP uses them.
    COLORREF oldText = SetTextColor(dc, glyphIsBlack ? RGB(255, 255, 255) : RGB(0, 0, 0));
    COLORREF oldBk = SetBkColor(dc, glyphIsBlack ? RGB(0, 0, 0) : RGB(255, 255, 255));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    BitBlt(dc, x, y, w, h, mono, 0, 0, RopBrushWhereSourceSet);
    // Restores the brush and colours in reverse order, so the caller's DC leaves in the state it
    // came in.
    SelectObject(dc, oldBrush);
    SetBkColor(dc, oldBk);
    SetTextColor(dc, oldText);
}

// A pen and brush of one colour selected into dc for the scope.
class TSolidScope {
public:
    TSolidScope(HDC dc, COLORREF colour, bool fill) : FDC(dc) {
        FPen = CreatePen(PS_SOLID, 1, colour);
        // An outline-only scope uses the stock NULL_BRUSH, which it does not own. FOwnBrush keeps
        // the destructor from deleting it.
        FBrush = fill ? CreateSolidBrush(colour) : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        FOldPen = SelectObject(dc, FPen);
        FOldBrush = SelectObject(dc, FBrush);
        FOwnBrush = fill;
    }
    ~TSolidScope() {
        // The old objects are selected back before the pen and brush are deleted, so no GDI object
        // is deleted while it is still selected into the DC.
        SelectObject(FDC, FOldPen);
        SelectObject(FDC, FOldBrush);
        DeleteObject(FPen);
        if (FOwnBrush) DeleteObject(FBrush);
    }
    TSolidScope(const TSolidScope&) = delete;
    TSolidScope& operator=(const TSolidScope&) = delete;

private:
    HDC FDC;
    HPEN FPen;
    HBRUSH FBrush;
    HGDIOBJ FOldPen;
    HGDIOBJ FOldBrush;
    bool FOwnBrush;
};

void PolylineAt(HDC dc, const POINT* pts, int count, int dx, int dy) {
    // The buffer holds eight points, so count must not exceed eight. The check mark's two lines
    // pass seven points and five.
    POINT moved[8];
    for (int i = 0; i < count; ++i) moved[i] = POINT{pts[i].x + dx, pts[i].y + dy};
    Polyline(dc, moved, count);
}

// The small filled triangle of a drop-down button.
void DrawArrowTriangle(HDC dc, int cx, int cy, bool pointLeft, COLORREF colour) {
    TSolidScope scope(dc, colour, true);
    POINT pts[3];
    // A vertical toolbar's arrow points left. Otherwise it points down. With cx=10 and cy=10, the
    // downward triangle has corners (8,9), (12,9) and (10,11).
    if (pointLeft) {
        pts[0] = {cx - 1, cy + 2};
        pts[1] = {cx - 1, cy - 2};
        pts[2] = {cx - 3, cy};
    } else {
        pts[0] = {cx - 2, cy - 1};
        pts[1] = {cx + 2, cy - 1};
        pts[2] = {cx, cy + 1};
    }
    Polygon(dc, pts, 3);
}

} // namespace

void DrawMonoPattern(HDC DC, int X, int Y, const uint8_t* Rows, int RowCount, HBRUSH Brush) {
    // Rows of a CreateBitmap bitmap are word-aligned, so each 8-pixel pattern byte is widened into
    // its own WORD. On the little-endian target that byte comes first in memory and covers the
    // row's eight pixels. Rows past sixteen are dropped.
    WORD words[16] = {};
    if (RowCount > 16) RowCount = 16;
    for (int i = 0; i < RowCount; ++i) words[i] = Rows[i];
    HBITMAP bitmap = CreateBitmap(8, RowCount, 1, 1, words);
    HDC mono = CreateCompatibleDC(DC);
    HGDIOBJ old = SelectObject(mono, bitmap);
    // Here the pattern's set bits are the glyph (glyphIsBlack is false), so they take Brush and
    // the clear bits leave the DC as it was.
    BlitMonoWithBrush(DC, X, Y, 8, RowCount, mono, false, Brush);
    SelectObject(mono, old);
    DeleteDC(mono);
    DeleteObject(bitmap);
}

void DrawMenuCheckMark(HDC DC, int CX, int CY) {
    // Offsets from the glyph centre. Both lines are shifted by (CX-2, CY+1) before drawing. The
    // dark line is drawn first, and then the highlight line is drawn beside it.
    static const POINT dark[7] = {{-2, -2}, {0, 0}, {4, -4}, {4, -3}, {0, 1}, {-2, -1}, {-2, -2}};
    static const POINT light[5] = {{-3, -2}, {-3, -1}, {0, 2}, {5, -3}, {5, -5}};
    {
        // The inner block ends the dark scope, restoring and deleting its pen, before the
        // highlight scope selects its own.
        TSolidScope scope(DC, SysRGB(COLOR_BTNTEXT), false);
        PolylineAt(DC, dark, 7, CX - 2, CY + 1);
    }
    TSolidScope scope(DC, SysRGB(COLOR_BTNHIGHLIGHT), false);
    PolylineAt(DC, light, 5, CX - 2, CY + 1);
}

void DrawMenuRadioDot(HDC DC, int CX, int CY) {
    {
        TSolidScope scope(DC, SysRGB(COLOR_BTNTEXT), true);
        // RoundRect leaves out the right and bottom edges, so this is a 5×5 filled dot. The 7×7
        // ring that follows has no fill, which keeps the dot visible inside it.
        RoundRect(DC, CX - 3, CY - 3, CX + 2, CY + 2, 2, 2);
    }
    TSolidScope scope(DC, SysRGB(COLOR_BTNHIGHLIGHT), false);
    RoundRect(DC, CX - 4, CY - 4, CX + 3, CY + 3, 6, 6);
}

void DrawMenuArrowGlyph(HDC DC, const TRect& R, HBRUSH Brush) {
    const int w = R.Width(), h = R.Height();
    // A degenerate rectangle draws nothing and creates no bitmap.
    if (w <= 0 || h <= 0) return;
    HBITMAP bitmap = CreateBitmap(w, h, 1, 1, nullptr);
    HDC mono = CreateCompatibleDC(DC);
    HGDIOBJ old = SelectObject(mono, bitmap);
    RECT r{0, 0, w, h};
    // DrawFrameControl paints the menu arrow in black on white into the monochrome bitmap, so the
    // black bits are the glyph (glyphIsBlack is true).
    DrawFrameControl(mono, &r, DFC_MENU, DFCS_MENUARROW);
    BlitMonoWithBrush(DC, R.Left, R.Top, w, h, mono, true, Brush);
    SelectObject(mono, old);
    DeleteDC(mono);
    DeleteObject(bitmap);
}

void FillDither(HDC DC, const TRect& R) {
    // The halftone pattern brush is monochrome, so its pixels take the text and background
    // colours: button-face and highlight alternate. The brush is owned here and deleted at the
    // end.
    HBRUSH brush = MakeHalftoneBrush();
    COLORREF oldText = SetTextColor(DC, SysRGB(COLOR_BTNFACE));
    COLORREF oldBk = SetBkColor(DC, SysRGB(COLOR_BTNHIGHLIGHT));
    RECT r = gcl::ToRECT(R);
    FillRect(DC, &r, brush);
    SetBkColor(DC, oldBk);
    SetTextColor(DC, oldText);
    DeleteObject(brush);
}

void DrawChevronGlyph(HDC DC, const TRect& R, bool Vertical, bool Pushed, bool Enabled) {
    static const uint8_t horizontal[5] = {0xCC, 0x66, 0x33, 0x66, 0xCC};
    static const uint8_t vertical[8] = {0x88, 0xD8, 0x70, 0x20, 0x88, 0xD8, 0x70, 0x20};
    int x, y;
    // A vertical chevron sits 9 pixels in from the right edge, and a horizontal one sits 2 pixels
    // in from the left. A pushed chevron moves one pixel down and right.
    if (Vertical) {
        x = R.Right - 9;
        y = R.Top + 2;
    } else {
        x = R.Left + 2;
        y = R.Top + 4;
    }
    if (Pushed) ++x, ++y;
    const uint8_t* rows = Vertical ? vertical : horizontal;
    const int count = Vertical ? 8 : 5;
    if (Enabled) {
        DrawMonoPattern(DC, x, y, rows, count, TSolidBrush(SysRGB(COLOR_BTNTEXT)));
    } else {
        // A disabled chevron is embossed: a highlight copy one pixel lower first, then the shadow
        // copy on top in the normal place.
        DrawMonoPattern(DC, x, y + 1, rows, count, TSolidBrush(SysRGB(COLOR_BTNHIGHLIGHT)));
        DrawMonoPattern(DC, x, y, rows, count, TSolidBrush(SysRGB(COLOR_BTNSHADOW)));
    }
}

// ---- TBarItemViewer ------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TBarItemViewer)
GCL_IMPLEMENT_CLASS(TBarSeparatorItemViewer)

TBarItemViewer::TBarItemViewer(TBarView* AView, TBarCustomItem* AItem, int AGroupLevel)
    : FView(AView), FItem(AItem), FGroupLevel(AGroupLevel) {
    // Paired with the decrement in the destructor, so each viewer counts once while it exists.
    CountLiveObject(+1);
}

TBarItemViewer::~TBarItemViewer() { CountLiveObject(-1); }

// Drops any click posted by QueueAccSelect for this viewer and releases its accessibility object
// before the viewer goes away.
void TBarItemViewer::BeforeDestruction() noexcept {
    CancelDeferredClicks(this);
    ReleaseAccObject();
}

bool TBarItemViewer::IsToolbarStyle() {
    // A toolbar view makes every item toolbar-styled. In a menu, an item can ask for the toolbar
    // style through its own option.
    return FView->GetIsToolbar() || FItem->GetEffectiveOptions().Contains(tboToolbarStyle);
}

bool TBarItemViewer::IsToolbarSize() {
    return FView->GetIsToolbar() || FItem->GetEffectiveOptions().Contains(tboToolbarSize);
}

bool TBarItemViewer::UsesSameWidth() {
    TBarItemOptions o = FItem->GetEffectiveOptions();
    // Equal widths need all three conditions: the image above the caption, the same-width option,
    // and the toolbar size.
    return o.Contains(tboImageAboveCaption) && o.Contains(tboSameWidth) && IsToolbarSize();
}

std::string TBarItemViewer::GetCaptionText() {
    const std::string& caption = FItem->GetCaption();
    // The caption is cut at its first tab, so "Open\tCtrl+O" gives "Open". A caption without a tab
    // is returned whole, because find yields npos.
    return caption.substr(0, caption.find('\t'));
}

bool TBarItemViewer::ImageShown() {
    // A negative image index means there is no image, whatever the display mode. The
    // text-only-in-menus mode shows the image only in toolbar style.
    if (FItem->GetImageIndex() < 0) return false;
    switch (FItem->GetDisplayMode()) {
    case nbdmDefault:
    case nbdmImageAndText: return true;
    case nbdmTextOnlyInMenus: return IsToolbarStyle();
    default: return false;
    }
}

bool TBarItemViewer::CaptionShown() {
    // A non-empty caption is shown in menu size, when there is no image, or in the text-only and
    // image-and-text modes. Otherwise the caption is shown only when the image goes above it, and
    // that case applies even when the caption is empty.
    if (!GetCaptionText().empty()) {
        TBarItemDisplayMode mode = FItem->GetDisplayMode();
        if (!IsToolbarSize() || FItem->GetImageIndex() < 0 || mode == nbdmTextOnly || mode == nbdmImageAndText)
            return true;
    }
    return FItem->GetEffectiveOptions().Contains(tboImageAboveCaption);
}

bool TBarItemViewer::IsRotated() {
    if (FView->GetOrientation() != tbvoVertical) return false;
    TBarItemOptions o = FItem->GetEffectiveOptions();
    // Only a vertical view rotates its items, and either option keeps an item upright.
    return !o.Contains(tboNoRotation) && !o.Contains(tboImageAboveCaption);
}

gcl::TCustomImageList* TBarItemViewer::GetImageList() {
    if (gcl::TCustomImageList* own = FItem->GetImages()) return own;
    // Without its own list, an item uses the submenu images of the nearest view up the chain. At
    // each level the view's shown item is checked before its parent item.
    for (TBarView* v = FView; v; v = v->GetParentView()) {
        if (v->GetShownItem() && v->GetShownItem()->GetSubMenuImages()) return v->GetShownItem()->GetSubMenuImages();
        if (v->GetParentItem() && v->GetParentItem()->GetSubMenuImages()) return v->GetParentItem()->GetSubMenuImages();
    }
    return nullptr;
}

int TBarItemViewer::GetIndex() { return FView->IndexOf(this); }

gcl::TPoint TBarItemViewer::ScreenToClient(gcl::TPoint Pt) {
    POINT p{Pt.X, Pt.Y};
    if (FView->GetWindow() && FView->GetWindow()->HandleAllocated())
        ::ScreenToClient(FView->GetWindow()->GetHandle(), &p);
    // Converts to the view window's client coordinates and then makes the point relative to this
    // viewer's bounds. Without a window handle, the point is offset from screen coordinates as it
    // stands.
    return {p.x - BoundsRect.Left, p.y - BoundsRect.Top};
}

std::string TBarItemViewer::GetHintText() {
    std::string hint = gcl::GetShortHint(FItem->GetHint());
    // The caption becomes the hint only when the item has no hint of its own, auto hints are not
    // turned off, and the item is not a plain submenu already showing its caption. Accelerator
    // marks and the trimmed ending are removed first.
    if (hint.empty() && !FItem->GetEffectiveOptions().Contains(tboNoAutoHint) &&
        !(FItem->HasStyle(tbisSubmenu) && !FItem->HasStyle(tbisCombo) && CaptionShown()))
        hint = RemoveAccelMarks(TrimCaptionEnding(GetCaptionText()));
    // An action can veto the hint: DoHint returning false clears it.
    if (auto* action = dynamic_cast<gcl::TCustomAction*>(FItem->GetAction()))
        if (!action->DoHint(hint)) hint.clear();
    if (!hint.empty() && gcl::Application && gcl::Application->GetHintShortCuts()) {
        std::string sc = FItem->GetShortCutText();
        // With hint shortcuts on, "Open" plus "Ctrl+O" becomes "Open (Ctrl+O)". An empty hint gets
        // no shortcut.
        if (!sc.empty()) hint = hint + " (" + sc + ")";
    }
    return hint;
}

bool TBarItemViewer::Execute(bool AGivePriority) {
    bool result = DoExecute();
    // The view raises this viewer's priority only when the execution succeeded and the caller
    // asked for it.
    if (result && AGivePriority) FView->RaisePriority(this);
    return result;
}

bool TBarItemViewer::DoExecute() {
    // The base execution hands this viewer to the view as the click that ends the menu, and it
    // always reports success.
    FView->EndWithClick(this);
    return true;
}

void TBarItemViewer::Entering(TBarItemViewer*) {
    if (FItem->OnSelect) FItem->OnSelect(FItem, this, true);
}

void TBarItemViewer::Leaving() {
    if (FItem->OnSelect) FItem->OnSelect(FItem, this, false);
}

int TBarItemViewer::GetAccRole() {
    // The order matters: a control item is a client, then a separator is a separator, and only
    // then does a popup or menu bar make the item a menu item.
    if (is<TBarControlItem>(FItem)) return 10;             // ROLE_SYSTEM_CLIENT
    if (FItem->HasStyle(tbisSeparator)) return 21;          // ROLE_SYSTEM_SEPARATOR
    if (FView->GetIsPopup() || (FView->GetStyle() & vsMenuBar)) return 12;   // ROLE_SYSTEM_MENUITEM
    if (FItem->HasStyle(tbisSubmenu)) return 57;            // ROLE_SYSTEM_BUTTONMENU
    return 43;                                              // ROLE_SYSTEM_PUSHBUTTON
}

bool TBarItemViewer::GetAccValue(std::wstring&) { return false; }
void TBarItemViewer::GetCursor(gcl::TPoint, HCURSOR&) {}
void TBarItemViewer::KeyDown(uint16_t&, gcl::TShiftState) {}
void TBarItemViewer::MouseMove(int, int) {}
void TBarItemViewer::MouseWheel(int, int, int) {}

// Repaints this viewer, because Paint draws a combo's button part as pushed only while the view
// holds the capture.
void TBarItemViewer::LosingCapture() { FView->Invalidate(this); }

void TBarItemViewer::QueueAccSelect(bool AExecute) { PostDeferredClick(this, AExecute ? 1 : 0); }

bool TBarItemViewer::IsPtInButtonPart(int X, int) {
    if (FItem->HasStyle(tbisCombo)) {
        // A combo's arrow part is 11 pixels wide in toolbar style and one menu-check width in a
        // menu. For a 40-pixel toolbar combo, X below 29 is the button part. The Y coordinate is
        // not used.
        int arrow = IsToolbarStyle() ? 11 : GetSystemMetrics(SM_CXMENUCHECK);
        return X < BoundsRect.Width() - arrow;
    }
    // A plain submenu item is all arrow part. Every other item is all button part.
    return !FItem->HasStyle(tbisSubmenu);
}

void TBarItemViewer::MouseDown(gcl::TShiftState Shift, int X, int Y, bool& MouseDownOnMenu) {
    const bool topLevel = !FView->GetParentView() && !FView->GetIsPopup();
    // A press on a disabled item ends the menu when the view is top-level, meaning it has no
    // parent view and is not a popup.
    if (!FItem->GetEnabled()) {
        if (topLevel) FView->EndModal();
        return;
    }
    if (IsPtInButtonPart(X, Y)) {
        // In toolbar style, a press on the button part closes the child popups and starts the
        // capture. The item runs later in MouseUp. In menu style a press does nothing.
        if (IsToolbarStyle()) {
            FView->CancelChildPopups();
            FView->BeginCapture();
            FView->Invalidate(this);
        }
        return;
    }
    const bool wasOpen = FView->GetOpenViewer() == this;
    // If the child popup does not open, the press has no further effect.
    if (!FView->OpenChildPopup(false)) return;
    // A press on a top-level item whose popup was already open is flagged, so MouseUp can end the
    // menu and the second click closes it.
    if (wasOpen && topLevel) MouseDownOnMenu = true;
    if (Shift.Contains(gcl::ssDouble) && !FItem->HasStyle(tbisCombo)) {
        if (TBarView* child = FView->GetOpenChildView()) {
            for (int i = 0; i < child->GetViewerCount(); ++i) {
                TBarItemViewer* v = child->GetViewers(i);
                TBarCustomItem* item = v->GetItem();
                // A double-click on a non-combo item runs the first default item of the opened
                // child that is shown or clipped, selectable, enabled and visible.
                if ((v->Show || v->Clipped) && item->GetEffectiveOptions().Contains(tboDefault) &&
                    item->HasStyle(tbisSelectable) && item->GetEnabled() && item->GetVisible()) {
                    v->Execute(true);
                    break;
                }
            }
        }
    }
}

void TBarItemViewer::MouseUp(int X, int Y, bool MouseWasDownOnMenu) {
    // The capture state is read before it is cancelled, because the toolbar-style test below needs
    // it.
    const bool hadCapture = FView->GetCapture();
    FView->CancelCapture();
    const bool topLevel = !FView->GetParentView() && !FView->GetIsPopup();
    if (FView->GetMouseOverSelected() && FItem->GetEnabled() && !FItem->HasStyle(tbisClicksTransparent)) {
        if (FItem->HasStyle(tbisSubmenu) && !IsPtInButtonPart(X, Y)) {
            if (MouseWasDownOnMenu && topLevel) FView->EndModal();
            return;
        }
        // A toolbar button runs only if the press that started the capture happened on it. A
        // release without a capture does nothing. Menu rows run on release alone.
        if (IsToolbarStyle() && !hadCapture) return;
        Execute(true);
        return;
    }
    // A release that runs nothing (disabled, clicks-transparent, or not over the selection) ends a
    // top-level menu.
    if (topLevel) FView->EndModal();
}

// ---- Sizes ----------------------------------------------------------------------------

namespace {

// The canvas's DC with the canvas font selected (raw GDI calls follow).
HDC FontDC(TCanvas* canvas) {
    // Raw GDI calls need the canvas's handle with its font already selected.
    canvas->RequiredState({gcl::csHandleValid, gcl::csFontValid});
    return canvas->GetHandle();
}

// The text metrics of the canvas font, or of its rotated copy.
TEXTMETRICA CanvasMetrics(HDC dc, bool rotated) {
    TEXTMETRICA tm{};
    // For rotated items the metrics come from a rotated copy of the font, which is selected only
    // for the query and then deleted.
    HFONT font = rotated ? CreateRotatedFont(dc) : nullptr;
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    GetTextMetricsA(dc, &tm);
    if (font) {
        SelectObject(dc, old);
        DeleteObject(font);
    }
    return tm;
}

} // namespace

int TBarItemViewer::MenuImageColumnWidth(int h) {
    gcl::TCustomImageList* images = GetImageList();
    if (!images) return h;
    // The column's width keeps the image list's aspect, padded by 3, at row height h. With 16×16
    // images and h=22, MulDiv(19, 22, 19) gives 22. Without images the column is square: h wide.
    return gcl::MulDiv(images->GetWidth() + 3, h, images->GetHeight() + 3);
}

void TBarItemViewer::CalcSize(TCanvas* Canvas, int& AWidth, int& AHeight) {
    HDC dc = FontDC(Canvas);
    const bool ts = IsToolbarStyle();
    const bool rotated = IsRotated();
    TEXTMETRICA tm = CanvasMetrics(dc, rotated);
    const TBarItemOptions options = FItem->GetEffectiveOptions();
    AWidth = ts ? 6 : 0;
    AHeight = ts ? 6 : 0;
    // Menu rows always measure the caption. Toolbar items measure it only when it is shown.
    if (!ts || CaptionShown()) {
        const int tw = GetTextWidth(dc, GetCaptionText(), true) + (ts ? 6 : 0);
        if (!rotated) {
            AHeight += tm.tmHeight;
            AWidth += tw;
        } else {
            // A rotated caption runs down the item, so text height and width trade places.
            AWidth += tm.tmHeight;
            AHeight += tw;
        }
    }
    gcl::TCustomImageList* images = GetImageList();
    if (ts && ImageShown() && images) {
        // The image goes beside the caption unless the item is rotated or the image goes above it.
        // For a 30-pixel caption 13 pixels high with 16×16 images, the size is 6+30+6+17=59 wide
        // and max(6+13, 22)=22 high.
        if (!rotated && !options.Contains(tboImageAboveCaption)) {
            AWidth += images->GetWidth() + 1;
            AHeight = gcl::Max(AHeight, images->GetHeight() + 6);
        } else {
            AHeight += images->GetHeight();
            AWidth = gcl::Max(AWidth, images->GetWidth() + 7);
        }
    }
    // The 11 pixels added for a combo and the 8 for a drop-down arrow match the arrow parts that
    // Paint cuts off.
    if (ts && FItem->HasStyle(tbisSubmenu)) {
        if (FItem->HasStyle(tbisCombo)) AWidth += 11;
        else if (options.Contains(tboDropdownArrow)) {
            if (FView->GetOrientation() == tbvoVertical) AHeight += 8;
            else AWidth += 8;
        }
    }
    if (!ts) {
        // A menu row's height is settled first, because the image column is scaled from it. With
        // 13-pixel text, no leading and 16-pixel images, the height is max(17, 19)=19.
        AHeight += tm.tmExternalLeading + 4;
        if (images) AHeight = gcl::Max(AHeight, images->GetHeight() + 3);
        AWidth += MenuImageColumnWidth(AHeight) + 6;
        std::string sc = FItem->GetShortCutText();
        // The shortcut is followed by a gap of row height minus 6. The final row height adds room
        // for the submenu arrow column, which Paint places at R.Right minus R.Height.
        if (!sc.empty()) AWidth += GetTextWidth(dc, sc, false) + (AHeight - 6);
        AWidth += AHeight;
    }
}

void TBarSeparatorItemViewer::CalcSize(TCanvas* Canvas, int& AWidth, int& AHeight) {
    if (IsToolbarStyle()) {
        AWidth = 6;
        AHeight = 6;
        return;
    }
    AWidth = 0;
    // A menu separator is two thirds of the font's text height, passed through DivAwayFromZero,
    // and takes no width of its own.
    AHeight = DivAwayFromZero(FontTextHeight(FontDC(Canvas)) * 2, 3);
}

// ---- Painting ---------------------------------------------------------------------------

void TBarItemViewer::DrawItemCaption(TCanvas* Canvas, TRect ARect, const std::string& ACaption,
                                     bool ADisabledShadow, UINT AFormat) {
    HDC dc = Canvas->GetHandle();
    // Rotated captions go through DrawRotatedText and upright ones through DrawTextA, with the
    // same rectangle and format.
    auto draw = [&](TRect r) {
        if (IsRotated()) {
            DrawRotatedText(dc, ACaption, r, AFormat);
        } else {
            RECT rr = gcl::ToRECT(r);
            DrawTextA(dc, ACaption.c_str(), static_cast<int>(ACaption.size()), &rr, AFormat);
        }
    };
    if (!ADisabledShadow) {
        // A disabled item's text keeps its dim colour.
        if (FItem->GetEnabled() && !IsRotated() && !(AFormat & DT_CALCRECT))
            gcl::KeepTextReadable(dc, gcl::ToRECT(ARect));
        draw(ARect);
        return;
    }
    // The shadowed caption is embossed: a highlight copy one pixel down and right, then the shadow
    // copy in place. The caller's text colour is restored afterwards.
    COLORREF old = GetTextColor(dc);
    TRect moved = ARect;
    gcl::OffsetRect(moved, 1, 1);
    SetTextColor(dc, SysRGB(COLOR_BTNHIGHLIGHT));
    draw(moved);
    SetTextColor(dc, SysRGB(COLOR_BTNSHADOW));
    draw(ARect);
    SetTextColor(dc, old);
}

void TBarItemViewer::Paint(TCanvas* Canvas, TRect R, bool IsSelected, bool IsPushed, bool UseDisabledShadow) {
    HDC dc = Canvas->GetHandle();
    const bool ts = IsToolbarStyle();
    const bool enabled = FItem->GetEnabled();
    const bool showEnabled = enabled || FView->GetCustomizing();
    const bool designing = FItem->GetComponentState().Contains(gcl::csDesigning);
    const bool combo = FItem->HasStyle(tbisCombo);
    const bool submenu = FItem->HasStyle(tbisSubmenu);
    const TBarItemOptions options = FItem->GetEffectiveOptions();
    const bool hasArrow = submenu && (combo || options.Contains(tboDropdownArrow));
    const bool vertical = FView->GetOrientation() == tbvoVertical;
    const bool checked = FItem->GetChecked();
    gcl::TCustomImageList* images = GetImageList();
    // An image is drawn only when the mode shows it and an image list is found.
    const bool drawImage = ImageShown() && images;
    // The menu image column is scaled from this row's height, as in CalcSize.
    const int imageColumn = MenuImageColumnWidth(R.Height());
    // The canvas's current text colour is captured before any drawing. Enabled arrows are painted
    // in it.
    const COLORREF fontColour = GetTextColor(dc);

    // 1. A selected menu row is filled from the image column on.
    if (!ts && IsSelected) {
        TRect fill = R;
        // When there is an image or a check, the highlight starts one pixel right of the image
        // column, leaving room for the edge drawn in step 6. An enabled combo also keeps its arrow
        // column unfilled.
        if (drawImage || checked) fill.Left = R.Left + imageColumn + 1;
        if (combo && enabled) fill.Right -= GetSystemMetrics(SM_CXMENUCHECK);
        Canvas->FillRect(fill);
    }

    TRect button = R;
    if (ts) {
        // 2. Button frame, drop-down arrow, dither.
        TRect arrowPart;
        if (combo) {
            // A combo's arrow part is the rightmost 9 pixels. A drop-down arrow sits in an 8-pixel
            // strip 3 pixels from the bottom edge, or from the right edge when the view is not
            // vertical.
            arrowPart = TRect{R.Right - 9, R.Top, R.Right, R.Bottom};
            button.Right = R.Right - 9;
        } else if (hasArrow) {
            arrowPart = vertical ? TRect{R.Left, R.Bottom - 11, R.Right, R.Bottom - 3}
                                 : TRect{R.Right - 11, R.Top, R.Right - 3, R.Bottom};
        }
        bool buttonPushed = IsPushed;
        // A combo's button looks pushed only while the view holds the capture and the mouse is
        // over the selection.
        if (combo) buttonPushed = IsPushed && FView->GetCapture() && FView->GetMouseOverSelected();
        // The frame is drawn for a hot item that is shown enabled (which includes customizing),
        // for a checked item, and at design time. A checked frame is always sunken.
        if ((IsSelected && showEnabled) || checked || designing) {
            RECT b = gcl::ToRECT(button);
            DrawEdge(dc, &b, (buttonPushed || checked) ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
            if (combo) {
                RECT a = gcl::ToRECT(arrowPart);
                // A combo's arrow frame is sunken exactly while this viewer's popup is open.
                const bool arrowPushed = FView->GetOpenViewer() == this;
                DrawEdge(dc, &a, arrowPushed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
            }
        }
        if (hasArrow) {
            int cx = arrowPart.Left + arrowPart.Width() / 2, cy = arrowPart.Top + arrowPart.Height() / 2;
            // A pushed drop-down arrow moves with the button. A combo arrow stays where it is.
            if (!combo && IsPushed) ++cx, ++cy;
            const bool pointLeft = !combo && vertical;
            if (enabled) {
                DrawArrowTriangle(dc, cx, cy, pointLeft, fontColour);
            } else {
                DrawArrowTriangle(dc, cx + 1, cy + 1, pointLeft, SysRGB(COLOR_BTNHIGHLIGHT));
                DrawArrowTriangle(dc, cx, cy, pointLeft, SysRGB(COLOR_BTNSHADOW));
            }
        }
        // The first inset is the area inside the edge, which gets the dither when the item is
        // checked and not hot. The second inset is the content box, moved one pixel when pushed or
        // checked. The arrow strip is then taken off it.
        gcl::InflateRect(button, -1, -1);
        if (checked && !(IsSelected && showEnabled)) FillDither(dc, button);
        gcl::InflateRect(button, -1, -1);
        if (checked || IsPushed) gcl::OffsetRect(button, 1, 1);
        if (hasArrow && !combo) {
            if (vertical) button.Bottom -= 8;
            else button.Right -= 8;
        }
    }

    // 3. The default item's caption is bold.
    HFONT boldFont = nullptr;
    HGDIOBJ oldFont = nullptr;
    if (options.Contains(tboDefault)) {
        LOGFONTA lf{};
        // Bold is used only when the current font's LOGFONT can be read in full. Otherwise the
        // caption keeps the current font and nothing is restored at the end.
        if (GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof lf, &lf) == sizeof lf) {
            lf.lfWeight = FW_BOLD;
            boldFont = CreateFontIndirectA(&lf);
            oldFont = SelectObject(dc, boldFont);
        }
    }
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SetBkMode(dc, TRANSPARENT);

    UINT prefixFlags = 0;
    // Ampersand underlines are hidden only when the system keyboard cues are off, the view uses
    // hidden accelerators, and the view is not currently showing them.
    if (!AreKeyboardCuesEnabled() && (FView->GetStyle() & vsUseHiddenAccels) && !(FView->GetState() & vsShowAccels))
        prefixFlags = DT_HIDEPREFIX;

    // 4. Caption.
    if (CaptionShown()) {
        TRect box = ts ? button : R;
        UINT format;
        if (!ts) {
            box.Left = R.Left + imageColumn + 3;
            // The menu caption runs from just past the image column to the submenu arrow column,
            // which is one row height wide.
            box.Right = R.Right - R.Height();
            format = DT_SINGLELINE | DT_VCENTER;
        } else {
            if (drawImage) {
                if (!IsRotated() && !options.Contains(tboImageAboveCaption)) box.Left += images->GetWidth() + 1;
                else box.Top += images->GetHeight() + 1;
            }
            format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        }
        // A box exactly one natural text row high (text height plus leading plus 4, as CalcSize
        // gives a menu row) loses its bottom pixel. With a 13-pixel font and no leading, 17
        // becomes 16.
        if (box.Height() == tm.tmHeight + tm.tmExternalLeading + 4) box.Bottom -= 1;
        box.Top += tm.tmExternalLeading;
        DrawItemCaption(Canvas, box, GetCaptionText(), UseDisabledShadow, format | prefixFlags);
    }

    // 5. Menus: the shortcut text and the submenu arrow.
    if (!ts) {
        std::string sc = FItem->GetShortCutText();
        if (!sc.empty()) {
            TRect box{R.Left + imageColumn + 3, R.Top, R.Right - R.Height(), R.Bottom};
            box.Top += tm.tmExternalLeading;
            // The shortcut is right-aligned in the caption's span. DT_NOPREFIX draws an ampersand
            // in it literally.
            DrawItemCaption(Canvas, box, sc, UseDisabledShadow, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_RIGHT);
        }
        if (submenu) {
            const int checkW = GetSystemMetrics(SM_CXMENUCHECK);
            // A combo's arrow column is one menu-check wide. A plain submenu's column is as wide
            // as the row is high.
            TRect column{R.Right - (combo ? checkW : R.Height()), R.Top, R.Right, R.Bottom};
            if (combo) {
                // An unselected combo gets an etched divider. A selected but disabled combo gets a
                // sunken divider line. A selected, enabled combo gets a sunken, filled box.
                if (!(IsSelected && enabled)) {
                    RECT edge{column.Left - 1, column.Top, column.Right, column.Bottom};
                    if (!IsSelected) DrawEdge(dc, &edge, EDGE_ETCHED, BF_LEFT);
                    else DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_LEFT);
                } else {
                    RECT box = gcl::ToRECT(column);
                    DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE);
                }
            }
            const int gw = checkW, gh = GetSystemMetrics(SM_CYMENUCHECK);
            // The menu-check-sized glyph is centred in the column. A disabled glyph is embossed
            // like the caption.
            TRect glyph = gcl::Bounds(column.Left + (column.Width() - gw) / 2, column.Top + (column.Height() - gh) / 2,
                                      gw, gh);
            if (enabled) {
                DrawMenuArrowGlyph(dc, glyph, TSolidBrush(fontColour));
            } else {
                TRect moved = glyph;
                gcl::OffsetRect(moved, 1, 1);
                DrawMenuArrowGlyph(dc, moved, TSolidBrush(SysRGB(COLOR_BTNHIGHLIGHT)));
                DrawMenuArrowGlyph(dc, glyph, TSolidBrush(SysRGB(COLOR_BTNSHADOW)));
            }
        }
    }

    // 6. Image or check.
    if (!ts) {
        TRect column{R.Left, R.Top, R.Left + imageColumn, R.Bottom};
        // The image column gets a frame when it holds an image or a check, and the row is either
        // checked or selected and enabled. A checked item's frame is sunken, and its inside is
        // dithered when the row is not selected.
        if ((drawImage || checked) && ((IsSelected && enabled) || checked)) {
            RECT box = gcl::ToRECT(column);
            DrawEdge(dc, &box, checked ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
            if (checked && !IsSelected) {
                TRect inner = column;
                gcl::InflateRect(inner, -1, -1);
                FillDither(dc, inner);
            }
        }
        if (drawImage) {
            images->Draw(Canvas, column.Left + (column.Width() - images->GetWidth()) / 2,
                         column.Top + (column.Height() - images->GetHeight()) / 2, FItem->GetImageIndex(), showEnabled);
        } else if (checked) {
            int cx = column.Left + column.Width() / 2, cy = column.Top + column.Height() / 2;
            if (FItem->GetRadioItem()) DrawMenuRadioDot(dc, cx, cy);
            else DrawMenuCheckMark(dc, cx, cy);
        }
    } else if (drawImage) {
        TRect box = button;
        // With a caption, the toolbar image keeps to a strip its own size plus 2, beside or above
        // the caption as CalcSize placed it. Without a caption, the image is centred in the whole
        // content box.
        if (CaptionShown()) {
            if (!IsRotated() && !options.Contains(tboImageAboveCaption)) box.Right = box.Left + images->GetWidth() + 2;
            else box.Bottom = box.Top + images->GetHeight() + 2;
        }
        images->Draw(Canvas, box.Left + (box.Width() - images->GetWidth()) / 2,
                     box.Top + (box.Height() - images->GetHeight()) / 2, FItem->GetImageIndex(), showEnabled);
    }

    if (boldFont) {
        SelectObject(dc, oldFont);
        DeleteObject(boldFont);
    }
}

void TBarSeparatorItemViewer::Paint(TCanvas* Canvas, TRect R, bool, bool, bool) {
    auto* separator = dynamic_cast<TBarSeparatorItem*>(FItem);
    // A blank separator takes space but paints nothing.
    if (separator && separator->GetBlank()) return;
    HDC dc = Canvas->GetHandle();
    const bool vertical = FView->GetOrientation() == tbvoVertical;
    // Menus and vertical toolbars draw a horizontal line. A line separator turns the line the
    // other way.
    bool horizontalLine = !IsToolbarStyle() || vertical;
    if (IsLineSep()) horizontalLine = !horizontalLine;
    RECT r = gcl::ToRECT(R);
    if (horizontalLine) {
        r.top = R.Bottom / 2 - 1;
        if (!IsToolbarStyle()) {
            // A menu separator line stops 12 pixels short of each side. A line separator is inset
            // 1 pixel in a floating view and 4 pixels otherwise.
            r.left += 12;
            r.right -= 12;
        }
        if (IsLineSep()) {
            int inset = FView->GetOrientation() == tbvoFloating ? 1 : 4;
            r.left += inset;
            r.right -= inset;
        }
        DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP);
    } else {
        r.left = R.Right / 2 - 1;
        if (IsLineSep()) {
            r.top += 4;
            r.bottom -= 4;
        }
        DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT);
    }
}

} // namespace qelvo
