// The themes' colour-cache formulas, one function per theme, over an
// environment of resolved system colours; the shared record helpers.
#include "themes/ThemeCaches.h"

#include <utility>

namespace qelvo {

// ---- Record helpers ------------------------------------------------------------------

TColor Contrasted(TColor color, TColor background, int amount) {
    // AdjustContrast receives the local copy of color, which was passed by value, so the caller's
    // variable is left unchanged and the adjusted copy is returned. This lets the formulas write
    // contrast-adjusted values inline as SetRow arguments.
    AdjustContrast(color, background, amount);
    return color;
}

// The three slots are placed by the cpBody, cpText and cpFrame indexes, not by argument position,
// so the stored layout of every row follows those constants.
void SetRow(TColor (&row)[3], TColor body, TColor text, TColor frame) {
    row[cpBody] = body;
    row[cpText] = text;
    row[cpFrame] = frame;
}

// Intensities come from the arguments as given, while dark and light receive the resolved colours.
// A swap puts the lower-intensity colour in dark. When the gap is small, one of the two is then
// pushed by lf - ls through ShiftColor.
void OrderGradientPair(TColor first, TColor second, TColor& dark, TColor& light) {
    // lf and ls belong to first and second and are not exchanged by the swap below, so every later
    // test compares first against second, not dark against light.
    const int lf = ColorIntensity(first), ls = ColorIntensity(second);
    dark = ResolveColor(first);
    light = ResolveColor(second);
    if (ls < lf) std::swap(dark, light);
    // ls - lf is negative whenever second was the lower one, so that case always enters this
    // branch. Example: lf = 120 and ls = 140 keep the order, and the gap of 20 leads to a shift of
    // -20. With lf = 140 and ls = 120 the pair is swapped, the gap is -20, and the shift is +20.
    if (ls - lf < 30) {
        // IsDarkColor with threshold 100 decides which end moves. If the dark end passes, the
        // light end is shifted; otherwise the dark end itself is shifted.
        if (IsDarkColor(dark, 100))
            light = ShiftColor(light, lf - ls);
        else
            dark = ShiftColor(dark, lf - ls);
    }
}

// Starting scheme for OfficeC, which copies SchemeDark and SchemeLight into its gradient fields
// and reads SchemeHotLight and SchemeHotDark for hot frames. SchemeDark and SchemeHotDark start
// from the same mix.
TOfficeCState InitialOfficeCState() {
    TOfficeCState state;
    state.SchemeLight = MixColors(0xFFFFFF, 0x00FFFF, 75);
    state.SchemeDark = MixColors(0x008000, 0x00FFFF, 25);
    state.SchemeHotLight = 0xFFFFFF;
    state.SchemeHotDark = MixColors(0x008000, 0x00FFFF, 25);
    return state;
}

// Designated initialisers leave every unnamed field at the default member value of TNexosOptions,
// so each factory below lists only the settings it changes. The names must appear in declaration
// order.
TNexosOptions Nexos2InitialOptions() {
    return {.ColoredCaptions = true, .DimpleStatusGrip = true, .BaseColor = 0x30C8A8, .SecondColor = 0xC0C0C0};
}
TNexosOptions Nexos3InitialOptions() { return {.ColoredCaptions = true, .BaseColor = 0xE0A030, .SecondColor = 0xC0C0C0}; }
TNexosOptions Nexos4InitialOptions() {
    return {.BaseColor = 0xF6DAC9, .SecondColor = 0xC0C0C0, .MixedColor = MixColors(0xF6DAC9, 0xC0C0C0, 90)};
}
// Starts from Nexos4's result, including its precomputed MixedColor, and changes only
// ColoredCaptions.
TNexosOptions Nexos5InitialOptions() {
    TNexosOptions options = Nexos4InitialOptions();
    options.ColoredCaptions = true;
    return options;
}
TNexosOptions NexosXInitialOptions() { return {.BaseColor = 0xD09020, .SecondColor = 0xC0C0C0}; }
TNexosOptions DreamInitialOptions() { return {.FlatMenuBar = true, .ColoredCaptions = true, .BaseColor = 0xD09020}; }
TNexosOptions OfficeCInitialOptions() { return {.FlatMenuBar = true, .ColoredCaptions = true}; }

// Only CaptionStartColor depends on base; the grip colours and the caption end are fixed.
// Nexos2Entries, Nexos4, Nexos5 and Relifer call this. Nexos3 later overwrites CaptionStartColor,
// and Nexos5 overwrites GripFaceColor.
void SetNexosUnitColors(TNexosColors& colors, TColor base) {
    colors.CaptionStartColor = MixColors(base, 0xFFFFFF, 80);
    colors.CaptionEndColor = 0xFFFFFF;
    colors.GripFaceColor = 0xC0C0C0;
    colors.GripShadowColor = 0x808080;
    colors.GripLightColor = 0xFFFFFF;
}

// ---- The environment -------------------------------------------------------------------

namespace {

// The indexes of the system colours the formulas name.
enum : int {
    // Slots of TCacheEnvironment::SysColors. The constructor reads the resolved colours from these
    // slots, and sys::Of builds tags from the same numbers, so a tag and the member of the same
    // name refer to the same slot.
    ixWindow = 5, ixWindowFrame = 6, ixMenuText = 7, ixWindowText = 8, ixHighlight = 13, ixHighlightText = 14,
    ixBtnFace = 15, ixBtnShadow = 16, ixGrayText = 17, ixBtnText = 18, ixBtnHighlight = 20,
    ixGradientActiveCaption = 27, ixGradientInactiveCaption = 28
};

// The system colours themselves (not resolved).
namespace sys {
// A tag is the index with the top byte set to 0xFF. Resolve recognises that byte and reads the
// index back from the low byte. Example: Of(15) gives 0xFF00000F, which Resolve maps to
// SysColors[15].
constexpr TColor Of(int index) { return static_cast<TColor>(0xFF000000u | static_cast<uint32_t>(index)); }
// These tagged values are written where a cache entry should stay a system-colour tag rather than
// a resolved value. Examples are Tristan's grip face and low-colour branch, and parts of Dream's
// frames.
constexpr TColor clWindow = Of(ixWindow), clWindowText = Of(ixWindowText), clHighlight = Of(ixHighlight),
                 clHighlightText = Of(ixHighlightText), clBtnFace = Of(ixBtnFace), clBtnShadow = Of(ixBtnShadow),
                 clGrayText = Of(ixGrayText), clBtnText = Of(ixBtnText), clBtnHighlight = Of(ixBtnHighlight);
} // namespace sys

} // namespace

// Each member takes its resolved colour once here, so every formula call on this object reads the
// same snapshot. FEnv is kept because Resolve and Adjust still read SysColors and NearestColor
// through it.
TCacheFormulas::TCacheFormulas(const TCacheEnvironment& env)
    : FEnv(env), clWindow(env.SysColors[ixWindow]), clWindowFrame(env.SysColors[ixWindowFrame]),
      clMenuText(env.SysColors[ixMenuText]), clWindowText(env.SysColors[ixWindowText]),
      clHighlight(env.SysColors[ixHighlight]), clHighlightText(env.SysColors[ixHighlightText]),
      clBtnFace(env.SysColors[ixBtnFace]), clBtnShadow(env.SysColors[ixBtnShadow]),
      clGrayText(env.SysColors[ixGrayText]), clBtnText(env.SysColors[ixBtnText]),
      clBtnHighlight(env.SysColors[ixBtnHighlight]), clGradientActiveCaption(env.SysColors[ixGradientActiveCaption]),
      clGradientInactiveCaption(env.SysColors[ixGradientInactiveCaption]), LowColorScreen(env.LowColorScreen),
      VisualStylesOn(env.VisualStylesOn) {}

// Only a value whose top byte is exactly 0xFF is treated as a tag; any other value comes back
// unchanged. Example: 0xFF000005 yields SysColors[5], and 0x00C0C0C0 is returned as is.
TColor TCacheFormulas::Resolve(TColor color) const {
    if ((static_cast<uint32_t>(color) & 0xFF000000u) != 0xFF000000u) return color;
    const uint32_t index = static_cast<uint32_t>(color) & 0xFF;
    // Only the low byte is used as the index. An index at or above SysColorCount yields 0 instead
    // of reading past the array.
    return index < static_cast<uint32_t>(SysColorCount) ? FEnv.SysColors[index] : 0;
}

// clNone is left in place so rows meaning "no colour" keep that marker. Otherwise the colour is
// resolved and then snapped through NearestColor when the environment supplies one. With no
// NearestColor it is only resolved.
void TCacheFormulas::Adjust(TColor& color) const {
    if (color == clNone) return;
    color = Resolve(color);
    if (FEnv.NearestColor) color = FEnv.NearestColor(color);
}

// The blend result is resolved and snapped at once, so later mixes and contrasts start from the
// value that will actually be stored.
TColor TCacheFormulas::BlendColorNearest(TColor c1, TColor c2, int w) const {
    TColor color = BlendColor(c1, c2, w);
    Adjust(color);
    return color;
}

// ---- Athen and the themes built on it ------------------------------------------------------

void TCacheFormulas::Athen(TAthenColorCache& c) const {
    // The toolbar background is set first because hl and every tb-relative contrast below are
    // measured against it.
    c.ToolbarBackground = AthenWhite;
    TColor hl = MixColors(clHighlight, clWindow, 20);
    AdjustContrast(hl, c.ToolbarBackground, 50);
    const TColor dk = MixColors(clBtnShadow, clWindow, 90);
    c.MenuBarBackground = 0xFFFFFF;
    c.PopupBackground = 0xFFFFFF;
    c.DockPanelBackground = 0xFFFFFF;
    c.PopupBorderColor = 0xC0C0C0;
    // One inactive caption text serves both the floating and the panel inactive frames.
    const TColor inactiveText = Contrasted(dk, clBtnFace, 120);
    SetRow(c.FloatingFrameColors[frActive], 0x909090, 0xFFFFFF, Contrasted(0x000000, clBtnShadow, 180));
    SetRow(c.FloatingFrameColors[frInactive], 0x909090, clBtnFace, inactiveText);
    SetRow(c.PanelFrameColors[frActive], 0x909090, 0xFFFFFF, 0x000000);
    SetRow(c.PanelFrameColors[frInactive], clBtnShadow, clBtnFace, inactiveText);

    const TColor tb = c.ToolbarBackground;
    const TColor normalText = Contrasted(clBtnText, tb, 180);
    // Shared by the brHot and brPopupOpen frames, so a hot button and an open popup button draw
    // the same frame.
    const TColor hotFrame = MixColors(0xE0A030, 0xD0D0D0, 60);
    SetRow(c.ButtonColorTable[brNormal], clNone, normalText, clNone);
    SetRow(c.ButtonColorTable[brDisabled], clNone, Contrasted(dk, tb, 80), 0xD0D0D0);
    SetRow(c.ButtonColorTable[brChecked], Contrasted(MixColors(clHighlight, MixColors(clBtnFace, clWindow, 50), 10), tb, 5),
         normalText, 0xD0D0D0);
    SetRow(c.ButtonColorTable[brPushed], MixColors(clHighlight, clWindow, 30), 0x000000, 0x0000FF);
    SetRow(c.ButtonColorTable[brHot], hl, Contrasted(clMenuText, hl, 180), hotFrame);
    SetRow(c.ButtonColorTable[brDisabledHot], hl, dk, clHighlight);
    // Computed before the row so its body can serve as the contrast background for the row's own
    // text and frame.
    const TColor checkedHot = Contrasted(MixColors(clHighlight, clWindow, 50), tb, 30);
    SetRow(c.ButtonColorTable[brCheckedHot], checkedHot, Contrasted(0x000000, checkedHot, 180),
         Contrasted(clHighlight, checkedHot, 100));
    SetRow(c.ButtonColorTable[brPopupOpen], tb, normalText, hotFrame);

    // Used raw for the disabled-hot text and contrasted for the disabled text, so the two disabled
    // menu rows can differ.
    const TColor grayText = MixColors(clGrayText, clWindow, 70);
    SetRow(c.MenuItemColorTable[mrNormal], clNone, Contrasted(clWindowText, c.PopupBackground, 180), clNone);
    SetRow(c.MenuItemColorTable[mrDisabled], clNone, Contrasted(grayText, c.PopupBackground, 80), clNone);
    SetRow(c.MenuItemColorTable[mrHot], c.ButtonColorTable[brHot][cpBody], c.ButtonColorTable[brHot][cpText], 0xC0C0C0);
    SetRow(c.MenuItemColorTable[mrDisabledHot], c.PopupBackground, grayText, clHighlight);
    c.SeparatorColor = Contrasted(MixColors(clBtnShadow, clWindow, 70), tb, 50);
    // The menu separator is a copy of the toolbar separator and is not contrasted against the
    // popup background.
    c.MenuSeparatorColor = c.SeparatorColor;
    c.StatusPaneColor = clNone;
    // AdjustAll is called once after every field is set, so any field written after this call
    // would not pass through it.
    AdjustAll(c);
}

// Chooses source colours by VisualStylesOn, orders them into p with OrderGradientPair, derives the
// grip, edge, mid and menu-bar colours, and builds the Athen-shaped cache from p. The gradient
// part must come first because tb, dk and the frame rows read p.
void TCacheFormulas::Office11Adaptive(TAthenColorCache& c, TGradientPair& p) const {
    const bool styles = VisualStylesOn;
    // With visual styles off, x and y are clBtnFace and clWindow, and the pair is the same one
    // Whidbey orders.
    const TColor x = styles ? MixColors(clGradientInactiveCaption, clGradientActiveCaption, 25) : clBtnFace;
    const TColor y = styles ? BlendColorNearest(clHighlight, clWindow, 8) : clWindow;
    OrderGradientPair(x, y, p.Dark, p.Light);
    // The test uses the intensities of x and y themselves, not of p after ordering. When y is more
    // than 40 brighter, both ends are pulled toward each other with weights 80 and 20.
    if (styles && ColorIntensity(y) - ColorIntensity(x) > 40) {
        // The original dark end is saved because the next line overwrites p.Dark before p.Light's
        // mix needs it.
        const TColor oldDark = p.Dark;
        p.Dark = MixColors(p.Dark, p.Light, 80);
        p.Light = MixColors(oldDark, p.Light, 20);
    }
    if (styles) {
        p.GripBase = BlendColorNearest(clHighlight, p.Light, 48);
        p.GripShade = clHighlight;
        p.GripLight = p.Light;
        p.Edge = clHighlight;
        // Mid and MenuBar are equal when styles are on, but only MenuBar is passed to Adjust at
        // the end of this method.
        p.Mid = MixColors(p.Dark, p.Light, 50);
        p.MenuBar = p.Mid;
    } else {
        p.GripBase = p.Dark;
        p.GripShade = clBtnShadow;
        p.GripLight = clBtnHighlight;
        p.Edge = MixColors(clBtnShadow, p.Dark, 95);
        p.Mid = clBtnFace;
        p.MenuBar = clBtnFace;
    }

    // The toolbar background is the light end of the pair, so every tb-relative contrast below
    // depends on the gradient just built.
    c.ToolbarBackground = p.Light;
    const TColor tb = c.ToolbarBackground;
    const TColor hl = Contrasted(MixColors(clHighlight, clWindow, styles ? 70 : 20), tb, 50);
    // With styles on, dk is taken from p.Mid, which was set above, so reordering the two sections
    // would read an unset Mid.
    const TColor dk = styles ? MixColors(p.Mid, 0x000000, 75) : MixColors(clBtnShadow, clWindow, 90);
    c.MenuBarBackground = p.MenuBar;
    c.PopupBackground = MixColors(clBtnFace, clWindow, 143);
    c.DockPanelBackground = c.PopupBackground;
    c.PopupBorderColor = Contrasted(MixColors(clBtnText, clHighlight, 20), c.PopupBackground, 100);
    const TColor border = Contrasted(MixColors(clBtnText, p.Dark, 15), tb, 120);
    const TColor inactiveText = Contrasted(dk, clBtnFace, 120);
    SetRow(c.FloatingFrameColors[frActive], border, p.MenuBar, clBtnText);
    SetRow(c.FloatingFrameColors[frInactive], border, clBtnFace, inactiveText);
    SetRow(c.PanelFrameColors[frActive], MixColors(clBtnText, p.Dark, 30), p.MenuBar, clBtnText);
    SetRow(c.PanelFrameColors[frInactive], clBtnShadow, clBtnFace, inactiveText);

    const TColor normalText = Contrasted(clBtnText, tb, 180);
    SetRow(c.ButtonColorTable[brNormal], clNone, normalText, clNone);
    SetRow(c.ButtonColorTable[brDisabled], clNone, Contrasted(dk, tb, 80), clNone);
    SetRow(c.ButtonColorTable[brChecked], Contrasted(MixColors(clHighlight, MixColors(clBtnFace, clWindow, 50), 10), tb, 5),
         normalText, clHighlight);
    // The pushed body becomes lighter or darker with styles: weight 50 with styles on, 30 with
    // them off.
    SetRow(c.ButtonColorTable[brPushed], MixColors(clHighlight, clWindow, styles ? 50 : 30), clHighlightText, clHighlight);
    const TColor hotFrame = Contrasted(clHighlight, tb, 100);
    // With styles on, the hot text is plain clHighlightText without a contrast check. With them
    // off it is clMenuText contrasted against hl.
    SetRow(c.ButtonColorTable[brHot], hl, styles ? clHighlightText : Contrasted(clMenuText, hl, 180), hotFrame);
    SetRow(c.ButtonColorTable[brDisabledHot], hl, dk, clHighlight);
    const TColor checkedHot = Contrasted(MixColors(clHighlight, clWindow, 50), tb, 30);
    SetRow(c.ButtonColorTable[brCheckedHot], checkedHot, Contrasted(clHighlightText, checkedHot, 180),
         Contrasted(clHighlight, checkedHot, 100));
    SetRow(c.ButtonColorTable[brPopupOpen], tb, normalText, c.PopupBorderColor);

    const TColor grayText = MixColors(clGrayText, clWindow, 70);
    SetRow(c.MenuItemColorTable[mrNormal], clNone, Contrasted(clWindowText, c.PopupBackground, 180), clNone);
    SetRow(c.MenuItemColorTable[mrDisabled], clNone, Contrasted(grayText, c.PopupBackground, 80), clNone);
    // The mrHot body and text follow brHot. Its frame is the shared hotFrame only when styles are
    // on.
    SetRow(c.MenuItemColorTable[mrHot], hl, c.ButtonColorTable[brHot][cpText],
         styles ? hotFrame : MixColors(clHighlight, clWindow, 50));
    SetRow(c.MenuItemColorTable[mrDisabledHot], c.PopupBackground, grayText, clHighlight);
    c.SeparatorColor = Contrasted(MixColors(clBtnShadow, clWindow, 70), tb, 50);
    c.MenuSeparatorColor = c.SeparatorColor;
    c.StatusPaneColor = Contrasted(MixColors(clWindow, clBtnFace, 30), clBtnFace, 30);
    // Passes every cache field through AdjustAll. p.MenuBar is then adjusted separately, since p
    // is outside the cache; the other fields of p are left as computed.
    AdjustAll(c);
    Adjust(p.MenuBar);
}

// Same cache shape as Office11Adaptive, but built from a fixed clBtnFace/clWindow pair with no
// visual-style branch. Both bars use the mid colour.
void TCacheFormulas::Whidbey(TAthenColorCache& c, TGradientPair& p) const {
    OrderGradientPair(clBtnFace, clWindow, p.Dark, p.Light);
    p.GripBase = p.Dark;
    p.GripShade = clBtnShadow;
    p.GripLight = clBtnHighlight;
    p.Edge = MixColors(clBtnShadow, p.Dark, 95);
    p.Mid = MixColors(p.Dark, p.Light, 50);
    p.MenuBar = p.Mid;

    // Unlike the other Athen-style themes, hot is not contrasted against the toolbar background.
    const TColor hot = MixColors(clHighlight, clWindow, 20);
    // gray is used both raw, for disabled text, and contrasted, for inactive frame text.
    const TColor gray = MixColors(clBtnText, p.Light, 50);
    c.MenuBarBackground = p.Mid;
    c.ToolbarBackground = p.Mid;
    c.PopupBackground = MixColors(clBtnFace, clWindow, 143);
    c.DockPanelBackground = c.PopupBackground;
    c.PopupBorderColor = Contrasted(MixColors(clBtnText, clBtnShadow, 20), c.PopupBackground, 100);
    const TColor tb = c.ToolbarBackground;
    const TColor border = Contrasted(MixColors(clBtnText, clBtnShadow, 15), tb, 120);
    const TColor inactiveText = Contrasted(gray, clBtnFace, 120);
    // The active floating caption text is measured against clBtnShadow, the body of the same row,
    // rather than against the toolbar.
    SetRow(c.FloatingFrameColors[frActive], border, clBtnShadow, Contrasted(clBtnHighlight, clBtnShadow, 180));
    SetRow(c.FloatingFrameColors[frInactive], border, clBtnFace, inactiveText);
    SetRow(c.PanelFrameColors[frActive], clBtnShadow, clBtnFace, clBtnText);
    SetRow(c.PanelFrameColors[frInactive], clBtnShadow, clBtnFace, inactiveText);

    const TColor normalText = Contrasted(clBtnText, tb, 180);
    SetRow(c.ButtonColorTable[brNormal], clNone, normalText, clNone);
    SetRow(c.ButtonColorTable[brDisabled], clNone, gray, clNone);
    SetRow(c.ButtonColorTable[brChecked], Contrasted(MixColors(clHighlight, MixColors(clBtnFace, clWindow, 50), 10), tb, 5),
         normalText, clHighlight);
    SetRow(c.ButtonColorTable[brPushed], MixColors(clHighlight, clWindow, 50), clHighlightText,
         Contrasted(clHighlight, tb, 80));
    SetRow(c.ButtonColorTable[brHot], hot, Contrasted(clWindowFrame, hot, 180), Contrasted(clHighlight, tb, 100));
    SetRow(c.ButtonColorTable[brDisabledHot], hot, gray, clHighlight);
    const TColor checkedHot = Contrasted(MixColors(clHighlight, clWindow, 40), tb, 30);
    SetRow(c.ButtonColorTable[brCheckedHot], checkedHot, Contrasted(clHighlightText, checkedHot, 180),
         Contrasted(clHighlight, checkedHot, 100));
    SetRow(c.ButtonColorTable[brPopupOpen], MixColors(clBtnFace, clWindow, 183), normalText, c.PopupBorderColor);

    SetRow(c.MenuItemColorTable[mrNormal], clNone, Contrasted(clWindowText, c.PopupBackground, 180), clNone);
    SetRow(c.MenuItemColorTable[mrDisabled], clNone, gray, clNone);
    // All three slots, frame included, are copied from brHot after that row is final. A menu hot
    // item therefore looks exactly like a hot button.
    for (int part = 0; part < 3; ++part) c.MenuItemColorTable[mrHot][part] = c.ButtonColorTable[brHot][part];
    SetRow(c.MenuItemColorTable[mrDisabledHot], c.PopupBackground, MixColors(clGrayText, clWindow, 70), clHighlight);
    // The menu separator is contrasted against the popup background. The toolbar separator on the
    // next line keeps the plain mix.
    c.MenuSeparatorColor = Contrasted(MixColors(clBtnShadow, clWindow, 70), c.PopupBackground, 50);
    c.SeparatorColor = MixColors(clBtnShadow, clWindow, 70);
    c.StatusPaneColor = Contrasted(MixColors(clWindow, clBtnFace, 30), clBtnFace, 30);
    AdjustAll(c);
}

// ---- Zezio, Stripes, Tristan and Aluminum ---------------------------------------------------

void TCacheFormulas::Zezio(TZezioColorCache& c, TZezioColors& z) const {
    // Zezio reads system colours directly for its backgrounds and mostly uses raw mixes. Only the
    // text rows are contrasted.
    c.MenuBarBackground = clBtnFace;
    c.ToolbarBackground = clBtnFace;
    c.PopupBackground = clWindow;
    c.DockPanelBackground = clWindow;
    // The z record receives the edit frame colours and the disabled glyph colour. Only c is passed
    // to AdjustAll, so these keep their computed values.
    z.EditFrameColor = clBtnShadow;
    z.EditFrameHotColor = MixColors(clBtnFace, clWindow, 75);
    c.PopupBorderColor = clBtnShadow;
    SetRow(c.MenuItemColorTable[mrNormal], clNone, Contrasted(clBtnText, c.PopupBackground, 180), clNone);
    SetRow(c.MenuItemColorTable[mrDisabled], clNone, Contrasted(MixColors(clGrayText, clWindow, 70), c.PopupBackground, 80),
         clNone);
    SetRow(c.MenuItemColorTable[mrHot], clHighlight, clHighlightText, clBtnShadow);
    SetRow(c.MenuItemColorTable[mrDisabledHot], c.PopupBackground, MixColors(clGrayText, clWindow, 50), clNone);
    const TColor normalText = Contrasted(clBtnText, c.ToolbarBackground, 180);
    SetRow(c.ButtonColorTable[brNormal], clNone, normalText, clNone);
    SetRow(c.ButtonColorTable[brDisabled], clNone, Contrasted(MixColors(clGrayText, clWindow, 70), c.ToolbarBackground, 80),
         MixColors(clBtnFace, clWindow, 50));
    SetRow(c.ButtonColorTable[brChecked], clNone, normalText, clBtnShadow);
    SetRow(c.ButtonColorTable[brPushed], MixColors(clHighlight, 0xFFFFFF, 50), clBtnText, clHighlight);
    SetRow(c.ButtonColorTable[brHot], MixColors(clHighlight, clWindow, 20), clBtnText, clBtnShadow);
    // The disabled-hot row uses clBtnHighlight as its body and has no frame.
    SetRow(c.ButtonColorTable[brDisabledHot], clBtnHighlight, MixColors(clBtnShadow, clWindow, 90), clNone);
    SetRow(c.ButtonColorTable[brCheckedHot], Contrasted(MixColors(clHighlight, 0xFFFFFF, 25), c.ToolbarBackground, 30),
         clBtnText, clBtnShadow);
    SetRow(c.ButtonColorTable[brPopupOpen], MixColors(clHighlight, 0xFFFFFF, 80), clBtnText, clBtnShadow);
    c.MenuSplitLineColor = clBtnText;
    c.StatusPaneDotColor = clBtnText;
    z.DisabledGlyphColor = MixColors(clBtnShadow, clWindow, 90);
    AdjustAll(c);
}

// There is no AdjustAll here. Panel is snapped through BlendColorNearest. Shadow is plain
// clBtnShadow on a low-colour screen, otherwise an unsnapped BlendColor with weight 210.
void TCacheFormulas::Stripes(TStripesColors& s) const {
    s.Face = clBtnFace;
    s.Panel = BlendColorNearest(clBtnFace, clWindow, 64);
    s.Shadow = LowColorScreen ? clBtnShadow : BlendColor(clBtnShadow, clBtnFace, 210);
}

// The unit colours are written before the branch, so both the low-colour and the normal path fill
// them.
void TCacheFormulas::Tristan(TTristanColorCache& c, TTristanColors& unit, const TTristanCacheOptions& options) const {
    unit.TristanGradientColor = BlendColorNearest(clBtnShadow, clBtnFace, 48);
    unit.TristanLightColor = 0xFFFFFF;
    // The grip face is stored as a system-colour tag, not the resolved clBtnFace member.
    unit.TristanGripFaceColor = sys::clBtnFace;
    unit.TristanGripShadowColor = 0x808080;
    unit.TristanGripLightColor = 0xFFFFFF;
    unit.TristanEdgeColor = BlendColorNearest(clBtnShadow, unit.TristanGradientColor, 64);

    // Needs both the option and a low-colour screen. The early return skips AdjustAll, so every
    // tag written in this branch is stored as a tag.
    if (options.LowColorMode && LowColorScreen) {
        // Plain system colours, not snapped.
        c.MenuBarBackground = sys::clBtnFace;
        c.ToolbarBackground = sys::clBtnFace;
        c.PopupBackground = sys::clWindow;
        c.DockPanelBackground = sys::clWindow;
        c.PopupBorderColor = sys::clBtnText;
        // The range-for gives every row of each frame array, active and inactive alike, the same
        // three tags.
        for (auto& row : c.FloatingFrameColors) SetRow(row, sys::clBtnShadow, sys::clBtnShadow, sys::clBtnHighlight);
        for (auto& row : c.PanelFrameColors) SetRow(row, sys::clBtnShadow, sys::clBtnFace, sys::clBtnText);
        SetRow(c.ButtonColorTable[brNormal], clNone, sys::clBtnText, clNone);
        SetRow(c.ButtonColorTable[brDisabled], clNone, sys::clBtnShadow, clNone);
        SetRow(c.ButtonColorTable[brChecked], sys::clWindow, sys::clWindowText, sys::clHighlight);
        SetRow(c.ButtonColorTable[brPushed], sys::clHighlight, sys::clHighlightText, sys::clHighlight);
        SetRow(c.ButtonColorTable[brHot], sys::clWindow, sys::clWindowText, sys::clHighlight);
        SetRow(c.ButtonColorTable[brDisabledHot], sys::clWindow, sys::clBtnShadow, sys::clHighlight);
        SetRow(c.ButtonColorTable[brCheckedHot], sys::clHighlight, sys::clHighlightText, sys::clHighlight);
        SetRow(c.ButtonColorTable[brPopupOpen], sys::clBtnFace, sys::clBtnText, c.PopupBorderColor);
        SetRow(c.MenuItemColorTable[mrNormal], clNone, sys::clWindowText, clNone);
        SetRow(c.MenuItemColorTable[mrDisabled], clNone, sys::clGrayText, clNone);
        SetRow(c.MenuItemColorTable[mrHot], sys::clWindow, sys::clWindowText, sys::clHighlight);
        SetRow(c.MenuItemColorTable[mrDisabledHot], sys::clWindow, sys::clGrayText, sys::clHighlight);
        c.GripColor = sys::clBtnText;
        c.SeparatorColor = sys::clBtnShadow;
        c.MenuSeparatorColor = sys::clBtnShadow;
        c.HotShadowColor = sys::clBtnFace;
        c.ButtonLightColor = sys::clBtnShadow;
        return;
    }

    // When PlainHighlightFrames is on, frames use full clHighlight. Otherwise most frames, and the
    // pushed text, use halfHighlight.
    const bool plain = options.PlainHighlightFrames;
    c.MenuBarBackground = clBtnFace;
    c.ToolbarBackground = unit.TristanLightColor;
    c.PopupBackground = clWindow;
    // The panels' caption bars run on from the theme's light band: in the
    // window's colour where that is as light (the classic white), in the
    // band's own where a high-contrast scheme's window is black, or a tab's
    // caption would cross both.
    c.DockPanelBackground = clWindow == 0x000000 && clBtnFace == 0x000000 ? unit.TristanLightColor : clWindow;
    c.PopupBorderColor = Contrasted(MixColors(clBtnText, clBtnShadow, 20), c.PopupBackground, 100);
    const TColor hotFace = Contrasted(MixColors(clHighlight, clWindow, 30), c.ToolbarBackground, 50);
    const TColor dimText = MixColors(clBtnShadow, clWindow, 90);

    const TColor floatingBorder = Contrasted(MixColors(clBtnText, clBtnShadow, 15), c.ToolbarBackground, 120);
    const TColor inactiveText = Contrasted(dimText, clBtnFace, 120);
    SetRow(c.FloatingFrameColors[frActive], floatingBorder, clBtnShadow, Contrasted(clBtnText, clBtnShadow, 180));
    SetRow(c.FloatingFrameColors[frInactive], floatingBorder, clBtnFace, inactiveText);
    SetRow(c.PanelFrameColors[frActive], clBtnShadow, clBtnFace, clBtnText);
    SetRow(c.PanelFrameColors[frInactive], clBtnShadow, clBtnFace, inactiveText);

    const TColor halfHighlight = MixColors(clHighlight, clWindow, 50);
    const TColor normalText = Contrasted(clBtnText, c.ToolbarBackground, 180);
    SetRow(c.ButtonColorTable[brNormal], clNone, normalText, clNone);
    SetRow(c.ButtonColorTable[brDisabled], clNone, Contrasted(dimText, c.ToolbarBackground, 80), clNone);
    SetRow(c.ButtonColorTable[brChecked],
         Contrasted(MixColors(clHighlight, MixColors(clBtnFace, clWindow, 50), 10), c.ToolbarBackground, 5), normalText,
         plain ? clHighlight : halfHighlight);
    // Without plain frames, the pushed text is the same halfHighlight as the body.
    SetRow(c.ButtonColorTable[brPushed], halfHighlight, plain ? clHighlight : halfHighlight,
         plain ? clHighlight : MixColors(clHighlight, clWindow, 30));
    // With plain frames the hot text is contrasted against hotFace; otherwise raw clMenuText is
    // used.
    SetRow(c.ButtonColorTable[brHot], hotFace, plain ? Contrasted(clMenuText, hotFace, 180) : clMenuText,
         Contrasted(plain ? clHighlight : halfHighlight, c.ToolbarBackground, 100));
    SetRow(c.ButtonColorTable[brDisabledHot], hotFace, dimText, clHighlight);
    const TColor checkedHot = Contrasted(halfHighlight, c.ToolbarBackground, 30);
    SetRow(c.ButtonColorTable[brCheckedHot], checkedHot, Contrasted(clHighlightText, checkedHot, 180),
         Contrasted(plain ? clHighlight : halfHighlight, checkedHot, 100));
    SetRow(c.ButtonColorTable[brPopupOpen], c.ToolbarBackground, normalText, c.PopupBorderColor);

    SetRow(c.MenuItemColorTable[mrNormal], clNone, Contrasted(clWindowText, c.PopupBackground, 180), clNone);
    const TColor grayText = MixColors(clGrayText, clWindow, 70);
    SetRow(c.MenuItemColorTable[mrDisabled], clNone, Contrasted(grayText, c.PopupBackground, 80), clNone);
    // Copies the finished brHot row, frame included, so menu hot items follow the plain-frames
    // choice as well.
    for (int part = 0; part < 3; ++part) c.MenuItemColorTable[mrHot][part] = c.ButtonColorTable[brHot][part];
    SetRow(c.MenuItemColorTable[mrDisabledHot], c.PopupBackground, grayText, clHighlight);

    c.GripColor = Contrasted(MixColors(clBtnShadow, clWindow, 75), c.ToolbarBackground, 85);
    c.SeparatorColor = Contrasted(MixColors(clBtnShadow, clWindow, 70), c.ToolbarBackground, 50);
    c.MenuSeparatorColor = c.SeparatorColor;
    // The hot shadow mixes 0x000000 into hotFace, so it follows whatever contrast adjustment
    // hotFace received.
    c.HotShadowColor = MixColors(0x000000, hotFace, 25);
    c.ButtonLightColor = Contrasted(MixColors(clWindow, clBtnFace, 30), clBtnFace, 30);
    AdjustAll(c);
}

// Raises the highlight's HSL lightness to at least 0.4 and keeps its hue and saturation. Example:
// l = 0.25 is rebuilt with l = 0.4, while l = 0.6 is left as is.
void TCacheFormulas::Aluminum(TAluminumColorCache& c, TAluminumColors& a) const {
    double h = 0, s = 0, l = 0;
    ColorToHSL(clHighlight, h, s, l);
    a.Highlight = HSLToColor(h, s, l < 0.4 ? 0.4 : l);
    // The raised highlight feeds the faces and the checked and pushed bodies. Frames and pushed
    // text still use the unmodified clHighlight.
    const TColor highlight = a.Highlight;
    const TColor hotFace = MixColors(highlight, clWindow, 30);
    const TColor dimGrey = MixColors(AluminumMidGrey, clWindow, 90);
    a.DockColor = ShiftColor(AluminumGrey, -24);
    a.StatusBarColor = ShiftColor(AluminumGrey, -16);
    // A fixed value written only to the a record; nothing in this method reads it.
    a.BrushStrength = 12;

    c.MenuBarBackground = AluminumGrey;
    c.ToolbarBackground = AluminumGrey;
    c.PopupBackground = MixColors(a.DockColor, clWindow, 100);
    c.DockPanelBackground = c.PopupBackground;
    // The popup border is contrasted against PopupBackground, so it depends on the DockColor chain
    // above.
    c.PopupBorderColor = Contrasted(MixColors(0x000000, AluminumMidGrey, 20), c.PopupBackground, 100);
    const TColor floatingBorder = Contrasted(MixColors(0x000000, AluminumMidGrey, 15), c.ToolbarBackground, 120);
    const TColor inactiveText = Contrasted(dimGrey, AluminumDarkGrey, 120);
    SetRow(c.FloatingFrameColors[frActive], floatingBorder, AluminumMidGrey, Contrasted(AluminumGrey, AluminumMidGrey, 180));
    SetRow(c.FloatingFrameColors[frInactive], floatingBorder, AluminumDarkGrey, inactiveText);
    SetRow(c.PanelFrameColors[frActive], AluminumMidGrey, AluminumDarkGrey, 0x000000);
    SetRow(c.PanelFrameColors[frInactive], AluminumMidGrey, AluminumDarkGrey, inactiveText);

    const TColor normalText = Contrasted(0x000000, c.ToolbarBackground, 180);
    SetRow(c.ButtonColorTable[brNormal], clNone, normalText, clNone);
    SetRow(c.ButtonColorTable[brDisabled], clNone, Contrasted(AluminumMidGrey, c.ToolbarBackground, 80), clNone);
    SetRow(c.ButtonColorTable[brChecked],
         Contrasted(MixColors(highlight, MixColors(AluminumDarkGrey, clWindow, 50), 10), c.ToolbarBackground, 5), normalText,
         clHighlight);
    SetRow(c.ButtonColorTable[brPushed], MixColors(highlight, clWindow, 50), clHighlightText, clHighlight);
    SetRow(c.ButtonColorTable[brHot], hotFace, Contrasted(clMenuText, hotFace, 180),
         Contrasted(clHighlight, c.ToolbarBackground, 100));
    SetRow(c.ButtonColorTable[brDisabledHot], hotFace, dimGrey, clHighlight);
    const TColor checkedHot = Contrasted(MixColors(highlight, clWindow, 50), c.ToolbarBackground, 30);
    SetRow(c.ButtonColorTable[brCheckedHot], checkedHot, Contrasted(clHighlightText, checkedHot, 180),
         Contrasted(clHighlight, checkedHot, 100));
    // The popup-open body is an even mix of the toolbar and popup backgrounds, so both must
    // already be set.
    SetRow(c.ButtonColorTable[brPopupOpen], MixColors(c.ToolbarBackground, c.PopupBackground, 50), normalText,
         c.PopupBorderColor);

    SetRow(c.MenuItemColorTable[mrNormal], clNone, Contrasted(clWindowText, c.PopupBackground, 180), clNone);
    const TColor grayText = MixColors(clGrayText, clWindow, 70);
    SetRow(c.MenuItemColorTable[mrDisabled], clNone, Contrasted(grayText, c.PopupBackground, 80), clNone);
    // Copies the finished brHot row into mrHot, so menu hot items share the hot button's face,
    // text and frame.
    for (int part = 0; part < 3; ++part) c.MenuItemColorTable[mrHot][part] = c.ButtonColorTable[brHot][part];
    SetRow(c.MenuItemColorTable[mrDisabledHot], c.PopupBackground, grayText, clHighlight);
    // Only the toolbar separator is set here; MenuSeparatorColor is not written by this method.
    c.SeparatorColor = Contrasted(AluminumMidGrey, c.ToolbarBackground, 50);
    // The dock and status-bar colours stay as computed.
    AdjustAll(c);
}

// ---- The Nexos family ------------------------------------------------------------------

void TCacheFormulas::Nexos(TNexosColorCache& c, TColor base, TColor bars, TColor popups) const {
    // Nexos does not call AdjustAll. Each caller applies its overrides first and then decides how
    // the values are adjusted, or whether some are kept.
    c.MenuBarBackground = bars;
    c.ToolbarBackground = bars;
    c.PopupBackground = popups;
    c.DockPanelBackground = popups;
    c.ToolbarShadowColor = 0xA0A0A0;
    c.EditFrameColor = MixColors(0xC0C0C0, 0xFFFFFF, 80);
    c.PopupBorderColor = 0xC0C0C0;
    // hotFace and hotFrame start from the same mix of base and differ only in contrast amount, 50
    // against 100.
    const TColor hotFace = Contrasted(MixColors(base, 0xFFFFFF, 80), c.ToolbarBackground, 50);
    const TColor frameBorder = MixColors(0x808080, 0xFFFFFF, 80);
    const TColor activeText = Contrasted(0xFFFFFF, 0x808080, 180);
    SetRow(c.FloatingFrameColors[frActive], frameBorder, 0xC0C0C0, activeText);
    SetRow(c.FloatingFrameColors[frInactive], frameBorder, base, Contrasted(0xC0C0C0, 0xC0C0C0, 120));
    SetRow(c.PanelFrameColors[frActive], frameBorder, 0xC0C0C0, activeText);
    SetRow(c.PanelFrameColors[frInactive], 0x808080, 0xC0C0C0, Contrasted(0xC0C0C0, 0x808080, 120));

    const TColor hotFrame = Contrasted(MixColors(base, 0xFFFFFF, 80), c.ToolbarBackground, 100);
    const TColor normalText = Contrasted(0x000000, c.ToolbarBackground, 180);
    const TColor light50 = MixColors(0xC0C0C0, 0xFFFFFF, 50);
    SetRow(c.ButtonColorTable[brNormal], clNone, normalText, clNone);
    SetRow(c.ButtonColorTable[brDisabled], 0xFFFFFF, Contrasted(MixColors(0x808080, 0xFFFFFF, 70), c.ToolbarBackground, 80),
            light50);
    SetRow(c.ButtonColorTable[brChecked], Contrasted(0xC0C0C0, c.ToolbarBackground, 5), normalText, light50);
    // The pushed and popup-open rows get identical values.
    SetRow(c.ButtonColorTable[brPushed], MixColors(base, 0xFFFFFF, 80), 0x000000, base);
    SetRow(c.ButtonColorTable[brHot], hotFace, 0x000000, hotFrame);
    SetRow(c.ButtonColorTable[brDisabledHot], hotFace, MixColors(clBtnShadow, clWindow, 90), clNone);
    const TColor checkedHot = Contrasted(MixColors(base, 0xFFFFFF, 25), c.ToolbarBackground, 30);
    SetRow(c.ButtonColorTable[brCheckedHot], checkedHot, Contrasted(0xFFFFFF, checkedHot, 180),
            Contrasted(MixColors(base, 0xFFFFFF, 25), checkedHot, 100));
    SetRow(c.ButtonColorTable[brPopupOpen], MixColors(base, 0xFFFFFF, 80), 0x000000, base);

    SetRow(c.MenuItemColorTable[mrNormal], clNone, Contrasted(0x000000, c.PopupBackground, 180), clNone);
    SetRow(c.MenuItemColorTable[mrDisabled], clNone, Contrasted(MixColors(0x808080, 0xFFFFFF, 70), c.PopupBackground, 80),
            clNone);
    // The mrHot body is raw base, not hotFace as used by the hot button.
    SetRow(c.MenuItemColorTable[mrHot], base, 0x000000, hotFrame);
    SetRow(c.MenuItemColorTable[mrDisabledHot], c.PopupBackground, MixColors(0x808080, 0xFFFFFF, 50), clNone);
    c.MenuSplitLineColor = 0x000000;
    c.StatusPaneDotColor = 0x000000;
}

// Saves the toolbar shadow and edit frame, runs AdjustAll, then writes the saved values back.
// Whatever AdjustAll does to those two fields is undone.
void TCacheFormulas::AdjustKeepingEdges(TNexosColorCache& c) const {
    const TColor shadow = c.ToolbarShadowColor, editFrame = c.EditFrameColor;
    AdjustAll(c);
    c.ToolbarShadowColor = shadow;
    c.EditFrameColor = editFrame;
}

// Shared by Nexos2 and Nexos3. The text overrides run after Nexos, because Nexos writes 0x000000
// into those slots.
void TCacheFormulas::Nexos2Entries(TNexosColorCache& c, TNexosColors& unit, TColor base, TColor bars,
                                   TColor popups) const {
    SetNexosUnitColors(unit, base);
    Nexos(c, base, bars, popups);
    c.ButtonColorTable[brHot][cpText] = 0xFFFFFF;
    c.ButtonColorTable[brCheckedHot][cpText] = 0x000000;
    c.MenuItemColorTable[mrHot][cpText] = 0xFFFFFF;
}

void TCacheFormulas::Nexos2(TNexosColorCache& c, TNexosColors& unit, const TNexosOptions& options) const {
    // Separate colours are passed for the bars and the popups.
    Nexos2Entries(c, unit, options.BaseColor, 0xF4F4F4, 0xFFFFFF);
    // The shadow and edit-frame colours keep their computed values.
    AdjustKeepingEdges(c);
}

// Nexos3 writes the new accent back into options.BaseColor, so the caller's options keep it. On
// the next call that value becomes previous. Example: BaseColor 0x30C8A8 with BlueAccent set
// builds the entries from 0xE0A030, and the caption start and hot faces from 0x30C8A8. A second
// call takes both from 0xE0A030.
void TCacheFormulas::Nexos3(TNexosColorCache& c, TNexosColors& unit, TNexosOptions& options,
                            const TNexos3Options& n3) const {
    // The caption start and the hot face come from the accent as it was
    // before this run; the rest from the accent the option gives.
    TNexosOptions& o = options;
    const TColor previous = o.BaseColor;
    o.BaseColor = n3.BlueAccent ? 0xE0A030 : 0xA8A8A8;
    Nexos2Entries(c, unit, o.BaseColor, 0xF7F7F7, 0xF7F7F7);
    // Overwrites the caption start that SetNexosUnitColors, called inside Nexos2Entries, derived
    // from the new accent.
    unit.CaptionStartColor = MixColors(previous, 0xFFFFFF, 80);
    const TColor hotFace = Contrasted(MixColors(previous, 0xFFFFFF, 80), c.ToolbarBackground, 50);
    // The same previous-accent face goes into the brHot and brDisabledHot bodies.
    c.ButtonColorTable[brHot][cpBody] = hotFace;
    c.ButtonColorTable[brDisabledHot][cpBody] = hotFace;
    const TColor base = o.BaseColor;
    const TColor activeText = Contrasted(n3.HotTextColor, 0x808080, 180);
    c.FloatingFrameColors[frActive][fpCaptionText] = activeText;
    // Copies the floating active border that Nexos set, so both active frames share it.
    c.PanelFrameColors[frActive][fpBorder] = c.FloatingFrameColors[frActive][fpBorder];
    c.PanelFrameColors[frInactive][fpBorder] = 0xC0C0C0;
    c.PanelFrameColors[frActive][fpCaptionText] = activeText;
    c.ButtonColorTable[brChecked][cpText] = c.ButtonColorTable[brNormal][cpText];
    c.ButtonColorTable[brChecked][cpFrame] = MixColors(base, 0xFFFFFF, 90);
    c.ButtonColorTable[brPushed][cpBody] = MixColors(base, 0xFFFFFF, 50);
    c.ButtonColorTable[brHot][cpText] = n3.HotTextColor;
    c.ButtonColorTable[brHot][cpFrame] = MixColors(base, 0xFFFFFF, 80);
    c.ButtonColorTable[brCheckedHot][cpFrame] = MixColors(base, 0xFFFFFF, 75);
    c.MenuItemColorTable[mrHot][cpText] = 0xFFFFFF;
    c.MenuItemColorTable[mrHot][cpFrame] = c.ButtonColorTable[brHot][cpFrame];
    AdjustKeepingEdges(c);
}

// No text overrides are applied. Unlike Nexos2 and Nexos3, AdjustAll runs on the toolbar shadow
// and edit frame as well.
void TCacheFormulas::Nexos4(TNexosColorCache& c, TNexosColors& unit, const TNexosOptions& options) const {
    SetNexosUnitColors(unit, options.BaseColor);
    Nexos(c, options.BaseColor, 0xF4F4F4);
    AdjustAll(c);
}

// The overrides go between Nexos and AdjustAll, so they are adjusted along with the rest. The
// exception is GripFaceColor, which is in the unit record.
void TCacheFormulas::Nexos5(TNexosColorCache& c, TNexosColors& unit, const TNexosOptions& options) const {
    SetNexosUnitColors(unit, options.BaseColor);
    Nexos(c, options.BaseColor, 0xFFFFFF);
    unit.GripFaceColor = 0x909090;
    c.ToolbarShadowColor = 0xA8A8A8;
    const TColor activeText = Contrasted(0x000000, 0x808080, 180);
    c.FloatingFrameColors[frActive][fpCaptionText] = activeText;
    c.PanelFrameColors[frActive][fpCaptionText] = activeText;
    // The menu hot text is copied from the brHot text, which Nexos set to 0x000000.
    c.MenuItemColorTable[mrHot][cpText] = c.ButtonColorTable[brHot][cpText];
    AdjustAll(c);
}

// No per-unit colour record is filled for this theme, only the cache.
void TCacheFormulas::NexosX(TNexosColorCache& c, const TNexosOptions& options) const {
    Nexos(c, options.BaseColor, 0xF4F4F4);
    c.ButtonColorTable[brCheckedHot][cpText] = 0x000000;
    c.MenuItemColorTable[mrHot][cpText] = 0xFFFFFF;
    AdjustAll(c);
}

// There is no AdjustAll at the end. Resolved members, tags and fixed values are stored as
// computed.
void TCacheFormulas::Dream(TNexosColorCache& c) const {
    // Not snapped: system colours stay system colours.
    c.MenuBarBackground = 0xFFFFFF;
    c.ToolbarBackground = DreamGradientDark;
    c.PopupBackground = 0xFFFFFF;
    c.DockPanelBackground = 0xFFFFFF;
    c.PopupBorderColor = 0xC0C0C0;
    c.EditFrameColor = 0xD0D0D0;
    c.ToolbarShadowColor = 0xC0C0C0;
    const TColor tb = c.ToolbarBackground;
    const TColor hotFace = Contrasted(MixColors(clHighlight, clWindow, 20), tb, 50);
    SetRow(c.FloatingFrameColors[frActive], 0x909090, 0xFFFFFF, Contrasted(0x000000, clBtnShadow, 180));
    SetRow(c.FloatingFrameColors[frInactive], 0x909090, sys::clBtnFace, Contrasted(0xC0C0C0, clBtnFace, 120));
    SetRow(c.PanelFrameColors[frActive], 0x909090, 0xFFFFFF, 0x000000);
    SetRow(c.PanelFrameColors[frInactive], sys::clBtnShadow, sys::clBtnFace, Contrasted(0xC0C0C0, clBtnFace, 120));
    const TColor normalText = Contrasted(clBtnText, tb, 180);
    SetRow(c.ButtonColorTable[brNormal], clNone, normalText, clNone);
    SetRow(c.ButtonColorTable[brDisabled], clNone, Contrasted(0xC0C0C0, tb, 80), 0xD0D0D0);
    SetRow(c.ButtonColorTable[brChecked], Contrasted(MixColors(clHighlight, MixColors(clBtnFace, clWindow, 50), 10), tb, 5),
            normalText, 0xC0C0C0);
    SetRow(c.ButtonColorTable[brPushed], MixColors(clHighlight, clWindow, 30), 0x000000, 0x0000FF);
    SetRow(c.ButtonColorTable[brHot], hotFace, Contrasted(clMenuText, hotFace, 180), 0xA0A0A0);
    SetRow(c.ButtonColorTable[brDisabledHot], hotFace, 0xC0C0C0, sys::clHighlight);
    const TColor checkedHot = Contrasted(MixColors(clHighlight, clWindow, 50), tb, 30);
    SetRow(c.ButtonColorTable[brCheckedHot], checkedHot, Contrasted(0x000000, checkedHot, 180),
            Contrasted(clHighlight, checkedHot, 100));
    SetRow(c.ButtonColorTable[brPopupOpen], tb, normalText, 0xA0A0A0);
    const TColor grayText = MixColors(clGrayText, clWindow, 70);
    SetRow(c.MenuItemColorTable[mrNormal], clNone, Contrasted(clWindowText, c.PopupBackground, 180), clNone);
    SetRow(c.MenuItemColorTable[mrDisabled], clNone, Contrasted(grayText, c.PopupBackground, 80), clNone);
    SetRow(c.MenuItemColorTable[mrHot], hotFace, c.ButtonColorTable[brHot][cpText], 0xC0C0C0);
    SetRow(c.MenuItemColorTable[mrDisabledHot], c.PopupBackground, grayText, sys::clHighlight);
    c.MenuSplitLineColor = 0xC0C0C0;
    c.StatusPaneDotColor = clNone;
}

// The s fields are computed first because the cache reads MenuBarColor and EdgeColor. The grip
// colours in unit come from the dark end.
void TCacheFormulas::OfficeC(TOfficeCColorCache& c, TNexosColors& unit, TOfficeCState& s) const {
    s.GradientDark = s.SchemeDark;
    s.GradientLight = s.SchemeLight;
    const TColor light = s.GradientLight, dark = s.GradientDark;
    // The menu bar colour is a snapped blend of the two ends with weight 128.
    s.MenuBarColor = BlendColorNearest(light, dark, 128);
    s.EdgeColor = MixColors(dark, 0x000000, 75);
    unit.GripFaceColor = MixColors(dark, 0xFFFFFF, 48);
    unit.GripShadowColor = MixColors(dark, 0x000000, 75);
    unit.GripLightColor = BlendColorNearest(dark, 0xFFFFFF, 64);

    c.MenuBarBackground = s.MenuBarColor;
    c.ToolbarBackground = light;
    c.PopupBackground = MixColors(light, clWindow, 143);
    c.DockPanelBackground = c.PopupBackground;
    const TColor tb = c.ToolbarBackground;
    const TColor face = Contrasted(MixColors(dark, clWindow, 70), tb, 50);
    const TColor muted = MixColors(dark, clBtnText, 80);
    c.PopupBorderColor = Contrasted(MixColors(clBtnText, dark, 20), c.PopupBackground, 100);
    const TColor floatingBorder = Contrasted(MixColors(clBtnText, dark, 15), tb, 120);
    const TColor inactiveText = Contrasted(muted, clBtnFace, 120);
    SetRow(c.FloatingFrameColors[frActive], floatingBorder, s.MenuBarColor, clBtnText);
    SetRow(c.FloatingFrameColors[frInactive], floatingBorder, clBtnFace, inactiveText);
    SetRow(c.PanelFrameColors[frActive], dark, s.MenuBarColor, clBtnText);
    SetRow(c.PanelFrameColors[frInactive], light, s.MenuBarColor, inactiveText);
    const TColor normalText = Contrasted(clBtnText, tb, 180);
    const TColor hotText = BlendColorNearest(clHighlightText, 0x000000, 48);
    SetRow(c.ButtonColorTable[brNormal], clNone, normalText, clNone);
    SetRow(c.ButtonColorTable[brDisabled], clNone, muted, clNone);
    SetRow(c.ButtonColorTable[brChecked], Contrasted(MixColors(dark, MixColors(clBtnFace, clWindow, 50), 10), tb, 5),
            normalText, dark);
    SetRow(c.ButtonColorTable[brPushed], MixColors(dark, clWindow, 50), hotText, dark);
    SetRow(c.ButtonColorTable[brHot], face, hotText, Contrasted(MixColors(s.SchemeHotLight, s.SchemeHotDark, 20), tb, 100));
    SetRow(c.ButtonColorTable[brDisabledHot], face, muted, dark);
    const TColor checkedHot = Contrasted(MixColors(dark, clWindow, 50), tb, 30);
    SetRow(c.ButtonColorTable[brCheckedHot], checkedHot, Contrasted(clHighlightText, checkedHot, 180),
            Contrasted(s.SchemeHotDark, checkedHot, 100));
    SetRow(c.ButtonColorTable[brPopupOpen], MixColors(dark, clWindow, 50), hotText, c.PopupBorderColor);
    SetRow(c.MenuItemColorTable[mrNormal], clNone, Contrasted(clWindowText, c.PopupBackground, 180), clNone);
    SetRow(c.MenuItemColorTable[mrDisabled], clNone, muted, clNone);
    for (int part = 0; part < 3; ++part) c.MenuItemColorTable[mrHot][part] = c.ButtonColorTable[brHot][part];
    SetRow(c.MenuItemColorTable[mrDisabledHot], c.PopupBackground, MixColors(clGrayText, clWindow, 70), dark);
    c.SeparatorColor = Contrasted(MixColors(dark, clWindow, 70), tb, 50);
    // With gradient popups the menu separator is the raw dark colour; otherwise it copies the
    // toolbar separator. MenuSplitLineColor follows either choice.
    c.MenuSeparatorColor = s.GradientPopups ? dark : c.SeparatorColor;
    c.MenuSplitLineColor = c.MenuSeparatorColor;
    c.EditFrameColor = clWindow;
    c.ToolbarShadowColor = s.EdgeColor;
    c.StatusPaneDotColor = clNone;
    AdjustAll(c);
    // Written after AdjustAll, so this field keeps the unadjusted muted value.
    c.DisabledEditFrameColor = muted;
}

// Nexos builds the base cache with 0xF0F0F0 for both bars and popups. The active caption texts are
// then replaced before AdjustAll.
void TCacheFormulas::Relifer(TReliferColorCache& c, TNexosColors& unit, const TNexosOptions& options) const {
    SetNexosUnitColors(unit, options.BaseColor);
    Nexos(c, options.BaseColor, 0xF0F0F0, 0xF0F0F0);
    const TColor activeText = Contrasted(0x000000, 0x808080, 180);
    c.FloatingFrameColors[frActive][fpCaptionText] = activeText;
    c.PanelFrameColors[frActive][fpCaptionText] = activeText;
    AdjustAll(c);
    // The caption line, edit frame and bevel colours keep their values.
    c.ToolbarShadowColor = 0xA8A8A8;
    c.EditFrameColor = MixColors(0xC0C0C0, 0xFFFFFF, 80);
    c.BevelLightColor = 0xFFFFFF;
    c.BevelShadowColor = 0xC0C0C0;
}

} // namespace qelvo
