// Shared theme drawing routines: the gradient fill with and without
// msimg32, the three-stop face, the cut-corner frames, and the stock
// glyph bitmap the themes load.
#include <gtest/gtest.h>
#include "gcl/rtl/WinApi.h"

#include <cstring>
#include <memory>

#include "ThemeTestSupport.h"
#include "themes/ThemePaint.h"

using namespace qelvo;
using gcl::TColor;
using gcl::TRect;
using qelvo::test::PixelCanvas;
using qelvo::test::TFixedSysColors;
using qelvo::test::TGdiObjectCounter;

using qelvo::test::Back;

namespace {

// Builds a grey whose three channels all equal v, so Grey(25) is RGB(25, 25, 25); the gradient
// expectations below are written as such greys.
TColor Grey(int v) { return static_cast<TColor>(RGB(v, v, v)); }

TEST(ThemePaintGradient, FallbackStepsFromOnePastStartToExactlyEnd) {
    // The scope sends gradients through the line-by-line fallback instead of msimg32 for the rest
    // of this test.
    TGradientFallbackScope fallback;
    PixelCanvas canvas(20, 20, Back);
    // A 4 by 10 vertical fill given white then black: the expectations show it starting from the
    // second colour and reaching the first, with row k at 255 * (k + 1) / 10, so row 0 is 25, not
    // 0, and row 9 is exactly 255.
    GradientFillCanvas(canvas.Canvas(), TRect{2, 3, 6, 13}, 0xFFFFFF, 0x000000, true);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(canvas.Pixel(2, 3 + k), Grey(255 * (k + 1) / 10)) << "row " << k;
        EXPECT_EQ(canvas.Pixel(5, 3 + k), Grey(255 * (k + 1) / 10)) << "row " << k;
    }
    // 40 is the 4 by 10 rectangle itself, so nothing is painted outside it.
    EXPECT_EQ(canvas.CountNot(TRect{0, 0, 20, 20}, Back), 40);

    canvas.Fill(Back);
    // Horizontal, three columns: column k gets (k + 1) / 3 of each channel of RGB(30, 60, 90), so
    // column 0 is (10, 20, 30), and both rows of a column match.
    GradientFillCanvas(canvas.Canvas(), TRect{0, 0, 3, 2}, RGB(30, 60, 90), RGB(0, 0, 0), false);
    EXPECT_EQ(canvas.Pixel(0, 1), RGB(10, 20, 30));
    EXPECT_EQ(canvas.Pixel(1, 0), RGB(20, 40, 60));
    EXPECT_EQ(canvas.Pixel(2, 1), RGB(30, 60, 90));
    // A falling channel truncates toward zero from the start colour.
    canvas.Fill(Back);
    // Called directly, the fallback runs from its first colour to its second: red is 100 + (0 -
    // 100) * (k + 1) / 3, where -33.3 truncates to -33 giving 67, then 34, then exactly 0.
    GradientFillFallback(canvas.DC(), TRect{0, 0, 3, 1}, RGB(100, 0, 0), RGB(0, 0, 0), false);
    EXPECT_EQ(canvas.Pixel(0, 0), RGB(67, 0, 0));
    EXPECT_EQ(canvas.Pixel(1, 0), RGB(34, 0, 0));
    EXPECT_EQ(canvas.Pixel(2, 0), RGB(0, 0, 0));
}

TEST(ThemePaintGradient, EmptyAndNegativeRectanglesDrawNothing) {
    // Each degenerate rectangle is tried once through the fallback and once through msimg32.
    for (bool fallback : {true, false}) {
        std::unique_ptr<TGradientFallbackScope> scope;
        // The unique_ptr keeps the fallback scope alive only for this pass of the loop; it ends
        // before the msimg32 pass starts.
        if (fallback) scope = std::make_unique<TGradientFallbackScope>();
        PixelCanvas canvas(10, 10, Back);
        // Zero width, zero height, negative width, negative height, and both negative.
        const TRect cases[] = {{5, 5, 5, 8}, {5, 5, 8, 5}, {6, 6, 2, 9}, {2, 6, 9, 2}, {8, 8, 1, 1}};
        for (const TRect& r : cases) {
            GradientFillCanvas(canvas.Canvas(), r, 0xFFFFFF, 0, true);
            GradientFillCanvas(canvas.Canvas(), r, 0xFFFFFF, 0, false);
            PaintThreeStopGradient(canvas.Canvas(), r, true, true, true);
            PaintThreeStopGradient(canvas.Canvas(), r, false, false);
        }
        // Any pixel off the background would mean some routine painted for a rectangle with no
        // area.
        EXPECT_EQ(canvas.CountNot(TRect{0, 0, 10, 10}, Back), 0) << "fallback " << fallback;
    }
}

TEST(ThemePaintGradient, SystemColoursAreResolvedBeforeInterpolation) {
    // Pins the system colours for this test, so clBtnFace resolves to a known grey.
    TFixedSysColors colors;
    colors.Set(COLOR_BTNFACE, RGB(100, 100, 100));
    TGradientFallbackScope fallback;
    PixelCanvas canvas(4, 4, Back);
    // Two columns by four rows, vertical, from black up to the button face: row 0 is 100 * 1 / 4 =
    // 25 and row 3 is 100, which holds only if clBtnFace became RGB(100, 100, 100) before the
    // steps were computed.
    GradientFillCanvas(canvas.Canvas(), TRect{0, 0, 2, 4}, gcl::clBtnFace, 0x000000, true);
    EXPECT_EQ(canvas.Pixel(0, 0), Grey(25));
    EXPECT_EQ(canvas.Pixel(1, 3), Grey(100));
}

// The end colour comes first: (white, silver) runs from silver at the top
// to white at the bottom, through msimg32 and through the fallback alike.
TEST(ThemePaintGradient, EndColourComesFirstInGradientFillCanvas) {
    // msimg32 first, then the fallback, both held to the same expectations.
    for (bool fallback : {false, true}) {
        std::unique_ptr<TGradientFallbackScope> scope;
        if (fallback) scope = std::make_unique<TGradientFallbackScope>();
        PixelCanvas canvas(8, 64, Back);
        GradientFillCanvas(canvas.Canvas(), TRect{0, 0, 8, 64}, gcl::clWhite, gcl::clSilver, true);
        const TColor top = canvas.Pixel(3, 0), bottom = canvas.Pixel(3, 63);
        // Only the red channel is read; the tolerance of 2 around silver's 0xC0 and the floor of
        // 0xFC for white let both implementations' rounding pass.
        EXPECT_LE(std::abs((top & 0xFF) - 0xC0), 2) << "fallback " << fallback;
        EXPECT_GE(bottom & 0xFF, 0xFC) << "fallback " << fallback;
        // Each row is at least as light as the one above it, so the gradient never steps back.
        for (int y = 1; y < 64; ++y) EXPECT_GE(canvas.Pixel(3, y) & 0xFF, canvas.Pixel(3, y - 1) & 0xFF);
    }
}

TEST(ThemePaintGradient, BindsGradientFillOnceAndTheSeamForcesTheFallback) {
    // Binds the function pointers GradientFillEntry and GradientRectEntry; the copies taken next
    // are what the scope below must put back.
    BindGradientFill();
    const TGradientFillEntry bound = GradientFillEntry;
    const TGradientRectEntry boundRect = GradientRectEntry;
    EXPECT_EQ(boundRect, &GradientFillRect) << "msimg32 exports GradientFill under Wine";
    PixelCanvas canvas(4, 4, Back);
    // Two vertices, black at (0, 0) and near-white at (4, 4); TRIVERTEX channels are 16-bit, so
    // 0xFF00 carries 255 in its high byte, and the GRADIENT_RECT pairs vertex 0 with vertex 1.
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {4, 4, 0xFF00, 0xFF00, 0xFF00, 0}};
    GRADIENT_RECT mesh{0, 1};
    // The bound entry really fills and returns TRUE.
    EXPECT_TRUE(GradientFillEntry(canvas.DC(), v, 2, &mesh, 1, GRADIENT_FILL_RECT_V));
    {
        TGradientFallbackScope fallback;
        EXPECT_EQ(GradientRectEntry, &GradientFillFallback);
        // Inside the scope the raw entry reports failure, so anything calling it gets no msimg32
        // fill.
        EXPECT_FALSE(GradientFillEntry(canvas.DC(), v, 2, &mesh, 1, GRADIENT_FILL_RECT_V));
        BindGradientFill();  // bound already: keeps the fallback
        EXPECT_EQ(GradientRectEntry, &GradientFillFallback);
    }
    // Leaving the scope restores exactly the pointers bound before it.
    EXPECT_EQ(GradientFillEntry, bound);
    EXPECT_EQ(GradientRectEntry, boundRect);
}

// msimg32 comes from the system folder, never from beside the program.
TEST(ThemePaintGradient, Msimg32IsTheSystemFoldersCopy) {
    // Binding loads msimg32, so the module lookup below finds it.
    BindGradientFill();
    HMODULE module = GetModuleHandleA("msimg32.dll");
    ASSERT_NE(module, nullptr);
    char path[MAX_PATH] = {}, system[MAX_PATH] = {};
    GetModuleFileNameA(module, path, MAX_PATH);
    GetSystemDirectoryA(system, MAX_PATH);
    // The loaded path must begin with the system directory, compared case-insensitively over the
    // directory's full length.
    EXPECT_EQ(_strnicmp(path, system, strlen(system)), 0) << path;
}

TEST(ThemePaintGradient, EveryLineBrushIsDeleted) {
    // The counter relies on a hook installed for the test process; without it the counts below
    // mean nothing.
    ASSERT_TRUE(TGdiObjectCounter::Installed());
    PixelCanvas canvas(40, 40, Back);
    // Counts creations and deletions from here on; Balance is created minus deleted.
    TGdiObjectCounter counter;
    {
        TGradientFallbackScope fallback;
        // A 40-row fill through the fallback, one line brush per row, hence the 40 in the lower
        // bound below.
        GradientFillCanvas(canvas.Canvas(), TRect{0, 0, 40, 40}, 0xFFFFFF, 0, true);
    }
    PaintThreeStopGradient(canvas.Canvas(), TRect{0, 0, 40, 12}, true, false);
    GradientFillCanvas(canvas.Canvas(), TRect{0, 0, 40, 40}, 0xFFFFFF, 0, false);
    // At least 40 brushes from the fallback plus 13 more from the other two calls; a balance of
    // zero means every one was deleted again.
    EXPECT_GE(counter.Created(), 40 + 13);
    EXPECT_EQ(counter.Balance(), 0);
}

// ---- Three-stop gradient ---------------------------------------------------------------

TEST(ThemePaintThreeStop, TenLinesEndExactlyOnTheLastStop) {
    PixelCanvas canvas(10, 4, Back);
    // The lines run across x here: each column is one line, read at row 2.
    PaintThreeStopGradient(canvas.Canvas(), TRect{0, 0, 10, 4}, false, false);
    // L = 9, S = 3: stops 248, 216, 240, 248 at lines 0, 3, 6, 9.
    const int expected[10] = {248, 248 - 32 / 3, 248 - 64 / 3, 216, 216 + 8, 216 + 16, 240, 240 + 2, 240 + 5, 248};
    // Part one falls 32 over S = 3 steps, so columns 1 and 2 are 248 - 10 and 248 - 21; part two
    // rises 24 in steps of 8; part three rises 8, giving 240 + 2 and 240 + 5 by truncation, and
    // column 9 lands exactly on 248.
    for (int x = 0; x < 10; ++x) EXPECT_EQ(canvas.Pixel(x, 2), Grey(expected[x])) << "column " << x;
}

TEST(ThemePaintThreeStop, TwelveLinesRunPastTheLastStopClamped) {
    PixelCanvas canvas(4, 12, Back);
    // With these flags each row is one line, in the colour set the comment below calls light.
    PaintThreeStopGradient(canvas.Canvas(), TRect{0, 0, 4, 12}, true, false, true);
    // Light set, L = 11, S = 3; part 3 runs k - 2S = 0..5 from (112, 232, 240) toward (176, 255, 255).
    EXPECT_EQ(canvas.Pixel(0, 0), RGB(240, 248, 255));
    EXPECT_EQ(canvas.Pixel(0, 3), RGB(128, 176, 224));
    EXPECT_EQ(canvas.Pixel(0, 6), RGB(112, 232, 240));
    EXPECT_EQ(canvas.Pixel(0, 9), RGB(176, 255, 255));
    // Row 11 is k - 2S = 5 steps into part 3, which spans only 3: red is 112 + 64 * 5 / 3 = 218,
    // while green would reach 232 + 23 * 5 / 3 = 270 and blue 265, so both are clamped at 255.
    EXPECT_EQ(canvas.Pixel(0, 11), RGB(112 + 64 * 5 / 3, 255, 255));
}

TEST(ThemePaintThreeStop, OnePixelPaintsThreeLinesTwoBeyond) {
    PixelCanvas canvas(8, 8, Back);
    // A rectangle one pixel wide still gets three lines, at x = 2, 3 and 4, two of them past its
    // right edge; x = 5 stays untouched.
    PaintThreeStopGradient(canvas.Canvas(), TRect{2, 2, 3, 6}, true, true, false);
    EXPECT_EQ(canvas.Pixel(2, 3), RGB(224, 232, 239));
    EXPECT_EQ(canvas.Pixel(3, 3), RGB(112, 160, 208));
    EXPECT_EQ(canvas.Pixel(4, 3), RGB(96, 208, 224));
    EXPECT_EQ(canvas.Pixel(5, 3), Back);
    // Clipped to the rectangle (as painters are), only the first line shows.
    canvas.Fill(Back);
    canvas.ClipTo(TRect{2, 2, 3, 6});
    PaintThreeStopGradient(canvas.Canvas(), TRect{2, 2, 3, 6}, true, true, false);
    // Four pixels: only the rectangle's own 1 by 4 column changes once the clip is set.
    EXPECT_EQ(canvas.CountNot(TRect{0, 0, 8, 8}, Back), 4);
}

// ---- Cut-corner frames ---------------------------------------------------------------

TEST(ThemePaintCutCorner, OutlineShadeAndCornerLines) {
    PixelCanvas canvas(12, 10, Back);
    // A known pen colour, so the check after the call shows the frame leaves the caller's pen as
    // it was.
    canvas.Canvas()->GetPen()->SetColor(0x123456);
    // Cut sizes 2 and 1, then frame, shade and corner colours; the patterns show the left corners
    // cut by two pixels and the right ones by one.
    DrawCutCornerFrame(canvas.Canvas(), TRect{2, 1, 10, 8}, 2, 1, 0x0000FF, 0x00FF00, 0xFF0000);
    EXPECT_EQ(canvas.Canvas()->GetPen()->GetColor(), 0x123456);
    // The frame colour draws the top and left edges and the two left diagonals; the rectangle's
    // right and bottom are exclusive, so nothing reaches x = 10 or y = 8.
    EXPECT_EQ(canvas.Pattern(TRect{0, 0, 12, 10}, 0x0000FF),
              "............\n"
              "....#####...\n"
              "...#........\n"
              "..#.........\n"
              "..#.........\n"
              "..#.........\n"
              "...#........\n"
              "............\n"
              "............\n"
              "............\n");
    // The shade colour takes the right edge at x = 9 and the bottom edge at y = 7.
    EXPECT_EQ(canvas.Pattern(TRect{0, 0, 12, 10}, 0x00FF00),
              "............\n"
              "............\n"
              ".........#..\n"
              ".........#..\n"
              ".........#..\n"
              ".........#..\n"
              ".........#..\n"
              "....#####...\n"
              "............\n"
              "............\n");
    // The corner colour marks the pixels just beyond each cut, where the two edges would have met.
    EXPECT_EQ(canvas.Pattern(TRect{0, 0, 12, 10}, 0xFF0000),
              "............\n"
              "...#.....#..\n"
              "..#.........\n"
              "............\n"
              "............\n"
              "............\n"
              "..#.........\n"
              "...#.....#..\n"
              "............\n"
              "............\n");
}

TEST(ThemePaintCutCorner, NoShadeKeepsTheFrameAndNoneDrawsNothing) {
    PixelCanvas canvas(10, 10, Back);
    // 28 is the whole 8 by 8 outline, 2 * (8 + 8) - 4: with no cuts and no shade the frame colour
    // draws all four edges.
    DrawCutCornerFrame(canvas.Canvas(), TRect{1, 1, 9, 9}, 0, 0, 0x0000FF, gcl::clNone, gcl::clNone);
    EXPECT_EQ(canvas.CountOf(TRect{0, 0, 10, 10}, 0x0000FF), 28);
    canvas.Fill(Back);
    // With every colour clNone nothing is drawn, cuts or not.
    DrawCutCornerFrame(canvas.Canvas(), TRect{1, 1, 9, 9}, 2, 2, gcl::clNone, gcl::clNone, gcl::clNone);
    EXPECT_EQ(canvas.CountNot(TRect{0, 0, 10, 10}, Back), 0);
}

TEST(ThemePaintCutCorner, AltCornersBlendTheBackgroundBeyondTheCut) {
    PixelCanvas canvas(12, 10, RGB(100, 100, 100));
    // The same frame with cuts 2 and 1 on a background of grey 100; no corner colour is passed.
    DrawCutCornerFrameAlt(canvas.Canvas(), TRect{2, 1, 10, 8}, 2, 1, RGB(200, 0, 0), RGB(0, 200, 0));
    // 60 % of the grey pixel beyond each cut, 40 % of the frame or shade colour.
    const TColor left = static_cast<TColor>(RGB(140, 60, 60)), right = static_cast<TColor>(RGB(60, 140, 60));
    // Left corner pixels: red 0.6 * 100 + 0.4 * 200 = 140, green and blue 0.6 * 100 = 60.
    EXPECT_EQ(canvas.Pixel(3, 1), left);
    EXPECT_EQ(canvas.Pixel(2, 2), left);
    EXPECT_EQ(canvas.Pixel(2, 6), left);
    // The right corners blend the shade colour instead, giving (60, 140, 60).
    EXPECT_EQ(canvas.Pixel(9, 1), right);
    EXPECT_EQ(canvas.Pixel(9, 7), right);
    // Without a shade every corner takes the left corners' blend.
    canvas.Fill(RGB(100, 100, 100));
    // Both cuts are 1 here, so (2, 1) is a corner pixel too.
    DrawCutCornerFrameAlt(canvas.Canvas(), TRect{2, 1, 10, 8}, 1, 1, RGB(200, 0, 0), gcl::clNone);
    EXPECT_EQ(canvas.Pixel(2, 1), left);
    EXPECT_EQ(canvas.Pixel(9, 1), left);
    EXPECT_EQ(canvas.Pixel(9, 7), left);
}

// ---- The stock glyph bitmap ---------------------------------------------------------------

TEST(ThemePaintBevel, LinesStayInsideAndTheCallerGivesTheTwoOpenCorners) {
    // The right and bottom lines checked below are at x = 11 and y = 8, just inside the
    // rectangle's exclusive edges.
    constexpr TColor Light = 0xFFFFFF, Shadow = 0x404040;
    const TRect r{2, 3, 12, 9};
    struct TCase {
        TBevelCorner TopRight, BottomLeft;
        TColor AtTopRight, AtBottomLeft;
    };
    // Each case names how the two open corners are drawn and the colour expected there; Open
    // leaves the background.
    const TCase cases[] = {{TBevelCorner::Light, TBevelCorner::Shadow, Light, Shadow},
                           {TBevelCorner::Shadow, TBevelCorner::Light, Shadow, Light},
                           {TBevelCorner::Shadow, TBevelCorner::Shadow, Shadow, Shadow},
                           {TBevelCorner::Open, TBevelCorner::Open, Back, Back}};
    for (const TCase& c : cases) {
        PixelCanvas canvas(16, 14, Back);
        DrawBevel(canvas.DC(), r, Light, Shadow, c.TopRight, c.BottomLeft);
        // The case's index, from its place in the array, labels failures.
        const int k = static_cast<int>(&c - cases);
        EXPECT_EQ(canvas.Pixel(11, 3), c.AtTopRight) << k;
        EXPECT_EQ(canvas.Pixel(2, 8), c.AtBottomLeft) << k;
        // The top-left corner takes the light colour and the bottom-right the shadow in every
        // case.
        EXPECT_EQ(canvas.Pixel(2, 3), Light) << k;
        EXPECT_EQ(canvas.Pixel(11, 8), Shadow) << k;
        for (int x = 3; x < 11; ++x) {
            EXPECT_EQ(canvas.Pixel(x, 3), Light) << k << " top " << x;
            EXPECT_EQ(canvas.Pixel(x, 8), Shadow) << k << " bottom " << x;
        }
        for (int y = 4; y < 8; ++y) {
            EXPECT_EQ(canvas.Pixel(2, y), Light) << k << " left " << y;
            EXPECT_EQ(canvas.Pixel(11, y), Shadow) << k << " right " << y;
        }
        // The frame and nothing else: 2 * (10 + 6) - 4 pixels, less the open corners.
        const int open = (c.TopRight == TBevelCorner::Open) + (c.BottomLeft == TBevelCorner::Open);
        // 10 by 6 gives 2 * (10 + 6) - 4 = 28 frame pixels; each open corner takes one away, so
        // two open corners leave 26.
        EXPECT_EQ(canvas.CountNot(TRect{0, 0, 16, 14}, Back), 28 - open) << k;
    }
}

TEST(ThemePaintGlyphs, TxGlyphsHoldsTheFourCellsPixelByPixel) {
    // Loads the bitmap resource named TxGLYPHS from the test executable as a DIB section.
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), "TxGLYPHS", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    // 64 by 16 at one bit per pixel: four 16 by 16 cells side by side.
    EXPECT_EQ(info.bmWidth, 64);
    EXPECT_EQ(info.bmHeight, 16);
    EXPECT_EQ(info.bmBitsPixel, 1);
    HDC dc = CreateCompatibleDC(nullptr);
    // Pixels are read through a memory DC; the old bitmap is kept to select back before cleanup.
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Renders cell index as 16 text rows, '#' for each white pixel and '.' for anything else.
    auto cell = [&](int index) {
        std::string s;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) s += GetPixel(dc, index * 16 + x, y) == RGB(255, 255, 255) ? '#' : '.';
            s += '\n';
        }
        return s;
    };
    const std::string blank = "................\n";
    // Builds an expected cell: top blank rows, then the given rows, then blank rows up to 16.
    auto rows = [&](std::initializer_list<const char*> middle, int top) {
        std::string s;
        for (int y = 0; y < top; ++y) s += blank;
        for (const char* r : middle) s += std::string(r) + "\n";
        for (int y = top + static_cast<int>(middle.size()); y < 16; ++y) s += blank;
        return s;
    };
    EXPECT_EQ(cell(0), rows({"....##....##....", ".....##..##.....", "......####......", ".......##.......",
                             "......####......", ".....##..##.....", "....##....##...."},
                            5));
    EXPECT_EQ(cell(1), rows({"...#########....", "...#########....", "...#.......#....", "...#.......#....",
                             "...#.......#....", "...#.......#....", "...#.......#....", "...#.......#....",
                             "...#########...."},
                            4));
    EXPECT_EQ(cell(2), rows({"....######......", "....######......"}, 11));
    EXPECT_EQ(cell(3), rows({".....#######....", ".....#######....", ".....#.....#....", "...#######.#....",
                             "...#######.#....", "...#.....###....", "...#.....#......", "...#.....#......",
                             "...#######......"},
                            4));
    // The bitmap is selected out before the DC and the bitmap are deleted, as GDI requires.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

} // namespace

namespace {

// A disabled caption keeps the colour it is given under an ordinary
// scheme; under a high-contrast one it takes the scheme's grey text, on
// the scheme's button face where a theme's light face would not carry
// it. A shadow copy is drawn as given under both.
TEST(ThemePaintCaption, DisabledCaptionsTakeTheSchemesGreyUnderHighContrast) {
    // Starts from fixed ordinary colours; the scheme's colours are changed further down.
    TFixedSysColors colors;
    const TColor light = Grey(230), dim = Grey(160);
    PixelCanvas canvas(60, 20, light);
    // A fixed font keeps the caption's size, and so its pixel counts, the same from run to run.
    canvas.Canvas()->GetFont()->SetName("Tahoma");
    canvas.Canvas()->GetFont()->SetHeight(-11);
    const TRect r{0, 0, 60, 20};
    // The caption's pixels: neither the light face nor black, by whether
    // they are green (the grey text of the scheme below) or grey.
    int green = 0, grey = 0;
    // Repaints the face, draws "Off" in the dim grey with the given ink, and sorts every pixel
    // that is neither the face nor black into green or grey.
    auto draw = [&](TCaptionInk ink) {
        canvas.Fill(light);
        DrawCaptionText(canvas.Canvas(), r, "Off", dim, DT_SINGLELINE | DT_CENTER | DT_VCENTER, false, ink);
        green = grey = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x) {
                const COLORREF c = canvas.Pixel(x, y);
                if (c == static_cast<COLORREF>(light) || c == RGB(0, 0, 0)) continue;
                // A pixel counts as green when its green channel beats red by more than 40, as (0,
                // 255, 0) does; any other pixel counts as grey.
                ++(GetGValue(c) > GetRValue(c) + 40 ? green : grey);
            }
    };
    draw(TCaptionInk::Disabled);
    // Under the ordinary scheme the caption keeps its dim grey and no black appears.
    EXPECT_GT(grey, 5) << "an ordinary scheme's disabled caption changed";
    EXPECT_EQ(green, 0);
    EXPECT_EQ(canvas.CountOf(r, RGB(0, 0, 0)), 0);

    // Window, button face and menu go black and grey text green, so the scheme reads as high
    // contrast.
    for (int index : {COLOR_WINDOW, COLOR_BTNFACE, COLOR_MENU}) colors.Set(index, RGB(0, 0, 0));
    colors.Set(COLOR_GRAYTEXT, RGB(0, 255, 0));
    draw(TCaptionInk::Disabled);
    EXPECT_GT(green, 5);
    EXPECT_EQ(grey, 0);
    // No light pixel remains, so the caption's rectangle was refilled in the scheme's black face
    // first.
    EXPECT_EQ(canvas.CountOf(r, light), 0) << "not on the scheme's button face";
    // A shadow copy keeps the colour it is given even under the high-contrast scheme.
    draw(TCaptionInk::Copy);
    EXPECT_GT(grey, 5) << "a shadow copy changed";
    EXPECT_EQ(green, 0);
}

} // namespace
