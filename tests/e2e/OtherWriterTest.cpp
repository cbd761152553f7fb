// Another program or a second copy of this one at the same database: the
// file changed on disk is never overwritten unasked, a file held open is
// not called corrupted, and "keep mine" offers another name.
//
// Another program that renames its own version over the file while this
// one loads or saves it, or writes it in place: the program lets a
// scenario act at the moments where such a change is hardest to see
// (QELVO_FILE_MOMENTS), right after the start has read the file and
// right before a save's new file replaces the old one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e/ClockSupport.h"
#include "e2e/ExitsSupport.h"
#include "e2e/PreparedDatabase.h"
#include "e2e/RepaintSupport.h"
#include "e2e/TaskEntrySupport.h"
#include "support/TestEnvironment.h"

namespace qelvo::e2e {

// A database another program held open (a backup or a synchronising
// tool, with no sharing) was reported as "Possible corrupted database":
// a user told that may well throw a sound file away. The message says the
// file cannot be read now; the open database stays, and once the other
// program lets go the file opens.
TEST(OtherWriterScenario, ADatabaseAnotherProgramHoldsIsNotCalledCorrupted) {
    TProgram p("files-open-held");
    HWND main = StartOnPrepared(p);
    ASSERT_NE(main, nullptr);
    const std::string other = p.PathOf("Data\\Other.kpx");
    WriteWorkDatabase(other, {"In the other file"});
    HANDLE held = CreateFileA(other.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    ChooseFromMenu(p, main, FileMenuX, OpenSteps);
    ASSERT_TRUE(ChooseFileName(p, other));
    HWND box = p.WaitDialog();
    ASSERT_NE(box, nullptr);
    const std::string said = ChildTexts(box);
    EXPECT_EQ(said.find("corrupted"), std::string::npos) << said;
    EXPECT_NE(said.find("another program may be holding it open"), std::string::npos) << said;
    Key(p, VK_RETURN);
    EXPECT_EQ(TextOf(main), "Qelvo v1.1 - ActualData.kpx");
    CloseHandle(held);

    ChooseFromMenu(p, main, FileMenuX, OpenSteps);
    ASSERT_TRUE(ChooseFileName(p, other));
    EXPECT_TRUE(WaitUntil([&] { return TextOf(main) == "Qelvo v1.1 - Other.kpx" + std::string(NotAutoSavedNote); }));
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
    EXPECT_EQ(TitlesIn(other), std::vector<std::string>{"In the other file"});
}

// After a save found the database changed on disk and the user answered
// No ("keep it and save the tasks shown under another name"), the save
// dialog offered the very file the user had chosen to keep: Enter and the
// replace question's Yes wrote over it. The dialog now offers a name of
// its own beside it.
TEST(OtherWriterScenario, NoToReplacingAChangedFileOffersAnotherName) {
    TProgram p("mend-more-save-as");
    WriteWorkDatabase(p.DatabasePath(), {"Mine"});
    p.Start();
    HWND main = p.Main();
    ASSERT_NE(main, nullptr);
    AddTask(p, "Added here");
    // Another writer changes the file.
    WriteWorkDatabase(p.DatabasePath(), {"Theirs"});
    Key(p, 'S', Ctrl);
    ASSERT_TRUE(Answer(p, "was changed by another program", "&No"));
    HWND dialog = p.WaitDialog();
    ASSERT_NE(dialog, nullptr) << "no save dialog";
    const std::vector<HWND> edits = ChildrenOfClass(dialog, "Edit");
    ASSERT_FALSE(edits.empty());
    const std::string offered = TextOf(edits.front());
    EXPECT_EQ(offered, "ActualData (2).kpx");
    // Taken as offered, the copy goes beside the kept file.
    Key(p, VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }));
    EXPECT_EQ(TitlesIn(p.DatabasePath()), std::vector<std::string>{"Theirs"});
    std::vector<std::string> copied = TitlesIn(p.PathOf("Data\\ActualData (2).kpx"));
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, (std::vector<std::string>{"Added here", "Mine"}));
    // With the tasks saved in the copy, the exit leaves the kept file alone.
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
    EXPECT_EQ(TitlesIn(p.DatabasePath()), std::vector<std::string>{"Theirs"});
}

namespace {

// A point of a window's caption bar, left of its buttons.
POINT CaptionOf(HWND w, bool nearRight) {
    const RECT r = RectOf(w);
    const int y = r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    return {nearRight ? r.right - 120 : r.left + 120, y};
}

} // namespace

TEST(OtherWriterScenario, TwoCopiesOnOneDatabaseNeverOverwriteEachOtherUnasked) {
    TProgram a("conflict-a");
    TProgram b("conflict-b");
    WriteEmptyDatabase(a.DatabasePath());
    // B opens A's database, from a window placed at the top left (A is
    // centred, so each caption stays in reach).
    WriteFile(b.SettingsPath(), "[Form]\r\nLeft=4\r\nTop=4\r\n[Options]\r\nDefault Database Tasks=" + a.DatabasePath() +
                                    "\r\n");
    a.Start();
    HWND mainA = a.Main();
    ASSERT_NE(mainA, nullptr);
    b.Start();
    HWND mainB = b.Main();
    ASSERT_NE(mainB, nullptr);
    // A database away from B's own folder: B's caption says where it is.
    EXPECT_EQ(TextOf(mainB), "Qelvo v1.1 - " + a.DatabasePath());
    AddTask(b, "From B");
    Click(a, CaptionOf(mainA, true));
    ASSERT_TRUE(BecomesForeground(mainA)) << "A did not come forward";
    AddTask(a, "From A");
    Key(a, 'Q', Ctrl);
    EXPECT_EQ(a.WaitExit(), 0);
    EXPECT_EQ(TitlesIn(a.DatabasePath()), TTitles{"From A"});

    // B's save finds the file changed and asks; Cancel writes nothing.
    Click(b, CaptionOf(mainB, false));
    ASSERT_TRUE(BecomesForeground(mainB)) << "B did not come forward";
    const char* changed = "was changed by another program";
    Key(b, 'Q', Ctrl);
    ASSERT_TRUE(Answer(b, changed, "Cancel"));
    EXPECT_TRUE(b.Running());
    EXPECT_EQ(TitlesIn(a.DatabasePath()), TTitles{"From A"});
    // No keeps A's file and saves B's tasks under another name.
    Key(b, 'Q', Ctrl);
    ASSERT_TRUE(Answer(b, changed, "&No"));
    const std::string copy = b.PathOf("FromB.kpx");
    ASSERT_TRUE(SaveDialogAnswer(b, copy));
    EXPECT_EQ(b.WaitExit(), 0);
    EXPECT_EQ(TitlesIn(a.DatabasePath()), TTitles{"From A"});
    EXPECT_EQ(TitlesIn(copy), TTitles{"From B"});
}

namespace {

// Another program acting on the database at moments of a load or save, in the
// order given, on a thread of the test: at each moment it runs the act,
// then lets the program go on. A moment the save does not reach within
// the bound is passed by, its act and those after it not run.
class TActsAtMoments {
public:
    struct TAct {
        std::string Moment;
        std::function<bool()> Act;
    };
    TActsAtMoments(const std::string& prefix, std::vector<TAct> acts) : FActs(std::move(acts)) {
        for (const TAct& act : FActs) {
            FReached.push_back(CreateEventA(nullptr, FALSE, FALSE, (prefix + "-" + act.Moment + "-reached").c_str()));
            FGo.push_back(CreateEventA(nullptr, TRUE, FALSE, (prefix + "-" + act.Moment + "-go").c_str()));
        }
        FThread = std::thread([this] {
            for (size_t i = 0; i < FActs.size(); ++i) {
                if (WaitForSingleObject(FReached[i], WaitBound) != WAIT_OBJECT_0) break;
                FDone.push_back(FActs[i].Act());
                SetEvent(FGo[i]);
            }
            for (HANDLE go : FGo) SetEvent(go);
        });
    }
    ~TActsAtMoments() {
        Done();
        for (HANDLE h : FReached) CloseHandle(h);
        for (HANDLE h : FGo) CloseHandle(h);
    }
    TActsAtMoments(const TActsAtMoments&) = delete;
    TActsAtMoments& operator=(const TActsAtMoments&) = delete;

    // Each act run, in order, with whether it did what it meant to.
    const std::vector<bool>& Done() {
        if (FThread.joinable()) FThread.join();
        return FDone;
    }

private:
    std::vector<TAct> FActs;
    std::vector<HANDLE> FReached, FGo;
    std::vector<bool> FDone;
    std::thread FThread;
};

// Another writer, on a thread of the test: waits until the program has
// reached a moment (Moment: "load-read" or "save-before-replace"), renames
// its version (a database of the task Theirs) over Path, and lets the
// program go on.
class TOtherWriter {
public:
    TOtherWriter(const std::string& prefix, const std::string& moment, const std::string& path,
                 const std::string& theirs)
        : FActs(prefix, {{moment, [side = Beside(path, theirs), path] {
                              return MoveFileExA(side.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
                          }}}) {}

    // Whether the version was put in place (false when the program never
    // reached the moment within the bound).
    bool Acted() { return FActs.Done() == std::vector<bool>{true}; }

private:
    // Their version written beside Path.
    static std::string Beside(const std::string& path, const std::string& theirs) {
        WriteWorkDatabase(path + ".theirs", {theirs});
        return path + ".theirs";
    }
    TActsAtMoments FActs;
};

// Another program that writes its version over the file in place (the
// tests' own Windows tool, "wintool rewrite") once the program has
// reached a moment (Moment: "save-before-replace", between the save's
// check and its move aside), putting the file's last-write time back as
// it was when KeepTime (as tools that restore times do; on FAT a write
// within the same two seconds looks the same).
class TInPlaceWriter {
public:
    TInPlaceWriter(const std::string& prefix, const std::string& moment, const std::string& path,
                   const std::string& theirs, bool keepTime)
        : FReached(CreateEventA(nullptr, FALSE, FALSE, (prefix + "-" + moment + "-reached").c_str())),
          FGo(CreateEventA(nullptr, TRUE, FALSE, (prefix + "-" + moment + "-go").c_str())), FSide(path + ".theirs") {
        WriteFile(FSide, theirs);
        char self[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string tool = self;
        tool = tool.substr(0, tool.find_last_of('\\') + 1) + "wintool.exe";
        std::string command = "\"" + tool + "\" rewrite \"" + path + "\" \"" + FSide + "\" " + prefix + "-" + moment +
                              " " + std::to_string(WaitBound) + (keepTime ? " keeptime" : "");
        STARTUPINFOA si{};
        si.cb = sizeof si;
        if (CreateProcessA(tool.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &FTool)) {
            CloseHandle(FTool.hThread);
        } else {
            ADD_FAILURE() << "cannot start " << tool << " (error " << GetLastError() << ")";
            FTool.hProcess = nullptr;
        }
    }
    ~TInPlaceWriter() {
        Wrote();
        CloseHandle(FReached);
        CloseHandle(FGo);
    }
    TInPlaceWriter(const TInPlaceWriter&) = delete;
    TInPlaceWriter& operator=(const TInPlaceWriter&) = delete;

    // Whether the tool wrote its version (false when the program never
    // reached the moment within the bound, or the file could not be
    // written).
    bool Wrote() {
        if (FTool.hProcess) {
            if (WaitForSingleObject(FTool.hProcess, 2 * WaitBound) != WAIT_OBJECT_0)
                TerminateProcess(FTool.hProcess, 3);
            DWORD code = 3;
            GetExitCodeProcess(FTool.hProcess, &code);
            FWrote = code == 0;
            CloseHandle(FTool.hProcess);
            FTool.hProcess = nullptr;
            DeleteFileA(FSide.c_str());
        }
        return FWrote;
    }

private:
    HANDLE FReached;
    HANDLE FGo;
    const std::string FSide;  // their version, beside the file
    PROCESS_INFORMATION FTool{};
    bool FWrote = false;
};

} // namespace

TEST(OtherWriterScenario, AVersionRenamedOverOrWrittenIntoTheDatabaseDuringALoadOrSaveIsNeverReplacedUnasked) {
    TProgram p("other-writer");
    const std::string db = p.DatabasePath();
    WriteWorkDatabase(db, {"Ours"});
    const std::string prefix = "qelvo-e2e-other-writer-" + std::to_string(GetCurrentProcessId());
    TEnvironmentScope moments("QELVO_FILE_MOMENTS", prefix);
    const char* changed = "was changed by another program";

    // Their version comes once the start has read ours: the window shows
    // ours, and the first save asks before it replaces theirs.
    HWND main = nullptr;
    {
        TOtherWriter atLoad(prefix, "load-read", db, "Theirs at the start");
        p.Start();
        main = p.Main();
        ASSERT_TRUE(atLoad.Acted()) << "the start never reached the moment after its read";
    }
    ASSERT_NE(main, nullptr);
    AddTask(p, "Mine");
    Key(p, 'S', Ctrl);
    ASSERT_TRUE(Answer(p, changed, "Cancel"));
    EXPECT_EQ(TitlesIn(db), TTitles{"Theirs at the start"});
    Key(p, 'S', Ctrl);
    ASSERT_TRUE(Answer(p, changed, "&Yes"));
    EXPECT_TRUE(WaitUntil([&] { return TitlesIn(db) == TTitles{"Ours", "Mine"}; }));

    // Their version comes at a later moment of a save: once the save has
    // written its new file beside the old, right before the replace; once
    // it has moved the old file aside (their version takes the free
    // name); once it has found the file moved aside the one it read, and
    // its new file is about to take the name. Asked each time, Cancel
    // keeps theirs and leaves nothing of the save behind; Yes saves.
    TTitles mine = {"Ours", "Mine"};
    for (const char* moment : {"save-replacing", "save-moved-aside", "save-before-replace"}) {
        SCOPED_TRACE(moment);
        mine.push_back(std::string("Mine at ") + moment);
        AddTask(p, mine.back());
        const std::string theirs = std::string("Theirs at ") + moment;
        {
            TOtherWriter other(prefix, moment, db, theirs);
            Key(p, 'S', Ctrl);
            ASSERT_TRUE(other.Acted()) << "the save never reached the moment";
        }
        ASSERT_TRUE(Answer(p, changed, "Cancel"));
        EXPECT_EQ(TitlesIn(db), TTitles{theirs});
        EXPECT_EQ(FolderFileNames(p.PathOf("Data")), TTitles{"ActualData.kpx"}) << "a save's leftovers stayed";
        if (moment == std::string("save-before-replace")) break;
        Key(p, 'S', Ctrl);
        ASSERT_TRUE(Answer(p, changed, "&Yes"));
        EXPECT_TRUE(WaitUntil([&] { return TitlesIn(db) == mine; }));
    }
    Key(p, 'S', Ctrl);
    ASSERT_TRUE(Answer(p, changed, "&Yes"));
    EXPECT_TRUE(WaitUntil([&] { return TitlesIn(db) == mine; }));

    // Another program writes its change over the file in place between
    // the save's check and its move aside, bytes of the same size, and
    // puts the file's last-write time back: the same file, size and time
    // as the check read, which the save took for the file it read and
    // replaced, their change gone without a question. Asked now, Cancel
    // keeps theirs; Yes saves. The same with the time as their write left
    // it.
    for (const bool keepTime : {true, false}) {
        SCOPED_TRACE(keepTime ? "their time put back" : "their time as written");
        mine.push_back(keepTime ? "Mine at the rewrite, time put back" : "Mine at the rewrite");
        AddTask(p, mine.back());
        std::string theirs = ReadFile(db);
        const size_t at = theirs.find("Ours");
        ASSERT_NE(at, std::string::npos);
        theirs.replace(at, 4, "Also");
        {
            TInPlaceWriter other(prefix, "save-before-replace", db, theirs, keepTime);
            Key(p, 'S', Ctrl);
            ASSERT_TRUE(other.Wrote()) << "the save never reached the moment, or the file could not be written";
        }
        ASSERT_TRUE(Answer(p, changed, "Cancel")) << "their change was not asked about: " << TextOf(main);
        EXPECT_TRUE(ReadFile(db) == theirs) << "their change was written over";
        EXPECT_EQ(FolderFileNames(p.PathOf("Data")), TTitles{"ActualData.kpx"}) << "a save's leftovers stayed";
        if (!keepTime) break;
        Key(p, 'S', Ctrl);
        ASSERT_TRUE(Answer(p, changed, "&Yes"));
        EXPECT_TRUE(WaitUntil([&] { return TitlesIn(db) == mine; }));
    }

    // The exit asks as well; Yes replaces their version with the tasks shown.
    Key(p, 'Q', Ctrl);
    ASSERT_TRUE(Answer(p, changed, "&Yes"));
    EXPECT_EQ(p.WaitExit(), 0);
    EXPECT_EQ(TitlesIn(db), mine);
}

// With auto-save every minute and the file changed by another program,
// the caption counted "Saving Database in 15 ... 2 seconds" and fell back
// with nothing saved and no word until Ctrl+S or the exit. The file is
// still left alone, and the caption now says it was not saved and why;
// Ctrl+S asks and, answered Yes, saves and takes the word away.
TEST(OtherWriterScenario, AnAutoSaveThatLeavesAFileAnotherProgramChangedSaysSo) {
    TProgram p("other-writer-autosave");
    WriteWorkDatabase(p.DatabasePath(), {"Mine"});
    WriteFile(p.SettingsPath(), "[Options]\r\nMinToTrayC=0\r\nAutoSave=1\r\nAutoSave Interval=1\r\n");
    // The first auto-save comes some twenty seconds after the start; one
    // that comes before the other program writes saves the tasks as read,
    // and the next minute's finds the file changed.
    TEnvironmentScope shift("QELVO_CLOCK_SHIFT", ShiftToSecond(40));
    p.Start();
    HWND main = p.Main();
    ASSERT_NE(main, nullptr);
    // The other program writes while no auto-save counts down (a start
    // slowed past the first one's moment), never in the middle of a save.
    const auto countsDown = [&] { return TextOf(main).find("[Saving Database in") != std::string::npos; };
    ASSERT_TRUE(WaitUntil([&] { return !countsDown(); }, 30000)) << TextOf(main);
    WriteWorkDatabase(p.DatabasePath(), {"Theirs"});
    const std::string theirs = ReadFile(p.DatabasePath());

    const auto saysLeft = [&] { return TextOf(main).find("changed by another program") != std::string::npos; };
    EXPECT_TRUE(WaitUntil(saysLeft, 75000)) << "the auto-save left the file without a word: " << TextOf(main);
    EXPECT_EQ(ReadFile(p.DatabasePath()), theirs) << "the auto-save wrote over the other program's work";
    EXPECT_NE(TextOf(main).find("Ctrl+S"), std::string::npos) << TextOf(main);

    Key(p, 'S', Ctrl);
    ASSERT_TRUE(Answer(p, "was changed by another program", "&Yes"));
    EXPECT_TRUE(WaitUntil([&] { return TextOf(main).find("[Last Save at") != std::string::npos && !saysLeft(); }))
        << TextOf(main);
    EXPECT_EQ(TitlesIn(p.DatabasePath()), TTitles{"Mine"});
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
}

namespace {

// The names of the files in the folder, on one line.
std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// What the message box that is up says ("" when none is).
std::string BoxText(const TProgram& p) {
    const HWND box = p.WaitDialog(0);
    return box ? ChildTexts(box) : std::string();
}

// The moments of a save, in their order, up to the one where its file is
// written.
const std::vector<std::string> SaveMoments = {"save-started",      "save-temp-written", "save-closed",
                                              "save-before-replace", "save-moved-aside", "save-replacing",
                                              "save-in-place",     "save-written"};

} // namespace

// A synchronising tool set the database read-only while a save ran and
// cleared the flag by the file's name later. The save had moved the old
// file aside (a read-only file may be renamed) and could not delete it,
// without a word; from then on every save linked that file to more
// "(recovered N)" copies without removing it and showed the box about a
// save cut short again, taller with each copy. Now the save removes the
// file it moved aside, read-only or not, and the new file keeps the flag
// the tool set until the tool clears it; nothing is left beside the
// database and nothing is said. A tool that would hold the file aside
// open when the save removes it is refused it, and nothing stays. Then
// the flag comes and goes at random moments of 20 saves: each
// time the folder holds the database alone, with the flag the tool gave
// it last, and the tasks of every save that was not refused (a save
// refused because the file was read-only when it began says so).
TEST(OtherWriterScenario, AReadOnlyFlagSetDuringASaveLeavesNothingAsideAndStaysUntilCleared) {
    TProgram p("other-writer-read-only");
    const std::string db = p.DatabasePath();
    WriteWorkDatabase(db, {"Ours"});
    const std::string prefix = "qelvo-e2e-read-only-" + std::to_string(GetCurrentProcessId());
    TEnvironmentScope moments("QELVO_FILE_MOMENTS", prefix);
    p.Start();
    HWND main = p.Main();
    ASSERT_NE(main, nullptr);
    TTitles titles = {"Ours"};
    const auto onlyTheDatabase = [&] { return FolderFileNames(p.PathOf("Data")) == TTitles{"ActualData.kpx"}; };
    {
        SCOPED_TRACE("set before the old file goes aside, cleared after the save");
        titles.push_back("Mine 1");
        AddTask(p, titles.back());
        {
            TActsAtMoments tool(prefix, {{"save-before-replace", [&] { return test::SetFileReadOnly(db, true); }}});
            Key(p, 'S', Ctrl);
            ASSERT_EQ(tool.Done(), std::vector<bool>{true});
        }
        EXPECT_TRUE(p.NoDialogFor(200));
        EXPECT_EQ(TitlesIn(db), titles);
        EXPECT_TRUE(test::FileIsReadOnly(db)) << "the flag the tool set was dropped";
        EXPECT_TRUE(onlyTheDatabase()) << Listed(FolderFileNames(p.PathOf("Data")));
        ASSERT_TRUE(test::SetFileReadOnly(db, false));
        for (int save = 2; save <= 4; ++save) {
            titles.push_back("Mine " + std::to_string(save));
            AddTask(p, titles.back());
            Key(p, 'S', Ctrl);
            EXPECT_TRUE(p.NoDialogFor(200)) << "save " << save << ": " << BoxText(p);
            EXPECT_EQ(TitlesIn(db), titles);
            EXPECT_FALSE(test::FileIsReadOnly(db));
            EXPECT_TRUE(onlyTheDatabase()) << Listed(FolderFileNames(p.PathOf("Data")));
            while (HWND box = p.WaitDialog(0)) {
                Key(p, VK_RETURN);
                WaitUntil([&] { return !IsWindow(box); });
            }
        }
    }
    {
        SCOPED_TRACE("the file aside, which a tool would hold when the save removes it");
        // The save holds the file it moved aside, sharing no removal, from
        // the move to the removal: a tool that would open it meanwhile
        // sharing no removal (to upload it) is refused, and nothing stays.
        const auto refusedTheAside = [&] {
            for (const std::string& name : FolderFileNames(p.PathOf("Data"))) {
                if (name.size() < 6 || name.compare(name.size() - 6, 6, ".aside") != 0) continue;
                const HANDLE h = CreateFileA(p.PathOf("Data\\" + name).c_str(), GENERIC_READ,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
                if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
                CloseHandle(h);
                return false;
            }
            return false;
        };
        titles.push_back("Mine 5");
        AddTask(p, titles.back());
        {
            TActsAtMoments tool(prefix, {{"save-in-place", refusedTheAside}});
            Key(p, 'S', Ctrl);
            ASSERT_EQ(tool.Done(), std::vector<bool>{true}) << "the tool took the file aside from the save";
        }
        EXPECT_TRUE(p.NoDialogFor(200)) << BoxText(p);
        EXPECT_EQ(TitlesIn(db), titles);
        EXPECT_TRUE(onlyTheDatabase()) << Listed(FolderFileNames(p.PathOf("Data")));
    }
    {
        const unsigned seed = unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
        SCOPED_TRACE("set and cleared at random moments, seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const auto pick = [&random](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
        TTitles saved = titles;
        bool flagged = false;  // as the tool left it last
        for (int round = 1; round <= 20; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            titles.push_back("Round " + std::to_string(round));
            AddTask(p, titles.back());
            // The tool's acts in this save: the flag each sets, where.
            std::vector<TActsAtMoments::TAct> acts;
            std::vector<bool> sets;
            const auto act = [&](size_t moment, bool readOnly) {
                acts.push_back({SaveMoments[moment], [&db, readOnly] { return test::SetFileReadOnly(db, readOnly); }});
                sets.push_back(readOnly);
            };
            // Set when the save begins, it is refused; cleared before the
            // save or at its start, it is not.
            size_t next = 0;
            if (flagged) {
                const size_t when = pick(3);
                if (when == 0) {
                    ASSERT_TRUE(test::SetFileReadOnly(db, false));
                    flagged = false;
                } else if (when == 1) {
                    act(0, false);
                    next = 1;
                }
            }
            bool refused = flagged && acts.empty();
            if (!refused) {
                // Set at one moment of the save or none, then cleared at a
                // later one, after it, or in a later round.
                const size_t setAt = next + pick(SaveMoments.size() - next + 1);
                if (setAt < SaveMoments.size()) {
                    act(setAt, true);
                    refused = setAt == 0;
                    const size_t clearAt = setAt + 1 + pick(SaveMoments.size() - setAt + 1);
                    if (!refused && clearAt < SaveMoments.size()) act(clearAt, false);
                }
            }
            std::string planned;
            for (size_t i = 0; i < acts.size(); ++i) planned += (sets[i] ? " set at " : " cleared at ") + acts[i].Moment;
            SCOPED_TRACE("the tool" + (planned.empty() ? std::string(" does nothing") : planned));
            std::vector<bool> done;
            {
                TActsAtMoments tool(prefix, acts);
                Key(p, 'S', Ctrl);
                done = tool.Done();
            }
            if (refused)
                ASSERT_TRUE(Answer(p, "The database could not be saved to: ", "OK"));
            else
                EXPECT_TRUE(p.NoDialogFor(200)) << BoxText(p);
            ASSERT_EQ(done.size(), acts.size()) << "the save never came to a moment";
            // An act the name had no file for (the file was aside) the
            // tool does again once the save is done.
            if (!sets.empty()) {
                flagged = sets.back();
                if (!done.back()) {
                    EXPECT_TRUE(test::SetFileReadOnly(db, flagged));
                }
            }
            if (!refused) saved = titles;
            EXPECT_EQ(TitlesIn(db), saved);
            EXPECT_EQ(test::FileIsReadOnly(db), flagged) << "the flag the tool gave the file last";
            EXPECT_TRUE(onlyTheDatabase()) << Listed(FolderFileNames(p.PathOf("Data")));
        }
        test::SetFileReadOnly(db, false);
        Key(p, 'S', Ctrl);
        EXPECT_TRUE(p.NoDialogFor(200)) << BoxText(p);
        EXPECT_EQ(TitlesIn(db), titles);
    }
    Key(p, 'Q', Ctrl);
    EXPECT_EQ(p.WaitExit(), 0);
    EXPECT_TRUE(onlyTheDatabase()) << Listed(FolderFileNames(p.PathOf("Data")));
}

} // namespace qelvo::e2e
