// The print and export commands over a task list shaped like the main
// window's: what they read from the list, the files they write, what the
// shell is asked to open, and the selection they leave.
#include <gtest/gtest.h>

#include "AppWindowTest.h"
#include "app/MainPrint.h"
#include "app/PrintForm.h"
#include "app/logic/AppMessages.h"
#include "app/logic/LayoutSettings.h"
#include "app/logic/TextExport.h"
#include "data/uDataMan.h"
#include "gcl/rtl/Files.h"
#include "gcl/rtl/Scopes.h"
#include "support/ApplicationTest.h"

namespace qelvo {
namespace {

using test::AddTask;
using test::ReadFile;

// Fixture for the print and export commands: a shown form with a report-view list of three columns
// and two groups, Home with two items and Work with one. Each item's data is a task in Data, and
// its column texts are set by hand. Because of that, the exports can be checked to read the shown
// texts, such as the "2." numbering, rather than the task fields.
class PrintCommands : public test::TAppWindowTest {
protected:
    void SetUp() override {
        TAppWindowTest::SetUp();
        // Installed before any test runs, since the HTML export and printing both read the
        // template; MissingTemplateIsReported deletes it to see them fail.
        test::InstallPrintTemplate();
        Form = gcl::TForm::Create(nullptr, 0);
        Form->SetBounds(20, 20, 640, 400);
        List = TGvListview::Create(Form);
        List->SetParent(Form);
        List->SetAlign(gcl::alClient);
        List->SetView(elsReport);
        // Several items are selected at once by the tests, for example the two of
        // TextExportOfTheSelectionWithoutGroups.
        List->GetSelection()->SetMultiSelect(true);
        List->GetSelection()->SetFullRowSelect(true);
        List->GetHeader()->SetVisible(true);
        const wchar_t* captions[] = {L"Title", L"Tags", L"Due"};
        const int widths[] = {320, 150, 100};
        // The three captions and widths go in header order, so TaskListColumns reads them back as
        // Title, Tags and Due.
        for (int i = 0; i < 3; ++i) {
            TGvColumn* column = List->GetHeader()->GetColumns()->Add(nullptr);
            column->SetCaption(captions[i]);
            column->SetWidth(widths[i]);
        }
        TGvGroup* home = AddGroup(L"Home");
        AddItem(home, AddTask(Data, "Water the plants", "Home", "", 0, 0, false), L"1. Water the plants", L"", L"");
        // Kept for the tests that select it. Its task is done, so the item is checked, and it has
        // priority 2, as ReadTheListAsItShowsIt expects.
        Pay = AddItem(home, AddTask(Data, "Pay", "Home", "bills", 0, 2, true), L"2. Pay", L"bills", L"Today");
        TGvGroup* work = AddGroup(L"Work");
        TuTask* report = AddTask(Data, "Send the report", "Work", "work,mail", 0, 1, false);
        // The CRLF makes two note lines: the text export writes them as two indented lines, and
        // the HTML report joins them with <br/>.
        report->Notes = "Figures first\r\nthen the text";
        AddItem(work, report, L"3. Send the report", L"work, mail", L"Tomorrow");
        // Each test starts from an unmodified database; the Pendrillax test sets the flag itself
        // to check that the export leaves it as it was.
        Data.Modified = false;
        // Shown before the width is read, because TaskListColumns scales the header widths to the
        // list's client width, and the widths here add up to 570.
        Form->Show();  // the header's width is the shown list's
        ASSERT_GT(List->GetClientWidth(), 500);
    }
    void TearDown() override {
        Form->Free();
        TAppWindowTest::TearDown();
    }
    TGvGroup* AddGroup(const std::wstring& caption) {
        TGvGroup* group = List->GetGroups()->Add(nullptr);
        group->SetCaption(caption);
        return group;
    }
    TGvItem* AddItem(TGvGroup* group, TuTask* task, const std::wstring& title, const std::wstring& tags,
                     const std::wstring& due) {
        // The task becomes the item's data, which TaskListReport reads for priority and notes; the
        // checkbox copies the task's Done flag.
        TGvItem* item = group->GetItems()->Add(task);
        item->SetCaptions(0, title);
        item->SetCaptions(1, tags);
        item->SetCaptions(2, due);
        item->SetChecked(task->Done);
        return item;
    }
    // After export or print the commands are expected to leave this at 0.
    int SelectedCount() { return List->GetSelection()->GetCount(); }

    // Holds the tasks the items point at, for the whole life of the list.
    TuData Data;
    gcl::TForm* Form = nullptr;
    TGvListview* List = nullptr;
    // The second item of the Home group, the only one that is done and has priority 2.
    TGvItem* Pay = nullptr;
};

TEST_F(PrintCommands, ReadTheListAsItShowsIt) {
    Pay->SetSelected(true);
    const TReportList report = TaskListReport(List, true);
    EXPECT_TRUE(report.Grouped);
    ASSERT_EQ(3u, report.Items.size());
    // Index 1 is Pay, because the report runs through the groups in order (Home: Water, Pay; Work:
    // Send the report).
    const TReportItem& pay = report.Items[1];
    // The exports read the column texts, the numbering included.
    EXPECT_EQ((std::array<std::string, 4>{"2. Pay", "bills", "Today", ""}), pay.Captions);
    EXPECT_TRUE(pay.Checked);
    EXPECT_TRUE(pay.Selected);
    EXPECT_EQ(2, pay.Priority);
    EXPECT_EQ("Home", pay.GroupCaption);
    EXPECT_EQ("Work", report.Items[2].GroupCaption);
    EXPECT_NE(pay.GroupIndex, report.Items[2].GroupIndex);
    EXPECT_EQ("Figures first\r\nthen the text", report.Items[2].Notes);
    EXPECT_FALSE(report.Items[0].Selected);

    const TCols cols = TaskListColumns(List);
    // The widths must equal the record built from the header's own widths and captions at the
    // list's client width.
    EXPECT_EQ(BuildColumnRecord({{320, true, "Title"}, {150, true, "Tags"}, {100, true, "Due"}}, List->GetClientWidth())
                  .Widths,
              cols.Widths);
    EXPECT_EQ((std::array<std::string, 4>{"Title", "Tags", "Due", ""}), cols.Names);
    // A hidden column still takes its slot but gets width 0.
    List->GetHeader()->GetColumns()->GetColumns(1)->SetVisible(false);
    EXPECT_EQ(0, TaskListColumns(List).Widths[1]);
}

TEST_F(PrintCommands, TextExportWritesEveryTaskAndOpensNotepad) {
    Pay->SetSelected(true);  // one selected: all are exported
    Dialogs.ExpectSave(App.File("tasks.txt"));
    ExportTaskListToText(List, true);
    // The mark before each number follows the priority: Water has priority 0 and gets "-", Pay has
    // 2 and gets "+", and the report has 1 and gets no mark; done tasks show "[X]".
    EXPECT_EQ("Home\r\n"
              "     -1. Water the plants        \r\n"
              "   [X]+2. Pay        Today\r\n"
              "                   [ bills ]\r\n"
              "Work\r\n"
              "       3. Send the report        Tomorrow\r\n"
              "                   [ work, mail ]\r\n"
              "           Figures first\r\n"
              "           then the text\r\n",
              ReadFile(App.File("tasks.txt")));
    // The export leaves no item selected, even though Pay was selected before it.
    EXPECT_EQ(0, SelectedCount());
    ASSERT_EQ(1u, Dialogs.Shown().size());
    EXPECT_EQ("Text Files (*.txt)|*.txt", Dialogs.Shown()[0].Filter);
    EXPECT_EQ("txt", Dialogs.Shown()[0].DefaultExt);
    ASSERT_EQ(1u, Shell.Requests.size());
    EXPECT_EQ("notepad", Shell.Requests[0].Target);
    // Notepad gets the path in quotes, so paths with spaces reach it whole.
    EXPECT_EQ("\"" + App.File("tasks.txt") + "\"", Shell.Requests[0].Params);
}

// Two items are selected and groups are off, so only those two are written, with no group
// headings.
TEST_F(PrintCommands, TextExportOfTheSelectionWithoutGroups) {
    List->GetItems()->GetItems(0)->SetSelected(true);
    List->GetItems()->GetItems(2)->SetSelected(true);
    Dialogs.ExpectSave(App.File("two.txt"));
    ExportTaskListToText(List, false);
    EXPECT_EQ("     -1. Water the plants        \r\n"
              "       3. Send the report        Tomorrow\r\n"
              "                   [ work, mail ]\r\n"
              "           Figures first\r\n"
              "           then the text\r\n",
              ReadFile(App.File("two.txt")));
    EXPECT_EQ(0, SelectedCount());
}

TEST_F(PrintCommands, HtmlExportWritesTheReportAndOpensExactlyThatFile) {
    // "list" has no extension, so ".html" is added and list.html is written; "Week.HTML" already
    // ends in the extension in another case and is kept as is.
    Dialogs.ExpectSave(App.File("list")).ExpectSave(App.File("Week.HTML"));
    ExportTaskListToHtml(List, true);
    THtmlReportOptions o;
    o.Width = 800;
    o.Heading = "To do list";
    o.Cols = TaskListColumns(List);
    o.AppDir = AppDir();
    // The expected file is built with the same options and report that the export is expected to
    // use: width 800 and the "To do list" heading.
    TReportList all = TaskListReport(List, true);
    std::string expected;
    BuildHtmlReport(expected, o, PrintTemplateFileName(), all);
    EXPECT_EQ(expected, ReadFile(App.File("list.html")));
    EXPECT_NE(std::string::npos, expected.find("2. Pay"));
    EXPECT_NE(std::string::npos, expected.find("Figures first<br/>then the text<br/>"));
    EXPECT_EQ(0, SelectedCount());
    ExportTaskListToHtml(List, true);
    EXPECT_EQ(expected, ReadFile(App.File("Week.HTML")));
    EXPECT_FALSE(gcl::FileExists(App.File("Week.HTML.html")));
    ASSERT_EQ(2u, Shell.Requests.size());
    EXPECT_EQ(App.File("list.html"), Shell.Requests[0].Target);
    // The shell opens the HTML file itself, with no parameters.
    EXPECT_EQ("", Shell.Requests[0].Params);
    EXPECT_EQ(App.File("Week.HTML"), Shell.Requests[1].Target);
    EXPECT_EQ("HTML files (*.html)|*.html", Dialogs.Shown()[0].Filter);
    EXPECT_EQ("html", Dialogs.Shown()[0].DefaultExt);
}

TEST_F(PrintCommands, FailedWritesAreReportedAndNothingIsOpened) {
    // A path inside folders that do not exist, so writing fails and each export shows its failure
    // message instead.
    const std::string bad = App.File("no\\such\\folder\\x");
    Dialogs.ExpectSave(bad).ExpectMessage(msg::ExportWriteFailedHead, IDOK);
    ExportTaskListToHtml(List, true);
    Dialogs.ExpectSave(bad).ExpectMessage(msg::ExportWriteFailedHead, IDOK);
    ExportTaskListToText(List, true);
    EXPECT_TRUE(Shell.Requests.empty());
    // Cancelled dialogs write and open nothing; an empty list asks nothing.
    Dialogs.ExpectCancel(gcl::dkSave).ExpectCancel(gcl::dkSave);
    ExportTaskListToHtml(List, true);
    ExportTaskListToText(List, true);
    // With the groups cleared the list is empty, and no dialog is queued, so neither export nor
    // print may show one.
    List->GetGroups()->Clear();
    ExportTaskListToHtml(List, true);
    ExportTaskListToText(List, true);
    PrintTaskList(List, true);
    EXPECT_TRUE(Shell.Requests.empty());
}

// The open database's own file, under any name that reaches it, is no
// place for an export: each export says so and leaves the file alone.
TEST_F(PrintCommands, NoExportReplacesTheOpenDatabase) {
    // Each file gets the same content, so any later difference shows that an export wrote over it.
    for (const char* name : {"todo.txt", "todo.html", "tasks.kpx"})
        ASSERT_TRUE(gcl::WriteFileAtomic(App.File(name), "database", 8));
    Data.FileName = App.File("tasks.kpx");
    Dialogs.ExpectSave(App.File("TODO")).ExpectMessage(msg::ExportOverDatabaseHead, IDOK);
    ExportTaskListToText(List, true, App.File("todo.txt"));
    Dialogs.ExpectSave(App.File("sub\\..\\todo")).ExpectMessage(msg::ExportOverDatabaseHead, IDOK);
    ExportTaskListToHtml(List, true, App.File("todo.html"));
    // The Pendrillax export is compared with Data.FileName, here tasks.kpx, in another case.
    Dialogs.ExpectSave(App.File("TASKS.kpx")).ExpectMessage(msg::ExportOverDatabaseHead, IDOK);
    ExportDatabaseToPendrillax(Data);
    for (const char* name : {"todo.txt", "todo.html", "tasks.kpx"}) EXPECT_EQ("database", ReadFile(App.File(name)));
    EXPECT_TRUE(Shell.Requests.empty());
    EXPECT_EQ(0, SelectedCount());
    // Another name beside it is written as always.
    Dialogs.ExpectSave(App.File("todo2"));
    ExportTaskListToText(List, true, App.File("todo.txt"));
    EXPECT_NE("", ReadFile(App.File("todo2.txt")));
}

TEST_F(PrintCommands, MissingTemplateIsReported) {
    gcl::DeleteFile(PrintTemplateFileName());
    // The HTML export shows its save dialog before it reports the missing template; printing below
    // reports it with no dialog.
    Dialogs.ExpectSave(App.File("list")).ExpectMessage(msg::TemplateMissingHead, IDOK);
    ExportTaskListToHtml(List, true);
    Dialogs.ExpectMessage(msg::TemplateMissingHead, IDOK);
    PrintTaskList(List, true);
    EXPECT_FALSE(gcl::FileExists(App.File("list.html")));
    EXPECT_TRUE(Shell.Requests.empty());
}

TEST_F(PrintCommands, PrintOpensTheWindowAndUnselectsAfterwards) {
    // The print wait is cut to 1500 for this test.
    gcl::TRestore<unsigned> fastWait(PrintBrowserWaitMs, 1500u);
    Pay->SetSelected(true);
    // Closes the print window and records how many items were selected while it was open.
    test::TPrintWindowCloser closer(List);
    PrintTaskList(List, true);
    EXPECT_EQ(3, closer.SelectedWhileOpen());  // the report holds every task
    EXPECT_EQ(0, SelectedCount());             // and closing unselects them
    EXPECT_EQ(nullptr, FindWindowA(nullptr, msg::PrintWindowCaption));
}

TEST_F(PrintCommands, PendrillaxExportWritesTheDatabaseAndLeavesItUnsaved) {
    Data.Modified = true;
    // The first save writes tasks.jmw; the cancel is used by the second export below.
    Dialogs.ExpectSave(App.File("tasks.jmw")).ExpectCancel(gcl::dkSave);
    ExportDatabaseToPendrillax(Data);
    // Writing the export leaves the database marked as modified.
    EXPECT_TRUE(gcl::FileExists(App.File("tasks.jmw")));
    EXPECT_TRUE(Data.Modified);
    ExportDatabaseToPendrillax(Data);
    EXPECT_EQ("Pendrillax tasks database (*.jmw)|*.jmw", Dialogs.Shown()[0].Filter);
    EXPECT_EQ("jmw", Dialogs.Shown()[0].DefaultExt);
}

// Every export asks before it replaces a file, and asks about the file it
// writes: a name the export adds its extension to names another file
// (the dialog, asking about the name chosen, asked about the wrong one).
// The question is the program's own box; No leaves the file as it was
// and brings the dialog back.
TEST_F(PrintCommands, AnExportReplacesAFileThatIsThereOnlyWhenAsked) {
    // Already there, so choosing "log.md" (".txt" is added) must ask about this file and not about
    // the name chosen.
    const std::string log = App.File("log.md.txt");
    ASSERT_TRUE(gcl::WriteFileAtomic(log, "mine", 4));
    // No brings the save dialog back, and the cancel then ends the export without writing.
    Dialogs.ExpectSave(App.File("log.md")).ExpectMessage("log.md.txt already exists", IDNO).ExpectCancel(gcl::dkSave);
    ExportTaskListToText(List, true);
    EXPECT_EQ("mine", ReadFile(log));
    EXPECT_TRUE(Shell.Requests.empty());
    // The first answer is No and the second Yes, so the file is replaced and opened once.
    Dialogs.ExpectSave(App.File("log.md")).ExpectMessage("log.md.txt already exists", IDNO);
    Dialogs.ExpectSave(App.File("log.md")).ExpectMessage("log.md.txt already exists", IDYES);
    ExportTaskListToText(List, true);
    EXPECT_NE(std::string::npos, ReadFile(log).find("Water the plants"));
    EXPECT_EQ(1u, Shell.Requests.size());
    // The database's name chosen for the HTML export: only the file
    // written beside it is asked about, once it is there.
    Data.FileName = App.File("tasks.kpx");
    ASSERT_TRUE(gcl::WriteFileAtomic(Data.FileName, "database", 8));
    // tasks.kpx.html does not exist yet, so nothing is asked and it is written beside the
    // database.
    Dialogs.ExpectSave(Data.FileName);
    ExportTaskListToHtml(List, true, Data.FileName);
    EXPECT_NE(std::string::npos, ReadFile(App.File("tasks.kpx.html")).find("Water the plants"));
    // It now exists, so the second export asks about it.
    Dialogs.ExpectSave(Data.FileName).ExpectMessage("tasks.kpx.html already exists", IDNO).ExpectCancel(gcl::dkSave);
    ExportTaskListToHtml(List, true, Data.FileName);
    // A name the export keeps as it is: asked about the same way.
    Dialogs.ExpectSave(log).ExpectMessage("log.md.txt already exists", IDNO).ExpectCancel(gcl::dkSave);
    ExportDatabaseToPendrillax(Data);
    EXPECT_EQ("database", ReadFile(Data.FileName));
    // No save dialog uses its own overwrite prompt; each question is a Yes/No warning box with the
    // program's title.
    for (const gcl::TDialogRequest& shown : Dialogs.Shown()) {
        if (shown.Kind == gcl::dkSave) {
            EXPECT_FALSE(shown.Options.Contains(gcl::ofOverwritePrompt)) << shown.Filter;
        } else {
            EXPECT_EQ(msg::AppTitle, shown.Caption);
            EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONWARNING), shown.Flags);
        }
    }
}

} // namespace
} // namespace qelvo
