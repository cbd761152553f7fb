// The quick-entry bar: tasks typed with every token form (dates, tags,
// priority, list), semicolons in titles and date marks it cannot read, the
// date and tags panels it opens, text the file cannot hold, a task before
// any list exists, a new task brought into sight, and tasks typed ahead
// while the first is still going in.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "e2e/ExitsSupport.h"
#include "e2e/PreparedDatabase.h"
#include "e2e/SampleDatabase.h"
#include "e2e/ShownListSupport.h"
#include "e2e/TaskEntrySupport.h"

namespace qelvo::e2e {

TEST(QuickEntryScenario, TagsPastedIntoTheTagsPanelLeaveTheQuickEntryMarksOut) {
    TProgram p("clipboard-tags");
    HWND main = StartOnTwoLists(p);
    ASSERT_NE(main, nullptr);
    TMainWindowParts parts(main);
    Click(p, parts.TreeRow(1));  // Work: Enter adds there
    Click(p, CenterOf(parts.TopEdit));
    Type(p, "Buy milk");
    Key(p, VK_HOME);
    Type(p, "[[");
    const HWND tagsEdit = p.Focus();
    ASSERT_NE(tagsEdit, parts.TopEdit) << "no tags panel";

    // The marks typed are swallowed; pasted they are left out too (they
    // went in, and the new task's title began with the tags after "]").
    PutOnClipboard(L"x]y;z[w, two");
    Key(p, 'V', Ctrl);
    EXPECT_EQ(TextOf(tagsEdit), "xyzw, two");
    Type(p, "s");
    EXPECT_EQ(TextOf(tagsEdit), "xyzw, twos") << "the caret moved";
    Key(p, VK_RETURN);
    EXPECT_EQ(TextOf(parts.TopEdit), "[xyzw,twos]Buy milk");
    Key(p, VK_RETURN);

    // The tags of a task in the list, edited with Shift+T: the same.
    Click(p, parts.ListItem(0));
    Key(p, 'T', Shift);
    Key(p, VK_UP);  // from the tags to the edit
    PutOnClipboard(L"[home];");
    Key(p, 'V', Ctrl);
    EXPECT_EQ(TextOf(p.Focus()), "home");
    Key(p, VK_RETURN);

    SaveByKeys(p);
    const std::string file = ReadFile(p.DatabasePath());
    EXPECT_EQ(Fields(TaskLine(file, "Buy milk")).at(0), "[xyzw,twos]Buy milk");
    EXPECT_EQ(Fields(TaskLine(file, "Call Tom")).at(0), "+[home]Call Tom");
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

TEST(QuickEntryScenario, QuickEntryTokensFindModeAndSeveralTasksMoved) {
    TProgram p("day-quick-entry");
    HWND main = StartOnTwoLists(p);
    ASSERT_NE(main, nullptr);
    TMainWindowParts parts(main);
    Click(p, parts.TreeRow(1));    // Work
    // ";;" opens the date panel with its calendar; Esc closes the calendar,
    // Enter writes today's token and gives the keyboard back to the edit.
    Key(p, 'N', Ctrl);
    Type(p, "+Buy bread;;");
    EXPECT_EQ(ClassOf(p.Focus()), "SysMonthCal32");
    Key(p, VK_ESCAPE);
    Key(p, VK_RETURN);
    EXPECT_EQ(p.Focus(), parts.TopEdit);
    EXPECT_EQ(TextOf(parts.TopEdit), "+;t;Buy bread");
    Key(p, VK_RETURN);
    EXPECT_EQ(TextOf(parts.TopEdit), "");
    // "[[" opens the tags panel; two tags typed there become the token.
    Type(p, "Milk [[");
    Type(p, "home, fresh");
    Key(p, VK_RETURN);
    EXPECT_EQ(p.Focus(), parts.TopEdit);
    EXPECT_EQ(TextOf(parts.TopEdit), "[home,fresh]Milk ");
    Key(p, VK_RETURN);

    // Find mode: Enter adds nothing, Down reaches the one task found, whose
    // title is edited; New task brings every task back.
    Key(p, 'F', Ctrl);
    Type(p, "rep");
    Key(p, VK_RETURN);
    Key(p, VK_DOWN);
    EXPECT_EQ(p.Focus(), parts.List);
    Key(p, VK_RETURN);
    Type(p, "Read book");
    Key(p, VK_RETURN);
    Key(p, 'N', Ctrl);

    // The first two tasks, selected with Shift+Down, go to Home at once.
    Click(p, parts.ListItem(0));
    Key(p, VK_DOWN, Shift);
    Key(p, 'L', Shift);
    Key(p, VK_DOWN);
    Key(p, VK_DOWN);
    Key(p, VK_RETURN);
    SaveByKeys(p);
    const std::string file = ReadFile(p.DatabasePath());
    EXPECT_EQ(Fields(TaskLine(file, "Call Tom"))[3], "Home");
    EXPECT_EQ(Fields(TaskLine(file, "Read book"))[3], "Home");
    EXPECT_EQ(Fields(TaskLine(file, "Buy bread"))[0], "+;" + FileDate(0) + ";Buy bread");
    EXPECT_EQ(Fields(TaskLine(file, "Milk"))[0], "[home,fresh]Milk");
    EXPECT_EQ(Fields(TaskLine(file, "Milk"))[3], "Work");
    EXPECT_NE(file.find("\r\nfresh\r\n"), std::string::npos) << "the new tag was not listed";
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

namespace {

// The task shown in the list's lowest row: a click on each row from the
// bottom up until one chooses a task ("Note" when none did).
std::string TaskInLowestRow(TProgram& p, const TMainWindowParts& parts) {
    const RECT list = RectOf(parts.List);
    for (int y = list.bottom - 13; y > list.top + 30; y -= 23) {
        Sleep(GetDoubleClickTime() + 50);
        Click(p, POINT{list.left + 150, y});
        if (parts.ChosenTask() != "Note") return parts.ChosenTask();
    }
    return parts.ChosenTask();
}

} // namespace

// A task added from the quick-entry bar goes last in its list or group,
// below the rows the list shows once it has a few tasks: the list stayed
// where it was (a grouped one at its top), so Enter seemed to do nothing.
// The new task is now scrolled into sight, grouped or not, the keyboard
// staying in the box for the next task.
TEST(QuickEntryScenario, ATaskAddedBelowTheRowsShownComesIntoSight) {
    TProgram p("entry-in-sight");
    HWND main = StartWithSample(p);
    ASSERT_NE(main, nullptr);
    const TMainWindowParts parts(main);
    ASSERT_NE(parts.TopEdit, nullptr);

    // Grouped by list with every list shown, Shop's group lies below the
    // rows shown: Enter opens the lists menu, Up takes its last, Shop.
    Click(p, CenterOf(parts.TopEdit));
    Type(p, std::string("Buy stamps"));
    Key(p, VK_RETURN);
    Key(p, VK_UP);
    Key(p, VK_RETURN);
    EXPECT_EQ(TextOf(parts.TopEdit), "");
    EXPECT_EQ(p.Focus(), parts.TopEdit);
    EXPECT_EQ(TaskInLowestRow(p, parts), "Buy stamps") << "the task added to Shop is out of sight";

    // Not grouped (Alt+L takes the grouping by list off): the task goes
    // last.
    Key(p, 'L', Alt);
    Click(p, CenterOf(parts.TopEdit));
    for (const char* title : {"Buy envelopes", "Buy a pen", "Post the letters"}) {
        Type(p, std::string(title));
        Key(p, VK_RETURN);
        Key(p, VK_UP);
        Key(p, VK_RETURN);
    }
    EXPECT_EQ(p.Focus(), parts.TopEdit);
    EXPECT_EQ(TaskInLowestRow(p, parts), "Post the letters") << "the task added last is out of sight";

    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
    const std::string file = ReadFile(p.DatabasePath());
    EXPECT_EQ(Fields(TaskLine(file, "Post the letters")).at(3), "Shop");
}

TEST(QuickEntryScenario, EveryTokenFormReachesTheSavedFile) {
    TProgram p("quick-entry-tokens");
    HWND main = StartOnTwoLists(p);
    ASSERT_NE(main, nullptr);
    TMainWindowParts parts(main);
    ASSERT_NE(parts.TopEdit, nullptr);
    ASSERT_EQ(TextOf(parts.TopEdit), "< new task >");
    Click(p, parts.TreeRow(1));  // "Work"

    // "Add:" > "Set Due Date" while the placeholder shows: the calendar
    // drops down on today, day-first as the list shows dates; Right moves
    // it a day, Enter writes the token alone and closes the calendar.
    Click(p, parts.AddButton());
    Key(p, VK_DOWN);
    Key(p, VK_RETURN);
    HWND picker = TMainWindowParts::First(ChildrenOfClass(main, "TDateTimePicker"));
    ASSERT_NE(picker, nullptr) << "no date panel";
    EXPECT_EQ(VisibleTops(p, "SysMonthCal32").size(), 1u) << "the calendar did not drop down";
    EXPECT_EQ(TextOf(picker), ShownDate(0));
    Key(p, VK_RIGHT);
    EXPECT_EQ(TextOf(picker), ShownDate(1)) << "Right did not move the date";
    Key(p, VK_RETURN);
    EXPECT_EQ(TextOf(parts.TopEdit), ";t1;") << "the placeholder became task text";
    EXPECT_TRUE(VisibleTops(p, "SysMonthCal32").empty()) << "the calendar stayed after its panel closed";
    EXPECT_FALSE(IsWindowVisible(picker));
    EXPECT_EQ(p.Focus(), parts.TopEdit);
    Type(p, "Buy milk");
    Key(p, VK_RETURN);
    EXPECT_EQ(TextOf(parts.TopEdit), "");

    // Typed tokens: priority marks, relative and absolute dates, tags.
    Type(p, "+;t;[home,urgent]Pay rent");
    Key(p, VK_RETURN);
    Type(p, "-;25/12/2030;Xmas cards");
    Key(p, VK_RETURN);

    // ";;" opens the date panel with the calendar down: Down is a week on.
    Type(p, "Read book;;");
    ASSERT_TRUE(IsWindowVisible(picker)) << "\";;\" did not open the date panel";
    EXPECT_EQ(VisibleTops(p, "SysMonthCal32").size(), 1u);
    Key(p, VK_DOWN);
    Key(p, VK_RETURN);
    EXPECT_EQ(TextOf(parts.TopEdit), ";" + ShownDate(7) + ";Read book");
    EXPECT_TRUE(VisibleTops(p, "SysMonthCal32").empty());
    // "[[" opens the tags panel on the tags edit.
    Type(p, "[[");
    EXPECT_EQ(ClassOf(p.Focus()), "TXtEdit.UnicodeClass");
    EXPECT_NE(p.Focus(), parts.TopEdit) << "\"[[\" did not open the tags panel";
    Type(p, "home");
    Key(p, VK_RETURN);
    EXPECT_EQ(TextOf(parts.TopEdit), "[home];" + ShownDate(7) + ";Read book");
    Key(p, VK_RETURN);

    // "Add:" > "Priority" > "High" puts the mark in front.
    Type(p, "Urgent fix");
    Click(p, parts.AddButton());
    for (int i = 0; i < 3; ++i) Key(p, VK_DOWN);
    Key(p, VK_RIGHT);
    Key(p, VK_RETURN);
    EXPECT_EQ(TextOf(parts.TopEdit), "+Urgent fix");
    Key(p, VK_RETURN);

    // Semicolons inside a title are title text: only one around a date is
    // a mark, wherever it stands.
    const char* const semicolonTitles[] = {"Fix A; B; C", "Invoice 7; ref 123; due Friday",
                                           "Meet Tom; bring 5;6 cables"};
    {
        SCOPED_TRACE("semicolons in a title");
        for (const char* title : semicolonTitles) {
            Type(p, std::string(title));
            Key(p, VK_RETURN);
            EXPECT_EQ(TextOf(parts.TopEdit), "") << title;
        }
        Type(p, "Call Ann; budget;t1;");
        Key(p, VK_RETURN);
        EXPECT_TRUE(p.NoDialogFor(200));
        // The date panel writes its mark in front and leaves them too.
        Type(p, "Ship order; box 2; fragile;;");
        EXPECT_EQ(ClassOf(p.Focus()), "SysMonthCal32");
        Key(p, VK_ESCAPE);
        Key(p, VK_RETURN);
        EXPECT_EQ(TextOf(parts.TopEdit), ";t;Ship order; box 2; fragile");
        Key(p, VK_RETURN);
    }

    // A mark in front that is no date Qelvo reads keeps the task out with
    // a word on the form it reads, the text and the keyboard in the box;
    // the date typed over the mark, which the box leaves chosen, goes in.
    {
        SCOPED_TRACE("a due date Qelvo cannot read");
        for (const std::string typed : {";12/31/2027;Pay taxes", ";2027/12/31;Pay taxes", ";29/02/2027;Leap day",
                                        ";1/1/10000;Far off", ";t99999999;Never", "+ ;next week;Plan"}) {
            Key(p, VK_HOME);
            Key(p, VK_END, Shift);
            Type(p, typed);
            Key(p, VK_RETURN);
            HWND box = p.WaitDialog();
            EXPECT_NE(box, nullptr) << typed << ": added without a word";
            if (!box) continue;
            EXPECT_EQ(TextOf(box), "Qelvo");
            const std::string said = ChildTexts(box);
            const std::string mark = typed.substr(typed.find(';'), typed.rfind(';') - typed.find(';') + 1);
            for (const std::string& part : {"\"" + mark + "\"", std::string("day/month/year"), std::string("31/12/"),
                                            std::string("t1"), std::string("t-2")})
                EXPECT_NE(said.find(part), std::string::npos) << typed << ": " << said;
            Key(p, VK_RETURN);
            ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
            EXPECT_EQ(TextOf(parts.TopEdit), typed) << "the typed text was not kept";
            EXPECT_EQ(p.Focus(), parts.TopEdit);
        }
        Type(p, "t7");
        EXPECT_EQ(TextOf(parts.TopEdit), "+ ;t7;Plan");
        Key(p, VK_RETURN);
        EXPECT_TRUE(p.NoDialogFor(200));
        EXPECT_EQ(TextOf(parts.TopEdit), "");
    }

    SaveByKeys(p);
    const std::string file = ReadFile(p.DatabasePath());
    {
        SCOPED_TRACE("the titles and dates saved");
        const std::map<std::string, TSavedTask> saved = SavedTasks(p.DatabasePath());
        for (const char* title : semicolonTitles) {
            ASSERT_EQ(saved.count(title), 1u) << title << " was not kept whole:\n" << file;
            EXPECT_EQ(saved.at(title).Due, 0) << title;
        }
        ASSERT_EQ(saved.count("Call Ann; budget"), 1u) << file;
        ASSERT_EQ(saved.count("Ship order; box 2; fragile"), 1u) << file;
        // The date mark in front of the saved short form.
        const auto dueMark = [&](const char* title) {
            const std::string shortForm = Fields(TaskLine(file, title)).at(0);
            return shortForm.substr(0, shortForm.find(';', 1) + 1);
        };
        EXPECT_EQ(dueMark("Call Ann"), ";" + FileDate(1) + ";");
        EXPECT_EQ(dueMark("Ship order"), ";" + FileDate(0) + ";");
        EXPECT_EQ(Fields(TaskLine(file, "Plan")).at(0), "+;" + FileDate(7) + ";Plan");
        for (const char* refused : {"Pay taxes", "Leap day", "Far off", "Never"})
            EXPECT_EQ(TaskLine(file, refused), "") << refused << " was added";
    }
    EXPECT_EQ(Fields(TaskLine(file, "Buy milk")).at(0), ";" + FileDate(1) + ";Buy milk");
    EXPECT_EQ(Fields(TaskLine(file, "Buy milk")).at(3), "Work");
    EXPECT_EQ(Fields(TaskLine(file, "Pay rent")).at(0), "+;" + FileDate(0) + ";[home,urgent]Pay rent");
    EXPECT_EQ(Fields(TaskLine(file, "Xmas cards")).at(0), "-;12/25/2030;Xmas cards");
    EXPECT_EQ(Fields(TaskLine(file, "Read book")).at(0), ";" + FileDate(7) + ";[home]Read book");
    EXPECT_EQ(Fields(TaskLine(file, "Urgent fix")).at(0), "+Urgent fix");
    EXPECT_EQ(TaskLine(file, "new task"), "") << "a placeholder task was added";
    EXPECT_EQ(TaskLines(file).size(), 13u) << file;
    EXPECT_NE(file.find("\r\nurgent\r\n<--<*&^Tags^&*>-->"), std::string::npos) << "the new tag was not kept";

    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

TEST(QuickEntryScenario, TextTheFileCannotHoldIsKeptWithAWord) {
    TProgram p("quick-entry-unsavable");
    HWND main = StartOnTwoLists(p);
    ASSERT_NE(main, nullptr);
    TMainWindowParts parts(main);
    Click(p, parts.TreeRow(1));  // "Work"
    Click(p, CenterOf(parts.TopEdit));

    // Chinese and an emoji stay in the edit as typed; Enter says they
    // cannot be saved instead of adding "????".
    const std::wstring typed = L"\u4f60\u597d tea \U0001F375";
    Type(p, typed);
    EXPECT_EQ(WideTextOf(parts.TopEdit), typed);
    Key(p, VK_RETURN);
    HWND box = p.WaitDialog();
    ASSERT_NE(box, nullptr) << "the task was taken without a word";
    EXPECT_EQ(TextOf(box), "Qelvo");
    EXPECT_NE(ChildTexts(box).find("cannot save"), std::string::npos) << ChildTexts(box);
    Key(p, VK_RETURN);
    EXPECT_EQ(WideTextOf(parts.TopEdit), typed) << "the typed text was lost";
    EXPECT_EQ(p.Focus(), parts.TopEdit);

    // Once changed to what the file holds, the task goes in.
    Key(p, VK_HOME);
    Key(p, VK_END, Shift);
    Type(p, "Green tea");
    Key(p, VK_RETURN);
    EXPECT_TRUE(p.NoDialogFor(200));
    SaveByKeys(p);
    const std::string file = ReadFile(p.DatabasePath());
    EXPECT_EQ(Fields(TaskLine(file, "tea")).at(0), "Green tea") << file;
    EXPECT_EQ(file.find('?'), std::string::npos) << file;
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

// Under German settings (day.month.year), which the date marks follow.
TEST(QuickEntryScenario, TheFirstTaskTypedBeforeAnyListIsKeptWithAWord) {
    TRegistryValues regional;
    SetRegional(regional, {{"sShortDate", "dd.MM.yyyy"}, {"sDate", "."}});
    TProgram p("use-no-list");
    WriteFile(p.DatabasePath(), "d_id-0123456789\r\n<--<*&^Folders^&*>-->\r\n<--<*&^Tags^&*>-->\r\n");
    p.Start();
    HWND main = p.Main();
    ASSERT_NE(main, nullptr);
    TMainWindowParts parts(main);
    // Enter with no list to put the task in: the user is told why, and
    // the text stays for the list to come.
    Click(p, CenterOf(parts.TopEdit));
    Type(p, "Buy stamps");
    Key(p, VK_RETURN);
    HWND box = p.WaitDialog();
    ASSERT_NE(box, nullptr) << "nothing happened and nothing was said";
    EXPECT_NE(ChildTexts(box).find("< New List >"), std::string::npos) << ChildTexts(box);
    Key(p, VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
    EXPECT_EQ(p.Focus(), parts.TopEdit);
    EXPECT_EQ(TextOf(parts.TopEdit), "Buy stamps");
    // With a list made, the same Enter offers it.
    Click(p, CenterOf(parts.NewListLabel));
    Type(p, "Errands");
    Key(p, VK_RETURN);
    Click(p, CenterOf(parts.TopEdit));
    Key(p, VK_END);
    Key(p, VK_RETURN);
    Key(p, VK_DOWN);
    Key(p, VK_RETURN);
    {
        SCOPED_TRACE("a date mark in another order than the settings'");
        Click(p, CenterOf(parts.TopEdit));
        Type(p, ";12/31/2027;Steuern");
        Key(p, VK_RETURN);
        HWND dateBox = p.WaitDialog();
        ASSERT_NE(dateBox, nullptr) << "added without a word";
        const std::string said = ChildTexts(dateBox);
        for (const char* part : {"\";12/31/2027;\"", "day.month.year", "31.12."})
            EXPECT_NE(said.find(part), std::string::npos) << said;
        Key(p, VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dateBox) || !IsWindowVisible(dateBox); }));
        EXPECT_EQ(p.Focus(), parts.TopEdit);
        EXPECT_EQ(TextOf(parts.TopEdit), ";12/31/2027;Steuern");
        Type(p, "31.12.2027");
        Key(p, VK_RETURN);
        Key(p, VK_DOWN);
        Key(p, VK_RETURN);
    }
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
    const std::string file = ReadFile(p.DatabasePath());
    EXPECT_EQ(Fields(TaskLine(file, "Buy stamps")).at(3), "Errands");
    EXPECT_EQ(Fields(TaskLine(file, "Steuern")).at(0), ";12/31/2027;Steuern") << file;
}

// The calendar that ";;" drops down wrote its "Today:" line in the
// system's short date form, month first under the usual setting ("Today:
// 12/10/2026" on 10 December) while every date of the program, the
// picker's above it too, reads day first. Its line now follows the
// program: the calendar shows the same pixels whether the system writes
// dates day first or year first.
TEST(QuickEntryScenario, CalendarWritesTodayAsTheProgramDoes) {
    const char* const systemForms[] = {"dd/MM/yyyy", "yyyy/MM/dd"};
    std::vector<COLORREF> shown[2];
    SYSTEMTIME day[2]{};
    for (int run = 0; run < 2; ++run) {
        TRegistryValues regional;
        SetRegional(regional, {{"sShortDate", systemForms[run]}, {"sDate", "/"}});
        TProgram p(run == 0 ? "quick-entry-today-day-first" : "quick-entry-today-year-first");
        HWND main = StartOnTwoLists(p);
        ASSERT_NE(main, nullptr);
        TMainWindowParts parts(main);
        Key(p, 'N', Ctrl);
        Type(p, "Call;;");
        HWND picker = TMainWindowParts::First(ChildrenOfClass(main, "TDateTimePicker"));
        ASSERT_NE(picker, nullptr) << "no date panel";
        EXPECT_EQ(TextOf(picker), ShownDate(0));
        ASSERT_TRUE(WaitUntil([&] { return VisibleTops(p, "SysMonthCal32").size() == 1; }))
            << "the calendar did not drop down";
        const HWND calendar = VisibleTops(p, "SysMonthCal32").front();
        GetLocalTime(&day[run]);
        Shot(p, calendar, run == 0 ? "calendar-today-day-first" : "calendar-today-year-first");
        shown[run] = PixelsOf(RectOf(calendar));
        Key(p, VK_ESCAPE);
        Key(p, VK_ESCAPE);
        EXPECT_EQ(p.Focus(), parts.TopEdit);
        Key(p, 'Q', Ctrl);
        EXPECT_EQ(p.WaitExit(), 0);
    }
    if (day[0].wDay != day[1].wDay) GTEST_SKIP() << "midnight came between the two starts";
    ASSERT_FALSE(shown[0].empty());
    EXPECT_TRUE(shown[0] == shown[1]) << "the calendar wrote today as the system does, not as the program";
}

namespace {

// Whether Text is whole characters of code page 932: no lead byte without
// its trail byte.
bool IsWholeJapaneseText(const std::string& text) {
    return text.empty() || MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                               nullptr, 0) > 0;
}

// The entries of a saved database's tag table.
std::vector<std::string> TagTableOf(const std::string& file) {
    std::vector<std::string> tags;
    const std::string from = "<--<*&^Folders^&*>-->\r\n", to = "<--<*&^Tags^&*>-->";
    const size_t start = file.find(from), end = file.find(to);
    if (start == std::string::npos || end == std::string::npos || end < start) return tags;
    for (size_t at = start + from.size(); at < end;) {
        const size_t eol = file.find("\r\n", at);
        tags.push_back(file.substr(at, eol - at));
        at = eol + 2;
    }
    return tags;
}

} // namespace

// A Japanese user's program: started under a Japanese locale, the quick
// entry box holds what the user types in the double-byte code page, and
// the task reaches the file in that code page's bytes. The marks typed or
// pasted around Japanese text are found as characters: ゾ is 83 5D, whose
// second byte is "]", and "[動物,ゾウ]動物園2" gave the title "ウ]動物園2"
// and a tag of the lone byte 83, "[ゾウ,動物]動物園に行く" no tags at all.
TEST(QuickEntryScenario, AJapaneseUsersTaskIsStoredInTheirCodePage) {
    TProgram p("quick-entry-japanese");
    p.SetLocale("ja_JP.UTF-8");
    HWND main = StartOnTwoLists(p);
    ASSERT_NE(main, nullptr);
    TMainWindowParts parts(main);
    Click(p, parts.TreeRow(1));
    Click(p, CenterOf(parts.TopEdit));
    Type(p, std::wstring(L"\x65e5\x672c\x8a9e"));  // three kanji: "Japanese"
    EXPECT_EQ(WideTextOf(parts.TopEdit), L"\x65e5\x672c\x8a9e") << "the box is not in a double-byte code page";
    Key(p, VK_RETURN);

    // Typed: "[動物,ゾウ]動物園2" (animals, elephant; zoo 2).
    const std::wstring zoo = L"[\x52d5\x7269,\x30be\x30a6]\x52d5\x7269\x5712" L"2";
    Type(p, zoo);
    EXPECT_EQ(WideTextOf(parts.TopEdit), zoo);
    Key(p, VK_RETURN);
    // Pasted: "[ゾウ,動物]動物園に行く" (go to the zoo).
    const std::wstring toTheZoo = L"[\x30be\x30a6,\x52d5\x7269]\x52d5\x7269\x5712\x306b\x884c\x304f";
    PutOnClipboard(toTheZoo);
    Key(p, 'V', Ctrl);
    EXPECT_EQ(WideTextOf(parts.TopEdit), toTheZoo);
    Key(p, VK_RETURN);
    EXPECT_EQ(WideTextOf(parts.TopEdit), L"") << "a task did not go in";

    // Semicolons between Japanese words stay with them, every byte kept
    // (表 95 5C and ソ 83 5C end in "\\"); a date mark in the year-first
    // order of the user's settings is refused with a word, the text kept.
    const std::string semicolonTitle = "\x83\x5D\x83\x45; \x95\x5C; \x83\x5C\x83\x74\x83\x67";
    {
        SCOPED_TRACE("semicolons and a year-first date mark");
        Type(p, std::wstring(L"\x30be\x30a6; \x8868; \x30bd\x30d5\x30c8"));  // "ゾウ; 表; ソフト"
        Key(p, VK_RETURN);
        EXPECT_EQ(WideTextOf(parts.TopEdit), L"");
        const std::wstring dated = L";2027/12/31;\x652f\x6255\x3044";  // 支払い (payment)
        Type(p, dated);
        Key(p, VK_RETURN);
        HWND box = p.WaitDialog();
        EXPECT_NE(box, nullptr) << "added without a word";
        if (box) {
            const std::string said = ChildTexts(box);
            for (const char* part : {"\";2027/12/31;\"", "day/month/year", "31/12/"})
                EXPECT_NE(said.find(part), std::string::npos) << said;
            Key(p, VK_RETURN);
            ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
            EXPECT_EQ(WideTextOf(parts.TopEdit), dated);
            EXPECT_EQ(p.Focus(), parts.TopEdit);
        }
    }

    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
    const std::string file = ReadFile(p.DatabasePath());
    EXPECT_NE(TaskLine(file, "\x93\xfa\x96\x7b\x8c\xea"), "") << "the title is not stored in code page 932";

    const std::string animals = "\x93\xAE\x95\xA8", elephant = "\x83\x5D\x83\x45", zooTitle = animals + "\x89\x80";
    const std::map<std::string, TSavedTask> saved = SavedTasks(p.DatabasePath());
    for (const auto& [title, task] : saved) {
        EXPECT_TRUE(IsWholeJapaneseText(title)) << "a title holds a lone lead byte: " << title;
        EXPECT_TRUE(IsWholeJapaneseText(task.Tags)) << "tags hold a lone lead byte: " << task.Tags;
    }
    ASSERT_EQ(saved.count(zooTitle + "2"), 1u) << "the typed task's title";
    EXPECT_EQ(saved.at(zooTitle + "2").Tags, animals + "," + elephant);
    const std::string goTitle = zooTitle + "\x82\xC9\x8D\x73\x82\xAD";
    ASSERT_EQ(saved.count(goTitle), 1u) << "the pasted task's title";
    EXPECT_EQ(saved.at(goTitle).Tags, elephant + "," + animals);
    ASSERT_EQ(saved.count(semicolonTitle), 1u) << "the title with semicolons was not kept whole";
    EXPECT_EQ(saved.at(semicolonTitle).Due, 0);
    for (const auto& [title, task] : saved) EXPECT_EQ(title.find("2027"), std::string::npos) << title;
    std::vector<std::string> tags = TagTableOf(file);
    std::sort(tags.begin(), tags.end());
    std::vector<std::string> expected = {"home", animals, elephant};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tags, expected) << "the tag table";
}

} // namespace qelvo::e2e

namespace qelvo::e2e {

namespace {

// Lines "<Stem> 01" ... up to Count, each ended by End.
std::wstring NumberedLines(const std::wstring& stem, int count, const std::wstring& end) {
    std::wstring text;
    for (int i = 1; i <= count; ++i) text += stem + (i < 10 ? L" 0" : L" ") + std::to_wstring(i) + end;
    return text;
}

} // namespace

// Text of several lines pasted into the one-line boxes of the bar kept
// its first line and dropped the rest without a word: ten lines made one
// task. Quick entry now asks whether each line is a task of its own (the
// box as it was until answered), or takes the lines joined by blanks; the
// find box joins them, the tags box takes them as tags.
TEST(QuickEntryScenario, SeveralLinesPastedAreAskedAboutJoinedOrTakenAsTags) {
    TProgram p("paste-lines-quick-entry");
    HWND main = StartOnTwoLists(p);
    ASSERT_NE(main, nullptr);
    TMainWindowParts parts(main);
    Click(p, parts.TreeRow(1));  // Work: Enter adds there
    Click(p, CenterOf(parts.TopEdit));
    Type(p, "kept ");
    PutOnClipboard(NumberedLines(L"Ten line", 10, L"\r\n"));
    Key(p, 'V', Ctrl);
    HWND box = p.WaitDialog();
    ASSERT_NE(box, nullptr) << "ten lines pasted without a question";
    EXPECT_NE(ChildTexts(box).find("10 lines"), std::string::npos) << ChildTexts(box);
    EXPECT_EQ(TextOf(parts.TopEdit), "kept ") << "the box changed before the answer";
    Key(p, VK_RETURN);  // Yes: a task each
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
    EXPECT_EQ(TextOf(parts.TopEdit), "kept ");

    // No: the lines (LF only, blank ones among them, from a program that
    // offers 8-bit text alone) joined by a blank.
    Key(p, 'A', Ctrl);
    PutOnClipboard("Buy\nfresh\n\nmilk\n");
    Key(p, 'V', Ctrl);
    box = p.WaitDialog();
    ASSERT_NE(box, nullptr) << "three lines pasted without a question";
    Key(p, 'N');
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
    EXPECT_EQ(TextOf(parts.TopEdit), "Buy fresh milk");
    EXPECT_EQ(p.Focus(), parts.TopEdit);
    // Cancel: nothing pasted.
    Key(p, 'V', Ctrl);
    box = p.WaitDialog();
    ASSERT_NE(box, nullptr);
    Key(p, VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
    EXPECT_EQ(TextOf(parts.TopEdit), "Buy fresh milk");
    Key(p, VK_RETURN);

    // The tags box: a line each is a tag each.
    Type(p, "Pack [[");
    const HWND tagsEdit = p.Focus();
    ASSERT_NE(tagsEdit, parts.TopEdit) << "no tags panel";
    PutOnClipboard(L"home\r\ntrip\r\n");
    Key(p, 'V', Ctrl);
    EXPECT_TRUE(p.NoDialogFor(300));
    EXPECT_EQ(TextOf(tagsEdit), "home, trip");
    Key(p, VK_RETURN);
    Key(p, VK_RETURN);

    // The find box: the lines joined by a blank.
    Key(p, 'F', Ctrl);
    PutOnClipboard(L"Ten\r\nline 07");
    Key(p, 'V', Ctrl);
    EXPECT_TRUE(p.NoDialogFor(300));
    EXPECT_EQ(TextOf(parts.TopEdit), "Ten line 07");

    SaveByKeys(p);
    const std::string file = ReadFile(p.DatabasePath());
    for (int i = 1; i <= 10; ++i) {
        const std::string title = std::string("Ten line ") + (i < 10 ? "0" : "") + std::to_string(i);
        EXPECT_EQ(ListOf(file, title), "Work") << title << " is no task of Work";
    }
    EXPECT_NE(TaskLine(file, "Buy fresh milk"), "");
    EXPECT_NE(TaskLine(file, "[home,trip]"), "") << "the tags pasted were not taken";
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

} // namespace qelvo::e2e
