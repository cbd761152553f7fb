// In-place editing on a real window: the edit manager's private loop driven
// by timer steps that post keys, clicks and quits into it, the editors'
// accept and cancel paths, Tab moves, and freeing what is edited (or the
// whole control) from inside the edit's events and from a timer.
#include <gtest/gtest.h>
#include "gcl/rtl/WinApi.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gcl/Forms.h"
#include "listview/GvListview.h"
#include "listview/GvWindowFixture.h"
#include "support/ApplicationTest.h"
#include "support/Screenshot.h"
#include "listview/GvDemoForm.h"

using namespace qelvo;
using gcl::TPoint;
using gcl::TRect;

namespace {

// An editor that counts the live ones, to see that every edit lets go of
// its editor.
class TCountingEditor : public TGvStringEditor {
    GCL_CLASS(TCountingEditor, TGvStringEditor)
public:
    // Reset to zero by each SetUp and read again in TearDown. An editor that is created but never
    // destroyed leaves it above zero and fails the test.
    static int Live;

protected:
    // Protected, so instances come only from Create, as CreateEditor does. The count rises in the
    // constructor and falls only in the destructor.
    TCountingEditor() { ++Live; }
    ~TCountingEditor() override { --Live; }
};
int TCountingEditor::Live = 0;
GCL_IMPLEMENT_CLASS(TCountingEditor)

// Steps run one per timer tick in whatever loop pumps the thread (the edit
// loop among them). When the steps are done and a loop still runs, a
// watchdog ends the edit and fails the test.
class TimerScript {
public:
    using Step = std::function<void()>;
    // Current is set before the timer starts, so the very first tick already finds this script.
    TimerScript(std::vector<Step> Steps, std::function<void()> Watchdog)
        : FSteps(std::move(Steps)), FWatchdog(std::move(Watchdog)) {
        Current = this;
        // With no window the system picks the timer id and returns it, and it must be kept for
        // KillTimer. The callback runs only when a loop on this thread dispatches the WM_TIMER
        // message. That is why the steps run inside BeginEdit's loop as well as inside
        // PumpMessages.
        FTimer = SetTimer(nullptr, 0, 15, &TimerScript::Tick);
    }
    // The script lives on the stack of the test or of RunEdit. Killing the timer and clearing
    // Current keeps a later tick from reaching a destroyed object.
    ~TimerScript() {
        KillTimer(nullptr, FTimer);
        Current = nullptr;
    }
    // True once every step has been called; it says nothing of whether their posted messages were
    // handled yet.
    bool Done() const { return FNext >= FSteps.size(); }
    bool WatchdogFired() const { return FFired; }

private:
    // Runs on the thread's timer message, so it fires from whatever loop dispatches it, including
    // the manager's own edit loop. FBusy drops a tick that arrives while a step is still running,
    // for example because the step itself pumps messages, so steps never nest. After the last
    // step, FIdle counts the empty ticks. The 151st empty tick, at least 15 ms apart, runs the
    // watchdog once.
    static VOID CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        TimerScript* self = Current;
        if (!self || self->FBusy) return;
        self->FBusy = true;
        try {
            if (self->FNext < self->FSteps.size()) {
                // The index advances before the step is called, so a step that fails or throws is
                // never run a second time.
                Step step = self->FSteps[self->FNext++];
                step();
            } else if (++self->FIdle > 150 && !self->FFired) {
                self->FFired = true;
                if (self->FWatchdog) self->FWatchdog();
            }
        } catch (...) {
        }
        // Reached after a normal step and after a swallowed exception alike, so one failing step
        // does not block the ticks that follow.
        self->FBusy = false;
    }
    // The timer callback gets no user pointer, so the running script is found through this static;
    // only one script may exist at a time.
    static TimerScript* Current;
    std::vector<Step> FSteps;
    std::function<void()> FWatchdog;
    // FNext indexes the next step, FIdle counts ticks since the last step ran, and FFired keeps
    // the watchdog to a single call.
    size_t FNext = 0;
    int FIdle = 0;
    bool FBusy = false;
    bool FFired = false;
    UINT_PTR FTimer = 0;
};
TimerScript* TimerScript::Current = nullptr;

class GvEditingTest : public qelvo::test::GvWindowFixture {
protected:
    // Report view with two columns of 150 and 100 pixels and one group of four items. Each item
    // has the second caption "second". The fourth item's empty caption gives the width test a text
    // with no characters.
    void SetUp() override {
        MakeListview(320, 240);
        LV->BeginUpdate();
        LV->SetView(elsReport);
        LV->GetHeader()->SetVisible(true);
        TGvColumns* columns = LV->GetHeader()->GetColumns();
        columns->Add(nullptr)->SetWidth(150);
        columns->Add(nullptr)->SetWidth(100);
        TGvGroup* group = LV->GetGroups()->Add(nullptr);
        for (const wchar_t* caption : {L"Alpha", L"Beta", L"Gamma", L""}) {
            TGvItem* item = group->GetItems()->Add(nullptr);
            item->SetCaption(caption);
            item->SetCaptions(1, L"second");
        }
        LV->EndUpdate();
        // Every test starts with editing enabled and all three handlers bound to this fixture. So
        // each edit creates a TCountingEditor, and its values and ends are recorded.
        LV->GetEditManager()->SetEnabled(true);
        LV->OnItemEdited = TItemEditedEvent(this, &GvEditingTest::Edited);
        LV->OnItemEditEnd = TItemEditEnd(this, &GvEditingTest::EditEnded);
        LV->OnItemCreateEditor = TItemCreateEditorEvent(this, &GvEditingTest::CreateEditor);
        // Reset per test, so the TearDown check covers only editors made during this test.
        TCountingEditor::Live = 0;
    }
    // The base teardown runs first, so the count is read after the fixture's own cleanup.
    void TearDown() override {
        GvWindowFixture::TearDown();
        EXPECT_EQ(TCountingEditor::Live, 0);
    }

public:
    // Records each offered value in order and answers with AcceptValues. The OnEdited hook runs
    // after Accept is set, so a hook that frees the item or the control does so after the answer
    // is given.
    void Edited(TCustomGvListview*, TGvItem* Item, gcl::TVariant& NewValue, bool& Accept) {
        EditedValues.push_back(NewValue.ToWide());
        Accept = AcceptValues;
        if (OnEdited) OnEdited(Item);
    }
    // Called for accepted and cancelled edits alike; OnEnded lets a test free the control from
    // inside this event.
    void EditEnded(TCustomGvListview*, TGvItem* Item) {
        EndedItems.push_back(Item);
        if (OnEnded) OnEnded(Item);
    }
    // Every edit in this fixture gets a counting editor, which is what lets TearDown see an editor
    // that was kept.
    void CreateEditor(TCustomGvListview*, TGvItem*, gcl::ComPtr<IGvCellEditor>& Editor) {
        Editor = gcl::ComPtr<IGvCellEditor>(TCountingEditor::Create());
    }

protected:
    // Indexes the list's items across groups. After an item is freed the later ones shift down, so
    // Item(2) then names what was Item(3).
    TGvItem* Item(int Index) const { return LV->GetItems()->GetItems(Index); }
    // Returns null once a test has freed LV and cleared it. That way the watchdog and EditHandle
    // still work after the control is gone.
    TGvEditManager* Manager() const { return LV ? LV->GetEditManager() : nullptr; }
    // Null whenever no editor exists, that is before BeginEdit and after the edit ends.
    HWND EditHandle() const {
        IGvCellEditor* editor = Manager() ? Manager()->GetEditor() : nullptr;
        return editor ? editor->GetHandle() : nullptr;
    }
    // Posted rather than sent, so the key goes through whichever loop is pumping, as real input
    // would. The lParam of 1 is a repeat count of one.
    static void Key(HWND Window, WPARAM Key) { PostMessageA(Window, WM_KEYDOWN, Key, 1); }
    // The editor's caret is at End, after a character shown inside it.
    void ExpectCaretInView(DWORD End) const {
        // EM_GETSEL writes the selection's start and end through the two pointers; end is where
        // the caret sits.
        DWORD start = 0, end = 0;
        SendMessageA(EditHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(end, End);
        RECT client{};
        GetClientRect(EditHandle(), &client);
        // EM_POSFROMCHAR of the character just before the caret: for End 4001 that is character
        // 4000. The low word is read as a signed short because a character scrolled off to the
        // left has a negative x.
        const int x = static_cast<short>(LOWORD(SendMessageA(EditHandle(), EM_POSFROMCHAR, end - 1, 0)));
        EXPECT_GT(x, client.left) << "the caret of a long line is out of view";
        EXPECT_LT(x, client.right) << "the caret of a long line is out of view";
    }
    // Reads up to 255 ANSI characters, which is enough for the short captions these tests compare.
    static std::string TextOf(HWND Window) {
        char buffer[256] = {};
        GetWindowTextA(Window, buffer, sizeof buffer);
        return buffer;
    }
    // Edits Item (in Column) while the steps run; fails when the watchdog had
    // to end the loop.
    void RunEdit(TGvItem* Item, TGvColumn* Column, std::vector<TimerScript::Step> Steps) {
        TimerScript script(std::move(Steps), [this] {
            if (TGvEditManager* manager = Manager()) {
                manager->EndEdit();
                manager->StopEdit();
            }
        });
        Manager()->BeginEdit(Item, Column);
        EXPECT_FALSE(script.WatchdogFired()) << "the edit loop did not end";
        EXPECT_TRUE(script.Done());
    }

    std::vector<std::wstring> EditedValues;
    std::vector<TGvItem*> EndedItems;
    bool AcceptValues = true;
    std::function<void(TGvItem*)> OnEdited;
    std::function<void(TGvItem*)> OnEnded;
};

// Enter commits the text and raises both the edited and the end event; Escape raises only the end
// event.
TEST_F(GvEditingTest, EnterAcceptsAndEscapeCancels) {
    HWND seen = nullptr;
    // This step runs inside the edit loop, while the editor window exists.
    RunEdit(Item(0), nullptr, {[&] {
                seen = EditHandle();
                ASSERT_TRUE(seen);
                EXPECT_EQ(TextOf(seen), "Alpha");
                EXPECT_TRUE(Manager()->Editing());
                EXPECT_EQ(Manager()->GetEditItem(), Item(0));
                // In report view the first column is the one edited.
                EXPECT_EQ(Manager()->GetEditColumn(), LV->GetHeader()->GetColumns()->GetColumns(0));
                // The text is set directly on the editor window, so Enter offers exactly
                // "Renamed".
                SetWindowTextA(seen, "Renamed");
                Key(seen, VK_RETURN);
            }});
    EXPECT_EQ(Item(0)->GetCaption(), L"Renamed");
    EXPECT_EQ(EditedValues, (std::vector<std::wstring>{L"Renamed"}));
    EXPECT_EQ(EndedItems, (std::vector<TGvItem*>{Item(0)}));
    EXPECT_FALSE(Manager()->Editing());
    EXPECT_EQ(Manager()->GetEditor(), nullptr);
    EXPECT_EQ(Manager()->GetEditItem(), nullptr);
    // The editor's window is destroyed when the edit ends, not merely hidden.
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_EQ(TCountingEditor::Live, 0);

    RunEdit(Item(1), nullptr, {[&] {
                SetWindowTextA(EditHandle(), "Never");
                Key(EditHandle(), VK_ESCAPE);
            }});
    EXPECT_EQ(Item(1)->GetCaption(), L"Beta");
    // Escape offered no value, so the list still holds only the first edit's one entry, while the
    // end events grow to two.
    EXPECT_EQ(EditedValues.size(), 1u);
    EXPECT_EQ(EndedItems.size(), 2u);
}

// A refused value keeps the edit running with the editor visible and raises no end event. Escape
// then closes it, leaving the old caption and a single recorded value.
TEST_F(GvEditingTest, RefusedValueKeepsTheEditorOpen) {
    AcceptValues = false;
    RunEdit(Item(0), nullptr, {[&] {
                                   SetWindowTextA(EditHandle(), "Refused");
                                   Key(EditHandle(), VK_RETURN);
                               },
                               [&] {
                                   EXPECT_TRUE(Manager()->Editing());
                                   EXPECT_TRUE(GetWindowLongA(EditHandle(), GWL_STYLE) & WS_VISIBLE);
                                   EXPECT_TRUE(EndedItems.empty());
                                   Key(EditHandle(), VK_ESCAPE);
                               }});
    EXPECT_EQ(EditedValues, (std::vector<std::wstring>{L"Refused"}));
    EXPECT_EQ(Item(0)->GetCaption(), L"Alpha");
    EXPECT_EQ(EndedItems.size(), 1u);
}

// In report view the column asked for is edited and only its caption changes. In list view the
// request is overridden by the first column.
TEST_F(GvEditingTest, TheColumnAskedForIsEditedInReportViewOnly) {
    TGvColumn* second = LV->GetHeader()->GetColumns()->GetColumns(1);
    RunEdit(Item(2), second, {[&] {
                EXPECT_EQ(TextOf(EditHandle()), "second");
                EXPECT_EQ(Manager()->GetEditColumn(), second);
                SetWindowTextA(EditHandle(), "changed");
                Key(EditHandle(), VK_RETURN);
            }});
    // Column 1 maps to caption index 1, so Captions(1) changes while the main caption stays
    // "Gamma".
    EXPECT_EQ(Item(2)->GetCaptions(1), L"changed");
    EXPECT_EQ(Item(2)->GetCaption(), L"Gamma");

    LV->SetView(elsList);
    RunEdit(Item(2), second, {[&] {
                EXPECT_EQ(Manager()->GetEditColumn(), LV->GetHeader()->GetColumns()->GetColumns(0));
                SetWindowTextA(EditHandle(), "Listed");
                Key(EditHandle(), VK_RETURN);
            }});
    EXPECT_EQ(Item(2)->GetCaption(), L"Listed");
    EXPECT_EQ(Item(2)->GetCaptions(1), L"changed");
}

// Tab accepts the text and hands the edit on to the next item. BeginEdit returns after the first
// edit, with Editing() still true. The second edit starts on a later message, so PumpMessages must
// run it and the second step runs inside it.
TEST_F(GvEditingTest, TabAcceptsAndGoesOnInTheNextItem) {
    Manager()->SetTabMoveFocus(true);
    std::vector<TGvItem*> begun;
    struct Recorder {
        std::vector<TGvItem*>* Items;
        void Begin(TCustomGvListview*, TGvItem* Item, int&, bool&) { Items->push_back(Item); }
    } recorder{&begun};
    // The handler is bound to a local object, which stays valid for the whole test body.
    LV->OnItemEditBegin = TItemEditBegin(&recorder, &Recorder::Begin);
    TimerScript script(
        {[&] {
             SetWindowTextA(EditHandle(), "First");
             Key(EditHandle(), VK_TAB);
         },
         [&] {
             // The Tab hand-over has started the next edit.
             EXPECT_EQ(Manager()->GetEditItem(), Item(1));
             EXPECT_EQ(TextOf(EditHandle()), "Beta");
             Key(EditHandle(), VK_ESCAPE);
         }},
        [this] {
            Manager()->EndEdit();
            Manager()->StopEdit();
        });
    Manager()->BeginEdit(Item(0), nullptr);
    // The first edit has ended; the Tab message continues on the next pump.
    EXPECT_EQ(Item(0)->GetCaption(), L"First");
    EXPECT_TRUE(Manager()->Editing());  // a Tab move is pending
    // Pumps until both steps have run and no edit remains, or the time limit passes.
    qelvo::test::PumpMessages(3000, [&] { return script.Done() && !Manager()->Editing(); });
    EXPECT_FALSE(script.WatchdogFired());
    // After the hand-over the pending Tab item is cleared and the focus has moved to the item that
    // was edited second.
    EXPECT_EQ(Manager()->GetTabMoveFocusItem(), nullptr);
    EXPECT_EQ(LV->GetSelection()->GetFocusedItem(), Item(1));
    EXPECT_EQ(Item(1)->GetCaption(), L"Beta");
    EXPECT_EQ(EndedItems, (std::vector<TGvItem*>{Item(0), Item(1)}));
    ASSERT_GE(begun.size(), 2u);
    EXPECT_EQ(begun.front(), Item(0));
    EXPECT_EQ(begun.back(), Item(1));
}

// With column tabbing on, Tab from the first column of Item(0) moves to its second column instead
// of to the next item.
TEST_F(GvEditingTest, TabMovesAcrossColumnsWhenAsked) {
    Manager()->SetTabMoveFocus(true);
    Manager()->SetTabEditColumns(true);
    TGvColumn* second = LV->GetHeader()->GetColumns()->GetColumns(1);
    TimerScript script({[&] { Key(EditHandle(), VK_TAB); },
                        [&] {
                            EXPECT_EQ(Manager()->GetEditItem(), Item(0));
                            EXPECT_EQ(Manager()->GetEditColumn(), second);
                            Key(EditHandle(), VK_ESCAPE);
                        }},
                       [this] {
                           Manager()->EndEdit();
                           Manager()->StopEdit();
                       });
    Manager()->BeginEdit(Item(0), nullptr);
    qelvo::test::PumpMessages(3000, [&] { return script.Done() && !Manager()->Editing(); });
    EXPECT_FALSE(script.WatchdogFired());
}

// Ctrl+Tab goes back (to the previous item, or the last column of the
// previous item when Tab walks the columns); Shift+Tab goes on like Tab.
// The manager reads Ctrl from the keyboard itself, so the key is pressed
// through the system's input.
TEST_F(GvEditingTest, CtrlTabGoesBackAndShiftTabGoesOn) {
    Manager()->SetTabMoveFocus(true);
    // keybd_event injects real input, so the manager's own read of the keyboard sees the modifier
    // as held. Each press is paired with a release.
    auto press = [](BYTE Key, bool Down) { keybd_event(Key, 0, Down ? 0 : KEYEVENTF_KEYUP, 0); };
    // Edits Item(Start) in Column, presses Tab with Modifier held and
    // reports where the next edit began.
    auto tabFrom = [&](int Start, TGvColumn* Column, BYTE Modifier) {
        TGvItem* nextItem = nullptr;
        TGvColumn* nextColumn = nullptr;
        // The script is local to each tabFrom call, so each run starts a fresh one with its own
        // timer.
        TimerScript script({[&] {
                                press(Modifier, true);
                                Key(EditHandle(), VK_TAB);
                            },
                            [&] {
                                press(Modifier, false);
                                nextItem = Manager()->GetEditItem();
                                nextColumn = Manager()->GetEditColumn();
                                Key(EditHandle(), VK_ESCAPE);
                            }},
                           [this] {
                               Manager()->EndEdit();
                               Manager()->StopEdit();
                           });
        Manager()->BeginEdit(Item(Start), Column);
        qelvo::test::PumpMessages(3000, [&] { return script.Done() && !Manager()->Editing(); });
        // Releasing again after pumping makes sure the modifier is up even when the second step
        // never ran.
        press(Modifier, false);
        EXPECT_FALSE(script.WatchdogFired());
        return std::make_pair(nextItem, nextColumn);
    };
    // Without column tabbing: Ctrl+Tab from Item(2) goes back to Item(1), and Shift+Tab from
    // Item(1) goes on to Item(2).
    EXPECT_EQ(tabFrom(2, nullptr, VK_CONTROL).first, Item(1));
    EXPECT_EQ(tabFrom(1, nullptr, VK_SHIFT).first, Item(2));
    // Across columns: back from the first column of an item is the last
    // column of the item before it.
    Manager()->SetTabEditColumns(true);
    TGvColumns* columns = LV->GetHeader()->GetColumns();
    // With two columns, back from column 0 of Item(1) is the last column, column 1, of Item(0).
    // Back from column 1 stays in Item(1) at column 0.
    EXPECT_EQ(tabFrom(1, columns->GetColumns(0), VK_CONTROL), std::make_pair(Item(0), columns->GetColumns(1)));
    EXPECT_EQ(tabFrom(1, columns->GetColumns(1), VK_CONTROL), std::make_pair(Item(1), columns->GetColumns(0)));
    // Shift+Tab goes forward like Tab, from column 0 to column 1 of the same item.
    EXPECT_EQ(tabFrom(0, columns->GetColumns(0), VK_SHIFT), std::make_pair(Item(0), columns->GetColumns(1)));
    // GetAsyncKeyState sets the high bit, making the result negative, while a key is down. A
    // non-negative value means no Ctrl is left held.
    EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0);
}

// With Tab moves off, a typed tab character becomes a blank. The caret is set after "Beta"
// (position 4), and a tab and an 'x' are posted as characters, which gives "Beta x".
TEST_F(GvEditingTest, WithoutTabMovesTabTypesABlank) {
    RunEdit(Item(1), nullptr, {[&] {
                                   SendMessageA(EditHandle(), EM_SETSEL, 4, 4);
                                   PostMessageA(EditHandle(), WM_CHAR, '\t', 1);
                                   PostMessageA(EditHandle(), WM_CHAR, 'x', 1);
                               },
                               [&] { Key(EditHandle(), VK_RETURN); }});
    EXPECT_EQ(Item(1)->GetCaption(), L"Beta x");
}

// A quit posted during the edit ends it as a cancel and is posted again for the outer loop, with
// its exit code 7 kept.
TEST_F(GvEditingTest, QuitEndsTheLoopAndIsPostedAgain) {
    RunEdit(Item(0), nullptr, {[&] {
                SetWindowTextA(EditHandle(), "Lost");
                PostQuitMessage(7);
            }});
    EXPECT_FALSE(Manager()->Editing());
    EXPECT_EQ(Item(0)->GetCaption(), L"Alpha");
    EXPECT_EQ(EndedItems.size(), 1u);
    MSG msg{};
    // The quit is removed here so that it does not end a later loop in this test run.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

// A posted GvMsgEditEnd and a wheel turn over the editor both cancel the edit. Neither offers a
// value, though each raises an end event.
TEST_F(GvEditingTest, DeactivationAndTheWheelCancel) {
    RunEdit(Item(0), nullptr, {[&] {
                SetWindowTextA(EditHandle(), "No");
                PostMessageA(LV->GetHandle(), GvMsgEditEnd, 0, 0);
            }});
    EXPECT_EQ(Item(0)->GetCaption(), L"Alpha");
    RunEdit(Item(0), nullptr, {[&] {
                SetWindowTextA(EditHandle(), "No");
                // MAKEWPARAM puts the wheel delta, -120 or one notch, in the high word and no key
                // flags in the low word.
                PostMessageA(EditHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
            }});
    EXPECT_EQ(Item(0)->GetCaption(), L"Alpha");
    EXPECT_EQ(EndedItems.size(), 2u);
    EXPECT_TRUE(EditedValues.empty());
}

TEST_F(GvEditingTest, AClickOutsideAcceptsOrIsSwallowed) {
    // Single selection makes Item(2) being selected a clear sign that the click acted.
    LV->GetSelection()->SetMultiSelect(false);
    const TRect row = Item(2)->GetDisplayRect();
    // A point 20 pixels into Item(2)'s row at its vertical middle, mapped from view to window
    // coordinates. MAKELPARAM then packs it as the mouse messages expect.
    const TPoint inRow = LV->GetScrollbars()->MapViewToWindow(TPoint{row.Left + 20, (row.Top + row.Bottom) / 2});
    const LPARAM at = MAKELPARAM(inRow.X, inRow.Y);
    // Refused: the click is dropped and the editor stays.
    AcceptValues = false;
    // With values refused, the click cannot end the edit; it is swallowed, and Item(2) stays
    // unselected.
    RunEdit(Item(0), nullptr, {[&] {
                                   PostMessageA(LV->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
                                   PostMessageA(LV->GetHandle(), WM_LBUTTONUP, 0, at);
                               },
                               [&] {
                                   EXPECT_TRUE(Manager()->Editing());
                                   EXPECT_FALSE(Item(2)->GetSelected());
                                   Key(EditHandle(), VK_ESCAPE);
                               }});
    // Accepted: the edit ends and the click acts.
    AcceptValues = true;
    RunEdit(Item(0), nullptr, {[&] {
                SetWindowTextA(EditHandle(), "Clicked away");
                PostMessageA(LV->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
                PostMessageA(LV->GetHandle(), WM_LBUTTONUP, 0, at);
            }});
    // Lets messages still queued after the edit ended be handled before the selection is checked.
    qelvo::test::PumpMessages(200);
    EXPECT_EQ(Item(0)->GetCaption(), L"Clicked away");
    EXPECT_TRUE(Item(2)->GetSelected());
}

TEST_F(GvEditingTest, CtrlASelectsAllButCtrlNumpadOneDoesNot) {
    // GetKeyboardState and SetKeyboardState change only this thread's key state, so Ctrl reads as
    // down without real input. 0x80 is the down bit.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    const BYTE saved = keys[VK_CONTROL];
    DWORD start = 0, end = 0;
    RunEdit(Item(0), nullptr,
            {[&] {
                 keys[VK_CONTROL] = 0x80;
                 SetKeyboardState(keys);
                 // The caret is put at 1 with nothing selected, so any selection after the key
                 // shows as a non-zero length.
                 SendMessageA(EditHandle(), EM_SETSEL, 1, 1);
                 Key(EditHandle(), VK_NUMPAD1);
             },
             [&] {
                 SendMessageA(EditHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
                 EXPECT_EQ(end - start, 0u);
                 Key(EditHandle(), 'A');
             },
             [&] {
                 SendMessageA(EditHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
                 EXPECT_EQ(start, 0u);
                 // "Alpha" has five characters, so select-all spans 0 to 5.
                 EXPECT_EQ(end, 5u);
                 // The saved Ctrl state is put back before Escape, so later tests do not see Ctrl
                 // held.
                 keys[VK_CONTROL] = saved;
                 SetKeyboardState(keys);
                 Key(EditHandle(), VK_ESCAPE);
             }});
    EXPECT_EQ(Item(0)->GetCaption(), L"Alpha");
}

TEST_F(GvEditingTest, TheEditorFitsItsTextInsideTheClientArea) {
    const int clientWidth = LV->GetClientWidth();
    int emptyWidth = 0;
    // Item(3) has an empty caption, so this measures the editor's width for no text at all.
    RunEdit(Item(3), nullptr, {[&] {
                RECT r{};
                GetWindowRect(EditHandle(), &r);
                emptyWidth = r.right - r.left;
                Key(EditHandle(), VK_ESCAPE);
            }});
    // One blank, the margins and room for one more character.
    EXPECT_GT(emptyWidth, 12);
    EXPECT_LT(emptyWidth, 40);
    // A line wider than the list (more characters than it has pixels
    // across) keeps its caret in view once fitted.
    RunEdit(Item(0), nullptr, {[&] {
                                   // 4000 characters are more than the list is wide in pixels, so
                                   // the text cannot fit even at the editor's widest.
                                   SetWindowTextA(EditHandle(), std::string(4000, 'W').c_str());
                                   Key(EditHandle(), VK_END);
                                   // The typed 'W' makes the text 4001 characters long, with the
                                   // caret after the last one.
                                   Key(EditHandle(), 'W');  // any key re-fits the editor
                               },
                               [&] {
                                   RECT r{};
                                   GetWindowRect(EditHandle(), &r);
                                   MapWindowPoints(nullptr, LV->GetHandle(), reinterpret_cast<POINT*>(&r), 2);
                                   TEXTMETRICA tm{};
                                   HDC dc = GetDC(EditHandle());
                                   HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(
                                                                      SendMessageA(EditHandle(), WM_GETFONT, 0, 0)));
                                   GetTextMetricsA(dc, &tm);
                                   SelectObject(dc, old);
                                   ReleaseDC(EditHandle(), dc);
                                   // The limit, then one character more.
                                   EXPECT_EQ(r.right, clientWidth + 12);
                                   (void)tm;
                                   // 4000 set plus 1 typed gives 4001; the last character must
                                   // still be drawn inside the editor.
                                   ExpectCaretInView(4001);
                                   Key(EditHandle(), VK_ESCAPE);
                               }});
    // Text put in with no key (the edit menu's Paste or Undo) is fitted too.
    int pastedWidth = 0;
    RunEdit(Item(3), nullptr, {[&] {
                                   // EM_REPLACESEL inserts twelve characters with no key message,
                                   // so only a fit triggered by the text change can widen the
                                   // editor.
                                   SendMessageA(EditHandle(), EM_REPLACESEL, TRUE,
                                                reinterpret_cast<LPARAM>("WWWWWWWWWWWW"));
                               },
                               [&] {
                                   RECT r{};
                                   GetWindowRect(EditHandle(), &r);
                                   pastedWidth = r.right - r.left;
                                   Key(EditHandle(), VK_ESCAPE);
                               }});
    EXPECT_GT(pastedWidth, emptyWidth + 60) << "text pasted without a key left the editor as small as before";
}

// A paste takes the editor to its widest before the edit pastes, so that a
// long line is scrolled once, in the width it keeps; the fit after it
// narrows the editor again to a short text or to a paste that took nothing.
TEST_F(GvEditingTest, APasteWidensTheEditorFirstAndFitsItAfter) {
    // Maps the editor's screen rectangle into the list's window coordinates and returns its right
    // edge. MapWindowPoints over two points maps a whole RECT.
    const int clientWidth = LV->GetClientWidth();
    const auto right = [this] {
        RECT r{};
        GetWindowRect(EditHandle(), &r);
        MapWindowPoints(nullptr, LV->GetHandle(), reinterpret_cast<POINT*>(&r), 2);
        return static_cast<int>(r.right);
    };
    // Replaces the clipboard's text. For an empty string the clipboard is left emptied, so a paste
    // finds nothing.
    const auto put = [](const std::string& text) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        if (!text.empty()) {
            // One byte more than the text holds the terminating zero that CF_TEXT needs; after
            // SetClipboardData the system owns the block.
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
            std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
            GlobalUnlock(block);
            SetClipboardData(CF_TEXT, block);
        }
        CloseClipboard();
    };
    int before = 0, during = 0, after = 0;
    // A line wider than the list: widest during the paste and after it,
    // the caret in view.
    put(std::string(4000, 'W'));
    RunEdit(Item(0), nullptr, {[&] {
                                   before = right();
                                   // Selecting everything makes the paste replace "Alpha"
                                   // entirely.
                                   SendMessageA(EditHandle(), EM_SETSEL, 0, -1);
                                   SendMessageA(EditHandle(), WM_PASTE, 0, 0);
                                   // Read as soon as the sent WM_PASTE returns, so it shows the
                                   // width the paste was made in.
                                   during = right();
                               },
                               [&] {
                                   after = right();
                                   // The whole text was replaced by 4000 characters, so the caret
                                   // sits after character 4000.
                                   ExpectCaretInView(4000);
                                   Key(EditHandle(), VK_ESCAPE);
                               }});
    // Before the paste the editor holds only "Alpha", which needs less than half the client width.
    EXPECT_LT(before, clientWidth / 2);
    EXPECT_EQ(during, clientWidth + 12) << "the editor was not at its widest when the edit pasted";
    EXPECT_EQ(after, clientWidth + 12);
    // A short text: the editor is fitted to it once the paste is done.
    put("WW");
    RunEdit(Item(0), nullptr, {[&] {
                                   SendMessageA(EditHandle(), EM_SETSEL, 0, -1);
                                   SendMessageA(EditHandle(), WM_PASTE, 0, 0);
                                   during = right();
                               },
                               [&] {
                                   after = right();
                                   EXPECT_EQ(TextOf(EditHandle()), "WW");
                                   Key(EditHandle(), VK_ESCAPE);
                               }});
    // Even a short paste is made at the widest width; only the fit afterwards narrows it.
    EXPECT_EQ(during, clientWidth + 12);
    EXPECT_LT(after, clientWidth / 2) << "a short paste left the editor at its widest";
    // Nothing to paste: the editor goes back to its text's size.
    put("");
    RunEdit(Item(0), nullptr, {[&] {
                                   before = right();
                                   SendMessageA(EditHandle(), WM_PASTE, 0, 0);
                               },
                               [&] {
                                   after = right();
                                   EXPECT_EQ(TextOf(EditHandle()), "Alpha");
                                   Key(EditHandle(), VK_ESCAPE);
                               }});
    // With nothing on the clipboard the text stays "Alpha", and the editor ends at the width it
    // had before the paste.
    EXPECT_EQ(after, before) << "a paste that took nothing left the editor at its widest";
}

// A BeginEdit made while an edit runs is ignored: the first edit goes on and only one end event is
// raised.
TEST_F(GvEditingTest, ASecondEditWhileEditingDoesNothing) {
    RunEdit(Item(0), nullptr, {[&] {
                Manager()->BeginEdit(Item(1), nullptr);  // returns at once
                EXPECT_EQ(Manager()->GetEditItem(), Item(0));
                Key(EditHandle(), VK_ESCAPE);
            }});
    EXPECT_EQ(EndedItems, (std::vector<TGvItem*>{Item(0)}));
}

// The edited item is freed from inside its own edited event. The edit still ends, its editor
// window goes, and the list keeps three items.
TEST_F(GvEditingTest, FreeingTheItemFromItsEditedEvent) {
    TGvItem* doomed = Item(1);
    OnEdited = [&](TGvItem* item) { gcl::Free(item); };
    HWND seen = nullptr;
    RunEdit(doomed, nullptr, {[&] {
                seen = EditHandle();
                SetWindowTextA(seen, "Gone");
                Key(seen, VK_RETURN);
            }});
    EXPECT_EQ(LV->GetItems()->GetCount(), 3);
    EXPECT_FALSE(Manager()->Editing());
    EXPECT_EQ(Manager()->GetEditItem(), nullptr);
    EXPECT_FALSE(IsWindow(seen));
}

// The control is freed from inside the end event. LV is cleared so Manager() and the other helpers
// see no control afterwards.
TEST_F(GvEditingTest, FreeingTheControlFromTheEndEvent) {
    OnEnded = [&](TGvItem*) {
        gcl::Free(LV);
        LV = nullptr;
    };
    HWND seen = nullptr;
    RunEdit(Item(0), nullptr, {[&] {
                seen = EditHandle();
                Key(seen, VK_ESCAPE);
            }});
    EXPECT_EQ(LV, nullptr);
    EXPECT_FALSE(IsWindow(seen));
}

// The control is freed from inside the edited event raised by Enter, before that edit has finished
// ending.
TEST_F(GvEditingTest, FreeingTheControlFromTheEditedEventOfEnter) {
    OnEdited = [&](TGvItem*) {
        gcl::Free(LV);
        LV = nullptr;
    };
    RunEdit(Item(0), nullptr, {[&] { Key(EditHandle(), VK_RETURN); }});
    EXPECT_EQ(LV, nullptr);
}

TEST_F(GvEditingTest, FreeingWhatIsEditedFromATimer) {
    // The item.
    RunEdit(Item(2), nullptr, {[&] { gcl::Free(Item(2)); }});
    EXPECT_EQ(LV->GetItems()->GetCount(), 3);
    EXPECT_FALSE(Manager()->Editing());
    // The column.
    TGvColumn* second = LV->GetHeader()->GetColumns()->GetColumns(1);
    // Freeing the edited column ends the edit and leaves one column; the first caption of Item(0)
    // stays unchanged.
    RunEdit(Item(0), second, {[&] { gcl::Free(second); }});
    EXPECT_EQ(LV->GetHeader()->GetColumns()->GetCount(), 1);
    EXPECT_FALSE(Manager()->Editing());
    EXPECT_EQ(Item(0)->GetCaption(), L"Alpha");
    // The whole control.
    HWND seen = nullptr;
    // Freeing the whole control from a timer step must also end the loop and destroy the editor's
    // window.
    RunEdit(Item(0), nullptr, {[&] {
                seen = EditHandle();
                gcl::Free(LV);
                LV = nullptr;
            }});
    EXPECT_EQ(LV, nullptr);
    EXPECT_FALSE(IsWindow(seen));
}

TEST_F(GvEditingTest, FreeingAnItemBetweenTabAndTheHandOver) {
    Manager()->SetTabMoveFocus(true);
    // The Tab is handled, but the hand-over to Item(1) is still pending when RunEdit returns.
    RunEdit(Item(0), nullptr, {[&] { Key(EditHandle(), VK_TAB); }});
    ASSERT_EQ(Manager()->GetTabMoveFocusItem(), Item(1));
    // Freeing the pending item clears the pending move, so pumping afterwards starts no edit.
    gcl::Free(Item(1));
    EXPECT_EQ(Manager()->GetTabMoveFocusItem(), nullptr);
    qelvo::test::PumpMessages(100);
    EXPECT_FALSE(Manager()->Editing());
}

TEST_F(GvEditingTest, ClickToEditStartsAfterTheDelay) {
    // A 30 ms delay lets the first three empty 15 ms ticks pass before the fourth step checks that
    // the edit has begun.
    Manager()->SetAutoEditDelayTime(30);
    LV->GetSelection()->SetFocusedItem(Item(1));
    Item(1)->SetSelected(true);
    SetFocus(LV->GetHandle());
    // The timer edits the focused item when it fires.
    TimerScript script({[] {},
                        [] {},
                        [] {},
                        [&] {
                            EXPECT_EQ(Manager()->GetEditItem(), Item(1));
                            Key(EditHandle(), VK_ESCAPE);
                        }},
                       [this] {
                           Manager()->EndEdit();
                           Manager()->StopEdit();
                       });
    // The delayed edit takes the focused item, so Item(1) is focused, selected and given the
    // keyboard focus first.
    Manager()->StartAutoEditTimer();
    EXPECT_TRUE(Manager()->AutoEditTimerRunning());
    qelvo::test::PumpMessages(3000, [&] { return script.Done() && !Manager()->Editing(); });
    EXPECT_EQ(EndedItems, (std::vector<TGvItem*>{Item(1)}));
    // Nor when the keyboard has left the list, or a modal window disabled
    // the list's window, by the time it fires.
    SetFocus(nullptr);
    Manager()->StartAutoEditTimer();
    qelvo::test::PumpMessages(150);
    EXPECT_FALSE(Manager()->AutoEditTimerRunning());
    SetFocus(LV->GetHandle());
    const HWND root = GetAncestor(LV->GetHandle(), GA_ROOT);
    // Disabling the top-level window is what a modal window does. The timer must stop without
    // editing, and the window is enabled again before the checks.
    EnableWindow(root, FALSE);
    Manager()->StartAutoEditTimer();
    qelvo::test::PumpMessages(150);
    EnableWindow(root, TRUE);
    EXPECT_FALSE(Manager()->AutoEditTimerRunning());
    EXPECT_FALSE(Manager()->Editing());
    EXPECT_EQ(EndedItems.size(), 1u);
    // Without a focused item the timer does nothing.
    SetFocus(LV->GetHandle());
    LV->GetSelection()->SetFocusedItem(nullptr);
    Manager()->StartAutoEditTimer();
    qelvo::test::PumpMessages(150);
    EXPECT_FALSE(Manager()->AutoEditTimerRunning());
    EXPECT_EQ(EndedItems.size(), 1u);
}

// The demo form while a title is edited in place: the editor sits over the
// caption of the third task of "Inbox", with the typed text in it.
TEST_F(GvEditingTest, DemoFormScreenshotDuringAnEdit) {
    using namespace qelvo::test;
    // This control is not the fixture's LV, so the watchdog below captures lv by value and calls
    // its manager directly.
    TDemoForm* form = TDemoForm::Create(nullptr);
    TGvListview* lv = TGvListview::Create(form);
    lv->SetParent(form);
    lv->SetAlign(gcl::alClient);
    lv->BeginUpdate();
    SetUpLikeTheMainWindow(lv);
    TGvGroup* inbox = AddGroup(lv, L"Inbox", 12);
    AddGroup(lv, L"Work", 20);
    lv->EndUpdate();
    lv->GetEditManager()->SetEnabled(true);
    form->Show();
    qelvo::test::PumpApplication(300);
    // Items are indexed from zero, so index 2 is the group's third item.
    TGvItem* item = inbox->GetItem(2);
    lv->GetSelection()->SetFocusedItem(item);
    item->SetSelected(true);
    int distinct = 0;
    RECT editRect{};
    // The typed text and END key come first. Two empty ticks let the editor be fitted and drawn,
    // and only then are the rectangle and screenshot taken.
    TimerScript script({[&] {
                            IGvCellEditor* editor = lv->GetEditManager()->GetEditor();
                            ASSERT_NE(editor, nullptr);
                            SetWindowTextA(editor->GetHandle(), "Buy milk and fresh bread");
                            PostMessageA(editor->GetHandle(), WM_KEYDOWN, VK_END, 1);
                        },
                        [] {},
                        [] {},
                        [&] {
                            HWND edit = lv->GetEditManager()->GetEditor()->GetHandle();
                            GetWindowRect(edit, &editRect);
                            // The editor's screen rectangle is mapped into the list's coordinates
                            // so it can be compared with the row below.
                            MapWindowPoints(nullptr, lv->GetHandle(), reinterpret_cast<POINT*>(&editRect), 2);
                            distinct = SaveWindowScreenshot(form->GetHandle(), "listview_edit.bmp");
                            PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 1);
                        }},
                       [lv] {
                           lv->GetEditManager()->EndEdit();
                           lv->GetEditManager()->StopEdit();
                       });
    // Runs the edit loop for the focused item; the steps run inside it, and it returns when Escape
    // ends the edit.
    item->Edit();
    EXPECT_FALSE(script.WatchdogFired());
    EXPECT_GT(distinct, 20);
    // The editor lay over the caption's row.
    const TRect row = lv->GetScrollbars()->MapViewRectToWindowRect(item->GetDisplayRect());
    // The top above the row's bottom and the bottom below the row's top mean the editor and the
    // row overlap vertically.
    EXPECT_LT(editRect.top, row.Bottom);
    EXPECT_GT(editRect.bottom, row.Top);
    // Escape cancelled the edit, so the typed text never reached the caption.
    EXPECT_EQ(item->GetCaption(), L"Inbox task 3");
    gcl::Free(form);
}

} // namespace
