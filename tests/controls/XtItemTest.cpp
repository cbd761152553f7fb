// The extended items and viewers: wide captions and their 8-bit mirrors,
// the property rules, sizes and paint events of the viewers, the hint text,
// and the radio and theme groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/XtItem.h"
#include "controls/XtTestSupport.h"
#include "gcl/ActnList.h"
#include "gcl/ExtCtrls.h"
#include "gcl/rtl/Init.h"
#include "gcl/rtl/Strings.h"
#include "unicode/UniSysUtils.h"
#include "support/Screenshot.h"
#include "support/WindowTest.h"
#include "theming/TxBars.h"
#include "toolbar/BarHook.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

// Receives the items' events as member-function handlers: it counts clicks, resize notices and
// theme changes, records the caption of each pre-paint caption event, and can clear PaintDefault
// at the pre-paint stage to suppress the face or the caption.
struct TItemEvents : gcl::TObject {
    int Clicks = 0;
    gcl::TObject* LastSender = nullptr;
    int Resizes = 0;
    int ThemeChanges = 0;
    std::vector<std::wstring> Captions;
    // When set, DrawItem clears PaintDefault at pre-paint so no button face is drawn;
    // SuppressCaption does the same in DrawCaption for the text.
    bool SuppressFace = false;
    bool SuppressCaption = false;
    void Click(gcl::TObject* Sender) {
        ++Clicks;
        LastSender = Sender;
    }
    void ThemeChange(gcl::TObject*) { ++ThemeChanges; }
    // Only tbicInvalidateAndResize notices are counted, so Resizes tells whether a change made the
    // item measure itself again.
    void ItemChanged(TBarCustomItem*, bool, TBarItemChangedAction Action, int, TBarCustomItem*) {
        if (Action == tbicInvalidateAndResize) ++Resizes;
    }
    void DrawItem(gcl::TObject*, TCanvas*, const TRect&, const TTxItemInfo&, TXtPaintStage Stage, bool& PaintDefault) {
        if (Stage == pstPrePaint && SuppressFace) PaintDefault = false;
    }
    void DrawCaption(gcl::TObject*, TCanvas*, const TRect&, std::wstring& Caption, TRect&, uint32_t&, bool,
                     TXtPaintStage Stage, bool& PaintDefault) {
        // Only pre-paint calls are recorded, so each paint adds one entry per pre-paint caption
        // event and never one for a later stage.
        if (Stage != pstPrePaint) return;
        Captions.push_back(Caption);
        if (SuppressCaption) PaintDefault = false;
    }
};

// A radio group of three letters.
class TLetters : public TXtRadioGroupItem {
    GCL_CLASS(TLetters, TXtRadioGroupItem)
public:
    // A rebuild of the group asks for its strings here; these three letters become its radio
    // items, ahead of any item the group holds of its own.
    void DoFillStrings() override {
        for (const wchar_t* s : {L"A", L"B", L"C"}) GetStrings()->Add(s);
    }

protected:
    // Protected, so instances are made through the Create that GCL_CLASS provides, as the tests
    // do.
    explicit TLetters(gcl::TComponent* owner) : TXtRadioGroupItem(owner) {}
};
GCL_IMPLEMENT_CLASS(TLetters)

class XtItems : public XtFormTest {
protected:
    // Runs once for the suite, before any test makes an item, so the extended controls and the bar
    // and theme units are ready.
    static void SetUpTestSuite() {
        StartExtendedControls();
        gcl::InitializeUnits({&gcl::OleUnit, &BarHookUnit, &BarItemUnit, &TxBarsUnit});
    }
    // The toolbar sits in a 400 by 30 dock on the form, so its view lays out the items once the
    // form is shown.
    TTxToolbar* MakeToolbar() {
        auto* dock = Make<TTxDock>(Form, 0, 0, 400, 30);
        auto* bar = TTxToolbar::Create(Form);
        bar->SetParent(dock);
        return bar;
    }
    // The item must already be on the bar and the form shown, or Find has no viewer to return.
    static int ViewerWidth(TTxToolbar* bar, TBarCustomItem* item) {
        return bar->GetView()->Find(item)->BoundsRect.Width();
    }
};

TEST_F(XtItems, PropertiesKeepTheirRules) {
    auto* item = TXtItem::Create(Form);
    EXPECT_TRUE(item->GetStretch());
    EXPECT_EQ(item->GetAlignment(), gcl::taCenter);
    EXPECT_EQ(item->GetWrapping(), twWrap);
    // Any negative width is kept as -1, and negative margins as 0.
    item->SetCustomWidth(-5);
    EXPECT_EQ(item->GetCustomWidth(), -1);
    item->SetCustomHeight(12);
    EXPECT_EQ(item->GetCustomHeight(), 12);
    item->SetMargins(-3);
    EXPECT_EQ(item->GetMargins(), 0);

    // A submenu item takes both submenu styles; a label is not selectable, never redraws on
    // selection or hover, and lets clicks through.
    auto* sub = TXtSubmenuItem::Create(Form);
    EXPECT_TRUE(sub->HasStyle(tbisSubmenu));
    EXPECT_TRUE(sub->HasStyle(tbisSubitemsEditable));

    auto* label = TXtLabelItem::Create(Form);
    EXPECT_FALSE(label->HasStyle(tbisSelectable));
    EXPECT_FALSE(label->HasStyle(tbisRedrawOnSelChange | tbisRedrawOnMouseOverChange));
    EXPECT_TRUE(label->HasStyle(tbisClicksTransparent));
    EXPECT_FALSE(label->GetStretch());
    EXPECT_EQ(label->GetAlignment(), gcl::taLeftJustify);
    EXPECT_EQ(label->GetDisplayMode(), nbdmImageAndText);
}

TEST_F(XtItems, WideCaptionIsMirroredAndRepaintsEvenWhenTheMirrorStaysTheSame) {
    auto* parent = TXtSubmenuItem::Create(Form);
    auto* item = TXtItem::Create(Form);
    parent->Add(item);
    TItemEvents events;
    parent->RegisterNotification(TBarItemChangeHandler(&events, &TItemEvents::ItemChanged));
    // The wide caption is kept as given, and the base class holds its 8-bit mirror made by
    // WideToAnsi.
    item->SetCaption(L"\x0391\x03B8\x03AE\x03BD\x03B1");   // Greek
    EXPECT_EQ(item->GetCaption(), L"\x0391\x03B8\x03AE\x03BD\x03B1");
    EXPECT_EQ(item->TBarCustomItem::GetCaption(), gcl::WideToAnsi(L"\x0391\x03B8\x03AE\x03BD\x03B1"));
    // The count is taken after the first caption, so the checks below see only what the later
    // changes do.
    const int resizes = events.Resizes;
    // Another caption with the same 8-bit form still resizes the item.
    item->SetCaption(L"\x4E2D\x6587\x5B57\x5F62\x5B57");
    // The mirror is only the converted wide text, so a new wide caption whose mirror equals the
    // old one must still be reported by the wide setter.
    ASSERT_EQ(gcl::WideToAnsi(item->GetCaption()), item->TBarCustomItem::GetCaption());
    EXPECT_EQ(events.Resizes, resizes + 1);
    // The same caption again changes nothing.
    item->SetCaption(L"\x4E2D\x6587\x5B57\x5F62\x5B57");
    EXPECT_EQ(events.Resizes, resizes + 1);
    // The 8-bit caption set on its own is what the wide caption answers.
    item->TBarCustomItem::SetCaption("Plain");
    EXPECT_EQ(item->GetCaption(), L"Plain");
    parent->UnregisterNotification(TBarItemChangeHandler(&events, &TItemEvents::ItemChanged));

    // The hint is mirrored the same way; the text keeps both parts around the '|'.
    item->SetHint(L"\x03A3|long");
    EXPECT_EQ(item->GetHint(), L"\x03A3|long");
    EXPECT_EQ(item->TBarCustomItem::GetHint(), gcl::WideToAnsi(L"\x03A3|long"));
}

TEST_F(XtItems, ShortcutAndHintTexts) {
    auto* item = TXtItem::Create(Form);
    item->SetShortCut(gcl::ShortCut('O', gcl::TShiftState{gcl::ssCtrl}));
    // Text after a tab in the caption is taken as the shortcut's text as written.
    item->SetCaption(L"Open\tStrg+\x00D6");
    EXPECT_EQ(GetShortcutText(item), L"Strg+\x00D6");
    // With nothing after the tab, the text comes from the ShortCut value itself.
    item->SetCaption(L"Open...\t");   // a tab at the end: the shortcut's own text
    EXPECT_EQ(GetShortcutText(item), L"Ctrl+O");

    auto* bar = MakeToolbar();
    bar->GetItems()->Add(item);
    Form->Show();
    TBarItemViewer* viewer = bar->GetView()->Find(item);
    // HintShortCuts is application-wide, so it is saved here and put back at the end for the tests
    // that follow.
    const bool shortcuts = gcl::Application->GetHintShortCuts();
    gcl::Application->SetHintShortCuts(true);
    // With no hint, the caption is used without its ellipsis and tab, and the shortcut is added in
    // parentheses.
    EXPECT_EQ(XtViewerHintText(viewer), L"Open (Ctrl+O)");
    item->SetHint(L"Short|A longer text");
    // Only the short part before '|' is shown.
    EXPECT_EQ(XtViewerHintText(viewer), L"Short (Ctrl+O)");
    gcl::Application->SetHintShortCuts(false);
    EXPECT_EQ(XtViewerHintText(viewer), L"Short");
    item->SetHint(L"");
    // With no hint and tboNoAutoHint the caption is not used, and the hint is empty.
    item->SetOptions(TBarItemOptions{tboNoAutoHint});
    EXPECT_EQ(XtViewerHintText(viewer), L"");
    gcl::Application->SetHintShortCuts(shortcuts);
}

TEST_F(XtItems, AttachedControlIsToggledAndCheckedFollowsIt) {
    auto* panel = Make<gcl::TPanel>(Form, 0, 0, 50, 50);
    auto* item = TXtItem::Create(Form);
    // While a control is attached, Checked follows the control's visibility: the visible panel
    // reads as checked.
    item->SetControl(panel);
    EXPECT_TRUE(item->GetChecked());
    item->Click();
    EXPECT_FALSE(panel->GetVisible());
    // The click hid the panel; InitiateAction brings Checked up to date.
    item->InitiateAction();
    EXPECT_FALSE(item->GetChecked());
    // Freeing the panel clears the item's reference, so the later click touches no freed control.
    panel->Free();
    EXPECT_EQ(item->GetControl(), nullptr);
    item->Click();   // no control: only the click
}

TEST_F(XtItems, ViewerSizeTakesTheWideTextCustomSizesAndMargins) {
    auto* bar = MakeToolbar();
    auto* wide = TXtItem::Create(Form);
    wide->SetCaption(L"\x4E2D\x6587\x4E2D\x6587\x4E2D\x6587");
    auto* fixed = TXtItem::Create(Form);
    fixed->SetCaption(L"Fixed");
    fixed->SetCustomWidth(70);
    auto* margins = TXtItem::Create(Form);
    margins->SetCaption(L"Fixed");
    margins->SetMargins(9);
    auto* plain = TXtItem::Create(Form);
    plain->SetCaption(L"Fixed");
    for (TBarCustomItem* item : {static_cast<TBarCustomItem*>(wide), static_cast<TBarCustomItem*>(fixed),
                                 static_cast<TBarCustomItem*>(margins), static_cast<TBarCustomItem*>(plain)})
        bar->GetItems()->Add(item);
    Form->Show();
    // A custom width is taken exactly, whatever the caption needs.
    EXPECT_EQ(ViewerWidth(bar, fixed), 70);
    // Margins add their value to the width the same caption has without them.
    EXPECT_EQ(ViewerWidth(bar, margins), ViewerWidth(bar, plain) + 9);
    EXPECT_TRUE(gcl::is<TXtItemViewer>(bar->GetView()->Find(wide)));

    // The viewer measures the wide text, whose 8-bit mirror is six '?'.
    gcl::TBitmap bitmap;
    TCanvas* canvas = bitmap.GetCanvas();
    canvas->GetFont()->Assign(bar->GetView()->GetFont());
    // The wide text is measured with the wide API in the view's font; the viewer's width must
    // follow this extent, not the mirror's.
    SIZE extent{};
    canvas->RequiredState({gcl::csHandleValid, gcl::csFontValid});
    GetTextExtentPoint32W(canvas->GetHandle(), L"\x4E2D\x6587\x4E2D\x6587\x4E2D\x6587", 6, &extent);
    EXPECT_EQ(ViewerWidth(bar, wide), 6 + 4 + extent.cx);

    fixed->SetCustomHeight(40);
    // A custom height sets the viewer's height directly.
    EXPECT_EQ(bar->GetView()->Find(fixed)->BoundsRect.Height(), 40);
}

// An italic caption's last letter leans past its advance: the item makes
// room for the lean and shows the letter whole, where it cut its end off;
// a caption cut to a narrower width stays inside that width.
TEST_F(XtItems, AnItalicCaptionShowsItsLastLetterWhole) {
    auto* bar = MakeToolbar();
    // Every item shows the same caption in black, so only italic and the custom width tell them
    // apart.
    auto makeItem = [&](bool italic) {
        auto* item = TXtItem::Create(Form);
        item->SetCaption(L"Today");
        item->GetFontSettings()->SetItalic(italic ? tsTrue : tsFalse);
        item->GetFontSettings()->SetColor(gcl::clBlack);
        bar->GetItems()->Add(item);
        return item;
    };
    TXtItem* upright = makeItem(false);
    TXtItem* italic = makeItem(true);
    TXtItem* cut = makeItem(true);
    cut->SetCustomWidth(20);
    TItemEvents events;
    // Only the italic items get the handler; with SuppressFace no face is painted, and the text
    // alone marks the white target.
    for (TXtItem* item : {italic, cut}) item->OnDrawItem = TXtDrawItemEvent(&events, &TItemEvents::DrawItem);
    events.SuppressFace = true;
    Form->Show();
    // The italic item takes more room than the upright one.
    EXPECT_GT(ViewerWidth(bar, italic), ViewerWidth(bar, upright));

    // The text the item shows, against the same text drawn unclipped in
    // the same font.
    const int width = ViewerWidth(bar, italic);
    // The target is 20 pixels wider than the viewer, so any text drawn past the viewer's rectangle
    // would be counted.
    TPaintTarget shown(width + 20, 24, gcl::clWhite);
    bar->GetView()->Find(italic)->Paint(shown.Canvas(), TRect{0, 0, width, 24}, false, false, false);
    TPaintTarget whole(width + 20, 24, gcl::clWhite);
    TCanvas* canvas = whole.Canvas();
    canvas->GetFont()->Assign(bar->GetView()->GetFont());
    canvas->GetFont()->SetStyle(gcl::TFontStyles{gcl::fsItalic});
    canvas->GetFont()->SetColor(gcl::clBlack);
    canvas->RequiredState({gcl::csHandleValid, gcl::csFontValid});
    SetBkMode(canvas->GetHandle(), TRANSPARENT);
    RECT at{5, 0, width, 24};
    // DT_NOCLIP lets the reference text show every leaning pixel, so equal counts mean the item
    // cut nothing off.
    DrawTextW(canvas->GetHandle(), L"Today", 5, &at, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    const TRect all{0, 0, width + 20, 24};
    EXPECT_EQ(shown.CountNot(all, gcl::clWhite), whole.CountNot(all, gcl::clWhite)) << "the caption is cut";
    // The last three columns of the viewer and everything beyond them stay blank.
    EXPECT_EQ(shown.CountNot(TRect{width - 3, 0, width + 20, 24}, gcl::clWhite), 0) << "no room after the text";

    // Cut to 20 pixels: nothing beyond them.
    TPaintTarget narrow(60, 24, gcl::clWhite);
    // The custom width wins over the room an italic caption asks for.
    ASSERT_EQ(ViewerWidth(bar, cut), 20);
    bar->GetView()->Find(cut)->Paint(narrow.Canvas(), TRect{0, 0, 20, 24}, false, false, false);
    EXPECT_GT(narrow.CountNot(TRect{0, 0, 20, 24}, gcl::clWhite), 0);
    // The caption is wider than 20 pixels, yet nothing is painted past them.
    EXPECT_EQ(narrow.CountNot(TRect{20, 0, 60, 24}, gcl::clWhite), 0);
}

TEST_F(XtItems, PaintEventsWrapTheFaceAndTheWideCaption) {
    auto* bar = MakeToolbar();
    auto* item = TXtItem::Create(Form);
    item->SetCaption(L"\x0391\x03B8");
    auto* label = TXtLabelItem::Create(Form);
    label->SetCaption(L"Label");
    bar->GetItems()->Add(item);
    bar->GetItems()->Add(label);
    TItemEvents events;
    item->OnDrawItem = TXtDrawItemEvent(&events, &TItemEvents::DrawItem);
    item->OnDrawCaption = TXtDrawTextEvent(&events, &TItemEvents::DrawCaption);
    Form->Show();
    // The recording theme logs each call; the log is cleared before each paint so the counts
    // belong to that paint alone.
    TTxRecordingTheme* theme = UseRecordingTheme();
    TPaintTarget target(100, 30);
    auto* viewer = static_cast<TXtItemViewer*>(bar->GetView()->Find(item));
    theme->Calls.clear();
    events.Captions.clear();
    viewer->Paint(target.Canvas(), TRect{0, 0, 60, 24}, true, false, false);
    EXPECT_EQ(theme->Count("PaintButton"), 1);
    // Captions reach the screen as wide text, never through the theme.
    EXPECT_EQ(theme->Count("PaintCaption"), 0);
    ASSERT_EQ(events.Captions.size(), 1u);
    EXPECT_EQ(events.Captions[0], L"\x0391\x03B8");

    // Clearing PaintDefault before the face skips the theme's button painting.
    events.SuppressFace = true;
    theme->Calls.clear();
    viewer->Paint(target.Canvas(), TRect{0, 0, 60, 24}, true, false, false);
    EXPECT_EQ(theme->Count("PaintButton"), 0);

    // A label never gets a button face.
    theme->Calls.clear();
    bar->GetView()->Find(label)->Paint(target.Canvas(), TRect{0, 0, 60, 24}, true, false, false);
    EXPECT_EQ(theme->Count("PaintButton"), 0);
}

TEST_F(XtItems, CaptionHandlerThatClearsPaintDefaultSuppressesTheText) {
    auto* bar = MakeToolbar();
    auto* item = TXtItem::Create(Form);
    item->SetCaption(L"WWWW");
    bar->GetItems()->Add(item);
    TItemEvents events;
    item->OnDrawItem = TXtDrawItemEvent(&events, &TItemEvents::DrawItem);
    item->OnDrawCaption = TXtDrawTextEvent(&events, &TItemEvents::DrawCaption);
    events.SuppressFace = true;   // the face stays the fill colour
    Form->Show();
    auto* viewer = bar->GetView()->Find(item);
    // With the face suppressed, only the caption can paint pixels other than the white fill.
    auto textPixels = [&] {
        TPaintTarget target(60, 24, 0x00FFFFFF);
        viewer->Paint(target.Canvas(), TRect{0, 0, 60, 24}, false, false, false);
        int dark = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 60; ++x)
                if (target.Pixel(x, y) != 0x00FFFFFF) ++dark;
        return dark;
    };
    EXPECT_GT(textPixels(), 10);
    // The caption event clears PaintDefault, so no text is drawn at all.
    events.SuppressCaption = true;
    EXPECT_EQ(textPixels(), 0);
}

TEST_F(XtItems, RadioGroupRebuildsWithoutDuplicatesAndIgnoresRepeatedClicks) {
    auto* group = TLetters::Create(Form);
    auto* own = TXtItem::Create(Form);   // an item of the group's own stays
    group->Add(own);
    TItemEvents events;
    group->OnClick = gcl::TNotifyEvent(&events, &TItemEvents::Click);
    group->SetItemIndex(1);
    // A second rebuild must replace the letter items, not add to them: four items, three letters
    // and the group's own item last.
    group->Recreate();
    group->Recreate();
    ASSERT_EQ(group->GetCount(), 4);
    EXPECT_EQ(group->GetItem(3), own);
    EXPECT_TRUE(group->GetItem(1)->GetChecked());
    // Checking the ItemIndex item during a rebuild raises no OnClick.
    EXPECT_EQ(events.Clicks, 0);   // checking the ItemIndex item is no click

    // A click on the item already checked raises no OnClick.
    group->GetItem(1)->Click();   // already checked
    EXPECT_EQ(events.Clicks, 0);
    group->GetItem(2)->Click();
    EXPECT_EQ(events.Clicks, 1);
    EXPECT_EQ(events.LastSender, group->GetItem(2));
    EXPECT_TRUE(group->GetItem(2)->GetChecked());
    EXPECT_FALSE(group->GetItem(1)->GetChecked());
    // The last clicked index follows clicks; ItemIndex stays as set.
    EXPECT_EQ(group->GetLastClickedIndex(), 2);
    EXPECT_EQ(group->GetItemIndex(), 1);   // clicks leave ItemIndex alone

    // A click on an item whose Tag lies outside the group's strings raises no OnClick.
    group->GetItem(0)->SetTag(7);   // out of range
    group->GetItem(0)->Click();
    EXPECT_EQ(events.Clicks, 1);
}

TEST_F(XtItems, ThemeGroupListsDefaultFirstAndFollowsTheTheme) {
    auto* group = TXtThemeGroupItem::Create(Form);
    TItemEvents events;
    group->OnThemeChange = gcl::TNotifyEvent(&events, &TItemEvents::ThemeChange);
    group->Recreate();
    TUniStringList* names = group->GetStrings();
    // One string for each registered theme.
    ASSERT_EQ(names->GetCount(), static_cast<int>(RegisteredThemes().size()));
    EXPECT_EQ(names->Get(0), L"Default");
    // From the second name on, the names rise ignoring case; "Default" stays first outside that
    // order.
    for (int i = 2; i < names->GetCount(); ++i)
        EXPECT_LT(WideUpperCase(names->Get(i - 1)), WideUpperCase(names->Get(i))) << i;
    EXPECT_EQ(group->GetItemIndex(), 0);
    EXPECT_TRUE(group->GetItem(0)->GetChecked());

    // A click selects the theme and moves the check.
    const int last = names->GetCount() - 1;
    // A click selects that theme, moves the check and raises OnThemeChange once.
    group->GetItem(last)->Click();
    EXPECT_EQ(gcl::AnsiToWide(CurrentThemeName()), names->Get(last));
    EXPECT_TRUE(group->GetItem(last)->GetChecked());
    EXPECT_FALSE(group->GetItem(0)->GetChecked());
    EXPECT_EQ(events.ThemeChanges, 1);

    // A switch made elsewhere moves the check too.
    SelectTheme("Default");
    EXPECT_TRUE(group->GetItem(0)->GetChecked());
    EXPECT_FALSE(group->GetItem(last)->GetChecked());
    EXPECT_EQ(group->GetItemIndex(), 0);
    EXPECT_EQ(events.ThemeChanges, 2);
}

} // namespace
