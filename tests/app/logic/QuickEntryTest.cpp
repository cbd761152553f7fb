// Quick entry: modes, rewrites of the typed text, the double keys, the
// tag check list and where a panel opens.
#include <gtest/gtest.h>

#include "AppLogicTest.h"
#include "app/logic/QuickEntry.h"
#include "gcl/rtl/Strings.h"

namespace qelvo {
using test::Today;
namespace {

const double Afternoon = Today + gcl::EncodeTime(16, 0, 0, 0);

TEST(QuickEntry, DateRewrites) {
    gcl::FormatSettingsOverride fo(test::ProgramFormatSettings());
    struct Row {
        const char* Text;
        bool Checked;
        double Date;
        const char* Result;
    };
    const Row rows[] = {
        {"+Buy milk", true, Today + 0.2, "+;t;Buy milk"},
        {"Buy milk", true, Today + 1, ";t1;Buy milk"},
        {"-Buy", true, gcl::EncodeDate(2025, 4, 1), "-;01/04/2025;Buy"},
        {";t;Buy", true, Today + 1, ";t1;Buy"},
        {"+;t;Buy", false, Today, "+Buy"},
        // Only the date mark goes: no title text between semicolons is lost.
        {"+;t;Call A;B", true, Today + 1, "+;t1;Call A;B"},
        {"Call A;B;C", false, Today, "Call A;B;C"},
        {"Fix A; B; C;t1;", true, Today, ";t;Fix A; B; C"},
        {"Fix A; B; C", true, Today, ";t;Fix A; B; C"},
        // A mark in front is the one replaced, a date or not.
        {";12/31/2027;Pay", true, Today + 1, ";t1;Pay"},
        {"+ ;next week;Plan ;t;", true, Today + 1, "+;t1; Plan ;t;"},
        {";02/03/2025;x;y;", true, Today, ";t;x;y;"},
        {";;Buy", true, Today, ";t;;;Buy"},
        {"", true, Today, ";t;"},
        {"+", false, Today, "+"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.Result, QuickDateRewrite(r.Text, r.Checked, r.Date, Afternoon)) << r.Text;
}

TEST(QuickEntry, PlaceholderIsNoTaskText) {
    EXPECT_EQ("", QuickEntryText(NewTaskPlaceholder));
    EXPECT_EQ("Buy milk", QuickEntryText("Buy milk"));
    EXPECT_EQ(" < new task >", QuickEntryText(" < new task >"));
    // The date and tags commands start from an empty text.
    gcl::FormatSettingsOverride fo(test::ProgramFormatSettings());
    EXPECT_EQ(";t;", QuickDateRewrite(QuickEntryText(NewTaskPlaceholder), true, Today, Afternoon));
    EXPECT_EQ("[home]", QuickTagsRewrite(QuickEntryText(NewTaskPlaceholder), "home"));
    EXPECT_EQ("+", QuickPriorityRewrite(QuickEntryText(NewTaskPlaceholder), 1));
}

// What the date, tags and priority commands write alone makes no task:
// the list shows tasks by their titles.
TEST(QuickEntry, TextWithoutATitleMakesNoTask) {
    gcl::FormatSettingsOverride fo(test::ProgramFormatSettings());
    for (const char* none : {";t;", "+;t1;[home,work]", "-", "[ab]  ", " ;01/02/2030; ", "[ab];t;"})
        EXPECT_FALSE(QuickEntryHasTitle(none)) << none;
    // Text the grammar leaves in the title is a title.
    for (const char* title : {"Buy", ";;", "[a]", "+ -", ";t;x", " +Buy", ";xyz;"})
        EXPECT_TRUE(QuickEntryHasTitle(title)) << title;
}

// A mark in front that reads as no day keeps the task out; anywhere else
// a ";...;" that is no date is title text.
TEST(QuickEntry, DateMarksQelvoCannotRead) {
    gcl::FormatSettingsOverride fo(test::ProgramFormatSettings());
    struct Row {
        const char* Text;
        size_t Start, Length;  // the text between the ";"
    };
    const Row rows[] = {
        {";12/31/2027;Pay taxes", 1, 10}, {";2027/12/31;Pay", 1, 10}, {";29/02/2027;Leap", 1, 10},
        {";1/1/10000;x", 1, 9},           {";t99999999;x", 1, 9},     {"+ ;next week;Plan", 3, 9},
        {"-;xyz;", 2, 3},                 {"; 1/1/1800 ;x", 1, 10},
        // None: a date, a blank mark, no mark in front, a lone ";".
        {";31/12/2027;Pay", 0, 0},        {";t-2;x", 0, 0},           {";;x", 0, 0},
        {"; ;x", 0, 0},                   {"Pay ;xyz;", 0, 0},        {"[ab];xyz;x", 0, 0},
        {";xyz", 0, 0},                   {"", 0, 0},                 {"+-;xyz;", 0, 0},
    };
    for (const Row& r : rows) {
        const TByteRange unread = UnreadDueMark(r.Text);
        EXPECT_EQ(unread.Length, r.Length) << r.Text;
        if (r.Length > 0) {
            EXPECT_EQ(unread.Start, r.Start) << r.Text;
        }
    }
    // Code page 932: after a title in front of it no mark is "in front".
    gcl::TLeadBytesOverride lead(932);
    EXPECT_EQ(UnreadDueMark("\x83\x5D;xyz;").Length, 0u);
    EXPECT_EQ(UnreadDueMark(";\x83\x5D;x").Length, 2u);
}

// The message names the date form the process reads, in its separator,
// with a day written in it, and the "t" forms.
TEST(QuickEntry, UnreadDateMessage) {
    const char* const forms[][3] = {{"/", "day/month/year", "31/12/2025"}, {".", "day.month.year", "31.12.2025"}};
    for (const auto& form : forms) {
        gcl::TFormatSettings settings = test::ProgramFormatSettings();
        settings.DateSeparator = form[0][0];
        gcl::FormatSettingsOverride fo(settings);
        const std::string said = UnreadDueMessage(";12/31/2027;", Afternoon);
        EXPECT_EQ(said.rfind("Qelvo cannot read \";12/31/2027;\" as a due date: it reads " + std::string(form[1]) +
                                 ", as in " + form[2] + " (a day from 1902 to 9999), and t for today, t1 for "
                                 "tomorrow, t-2 for two days ago",
                             0),
                  0u)
            << said;
    }
    // A mark of a page of text is shown by its start.
    gcl::FormatSettingsOverride fo(test::ProgramFormatSettings());
    const std::string said = UnreadDueMessage(";" + std::string(5000, 'x') + ";", Afternoon);
    EXPECT_LT(said.size(), 600u);
    EXPECT_NE(said.find("xxx...\" as a due date"), std::string::npos) << said;
}

// The date panel opens on the date of the mark it replaces.
TEST(QuickEntry, DatePanelPreset) {
    gcl::FormatSettingsOverride fo(test::ProgramFormatSettings());
    gcl::FixedClock clock(Afternoon);
    gcl::ServiceOverride<gcl::IClock> co(gcl::Clock, clock);
    EXPECT_EQ(QuickDatePreset("Fix A; B; C;t1;", Afternoon), Today + 1);
    EXPECT_EQ(QuickDatePreset(";07/03/2025 noon;x", Afternoon), Today + 2);
    EXPECT_EQ(QuickDatePreset(";xyz;Pay ;t1;", Afternoon), Afternoon);  // the mark in front is no date
    EXPECT_EQ(QuickDatePreset("Fix A; B; C", Afternoon), Afternoon);
}

TEST(QuickEntry, TextTheCodePageCannotHold) {
    EXPECT_TRUE(FitsCodePage(L""));
    EXPECT_TRUE(FitsCodePage(L"Caf\u00e9 \u20ac5 [home]"));
    EXPECT_FALSE(FitsCodePage(L"\u4f60\u597d"));         // Chinese
    EXPECT_FALSE(FitsCodePage(L"Buy \U0001F600 milk"));  // an emoji (a surrogate pair)
    EXPECT_FALSE(FitsCodePage(L"\u03b1\u03b2"));          // Greek, which Windows maps to look-alikes
}

TEST(QuickEntry, PickerFormatFollowsTheDateFormat) {
    EXPECT_EQ("dd/MM/yyyy", PickerDateFormat("dd/MM/yyyy", '/'));
    EXPECT_EQ("dd.MM.yyyy", PickerDateFormat("dd/mm/yyyy", '.'));
    EXPECT_EQ("M/d/yy", PickerDateFormat("M/d/yy", '/'));
    EXPECT_EQ("yyyy-MM-dd", PickerDateFormat("YYYY-MM-DD", '/'));
    EXPECT_EQ("dd 'de' MMMM", PickerDateFormat("dd \"de\" mmmm", '/'));
    EXPECT_EQ("d 'o''clock'", PickerDateFormat("d \"o'clock\"", '/'));
}

TEST(QuickEntry, TagAndPriorityRewrites) {
    struct Row {
        const char* Text;
        const char* Tags;
        const char* Result;
    };
    const Row rows[] = {
        {"Buy milk", "shop, food", "[shop,food]Buy milk"},
        {"+;t;Buy", "a , b", "+[a,b];t;Buy"},
        {"[old,tags]Buy", "new", "[new]Buy"},
        // Only the first tag token goes; bracketed title text stays.
        {"[ab]Call [boss] now", "x,y", "[x,y]Call [boss] now"},
        {"[a]Buy", "xy", "[xy][a]Buy"},  // "[a]" is title text, not a token
        {"Buy", "", "Buy"},
        {"Buy", "  ", "Buy"},
        {"[ab]Buy", ",x", "[ab]Buy"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.Result, QuickTagsRewrite(r.Text, r.Tags)) << r.Text;

    EXPECT_EQ("+Buy", QuickPriorityRewrite("Buy", 1));
    EXPECT_EQ("-Buy", QuickPriorityRewrite("+Buy", 2));
    EXPECT_EQ("Buy", QuickPriorityRewrite("-Buy", 0));
    EXPECT_EQ("+", QuickPriorityRewrite("", 1));
    EXPECT_EQ("+-Buy", QuickPriorityRewrite("--Buy", 1));  // one mark only
}

TEST(QuickEntry, DoubleKeys) {
    std::string text = "Buy;";
    int caret = 4;
    EXPECT_EQ(TDoubleKey::OpenDatePanel, DoubleKeyRule(text, caret, ';', true));
    EXPECT_EQ("Buy", text);
    EXPECT_EQ(3, caret);
    text = "[Buy";
    caret = 1;
    EXPECT_EQ(TDoubleKey::OpenTagsPanel, DoubleKeyRule(text, caret, '[', true));
    EXPECT_EQ("Buy", text);
    EXPECT_EQ(0, caret);
    text = "Buy;";
    caret = 4;
    EXPECT_EQ(TDoubleKey::None, DoubleKeyRule(text, caret, ';', false));  // Find mode
    EXPECT_EQ(TDoubleKey::None, DoubleKeyRule(text, caret, '[', true));
    caret = 3;
    EXPECT_EQ(TDoubleKey::None, DoubleKeyRule(text, caret, ';', true));
    EXPECT_EQ("Buy;", text);
    text.clear();
    caret = 0;
    EXPECT_EQ(TDoubleKey::None, DoubleKeyRule(text, caret, ';', true));
    // Code page 932: "[" after ゼ (83 5B) follows no "[" character.
    gcl::TLeadBytesOverride lead(932);
    text = "x\x83\x5B";
    caret = 3;
    EXPECT_EQ(TDoubleKey::None, DoubleKeyRule(text, caret, '[', true));
    EXPECT_EQ("x\x83\x5B", text);
}

// Code page 932: the tags typed are matched to the lines with only their
// single-byte letters folded (ア 83 41 is not ヂ 83 61).
TEST(QuickEntry, TagCheckListDoubleByte) {
    gcl::TLeadBytesOverride lead(932);
    TCheckListModel list;
    list.SetItems({"\x83\x61", "\x83\x41X", "\x83\x5D\x83\x45"});
    FilterQuickTagsList("\x83\x41x, \x83\x5D\x83\x45", list);
    EXPECT_EQ((std::vector<bool>{false, true, true}), list.Checked);
}

TEST(QuickEntry, TagCheckList) {
    TCheckListModel list;
    list.SetItems({"work", "Home", "shop", "ab"});
    FilterQuickTagsList(" Work, home ", list);
    EXPECT_EQ((std::vector<bool>{true, true, false, false}), list.Checked);
    EXPECT_EQ("work,Home", CheckedTagsText(list));
    FilterQuickTagsList(",shop,,xx,a", list);
    EXPECT_EQ((std::vector<bool>{false, false, true, false}), list.Checked);
    FilterQuickTagsList("", list);
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), list.Checked);
    EXPECT_EQ("", CheckedTagsText(list));
    list.Checked = {false, true, false, true};
    EXPECT_EQ("Home,ab", CheckedTagsText(list));
    // Two lines of one name in other letters: the first is the tag's.
    list.SetItems({"Home", "home", "x"});
    FilterQuickTagsList("HOME,x,", list);
    EXPECT_EQ((std::vector<bool>{true, false, true}), list.Checked);
    EXPECT_TRUE(IsQuickTagsKeySwallowed('['));
    EXPECT_FALSE(IsQuickTagsKeySwallowed(','));
    // A pasted text loses the marks; the caret keeps its place among the
    // characters left, and a text without marks is left alone.
    std::wstring pasted = L"x]y;z[w, \u03b1]";
    int caret = 6;  // after "z["
    EXPECT_TRUE(DropSwallowedTagMarks(pasted, caret));
    EXPECT_EQ(pasted, L"xyzw, \u03b1");
    EXPECT_EQ(caret, 3);
    caret = 2;
    EXPECT_FALSE(DropSwallowedTagMarks(pasted, caret));
    EXPECT_EQ(pasted, L"xyzw, \u03b1");
    EXPECT_EQ(caret, 2);
}

TEST(QuickEntry, ModesAndPanels) {
    EXPECT_STREQ("Add:", QuickModeLook(TQuickMode::Add).ModeCaption);
    EXPECT_EQ(40, QuickModeLook(TQuickMode::Add).ModeImage);
    EXPECT_STREQ("Find", QuickModeLook(TQuickMode::Add).SwitchCaption);
    EXPECT_STREQ("Find:", QuickModeLook(TQuickMode::Find).ModeCaption);
    EXPECT_STREQ("Add ", QuickModeLook(TQuickMode::Find).SwitchCaption);
    EXPECT_EQ(TQuickMode::Find, QuickModeFromImage(47));
    EXPECT_EQ(TQuickMode::Add, QuickModeFromImage(40));
    EXPECT_EQ(TQuickMode::Find, SwitchTarget("Find"));
    EXPECT_EQ(TQuickMode::Add, SwitchTarget("Add "));
    EXPECT_TRUE(IsPlaceholderText("< new task >"));
    EXPECT_TRUE(IsPlaceholderText("search..."));
    EXPECT_FALSE(IsPlaceholderText("search"));

    EXPECT_EQ((TPoint32{10, 20}), ShowPanelPosition({10, 20}, 100, 50, 800, 600));
    EXPECT_EQ((TPoint32{690, 530}), ShowPanelPosition({790, 580}, 100, 50, 800, 600));  // flips
    EXPECT_EQ((TPoint32{10, 0}), ShowPanelPosition({10, 30}, 100, 50, 800, 60));          // never above the top
    EXPECT_EQ((TPoint32{50, 20}), ShowPanelPosition({160, 20}, 100, 50, 150, 600));  // flipped, still too wide
    // Points of a floating quick-entry bar outside the client area: below
    // it, left of it, above it.
    EXPECT_EQ((TPoint32{0, 550}), ShowPanelPosition({-120, 900}, 100, 50, 800, 600));
    EXPECT_EQ((TPoint32{0, 0}), ShowPanelPosition({-300, -200}, 100, 50, 800, 600));
    EXPECT_EQ((TPoint32{0, 0}), ShowPanelPosition({-10, 900}, 100, 50, 80, 40));  // larger than the client
}

} // namespace
} // namespace qelvo
