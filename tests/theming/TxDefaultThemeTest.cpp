// The Default theme: its answers, every paint operation in both modes, the
// classic glyph, arrow and check pixels, its frames, and a screenshot of a
// form that shows them.
#include "theming/TxDefaultTheme.h"

#include <gtest/gtest.h>

#include <functional>

#include "gcl/Forms.h"
#include "gcl/ImgList.h"
#include "support/Screenshot.h"
#include "support/WindowTest.h"
#include "theming/TxTestSupport.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

// The theming layer starts once for the suite, and each test acquires the Default theme in SetUp
// and releases it in TearDown, so Theme is valid only inside a test body.
class TxDefault : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartThemingLayer(); }
    void SetUp() override { Theme = AcquireTheme("Default"); }
    void TearDown() override { ReleaseTheme(Theme); }
    TTxTheme* Theme = nullptr;
};

// Builds an item of the given view type and enabled state; every other field keeps its default.
TTxItemInfo Item(uint32_t viewType, bool enabled = true) {
    TTxItemInfo info;
    info.ViewType = viewType;
    info.Enabled = enabled;
    return info;
}

// A high-contrast black scheme's colours (its highlight the system's).
struct THighContrastBlack : gcl::ISysColorService {
    // Black faces, green grey text and a mid-grey shadow; every index not listed, highlight text
    // included, answers white.
    COLORREF GetColor(int index) override {
        switch (index) {
        case COLOR_WINDOW: case COLOR_BTNFACE: case COLOR_MENU: return RGB(0, 0, 0);
        case COLOR_GRAYTEXT: return RGB(0, 255, 0);
        case COLOR_BTNSHADOW: return RGB(128, 128, 128);
        // The highlight passes through to the real system, which is why the checked-button test
        // compares against GetSysColor(COLOR_HIGHLIGHT).
        case COLOR_HIGHLIGHT: return GetSysColor(COLOR_HIGHLIGHT);  // fills take the system's brush
        default: return RGB(255, 255, 255);
        }
    }
};

} // namespace

TEST_F(TxDefault, MetricsAndSimpleAnswers) {
    struct {
        int Index, Value;
    } metrics[] = {{20, 8}, {21, 3}, {32, 1}, {62, 1}, {33, 2}, {34, 2}, {36, 2}, {60, 2}, {61, 2},
                   {35, -1}, {37, 4}, {50, 6}, {65, 13}, {66, 0}, {99, -1}, {0, -1}};
    // Each index must give exactly the listed value; 35, 99 and 0 all answer -1.
    for (auto m : metrics) EXPECT_EQ(Theme->IntegerMetric(m.Index), m.Value) << m.Index;
    // None of these boolean metrics is set for this theme.
    for (int i : {0, 1, 3, 4, 6, 7, 8}) EXPECT_FALSE(Theme->BooleanMetric(i)) << i;
    EXPECT_EQ(Theme->PopupShadowKind(), 1);
    TTxItemInfo info = Item(VT_TOOLBAR);
    EXPECT_EQ(Theme->ImageOffset(nullptr, info, nullptr), (TPoint{0, 0}));
    info.Selected = true;
    // A selected item's image shifts one pixel down and to the right.
    EXPECT_EQ(Theme->ImageOffset(nullptr, info, nullptr), (TPoint{1, 1}));

    TTxMarginRect m;
    // A floating toolbar has margins; a docked one has none.
    Theme->ViewMargins(VT_TOOLBAR | VT_FLOATING, m);
    EXPECT_EQ(m, (TTxMarginRect{4, 4, 2, 1}));
    Theme->ViewMargins(VT_TOOLBAR, m);
    EXPECT_EQ(m, TTxMarginRect{});
    // Kind 2 gives margins on two sides only; kind 7 gives none at all.
    Theme->ThemeMargins(2, m);
    EXPECT_EQ(m, (TTxMarginRect{0, 0, 2, 2}));
    Theme->ThemeMargins(7, m);
    EXPECT_EQ(m, TTxMarginRect{});

    TPoint b;
    // Popup menus get 3 pixels of border, list popups 1 and docked toolbars 2; a sizable floating
    // dock panel and a floating toolbar take the system's frame sizes instead, and a status bar
    // none.
    Theme->ViewBorder(VT_POPUPMENU, b);
    EXPECT_EQ(b, (TPoint{3, 3}));
    Theme->ViewBorder(VT_LISTPOPUP, b);
    EXPECT_EQ(b, (TPoint{1, 1}));
    Theme->ViewBorder(VT_TOOLBAR, b);
    EXPECT_EQ(b, (TPoint{2, 2}));
    Theme->ViewBorder(VT_DOCKPANEL | VT_FLOATING | VT_SIZABLE, b);
    EXPECT_EQ(b, (TPoint{GetSystemMetrics(SM_CXSIZEFRAME), GetSystemMetrics(SM_CYSIZEFRAME)}));
    Theme->ViewBorder(VT_TOOLBAR | VT_FLOATING, b);
    EXPECT_EQ(b, (TPoint{GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)}));
    Theme->ViewBorder(VT_STATUSBAR, b);
    EXPECT_EQ(b, (TPoint{0, 0}));
}

TEST_F(TxDefault, ClassicColoursAndMargins) {
    // Forces classic drawing until the scope ends.
    TVisualStylesScope classic(false);
    auto* theme = static_cast<TTxDefaultTheme*>(Theme);
    EXPECT_EQ(theme->GetToolbarColor(), gcl::clBtnFace);
    // The dock panel colour is button face blended toward window colour with weight 64.
    EXPECT_EQ(theme->GetDockPanelColor(), BlendColorNearest(gcl::clBtnFace, gcl::clWindow, 64));
    EXPECT_EQ(Theme->ViewColor(VT_TOOLBAR), gcl::clBtnFace);
    EXPECT_EQ(Theme->ViewColor(VT_LISTPOPUP), gcl::clWindow);
    EXPECT_EQ(Theme->ViewColor(VT_POPUPMENU), MenuColor);
    EXPECT_EQ(Theme->ViewColor(VT_TOOLBOXPOPUP), gcl::clBtnFace);
    // A view type of 0 falls back to the button face.
    EXPECT_EQ(Theme->ViewColor(0), gcl::clBtnFace);
    TTxMarginRect m;
    Theme->ThemeMargins(3, m);
    // In classic mode kinds 3 and 1 get these margins.
    EXPECT_EQ(m, (TTxMarginRect{1, 3, 1, 1}));
    Theme->ThemeMargins(1, m);
    EXPECT_EQ(m, (TTxMarginRect{2, 2, 2, 2}));

    TTxItemInfo hot = Item(VT_POPUPMENU);
    hot.HoverKind = 2;
    // A hot popup menu item is highlighted; with IO_TOOLBARSTYLE it takes the menu colour and
    // button text instead.
    EXPECT_EQ(Theme->ItemColor(hot), gcl::clHighlight);
    EXPECT_EQ(Theme->ItemTextColor(hot), gcl::clHighlightText);
    hot.ItemOptions = IO_TOOLBARSTYLE;
    EXPECT_EQ(Theme->ItemColor(hot), MenuColor);
    EXPECT_EQ(Theme->ItemTextColor(hot), gcl::clBtnText);
    TTxItemInfo bar = Item(VT_MENUBAR);
    // A menu bar without IO_APPACTIVE draws grey text.
    EXPECT_EQ(Theme->ItemTextColor(bar), gcl::clGrayText);  // application inactive
    bar.ItemOptions = IO_APPACTIVE;
    EXPECT_EQ(Theme->ItemTextColor(bar), MenuTextColor);
    // A disabled popup item gets grey text.
    EXPECT_EQ(Theme->ItemTextColor(Item(VT_POPUPMENU, false)), gcl::clGrayText);
}

namespace {

// Runs every paint operation of the theme into a bitmap.
void PaintEverything(TTxTheme* theme, TPaintTarget& t) {
    // Every operation paints into overlapping rectangles of one target, so later ones draw over
    // earlier ones; only the total is checked afterwards.
    TCanvas* c = t.Canvas();
    const TRect r{2, 2, 40, 24};
    // The custom deleter releases the image list through Free when the function returns.
    std::unique_ptr<gcl::TImageList, void (*)(gcl::TImageList*)> images(gcl::TImageList::CreateSize(16, 16),
                                                                      [](gcl::TImageList* p) { p->Free(); });
    gcl::TBitmap bmp;
    bmp.SetPixelFormat(gcl::pf24bit);
    bmp.SetSize(16, 16);
    bmp.GetCanvas()->GetBrush()->SetColor(0x0080FF);
    bmp.GetCanvas()->FillRect(TRect{2, 2, 14, 14});
    // One 16 by 16 image holding a filled 12 by 12 square; black is the mask colour, so its border
    // is transparent.
    images->AddMasked(&bmp, 0x000000);
    // Six view types by eight states by four parts: 192 combinations of item fields.
    for (uint32_t vt : {VT_TOOLBAR, VT_TOOLBAR | VT_OPAQUE, VT_MENUBAR, VT_POPUPMENU, VT_LISTPOPUP, VT_CHEVRONPOPUP})
        for (int state = 0; state < 8; ++state)
            for (uint8_t part = 0; part < 4; ++part) {
                // State bits: bit 0 disables the item and makes it a radio item; bit 1 gives hover
                // kind 2, otherwise bit 2 gives hover kind 1; bit 2 also selects it. State 4 alone
                // is pushed, state 6 vertical, state 3 a designing toolbar-style item; so state 6
                // is enabled, hover 2, selected and vertical.
                TTxItemInfo i = Item(vt, (state & 1) == 0);
                i.HoverKind = (state & 2) ? 2 : (state & 4) ? 1 : 0;
                i.Pushed = state == 4;
                i.Selected = (state & 4) != 0;
                // The part sets the popup-parent value 0 to 3; part 1 adds submenu and combo
                // options, part 2 an image width of 16.
                i.IsPopupParent = part;
                i.IsVertical = state == 6;
                i.ItemOptions = (state & 1 ? IO_RADIO : 0) | (part == 1 ? IO_SUBMENUITEM | IO_COMBO : 0) |
                                (state == 3 ? IO_TOOLBARSTYLE | IO_DESIGNING : 0);
                i.ImageWidth = part == 2 ? 16 : 0;
                i.PopupMargin = 20;
                theme->PaintButton(c, r, i);
                // State 5 leaves the font colour clNone, so the theme picks the caption colour.
                c->GetFont()->SetColor(state == 5 ? clNone : gcl::clBtnText);
                theme->PaintCaption(c, r, i, "&Caption", DT_SINGLELINE, state == 6);
                theme->PaintCheckMark(c, r, i);
                theme->PaintChevron(c, r, i);
                theme->PaintDropDownArrow(c, r, i);
                theme->PaintControlFrame(c, r, i);
                theme->PaintImage(c, r, i, images.get(), 0);
                theme->PaintMDIButton(c, r, i, part);
                theme->PaintMenuItem(c, r, i);
                theme->PaintSeparator(c, r, i, state & 1, state & 2);
                TTxEditFrameInfo edit;
                edit.RightBtnWidth = 13;
                // Odd parts give a spin button, even parts a drop-down, with state * 2 as its
                // second value.
                edit.RightBtnInfo = TTxEditButtonInfo{part % 2 ? EBT_SPIN : EBT_DROPDOWN,
                                                      static_cast<uint32_t>(state) * 2};
                theme->PaintEditFrame(c, r, i, edit);
                theme->PaintEditButton(c, TRect{20, 2, 33, 24}, i, TTxEditButtonInfo{EBT_SPIN, 1u << part});
                // Frame control kinds 1 and 2 alternate with the state, and state * 4 + part walks
                // the values 0 to 31.
                theme->PaintFrameControl(c, TRect{2, 2, 15, 15}, 1 + state % 2, state * 4 + part, 0);
                theme->PaintBackground(c, r, r, TRect{0, 0, 20, 20}, 0x123456, state == 1, vt);
            }
    // After the item loop: status bar parts 0 to 3, page scroll directions 1 to 4, dock background
    // positions 0 to 4, and one popup frame per popup view type.
    for (int part = 0; part < 4; ++part) theme->PaintStatusBarPart(c, TRect{0, 0, 60, 18}, part);
    for (int dir = 1; dir <= 4; ++dir) theme->PaintPageScrollButton(c, TRect{0, 0, 16, 12}, dir, dir % 2);
    for (int pos = 0; pos < 5; ++pos) theme->PaintDockBackground(c, TRect{0, 0, 60, 30}, TRect{0, 0, 60, 30}, pos);
    for (uint32_t vt : {VT_POPUPMENU, VT_LISTPOPUP, VT_TOOLBOXPOPUP, VT_CHEVRONPOPUP}) {
        TTxPopupFrameInfo p;
        p.ViewType = vt;
        theme->PaintPopupFrame(c, TRect{0, 0, 60, 40}, p);
    }
    // Three drag handle styles by four close button states; style 1 is vertical.
    for (int style = 0; style < 3; ++style)
        for (uint32_t close : {0u, 1u, 3u, 5u}) {
            TTxToolbarFrameInfo tb;
            tb.AllowDrag = true;
            tb.BorderStyle = 1;
            tb.BorderSize = {2, 2};
            tb.ClientWidth = 50;
            tb.ClientHeight = 22;
            tb.DragHandleStyle = style;
            tb.CloseButtonState = close;
            tb.IsVertical = style == 1;
            theme->PaintToolbarFrame(c, TRect{0, 0, 70, 26}, tb);
            TTxPanelCaptionInfo pc;
            // Copies tb into the TTxToolbarFrameInfo part of pc only, leaving the panel's own
            // fields at their defaults until they are set.
            static_cast<TTxToolbarFrameInfo&>(pc) = tb;
            pc.DragHandleStyle = 1;
            pc.Caption = "Panel";
            theme->PaintPanelCaptionArea(c, TRect{0, 0, 70, 50}, pc);
            TTxFloatingFrameInfo ff;
            ff.ShowCaption = style != 2;
            ff.BorderSize = {3, 3};
            ff.ClientWidth = 60;
            ff.ClientHeight = 40;
            ff.CloseButtonState = close;
            ff.RedrawPart = 7;
            // Active only where bit 1 of the close state is set: close 3 is active, 0, 1 and 5 are
            // not.
            ff.Active = close & 2;
            ff.Caption = "Floating";
            theme->PaintFloatingFrame(c, TRect{0, 0, 66, 46}, ff);
        }
}

} // namespace

TEST_F(TxDefault, EveryOperationPaintsInBothModes) {
    // Classic first, then visual styles.
    for (bool styles : {false, true}) {
        TVisualStylesScope mode(styles);
        EXPECT_EQ(VisualStylesOn, styles);
        TPaintTarget t(80, 60);
        PaintEverything(Theme, t);
        // 0x00FF00FF is the target's untouched background; more than 100 changed pixels shows the
        // operations painted something in this mode.
        EXPECT_GT(t.CountNot(TRect{0, 0, 80, 60}, 0x00FF00FF), 100) << styles;
    }
}

TEST_F(TxDefault, ClassicArrowCheckAndChevronPixels) {
    TVisualStylesScope classic(false);
    // Sys resolves a system colour to the RGB actually painted; the green face makes painted
    // pixels stand out.
    const TColor text = Sys(gcl::clBtnText), face = 0x00FF00;
    TPaintTarget t(20, 20, face);
    // Drop-down arrow: centre (10, 9); a filled triangle (8, 9) (12, 9) (10, 11).
    TTxItemInfo i = Item(VT_TOOLBAR);
    Theme->PaintDropDownArrow(t.Canvas(), TRect{0, 0, 20, 20}, i);
    // The arrow's wide row is y = 9 from x = 8 to 12; (10, 12), (7, 9) and (10, 8) show it reaches
    // no further.
    for (int x = 8; x <= 12; ++x) EXPECT_EQ(t.Pixel(x, 9), text) << x;
    EXPECT_EQ(t.Pixel(10, 11), text);
    EXPECT_EQ(t.Pixel(10, 12), face);
    EXPECT_EQ(t.Pixel(7, 9), face);
    EXPECT_EQ(t.Pixel(10, 8), face);
    // Pushed moves it by (1, 1); the arrow part of a split button does not.
    t.Fill(face);
    i.Pushed = true;
    // Pushed shifts every pixel by (1, 1): (9, 10) is now text, while (8, 9), the old left end, is
    // face.
    Theme->PaintDropDownArrow(t.Canvas(), TRect{0, 0, 20, 20}, i);
    EXPECT_EQ(t.Pixel(9, 10), text);
    EXPECT_EQ(t.Pixel(8, 9), face);
    // Disabled: a highlight copy at (+1, +1), then the shadow copy in place.
    t.Fill(face);
    i = Item(VT_TOOLBAR, false);
    Theme->PaintDropDownArrow(t.Canvas(), TRect{0, 0, 20, 20}, i);
    // The shadow copy sits where the enabled arrow was; the highlight copy's tip is (10, 11) + (1,
    // 1) = (11, 12).
    EXPECT_EQ(t.Pixel(8, 9), Sys(gcl::clBtnShadow));
    EXPECT_EQ(t.Pixel(11, 12), Sys(gcl::clBtnHighlight));

    // Check mark: centre (9, 10); its first stroke from (7, 9) to (9, 11).
    t.Fill(face);
    i = Item(VT_POPUPMENU);
    Theme->PaintCheckMark(t.Canvas(), TRect{0, 0, 20, 20}, i);
    // Four points on the mark's two strokes.
    EXPECT_EQ(t.Pixel(7, 9), text);
    EXPECT_EQ(t.Pixel(8, 10), text);
    EXPECT_EQ(t.Pixel(9, 11), text);
    EXPECT_EQ(t.Pixel(12, 8), text);
    EXPECT_EQ(t.Pixel(6, 10), Sys(gcl::clBtnHighlight));  // the highlight line under it
    i.Enabled = false;
    t.Fill(face);
    Theme->PaintCheckMark(t.Canvas(), TRect{0, 0, 20, 20}, i);
    EXPECT_EQ(t.Pixel(7, 9), Sys(gcl::clGrayText));
    // A disabled mark is a single grey copy with no highlight pixel anywhere.
    EXPECT_EQ(t.CountOf(TRect{0, 0, 20, 20}, Sys(gcl::clBtnHighlight)), 0);

    // Chevron: the glyph box starts 4 pixels below the top, 5 high, 8 wide.
    TPaintTarget c(20, 12, face);
    Theme->PaintChevron(c.Canvas(), TRect{0, 0, 20, 12}, Item(VT_TOOLBAR));
    static constexpr uint16_t Rows[5] = {0xCC, 0x66, 0x33, 0x66, 0xCC};
    // Centred: x0 = (0 + 20 + 1 - 8) / 2 = 6 and y0 = (4 + 9 + 1 - 5) / 2 = 4.
    const int x0 = (0 + 20 + 1 - 8) / 2, y0 = (4 + 9 + 1 - 5) / 2;
    // Column 0 reads bit 7 of its row value down to bit 0 for column 7; a set bit must be a text
    // pixel and a clear one anything else.
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 8; ++col)
            EXPECT_EQ(c.Pixel(x0 + col, y0 + row) == text, ((Rows[row] >> (7 - col)) & 1) != 0) << col << "," << row;
}

TEST_F(TxDefault, RadioDotEditFieldAndToolbarCross) {
    TVisualStylesScope classic(false);
    const TColor face = 0x00FF00;
    TPaintTarget t(20, 20, face);
    TTxItemInfo radio = Item(VT_POPUPMENU);
    radio.ItemOptions = IO_RADIO;
    Theme->PaintCheckMark(t.Canvas(), TRect{0, 0, 20, 20}, radio);
    // (10, 10) inside the dot is text; (10, 3) well outside it is untouched.
    EXPECT_EQ(t.Pixel(10, 10), Sys(gcl::clBtnText));  // the filled dot around (10, 10)
    EXPECT_EQ(t.Pixel(10, 3), face);
    EXPECT_GT(t.CountOf(TRect{0, 0, 20, 20}, Sys(gcl::clBtnHighlight)), 0);  // its ring

    // An edit frame without a button fills its field inside the frame only.
    TPaintTarget e(40, 20, face);
    TTxEditFrameInfo none;
    // A default TTxEditFrameInfo has no right button.
    Theme->PaintEditFrame(e.Canvas(), TRect{0, 0, 40, 20}, Item(VT_TOOLBAR), none);
    EXPECT_EQ(e.Pixel(20, 10), Sys(gcl::clWindow));
    // (38, 10) keeps button face and (39, 10) the untouched background, so the field fill stops
    // inside the frame.
    EXPECT_EQ(e.Pixel(38, 10), Sys(gcl::clBtnFace));  // the frame's own ring stays
    EXPECT_EQ(e.Pixel(39, 10), face);

    // The docked toolbar's close cross (7 x 7) in button text, centred in its square.
    TTxToolbarFrameInfo tb;
    tb.AllowDrag = true;
    tb.BorderSize = {0, 0};
    tb.ClientWidth = 40;
    tb.ClientHeight = 20;
    tb.CloseButtonState = CDBS_VISIBLE;
    TPaintTarget f(60, 20, face);
    // The brush matches the background, so anything the frame paints with the brush cannot be
    // mistaken for the cross.
    f.Canvas()->GetBrush()->SetColor(face);
    Theme->PaintToolbarFrame(f.Canvas(), TRect{0, 0, 60, 20}, tb);
    // The square is (0, 0)-(13, 13) less 2 at the right and bottom: the cross sits at (2, 2).
    static constexpr uint16_t Cross[7] = {0x00, 0xCC, 0x78, 0x30, 0x78, 0xCC, 0x00};
    // Same bit order as the chevron table, bit 7 for column 0; set bits must be button text.
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 7; ++col)
            EXPECT_EQ(f.Pixel(2 + col, 2 + row) == Sys(gcl::clBtnText), ((Cross[row] >> (7 - col)) & 1) != 0)
                << col << "," << row;
}

TEST_F(TxDefault, ClassicButtonFaces) {
    TVisualStylesScope classic(false);
    const TColor face = 0x00FF00;
    TPaintTarget t(24, 24, face);
    const TRect r{0, 0, 24, 24};
    TTxItemInfo i = Item(VT_TOOLBAR);
    Theme->PaintButton(t.Canvas(), r, i);
    // Neither hot, pushed nor selected, the button paints nothing.
    EXPECT_EQ(t.CountNot(r, face), 0);  // a plain button has no face
    i.HoverKind = 2;
    Theme->PaintButton(t.Canvas(), r, i);
    // Hot gives a raised edge: highlight at the top-left corner, shadow at the bottom-right.
    EXPECT_EQ(t.Pixel(0, 0), Sys(gcl::clBtnHighlight));  // raised
    EXPECT_EQ(t.Pixel(23, 23), Sys(gcl::clBtnShadow));
    t.Fill(face);
    i = Item(VT_TOOLBAR);
    i.Selected = true;  // checked, neither hot nor pushed: sunken and dithered
    Theme->PaintButton(t.Canvas(), r, i);
    EXPECT_EQ(t.Pixel(0, 0), Sys(gcl::clBtnShadow));
    // The dither alternates along a row and repeats on the diagonal, a checkerboard.
    EXPECT_NE(t.Pixel(5, 5), t.Pixel(6, 5));
    EXPECT_EQ(t.Pixel(5, 5), t.Pixel(6, 6));
    // A disabled, keyboard-selected menu caption is plain grey, not embossed.
    t.Fill(face);
    i = Item(VT_POPUPMENU, false);
    i.HoverKind = 1;
    // clNone lets the theme choose the caption colour.
    t.Canvas()->GetFont()->SetColor(clNone);
    // Hover kind 1 on a disabled popup item, the keyboard-selected case.
    Theme->PaintCaption(t.Canvas(), r, i, "W", DT_SINGLELINE, false);
    EXPECT_GT(t.CountOf(r, Sys(gcl::clGrayText)), 0);
    EXPECT_EQ(t.CountOf(r, Sys(gcl::clBtnHighlight)), 0);
}

// Under a high-contrast scheme a disabled item's caption is in the
// scheme's grey text, not embossed: the embossed copies, white and the
// scheme's grey, read as an enabled caption there.
TEST_F(TxDefault, DisabledCaptionsUnderAHighContrastSchemeAreInItsGreyText) {
    THighContrastBlack scheme;
    // Installs the black scheme as the system colour service until the test ends.
    gcl::ServiceOverride<gcl::ISysColorService> use(gcl::SysColorService(), scheme);
    TVisualStylesScope classic(false);
    // Confirms the scheme counts as high contrast before anything below depends on it.
    ASSERT_TRUE(gcl::HighContrastColors());
    TPaintTarget t(40, 24, RGB(0, 0, 0));
    const TRect r{0, 0, 40, 24};
    TTxItemInfo i = Item(VT_TOOLBAR, false);
    t.Canvas()->GetFont()->SetColor(clNone);
    Theme->PaintCaption(t.Canvas(), r, i, "WW", DT_SINGLELINE, false);
    // More than four green pixels: the caption is in the scheme's grey text, and neither the grey
    // shadow nor a white highlight copy appears.
    EXPECT_GT(t.CountOf(r, RGB(0, 255, 0)), 4);
    EXPECT_EQ(t.CountOf(r, RGB(128, 128, 128)), 0);
    EXPECT_EQ(t.CountOf(r, RGB(255, 255, 255)), 0);
}

// Under a high-contrast scheme a checked button's face is the scheme's
// highlight and its caption the highlight text, on plain and opaque bars:
// the classic dither of the scheme's black and white hid the caption.
TEST_F(TxDefault, CheckedButtonsUnderAHighContrastSchemeAreHighlighted) {
    THighContrastBlack scheme;
    gcl::ServiceOverride<gcl::ISysColorService> use(gcl::SysColorService(), scheme);
    TVisualStylesScope classic(false);
    // Plain and opaque toolbars must behave alike.
    for (uint32_t view : {uint32_t{VT_TOOLBAR}, uint32_t{VT_TOOLBAR | VT_OPAQUE}}) {
        SCOPED_TRACE(view);
        TPaintTarget t(40, 24, RGB(0, 0, 0));
        const TRect r{0, 0, 40, 24};
        TTxItemInfo i = Item(view);
        i.Selected = true;
        i.ItemOptions = IO_TOOLBARSTYLE;
        Theme->PaintButton(t.Canvas(), r, i);
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        // More than three quarters of the 32 by 16 inner area, 384 of 512 pixels, must be the
        // system highlight.
        EXPECT_GT(t.CountOf(TRect{4, 4, 36, 20}, highlight), 32 * 16 * 3 / 4) << "no highlight";
        t.Canvas()->GetFont()->SetColor(clNone);
        Theme->PaintCaption(t.Canvas(), r, i, "WW", DT_SINGLELINE | DT_CENTER | DT_VCENTER, false);
        // Highlight text falls to the scheme's default white, so white pixels inside are the
        // caption.
        EXPECT_GT(t.CountOf(TRect{4, 4, 36, 20}, RGB(255, 255, 255)), 4) << "no caption in the highlight text";
        // Hot, it is the plain raised button again.
        i.HoverKind = 2;
        TPaintTarget hot(40, 24, RGB(0, 0, 0));
        Theme->PaintButton(hot.Canvas(), r, i);
        // Once hot, no highlight pixel is painted anywhere.
        EXPECT_EQ(hot.CountOf(r, highlight), 0);
    }
}

// Opaque and designing buttons ask the system for their outline; an empty or
// inverted rectangle (a squeezed item, or a menu item's image column painted
// into a rectangle shorter than nothing) must not reach that request, while a
// real button keeps its filled outline.
TEST_F(TxDefault, StyledButtonOutlineOnlyForRealRectangles) {
    TVisualStylesScope styles(true);
    // Skipped where visual styles cannot be turned on.
    if (!VisualStylesOn) GTEST_SKIP() << "no visual styles here";
    const TColor face = 0x00FF00;
    TPaintTarget t(96, 96, face);
    // Two kinds of styled button, four popup-parent values and five rectangles with zero or
    // negative width or height; no pixel is checked, the calls only have to return.
    for (uint32_t view : {VT_TOOLBAR | VT_OPAQUE, VT_TOOLBAR})
        for (int popupParent = 0; popupParent < 4; ++popupParent)
            for (TRect r : {TRect{10, 10, 40, 4}, TRect{10, 10, 40, 10}, TRect{10, 10, 10, 30}, TRect{10, 10, 2, 4},
                            TRect{11, 10, 11, 4}}) {
                TTxItemInfo i = Item(view);
                i.Pushed = i.Selected = true;
                i.IsPopupParent = static_cast<uint8_t>(popupParent);
                // Opaque buttons need no option; the plain toolbar button is made a designing one,
                // the other kind that asks for an outline.
                i.ItemOptions = view & VT_OPAQUE ? 0 : IO_DESIGNING;
                Theme->PaintButton(t.Canvas(), r, i);
                // PaintMenuItem then works from the same empty rectangle with a 16-wide image
                // column and a margin of 22.
                i.ImageWidth = 16;
                i.PopupMargin = 22;
                Theme->PaintMenuItem(t.Canvas(), r, i);
            }
    // An opaque button of some size is still filled with the toolbar colour
    // inside the outline the system gives.
    t.Fill(face);
    const TRect r{2, 2, 40, 24};
    TTxItemInfo i = Item(VT_TOOLBAR | VT_OPAQUE);
    i.Enabled = false;
    Theme->PaintButton(t.Canvas(), r, i);
    // 38 by 22 is 836 pixels; more than 418 must be the resolved toolbar colour.
    EXPECT_GT(t.CountOf(r, Sys(static_cast<TTxDefaultTheme*>(Theme)->GetToolbarColor())), r.Width() * r.Height() / 2);
    // The two rows above the rectangle stay untouched.
    EXPECT_EQ(t.CountNot(TRect{0, 0, 96, 2}, face), 0);
}

TEST_F(TxDefault, Frames) {
    for (bool styles : {false, true}) {
        TVisualStylesScope mode(styles);
        // A list popup's frame: window-frame then window colour, flat menus or not.
        for (int style : {0, 2}) {
            ThemeManager()->SetMenuStyle(style);
            TPaintTarget t(30, 20);
            TTxPopupFrameInfo p;
            p.ViewType = VT_LISTPOPUP;
            Theme->PaintPopupFrame(t.Canvas(), TRect{0, 0, 30, 20}, p);
            EXPECT_EQ(t.Pixel(0, 0), Sys(gcl::clWindowFrame));
            EXPECT_EQ(t.Pixel(1, 1), Sys(gcl::clWindow));
            EXPECT_EQ(t.Pixel(2, 2), Sys(gcl::clWindow));
            // (3, 3) is left as the target's background, so the frame is three pixels deep.
            EXPECT_EQ(t.Pixel(3, 3), 0x00FF00FF);
        }
        // The menu style is a theme manager setting, so it is put back to 0 for the tests that
        // follow.
        ThemeManager()->SetMenuStyle(0);

        // A toolbar that may not be dragged: no handle, no close button.
        TTxToolbarFrameInfo tb;
        tb.BorderSize = {2, 2};
        tb.ClientWidth = 50;
        tb.ClientHeight = 22;
        tb.CloseButtonState = CDBS_VISIBLE;
        TPaintTarget a(54, 26), b(54, 26);
        a.Canvas()->GetBrush()->SetColor(0x00FF00);
        b.Canvas()->GetBrush()->SetColor(0x00FF00);
        Theme->PaintToolbarFrame(a.Canvas(), TRect{0, 0, 54, 26}, tb);
        // Without AllowDrag nothing differs from the brush colour anywhere.
        EXPECT_EQ(a.CountNot(TRect{0, 0, 54, 26}, 0x00FF00), 0) << styles;
        tb.AllowDrag = true;
        Theme->PaintToolbarFrame(b.Canvas(), TRect{0, 0, 54, 26}, tb);
        // With AllowDrag something is drawn in the strip just inside the left border.
        EXPECT_GT(b.CountNot(TRect{2, 2, 16, 24}, 0x00FF00), 0) << styles;

        // A floating redraw of the close button alone leaves frame and caption as they were.
        TTxFloatingFrameInfo ff;
        ff.ShowCaption = true;
        ff.BorderSize = {3, 3};
        ff.ClientWidth = 80;
        ff.ClientHeight = 40;
        ff.CloseButtonState = CDBS_VISIBLE;
        // Only the close button is asked to repaint.
        ff.RedrawPart = RP_CLOSEBUTTON;
        ff.Caption = "Tools";
        TPaintTarget f(86, 46);
        Theme->PaintFloatingFrame(f.Canvas(), TRect{0, 0, 86, 46}, ff);
        TRect close;
        CalcFloatingCloseButtonRect(ff, true, close);
        // Every changed pixel of the whole frame lies inside the close button's rectangle, and at
        // least one must change.
        EXPECT_EQ(f.CountNot(TRect{0, 0, 86, 46}, 0x00FF00FF), f.CountNot(close, 0x00FF00FF)) << styles;
        EXPECT_GT(f.CountNot(close, 0x00FF00FF), 0) << styles;
    }
}

namespace {

// A test form whose surface the current theme paints: a docked toolbar's
// frame, buttons in every state, a popup frame with a panel caption, a
// status bar.
class TThemeShowcase : public gcl::TCustomControl {
    GCL_CLASS(TThemeShowcase, gcl::TCustomControl)
protected:
    // The owner is passed straight on to TCustomControl.
    explicit TThemeShowcase(gcl::TComponent* owner) : TCustomControl(owner) {}
    void Paint() override {
        TCanvas* c = GetCanvas();
        // Paints with whichever theme is current, in whichever visual style mode is in force.
        TTxTheme* theme = CurrentTheme;
        const TRect all = GetClientRect();
        c->GetBrush()->SetColor(gcl::clWindow);
        c->FillRect(all);
        // Docked toolbar with a drag handle and close button.
        TTxToolbarFrameInfo tb;
        tb.AllowDrag = true;
        tb.BorderStyle = 1;
        tb.BorderSize = {2, 2};
        tb.ClientWidth = 200;
        tb.ClientHeight = 24;
        tb.CloseButtonState = CDBS_VISIBLE | CDBS_HOT;
        c->GetBrush()->SetColor(theme->ViewColor(VT_TOOLBAR));
        // A frame paints in window coordinates, from (0, 0).
        POINT old;
        // The frame paints from (0, 0), so the viewport origin moves to (10, 10) to place it and
        // is restored before the buttons are drawn.
        SetViewportOrgEx(c->GetHandle(), 10, 10, &old);
        theme->PaintToolbarFrame(c, TRect{0, 0, 218, 28}, tb);
        SetViewportOrgEx(c->GetHandle(), old.x, old.y, nullptr);
        static const char* Names[5] = {"Nrm", "Hot", "Psh", "Chk", "Dis"};
        // Five buttons 38 wide every 40 pixels from x = 28: s = 1 and 2 are hot, 2 also pushed, 3
        // selected and 4 disabled.
        for (int s = 0; s < 5; ++s) {
            TTxItemInfo i;
            i.ViewType = VT_TOOLBAR;
            i.ItemOptions = IO_TOOLBARSTYLE;
            i.Enabled = s != 4;
            i.HoverKind = s == 1 || s == 2 ? 2 : 0;
            i.Pushed = s == 2;
            i.Selected = s == 3;
            const TRect r{28 + s * 40, 12, 28 + s * 40 + 38, 12 + 24};
            theme->PaintButton(c, r, i);
            c->GetFont()->SetColor(clNone);
            theme->PaintCaption(c, r, i, Names[s], DT_CENTER | DT_VCENTER | DT_SINGLELINE, false);
        }
        TTxItemInfo split;
        split.ViewType = VT_TOOLBAR;
        split.Enabled = true;
        split.HoverKind = 2;
        // A hot split button with popup-parent value 3, then a chevron beside it with both
        // cleared.
        split.IsPopupParent = 3;
        theme->PaintButton(c, TRect{230, 12, 242, 36}, split);
        TTxItemInfo chevron = split;
        chevron.IsPopupParent = 0;
        chevron.HoverKind = 0;
        theme->PaintChevron(c, TRect{244, 12, 258, 36}, chevron);

        // A popup menu's frame, its items, a separator and check marks.
        const TRect popup{20, 60, 170, 160};
        TTxPopupFrameInfo pf;
        pf.ViewType = VT_POPUPMENU;
        theme->PaintPopupFrame(c, popup, pf);
        c->GetBrush()->SetColor(theme->ViewColor(VT_POPUPMENU));
        // The popup's inside, inset by the 3-pixel popup menu border the metrics test expects, is
        // filled with the popup's view colour.
        c->FillRect(TRect{popup.Left + 3, popup.Top + 3, popup.Right - 3, popup.Bottom - 3});
        for (int row = 0; row < 4; ++row) {
            TTxItemInfo i;
            i.ViewType = VT_POPUPMENU;
            i.Enabled = row != 3;
            i.HoverKind = row == 1 ? 2 : 0;
            i.Selected = row == 2;
            i.ItemOptions = row == 0 ? IO_SUBMENUITEM : 0;
            i.PopupMargin = 22;
            // Rows 20 high every 22 pixels from 4 below the popup's top; row 0 has a submenu, row
            // 1 is hot, row 2 selected and row 3 disabled.
            const TRect r{popup.Left + 3, popup.Top + 4 + row * 22, popup.Right - 3, popup.Top + 4 + row * 22 + 20};
            theme->PaintMenuItem(c, r, i);
            // The selected row gets a check mark in a 22-wide column; captions start 28 pixels in.
            if (i.Selected) theme->PaintCheckMark(c, TRect{r.Left, r.Top, r.Left + 22, r.Bottom}, i);
            c->GetFont()->SetColor(clNone);
            theme->PaintCaption(c, TRect{r.Left + 28, r.Top, r.Right, r.Bottom}, i,
                                row == 3 ? "Disabled" : "Menu item", DT_VCENTER | DT_SINGLELINE, false);
        }
        // A docked panel's caption and a status bar.
        TTxPanelCaptionInfo pc;
        pc.IsVertical = true;
        pc.DragHandleStyle = 1;
        pc.CloseButtonState = CDBS_VISIBLE;
        pc.Caption = "Lists";
        theme->PaintPanelCaptionArea(c, TRect{190, 60, 300, 160}, pc);
        for (int k = 0; k < 2; ++k)
            theme->PaintFrameControl(c, TRect{200 + k * 20, 130, 213 + k * 20, 143}, 1 + k, PFS_CHECKED, 0);
        // The status bar is the bottom 22 pixels: part 0 across all of it, part 1 on the left and
        // part 3 in the last 18 pixels.
        const TRect status{0, all.Bottom - 22, all.Right, all.Bottom};
        theme->PaintStatusBarPart(c, status, 0);
        theme->PaintStatusBarPart(c, TRect{2, status.Top + 2, 150, status.Bottom}, 1);
        theme->PaintStatusBarPart(c, TRect{status.Right - 18, status.Top + 3, status.Right, status.Bottom}, 3);
    }
};
GCL_IMPLEMENT_CLASS(TThemeShowcase)

} // namespace

TEST_F(TxDefault, ShowcaseScreenshotInBothModes) {
    // Styled first, then classic, each pass with its own form and screenshot file.
    for (bool styles : {true, false}) {
        TVisualStylesScope mode(styles);
        // The form is freed at the end of each pass.
        auto* form = gcl::TForm::Create(nullptr, 0);
        form->SetBounds(40, 40, 330, 230);
        form->SetCaption(styles ? "Default theme (visual styles)" : "Default theme (classic)");
        auto* showcase = TThemeShowcase::Create(form);
        showcase->SetParent(form);
        showcase->SetAlign(gcl::alClient);
        form->Show();
        // The popup's shadow, under Wine's layered windows.
        RECT wr;
        GetWindowRect(showcase->GetHandle(), &wr);
        // The showcase's popup rectangle, moved into screen coordinates by the control's window
        // rectangle.
        const TRect popup{wr.left + 20, wr.top + 60, wr.left + 170, wr.top + 160};
        TShadows shadows(TRect{}, popup, 4, 61, LowColorDepth);
        // Shown at the top of the z-order so the screenshot catches it.
        shadows.Show(HWND_TOP);
        // Lets pending messages, painting included, run before the capture.
        PumpMessages(300);
        const int changes = SaveWindowScreenshot(form->GetHandle(), styles ? "theming_default_styled.bmp"
                                                                           : "theming_default_classic.bmp");
        // More than 20 changes is taken to mean the window was painted.
        EXPECT_GT(changes, 20) << styles;
        form->Free();
    }
}
