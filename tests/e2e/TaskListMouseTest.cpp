// The mouse over the task list: clicks, quick second clicks and double
// clicks, check boxes, fold buttons and group captions, the wheel (upright
// and tilted), the other buttons, hover marks and the pointer's shape,
// clicks sent while the list refills, and tasks dragged to the side tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/jotpaper/Jotpaper.h"
#include "e2e/BarItemsSupport.h"
#include "e2e/BigDatabase.h"
#include "e2e/DockSupport.h"
#include "e2e/E2eDriver.h"
#include "e2e/ExitsSupport.h"
#include "e2e/PreparedDatabase.h"
#include "e2e/RepaintSupport.h"
#include "e2e/SampleDatabase.h"
#include "e2e/TaskEntrySupport.h"
#include "e2e/TreeSupport.h"

namespace qelvo::e2e {

TEST(TaskListMouseScenario, RightClickSelectsTheTaskUnderThePointer) {
    TProgram p("editing-right-click");
    HWND main = StartOnTwoLists(p);
    ASSERT_NE(main, nullptr);
    TMainWindowParts parts(main);
    Click(p, parts.ListItem(0));
    EXPECT_EQ(parts.NoteCaption(), "No note - Call Tom");

    // The popup menu acts on the task under the pointer: its Delete is on.
    Click(p, parts.ListItem(1), true);
    EXPECT_EQ(parts.NoteCaption(), "Note: Write report");
    ASSERT_EQ(VisibleTops(p, "TXtPopupWindow").size(), 1u) << "no popup menu";
    Key(p, VK_DOWN);  // Make Sticky Note
    Key(p, VK_DOWN);  // Delete
    Key(p, VK_RETURN);
    HWND box = p.WaitDialog();
    ASSERT_NE(box, nullptr) << "Delete was not enabled for the task under the pointer";
    EXPECT_NE(ChildTexts(box).find("delete selected item"), std::string::npos) << ChildTexts(box);
    Key(p, VK_RETURN);  // Yes

    SaveByKeys(p);
    const std::string file = ReadFile(p.DatabasePath());
    EXPECT_EQ(TaskLine(file, "Write report"), "");
    EXPECT_NE(TaskLine(file, "Call Tom"), "");
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

namespace {

// What a database file holds of each task: its list and whether it is done.
std::map<std::string, std::string> StateIn(const std::string& path) {
    TuData data;
    std::map<std::string, std::string> state;
    if (!data.LoadFromFile(path)) return {{"<unreadable>", ""}};
    for (int i = 0; i < data.Tasks->GetCount(); ++i) {
        const TuTask* t = data.Tasks->GetTask(i);
        state[std::string(t->Title)] = std::string(t->Folder) + (t->Done ? " done" : "");
    }
    return state;
}

// The changes between two such states, a line a task.
std::vector<std::string> ChangesBetween(const std::map<std::string, std::string>& before,
                                        const std::map<std::string, std::string>& after) {
    std::vector<std::string> changes;
    for (const auto& [title, was] : before) {
        const auto now = after.find(title);
        if (now == after.end())
            changes.push_back(title + " gone");
        else if (now->second != was)
            changes.push_back(title + ": " + was + " -> " + now->second);
    }
    for (const auto& [title, now] : after)
        if (!before.count(title)) changes.push_back(title + " new: " + now);
    return changes;
}

// The changes the strokes Input makes to the file (saved with Ctrl+S) on a
// fresh program over Count tasks: with Ahead, all of them in one burst;
// otherwise each key and click taken before the next is sent.
std::vector<std::string> ChangesBy(const std::string& name, int count,
                                   const std::function<std::vector<TStroke>(const TMainWindowParts&)>& input,
                                   bool ahead) {
    TProgram p(name.c_str());
    HWND main = StartOnBigDatabase(p, count);
    if (!main) {
        ADD_FAILURE() << "no main window";
        return {};
    }
    const TMainWindowParts parts(main);
    const auto before = StateIn(p.DatabasePath());
    const std::vector<TStroke> strokes = input(parts);
    if (ahead)
        TypeAhead(p, strokes);
    else
        for (const TStroke& s : strokes) {
            if (s.Clicked)
                Click(p, s.At);
            else
                Key(p, s.Vk, s.Mods);
        }
    SaveByKeys(p);
    const std::vector<std::string> changes = ChangesBetween(before, StateIn(p.DatabasePath()));
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(30000), 0);
    return changes;
}

} // namespace

TEST(TaskListMouseScenario, ACheckBoxClickedAsTheListRegroupsTicksTheTaskShownThereOnceRegrouped) {
    const int count = 30000;
    // Grouped by date, then by priority, then by nothing: each time the
    // click sent with the key ticks the task a click after the regroup
    // ticks, and that one alone. (A check box's middle is 156 pixels down
    // under a group's caption, 148 with no groups.)
    struct TRegroup {
        WORD Key;
        int Down;
    };
    const std::vector<TRegroup> regroups = {{'D', 156}, {'P', 156}, {'N', 148}};
    for (const TRegroup& r : regroups) {
        SCOPED_TRACE(r.Key);
        auto input = [&r](const TMainWindowParts& parts) {
            const RECT list = RectOf(parts.List);
            const POINT box{list.left + 10, list.top + r.Down};
            return std::vector<TStroke>{TStroke(r.Key, Alt), TStroke::ClickAt(box)};
        };
        const std::string name = std::string("explore-busymouse-regroup-") + char(r.Key);
        const std::vector<std::string> meant = ChangesBy(name, count, input, false);
        const std::vector<std::string> ahead = ChangesBy(name + "-ahead", count, input, true);
        EXPECT_EQ(meant.size(), 1u);
        EXPECT_EQ(ahead, meant);
    }
}

TEST(TaskListMouseScenario, TheCloseBoxClickedWhileASaveRunsEndsTheProgramWithEveryChangeKept) {
    TProgram p("explore-busymouse-close");
    const int count = 60000;
    HWND main = StartOnBigDatabase(p, count);
    ASSERT_NE(main, nullptr);
    TMainWindowParts parts(main);
    const auto before = StateIn(p.DatabasePath());
    Click(p, parts.ListItem(1, 10));
    // Ctrl+S and the close box at once: the save runs, the close follows.
    TypeAhead(p, {TStroke('S', Ctrl), TStroke::ClickAt(CloseBoxOf(main))});
    EXPECT_EQ(p.WaitExit(30000), 0);
    const TFileCounts after = CountsIn(p.DatabasePath());
    EXPECT_EQ(after.Tasks, count);
    EXPECT_EQ(ChangesBetween(before, StateIn(p.DatabasePath())).size(), 1u);
}

TEST(TaskListMouseScenario, ClicksSentWithTheInputThatRefillsTheListActOnWhatItShowsOnceRefilled) {
    const int count = 100000;
    using TInput = std::function<std::vector<TStroke>(const TMainWindowParts&)>;
    auto box = [](const TMainWindowParts& parts, int down) {
        return TStroke::ClickAt(POINT{RectOf(parts.List).left + 10, RectOf(parts.List).top + down});
    };
    const std::vector<std::pair<const char*, TInput>> cases = {
        // The list Work chosen in the side tree, then a check box.
        {"tree", [&](const TMainWindowParts& parts) {
             return std::vector<TStroke>{TStroke::ClickAt(parts.TreeRow(2)), box(parts, 156)};
         }},
        // Done tasks hidden, then a check box.
        {"hide", [&](const TMainWindowParts& parts) {
             return std::vector<TStroke>{TStroke('D', Ctrl), box(parts, 156)};
         }},
        // Regrouped by date, a check box, regrouped by priority, the
        // same place again.
        {"twice", [&](const TMainWindowParts& parts) {
             return std::vector<TStroke>{TStroke('D', Alt), box(parts, 156), TStroke('P', Alt), box(parts, 156)};
         }},
    };
    for (const auto& [name, input] : cases) {
        SCOPED_TRACE(name);
        const std::vector<std::string> meant = ChangesBy(std::string("explore-busymouse-") + name, count, input, false);
        const std::vector<std::string> ahead =
            ChangesBy(std::string("explore-busymouse-ahead-") + name, count, input, true);
        EXPECT_FALSE(meant.empty());
        EXPECT_EQ(ahead, meant);
    }
}

// A click on the selected task asks for its title to be edited after a
// pause; by then the user may have gone on.
TEST(TaskListMouseScenario, AClickToEditDoesNotTakeTheKeysOfWhatCameAfterIt) {
    TProgram p("day-click-to-edit-later");
    HWND main = StartOnTwoLists(p);
    ASSERT_NE(main, nullptr);
    TMainWindowParts parts(main);
    auto armEdit = [&] {
        Click(p, parts.ListItem(1));
        Sleep(700);    // a second click, not a double-click
        Click(p, parts.ListItem(1));
    };
    const DWORD pastTheEditsPause = 3400;

    // The deletion question stays answerable from the keyboard.
    armEdit();
    Key(p, VK_DELETE);
    HWND question = p.WaitDialog();
    ASSERT_NE(question, nullptr);
    Sleep(pastTheEditsPause);
    Key(p, 'N');
    EXPECT_TRUE(p.NoDialogFor(300)) << "the question took no key";
    EXPECT_EQ(p.Focus(), parts.List);

    // Typing a search goes on in the search box.
    armEdit();
    Key(p, 'F', Ctrl);
    Type(p, "rep");
    Sleep(pastTheEditsPause);
    Type(p, "ort");
    EXPECT_EQ(p.Focus(), parts.TopEdit);
    EXPECT_EQ(TextOf(parts.TopEdit), "report");
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
    EXPECT_NE(TaskLine(ReadFile(p.DatabasePath()), "Write report"), "");
}

namespace {

std::string SavedListOf(TProgram& p, const std::string& title) {
    SaveByKeys(p);
    return ListOf(ReadFile(p.DatabasePath()), title);
}

// Below the last node of the side tree: no node there.
POINT TreeBlank(const TMainWindowParts& parts) {
    const RECT r = RectOf(parts.Tree);
    return {r.left + 60, r.bottom - 20};
}

// A press no sooner than the double-click time after the one before.
void Pause() { Sleep(GetDoubleClickTime() + 50); }

// The left button pressed at From and held there while the pointer goes
// to To: a drag half way.
void PressAndGlide(const TProgram& p, POINT from, POINT to) {
    ButtonDown(p, from);
    Glide(p, from, to);
}

} // namespace

// A drag of a task towards the side tree given up on the way: with
// Escape, or with a press of the right button. Nothing moves, and the
// buttons let go afterwards are no clicks of their own: the right click
// that cancelled chose the node under the pointer (the list filtered to
// another list, the chosen task gone) and opened the tree's menu.
TEST(TaskListMouseScenario, ADragGivenUpLeavesTheTreeUnderThePointerAsItWas) {
    TProgram p("drag-given-up");
    HWND main = StartWithSample(p);
    ASSERT_NE(main, nullptr);
    const TMainWindowParts parts(main);
    ClickNode(p, parts.Tree, "Home");
    ASSERT_EQ(Texts(p, parts.Tree), "All|Work|Home*|Shop");
    Pause();

    // Escape over Shop, then the button let go below the nodes.
    PressAndGlide(p, parts.ListItem(0), parts.TreeRow(3));
    Key(p, VK_ESCAPE);
    Glide(p, parts.TreeRow(3), TreeBlank(parts), 4);
    ButtonUp(p, TreeBlank(parts));
    EXPECT_EQ(Texts(p, parts.Tree), "All|Work|Home*|Shop") << "after Escape";
    EXPECT_EQ(parts.ChosenTask(), "Water the plants");
    EXPECT_EQ(p.Focus(), parts.List);
    Pause();

    // The right button over Shop, then the left let go below the nodes.
    PressAndGlide(p, parts.ListItem(0), parts.TreeRow(3));
    Click(p, parts.TreeRow(3), true);
    EXPECT_TRUE(PopupMenus(p).empty()) << "a menu opened";
    Glide(p, parts.TreeRow(3), TreeBlank(parts), 4);
    ButtonUp(p, TreeBlank(parts));
    EXPECT_EQ(Texts(p, parts.Tree), "All|Work|Home*|Shop") << "after the right button";
    EXPECT_EQ(parts.ChosenTask(), "Water the plants");
    EXPECT_EQ(p.Focus(), parts.List);
    Key(p, VK_ESCAPE);

    EXPECT_EQ(SavedListOf(p, "Water the plants"), "Home");
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

// The hot key pressed while a task is dragged puts the window away: the
// drag ends there, and the window brought back takes keys again. The
// drag ran on under the hidden window, swallowing every key (Ctrl+Q did
// not end the program).
TEST(TaskListMouseScenario, TheHotKeyDuringADragEndsIt) {
    TProgram p("drag-hot-key");
    HWND main = StartWithSample(p);
    ASSERT_NE(main, nullptr);
    const TMainWindowParts parts(main);
    PressAndGlide(p, parts.ListItem(1), parts.TreeRow(3));
    Key(p, 'O', Ctrl | Shift);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(main) || IsIconic(main); }));
    ButtonUp(p, parts.TreeRow(3));
    Key(p, 'O', Ctrl | Shift);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(main) && !IsIconic(main); }));
    EXPECT_EQ(SavedListOf(p, "Call the bank"), "Work");
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

// Tasks dropped on "All" (which takes none) stay as they were and stay
// chosen; the choice was lost, the note panel emptied.
TEST(TaskListMouseScenario, TasksDroppedOnAllStayChosen) {
    TProgram p("drag-onto-all");
    HWND main = StartWithSample(p);
    ASSERT_NE(main, nullptr);
    const TMainWindowParts parts(main);
    Click(p, parts.ListItem(1));
    Click(p, parts.ListItem(2), Ctrl);
    Pause();
    Drag(p, parts.ListItem(2), parts.TreeRow(0));
    EXPECT_EQ(parts.ChosenTask(), "Call the bank");
    EXPECT_EQ(p.Focus(), parts.List);
    // Both are still chosen: a drop on Shop moves the two.
    Pause();
    Drag(p, parts.ListItem(1), parts.TreeRow(3));
    EXPECT_EQ(SavedListOf(p, "Call the bank"), "Shop");
    EXPECT_EQ(SavedListOf(p, "Plan the budget"), "Shop");
    EXPECT_EQ(SavedListOf(p, "Write report"), "Work");
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

// Grouped by priority, the list scrolled a little: a low task dragged
// onto the column header and let go there stays low. The rows scrolled
// away under the header took the drop, unseen, and the task became high.
TEST(TaskListMouseScenario, ADropOnTheColumnHeaderChangesNoTask) {
    TProgram p("drag-onto-header");
    const char sep = '\xF7';
    std::string file = "d_id-2718281828\r\nWork" + std::string(1, sep) + "0" + sep +
                       "\r\n<--<*&^Folders^&*>-->\r\n<--<*&^Tags^&*>-->\r\n";
    for (int i = 0; i < 40; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%sTask %02d%c--%c%010d%cWork%c1/2/2025%c%c\r\n", i < 4 ? "+" : "-", i, sep,
                      sep, i + 1, sep, sep, sep, sep);
        file += line;
    }
    CreateDirectoryA(p.PathOf("Data").c_str(), nullptr);
    WriteFile(p.DatabasePath(), file);
    p.Start();
    HWND main = p.Main();
    ASSERT_NE(main, nullptr);
    const TMainWindowParts parts(main);
    Key(p, 'P', Alt);
    // One notch down: the first high tasks go under the header.
    Wheel(p, parts.ListItem(3), -WHEEL_DELTA);
    const RECT list = RectOf(parts.List);
    const POINT task{list.left + 120, list.bottom - 30};
    const POINT header{list.left + 120, list.top + 10};
    PressAndGlide(p, task, header);
    ButtonUp(p, header);
    ASSERT_EQ(parts.ChosenTask(), "Task 10");
    SaveByKeys(p);
    EXPECT_EQ(Fields(TaskLine(ReadFile(p.DatabasePath()), "Task 10")).at(0), "-Task 10");
    EXPECT_EQ(p.Focus(), parts.List);
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

namespace {

// Lists "Work" and "Home"; in Work the tasks "Task 00" ... "Task 23".
std::string WorkOfTwentyFour() {
    const char sep = '\xF7';
    std::string file = "d_id-3141592653\r\nWork" + std::string(1, sep) + "0" + sep + "\r\nHome" + sep + "1" + sep +
                       "\r\n<--<*&^Folders^&*>-->\r\n<--<*&^Tags^&*>-->\r\n";
    for (int i = 0; i < 24; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "Task %02d%c--%c%010d%cWork%c1/2/2025%c%c\r\n", i, sep, sep, i + 1, sep, sep,
                      sep, sep);
        file += line;
    }
    return file;
}

// The band of row Index right of the titles, where only the row's
// background shows.
RECT RowBand(const TMainWindowParts& parts, int index) {
    const POINT at = parts.ListItem(index, 300);
    return RECT{at.x - 20, at.y - 5, at.x + 20, at.y + 5};
}

} // namespace

// Chosen tasks pressed on below the first of them and dragged to another
// list of the side tree stay drawn as chosen while the drag goes on: three
// of them, then every task from the first to the end of the list. The
// pointer crossing a chosen row upwards made that row the drop target,
// which painted itself alone as the first row of the paint, and the row
// it left went bare. The drop moves the three.
TEST(TaskListMouseScenario, ChosenTasksStayDrawnChosenWhileDragged) {
    TProgram p("drag-chosen-rows");
    HWND main = StartOn(p, WorkOfTwentyFour());
    ASSERT_NE(main, nullptr);
    const TMainWindowParts parts(main);
    auto expectChosen = [&](int first, int last, const char* when) {
        for (int row = first; row <= last; ++row)
            EXPECT_GT(ShareOf(RowBand(parts, row), SelectionBlue), 0.9) << "row " << row << " " << when;
    };
    auto expectUnchosen = [&](int row, const char* when) {
        EXPECT_LT(ShareOf(RowBand(parts, row), SelectionBlue), 0.1) << "row " << row << " " << when;
    };
    Click(p, parts.ListItem(5));
    Click(p, parts.ListItem(7), Shift);
    expectChosen(5, 7, "chosen");
    expectUnchosen(8, "chosen");

    // Half way: the pointer over Home, the button still held.
    PressAndGlide(p, parts.ListItem(6), parts.TreeRow(2));
    Shot(p, main, "drag-chosen-rows-half-way");
    expectChosen(5, 7, "drawn unchosen while dragged");
    expectUnchosen(4, "while dragged");
    ButtonUp(p, parts.TreeRow(2));
    SaveByKeys(p);
    const std::string file = ReadFile(p.DatabasePath());
    for (int i = 4; i < 9; ++i) {
        char title[16];
        std::snprintf(title, sizeof title, "Task %02d", i);
        EXPECT_EQ(ListOf(file, title), i >= 5 && i <= 7 ? "Home" : "Work") << title;
    }

    // Every task from the first of Work to the end of the list chosen
    // (the drop scrolled the list to its end, the wheel brings it back to
    // its top), dragged from the seventh row and given up over Home.
    Wheel(p, parts.ListItem(4), 30 * WHEEL_DELTA);
    Click(p, parts.ListItem(0));
    Key(p, VK_END, Shift);
    Wheel(p, parts.ListItem(4), 30 * WHEEL_DELTA);
    expectChosen(0, 7, "chosen to the end");
    PressAndGlide(p, parts.ListItem(6), parts.TreeRow(2));
    Shot(p, main, "drag-chosen-rows-to-the-end-half-way");
    expectChosen(0, 7, "drawn unchosen while dragged to the end");
    Key(p, VK_ESCAPE);
    ButtonUp(p, parts.TreeRow(2));
    EXPECT_EQ(SavedListOf(p, "Task 09"), "Work");
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

namespace {

// The sample grouped by list (Work, Home, Shop), as it starts: the places
// of the first group's fold button and of a task of the first group.
struct TFoldPlaces {
    RECT List;
    explicit TFoldPlaces(const TMainWindowParts& parts) : List(RectOf(parts.List)) {}
    // Work's fold button, under the header.
    POINT WorkButton() const { return {List.left + 11, List.top + 35}; }
    // Home's fold button while Work is folded above it.
    POINT SecondButtonUnderFoldedWork() const { return {List.left + 11, List.top + 80}; }
    // A caption Above pixels under the list's top, right of the group's
    // name. Work's is at 35; each group below it comes 30 (its caption) +
    // 23 a task + 15 (the margin under its tasks) further down.
    POINT CaptionAt(LONG above) const { return {List.left + 200, List.top + above}; }
    // Task Index of the group whose caption is Above pixels down.
    POINT TaskUnder(LONG above, int index) const { return {List.left + 120, List.top + above + 29 + 23 * index}; }
};

// Arms the title editor of task Index of the first group as a slow second
// click does: the editor opens after the list's pause unless something
// gives the request up.
void ArmTitleEdit(TProgram& p, const TMainWindowParts& parts, int index) {
    Click(p, parts.ListItem(index));
    Sleep(GetDoubleClickTime() + 50);    // a second click, not a double click
    Click(p, parts.ListItem(index));
}

// The program started over the sample.
struct TFoldSample {
    TProgram P;
    HWND Main;
    TMainWindowParts Parts;
    TFoldPlaces Places;
    explicit TFoldSample(const std::string& scenario)
        : P(scenario), Main(StartWithSample(P)), Parts(Main), Places(Parts) {}
};

// Lists Work, Home and Shop of twelve tasks each ("Work task 01" ...), more
// than the window shows.
void WriteThreeLongLists(const TProgram& p) {
    std::string file = "d_id-0123456789\r\n";
    for (const char* list : {"Work", "Home", "Shop"}) file += std::string(list) + "\xF7" "0\xF7\r\n";
    file += "<--<*&^Folders^&*>-->\r\n<--<*&^Tags^&*>-->\r\n";
    int id = 1;
    for (const char* list : {"Work", "Home", "Shop"})
        for (int i = 1; i <= 12; ++i) {
            char line[160];
            std::snprintf(line, sizeof line, "%s task %02d\xF7--\xF7%010d\xF7%s\xF7" "1/2/2025\xF7\xF7\r\n", list, i,
                          id++, list);
            file += line;
        }
    MakeFolderOf(p.DatabasePath());
    WriteFile(p.DatabasePath(), file);
}

// Past the pause after which an armed title editor opens.
constexpr DWORD PastTheEditPause = 3400;

} // namespace

// Tasks dragged onto the side tree move to the node they are dropped on
// wherever the side panel is: docked at the bottom beside the note (its tab
// strip dropped on the note's right half), and floating beside the window.
// There the drop moved nothing, and the pause after it opened the task's
// title editor, as after a slow second click. Each place takes a drag sent
// to the window system and one made through the X server as a hand makes
// it (held a moment, moved in steps, rested over the node).
TEST(TaskListMouseScenario, ADropOnTheTreeMovesTheTaskWhereverTheSidePanelIs) {
    TProgram p("drag-tree-elsewhere");
    HWND main = StartWithSample(p);
    ASSERT_NE(main, nullptr);
    const TMainWindowParts parts(main);
    ASSERT_NE(parts.SidePanel, nullptr);
    auto titleEditors = [&] { return ChildrenOfClass(parts.List, "TGvEdit").size(); };
    // The first task chosen by a click, then dragged after a pause onto
    // Target; the task's title.
    auto dropOn = [&](const char* target, bool byHand) {
        Click(p, parts.ListItem(0));
        const std::string task = parts.ChosenTask();
        Pause();
        if (byHand)
            XDrag(p, parts.ListItem(0), NodePoint(p, parts.Tree, target));
        else
            Drag(p, parts.ListItem(0), NodePoint(p, parts.Tree, target));
        Sleep(PastTheEditPause);
        p.Settle();
        EXPECT_EQ(titleEditors(), 0u) << "the drag of " << task << " opened the title editor";
        if (titleEditors() != 0) Key(p, VK_ESCAPE);
        return task;
    };
    ClickNode(p, parts.Tree, "Home");
    ASSERT_EQ(Texts(p, parts.Tree), "All|Work|Home*|Shop");

    {
        SCOPED_TRACE("docked at the bottom beside the note");
        const RECT note = RectOf(parts.NotePanel);
        Drag(p, PanelCaptionPoint(parts.SidePanel), POINT{note.right - (note.right - note.left) / 4, (note.top + note.bottom) / 2});
        ASSERT_EQ(GetParent(parts.SidePanel), GetParent(parts.NotePanel)) << "the side panel did not dock beside the note";
        // The panel is short there: the tree shows All, Work and Home.
        EXPECT_EQ(SavedListOf(p, dropOn("Work", false)), "Work");
        EXPECT_EQ(SavedListOf(p, dropOn("Work", true)), "Work");
    }
    {
        SCOPED_TRACE("floating");
        const RECT window = RectOf(main);
        Drag(p, PanelCaptionPoint(parts.SidePanel), POINT{window.right + 120, window.top + 200});
        HWND floating = FloatingWindow(p);
        ASSERT_NE(floating, nullptr) << "the side panel did not float";
        ASSERT_TRUE(IsChild(floating, parts.Tree));
        EXPECT_EQ(SavedListOf(p, dropOn("Shop", false)), "Shop");
        ClickNode(p, parts.Tree, "Shop");
        EXPECT_EQ(SavedListOf(p, dropOn("Home", true)), "Home");
    }
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

// A slow second click on a task asks for its title's editor; a click after
// it, before the pause ran out, went on to another task: folding the
// task's group opened the editor on the first task of the next group, one
// the user never clicked, and a click on another task opened it on that
// one. The next keys typed renamed it.
TEST(TaskListMouseScenario, AClickAfterTheSecondClickGivesUpTheTitleEdit) {
    TFoldSample sample("fold-click-to-edit");
    ASSERT_NE(sample.Main, nullptr);
    TProgram& p = sample.P;
    const TMainWindowParts& parts = sample.Parts;

    ArmTitleEdit(p, parts, 1);
    ASSERT_EQ(parts.ChosenTask(), "Call the bank");
    Click(p, sample.Places.WorkButton());
    Sleep(PastTheEditPause);
    p.Settle();
    EXPECT_EQ(p.Focus(), parts.List) << "an editor opened after the fold on " << TextOf(p.Focus());
    if (p.Focus() != parts.List) Key(p, VK_ESCAPE);

    // Work open again (a click on its caption), the second click on Call
    // the bank, then a click on Plan the budget.
    Click(p, POINT{sample.Places.List.left + 200, sample.Places.List.top + 35});
    ArmTitleEdit(p, parts, 1);
    Click(p, parts.ListItem(2));
    ASSERT_EQ(parts.ChosenTask(), "Plan the budget");
    Sleep(PastTheEditPause);
    p.Settle();
    EXPECT_EQ(p.Focus(), parts.List) << "an editor opened after a click on another task on " << TextOf(p.Focus());
    if (p.Focus() != parts.List) Key(p, VK_ESCAPE);

    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

// Folding the chosen task's group leaves no task chosen and moves the
// keyboard's place to the next task shown, which the list marks in no
// way: Space marked that task done and F2 opened its title's editor,
// though the user never chose it, and Down went on past it. Such a key
// now chooses it first.
TEST(TaskListMouseScenario, AKeyAfterAFoldChoosesTheTaskItWouldActOn) {
    TFoldSample sample("fold-space");
    ASSERT_NE(sample.Main, nullptr);
    TProgram& p = sample.P;
    const TMainWindowParts& parts = sample.Parts;

    Click(p, parts.ListItem(1));
    ASSERT_EQ(parts.ChosenTask(), "Call the bank");
    Click(p, sample.Places.WorkButton());
    ASSERT_EQ(parts.ChosenTask(), "Note");
    Key(p, VK_DOWN);
    EXPECT_EQ(parts.ChosenTask(), "Water the plants") << "Down went past the first task under the fold";

    // Home folded under it (Work folded above): the keyboard's place goes
    // to Buy milk, which Space chooses; chosen, Space marks it done.
    Click(p, sample.Places.SecondButtonUnderFoldedWork());
    ASSERT_EQ(parts.ChosenTask(), "Note");
    Key(p, VK_SPACE);
    EXPECT_EQ(parts.ChosenTask(), "Buy milk") << "Space chose no task";
    Key(p, VK_SPACE);

    // Home opened again by its caption, which leaves no task chosen: F2
    // chooses Buy milk rather than edit it unseen.
    Click(p, POINT{sample.Places.List.left + 200, sample.Places.List.top + 80});
    ASSERT_EQ(parts.ChosenTask(), "Note");
    Key(p, VK_F2);
    EXPECT_EQ(p.Focus(), parts.List) << "F2 edited " << TextOf(p.Focus());
    if (p.Focus() != parts.List) Key(p, VK_ESCAPE);
    EXPECT_EQ(parts.ChosenTask(), "Buy milk") << "F2 chose no task";

    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
    const std::string file = ReadFile(p.DatabasePath());
    EXPECT_EQ(Fields(TaskLine(file, "Water the plants"))[1], "--");
    EXPECT_EQ(Fields(TaskLine(file, "Buy milk"))[1], "-d-");
    EXPECT_EQ(Fields(TaskLine(file, "Buy milk"))[0], ";" + FileDate(0) + ";[food]Buy milk");
}

// A click on a group's caption folds or opens the group; where the caption
// row crosses the places of a task's marks (its priority icon, the first
// pixels of the Tags and Due cells) the click also opened that mark's menu
// or panel for the chosen task, a task elsewhere: the priority menu over
// the caption, and the tags or date panel, whose OK then did nothing, as
// the click on the caption had left no task chosen.
TEST(TaskListMouseScenario, AClickOnAGroupsCaptionOpensNoTasksMark) {
    TFoldSample sample("fold-caption-marks");
    ASSERT_NE(sample.Main, nullptr);
    TProgram& p = sample.P;
    const TMainWindowParts& parts = sample.Parts;
    const RECT list = sample.Places.List;
    // By priority: High (three tasks) over Normal, whose caption row is
    // this far under the list's top.
    Key(p, 'P', Alt);
    const LONG normalCaption = list.top + 149;
    const struct {
        const char* What;
        POINT At;
    } marks[] = {{"the priority icon's place", {list.left + 24, normalCaption}},
                 {"the tags mark's place", {list.left + 328, normalCaption}},
                 {"the date mark's place", {list.left + 478, normalCaption}}};
    for (const auto& mark : marks) {
        Sleep(GetDoubleClickTime() + 50);
        Click(p, parts.ListItem(1));
        ASSERT_EQ(parts.ChosenTask(), "Fix the tap");
        Sleep(GetDoubleClickTime() + 50);
        Click(p, mark.At);
        EXPECT_TRUE(PopupMenus(p).empty()) << "a menu opened at " << mark.What;
        EXPECT_EQ(p.Focus(), parts.List) << "a panel opened at " << mark.What;
        if (!PopupMenus(p).empty() || p.Focus() != parts.List) Key(p, VK_ESCAPE);
    }
    // Three clicks on Normal's caption: folded.
    EXPECT_EQ(parts.ChosenTask(), "Note");
    Key(p, VK_HOME);
    for (int i = 0; i < 3; ++i) Key(p, VK_DOWN);
    EXPECT_EQ(parts.ChosenTask(), "Plan the budget") << "Normal is not folded";
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

// A drag onto a group moves the chosen tasks into it, whether it ends on
// one of the group's tasks or on its caption, the part of a group a user
// aims at; the caption took no drop. A quick drag (its moves coming as
// one) of a task already chosen also ended as a click on the caption
// under the release: the group there folded, and the press on the chosen
// task counted as a slow second click, whose title editor opened a moment
// later. A right click on a caption folded or opened the group too:
// folding belongs to the left button. And a drag is no click where it
// started: a drag from a task's priority mark opened the mark's menu
// after the drop.
TEST(TaskListMouseScenario, ADropOnAGroupsCaptionMovesTheTaskIntoItAndClicksNothing) {
    TFoldSample sample("drag-onto-caption");
    ASSERT_NE(sample.Main, nullptr);
    TProgram& p = sample.P;
    const TMainWindowParts& parts = sample.Parts;
    const TFoldPlaces& places = sample.Places;
    // Work (four tasks) at 35, Home (three) at 172.
    const LONG work = 35, home = 172;

    // Fix the tap (Home) chosen, then dragged onto Work's caption in one move.
    Click(p, places.TaskUnder(home, 1));
    ASSERT_EQ(parts.ChosenTask(), "Fix the tap");
    Pause();
    Drag(p, places.TaskUnder(home, 1), places.CaptionAt(work), 1);
    Sleep(PastTheEditPause);
    p.Settle();
    EXPECT_EQ(p.Focus(), parts.List) << "an editor opened on " << TextOf(p.Focus());
    if (p.Focus() != parts.List) Key(p, VK_ESCAPE);
    EXPECT_EQ(parts.ChosenTask(), "Fix the tap");
    Shot(p, sample.Main, "drag-onto-caption-work");
    EXPECT_EQ(SavedListOf(p, "Fix the tap"), "Work");

    // Work has five tasks now, Home (two) comes 23 lower. A right click on
    // Home's caption, the menu closed: nothing folded (checked below).
    const LONG homeNow = home + 23;
    Pause();
    Click(p, places.CaptionAt(homeNow), true);
    EXPECT_TRUE(MenusShown(p, 1));
    Key(p, VK_ESCAPE);
    EXPECT_TRUE(MenusShown(p, 0));
    Shot(p, sample.Main, "drag-onto-caption-right-click");

    // Paint the fence, not chosen, dragged at an even pace onto Work's
    // caption, which is marked while the pointer is on it. (Work's, at the
    // top of a list that cannot scroll up: a caption by the list's bottom
    // edge scrolls the list under a pointer resting there.)
    Pause();
    PressAndGlide(p, places.TaskUnder(homeNow, 1), places.CaptionAt(work));
    Shot(p, sample.Main, "drag-onto-caption-over-work");
    ButtonUp(p, places.CaptionAt(work));
    EXPECT_EQ(parts.ChosenTask(), "Paint the fence");
    EXPECT_EQ(SavedListOf(p, "Paint the fence"), "Work");

    // Write report dragged by its priority mark straight down onto Home's
    // caption (Work's six tasks above it). The drop was followed by a
    // release of the list's own where the drag had started, on the row
    // that then held Call the bank: its priority menu opened.
    Pause();
    const POINT mark{places.List.left + 24, places.TaskUnder(work, 0).y};
    const POINT homeCaption{mark.x, places.List.top + home + 2 * 23};
    PressAndGlide(p, mark, homeCaption);
    Shot(p, sample.Main, "drag-onto-caption-by-the-mark");
    ButtonUp(p, homeCaption);
    EXPECT_TRUE(PopupMenus(p).empty()) << "a menu opened after the drop";
    if (!PopupMenus(p).empty()) Key(p, VK_ESCAPE);
    EXPECT_EQ(SavedListOf(p, "Write report"), "Home");

    // Every group open: Home's tasks come after Work's five.
    Key(p, VK_HOME);
    EXPECT_EQ(parts.ChosenTask(), "Call the bank") << "Work folded";
    for (int i = 0; i < 5; ++i) Key(p, VK_DOWN);
    EXPECT_EQ(parts.ChosenTask(), "Write report") << "Home folded";
    Key(p, VK_END);
    EXPECT_EQ(parts.ChosenTask(), "Order a lamp") << "Shop folded";

    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
    const std::string file = ReadFile(p.DatabasePath());
    EXPECT_EQ(ListOf(file, "Write report"), "Home");
    EXPECT_EQ(ListOf(file, "Fix the tap"), "Work");
    EXPECT_EQ(ListOf(file, "Paint the fence"), "Work");
    EXPECT_EQ(ListOf(file, "Water the plants"), "Home");
}

// Ctrl+click on a group's caption opens that group and folds the others;
// those above it got shorter under a list scrolled down to it, and the
// list kept its scroll place: the caption clicked went out of sight above,
// and a click where it had been chose one of its tasks.
TEST(TaskListMouseScenario, CtrlClickKeepsTheCaptionClickedInItsPlace) {
    TProgram p("fold-ctrl-click");
    WriteThreeLongLists(p);
    p.Start();
    HWND main = p.Main();
    ASSERT_NE(main, nullptr);
    const TMainWindowParts parts(main);
    const RECT list = RectOf(parts.List);
    // Home task 12 in sight at the top, Shop's caption right under it.
    Click(p, parts.ListItem(0));
    Key(p, VK_END);
    for (int i = 0; i < 12; ++i) Key(p, VK_UP);
    ASSERT_EQ(parts.ChosenTask(), "Home task 12");
    const POINT shopCaption{list.left + 200, list.top + 70};

    Click(p, shopCaption, Ctrl);
    Sleep(GetDoubleClickTime() + 50);
    // The same place again, without Ctrl: Shop's caption, which folds it
    // too, rather than a task of it.
    Click(p, shopCaption);
    EXPECT_EQ(parts.ChosenTask(), "Note") << "the click chose a task where Shop's caption was";
    Key(p, VK_DOWN);
    EXPECT_EQ(parts.ChosenTask(), "Note") << "a group is still open";

    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

namespace {

// Whether the check box centred at At is drawn lit (the blue frame a check
// box has while the pointer is on it; its own frame is grey).
bool CheckBoxLit(POINT at) {
    int blue = 0;
    for (COLORREF c : PixelsOf(RECT{at.x - 8, at.y - 8, at.x + 8, at.y + 8}))
        if (GetBValue(c) > GetRValue(c) + 100) ++blue;
    return blue > 10;
}

// Whether a check box's frame is drawn centred at At (give or take two
// pixels): its grey or lit frame, darker than the row's lines.
bool CheckBoxAt(POINT at) {
    int frame = 0;
    for (COLORREF c : PixelsOf(RECT{at.x - 8, at.y - 8, at.x + 8, at.y + 8}))
        if (GetRValue(c) < 0xD0 || GetGValue(c) < 0xD0) ++frame;
    return frame >= 30;
}

// The task list's rows at the list's font size.
constexpr int RowHeight = 22;

} // namespace

// A task's check box lit by the pointer stayed lit when the pointer left
// the list in one move, onto the side tree or off the window: the list
// heard of the pointer only while it was over it.
TEST(TaskListMouseScenario, ACheckBoxLitByThePointerGoesDarkWhenThePointerLeavesTheListFast) {
    TProgram p("hover-check-leaves");
    HWND main = StartOnPrepared(p);
    ASSERT_NE(main, nullptr);
    TMainWindowParts w(main);
    const POINT check = w.ListItem(0, 10);
    MoveTo(p, check);
    ASSERT_TRUE(WaitUntil([&] { return CheckBoxLit(check); })) << "the check box under the pointer is not lit";
    MoveTo(p, w.TreeRow(0));
    EXPECT_TRUE(WaitUntil([&] { return !CheckBoxLit(check); })) << "lit after the pointer went to the side tree";

    MoveTo(p, check);
    ASSERT_TRUE(WaitUntil([&] { return CheckBoxLit(check); }));
    const RECT window = RectOf(main);
    MoveTo(p, POINT{window.right + 40, window.bottom + 40});
    EXPECT_TRUE(WaitUntil([&] { return !CheckBoxLit(check); })) << "lit after the pointer left the window";
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

// Page Down pressed, or the wheel turned, with the pointer resting on the
// task list moves the tasks under it: the check box now under the pointer
// is the lit one. The one that was under it kept its lit check box as it
// scrolled away, and the one that came under the pointer stayed dark.
TEST(TaskListMouseScenario, AfterTheListScrollsTheCheckBoxUnderTheRestingPointerIsTheLitOne) {
    TProgram p("hover-check-scrolled");
    WriteWorkDatabase(p.DatabasePath(), NumberedTitles(40));
    p.Start();
    HWND main = p.Main();
    ASSERT_NE(main, nullptr);
    TMainWindowParts w(main);
    // Where a check box stands once two pages down have scrolled the list
    // (between two check boxes before).
    const RECT list = RectOf(w.List);
    const POINT rest{list.left + 10, list.top + 188};
    MoveTo(p, rest);
    ASSERT_TRUE(WaitUntil([&] { return p.Focus() == w.List; }));
    // The keyboard's place is the first task; a page down from there goes
    // to the last task shown, and the next one scrolls the list.
    Key(p, VK_DOWN);
    Key(p, VK_NEXT);
    Key(p, VK_NEXT);
    ASSERT_TRUE(WaitUntil([&] { return CheckBoxAt(rest); })) << "no check box came under the pointer";
    EXPECT_TRUE(WaitUntil([&] { return CheckBoxLit(rest); })) << "after Page Down the task under the pointer is not lit";

    // A notch scrolls three rows: the task that was under the pointer is now
    // three rows above it.
    Wheel(p, rest, -WHEEL_DELTA);
    const POINT scrolledAway{rest.x, rest.y - 3 * RowHeight};
    ASSERT_TRUE(WaitUntil([&] { return CheckBoxAt(rest) && CheckBoxAt(scrolledAway); }));
    EXPECT_TRUE(WaitUntil([&] { return !CheckBoxLit(scrolledAway); })) << "the task scrolled away is still lit";
    EXPECT_TRUE(WaitUntil([&] { return CheckBoxLit(rest); })) << "after the wheel the task under the pointer is not lit";
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

// A click elsewhere ends a title edit and takes the title; the control
// clicked keeps the keyboard. It went back to the task list: a task typed
// into the quick-entry box went to the list's search and Enter opened the
// title again, a click on a list in the side tree left Up and Down moving
// among the tasks, and typing after a click into the note was lost.
TEST(TaskListMouseScenario, AClickElsewhereEndsATitleEditAndKeepsTheKeyboardThere) {
    TProgram p("mouse-click-ends-edit");
    HWND main = StartOnPrepared(p);
    ASSERT_NE(main, nullptr);
    TMainWindowParts w(main);
    Click(p, PreparedTaskPoint(main, 1));
    Key(p, VK_RETURN);
    Type(p, "Call Bob");
    Click(p, CenterOf(w.TopEdit));
    EXPECT_EQ(p.Focus(), w.TopEdit);
    Type(p, "Milk");
    Key(p, VK_RETURN);    // a menu of the lists: the last
    Key(p, VK_UP);
    Key(p, VK_RETURN);

    Click(p, PreparedTaskPoint(main, 0));
    Key(p, VK_RETURN);
    Type(p, "Book the boat");
    Click(p, w.TreeRow(3));    // Work
    EXPECT_EQ(p.Focus(), w.Tree);
    Click(p, w.TreeRow(0));    // All

    Click(p, PreparedTaskPoint(main, 1));
    Key(p, VK_RETURN);
    Type(p, "Call Ann");
    Click(p, CenterOf(w.NoteEditor));
    EXPECT_EQ(p.Focus(), w.NoteEditor);

    // A toolbar takes no keyboard: after a filter chosen from its menu
    // the keys go to the list again.
    Click(p, PreparedTaskPoint(main, 0));
    Key(p, VK_RETURN);
    Type(p, "Book the ship");
    const RECT list = RectOf(w.List);
    Click(p, POINT{list.left + 60, list.top - 12});    // "Priority: All"
    HWND menu = PopupOf(p);
    ASSERT_NE(menu, nullptr);
    Click(p, POINT{RectOf(menu).left + 40, RectOf(menu).top + 34});    // High
    EXPECT_EQ(p.Focus(), w.List);
    Key(p, 'Q', Ctrl);
    ASSERT_EQ(p.WaitExit(), 0);
    const std::string file = ReadFile(p.DatabasePath());
    EXPECT_EQ(FieldOf(file, "Book the", 0), "+;7/14/2031;Book the ship");
    EXPECT_EQ(FieldOf(file, "Call", 0), "[phone]Call Ann");
    EXPECT_EQ(FieldOf(file, "Milk", 3), "Work") << "the task typed was not added";
}

// A double click on a task's due date or tags opened the title editor
// on top of the panel the click had opened: two editors of one task at
// once, and after the date was taken with Enter the title editor stayed
// open over the list, with the keyboard in the list under it. The click
// on a cell's mark is that mark's: the panel opens, and the title stays.
TEST(TaskListMouseScenario, ADoubleClickOnADueDateOrTagsOpensOnlyItsPanel) {
    TProgram p("mouse-double-click-zones");
    WriteWidths(p, 320, 150, 100);
    HWND main = StartOnPrepared(p);
    ASSERT_NE(main, nullptr);
    TMainWindowParts w(main);
    const POINT o = ClientOrigin(w.List);
    auto titleEditors = [&] { return ChildrenOfClass(w.List, "TGvEdit").size(); };
    const int plumber = PreparedTaskPoint(main, 1).y;
    Click(p, PreparedTaskPoint(main, 1));
    Sleep(GetDoubleClickTime() + 50);
    DoubleClick(p, POINT{o.x + 476, plumber});    // the Due cell's mark
    EXPECT_EQ(ClassOf(p.Focus()), "TDateTimePicker");
    EXPECT_EQ(titleEditors(), 0u) << "a title editor opened too";
    Key(p, VK_RETURN);
    EXPECT_EQ(p.Focus(), w.List);
    EXPECT_EQ(titleEditors(), 0u);

    Sleep(GetDoubleClickTime() + 50);
    DoubleClick(p, POINT{o.x + 326, plumber});    // the Tags cell's mark
    EXPECT_EQ(titleEditors(), 0u) << "a title editor opened too";
    Key(p, VK_ESCAPE);
    Key(p, 'Q', Ctrl);
    ASSERT_EQ(p.WaitExit(), 0);
    EXPECT_EQ(FieldOf(ReadFile(p.DatabasePath()), "plumber", 0), ";" + FileDate(0) + ";[phone]Call the plumber");
}

// A quick second click on the task under the pointer after the list had
// changed under it comes as a double click: after a filter refilled the
// list (nothing chosen) it chose nothing, and after a turn of the wheel it
// opened the title editor of the task clicked first, scrolled away. A
// second press on a task that is not chosen is a press of its own.
TEST(TaskListMouseScenario, AQuickSecondClickAfterTheListChangedChoosesTheTaskUnderIt) {
    TProgram p("mouse-quick-second-click");
    WriteWorkDatabase(p.DatabasePath(), NumberedTitles(50));
    p.Start();
    HWND main = p.Main();
    ASSERT_NE(main, nullptr);
    const std::vector<HWND> lists = ChildrenOfClass(main, "TGvListview");
    ASSERT_EQ(lists.size(), 1u);
    HWND list = lists.front();
    const RECT r = RectOf(list);
    const POINT at = CenterOf(list);
    // The row under the pointer, beside the title, in the colour of a
    // chosen row of the focused list.
    auto chosenAtPointer = [&] {
        return ShareOf(RECT{at.x, at.y - 2, r.right - 30, at.y + 2}, RGB(0x97, 0xCA, 0xFC)) > 0.5;
    };
    auto titleEditors = [&] { return ChildrenOfClass(list, "TGvEdit").size(); };

    // Refilled by two filters between the clicks.
    const DWORD first = GetTickCount();
    StampedClick(p, at, first);
    ASSERT_TRUE(chosenAtPointer());
    Key(p, '1', Ctrl);
    Key(p, 'A', Ctrl);
    ASSERT_FALSE(chosenAtPointer());
    StampedClick(p, at, first + 100);
    EXPECT_TRUE(chosenAtPointer()) << "the second click chose nothing";
    EXPECT_EQ(titleEditors(), 0u);

    // Scrolled by the wheel between the clicks.
    Sleep(GetDoubleClickTime() + 50);
    const DWORD second = GetTickCount();
    StampedClick(p, at, second);
    Wheel(p, at, -WHEEL_DELTA);
    StampedClick(p, at, second + 100);
    EXPECT_EQ(titleEditors(), 0u) << "the title editor opened on the task clicked first";
    EXPECT_TRUE(chosenAtPointer());
    EXPECT_EQ(p.Focus(), list) << ClassOf(p.Focus());

    // The one task chosen is the one deleted.
    Key(p, VK_DELETE);
    ASSERT_TRUE(Answer(p, "Are you sure you want to delete selected item(s)? (no undo is possible)", "&Yes"));
    SaveByKeys(p);
    Key(p, 'Q', Ctrl);
    ASSERT_EQ(p.WaitExit(), 0);
    EXPECT_EQ(TitlesIn(p.DatabasePath()).size(), 49u);
}

namespace {

std::string Saved(TProgram& p) {
    SaveByKeys(p);
    return ReadFile(p.DatabasePath());
}

// Every other button and wheel of the mouse at At.
void EveryOtherInput(const TProgram& p, POINT at) {
    MiddleClick(p, at);
    Pause();
    MiddleClick(p, at, 2);
    Pause();
    SideClick(p, at, XBUTTON1);
    SideClick(p, at, XBUTTON2);
    Pause();
    SideClick(p, at, XBUTTON1, 2);
    Pause();
    HorizontalWheel(p, at, WHEEL_DELTA);
    HorizontalWheel(p, at, -2 * WHEEL_DELTA);
    KeyDown(p, VK_SHIFT);
    Wheel(p, at, -WHEEL_DELTA);
    Wheel(p, at, WHEEL_DELTA);
    KeyUp(p, VK_SHIFT);
    KeyDown(p, VK_CONTROL);
    Wheel(p, at, -WHEEL_DELTA);
    Wheel(p, at, WHEEL_DELTA);
    KeyUp(p, VK_CONTROL);
    Pause();
}

} // namespace

// The middle button, the side buttons and the sideways, Shift and Ctrl
// wheels over the task list, its header, the side tree and the note
// change no task, open no menu, and leave the program answering keys.
TEST(TaskListMouseScenario, TheOtherButtonsAndWheelsChangeNoTask) {
    TProgram p("other-buttons-no-change");
    HWND main = StartWithSample(p);
    ASSERT_NE(main, nullptr);
    const TMainWindowParts parts(main);
    const std::string before = Saved(p);
    const std::string tree = Texts(p, parts.Tree);
    const RECT list = RectOf(parts.List);
    const RECT note = RectOf(parts.NotePanel);
    for (POINT at : {parts.ListItem(1), POINT{list.left + 150, list.top + 10}, parts.TreeRow(2),
                     POINT{list.right - 30, list.bottom - 30}, POINT{note.left + 100, note.bottom - 20}}) {
        EveryOtherInput(p, at);
        EXPECT_TRUE(PopupMenus(p).empty()) << "a menu opened at " << at.x << "," << at.y;
        Key(p, VK_ESCAPE);
        EXPECT_EQ(Texts(p, parts.Tree), tree) << "at " << at.x << "," << at.y;
    }
    EXPECT_EQ(Saved(p), before);
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

// A task dragged to the side tree with the middle button pressed and
// released, and the wheel turned and tilted, on the way: the drop still
// moves it. The middle or a side button held from a task to the tree, or
// from node to node, moves nothing.
TEST(TaskListMouseScenario, TheOtherButtonsDuringATaskDragLeaveTheDragWholeAndDragNothing) {
    TProgram p("other-buttons-drag");
    HWND main = StartWithSample(p);
    ASSERT_NE(main, nullptr);
    const TMainWindowParts parts(main);
    ClickNode(p, parts.Tree, "All");
    Pause();
    ButtonDown(p, parts.ListItem(1));
    Glide(p, parts.ListItem(1), parts.TreeRow(3));
    const std::string dragged = parts.ChosenTask();
    MouseEvent(p, parts.TreeRow(3), MOUSEEVENTF_MIDDLEDOWN);
    MouseEvent(p, parts.TreeRow(3), MOUSEEVENTF_MIDDLEUP);
    Wheel(p, parts.TreeRow(3), -WHEEL_DELTA);
    HorizontalWheel(p, parts.TreeRow(3), WHEEL_DELTA);
    ButtonUp(p, parts.TreeRow(3));
    EXPECT_EQ(dragged, "Call the bank");
    EXPECT_EQ(ListOf(Saved(p), dragged), "Shop");
    EXPECT_TRUE(PopupMenus(p).empty());
    // Middle and side buttons held from a task to the tree, and from a
    // node to another.
    Pause();
    const std::string before = Saved(p);
    MouseEvent(p, parts.ListItem(2), MOUSEEVENTF_MIDDLEDOWN);
    Glide(p, parts.ListItem(2), parts.TreeRow(2));
    MouseEvent(p, parts.TreeRow(2), MOUSEEVENTF_MIDDLEUP);
    Pause();
    MouseEvent(p, parts.ListItem(2), MOUSEEVENTF_XDOWN, XBUTTON1);
    Glide(p, parts.ListItem(2), parts.TreeRow(2));
    MouseEvent(p, parts.TreeRow(2), MOUSEEVENTF_XUP, XBUTTON1);
    Pause();
    MouseEvent(p, parts.TreeRow(1), MOUSEEVENTF_MIDDLEDOWN);
    Glide(p, parts.TreeRow(1), parts.TreeRow(3));
    MouseEvent(p, parts.TreeRow(3), MOUSEEVENTF_MIDDLEUP);
    EXPECT_EQ(Texts(p, parts.Tree), "All*|Work|Home|Shop");
    EXPECT_EQ(Saved(p), before);
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

// Buttons released out of order, over a task and over the blank below
// the tasks, and the wheel, the middle and the right button used while a
// column's edge is dragged: no task changes, and the column's drag opens
// no menu.
TEST(TaskListMouseScenario, ButtonsLetGoOutOfOrderChangeNoTask) {
    TProgram p("other-buttons-order");
    HWND main = StartWithSample(p);
    ASSERT_NE(main, nullptr);
    const TMainWindowParts parts(main);
    ClickNode(p, parts.Tree, "Shop");
    Pause();
    const std::string before = Saved(p);
    const RECT list = RectOf(parts.List);
    const POINT blank{list.left + 200, list.bottom - 40};
    // Left, then right; left up first.
    ButtonDown(p, parts.ListItem(0));
    MouseEvent(p, parts.ListItem(0), MOUSEEVENTF_RIGHTDOWN);
    ButtonUp(p, parts.ListItem(0));
    MouseEvent(p, parts.ListItem(0), MOUSEEVENTF_RIGHTUP);
    Key(p, VK_ESCAPE);
    Pause();
    // A press on the blank, the middle button pressed on the way.
    ButtonDown(p, blank);
    Glide(p, blank, parts.ListItem(1, 300));
    MouseEvent(p, parts.ListItem(1, 300), MOUSEEVENTF_MIDDLEDOWN);
    Wheel(p, parts.ListItem(1, 300), -WHEEL_DELTA);
    MouseEvent(p, parts.ListItem(1, 300), MOUSEEVENTF_MIDDLEUP);
    Glide(p, parts.ListItem(1, 300), parts.ListItem(0, 300), 4);
    ButtonUp(p, parts.ListItem(0, 300));
    // The right button pressed after the left, the left let go first.
    Pause();
    ButtonDown(p, blank);
    Glide(p, blank, parts.ListItem(1, 300));
    MouseEvent(p, parts.ListItem(1, 300), MOUSEEVENTF_RIGHTDOWN);
    ButtonUp(p, parts.ListItem(1, 300));
    MouseEvent(p, parts.ListItem(1, 300), MOUSEEVENTF_RIGHTUP);
    Key(p, VK_ESCAPE);
    // A column edge dragged with the wheel, the middle and the right
    // button on the way.
    Pause();
    const POINT edge{list.left + 320, list.top + 10};
    ButtonDown(p, edge);
    Glide(p, edge, POINT{edge.x + 40, edge.y}, 4);
    Wheel(p, POINT{edge.x + 40, edge.y}, -WHEEL_DELTA);
    MiddleClick(p, POINT{edge.x + 40, edge.y});
    MouseEvent(p, POINT{edge.x + 40, edge.y}, MOUSEEVENTF_RIGHTDOWN);
    MouseEvent(p, POINT{edge.x + 40, edge.y}, MOUSEEVENTF_RIGHTUP);
    Glide(p, POINT{edge.x + 40, edge.y}, POINT{edge.x + 60, edge.y}, 4);
    ButtonUp(p, POINT{edge.x + 60, edge.y});
    EXPECT_TRUE(PopupMenus(p).empty()) << "a menu opened during the column's drag";
    Key(p, VK_ESCAPE);
    Pause();
    EXPECT_EQ(Saved(p), before);
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

// The window narrowed until the task list scrolls sideways: the wheel
// tilted right scrolls it right, as Shift with the wheel turned down does,
// and tilted left brings it back. The tilt did nothing.
TEST(TaskListMouseScenario, TheWheelTiltedSidewaysScrollsANarrowListAcross) {
    TProgram p("other-buttons-tilt");
    HWND main = StartWithSample(p);
    ASSERT_NE(main, nullptr);
    const TMainWindowParts parts(main);
    Click(p, parts.ListItem(1));
    SetWindowPos(main, nullptr, 0, 0, 420, 500, SWP_NOMOVE | SWP_NOZORDER);
    p.Settle();
    const RECT list = RectOf(parts.List);
    const POINT mid{(list.left + list.right) / 2, list.top + 80};
    // The list's header row, which shows what the list is scrolled to.
    const RECT header{list.left + 2, list.top + 2, list.right - 20, list.top + 18};
    const std::vector<COLORREF> start = PixelsOf(header);
    HorizontalWheel(p, mid, 2 * WHEEL_DELTA);
    const std::vector<COLORREF> tilted = PixelsOf(header);
    EXPECT_NE(tilted, start) << "the tilt right did not scroll";
    HorizontalWheel(p, mid, -2 * WHEEL_DELTA);
    EXPECT_EQ(PixelsOf(header), start) << "the tilt left did not scroll back";
    KeyDown(p, VK_SHIFT);
    Wheel(p, mid, -2 * WHEEL_DELTA);
    KeyUp(p, VK_SHIFT);
    EXPECT_EQ(PixelsOf(header), tilted) << "the tilt and Shift with the wheel scroll unalike";
    EXPECT_EQ(p.Focus(), parts.List);
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

namespace {

// A point of the task list where the pointer leaves nothing lit.
POINT RestOf(HWND list) {
    const RECT r = RectOf(list);
    return {r.left + 100, r.bottom - 20};
}

} // namespace

// Two quick clicks where a second click is no double click: each acts as
// two slow ones do, in one run over the sample.
TEST(TaskListMouseScenario, TwoQuickClicksCountAsTwoOnAFoldButtonACheckBoxAndAColumn) {
    TProgram p("quick-clicks");
    HWND main = StartWithSample(p);
    ASSERT_NE(main, nullptr);
    const TMainWindowParts parts(main);
    // Two quick clicks on a group's fold button fold the group and open it
    // again; the second click was lost and the group stayed folded.
    {
        SCOPED_TRACE("two quick clicks on a fold button fold the group and open it again");
        const RECT list = RectOf(parts.List);
        const POINT workButton{list.left + 11, list.top + 35};
        const DWORD first = GetTickCount();
        StampedClick(p, workButton, first);
        Key(p, VK_HOME);
        ASSERT_EQ(parts.ChosenTask(), "Water the plants") << "the first click did not fold Work";
        StampedClick(p, workButton, first + 100);
        Key(p, VK_HOME);
        EXPECT_EQ(parts.ChosenTask(), "Write report") << "Work stayed folded";
    }
    // The chosen task ticked and unticked by two quick clicks on its check
    // box: the second click opened the title's editor on the task instead and
    // the task stayed done in the file.
    {
        SCOPED_TRACE("two quick clicks on the chosen task's check box tick it and untick it");
        Click(p, parts.ListItem(0));
        ASSERT_EQ(parts.ChosenTask(), "Write report");
        Sleep(GetDoubleClickTime() + 50);    // the next click starts anew
        const POINT box = parts.ListItem(0, 10);
        const DWORD first = GetTickCount();
        StampedClick(p, box, first);
        StampedClick(p, box, first + 100);
        EXPECT_EQ(p.Focus(), parts.List) << "an editor opened on " << TextOf(p.Focus());
        EXPECT_TRUE(ChildrenOfClass(parts.List, "TGvEdit").empty());
        Key(p, VK_ESCAPE);
        SaveByKeys(p);
    }
    // Two quick clicks on the Title column sort by it ascending, then
    // descending, as two slow ones do: the second click was taken only as a
    // double click on the header, and the order stayed ascending.
    {
        SCOPED_TRACE("two quick clicks on a column sort it one way then the other");
        ASSERT_NE(parts.List, nullptr);
        POINT origin{};
        ClientToScreen(parts.List, &origin);
        const POINT title{origin.x + 40, origin.y + 10};
        constexpr int TitleEnd = 320;
        const DWORD first = GetTickCount();
        StampedClick(p, title, first);
        MoveTo(p, RestOf(parts.List));
        ASSERT_EQ(SortMarkOf(ClientOrigin(parts.List), TitleEnd), 1);
        StampedClick(p, title, first + 100);
        MoveTo(p, RestOf(parts.List));
        EXPECT_EQ(SortMarkOf(ClientOrigin(parts.List), TitleEnd), -1) << "the second click did not reverse the order";
        Key(p, VK_HOME);
        EXPECT_EQ(parts.ChosenTask(), "Write report");
        EXPECT_EQ(p.Focus(), parts.List);
    }
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
    const std::vector<std::string> fields = Fields(TaskLine(ReadFile(p.DatabasePath()), "Write report"));
    ASSERT_GT(fields.size(), 1u);
    EXPECT_EQ(fields[1], "--") << "the task stayed done";
}

namespace {

// Settled, and once more after the timers a move or a refill arms (the
// hot tracking's, the repaint's) have run.
void SettleAfterTimers(TProgram& p) {
    p.Settle();
    Sleep(200);
    p.Settle();
}

} // namespace

// A column of the task list's header held down by the mouse as the window
// went to the notification area (the hot key, pressed meanwhile) or to the
// taskbar: the button let go while the window was away, the column still
// looked held when it came back, and the next click on the header did not
// sort. It shows plain, and the next click sorts.
TEST(TaskListMouseScenario, AHeaderColumnHeldAsTheWindowWentAwayIsPlainWhenItComesBack) {
    TProgram p("explore-stale-header-held");
    WriteFile(p.DatabasePath(), TwoListsDatabase());
    // Minimised to the taskbar, not to the notification area.
    WriteFile(p.SettingsPath(), "[Options]\r\nMinToTrayC=0\r\n");
    p.Start();
    HWND main = p.Main();
    ASSERT_NE(main, nullptr);
    const RECT list = RectOf(TMainWindowParts(main).List);
    const RECT header{list.left + 2, list.top + 2, list.right - 2, list.top + 18};
    const POINT onTitle{list.left + 60, list.top + 10};
    MoveTo(p, POINT{5, 5});
    SettleAfterTimers(p);
    const std::vector<COLORREF> plain = PixelsOf(header);
    for (const bool minimise : {false, true}) {
        const char* how = minimise ? "minimised" : "the hot key";
        ButtonDown(p, onTitle);
        SettleAfterTimers(p);
        ASSERT_FALSE(SamePixels(plain, PixelsOf(header), {})) << "the column does not look held";
        if (minimise) {
            PostMessageA(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            ASSERT_TRUE(WaitUntil([&] { return IsIconic(main) || !IsWindowVisible(main); }));
        } else {
            Key(p, 'O', Ctrl | Shift);
            ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(main); }));
        }
        ButtonUp(p, POINT{5, 5});
        if (minimise) {
            PostMessageA(main, WM_SYSCOMMAND, SC_RESTORE, 0);
            ASSERT_TRUE(WaitUntil([&] { return !IsIconic(main) && IsWindowVisible(main); }));
        } else {
            Key(p, 'O', Ctrl | Shift);
            ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main) != FALSE; }));
        }
        SettleAfterTimers(p);
        EXPECT_TRUE(SamePixels(plain, PixelsOf(header), {})) << how;
        Shot(p, main, std::string("explore-stale-header-held-") + (minimise ? "minimised" : "hot-key"));
    }
    // A click on Title sorts by it (the sort mark comes); it is a click of
    // its own, not the second half of a double click with the last press.
    Sleep(GetDoubleClickTime() + 100);
    Click(p, onTitle);
    MoveTo(p, POINT{5, 5});
    SettleAfterTimers(p);
    EXPECT_FALSE(SamePixels(plain, PixelsOf(header), {})) << "a click on the header after did not sort";
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

// The pointer rests on a task's check box, which shows lit; a filter
// changed from the keyboard fills the list again with the same task there:
// the box showed plain until the pointer moved.
TEST(TaskListMouseScenario, ACheckBoxUnderARestingPointerStaysLitThroughARefill) {
    TProgram p("explore-stale-check-lit");
    WriteFile(p.DatabasePath(), TwoListsDatabase());
    p.Start();
    HWND main = p.Main();
    ASSERT_NE(main, nullptr);
    TMainWindowParts parts(main);
    const POINT box = parts.ListItem(0, 10);
    const RECT around{box.x - 8, box.y - 8, box.x + 8, box.y + 8};
    MoveTo(p, POINT{5, 5});
    SettleAfterTimers(p);
    const std::vector<COLORREF> plain = PixelsOf(around);
    MoveTo(p, box);
    SettleAfterTimers(p);
    const std::vector<COLORREF> lit = PixelsOf(around);
    ASSERT_FALSE(SamePixels(plain, lit, {})) << "the box under the pointer is not lit";
    for (int i = 0; i < 2; ++i) {
        Key(p, 'D', Ctrl);  // Hide Done, on and off: the list is filled again
        SettleAfterTimers(p);
        EXPECT_TRUE(SamePixels(lit, PixelsOf(around), {})) << "after refill " << i + 1;
    }
    Shot(p, main, "explore-stale-check-lit");
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

// The pointer rests on a task's priority mark (a hot zone: the hand) while
// the wheel scrolls the list: marks and group captions (the arrow) pass
// under it. The pointer kept the shape of what was scrolled away until it
// moved.
TEST(TaskListMouseScenario, ThePointerTakesTheShapeOfWhatTheWheelScrollsUnderIt) {
    TProgram p("explore-stale-wheel-cursor");
    std::string lists, tasks;
    for (int l = 0; l < 15; ++l) {
        lists += "List " + std::to_string(l) + "\xF7" "0\xF7\r\n";
        for (int t = 0; t < 3; ++t)
            tasks += "Task " + std::to_string(l * 3 + t) + "\xF7--\xF7" + std::to_string(1000000000 + l * 3 + t) +
                     "\xF7List " + std::to_string(l) + "\xF7" "1/2/2025\xF7\xF7\r\n";
    }
    const std::string db =
        "d_id-0123456789\r\n" + lists + "<--<*&^Folders^&*>-->\r\n<--<*&^Tags^&*>-->\r\n" + tasks;
    WriteFile(p.DatabasePath(), db);
    p.Start();
    HWND main = p.Main();
    ASSERT_NE(main, nullptr);
    TMainWindowParts parts(main);
    const POINT at = parts.ListItem(0, 27);
    auto cursor = [] {
        CURSORINFO info{};
        info.cbSize = sizeof info;
        GetCursorInfo(&info);
        return info.hCursor;
    };
    MoveTo(p, at);
    SettleAfterTimers(p);
    int changes = 0;
    HCURSOR last = cursor();
    for (int i = 0; i < 8; ++i) {
        Wheel(p, at, -WHEEL_DELTA);
        SettleAfterTimers(p);
        const HCURSOR afterWheel = cursor();
        // A move on the spot shows the shape the pointer should have.
        MoveTo(p, POINT{at.x + 1, at.y});
        MoveTo(p, at);
        SettleAfterTimers(p);
        EXPECT_EQ(afterWheel, cursor()) << "wheel notch " << i + 1;
        changes += cursor() != last;
        last = cursor();
    }
    EXPECT_GT(changes, 0) << "the pointer never passed from a mark to a caption";
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

namespace {

UINT WheelLines() {
    UINT lines = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    return lines;
}

// The title of the task shown in the list's first row: a click there
// chooses it, and the note panel names it. Clicks alternate between two
// places so that two of them never make a double click.
std::string TopRowTask(TProgram& p, const TMainWindowParts& parts) {
    static bool right = false;
    right = !right;
    const POINT row = parts.ListItem(0, right ? 200 : 120);
    Click(p, row);
    const std::string caption = parts.NoteCaption();
    const size_t dash = caption.find(" - ");
    return dash == std::string::npos ? caption : caption.substr(dash + 3);
}

} // namespace

TEST(TaskListMouseScenario, TheWheelScrollsByHowFarItTurned) {
    TProgram p("polish-wheel");
    WriteNumberedTasks(p.DatabasePath(), 80);
    p.Start();
    HWND main = p.Main();
    ASSERT_NE(main, nullptr);
    TMainWindowParts parts(main);
    const int lines = static_cast<int>(WheelLines());
    ASSERT_EQ(TopRowTask(p, parts), "Task 00");
    const POINT over = CenterOf(parts.List);
    char expected[16];

    // Three notches in one message scroll three notches' rows.
    Wheel(p, over, -3 * WHEEL_DELTA);
    std::snprintf(expected, sizeof expected, "Task %02d", 3 * lines);
    EXPECT_EQ(TopRowTask(p, parts), expected) << "a turn of three notches";
    // One notch back up.
    Wheel(p, over, WHEEL_DELTA);
    std::snprintf(expected, sizeof expected, "Task %02d", 2 * lines);
    EXPECT_EQ(TopRowTask(p, parts), expected) << "a notch up";

    // A fine wheel: twelve steps of a tenth of a notch make one notch.
    Wheel(p, over, 20 * WHEEL_DELTA);
    ASSERT_EQ(TopRowTask(p, parts), "Task 00");
    for (int i = 0; i < 12; ++i) Wheel(p, over, -WHEEL_DELTA / 10);
    std::snprintf(expected, sizeof expected, "Task %02d", lines);
    EXPECT_EQ(TopRowTask(p, parts), expected) << "twelve tenths of a notch";
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

} // namespace qelvo::e2e
