// Where the keyboard goes: the control that has it from the start, after
// a panel folds or hides, after a dialog or a second dialog over it, after
// a click that would arm the title's editor, and for answers typed ahead
// into the windows that open on the way; Tab and Shift+Tab over the places
// a user types in, and what shows that the task list has the keyboard.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/DockSupport.h"
#include "e2e/E2eDriver.h"
#include "e2e/ExitsSupport.h"
#include "e2e/PreparedDatabase.h"
#include "e2e/SampleDatabase.h"
#include "e2e/TaskEntrySupport.h"
#include "e2e/TreeSupport.h"

namespace qelvo::e2e {

namespace {

// The keyboard is in the task list (not in an editor over it).
bool KeyboardInList(const TProgram& p, const TMainWindowParts& parts) { return p.Focus() == parts.List; }

// No quick panel (date or tags) shows.
bool NoQuickPanel(HWND main) {
    return ChildrenOfClass(main, "TDateTimePicker").empty() && ChildrenOfClass(main, "TXtCheckListBox.UnicodeClass").empty();
}

} // namespace

// The first Down in the task list chooses its first task. Alt+Z or the
// panel's fold button folds the note panel while the note is being typed:
// the keyboard goes to the task list with the note taken, so later keys no
// longer land unseen in the folded note. Tab out of the quick date and
// tags panels, which hide as they lose the keyboard, leaves it where Esc
// would: the task list for a task's panel, the quick-entry box for the
// bar's. The Tools menu opens by the letter its caption marks.
TEST(KeyboardFocusScenario, TheFirstDownChoosesATaskAndPanelsThatFoldOrHideGiveTheKeyboardBack) {
    TProgram p("explore-keys-panels");
    HWND main = StartOnPrepared(p);
    ASSERT_NE(main, nullptr);
    TMainWindowParts parts(main);
    ASSERT_NE(parts.NotePanel, nullptr);

    // The list has the keyboard from the start, with no task chosen: the
    // first Down chooses the first task (it marked it unseen, and the next
    // Down chose the second).
    ASSERT_EQ(p.Focus(), parts.List);
    Key(p, VK_DOWN);
    EXPECT_EQ(parts.NoteCaption(), "Note: Book the ferry") << "the first Down chose no task";
    ASSERT_NE(parts.NoteEditor, nullptr) << "the chosen task's note has no editor";
    Key(p, VK_DOWN);
    EXPECT_EQ(parts.NoteCaption(), "No note - Call the plumber");
    // After a refresh (Hide Done twice) no task has the focus: End
    // chooses the last one.
    Key(p, 'D', Ctrl);
    Key(p, 'D', Ctrl);
    Key(p, VK_END);
    EXPECT_EQ(parts.NoteCaption(), "No note - Renew the parking permit");

    // The first task chosen from the quick-entry box, its note opened.
    Key(p, 'N', Ctrl);
    Key(p, VK_DOWN);
    Key(p, VK_HOME);
    ASSERT_EQ(parts.NoteCaption(), "Note: Book the ferry");
    Key(p, 'N', Shift);
    ASSERT_EQ(p.Focus(), parts.NoteEditor);
    Type(p, "Ferry at 9. ");
    Key(p, 'Z', Alt);
    EXPECT_TRUE(KeyboardInList(p, parts)) << "after Alt+Z the keyboard is in " << ClassOf(p.Focus());
    Type(p, "q");    // the list's search, not the folded note
    Key(p, 'Z', Alt);
    EXPECT_EQ(TextOf(parts.NoteEditor).find('q'), std::string::npos) << TextOf(parts.NoteEditor);
    // The panel's own fold button, pressed with the keyboard in the note.
    Key(p, VK_ESCAPE);
    Key(p, 'N', Shift);
    ASSERT_EQ(p.Focus(), parts.NoteEditor);
    const RECT panel = RectOf(parts.NotePanel);
    Click(p, {panel.right - 15, panel.top + 8});
    EXPECT_TRUE(KeyboardInList(p, parts)) << "after the fold button the keyboard is in " << ClassOf(p.Focus());
    Key(p, 'Z', Alt);
    SaveByKeys(p);
    const std::vector<std::string> ferry = Fields(TaskLine(ReadFile(p.DatabasePath()), "Book the ferry"));
    ASSERT_GE(ferry.size(), 6u);
    EXPECT_EQ(ferry[5], std::string("Ferry at 9. Night crossing\xF8" "Cabin for two\xF8"));

    // A task's due date and tags panels: Tab leaves them for the list.
    Click(p, PreparedTaskPoint(main, 1));
    Key(p, 'D', Shift);
    ASSERT_FALSE(ChildrenOfClass(main, "TDateTimePicker").empty()) << "Shift+D opened no date panel";
    Key(p, VK_TAB);
    EXPECT_TRUE(NoQuickPanel(main));
    EXPECT_TRUE(KeyboardInList(p, parts)) << "Tab out of the date panel left the keyboard in " << ClassOf(p.Focus());
    Key(p, 'T', Shift);
    ASSERT_FALSE(NoQuickPanel(main)) << "Shift+T opened no tags panel";
    Key(p, VK_TAB);
    EXPECT_TRUE(NoQuickPanel(main));
    EXPECT_TRUE(KeyboardInList(p, parts)) << "Tab out of the tags panel left the keyboard in " << ClassOf(p.Focus());

    // The quick-entry bar's panels: Tab leaves them for the box.
    Key(p, 'N', Ctrl);
    Type(p, "Pack;;");
    Key(p, VK_ESCAPE);    // the calendar; the picker keeps the keyboard
    Key(p, VK_TAB);
    EXPECT_TRUE(NoQuickPanel(main));
    EXPECT_EQ(p.Focus(), parts.TopEdit) << "Tab out of the bar's date panel left the keyboard in "
                                        << ClassOf(p.Focus());
    Type(p, "[[");
    Key(p, VK_TAB);    // the edit, then the list of tags
    Key(p, VK_TAB);
    EXPECT_TRUE(NoQuickPanel(main));
    EXPECT_EQ(p.Focus(), parts.TopEdit) << "Tab out of the bar's tags panel left the keyboard in "
                                        << ClassOf(p.Focus());
    EXPECT_EQ(TextOf(parts.TopEdit), "Pack");

    // The Tools menu opens from the keyboard by its marked letter (Alt+T
    // is the Tags grouping's), and the dialog it opens gives the keyboard
    // back where it was.
    Key(p, 'O', Alt);
    Key(p, 'O');    // Options...
    HWND options = p.WaitTopWindow("TOptionsF", 3000);
    ASSERT_NE(options, nullptr) << "Alt+O, O opened no Options dialog";
    Key(p, VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(options) || !IsWindowVisible(options); }));
    EXPECT_EQ(p.Focus(), parts.TopEdit);

    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

// A click on the chosen task arms its title editor for a few seconds. A
// key the user presses meanwhile (Down to the next task) or a dialog the
// user opens and closes gives it up: no editor opens later on whatever
// task has the keyboard by then, to take the letters typed next; nor does
// one open under a menu the user is reading, closing it.
TEST(KeyboardFocusScenario, KeysOrADialogAfterAClickOpenNoTitleEditorLater) {
    TProgram p("explore-keys-click-edit");
    HWND main = StartOnPrepared(p);
    ASSERT_NE(main, nullptr);
    TMainWindowParts parts(main);
    auto clickChosenTask = [&] {
        Click(p, PreparedTaskPoint(main, 1));
        Sleep(GetDoubleClickTime() + 100);    // a second click, not a double-click
        Click(p, PreparedTaskPoint(main, 1));
    };
    // The click arms the edit for three seconds; waiting longer shows
    // whether it still comes.
    auto waitPastTheEditDelay = [&] {
        Sleep(3600);
        p.Settle();
    };

    clickChosenTask();
    Key(p, VK_DOWN);
    waitPastTheEditDelay();
    EXPECT_TRUE(KeyboardInList(p, parts)) << "after Down a title editor opened: " << ClassOf(p.Focus()) << " '"
                                          << TextOf(p.Focus()) << "'";
    Key(p, VK_ESCAPE);

    clickChosenTask();
    // File > Open... from the keyboard, which stays in the list.
    Key(p, VK_MENU);
    Key(p, 'F');
    Key(p, VK_DOWN);
    Key(p, VK_DOWN);
    Key(p, VK_RETURN);
    HWND open = p.WaitDialog();
    ASSERT_NE(open, nullptr);
    Key(p, VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(open) || !IsWindowVisible(open); }));
    waitPastTheEditDelay();
    EXPECT_TRUE(KeyboardInList(p, parts)) << "after the Open dialog a title editor opened: " << ClassOf(p.Focus());
    Key(p, VK_ESCAPE);

    // A menu opened with the mouse and read for a while stays open.
    clickChosenTask();
    OpenMainMenu(p, main, ViewMenuX);
    waitPastTheEditDelay();
    EXPECT_TRUE(KeyboardInList(p, parts)) << "under the View menu a title editor opened: " << ClassOf(p.Focus());
    EXPECT_FALSE(VisibleTops(p, "TXtPopupWindow").empty()) << "the View menu closed by itself";
    Key(p, VK_ESCAPE);
    Key(p, VK_ESCAPE);

    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

namespace {

// The Options dialog's colour panel (the group underline colour), the one
// child of its size.
HWND ColourPanelOf(HWND options) {
    for (HWND w : ChildrenOfClass(options, "")) {
        const RECT r = RectOf(w);
        if (r.right - r.left == 60 && r.bottom - r.top == 20) return w;
    }
    return nullptr;
}

bool Gone(HWND w) { return !IsWindow(w) || !IsWindowVisible(w); }

} // namespace

// The colour dialog open over the Options dialog: the window coming back
// from the tray (the hot key) or for a second start took the keyboard
// itself, disabled as it was, and no key reached either dialog; Esc did
// nothing and the program could not be ended from the keyboard. The
// dialog on top now gets it back.
TEST(KeyboardFocusScenario, ADialogOverTheOptionsDialogGetsTheKeyboardBack) {
    TProgram p("modal-dialog-over-options");
    HWND main = StartOnPrepared(p);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitUntil([] { return WineSystemTray() != nullptr && IsWindowVisible(WineSystemTray()); }))
        << "no notification area";
    const HWND options = OpenOptionsDialog(p, main).Window;
    ASSERT_NE(options, nullptr);
    const HWND panel = ColourPanelOf(options);
    ASSERT_NE(panel, nullptr) << DescribeChildren(options);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the hot key" : "a second start");
        // The Options dialog has the keyboard again before the panel is
        // clicked, and the second round's click is not a double click.
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(options) && p.Active() == options; }))
            << "the keyboard is with '" << TextOf(p.Active()) << "'";
        if (round > 0) Sleep(GetDoubleClickTime() + 50);
        Click(p, CenterOf(panel));
        const HWND colour = p.WaitDialog();
        ASSERT_NE(colour, nullptr) << "no colour dialog";
        Key(p, 'O', Ctrl | Shift);    // the hot key
        ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(main); }));
        if (round == 0) {
            Key(p, 'O', Ctrl | Shift);    // the hot key
        } else {
            TProgram second("modal-dialog-over-options", true);
            second.Start();
            EXPECT_EQ(second.WaitExit(), 0);
        }
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main) != FALSE; }));
        p.Settle();
        EXPECT_FALSE(IsWindowEnabled(main));
        EXPECT_FALSE(IsWindowEnabled(options));
        EXPECT_TRUE(p.BecomesActive(colour))
            << "the keyboard went to '" << TextOf(p.Active()) << "'";
        Key(p, VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&] { return Gone(colour); })) << "Esc did not reach the colour dialog";
        EXPECT_TRUE(p.BecomesActive(options))
            << "the keyboard went to '" << TextOf(p.Active()) << "'";
    }
    Shot(p, options, "modal-dialog-over-options");
    Key(p, VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return Gone(options); })) << "Esc did not reach the Options dialog";
    EXPECT_TRUE(IsWindowEnabled(main));
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

namespace {

// Opens a menu of the menu bar by a click on its caption (at x in the
// window), chooses its last item and waits for the window it opens.
HWND OpenLastItemOf(TProgram& p, HWND main, int x) {
    const RECT r = RectOf(main);
    Click(p, {r.left + x, r.top + 35});
    Key(p, VK_UP);
    Key(p, VK_RETURN);
    return p.WaitOpenedWindow(main);
}

} // namespace

TEST(KeyboardFocusScenario, ModalWindowsGiveTheActivationBackToTheMainWindow) {
    TProgram p("focus-modal");
    HWND main = StartWithSample(p);
    ASSERT_NE(main, nullptr);
    struct TStep {
        int MenuX;
        const char* Name;
    };
    for (TStep step : {TStep{127, "About"}, TStep{90, "Options"}}) {
        HWND modal = OpenLastItemOf(p, main, step.MenuX);
        ASSERT_NE(modal, nullptr) << step.Name << " did not open";
        EXPECT_TRUE(p.BecomesActive(modal)) << step.Name;
        Key(p, VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(modal); })) << step.Name << " did not close";
        p.Settle();
        EXPECT_TRUE(p.BecomesActive(main)) << "after " << step.Name << " closed";
        EXPECT_TRUE(BecomesForeground(main)) << "after " << step.Name << " closed";
        EXPECT_NE(p.Focus(), nullptr) << "after " << step.Name << " closed";
    }
    // A shortcut works at once: Exit and save.
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

// From the first moment a control has the keyboard: the task list, after a
// start over a database, after a first start's message and after the
// window comes back from the notification area by a click on its icon.
TEST(KeyboardFocusScenario, TheTaskListHasTheKeyboardFromTheStart) {
    {
        TProgram p("keys-first-start");
        p.Start();
        ASSERT_TRUE(Answer(p, "does not exists!", "OK"));
        HWND main = p.Main();
        ASSERT_NE(main, nullptr);
        p.Settle();
        EXPECT_TRUE(p.BecomesActive(main));
        EXPECT_EQ(ClassOf(p.Focus()), "TGvListview") << "after a first start";
        Key(p, 'Q', Ctrl);
        EXPECT_EQ(p.WaitExit(), 0);
    }
    TProgram p("keys-start-focus");
    HWND main = StartWithSample(p);
    ASSERT_NE(main, nullptr);
    p.Settle();
    EXPECT_TRUE(p.BecomesActive(main));
    EXPECT_EQ(ClassOf(p.Focus()), "TGvListview") << "after a start over a database";
    // The first key acts on the tasks: Down focuses the first task, and
    // Ctrl+D (Hide Done) hides the done ones.
    Key(p, VK_DOWN);
    Key(p, VK_END);
    Shot(p, main, "keys-first-keys");
    // Out to the notification area and back by a click on the icon.
    ASSERT_TRUE(TrayShown());
    Key(p, 'O', Ctrl | Shift);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(main); }));
    Click(p, TrayIconPoint());
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main); })) << DescribeTray();
    p.Settle();
    EXPECT_TRUE(p.BecomesActive(main));
    EXPECT_EQ(ClassOf(p.Focus()), "TGvListview") << "after the icon brought the window back";
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

namespace {

// The name of the place that has the keyboard, for a failure's message.
std::string PlaceOf(const TMainWindowParts& parts, HWND w) {
    if (!w) return "nothing";
    if (w == parts.TopEdit) return "the quick-entry box";
    if (w == parts.List) return "the task list";
    if (w == parts.Tree) return "the side tree";
    if (w == parts.NoteEditor.Get()) return "the note";
    return ClassOf(w);
}

// The task list's rows under its header, on the screen.
RECT ListRows(const TMainWindowParts& parts) {
    RECT r = RectOf(parts.List);
    r.left += 2;
    r.top += 24;
    r.right -= 20;
    r.bottom -= 2;
    return r;
}

} // namespace

// Tab went round the side tree, the note and the task list only: the
// quick-entry box was reached by Ctrl+N or Ctrl+F alone. With the note
// panel folded (Alt+Z), Tab from the side tree went on into the note's
// hidden editor, where text typed went unseen into the chosen task's
// note and was saved. And the task list with the keyboard but no task
// chosen looked as it does without the keyboard. Tab goes in reading
// order over the quick-entry box, the task list, the side tree and the
// note while its panel shows; the list shows when it has the keyboard.
TEST(KeyboardFocusScenario, TabGoesInReadingOrderAndPassesOverAFoldedNote) {
    TProgram p("keyboard-focus-tab-order");
    HWND main = StartOnPrepared(p);
    ASSERT_NE(main, nullptr);
    TMainWindowParts parts(main);
    ASSERT_EQ(p.Focus(), parts.List);

    // The list with the keyboard and no task chosen looks otherwise than
    // the list without it.
    p.Settle();
    const std::vector<COLORREF> withKeyboard = PixelsOf(ListRows(parts));
    Shot(p, main, "keyboard-focus-list-mark");
    Key(p, VK_TAB);
    ASSERT_EQ(PlaceOf(parts, p.Focus()), "the side tree");
    EXPECT_NE(PixelsOf(ListRows(parts)), withKeyboard) << "nothing shows that the task list had the keyboard";

    // Round by Tab, then back by Shift+Tab, twice each.
    const std::vector<std::string> order = {"the quick-entry box", "the task list", "the side tree", "the note"};
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < order.size(); ++i) {
            Key(p, VK_TAB);
            EXPECT_EQ(PlaceOf(parts, p.Focus()), order[(i + 3) % order.size()]) << "Tab, round " << round;
        }
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < order.size(); ++i) {
            Key(p, VK_TAB, Shift);
            EXPECT_EQ(PlaceOf(parts, p.Focus()), order[(order.size() + 1 - i) % order.size()])
                << "Shift+Tab, round " << round;
        }

    // A task without a note chosen, the note panel folded: Tab passes
    // over the note, and what is typed next goes nowhere unseen.
    Click(p, PreparedTaskPoint(main, 1));
    ASSERT_EQ(parts.NoteCaption(), "No note - Call the plumber");
    Key(p, 'Z', Alt);
    Key(p, VK_TAB);
    EXPECT_EQ(PlaceOf(parts, p.Focus()), "the side tree");
    Key(p, VK_TAB);
    EXPECT_EQ(PlaceOf(parts, p.Focus()), "the quick-entry box") << "Tab did not pass over the folded note";
    Key(p, VK_TAB, Shift);
    Key(p, VK_TAB, Shift);
    EXPECT_EQ(PlaceOf(parts, p.Focus()), "the task list") << "Shift+Tab did not pass over the folded note";
    Key(p, VK_TAB);
    Key(p, VK_TAB);
    Type(p, "SECRET");
    Key(p, VK_TAB);
    EXPECT_EQ(parts.NoteCaption(), "No note - Call the plumber");
    SaveByKeys(p);
    EXPECT_EQ(TaskLine(ReadFile(p.DatabasePath()), "SECRET"), "");
    const std::vector<std::string> plumber = Fields(TaskLine(ReadFile(p.DatabasePath()), "Call the plumber"));
    ASSERT_GE(plumber.size(), 6u);
    EXPECT_EQ(plumber[5], "") << "text typed went into the folded note";

    // Unfolded, the note is a stop again.
    Key(p, 'Z', Alt);
    Click(p, PreparedTaskPoint(main, 1));
    Key(p, VK_TAB);
    Key(p, VK_TAB);
    EXPECT_EQ(PlaceOf(parts, p.Focus()), "the note");
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

// The keyboard under a window manager: Wine lets the manager place and
// focus its windows (its default), and the program must keep the keyboard
// when a window of its own closes. These scenarios run on a display of
// their own where openbox manages the windows (the ctest entry
// e2e_window_manager, scripts/wm-exec); elsewhere they skip.
namespace {

class WindowManagerScenario : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("QELVO_E2E_WINDOW_MANAGER"))
            GTEST_SKIP() << "needs a display with a window manager (ctest entry e2e_window_manager)";
        FValues.SetString(HKEY_CURRENT_USER, "Software\\Wine\\X11 Driver", "Managed", "Y");
    }

    TRegistryValues FValues;
};

// Whether the display's keyboard focus is (or comes to be) on W's window.
bool HoldsTheKeyboard(HWND w) {
    const unsigned long window = XWindowOf(w);
    return window != 0 && WaitUntil([&] { return XFocusWindow() == window; });
}

} // namespace

// With the tray icon up (Wine shows it in a window of its own, "Wine
// System Tray", when the desktop has no notification area), the keyboard
// went to that window whenever a message box, the Save As dialog or
// Options closed: the window manager hands the focus on to the last
// focused window it may focus, which was not the main window (Wine marks
// a window with an owner "skip taskbar", and openbox passes such windows
// by) but the tray's. Delete, the arrows and the shortcuts did nothing
// until a click on the program.
TEST_F(WindowManagerScenario, KeyboardStaysWithTheProgramWhenItsWindowsClose) {
    TProgram p("wm-keyboard-after-dialogs");
    WriteFile(p.DatabasePath(), TwoListsDatabase());
    p.Start();
    // The first start on the display's fresh Wine server loads the common
    // controls and the themes cold: on a loaded machine it takes longer.
    HWND main = p.Main(30000);
    ASSERT_NE(main, nullptr);
    TMainWindowParts parts(main);
    ASSERT_TRUE(TrayShown()) << "no tray icon";
    // The user clicks the quick-entry box: the manager gives the program
    // the keyboard.
    XClick(p, CenterOf(parts.TopEdit));
    ASSERT_TRUE(HoldsTheKeyboard(main)) << "a click did not give the program the keyboard; X focus "
                                        << XFocusWindow();

    // A message box: text the file cannot hold, refused on Enter.
    Type(p, L"\u4f60 tea");
    Key(p, VK_RETURN);
    HWND box = p.WaitDialog();
    ASSERT_NE(box, nullptr) << "no message box";
    Key(p, VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
    EXPECT_TRUE(HoldsTheKeyboard(main)) << "after the message box; X focus " << XFocusWindow();
    EXPECT_TRUE(BecomesForeground(main)) << "after the message box";
    // Keys typed now reach the box they were typed for.
    Key(p, VK_HOME);
    Key(p, VK_END, Shift);
    Type(p, "Green tea");
    EXPECT_EQ(WideTextOf(parts.TopEdit), L"Green tea");

    // The Save As dialog, closed with Esc.
    FileMenuItem(p, 4);
    HWND saveAs = p.WaitDialog();
    ASSERT_NE(saveAs, nullptr) << "no Save As dialog";
    Key(p, VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(saveAs) || !IsWindowVisible(saveAs); }));
    EXPECT_TRUE(HoldsTheKeyboard(main)) << "after Save As; X focus " << XFocusWindow();

    // Options (the last item of Tools, which Alt and O open), closed with Esc.
    Key(p, VK_MENU);
    Key(p, 'O');
    Key(p, VK_UP);
    Key(p, VK_RETURN);
    HWND options = p.WaitOpenedWindow(main);
    ASSERT_NE(options, nullptr) << "Options did not open";
    Key(p, VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(options); }));
    EXPECT_TRUE(HoldsTheKeyboard(main)) << "after Options; X focus " << XFocusWindow();

    // A shortcut acts at once: Exit and save.
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

// A floating panel stays above the main window under a window manager too:
// the side panel floated over the window, a list clicked in it, then the
// window clicked (the manager raises what it is given a click on). The
// panel belonged to the application's hidden window, not to the main
// window, so the manager raised the main window over it.
TEST_F(WindowManagerScenario, AFloatingPanelStaysAboveItsWindow) {
    TProgram p("wm-floating-panel");
    WriteFile(p.DatabasePath(), TwoListsDatabase());
    p.Start();
    HWND main = p.Main(30000);
    ASSERT_NE(main, nullptr);
    const TMainWindowParts parts(main);
    XClick(p, CenterOf(parts.TopEdit));
    ASSERT_TRUE(HoldsTheKeyboard(main)) << "a click did not give the program the keyboard";
    const RECT list = RectOf(parts.List);
    Drag(p, PanelCaptionPoint(parts.SidePanel), POINT{(list.left + list.right) / 2, list.top + 60});
    HWND floating = FloatingWindow(p);
    ASSERT_NE(floating, nullptr) << "the side panel did not float";
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(floating) != FALSE; }));
    XClick(p, NodePoint(p, parts.Tree, "Home"));
    ASSERT_EQ(Texts(p, parts.Tree), "All|Work|Home*");
    const POINT all = NodePoint(p, parts.Tree, "All");
    const RECT part{all.x - 40, all.y - 8, all.x + 40, all.y + 8};
    MoveTo(p, CenterOf(parts.TopEdit));
    const std::vector<COLORREF> shown = PixelsOf(part);
    Shot(p, floating, "wm-floating-panel-before");
    XClick(p, CenterOf(parts.TopEdit));
    EXPECT_TRUE(HoldsTheKeyboard(main));
    Shot(p, main, "wm-floating-panel-after");
    EXPECT_EQ(PixelsOf(part), shown) << "the main window covers the floating panel";
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

} // namespace qelvo::e2e
