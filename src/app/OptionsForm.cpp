// The options dialog: its controls, the settings in and out of them, the
// label clicks, the colour and database pickers, and Ok and Cancel.
#include "app/OptionsForm.h"

#include <algorithm>

#include "app/logic/AppMessages.h"
#include "app/logic/LayoutSettings.h"
#include "app/logic/MainShell.h"
#include "app/logic/TaskPresentation.h"
#include "gcl/Graphics.h"
#include "gcl/rtl/DateTime.h"
#include "gcl/rtl/Files.h"

namespace qelvo {

GCL_IMPLEMENT_CLASS(TOptionsF)

namespace {

// Layout of the dialog (client pixels).
constexpr int PanelLeft = 8, PanelWidth = 424;
// The general panel runs from 8 to 270 and the database panel starts 8 pixels below it at 278.
// That panel's 96 rows end at 374, which is 12 pixels above the buttons at 386. The buttons are 26
// pixels high, so they end at 412, inside the 422-pixel client height the constructor sets.
constexpr int GeneralTop = 8, GeneralHeight = 262;
constexpr int DatabaseTop = 278, DatabaseHeight = 96;
constexpr int ButtonsTop = 386;
// ColumnLeft holds the captions and check boxes, and ValueLeft the editors. The database edit
// starts 36 pixels left of ValueLeft, at 130, and with its width of 250 ends at 380. That leaves 4
// pixels before the browse button at ValueLeft + 218 = 384.
constexpr int ColumnLeft = 12, ValueLeft = 166;

// The label beside a check box that has no caption of its own: while the
// box has the keyboard the label is framed with the focus rectangle, as a
// system check box frames its caption, so the user sees which setting
// Space changes.
class TCheckLabel : public gcl::TLabel {
    GCL_CLASS(TCheckLabel, gcl::TLabel)
protected:
    explicit TCheckLabel(gcl::TComponent* owner) : gcl::TLabel(owner) {}
    void Paint() override {
        inherited::Paint();
        // The focus control is the check box that AddCheck links to this label. The frame is drawn
        // only while that box is focused, and CheckFocusChange invalidates the label on enter and
        // exit so that the frame appears and disappears.
        if (gcl::TWinControl* check = GetFocusControl(); check && check->Focused())
            GetCanvas()->DrawFocusRect(GetClientRect());
    }
};
GCL_IMPLEMENT_CLASS(TCheckLabel)

// The colour panel of the group underline: a click opens the colour
// dialog, and so, for the keyboard, does Space while it has the focus,
// which it shows with the focus rectangle inside its frame.
class TColorPanel : public gcl::TPanel {
    GCL_CLASS(TColorPanel, gcl::TPanel)
public:
    void Dispatch(gcl::TMessage& message) override {
        inherited::Dispatch(message);
        // Repainting on focus gain or loss lets Paint draw or clear the focus frame; without it
        // the frame would linger or never show.
        if (message.Msg == WM_SETFOCUS || message.Msg == WM_KILLFOCUS) Invalidate();
    }

protected:
    explicit TColorPanel(gcl::TComponent* owner) : gcl::TPanel(owner) {}
    void Paint() override {
        inherited::Paint();
        if (!Focused()) return;
        // The rectangle is inset by 3 on each side so the frame sits inside the lowered bevel. A
        // 60 by 20 panel, before scaling, gets a 54 by 14 frame.
        gcl::TRect r = GetClientRect();
        r.Left += 3;
        r.Top += 3;
        r.Right -= 3;
        r.Bottom -= 3;
        GetCanvas()->DrawFocusRect(r);
    }
    void KeyDown(uint16_t& key, gcl::TShiftState shift) override {
        inherited::KeyDown(key, shift);
        // Only Space with no modifier opens the dialog. Setting the key to 0 after the base
        // handling marks it as handled before Click runs BandColorClick.
        if (key == VK_SPACE && shift.Empty()) {
            key = 0;
            Click();
        }
    }
};
GCL_IMPLEMENT_CLASS(TColorPanel)

} // namespace

// FTarget may be null; okButClick and CancelButClick then change only the settings. ShowSettings
// runs last because it fills every control and calls the handlers directly.
TOptionsF::TOptionsF(gcl::TComponent* owner, IOptionsTarget* target) : TForm(owner, 0), FTarget(target) {
    SetName("OptionsF");
    SetCaption("Options");
    SetBorderStyle(gcl::bsDialog);
    SetPosition(gcl::poMainFormCenter);
    SetClientSize(440, 422);

    GeneralPanel = TTxcExpandablePanel::Create(this);
    GeneralPanel->SetParent(this);
    GeneralPanel->SetBounds(PanelLeft, GeneralTop, PanelWidth, GeneralHeight);
    GeneralPanel->SetCaption("General Settings");

    // AddCheck fills each label member through its reference parameter. LabelClick and
    // CheckFocusChange find the labels through these members.
    StartUpC = AddCheck(GeneralPanel, 30, "Open the application with Windows(On StartUp)", StartUpL);
    MinToTrayC = AddCheck(GeneralPanel, 52, "Minimize directly to tray", MinToTrayL);
    ConfirmDelC = AddCheck(GeneralPanel, 74, "Confirm before deleting items (no undo is possible)", ConfirmDelL);
    PriorItemsColorC = AddCheck(GeneralPanel, 96, "Distinguish items priority using colors", PriorItemsColorL);

    AddLabel(GeneralPanel, ColumnLeft, 126, "Date format :");
    DTFormatEC = TTxcComboBox::Create(this);
    DTFormatEC->SetParent(GeneralPanel);
    DTFormatEC->SetBounds(ValueLeft, 122, 170, 22);
    for (const char* preset : DateFormatPresets) DTFormatEC->GetItems()->Add(preset);
    DTFormatEC->OnChange = gcl::TNotifyEvent(this, &TOptionsF::DTFormatECChange);
    AddLabel(GeneralPanel, ColumnLeft, 152, "Format preview : ");
    // The preview starts empty; ShowSettings fills it by calling DTFormatECChange.
    TestFormatLabel = AddLabel(GeneralPanel, ValueLeft, 152, "");

    AddLabel(GeneralPanel, ColumnLeft, 180, "Group underline color :");
    BandColor = TColorPanel::Create(this);
    BandColor->SetParent(GeneralPanel);
    BandColor->SetBounds(ValueLeft, 176, 60, 20);
    BandColor->SetCaption("");
    BandColor->SetBevelOuter(gcl::bvLowered);
    // Turning off the parent background makes the panel paint its own Color. That colour is the
    // underline colour that ReadControls stores.
    BandColor->SetParentBackground(false);
    BandColor->SetCursor(gcl::crHandPoint);
    // The tab stop lets the keyboard reach the panel, so TColorPanel's Space handling can open the
    // colour dialog.
    BandColor->SetTabStop(true);
    BandColor->OnClick = gcl::TNotifyEvent(this, &TOptionsF::BandColorClick);

    ListFontSizeL = AddLabel(GeneralPanel, ColumnLeft, 208, "Task List font size : ");
    // Both font-size spins share the MinFontSize to MaxFontSize range, and ReadControls clamps
    // typed values to it.
    ListFontSizeSpin = AddSpin(GeneralPanel, ValueLeft, 204, MinFontSize, MaxFontSize);
    AddLabel(GeneralPanel, ColumnLeft, 236, "Note panel font size :");
    ListsFontSizeSpin = AddSpin(GeneralPanel, ValueLeft, 232, MinFontSize, MaxFontSize);

    DatabasePanel = TTxcExpandablePanel::Create(this);
    DatabasePanel->SetParent(this);
    DatabasePanel->SetBounds(PanelLeft, DatabaseTop, PanelWidth, DatabaseHeight);
    DatabasePanel->SetCaption("Database settings");

    AutoSaveEveryC = AddCheck(DatabasePanel, 32, "Save data every :", AutoSaveEveryL);
    // The box's click enables or disables the interval spin, so the spin is editable only while
    // auto-save is checked.
    AutoSaveEveryC->OnClick = gcl::TNotifyEvent(this, &TOptionsF::AutoSaveEveryCClick);
    AutoSaveEverySpin = AddSpin(DatabasePanel, ValueLeft, 28, MinAutoSaveInterval, MaxAutoSaveInterval);
    AddLabel(DatabasePanel, ValueLeft + 68, 32, "minutes");

    AddLabel(DatabasePanel, ColumnLeft, 64, "Default Database :");
    DefDataBaseE = TTxcEdit::Create(this);
    DefDataBaseE->SetParent(DatabasePanel);
    DefDataBaseE->SetBounds(ValueLeft - 36, 60, 250, 22);
    BrowseBut = TTxcButton::Create(this);
    BrowseBut->SetParent(DatabasePanel);
    BrowseBut->SetBounds(ValueLeft + 218, 60, 26, 22);
    BrowseBut->SetCaption("...");
    BrowseBut->OnClick = gcl::TNotifyEvent(this, &TOptionsF::BrowseButClick);

    okBut = TTxcButton::Create(this);
    okBut->SetParent(this);
    okBut->SetBounds(262, ButtonsTop, 80, 26);
    okBut->SetCaption("Ok");
    // Enter presses Ok. The mrOk result would close the dialog, but okButClick can reset it to
    // mrNone to keep the dialog open.
    okBut->SetDefault(true);
    okBut->SetModalResult(gcl::mrOk);
    okBut->OnClick = gcl::TNotifyEvent(this, &TOptionsF::okButClick);
    CancelBut = TTxcButton::Create(this);
    CancelBut->SetParent(this);
    CancelBut->SetBounds(350, ButtonsTop, 80, 26);
    CancelBut->SetCaption("Cancel");
    // Esc presses Cancel, so CancelButClick also restores the opening settings when the dialog is
    // closed by key.
    CancelBut->SetCancel(true);
    CancelBut->SetModalResult(gcl::mrCancel);
    CancelBut->OnClick = gcl::TNotifyEvent(this, &TOptionsF::CancelButClick);

    FColorDialog = gcl::TColorDialog::Create(this);
    FOpenDialog = gcl::TOpenDialog::Create(this);
    FOpenDialog->SetFilter(msg::OptionsDatabaseFilter);

    // Scaling runs after every control is placed, so all the design-pixel constants scale
    // together.
    gcl::ScaleToScreen(this);
    ShowSettings();
}

void TOptionsF::DoShow() {
    // 800 by 600 at 144 dots per inch leaves the dialog less room than its
    // height: it opens on the main window's monitor with its rows closer,
    // Ok and Cancel in view.
    if (gcl::TCustomForm* main = gcl::Application ? gcl::Application->GetMainForm() : nullptr)
        gcl::FitFormHeight(this, gcl::Screen->GetWorkAreaNear(main->GetBoundsRect()).Height());
    // The height is fitted before the base DoShow, so the form is placed with its reduced height.
    // With no application or main form the height stays as built.
    inherited::DoShow();
}

gcl::TLabel* TOptionsF::AddLabel(gcl::TWinControl* parent, int left, int top, const std::string& caption) {
    auto* label = gcl::TLabel::Create(this);
    label->SetParent(parent);
    label->SetTransparent(true);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetCaption(caption);
    return label;
}

// The 16 by 16 box has no caption. Its text lives in a TCheckLabel 20 pixels to the right and 1
// pixel down, linked by SetFocusControl. Both focus events of the box go to CheckFocusChange, and
// the new label is handed back through the reference.
gcl::TCheckBox* TOptionsF::AddCheck(gcl::TWinControl* parent, int top, const std::string& caption,
                                    gcl::TLabel*& label) {
    auto* check = gcl::TCheckBox::Create(this);
    check->SetParent(parent);
    check->SetBounds(ColumnLeft, top, 16, 16);
    check->SetCaption("");
    check->OnEnter = gcl::TNotifyEvent(this, &TOptionsF::CheckFocusChange);
    check->OnExit = gcl::TNotifyEvent(this, &TOptionsF::CheckFocusChange);
    label = TCheckLabel::Create(this);
    label->SetParent(parent);
    label->SetTransparent(true);
    label->SetLeft(ColumnLeft + 20);
    label->SetTop(top + 1);
    label->SetCaption(caption);
    label->SetFocusControl(check);
    label->OnClick = gcl::TNotifyEvent(this, &TOptionsF::LabelClick);
    return check;
}

TTxcSpinEdit* TOptionsF::AddSpin(gcl::TWinControl* parent, int left, int top, int minValue, int maxValue) {
    auto* spin = TTxcSpinEdit::Create(this);
    spin->SetParent(parent);
    spin->SetBounds(left, top, 60, 22);
    spin->SetMinValue(minValue);
    spin->SetMaxValue(maxValue);
    return spin;
}

// FShown is taken before any control is filled, so Cancel restores exactly the settings this call
// showed.
void TOptionsF::ShowSettings() {
    FShown = Options;
    const TOptions& o = Options;
    StartUpC->SetChecked(o.StartWithWindows);
    MinToTrayC->SetChecked(o.MinimizeToTray);
    DTFormatEC->SetText(o.DateTimeFormat);
    DTFormatECChange(DTFormatEC);  // setting the text in code raises no change
    ConfirmDelC->SetChecked(o.ConfirmDelete);
    PriorItemsColorC->SetChecked(o.DistinguishPriorities);
    // The stored colour text is turned into a colour through ColorIdents; ReadControls converts it
    // back with ColorToColorText using the same table.
    BandColor->SetColor(UnderlineColorFromText(o.GroupsUnderlineColor, gcl::ColorIdents));
    ListFontSizeSpin->SetValue(o.ListFontSize);
    ListsFontSizeSpin->SetValue(o.NoteFontSize);
    // An interval of none is auto-save off: shown so, with the usual
    // interval ready for when it is turned on.
    AutoSaveEveryC->SetChecked(AutoSaveRuns(o));
    AutoSaveEverySpin->SetValue(o.AutoSaveInterval > 0 ? o.AutoSaveInterval : TOptions().AutoSaveInterval);
    // The handler is called directly, so the spin's enabled state matches the box however it was
    // set.
    AutoSaveEveryCClick(AutoSaveEveryC);
    DefDataBaseE->SetText(o.DefaultDatabase);
}

namespace {

// A number typed past a box's limits counts as the limit, as the arrows
// would have stopped there.
int NumberOf(TTxcSpinEdit* spin) {
    // With limits of 1 and 60, a typed 90 gives 60 and a typed 0 gives 1.
    return std::clamp(spin->GetValue(), spin->GetMinValue(), spin->GetMaxValue());
}

} // namespace

// The result starts from a copy of Options, so fields without a control here keep their values.
// Auto-save's flag and interval are read separately, so an unchecked box still keeps the interval.
// Nothing is applied here.
TOptions TOptionsF::ReadControls() const {
    TOptions o = Options;
    o.StartWithWindows = StartUpC->GetChecked();
    o.MinimizeToTray = MinToTrayC->GetChecked();
    o.DateTimeFormat = DTFormatEC->GetText();
    o.ConfirmDelete = ConfirmDelC->GetChecked();
    o.DistinguishPriorities = PriorItemsColorC->GetChecked();
    o.GroupsUnderlineColor = ColorToColorText(BandColor->GetColor(), gcl::ColorIdents);
    o.ListFontSize = NumberOf(ListFontSizeSpin);
    o.NoteFontSize = NumberOf(ListsFontSizeSpin);
    o.AutoSave = AutoSaveEveryC->GetChecked();
    o.AutoSaveInterval = NumberOf(AutoSaveEverySpin);
    o.DefaultDatabase = UsableDefaultDatabase(DefDataBaseE->GetText());
    return o;
}

void TOptionsF::DTFormatECChange(gcl::TObject*) {
    TestFormatLabel->SetCaption(DateFormatPreview(DTFormatEC->GetText(), gcl::Now()));
}

// A click toggles only the box paired with the clicked label. ListFontSizeL is not in the table,
// so clicking it changes nothing.
void TOptionsF::LabelClick(gcl::TObject* sender) {
    const std::pair<gcl::TLabel*, gcl::TCheckBox*> pairs[] = {
        {StartUpL, StartUpC},         {MinToTrayL, MinToTrayC},         {ConfirmDelL, ConfirmDelC},
        {PriorItemsColorL, PriorItemsColorC}, {AutoSaveEveryL, AutoSaveEveryC}};
    for (const auto& [label, check] : pairs)
        if (sender == label) check->SetChecked(!check->GetChecked());
}

// Labels that are still null are skipped; every label linked to the sender is repainted.
void TOptionsF::CheckFocusChange(gcl::TObject* sender) {
    for (gcl::TLabel* label : {StartUpL, MinToTrayL, ConfirmDelL, PriorItemsColorL, AutoSaveEveryL})
        if (label && label->GetFocusControl() == sender) label->Invalidate();
}

void TOptionsF::AutoSaveEveryCClick(gcl::TObject*) {
    AutoSaveEverySpin->SetEnabled(AutoSaveEveryC->GetChecked());
}

void TOptionsF::BandColorClick(gcl::TObject*) {
    FColorDialog->SetColor(BandColor->GetColor());
    // The dialog opens on the current colour; if it is cancelled the panel keeps its colour.
    if (FColorDialog->Execute()) BandColor->SetColor(FColorDialog->GetColor());
}

void TOptionsF::BrowseButClick(gcl::TObject*) {
    FOpenDialog->SetFileName(DefDataBaseE->GetText());
    // The current path seeds the file dialog; if it is cancelled the edit keeps its text.
    if (FOpenDialog->Execute()) DefDataBaseE->SetText(FOpenDialog->GetFileName());
}

void TOptionsF::okButClick(gcl::TObject*) {
    // The controls are read once, and the check below and the save both use this copy.
    const TOptions edited = ReadControls();
    // A default database that is not there would be passed over at every
    // start, and auto-save would save nothing: asked before it is taken.
    const std::string opensInstead = StartupDatabaseFileName(edited.DefaultDatabase);
    if (opensInstead != edited.DefaultDatabase) {
        const std::string question = MissingDefaultDatabaseQuestion(edited.DefaultDatabase, opensInstead);
        if (gcl::ShowMessageBox(question, msg::AppTitle, MB_YESNO | MB_ICONWARNING) != IDYES) {
            // Resetting to mrNone keeps the modal dialog open; otherwise Ok's mrOk would close it
            // with nothing saved.
            SetModalResult(gcl::mrNone);
            // Focus moves only when the form is showing and the edit can take it; selecting the
            // text lets the user retype the path at once.
            if (GetShowing() && DefDataBaseE->CanFocus()) {
                DefDataBaseE->SetFocus();
                DefDataBaseE->SelectAll();
            }
            return;
        }
    }
    // After this call the main window is updated from Options, not from edited. A failed save is
    // reported but does not stop the update.
    const TOptionsSaved saved = ApplyOptionsDialog(edited, SettingsFileName());
    if (!saved) gcl::ShowMessageBox(OptionsNotSavedMessage(saved, SettingsFileName()), msg::AppTitle, MB_OK | MB_ICONWARNING);
    // A null target skips every main-window update, but the dialog still closes with mrOk.
    if (FTarget) {
        FTarget->RefreshTaskList();
        FTarget->SetGroupsUnderlineColor(UnderlineColorFromText(Options.GroupsUnderlineColor, gcl::ColorIdents));
        const std::string openFile = FTarget->GetOpenFileName();
        FTarget->SetDefaultDatabaseChecked(IsDefaultDatabase(Options, openFile));
        // The row height is derived from the stored font size and the screen's dots per inch.
        FTarget->SetListRowHeight(ListRowHeight(Options.ListFontSize, gcl::Screen->GetPixelsPerInch()));
        FTarget->SetNoteFontSize(Options.NoteFontSize);
        // The tray state comes straight from the check box.
        FTarget->SetTrayIconActive(MinToTrayC->GetChecked());
        // The caption is rewritten only while it shows a countdown; otherwise it stays as it is.
        if (CaptionHasCountdown(FTarget->GetMainCaption())) FTarget->SetMainCaption(FileCaption(openFile));
    }
    SetModalResult(gcl::mrOk);
}

void TOptionsF::CancelButClick(gcl::TObject*) {
    // FShown holds what ShowSettings showed, so changes made since then are undone. The task list
    // is rebuilt whether or not anything changed.
    CancelOptionsDialog(FShown);
    if (FTarget) FTarget->RefreshTaskList();
    SetModalResult(gcl::mrCancel);
}

} // namespace qelvo
