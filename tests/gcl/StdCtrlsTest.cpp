// Standard controls: edit and memo, buttons, check boxes and radio
// buttons, label, list box, combo box, panel, speed button, application
// events; their state across window re-creation and their published
// defaults.
#include <gtest/gtest.h>
#include "gcl/rtl/WinApi.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gcl/ActnList.h"
#include "gcl/AppEvnts.h"
#include "gcl/Buttons.h"
#include "gcl/CheckLst.h"
#include "gcl/ComCtrls.h"
#include "gcl/ExtCtrls.h"
#include "gcl/Forms.h"
#include "gcl/StdCtrls.h"
#include "gcl/rtl/TypInfo.h"
#include "support/ApplicationTest.h"
#include "support/PixelCanvas.h"

using namespace gcl;
using qelvo::test::PumpApplication;

using qelvo::test::DcPixel;

namespace {


// A borderless form placed at (30, 30) with a size of 400 by 300. Each test gets a new one, which
// is the owner and the default parent of the controls it adds.
class TStdForm : public TForm {
    GCL_CLASS(TStdForm, TForm)
protected:
    // The constructor is protected, so instances come from TStdForm::Create, as in SetUp.
    explicit TStdForm(TComponent* owner) : TForm(owner) {
        SetBorderStyle(bsNone);
        SetBounds(30, 30, 400, 300);
    }
};
GCL_IMPLEMENT_CLASS(TStdForm)

// Records events by name.
class TLog : public TObject {
public:
    std::vector<std::string> Entries;
    // Stores the sender's component name. Count matches whole entries, so "Combo" and "Combo key
    // 65" are counted apart.
    void Notify(TObject* sender) { Entries.push_back(Name(sender)); }
    // Stores the name, " key " and the numeric key code. For example, 'A' sent to the combo box is
    // stored as "Combo key 65".
    void Key(TObject* sender, uint16_t& key, TShiftState) {
        Entries.push_back(Name(sender) + " key " + std::to_string(key));
    }
    // Returns "?" for a sender that is not a TComponent, including a null sender.
    static std::string Name(TObject* o) {
        auto* c = dynamic_cast<TComponent*>(o);
        return c ? c->GetName() : std::string("?");
    }
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(Entries.begin(), Entries.end(), entry));
    }
};

// An edit that exposes its raw password-character setter.
class TRawEdit : public TEdit {
    GCL_CLASS(TRawEdit, TEdit)
public:
    using TCustomEdit::SetPasswordCharRaw;
    // Counts each call that goes through the virtual GetSelStart. The edit test uses it to show
    // that GetSelText reads the selection through the overridable accessor.
    int SelStartReads = 0;
    int GetSelStart() override {
        ++SelStartReads;
        return inherited::GetSelStart();
    }

protected:
    explicit TRawEdit(TComponent* owner) : TEdit(owner) {}
};
GCL_IMPLEMENT_CLASS(TRawEdit)

// A list box that records its draws.
class TDrawnListBox : public TListBox {
    GCL_CLASS(TDrawnListBox, TListBox)
public:
    // Stores the item indexes passed to DrawItem, in call order.
    std::vector<int> Drawn;

protected:
    explicit TDrawnListBox(TComponent* owner) : TListBox(owner) {}
    // Records the index before forwarding, so the base drawing still happens.
    void DrawItem(int index, TRect rect, TOwnerDrawState state) override {
        Drawn.push_back(index);
        inherited::DrawItem(index, rect, state);
    }
};
GCL_IMPLEMENT_CLASS(TDrawnListBox)

class StdControls : public ::testing::Test {
protected:
    // Initializes these units once for the whole suite. TearDownTestSuite finalizes the same list.
    static void SetUpTestSuite() {
        InitializeUnits({&FormsUnit, &ActnListUnit, &StdCtrlsUnit, &CheckLstUnit, &ExtCtrlsUnit, &ButtonsUnit,
                         &ComCtrlsUnit, &AppEvntsUnit, &CommonControlsUnit});
    }
    static void TearDownTestSuite() {
        FinalizeUnits({&FormsUnit, &ActnListUnit, &StdCtrlsUnit, &CheckLstUnit, &ExtCtrlsUnit, &ButtonsUnit,
                       &ComCtrlsUnit, &AppEvntsUnit, &CommonControlsUnit});
    }
    // Each test gets its own form. TearDown frees it through FreeAndNil, which also sets Form back
    // to null.
    void SetUp() override { Form = TStdForm::Create(nullptr); }
    void TearDown() override {
        FreeAndNil(Form);
        PumpApplication(20);
    }

    template <class T>
    T* Add(const std::string& name, int left, int top, int width, int height, TWinControl* parent = nullptr) {
        // Form owns every added control, so freeing the form in TearDown frees them too. The name
        // set here is the one TLog records for events.
        T* control = T::Create(Form);
        control->SetName(name);
        control->SetBounds(left, top, width, height);
        // With no parent given, the control sits directly on the form.
        control->SetParent(parent ? parent : Form);
        return control;
    }

    TStdForm* Form = nullptr;
    TLog Log;
};

// A memory bitmap filled with one colour.
class TMemoryDC {
public:
    // The bitmap is made compatible with the screen DC rather than the new memory DC. A new memory
    // DC holds only a 1x1 monochrome bitmap, so a bitmap made from it would lose colour. The
    // bitmap selected out is kept in FOld, and the brush is deleted once the fill is done.
    TMemoryDC(int width, int height, COLORREF fill) {
        HDC screen = GetDC(nullptr);
        FDC = CreateCompatibleDC(screen);
        FBitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        FOld = SelectObject(FDC, FBitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        RECT r{0, 0, width, height};
        FillRect(FDC, &r, brush);
        DeleteObject(brush);
    }
    // The original bitmap is selected back before DeleteObject, because GDI does not delete a
    // bitmap that is still selected into a DC.
    ~TMemoryDC() {
        SelectObject(FDC, FOld);
        DeleteObject(FBitmap);
        DeleteDC(FDC);
    }
    HDC DC() const { return FDC; }
    // How many pixels of the area differ from colour.
    int CountOther(COLORREF colour, int width, int height) const {
        // Reads every pixel with DcPixel and counts those unequal to colour. For a 75 by 25 area
        // the result lies between 0 and 1875.
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += DcPixel(FDC, x, y) != colour;
        return n;
    }

private:
    HDC FDC;
    HBITMAP FBitmap;
    // The object the memory DC held before FBitmap, restored by the destructor.
    HGDIOBJ FOld;
};

} // namespace

TEST_F(StdControls, EditTextChangeSelectionAndRecreation) {
    // TRawEdit is used so that SelStartReads and the raw password setter can be reached.
    auto* edit = Add<TRawEdit>("Edit", 10, 10, 120, 21);
    edit->OnChange = TNotifyEvent(&Log, &TLog::Notify);

    // Without a window the text is kept and OnChange stays quiet.
    edit->SetText("before");
    EXPECT_EQ(edit->GetText(), "before");
    EXPECT_TRUE(Log.Entries.empty());
    // SetText alone does not create the window. The text is held by the component until GetHandle
    // creates one.
    EXPECT_FALSE(edit->HandleAllocated());

    // With a window a programmatic change fires OnChange (EN_CHANGE).
    HWND first = edit->GetHandle();
    // The buffer is zero-filled. GetWindowTextA copies at most 63 characters plus a terminator.
    char buffer[64] = {};
    GetWindowTextA(first, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "before");
    edit->SetText("hello world");
    // The count is 1: "before" was set while no window existed, so only "hello world" counts.
    EXPECT_EQ(Log.Count("Edit"), 1);

    edit->SetMaxLength(20);
    edit->SetReadOnly(true);
    edit->SetPasswordChar('#');
    // "hello " is 6 characters, so start 6 with length 5 selects "world".
    edit->SetSelStart(6);
    edit->SetSelLength(5);
    EXPECT_EQ(edit->GetSelText(), "world");
    EXPECT_GT(edit->SelStartReads, 0);  // the text of the selection uses the virtual accessors
    edit->SetModified(true);
    // Reading from the window, not the property, shows that the setter reached the live control.
    EXPECT_EQ(SendMessageA(first, EM_GETPASSWORDCHAR, 0, 0), '#');
    EXPECT_TRUE(GetWindowLongA(first, GWL_STYLE) & ES_READONLY);

    // Re-creation keeps text, limit, read-only, password, modified and
    // selection; it fires no OnChange.
    edit->RecreateWnd();
    HWND second = edit->GetHandle();
    // A different handle shows that RecreateWnd really replaced the window. Everything checked
    // after this must come from state saved across the re-creation.
    EXPECT_NE(first, second);
    EXPECT_EQ(edit->GetText(), "hello world");
    // The limit of 20 comes from SetMaxLength and is reapplied to the new window.
    EXPECT_EQ(SendMessageA(second, EM_GETLIMITTEXT, 0, 0), 20);
    EXPECT_TRUE(GetWindowLongA(second, GWL_STYLE) & ES_READONLY);
    EXPECT_EQ(SendMessageA(second, EM_GETPASSWORDCHAR, 0, 0), '#');
    EXPECT_TRUE(edit->GetModified());
    EXPECT_EQ(edit->GetSelStart(), 6);
    EXPECT_EQ(edit->GetSelLength(), 5);
    EXPECT_EQ(Log.Count("Edit"), 1);

    // The raw setter leaves the window alone.
    edit->SetPasswordCharRaw('*');
    EXPECT_EQ(edit->GetPasswordChar(), '*');
    // The property reads '*', but the window still reports the '#' from before.
    EXPECT_EQ(SendMessageA(second, EM_GETPASSWORDCHAR, 0, 0), '#');

    // CharCase re-creates the window with the case style, text kept.
    edit->SetCharCase(ecUpperCase);
    // The handle is fetched again because the case change replaces the window.
    EXPECT_TRUE(GetWindowLongA(edit->GetHandle(), GWL_STYLE) & ES_UPPERCASE);
    // The stored text was lower case. The upper case shown here comes from the window's
    // ES_UPPERCASE style.
    EXPECT_EQ(edit->GetText(), "HELLO WORLD");  // the window applies the case

    // AutoSize: the height follows the font.
    int height = edit->GetHeight();
    // With AutoSize on, doubling the font size has to raise the height.
    edit->GetFont()->SetSize(edit->GetFont()->GetSize() * 2);
    EXPECT_GT(edit->GetHeight(), height);
    edit->SetAutoSize(false);
    // Once AutoSize is off, an explicit height of 50 stays as set.
    edit->SetHeight(50);
    EXPECT_EQ(edit->GetHeight(), 50);

    // SelectAll, ClearSelection.
    edit->SetReadOnly(false);
    // Read-only is turned off first so that ClearSelection can delete text. The full selection is
    // 11 characters, the length of "HELLO WORLD".
    edit->SelectAll();
    EXPECT_EQ(edit->GetSelLength(), 11);
    edit->ClearSelection();
    EXPECT_EQ(edit->GetText(), "");

    // A long text given before the window exists arrives whole, also after
    // re-creation: the system may keep only a few thousand characters of a
    // window's creation text.
    const std::string longText(70000, 'x');
    // The 70000-character text is set before any window exists, so it has to be passed on after
    // creation, not only as creation text.
    auto* late = Add<TRawEdit>("Late", 10, 40, 120, 21);
    late->SetText(longText);
    // The length is read from the window itself.
    EXPECT_EQ(GetWindowTextLengthA(late->GetHandle()), 70000);
    late->RecreateWnd();
    EXPECT_EQ(late->GetText().size(), longText.size());
}

TEST_F(StdControls, MemoLinesWithAndWithoutWindowAndKeys) {
    auto* memo = Add<TMemo>("Memo", 10, 10, 200, 100);
    TStrings* lines = memo->GetLines();

    // Without a window: the lines of the stored text.
    lines->Add("one");
    lines->Add("three");
    lines->Insert(1, "two");
    EXPECT_EQ(lines->GetCount(), 3);
    // Each line, including the last, is followed by CR LF. Insert(1) placed "two" between the
    // other two lines.
    EXPECT_EQ(memo->GetText(), "one\r\ntwo\r\nthree\r\n");
    EXPECT_FALSE(memo->HandleAllocated());

    // With one: the window's lines through EM_ messages.
    memo->HandleNeeded();
    // Once the handle exists, the same three lines are read back from the window.
    EXPECT_EQ(lines->GetCount(), 3);
    EXPECT_EQ(lines->Get(1), "two");
    // Delete(0) removes "one" and Add appends "four", which leaves two, three, four.
    lines->Delete(0);
    lines->Add("four");
    EXPECT_EQ(lines->GetCount(), 3);
    EXPECT_EQ(memo->GetText(), "two\r\nthree\r\nfour\r\n");
    lines->Put(0, "TWO");
    EXPECT_EQ(lines->Get(0), "TWO");
    // Index 7 is past the last line, so Get throws EStringListError.
    EXPECT_THROW(lines->Get(7), EStringListError);
    lines->Clear();
    EXPECT_EQ(lines->GetCount(), 0);
    // With no trailing line break after "b", the text splits into 2 lines.
    lines->SetText("a\r\nb");
    EXPECT_EQ(lines->GetCount(), 2);

    // Style: multi-line, word wrap removes horizontal scrolling.
    LONG style = GetWindowLongA(memo->GetHandle(), GWL_STYLE);
    // This is the memo's default style: multi-line, with no automatic horizontal scrolling.
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_FALSE(style & ES_AUTOHSCROLL);
    memo->SetScrollBars(ssVertical);
    EXPECT_TRUE(GetWindowLongA(memo->GetHandle(), GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(lines->GetCount(), 2);  // kept across the re-creation

    // WantReturns / WantTabs decide what the memo asks for.
    EXPECT_TRUE(memo->Perform(WM_GETDLGCODE) & DLGC_WANTALLKEYS);
    EXPECT_FALSE(memo->Perform(WM_GETDLGCODE) & DLGC_WANTTAB);
    memo->SetWantReturns(false);
    memo->SetWantTabs(true);
    EXPECT_FALSE(memo->Perform(WM_GETDLGCODE) & DLGC_WANTALLKEYS);
    EXPECT_TRUE(memo->Perform(WM_GETDLGCODE) & DLGC_WANTTAB);
    std::string before = memo->GetText();
    // WM_CHAR for Enter with a repeat count of 1 in lParam. WantReturns is off, so the text must
    // not change.
    memo->Perform(WM_CHAR, '\r', 1);
    EXPECT_EQ(memo->GetText(), before);  // Enter was swallowed
}

TEST_F(StdControls, ButtonsDefaultCancelModalResultAndChecks) {
    auto* ok = Add<TButton>("Ok", 10, 10, 75, 25);
    auto* cancel = Add<TButton>("Cancel", 90, 10, 75, 25);
    auto* other = Add<TEdit>("Other", 10, 50, 75, 21);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel->SetCancel(true);
    ok->OnClick = TNotifyEvent(&Log, &TLog::Notify);
    cancel->OnClick = TNotifyEvent(&Log, &TLog::Notify);
    Form->HandleNeeded();
    // The low four bits of a button's style hold its type, so this checks for exactly
    // BS_DEFPUSHBUTTON.
    EXPECT_EQ(GetWindowLongA(ok->GetHandle(), GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
    (void)other;

    // Enter presses the default button, Escape the cancel button.
    EXPECT_EQ(Form->Perform(CM_DIALOGKEY, VK_RETURN, 0), 1);
    // Perform returns 1 when the dialog key was handled.
    EXPECT_EQ(Log.Count("Ok"), 1);
    // The button's ModalResult is copied to the form. It is reset next so the Escape check starts
    // from mrNone.
    EXPECT_EQ(Form->GetModalResult(), mrOk);
    Form->SetModalResult(mrNone);
    EXPECT_EQ(Form->Perform(CM_DIALOGKEY, VK_ESCAPE, 0), 1);
    EXPECT_EQ(Log.Count("Cancel"), 1);

    // A click of the window (BN_CLICKED, reflected) runs Click.
    SendMessageA(cancel->GetHandle(), BM_CLICK, 0, 0);
    // The count is 2: one click from Escape and one from BM_CLICK.
    EXPECT_EQ(Log.Count("Cancel"), 2);

    // While another button is focused it takes the default frame.
    cancel->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<intptr_t>(cancel));
    // lParam names the control that now has focus, and both buttons are told. The focused cancel
    // button becomes active, and ok gives up the default frame.
    ok->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<intptr_t>(cancel));
    EXPECT_TRUE(cancel->GetActive());
    EXPECT_FALSE(ok->GetActive());
    // When focus moves to a control that is not a button, the default button takes the frame back.
    ok->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<intptr_t>(other));
    EXPECT_TRUE(ok->GetActive());

    // The BUTTON class paints into a DC handed with WM_PAINT.
    TMemoryDC dc(75, 25, RGB(255, 0, 255));
    // The DC goes in wParam. Any pixel still magenta was not painted, and more than 200 of the
    // 1875 pixels are expected to change.
    ok->Perform(WM_PAINT, reinterpret_cast<uintptr_t>(dc.DC()), 0);
    EXPECT_GT(dc.CountOther(RGB(255, 0, 255), 75, 25), 200);

    // Check box: clicks toggle, AllowGrayed adds the grayed state, and
    // the state survives re-creation.
    auto* check = Add<TCheckBox>("Check", 10, 90, 120, 17);
    // The caption carries an '&' accelerator.
    check->SetCaption("&Check");
    check->OnClick = TNotifyEvent(&Log, &TLog::Notify);
    // Starting from unchecked, the first click checks the box.
    SendMessageA(check->GetHandle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(check->GetChecked());
    EXPECT_EQ(SendMessageA(check->GetHandle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    // With AllowGrayed on, the next clicks go from checked to unchecked and then to grayed. That
    // makes three clicks in the log.
    check->SetAllowGrayed(true);
    SendMessageA(check->GetHandle(), BM_CLICK, 0, 0);
    EXPECT_EQ(check->GetState(), cbUnchecked);
    SendMessageA(check->GetHandle(), BM_CLICK, 0, 0);
    EXPECT_EQ(check->GetState(), cbGrayed);
    EXPECT_EQ(Log.Count("Check"), 3);
    check->RecreateWnd();
    // The grayed state is restored into the new window as BST_INDETERMINATE.
    EXPECT_EQ(SendMessageA(check->GetHandle(), BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    EXPECT_EQ(check->GetState(), cbGrayed);
    // The alignment change alters the style and leads to BS_LEFTTEXT. The grayed state is checked
    // again after it.
    check->SetAlignment(taLeftJustify);
    EXPECT_TRUE(GetWindowLongA(check->GetHandle(), GWL_STYLE) & BS_LEFTTEXT);
    EXPECT_EQ(check->GetState(), cbGrayed);

    // Radio buttons: one of a parent is checked.
    auto* r1 = Add<TRadioButton>("R1", 10, 120, 100, 17);
    auto* r2 = Add<TRadioButton>("R2", 10, 140, 100, 17);
    // R1 and R2 share the form as parent. Clicking R2 unchecks R1, both in the property and in
    // R1's window.
    r1->SetChecked(true);
    SendMessageA(r2->GetHandle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(r2->GetChecked());
    EXPECT_FALSE(r1->GetChecked());
    EXPECT_EQ(SendMessageA(r1->GetHandle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Only the checked radio button of the group keeps its tab stop.
    EXPECT_TRUE(r2->GetTabStop());
    EXPECT_FALSE(r1->GetTabStop());
}

TEST_F(StdControls, LabelSizesItselfAndFocusesItsControl) {
    // The label starts at 10 by 10. Each caption change resizes it to fit the text.
    auto* label = Add<TLabel>("Label", 10, 10, 10, 10);
    auto* edit = Add<TEdit>("Edit", 10, 40, 100, 21);
    label->SetCaption("&Name of the thing");
    int width = label->GetWidth();
    EXPECT_GT(width, 60);
    EXPECT_GT(label->GetHeight(), 8);
    label->SetCaption("&Name");
    EXPECT_LT(label->GetWidth(), width);

    // A right-aligned label grows to the left.
    label->SetAlignment(taRightJustify);
    // The right edge is recorded first. After a longer caption the left edge moves and the right
    // edge stays put.
    int right = label->GetLeft() + label->GetWidth();
    label->SetCaption("&Name, longer");
    EXPECT_EQ(label->GetLeft() + label->GetWidth(), right);

    label->SetFocusControl(edit);
    // The form is shown so the edit can take focus.
    Form->Show();
    // 'n' matches the accelerator in "&Name, longer", so the label moves focus to its FocusControl
    // and returns 1. 'x' matches nothing and returns 0.
    EXPECT_EQ(label->Perform(CM_DIALOGCHAR, 'n', 0), 1);
    EXPECT_EQ(Form->GetActiveControl(), edit);
    EXPECT_EQ(label->Perform(CM_DIALOGCHAR, 'x', 0), 0);

    // Transparent labels and speed buttons (transparent from the start)
    // let the parent paint behind them; opaque ones paint their background.
    auto* button = TSpeedButton::Create(Form);
    // Reads whether csOpaque is in the control's style.
    const auto opaque = [](TControl* control) { return control->GetControlStyle().Contains(csOpaque); };
    EXPECT_TRUE(opaque(label));
    EXPECT_FALSE(opaque(button));
    // The values true, false, true switch each control both ways and back. The opaque flag is
    // checked against each setting.
    for (const bool transparent : {true, false, true}) {
        label->SetTransparent(transparent);
        button->SetTransparent(transparent);
        EXPECT_EQ(opaque(label), !transparent);
        EXPECT_EQ(opaque(button), !transparent);
    }
}

TEST_F(StdControls, ListBoxItemsSurviveRecreationAndMove) {
    auto* list = Add<TListBox>("List", 10, 10, 150, 100);
    TObject* tags[3];
    // The tags are only compared as distinct addresses and never dereferenced. They are freed at
    // the end with delete[], matching new char[1].
    for (auto*& t : tags) t = reinterpret_cast<TObject*>(new char[1]);

    // Without a window the items are kept by the component.
    list->GetItems()->AddObject("beta", tags[1]);
    list->GetItems()->AddObject("alpha", tags[0]);
    list->GetItems()->Insert(1, "gamma");
    list->GetItems()->PutObject(1, tags[2]);
    list->SetItemIndex(2);
    EXPECT_FALSE(list->HandleAllocated());
    EXPECT_EQ(list->GetItems()->GetCommaText(), "beta,gamma,alpha");
    EXPECT_EQ(list->GetItemIndex(), 2);

    // The window gets them all.
    HWND first = list->GetHandle();
    // All three items reach the window, along with their objects and the current index.
    EXPECT_EQ(SendMessageA(first, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(list->GetItems()->GetObject(0), tags[1]);
    EXPECT_EQ(list->GetItemIndex(), 2);
    // "GAMMA" finds "gamma" at 1, so IndexOf ignores case here.
    EXPECT_EQ(list->GetItems()->IndexOf("GAMMA"), 1);

    // Moving keeps the data and the current item.
    list->GetItems()->Move(2, 0);
    // Move(2, 0) takes "alpha" to the front, and ItemIndex follows it from 2 to 0.
    EXPECT_EQ(list->GetItems()->GetCommaText(), "alpha,beta,gamma");
    EXPECT_EQ(list->GetItems()->GetObject(0), tags[0]);
    EXPECT_EQ(list->GetItemIndex(), 0);
    // Exchange(0, 2) swaps "alpha" and "gamma", and ItemIndex follows "alpha" to 2.
    list->GetItems()->Exchange(0, 2);
    EXPECT_EQ(list->GetItems()->GetCommaText(), "gamma,beta,alpha");
    EXPECT_EQ(list->GetItems()->GetObject(2), tags[0]);
    EXPECT_EQ(list->GetItemIndex(), 2);

    // Re-creation (multi-select) keeps items, data, selection.
    list->SetMultiSelect(true);
    // Multi-select is on. Index 0 ("gamma") and index 2 ("alpha") are selected before the
    // re-creation.
    list->SetSelected(0, true);
    list->SetSelected(2, true);
    list->RecreateWnd();
    EXPECT_NE(list->GetHandle(), first);
    EXPECT_EQ(list->GetItems()->GetCommaText(), "gamma,beta,alpha");
    EXPECT_EQ(list->GetItems()->GetObject(1), tags[1]);
    EXPECT_EQ(list->GetSelCount(), 2);
    EXPECT_TRUE(list->GetSelected(0));
    EXPECT_FALSE(list->GetSelected(1));

    // Sorted sorts what is there and what comes.
    list->SetSorted(true);
    // Sorting moves each object with its string, so "alpha" still carries tags[0].
    EXPECT_EQ(list->GetItems()->GetCommaText(), "alpha,beta,gamma");
    EXPECT_EQ(list->GetItems()->GetObject(0), tags[0]);
    // A new item goes to its sorted place: "delta" lands at index 2.
    list->GetItems()->Add("delta");
    EXPECT_EQ(list->GetItems()->GetCommaText(), "alpha,beta,delta,gamma");

    // Copying the selection, then clearing.
    auto* other = Add<TListBox>("Other", 200, 10, 100, 100);
    // After the clear, index 1 ("beta") and index 3 ("gamma") are selected. CopySelection appends
    // them to the other list, and DeleteSelected leaves "alpha,delta".
    list->ClearSelection();
    list->SetSelected(1, true);
    list->SetSelected(3, true);
    list->CopySelection(other);
    EXPECT_EQ(other->GetItems()->GetCommaText(), "beta,gamma");
    list->DeleteSelected();
    EXPECT_EQ(list->GetItems()->GetCommaText(), "alpha,delta");
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
    for (TObject* t : tags) delete[] reinterpret_cast<char*>(t);
}

TEST_F(StdControls, VirtualAndOwnerDrawnListBoxes) {
    auto* list = Add<TDrawnListBox>("List", 10, 10, 150, 100);
    // In virtual style the list has a count but holds no strings. Index 5 is past a count of 5, so
    // Get throws.
    list->SetStyle(lbVirtual);
    list->SetCount(5);
    EXPECT_THROW(list->GetItems()->Get(5), EStringListError);
    // Without OnData the window's text questions get LB_ERR.
    list->HandleNeeded();
    // With no OnData handler, a text-length query gets LB_ERR.
    EXPECT_EQ(list->Perform(LB_GETTEXTLEN, 1), LB_ERR);
    struct TData : TObject {
        // Builds the item text from its index. Index 4 gives "item 4", which is 6 characters.
        void Get(TWinControl*, int index, std::string& data) { data = "item " + std::to_string(index); }
    } data;
    list->OnData = TLBGetDataEvent(&data, &TData::Get);
    EXPECT_EQ(list->GetCount(), 5);
    EXPECT_EQ(list->GetItems()->Get(3), "item 3");
    EXPECT_EQ(list->Perform(LB_GETTEXTLEN, 4), 6);
    // Index 5 is out of range even with OnData, so the query returns LB_ERR.
    EXPECT_EQ(list->Perform(LB_GETTEXTLEN, 5), LB_ERR);
    list->RecreateWnd();
    EXPECT_EQ(SendMessageA(list->GetHandle(), LB_GETCOUNT, 0, 0), 5);
    // On a list box that is not virtual, SetCount throws EInvalidOperation.
    EXPECT_THROW(TListBox::Create(nullptr)->SetCount(3), EInvalidOperation);

    // Owner drawing: DrawItem for real items; item -1 (an empty list with
    // the focus) is only filled.
    list->SetStyle(lbOwnerDrawFixed);
    list->GetItems()->Add("drawn");
    TMemoryDC dc(150, 20, RGB(255, 0, 255));
    // The struct is zero-filled, then set up as a full draw of item 0 into the memory DC.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.itemID = 0;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = list->GetHandle();
    item.hDC = dc.DC();
    item.rcItem = RECT{0, 0, 150, 16};
    list->Drawn.clear();
    // CN_DRAWITEM returns 1 when handled. Each call adds to Drawn only if DrawItem runs.
    EXPECT_EQ(list->Perform(CN_DRAWITEM, 0, reinterpret_cast<intptr_t>(&item)), 1);
    // Item -1 with ODS_FOCUS stands for an empty list that has the focus.
    item.itemID = static_cast<UINT>(-1);
    item.itemState = ODS_FOCUS;
    list->Perform(CN_DRAWITEM, 0, reinterpret_cast<intptr_t>(&item));
    // Only item 0 reached DrawItem. Item -1 was only filled.
    EXPECT_EQ(list->Drawn, std::vector<int>{0});
    // The point (75, 8) lies inside rcItem, which spans 0 to 150 and 0 to 16. It must no longer be
    // magenta.
    EXPECT_NE(DcPixel(dc.DC(), 75, 8), static_cast<COLORREF>(RGB(255, 0, 255)));
}

TEST_F(StdControls, ComboBoxItemsTextDropDownAndKeys) {
    auto* combo = Add<TComboBox>("Combo", 10, 10, 150, 21);
    combo->GetItems()->Add("red");
    combo->GetItems()->Add("green");
    combo->GetItems()->Add("blue");
    combo->SetItemIndex(1);
    // Before any window exists, the text follows ItemIndex 1, which is "green".
    EXPECT_EQ(combo->GetText(), "green");
    combo->OnDropDown = TNotifyEvent(&Log, &TLog::Notify);
    combo->OnKeyDown = TKeyEvent(&Log, &TLog::Key);

    HWND first = combo->GetHandle();
    EXPECT_EQ(SendMessageA(first, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(combo->GetItemIndex(), 1);
    // This is an ASSERT because key messages are later sent to the edit window. The default style
    // has one.
    ASSERT_NE(combo->GetEditHandle(), nullptr);
    // "typed" is not among the items, yet it survives the re-creation.
    combo->SetText("typed");
    combo->RecreateWnd();
    EXPECT_EQ(combo->GetItems()->GetCommaText(), "red,green,blue");
    EXPECT_EQ(combo->GetText(), "typed");

    // Keys typed into the edit window reach the combo box's events.
    SendMessageA(combo->GetEditHandle(), WM_KEYDOWN, 'A', 0);
    // 'A' is key code 65.
    EXPECT_EQ(Log.Count("Combo key 65"), 1);

    // F4 through Perform drops the list down.
    Form->Show();
    // The form is shown so the list can drop down. The F4 key entry is logged as "Combo key …", so
    // Count("Combo") sees only the OnDropDown entry.
    combo->Perform(WM_KEYDOWN, VK_F4, 0);
    EXPECT_TRUE(combo->GetDroppedDown());
    EXPECT_EQ(Log.Count("Combo"), 1);
    combo->SetDroppedDown(false);
    EXPECT_FALSE(combo->GetDroppedDown());

    // A drop-down list has no edit window; the text follows ItemIndex.
    combo->SetStyle(csDropDownList);
    // Switching to csDropDownList recreates the window without an edit.
    EXPECT_EQ(combo->GetEditHandle(), nullptr);
    combo->SetItemIndex(2);
    EXPECT_EQ(combo->GetText(), "blue");
    combo->RecreateWnd();
    EXPECT_EQ(combo->GetItemIndex(), 2);
}

TEST_F(StdControls, PanelFrameAndAlignment) {
    auto* panel = Add<TPanel>("Panel", 10, 10, 200, 100);
    auto* top = Add<TEdit>("Top", 0, 0, 50, 21, panel);
    top->SetAlign(alTop);
    panel->HandleNeeded();
    // Raised outer bevel of 1: children start one pixel in.
    EXPECT_EQ(top->GetBoundsRect(), Bounds(1, 1, 198, 21));
    // The frame is the border width of 3, plus 1 for the raised outer bevel, plus 1 for the
    // lowered inner bevel, making 5. The top-aligned child therefore sits at (5, 5) and is 200 -
    // 10 = 190 wide.
    panel->SetBorderWidth(3);
    panel->SetBevelInner(bvLowered);
    EXPECT_EQ(panel->FrameSize(), 5);
    EXPECT_EQ(top->GetBoundsRect(), Bounds(5, 5, 190, 21));
    panel->SetBevelOuter(bvNone);
    panel->SetBevelInner(bvNone);
    panel->SetBorderWidth(0);
    // With no bevels and no border, the child fills the full 200 width from (0, 0).
    EXPECT_EQ(top->GetBoundsRect(), Bounds(0, 0, 200, 21));

    // The frame paints in the bevel colours.
    panel->SetBevelOuter(bvRaised);
    panel->SetCaption("Caption");
    TMemoryDC dc(200, 100, RGB(255, 0, 255));
    panel->Perform(WM_PAINT, reinterpret_cast<uintptr_t>(dc.DC()), 0);
    // The mask keeps the low three bytes, the RGB part, to match the pixel's COLORREF. With a
    // raised outer bevel the left column is highlight and the right column (x 199) is shadow. The
    // interior point (100, 90) is face colour.
    EXPECT_EQ(DcPixel(dc.DC(), 0, 50), ColorToRGB(clBtnHighlight) & 0xFFFFFF);
    EXPECT_EQ(DcPixel(dc.DC(), 199, 50), ColorToRGB(clBtnShadow) & 0xFFFFFF);
    EXPECT_EQ(DcPixel(dc.DC(), 100, 90), ColorToRGB(clBtnFace) & 0xFFFFFF);
}

TEST_F(StdControls, SpeedButtonGroupsAndClicks) {
    auto* a = TSpeedButton::Create(Form);
    auto* b = TSpeedButton::Create(Form);
    a->SetName("A");
    b->SetName("B");
    a->SetBounds(10, 10, 23, 22);
    b->SetBounds(40, 10, 23, 22);
    a->SetParent(Form);
    b->SetParent(Form);
    // A shared group index of 1 makes the two buttons exclusive: pressing one releases the other.
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    a->OnClick = TNotifyEvent(&Log, &TLog::Notify);

    a->SetDown(true);
    EXPECT_TRUE(a->GetDown());
    b->SetDown(true);
    EXPECT_TRUE(b->GetDown());
    EXPECT_FALSE(a->GetDown());
    b->SetDown(false);  // not without AllowAllUp
    EXPECT_TRUE(b->GetDown());
    b->SetAllowAllUp(true);
    // AllowAllUp was set on b, yet a reports it as well, so the setting is shared across the
    // group.
    EXPECT_TRUE(a->GetAllowAllUp());
    b->SetDown(false);
    EXPECT_FALSE(b->GetDown());

    // A click through the parent's window presses the button down.
    HWND form = Form->GetHandle();
    // The buttons have no windows of their own, so mouse messages go to the form. The point (15,
    // 15) falls inside a's bounds of 10 to 33 by 10 to 32.
    SendMessageA(form, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
    EXPECT_EQ(a->GetState(), bsDown);
    SendMessageA(form, WM_LBUTTONUP, 0, MAKELPARAM(15, 15));
    EXPECT_EQ(Log.Count("A"), 1);
    // After the release, a stays down because it belongs to a group.
    EXPECT_TRUE(a->GetDown());
    // Dragged off before release: no click.
    SendMessageA(form, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(45, 15));
    // The press at (45, 15) lands on b. Moving to (200, 200) leaves b before release, so no click
    // happens and b does not go down.
    SendMessageA(form, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 200));
    SendMessageA(form, WM_LBUTTONUP, 0, MAKELPARAM(200, 200));
    EXPECT_FALSE(b->GetDown());
    EXPECT_TRUE(a->GetDown());

    // Both drawing branches paint something.
    for (bool themed : {true, false}) {
        // A stub service whose Active returns the loop value, so each pass takes either the themed
        // or the classic drawing branch.
        struct TStyle : IVisualStyleService {
            bool On;
            explicit TStyle(bool on) : On(on) {}
            bool Active() override { return On; }
        } style(themed);
        // The override is in force only for this pass of the loop.
        ServiceOverride<IVisualStyleService> scope(VisualStyleService(), style);
        TMemoryDC dc(23, 22, RGB(255, 0, 255));
        a->SetCaption("x");
        a->Perform(WM_PAINT, reinterpret_cast<uintptr_t>(dc.DC()), 0);
        // More than 20 of the 506 pixels must be painted. The themed flag is added to any failure
        // message.
        EXPECT_GT(dc.CountOther(RGB(255, 0, 255), 23, 22), 20) << themed;
    }
}

TEST_F(StdControls, ActionsDriveButtonsAndCheckBoxes) {
    auto* list = TActionList::Create(Form);
    auto* action = TAction::Create(Form);
    action->SetActionList(list);
    action->SetCaption("&Run");
    // With AutoCheck on, each execution toggles the action's Checked.
    action->SetAutoCheck(true);
    struct TRun : TObject {
        int Runs = 0;
        void Execute(TObject*) { ++Runs; }
    } run;
    action->SetOnExecute(TNotifyEvent(&run, &TRun::Execute));

    auto* button = Add<TButton>("Button", 10, 10, 75, 25);
    auto* check = Add<TCheckBox>("Check", 10, 50, 100, 17);
    // Linking copies the action's caption to both controls.
    button->SetAction(action);
    check->SetAction(action);
    EXPECT_EQ(button->GetCaption(), "&Run");
    EXPECT_EQ(check->GetCaption(), "&Run");
    EXPECT_TRUE(dynamic_cast<TButtonActionLink*>(action->GetClients(1)));

    // A single click runs the action once and sets Checked, which then reaches the linked check
    // box.
    SendMessageA(button->GetHandle(), BM_CLICK, 0, 0);
    EXPECT_EQ(run.Runs, 1);
    EXPECT_TRUE(action->GetChecked());
    EXPECT_TRUE(check->GetChecked());  // the link set it, without running again
    EXPECT_EQ(run.Runs, 1);
    action->SetChecked(false);
    // Clearing Checked on the action is passed on to the check box.
    EXPECT_FALSE(check->GetChecked());
}

TEST_F(StdControls, ApplicationEventsShareTheApplicationsEvents) {
    struct TRecorder : TObject {
        std::vector<std::string> Seen;
        void First(TObject*, Exception& e) { Seen.push_back("first " + e.GetMessage()); }
        void Second(TObject*, Exception& e) { Seen.push_back("second " + e.GetMessage()); }
        void Old(TObject*, Exception& e) { Seen.push_back("old " + e.GetMessage()); }
    } rec;
    // The Application's own handler is installed before the two TApplicationEvents are created.
    TExceptionEvent old(&rec, &TRecorder::Old);
    Application->OnException = old;
    auto* first = TApplicationEvents::Create(Form);
    first->OnException = TExceptionEvent(&rec, &TRecorder::First);
    auto* second = TApplicationEvents::Create(Form);
    second->OnException = TExceptionEvent(&rec, &TRecorder::Second);

    // HandleException is called from inside the catch, so the active exception is still there for
    // it to report.
    auto raise = [] {
        try {
            throw EConvertError("bad");
        } catch (...) {
            Application->HandleException(nullptr);
        }
    };
    raise();
    // The newest TApplicationEvents is called first, then the older one. The Application's
    // original handler comes last.
    EXPECT_EQ(rec.Seen, (std::vector<std::string>{"second bad", "first bad", "old bad"}));
    // Activate moves first to the front of the order.
    first->Activate();
    rec.Seen.clear();
    raise();
    EXPECT_EQ(rec.Seen, (std::vector<std::string>{"first bad", "second bad", "old bad"}));

    first->Free();
    second->Free();
    // Once both are freed, the Application's handler is back to old. It is then cleared, since rec
    // goes out of scope at the end of the test.
    EXPECT_TRUE(Application->OnException == old);
    Application->OnException = nullptr;
}

TEST_F(StdControls, PublishedDefaultsMatchFreshControlsAndClassesRegister) {
    int checked = 0;
    for (const char* name : {"TEdit", "TMemo", "TButton", "TCheckBox", "TRadioButton", "TLabel", "TListBox",
                             "TComboBox", "TCheckListBox", "TPanel", "TSpeedButton", "TTreeView", "TDateTimePicker",
                             "TStatusBar", "TApplicationEvents"}) {
        TClass cls = GetClass(name);
        ASSERT_NE(cls, nullptr) << name;
        // Each instance is created with no owner and freed at the end of its pass.
        TComponent* instance = AsComponentClass(cls)->Create(nullptr);
        // An empty list means every published default matches the new instance.
        EXPECT_EQ(CheckPublishedDefaults(instance), std::vector<std::string>{}) << name;
        int withDefault = 0;
        // Counts the class's properties that declare a default.
        for (const TPropInfo* prop : cls->Properties()) withDefault += prop->HasDefault();
        // TApplicationEvents is left out of the count check.
        if (cls != TApplicationEvents::StaticClass()) {
            EXPECT_GT(withDefault, 5) << name;
        }
        instance->Free();
        ++checked;
    }
    // 15 is the number of names in the list, so every class was checked.
    EXPECT_EQ(checked, 15);
}

namespace {

// The windows the one-line paste rule was asked about, and its answer.
std::vector<HWND> GPasteAsked;
// The answer RecordPaste gives. True means the rule takes the paste, so the box pastes nothing
// itself.
bool GPasteTaken = false;
// Records each window the rule is asked about, in order, and returns GPasteTaken.
bool RecordPaste(HWND edit) {
    GPasteAsked.push_back(edit);
    return GPasteTaken;
}

// The block must be GMEM_MOVEABLE for CF_TEXT, and its size includes the terminator. After
// SetClipboardData succeeds, the clipboard owns the block, so it is not freed here.
void PutTextOnClipboard(const char* text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const size_t size = std::strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), text, size);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

// Shift held (or not) in the calling thread's keyboard state, which
// GetKeyState reads.
void HoldShift(bool held) {
    // The current state is read first, so only Shift changes. The 0x80 bit marks a key as down for
    // GetKeyState.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = held ? 0x80 : 0;
    SetKeyboardState(keys);
}

} // namespace

TEST_F(StdControls, TheOneLinePasteRuleSeesEveryPasteIntoAOneLineBoxOnly) {
    auto* edit = Add<TEdit>("Edit", 10, 10, 120, 21);
    auto* readOnly = Add<TEdit>("ReadOnly", 10, 40, 120, 21);
    readOnly->SetReadOnly(true);
    auto* memo = Add<TMemo>("Memo", 10, 70, 120, 60);
    auto* combo = Add<TComboBox>("Combo", 150, 10, 120, 21);
    // The combo box's inner edit window, which the rule treats apart from the combo window.
    const HWND comboEdit = combo->GetEditHandle();
    ASSERT_NE(comboEdit, nullptr);
    PutTextOnClipboard("pasted");
    // Clears any record left from an earlier test.
    GPasteAsked.clear();

    // No rule: nothing asked, and no box is one the rule sees.
    EXPECT_FALSE(IsOneLinePasteBox(edit->GetHandle()));
    // With no rule installed, the edit pastes as usual.
    SendMessageA(edit->GetHandle(), WM_PASTE, 0, 0);
    EXPECT_EQ(edit->GetText(), "pasted");

    SetOneLinePasteRule(&RecordPaste);
    EXPECT_TRUE(IsOneLinePasteBox(edit->GetHandle()));
    EXPECT_TRUE(IsOneLinePasteBox(comboEdit));
    // A read-only edit, a memo and the outer combo window are not one-line paste boxes.
    EXPECT_FALSE(IsOneLinePasteBox(readOnly->GetHandle()));
    EXPECT_FALSE(IsOneLinePasteBox(memo->GetHandle()));
    EXPECT_FALSE(IsOneLinePasteBox(combo->GetHandle()));

    // Taken by the rule: the box pastes nothing itself.
    GPasteTaken = true;
    // The edit is emptied so that any paste would show.
    edit->SetText("");
    SendMessageA(edit->GetHandle(), WM_PASTE, 0, 0);
    SendMessageA(comboEdit, WM_PASTE, 0, 0);
    // The memo's paste is not asked about, and the memo takes the clipboard text itself.
    SendMessageA(memo->GetHandle(), WM_PASTE, 0, 0);
    // Only the edit and the combo box's edit were asked, in the order the messages were sent.
    EXPECT_EQ(GPasteAsked, (std::vector<HWND>{edit->GetHandle(), comboEdit}));
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_EQ(combo->GetText(), "");
    EXPECT_EQ(memo->GetText(), "pasted") << "a memo's paste went to the rule";

    // Shift+Insert, which the system's edit pastes on by itself, asks too.
    GPasteAsked.clear();
    // Holding Shift makes the following VK_INSERT key-downs count as Shift+Insert. Shift is
    // released afterwards so later code does not see it held.
    HoldShift(true);
    SendMessageA(edit->GetHandle(), WM_KEYDOWN, VK_INSERT, 0);
    SendMessageA(comboEdit, WM_KEYDOWN, VK_INSERT, 0);
    HoldShift(false);
    EXPECT_EQ(GPasteAsked, (std::vector<HWND>{edit->GetHandle(), comboEdit}));
    EXPECT_EQ(edit->GetText(), "");

    // Left to the box: it pastes as ever.
    GPasteTaken = false;
    // The rule now answers false, so the edit pastes the clipboard text itself.
    SendMessageA(edit->GetHandle(), WM_PASTE, 0, 0);
    EXPECT_EQ(edit->GetText(), "pasted");
    // With the rule removed, a paste into the read-only edit asks nothing.
    SetOneLinePasteRule(nullptr);
    GPasteAsked.clear();
    SendMessageA(readOnly->GetHandle(), WM_PASTE, 0, 0);
    EXPECT_TRUE(GPasteAsked.empty());
}
