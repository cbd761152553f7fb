// The shell's captions, auto-save clock, saving, close/exit decisions and
// the hot key.
#include <gtest/gtest.h>

#include "AppLogicTest.h"
#include "app/logic/AppMessages.h"
#include "app/logic/MainShell.h"
#include "app/logic/WriteFailure.h"
#include "data/uDataMan.h"
#include "gcl/rtl/Files.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#ifdef _WIN32
#include "gcl/rtl/WinApi.h"
#else
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace qelvo {
namespace {

double At(int h, int m, int s) {
    return gcl::EncodeDate(2025, 3, 5) + gcl::EncodeTime(h, m, s, 0);
}

// Data as a database of 20,000 tasks (a save long enough for another
// writer to act in), saved to File: the stamp of what the save wrote.
TFileStamp SaveManyTasks(TuData& data, const std::string& file) {
    data.DbId = "d_id-0000000001";
    for (int i = 0; i < 20000; ++i) test::AddTask(data, "Task " + std::to_string(i));
    const TSaveResult r = SaveDatabase(data, file, At(9, 0, 0));
    EXPECT_TRUE(r.Saved);
    return r.Stamp;
}

TEST(MainShell, Captions) {
    test::TProgramFolder app;
    const std::string file = app.Dir() + "Data" + gcl::PathDelim + "ActualData.kpx";
    EXPECT_EQ("Qelvo v1.1 - ActualData.kpx", FileCaption(file));
    // A database away from the program's folder is named in full.
    const std::string away = std::string("C:") + gcl::PathDelim + "Data" + gcl::PathDelim + "ActualData.kpx";
    EXPECT_EQ("Qelvo v1.1 - " + away, FileCaption(away));
    EXPECT_EQ("Qelvo v1.1 - " + away + "   [Last Save at 09:05]", LastSaveCaption(away, At(9, 5, 0)));
    EXPECT_EQ("Qelvo v1.1 - ActualData.kpx   [Last Save at 09:05]", LastSaveCaption(file, At(9, 5, 59)));
    EXPECT_EQ("Qelvo v1.1 - ActualData.kpx  [Saving Database in 15 seconds ]", CountdownCaption(file, 15));
    EXPECT_TRUE(CaptionHasCountdown(CountdownCaption(file, 3)));
    EXPECT_FALSE(CaptionHasCountdown(LastSaveCaption(file, 0)));
    EXPECT_FALSE(CaptionHasCountdown("[Saving Database in"));  // looked for after the first character
}

TEST(MainShell, AFreeCopyNameNamesNoFileBesideTheOriginal) {
    test::TempDir dir;
    const std::string file = dir.Path() + "ActualData.kpx";
    test::WriteTestFile(file, "x");
    EXPECT_EQ(dir.Path() + "ActualData (2).kpx", FreeCopyName(file));
    // Names taken (by a file or a folder) are passed over.
    test::WriteTestFile(dir.Path() + "ActualData (2).kpx", "x");
    gcl::ForceDirectories(dir.Path() + "ActualData (3).kpx");
    EXPECT_EQ(dir.Path() + "ActualData (4).kpx", FreeCopyName(file));
    // A name without an extension, and a dot in a folder's name.
    const std::string plain = dir.Path() + "v1.5" + gcl::PathDelim + "tasks";
    EXPECT_EQ(plain + " (2)", FreeCopyName(plain));
}

TEST(MainShell, AutoSaveDue) {
    TOptions o;
    o.DefaultDatabase = "a.kpx";
    o.AutoSaveInterval = 5;
    EXPECT_TRUE(AutoSaveDue(10, o, "a.kpx"));
    EXPECT_FALSE(AutoSaveDue(11, o, "a.kpx"));
    EXPECT_FALSE(AutoSaveDue(10, o, "b.kpx"));  // only the default database
    EXPECT_FALSE(AutoSaveDue(10, o, "A.kpx"));
    o.AutoSave = false;
    EXPECT_FALSE(AutoSaveDue(10, o, "a.kpx"));
    o.AutoSave = true;
    o.AutoSaveInterval = 0;  // never due
    EXPECT_FALSE(AutoSaveDue(0, o, "a.kpx"));
    o.AutoSaveInterval = -3;
    EXPECT_FALSE(AutoSaveDue(3, o, "a.kpx"));

    // The program's own options and database.
    EXPECT_FALSE(AutoSaveDue(5));  // no database yet
    TuData data;
    data.FileName = "a.kpx";
    Database = &data;
    const TOptions saved = Options;
    Options = TOptions();
    Options.DefaultDatabase = "a.kpx";
    EXPECT_TRUE(AutoSaveDue(5));
    EXPECT_FALSE(AutoSaveDue(6));
    Options = saved;
    Database = nullptr;
}

// While auto-save is on, the caption says why it leaves the open
// database, and a note replaces the one shown before rather than piling
// up after the last save's time.
TEST(MainShell, TheCaptionSaysWhyAutoSaveLeavesTheOpenDatabase) {
    TOptions o;
    o.DefaultDatabase = "a.kpx";
    EXPECT_EQ(TAutoSaveHold::None, AutoSaveHoldOf(o, "a.kpx", false, false));
    EXPECT_EQ(TAutoSaveHold::NotDefault, AutoSaveHoldOf(o, "b.kpx", false, false));
    EXPECT_EQ(TAutoSaveHold::Unread, AutoSaveHoldOf(o, "a.kpx", true, false));
    EXPECT_EQ(TAutoSaveHold::ChangedElsewhere, AutoSaveHoldOf(o, "a.kpx", false, true));
    EXPECT_EQ(TAutoSaveHold::NotWritten, AutoSaveHoldOf(o, "a.kpx", false, false, true));
    EXPECT_EQ(TAutoSaveHold::ChangedElsewhere, AutoSaveHoldOf(o, "a.kpx", false, true, true));
    // Off (or never due), it leaves every database: nothing to say.
    o.AutoSaveInterval = 0;
    EXPECT_EQ(TAutoSaveHold::None, AutoSaveHoldOf(o, "b.kpx", true, true));
    o.AutoSaveInterval = 5;
    o.AutoSave = false;
    EXPECT_EQ(TAutoSaveHold::None, AutoSaveHoldOf(o, "b.kpx", false, true));
    // A failed save is told until a save succeeds, auto-save or not.
    EXPECT_EQ(TAutoSaveHold::NotWritten, AutoSaveHoldOf(o, "b.kpx", false, false, true));
    o.AutoSave = true;
    EXPECT_EQ(TAutoSaveHold::NotWritten, AutoSaveHoldOf(o, "b.kpx", false, false, true));

    const test::TProgramFolder app;
    const std::string saved = LastSaveCaption(app.File("b.kpx"), At(9, 5, 0));
    const std::string other = CaptionWithHold(saved, TAutoSaveHold::NotDefault);
    EXPECT_EQ("Qelvo v1.1 - b.kpx   [Last Save at 09:05]  [Not auto-saved: not the default database]", other);
    EXPECT_EQ(other, CaptionWithHold(other, TAutoSaveHold::NotDefault));
    const std::string changed = CaptionWithHold(other, TAutoSaveHold::ChangedElsewhere);
    EXPECT_EQ("Qelvo v1.1 - b.kpx   [Last Save at 09:05]  [Not saved: changed by another program, Ctrl+S decides]",
              changed);
    EXPECT_EQ(saved, CaptionWithHold(changed, TAutoSaveHold::None));
    const std::string failing = CaptionWithHold(changed, TAutoSaveHold::NotWritten);
    EXPECT_EQ("Qelvo v1.1 - b.kpx   [Last Save at 09:05]  [Not saved: the file cannot be written, Ctrl+S tells why]",
              failing);
    EXPECT_EQ(saved, CaptionWithHold(failing, TAutoSaveHold::None));
    EXPECT_EQ(saved, CaptionWithHold(saved, TAutoSaveHold::None));
    // A note that names why replaces any other, and goes as they do.
    const std::string full = CaptionWithHold(failing, TAutoSaveHold::NotWritten, NotWrittenNote(gcl::TWriteFailure::DiskFull));
    EXPECT_EQ("Qelvo v1.1 - b.kpx   [Last Save at 09:05]  [Not saved: the disk is full, Ctrl+S tells more]", full);
    EXPECT_EQ(failing, CaptionWithHold(full, TAutoSaveHold::NotWritten));
    EXPECT_EQ(saved, CaptionWithHold(full, TAutoSaveHold::None));
    EXPECT_EQ(msg::NotWrittenNote, NotWrittenNote(gcl::TWriteFailure::Other));
}

// A failed save names its reason from the code its own write got; a
// commit refused (another writer's file) or a failure without a code adds
// nothing to the head and the tail.
TEST(MainShell, AFailedSaveSaysWhyFromItsCode) {
    const test::TProgramFolder app;
    const std::string file = app.File("Gone" + std::string(1, gcl::PathDelim) + "b.kpx");
    TuData data;
    data.Folders->Add("Work\xF7" "0\xF7");
    const TSaveResult result = SaveDatabase(data, file, At(9, 5, 0));
    ASSERT_FALSE(result.Saved);
    EXPECT_NE(result.Error, 0u);
    EXPECT_EQ(result.Failure, gcl::TWriteFailure::FolderMissing);
    EXPECT_EQ(result.Message, std::string(msg::SaveFailedHead) + file + "\r\n" + msg::WriteFailedFolderMissing +
                                  msg::SaveFailedTail);
    EXPECT_EQ(SaveFailedMessage(file, 0), std::string(msg::SaveFailedHead) + file + msg::SaveFailedTail);
    EXPECT_EQ(SaveFailedMessage(file, gcl::detail::CancelledError(), msg::ExitSaveFailedTail),
              std::string(msg::SaveFailedHead) + file + msg::ExitSaveFailedTail);
}

TEST(MainShell, AutoSaveClockCountsWallClockMinutes) {
    TOptions o;
    o.DefaultDatabase = "a.kpx";
    o.AutoSaveInterval = 1;
    TAutoSaveClock clock;
    // Countdown from 15 to 1 in the last seconds of the minute.
    EXPECT_FALSE(clock.Tick(At(10, 0, 44), o, "a.kpx").Countdown);
    TAutoSaveClock::TTick t = clock.Tick(At(10, 0, 45), o, "a.kpx");
    EXPECT_TRUE(t.Countdown);
    EXPECT_EQ(15, t.Seconds);
    EXPECT_FALSE(t.SaveNow);
    EXPECT_EQ(1, clock.Tick(At(10, 0, 59), o, "a.kpx").Seconds);
    // A tick that misses second 0 still counts the new minute.
    t = clock.Tick(At(10, 1, 1), o, "a.kpx");
    EXPECT_TRUE(t.SaveNow);
    EXPECT_FALSE(t.Countdown);
    EXPECT_EQ(0, clock.GetMinutes());
    // Two ticks in one minute count it once.
    o.AutoSaveInterval = 2;
    EXPECT_FALSE(clock.Tick(At(10, 2, 0), o, "a.kpx").SaveNow);
    EXPECT_FALSE(clock.Tick(At(10, 2, 0) + 0.4 / 86400, o, "a.kpx").SaveNow);
    EXPECT_EQ(1, clock.GetMinutes());
    EXPECT_TRUE(clock.Tick(At(10, 3, 0), o, "a.kpx").SaveNow);
    // Another database open: no countdown and no save.
    clock.Restart();
    for (int m = 4; m < 9; ++m) {
        const TAutoSaveClock::TTick x = clock.Tick(At(10, m, 50), o, "b.kpx");
        EXPECT_FALSE(x.Countdown || x.SaveNow);
    }
}

TEST(MainShell, SaveReportsItsResult) {
    test::TProgramFolder app;
    TuData data;
    data.DbId = "d_id-0000000001";
    data.Modified = true;
    const std::string file = app.File("db.kpx");
    TSaveResult r = SaveDatabase(data, file, At(12, 34, 0));
    EXPECT_TRUE(r.Saved);
    EXPECT_EQ("Qelvo v1.1 - db.kpx   [Last Save at 12:34]", r.Caption);
    EXPECT_FALSE(data.Modified);

    data.Modified = true;
    const std::string bad = app.File("missing-folder") + gcl::PathDelim + "db.kpx";
    r = SaveDatabase(data, bad, At(12, 35, 0));
    EXPECT_FALSE(r.Saved);
    EXPECT_EQ("", r.Caption);
    EXPECT_NE(std::string::npos, r.Message.find(bad));
    EXPECT_TRUE(data.Modified);
}

// A save that checks the file first: another writer's change (even of
// the same size) stops it before the file is replaced, and says so
// without an error text; the stamp of a save is that of the file it made.
TEST(MainShell, ASaveLeavesAFileAnotherWriterChanged) {
    test::TProgramFolder app;
    TuData data;
    data.DbId = "d_id-0000000001";
    for (int i = 0; i < 20000; ++i) {
        auto* t = new TuTask();
        t->Title = "Task " + std::to_string(i);
        data.Tasks->AddObject(t->Title, t);
    }
    const std::string file = app.File("db.kpx");
    // No file yet: nothing to replace unasked.
    const TFileStamp none = StampFile(file);
    TSaveResult r = SaveDatabase(data, file, At(9, 0, 0), &none);
    ASSERT_TRUE(r.Saved);
    EXPECT_FALSE(r.Conflict);
    EXPECT_EQ(r.Stamp, StampFile(file));
    const TFileStamp mine = r.Stamp;

    // Unchanged since: saved, by Save itself even over a file that holds
    // these very bytes (a new file takes the name).
    const gcl::TFileVersion first = gcl::FileVersionOf(file);
    data.Modified = true;
    r = SaveDatabase(data, file, At(9, 1, 0), &mine);
    EXPECT_TRUE(r.Saved);
    EXPECT_FALSE(data.Modified);
    EXPECT_NE(gcl::FileVersionOf(file), first);
    // The saves nobody asked for just then (the exit's with nothing
    // changed, the auto-save) leave such a file as it is, and are done.
    const gcl::TFileVersion second = gcl::FileVersionOf(file);
    data.Modified = true;
    r = SaveDatabase(data, file, At(9, 1, 0), &mine, true);
    EXPECT_TRUE(r.Saved);
    EXPECT_FALSE(data.Modified);
    EXPECT_EQ(r.Stamp, mine);
    EXPECT_NE(r.Caption, "");
    EXPECT_EQ(gcl::FileVersionOf(file), second);
    EXPECT_EQ(gcl::RemoveStaleTempFiles(file), 0);
    // What differs they write.
    data.Tasks->GetTask(0)->Title = "Task renamed";
    r = SaveDatabase(data, file, At(9, 1, 0), &mine, true);
    EXPECT_TRUE(r.Saved);
    EXPECT_TRUE(gcl::ReadFileBytes(file) == data.GetFileText());
    data.Tasks->GetTask(0)->Title = "Task 0";
    const TFileStamp renamed = r.Stamp;
    r = SaveDatabase(data, file, At(9, 1, 0), &renamed);
    ASSERT_TRUE(r.Saved);
    ASSERT_EQ(r.Stamp, mine);

    std::string other = gcl::ReadFileBytes(file);
    other[other.size() / 2] ^= 1;
    for (const std::string& theirs : {other, other + "more"}) {
        ASSERT_TRUE(gcl::WriteFileAtomic(file, theirs.data(), theirs.size()));
        data.Modified = true;
        r = SaveDatabase(data, file, At(9, 2, 0), &mine);
        EXPECT_FALSE(r.Saved);
        EXPECT_TRUE(r.Conflict);
        EXPECT_EQ("", r.Message);
        EXPECT_EQ("", r.Caption);
        EXPECT_TRUE(data.Modified);
        EXPECT_TRUE(gcl::ReadFileBytes(file) == theirs);
        EXPECT_EQ(gcl::RemoveStaleTempFiles(file), 0);
    }
    // Saved without the check (the user said so): replaced.
    r = SaveDatabase(data, file, At(9, 3, 0));
    EXPECT_TRUE(r.Saved);
    EXPECT_EQ(r.Stamp, StampFile(file));
    EXPECT_TRUE(gcl::ReadFileBytes(file) == data.GetFileText());
}

// Another writer that puts its own version of the database in place of
// the file, as a rename over it does, at one moment of a load or a save.
class TOtherWriterAt final : public IFileMoments {
public:
    TOtherWriterAt(TFileMoment moment, std::string theirs) : FMoment(moment), FTheirs(std::move(theirs)) {}
    void Reached(TFileMoment moment, const std::string& fileName) override {
        if (moment != FMoment || Acted) return;
        Acted = true;
        EXPECT_TRUE(gcl::WriteFileAtomic(fileName, FTheirs.data(), FTheirs.size()));
    }
    bool Acted = false;

private:
    const TFileMoment FMoment;
    const std::string FTheirs;
};

// Another writer's version put in place of the database while the save
// writes its own, however late: up to the moment the new file takes the
// old one's name, after the save's last look at it, it is seen, and
// their file stays (the new one goes). The same bytes put back in place
// (a synchronising tool writing the file again) replace nobody's work:
// saved.
TEST(MainShell, ASaveSeesAnotherWriterUpToTheReplace) {
    for (const TFileMoment moment : {TFileMoment::SaveBeforeReplace, TFileMoment::SaveReplacing}) {
        SCOPED_TRACE(static_cast<int>(moment));
        test::TProgramFolder app;
        TuData data;
        const std::string file = app.File("db.kpx");
        const TFileStamp mine = SaveManyTasks(data, file);
        TSaveResult r;
        const std::string mineBytes = gcl::ReadFileBytes(file);
        test::AddTask(data, "Mine");
        data.Modified = true;
        std::string theirs = mineBytes;
        theirs[theirs.size() / 2] ^= 1;
        const auto saveMeeting = [&](const std::string& version) {
            TOtherWriterAt other(moment, version);
            gcl::ServiceOverride<IFileMoments> use(FileMoments, other);
            const TSaveResult result = SaveDatabase(data, file, At(9, 1, 0), &mine);
            EXPECT_TRUE(other.Acted);
            return result;
        };
        r = saveMeeting(theirs);
        EXPECT_FALSE(r.Saved);
        EXPECT_TRUE(r.Conflict);
        EXPECT_EQ("", r.Message);
        EXPECT_TRUE(data.Modified);
        EXPECT_TRUE(gcl::ReadFileBytes(file) == theirs);
        EXPECT_EQ(test::FileNamesIn(app.Dir()), std::set<std::string>{"db.kpx"});

        ASSERT_TRUE(gcl::WriteFileAtomic(file, mineBytes.data(), mineBytes.size()));
        r = saveMeeting(mineBytes);
        EXPECT_TRUE(r.Saved);
        EXPECT_FALSE(r.Conflict);
        EXPECT_TRUE(gcl::ReadFileBytes(file) == data.GetFileText());
        EXPECT_EQ(test::FileNamesIn(app.Dir()), std::set<std::string>{"db.kpx"});
    }
}

// Another program at the database at one moment of a save: a
// synchronising tool that sets it read-only, or one that holds the file
// the save moved aside open, sharing no removal (uploading it), until
// the test lets go.
class TToolAt final : public IFileMoments {
public:
    enum class TAct { SetReadOnly, HoldAside };
    TToolAt(TFileMoment moment, TAct act, const std::string& folder) : FMoment(moment), FAct(act), FFolder(folder) {}
    void Reached(TFileMoment moment, const std::string& fileName) override {
        if (moment != FMoment) return;
        if (FAct == TAct::SetReadOnly) {
            test::SetFileReadOnly(fileName, true);
            return;
        }
        for (const std::string& name : test::FileNamesIn(FFolder))
            if (gcl::ExtractFileExt(name) == ".aside") {
                Aside = FFolder + name;
                Held = std::make_unique<test::THeldFile>(Aside);
            }
    }
    std::string Aside;
    std::unique_ptr<test::THeldFile> Held;

private:
    const TFileMoment FMoment;
    const TAct FAct;
    const std::string FFolder;
};

// A synchronising tool set the database read-only while a save ran: the
// file the save moved aside stayed for good, and the flag was gone from
// the new file. The save now removes the file aside and keeps the flag,
// and the next save is refused as for any read-only file until the flag
// is cleared. A file aside another program holds open when the save
// would remove it is reported by that save (the message names it) and
// removed by the next one; none of it is a version to keep.
TEST(MainShell, ASaveKeepsAReadOnlyFlagSetMeanwhileAndLeavesNothingAside) {
    test::TProgramFolder app;
    TuData data;
    const std::string file = app.File("db.kpx");
    TFileStamp stamp = SaveManyTasks(data, file);
    gcl::TakeRecoveredCopies();
    const auto save = [&](TToolAt& tool, const std::string& title) {
        test::AddTask(data, title);
        data.Modified = true;
        gcl::ServiceOverride<IFileMoments> use(FileMoments, tool);
        const TSaveResult r = SaveDatabase(data, file, At(9, 1, 0), &stamp);
        if (r.Saved) stamp = r.Stamp;
        return r;
    };
    TToolAt setting(TFileMoment::SaveBeforeReplace, TToolAt::TAct::SetReadOnly, app.Dir());
    TSaveResult r = save(setting, "Mine 1");
    EXPECT_TRUE(r.Saved) << r.Message;
    EXPECT_EQ(r.LeftAside, "");
    EXPECT_TRUE(test::FileIsReadOnly(file));
    EXPECT_TRUE(gcl::ReadFileBytes(file) == data.GetFileText());
    EXPECT_EQ(test::FileNamesIn(app.Dir()), std::set<std::string>{"db.kpx"});
    TToolAt none(TFileMoment::LoadStarted, TToolAt::TAct::SetReadOnly, app.Dir());
    r = save(none, "Mine 2");
    EXPECT_FALSE(r.Saved);
    EXPECT_NE(r.Message.find(msg::SaveFailedHead), std::string::npos) << r.Message;
    test::SetFileReadOnly(file, false);

    TToolAt holding(TFileMoment::SaveInPlace, TToolAt::TAct::HoldAside, app.Dir());
    r = save(holding, "Mine 3");
    EXPECT_TRUE(r.Saved) << r.Message;
#ifdef _WIN32
    // The save holds the file aside, sharing no removal, until it has
    // removed it: the tool is refused it, and nothing is left.
    ASSERT_TRUE(holding.Held);
    EXPECT_FALSE(holding.Held->Held()) << "the tool took the file aside from the save";
    EXPECT_EQ(r.LeftAside, "");
    EXPECT_EQ(test::FileNamesIn(app.Dir()), std::set<std::string>{"db.kpx"});
    // (Where the save could not hold it so, the message reads:)
    holding.Aside = app.File("db.kpx.1-2.aside");
    r.LeftAside = holding.Aside;
#else
    ASSERT_TRUE(holding.Held && holding.Held->Held());
    EXPECT_EQ(r.LeftAside, holding.Aside);
#endif
    EXPECT_EQ(LeftAsideMessage(file, r.LeftAside),
              "The database was saved to: " + file + "\r\nThe earlier version it set aside, " + holding.Aside +
                  ", could not be removed yet: another program holds it open. Qelvo removes it at a save after that "
                  "program lets it go; nothing was lost.");
#ifndef _WIN32
    EXPECT_TRUE(gcl::FileExists(holding.Aside));
    EXPECT_FALSE(gcl::HasFileMovedAside(file));
#endif
    holding.Held.reset();
    r = save(none, "Mine 4");
    EXPECT_TRUE(r.Saved) << r.Message;
    EXPECT_EQ(r.LeftAside, "");
    EXPECT_TRUE(gcl::ReadFileBytes(file) == data.GetFileText());
    EXPECT_EQ(test::FileNamesIn(app.Dir()), std::set<std::string>{"db.kpx"});
    EXPECT_EQ(RecoveredCopiesNote(), "");
}

// Each version kept had a paragraph of its own in one box: thirty made it
// taller than the screen, with its button out of reach. The note names
// a few versions of a database and counts the rest with their folder,
// and names two databases and counts the others.
TEST(MainShell, TheNoteOfKeptVersionsNamesAFewAndCountsTheRest) {
    test::TProgramFolder app;
    gcl::TakeRecoveredCopies();
    const auto keep = [&app](const std::string& name, int versions) {
        const std::string file = app.File(name);
        test::WriteTestFile(file, "the file there");
        for (int i = 0; i < versions; ++i)
            test::WriteTestFile(gcl::detail::AsideTempName(file, 1, 930000000 + i), "version " + std::to_string(i));
        EXPECT_EQ(gcl::RecoverCutShortSave(file, 0).Kept.size(), size_t(versions));
        return file;
    };
    const std::string tail = "\r\nOpen them with File > Open to see their tasks; Qelvo leaves them there.";
    const std::string one = keep("one.kpx", 1);
    EXPECT_EQ(RecoveredCopiesNote(), "A save of: " + one +
                                         " was cut short and left another version of it. That version is kept as: " +
                                         app.File("one (recovered).kpx") +
                                         "\r\nOpen it with File > Open to see its tasks; Qelvo leaves it there.");
    const std::string four = keep("four.kpx", 4);
    EXPECT_EQ(RecoveredCopiesNote(), "Saves of: " + four +
                                         " were cut short and left 4 other versions of it, kept beside it as:"
                                         "\r\nfour (recovered).kpx\r\nfour (recovered 2).kpx"
                                         "\r\nfour (recovered 3).kpx\r\nfour (recovered 4).kpx" +
                                         tail);
    const std::string thirty = keep("thirty.kpx", 30);
    EXPECT_EQ(RecoveredCopiesNote(), "Saves of: " + thirty +
                                         " were cut short and left 30 other versions of it, kept beside it as:"
                                         "\r\nthirty (recovered).kpx\r\nthirty (recovered 2).kpx"
                                         "\r\nthirty (recovered 3).kpx\r\nand 27 more in " +
                                         gcl::ExcludeTrailingPathDelimiter(app.Dir()) + tail);
    EXPECT_EQ(RecoveredCopiesNote(), "") << "told twice";
    const std::string a = keep("a.kpx", 2), b = keep("b.kpx", 1);
    const std::string c = keep("c.kpx", 1), d = keep("d.kpx", 5);
    const std::string note = RecoveredCopiesNote();
    EXPECT_EQ(note.rfind("Saves of: " + a, 0), 0u) << note;
    EXPECT_NE(note.find("\r\n\r\nA save of: " + b), std::string::npos) << note;
    EXPECT_EQ(note.find(c), std::string::npos) << note;
    EXPECT_EQ(note.find(d), std::string::npos) << note;
    const std::string others = "\r\n\r\nSaves of 2 more databases were cut short too; their other versions are "
                               "kept beside them as \"(recovered)\" files.";
    EXPECT_EQ(note.substr(note.size() - std::min(note.size(), others.size())), others) << note;
}

// Another program's handle on the database, open for writing (its
// sharing lets others read, write, rename and remove the file): its
// version written over the file in place, from the start; the file's
// last-write time put back as it was when KeepTime, as tools that
// restore times do.
class TInPlaceWriter {
public:
    explicit TInPlaceWriter(const std::string& file) {
#ifdef _WIN32
        FHandle = CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(FHandle, INVALID_HANDLE_VALUE);
#else
        FHandle = open(file.c_str(), O_WRONLY);
        EXPECT_NE(FHandle, -1);
#endif
    }
    ~TInPlaceWriter() { Close(); }
    TInPlaceWriter(const TInPlaceWriter&) = delete;
    TInPlaceWriter& operator=(const TInPlaceWriter&) = delete;
    bool Write(const std::string& bytes, bool keepTime) {
#ifdef _WIN32
        FILETIME lastWrite{};
        DWORD written = 0;
        return GetFileTime(FHandle, nullptr, nullptr, &lastWrite) &&
               SetFilePointer(FHandle, 0, nullptr, FILE_BEGIN) == 0 &&
               WriteFile(FHandle, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size() &&
               (!keepTime || SetFileTime(FHandle, nullptr, nullptr, &lastWrite));
#else
        struct stat st {};
        if (fstat(FHandle, &st) != 0) return false;
        if (pwrite(FHandle, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) return false;
        const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
        return !keepTime || futimens(FHandle, times) == 0;
#endif
    }
    void Close() {
#ifdef _WIN32
        if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
        FHandle = INVALID_HANDLE_VALUE;
#else
        if (FHandle != -1) close(FHandle);
        FHandle = -1;
#endif
    }

private:
#ifdef _WIN32
    HANDLE FHandle = INVALID_HANDLE_VALUE;
#else
    int FHandle = -1;
#endif
};

// A writer of the database in place at one moment of a save, through a
// handle opened then (Early: before the save, and kept open after the
// write when Keep).
class TInPlaceWriterAt final : public IFileMoments {
public:
    TInPlaceWriterAt(TFileMoment moment, const std::string& file, std::string theirs, bool keepTime, bool early,
                     bool keep)
        : FMoment(moment), FFile(file), FTheirs(std::move(theirs)), FKeepTime(keepTime), FKeep(keep) {
        if (early) FWriter = std::make_unique<TInPlaceWriter>(file);
    }
    void Reached(TFileMoment moment, const std::string&) override {
        if (moment != FMoment || Acted) return;
        Acted = true;
        if (!FWriter) FWriter = std::make_unique<TInPlaceWriter>(FFile);
        EXPECT_TRUE(FWriter->Write(FTheirs, FKeepTime));
        if (!FKeep) FWriter->Close();
    }
    bool Acted = false;

private:
    const TFileMoment FMoment;
    const std::string FFile;
    const std::string FTheirs;
    const bool FKeepTime;
    const bool FKeep;
    std::unique_ptr<TInPlaceWriter> FWriter;
};

// Another writer's change written over the database in place between
// the save's check and its move aside: bytes of the same size, and the
// file's last-write time put back, so that the file moved aside has the
// very file, size and time the check read. Seen all the same, and their
// file stays; so it is with the time as their write left it, and with a
// writer that opened the file before the save and writes through that
// handle once the file is aside. One that still holds the file open for
// writing then (Windows) may write yet, after any read of it: the save
// cannot know the bytes it would replace, and leaves the file, saying it
// is held; once let go, the next save asks about the change.
TEST(MainShell, ASaveSeesAChangeWrittenInPlaceWhateverItsTime) {
    struct TCase {
        TFileMoment Moment;
        bool KeepTime, Early, Keep;
    };
    std::vector<TCase> cases = {{TFileMoment::SaveBeforeReplace, true, false, false},
                                {TFileMoment::SaveBeforeReplace, false, false, false},
                                {TFileMoment::SaveMovedAside, true, true, false}};
#ifdef _WIN32
    cases.push_back({TFileMoment::SaveMovedAside, true, true, true});
#endif
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(FileMomentName(c.Moment)) + (c.KeepTime ? ", time put back" : "") +
                     (c.Early ? ", opened before the save" : "") + (c.Keep ? ", kept open" : ""));
        test::TProgramFolder app;
        TuData data;
        const std::string file = app.File("db.kpx");
        const TFileStamp mine = SaveManyTasks(data, file);
        std::string theirs = gcl::ReadFileBytes(file);
        theirs[theirs.size() / 2] ^= 1;
        const gcl::TFileVersion read = gcl::FileVersionOf(file);
        test::AddTask(data, "Mine");
        data.Modified = true;
        TSaveResult r;
        {
            TInPlaceWriterAt other(c.Moment, file, theirs, c.KeepTime, c.Early, c.Keep);
            gcl::ServiceOverride<IFileMoments> use(FileMoments, other);
            r = SaveDatabase(data, file, At(9, 1, 0), &mine);
            EXPECT_TRUE(other.Acted);
        }
        EXPECT_FALSE(r.Saved);
        EXPECT_TRUE(data.Modified);
        EXPECT_TRUE(gcl::ReadFileBytes(file) == theirs);
        if (c.KeepTime) {
            EXPECT_EQ(gcl::FileVersionOf(file), read) << "their change shows in the version";
        }
        EXPECT_EQ(test::FileNamesIn(app.Dir()), std::set<std::string>{"db.kpx"});
        if (c.Keep) {
            EXPECT_FALSE(r.Conflict);
            EXPECT_NE(r.Message.find("another program may be holding it open"), std::string::npos) << r.Message;
            r = SaveDatabase(data, file, At(9, 2, 0), &mine);
            EXPECT_FALSE(r.Saved);
            EXPECT_TRUE(gcl::ReadFileBytes(file) == theirs);
        }
        EXPECT_TRUE(r.Conflict);
        EXPECT_EQ("", r.Message);
    }
}

// A load's stamp is of the bytes the load read (of a file in UTF-16 too,
// which the load takes in the code page): another version put in place
// right after the read is a change that the next save sees.
TEST(MainShell, ALoadStampsTheBytesItRead) {
    test::TProgramFolder app;
    const std::string file = app.File("db.kpx");
    TuData data;
    data.DbId = "d_id-0000000001";
    test::AddTask(data, "Ours");
    const std::string ours = data.GetFileText();
    std::string utf16 = "\xFF\xFE";
    for (char c : ours) utf16 += std::string{c, '\0'};
    const std::string theirs = "d_id-0000000002\r\n<--<*&^Folders^&*>-->\r\n<--<*&^Tags^&*>-->\r\n";
    for (const std::string& read : {ours, utf16}) {
        ASSERT_TRUE(gcl::WriteFileAtomic(file, read.data(), read.size()));
        TuData loaded;
        TLoadResult load;
        {
            TOtherWriterAt other(TFileMoment::LoadRead, theirs);
            gcl::ServiceOverride<IFileMoments> use(FileMoments, other);
            load = LoadDatabaseFile(loaded, file);
            EXPECT_TRUE(other.Acted);
        }
        ASSERT_TRUE(load.Loaded);
        EXPECT_EQ(loaded.Tasks->GetCount(), 1);
        EXPECT_EQ(load.Stamp, StampBytes(read));
        EXPECT_EQ(DiskStateOf(load.Stamp, file), TDiskState::Changed);
        loaded.Modified = true;
        const TSaveResult r = SaveDatabase(loaded, file, At(9, 0, 0), &load.Stamp);
        EXPECT_TRUE(r.Conflict);
        EXPECT_TRUE(gcl::ReadFileBytes(file) == theirs);
    }
}

// A save that fails before it writes a byte (the file was made read-only)
// still reports another writer's change first, rather than the failure.
TEST(MainShell, AFailedSaveStillReportsAnotherWritersChange) {
    test::TProgramFolder app;
    TuData data;
    data.DbId = "d_id-0000000001";
    const std::string file = app.File("db.kpx");
    TSaveResult r = SaveDatabase(data, file, At(9, 0, 0));
    ASSERT_TRUE(r.Saved);
    const TFileStamp mine = r.Stamp;
    const std::string theirs = "d_id-0000000002\r\n";
    ASSERT_TRUE(gcl::WriteFileAtomic(file, theirs.data(), theirs.size()));
    auto setReadOnly = [&](bool on) {
#ifdef _WIN32
        SetFileAttributesA(file.c_str(), on ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
#else
        chmod(file.c_str(), on ? 0444 : 0644);
#endif
    };
    setReadOnly(true);
    data.Modified = true;
    r = SaveDatabase(data, file, At(9, 1, 0), &mine);
    EXPECT_FALSE(r.Saved);
    EXPECT_TRUE(r.Conflict);
    EXPECT_EQ("", r.Message);
    EXPECT_TRUE(data.Modified);
    EXPECT_TRUE(gcl::ReadFileBytes(file) == theirs);
    // Unchanged since it was last read: the failure is reported.
    const TFileStamp now = StampFile(file);
    r = SaveDatabase(data, file, At(9, 2, 0), &now);
    setReadOnly(false);
    EXPECT_FALSE(r.Saved);
    EXPECT_FALSE(r.Conflict);
    EXPECT_NE("", r.Message);
    EXPECT_EQ(gcl::RemoveStaleTempFiles(file), 0);
}

TEST(MainShell, SaveGuardAfterAFailedStartupLoad) {
    TSaveGuard guard;
    EXPECT_FALSE(guard.NeedsConfirmation("a.kpx"));
    guard.StartupLoadFailed("C:\\Data\\a.kpx");
    EXPECT_TRUE(guard.NeedsConfirmation("C:\\Data\\a.kpx"));
    EXPECT_TRUE(guard.Blocks("c:\\data\\A.KPX"));
    EXPECT_FALSE(guard.Blocks("C:\\Data\\copy.kpx"));
    guard.Clear();
    EXPECT_FALSE(guard.Blocks("C:\\Data\\a.kpx"));
}

TEST(MainShell, AFileChangedByAnotherWriterIsSeen) {
    test::TProgramFolder app;
    const std::string file = app.Dir() + "a.kpx";
    // Absent when read: another writer making it is a change; nothing is not.
    const TFileStamp none = StampFile(file);
    EXPECT_FALSE(none.Exists);
    EXPECT_FALSE(ChangedOnDisk(none, file));
    ASSERT_TRUE(gcl::WriteFileAtomic(file, "tasks A", 7));
    EXPECT_TRUE(ChangedOnDisk(none, file));
    const TFileStamp read = StampFile(file);
    EXPECT_EQ(read, StampBytes("tasks A"));
    EXPECT_FALSE(ChangedOnDisk(read, file));
    // Written again with the same bytes: no change; other bytes of the
    // same size, or another size: a change.
    ASSERT_TRUE(gcl::WriteFileAtomic(file, "tasks A", 7));
    EXPECT_FALSE(ChangedOnDisk(read, file));
    ASSERT_TRUE(gcl::WriteFileAtomic(file, "tasks B", 7));
    EXPECT_TRUE(ChangedOnDisk(read, file));
    ASSERT_TRUE(gcl::WriteFileAtomic(file, "tasks A and B", 13));
    EXPECT_TRUE(ChangedOnDisk(read, file));
    // Removed: writing it again replaces nobody's work.
    ASSERT_TRUE(gcl::DeleteFile(file));
    EXPECT_FALSE(ChangedOnDisk(read, file));
    EXPECT_NE(StampBytes("ab"), StampBytes("ba"));
}

#ifdef _WIN32
// A file another program holds open without sharing cannot be checked:
// the save leaves it and says why, rather than calling it changed, and a
// load says why rather than calling it damaged.
TEST(MainShell, AFileHeldOpenByAnotherProgramIsNotTakenForAChangedOne) {
    test::TProgramFolder app;
    TuData data;
    data.DbId = "d_id-0000000001";
    const std::string file = app.File("db.kpx");
    TSaveResult r = SaveDatabase(data, file, At(9, 0, 0));
    ASSERT_TRUE(r.Saved);
    const TFileStamp mine = r.Stamp;
    const std::string before = gcl::ReadFileBytes(file);
    HANDLE held = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(DiskStateOf(mine, file), TDiskState::Unreadable);
    EXPECT_TRUE(ChangedOnDisk(mine, file));
    data.DbId = "d_id-0000000002";
    data.Modified = true;
    r = SaveDatabase(data, file, At(9, 1, 0), &mine);
    // Nor does opening it call it damaged; the open database stays.
    EXPECT_FALSE(FileOpensForReading(file));
    const TLoadResult load = LoadDatabaseFile(data, file);
    CloseHandle(held);
    EXPECT_FALSE(load.Loaded);
    EXPECT_EQ(load.Message.find("corrupted"), std::string::npos) << load.Message;
    EXPECT_NE(load.Message.find("another program may be holding it open"), std::string::npos) << load.Message;
    EXPECT_EQ(data.DbId, "d_id-0000000002");
    EXPECT_TRUE(FileOpensForReading(file));
    EXPECT_FALSE(r.Saved);
    EXPECT_FALSE(r.Conflict);
    EXPECT_NE(r.Message.find("another program may be holding it open"), std::string::npos) << r.Message;
    EXPECT_TRUE(data.Modified);
    EXPECT_TRUE(gcl::ReadFileBytes(file) == before);
    EXPECT_EQ(gcl::RemoveStaleTempFiles(file), 0);
    // Let go, it is the file this run wrote: saved.
    EXPECT_EQ(DiskStateOf(mine, file), TDiskState::Unchanged);
    r = SaveDatabase(data, file, At(9, 2, 0), &mine);
    EXPECT_TRUE(r.Saved);
}
#endif

#ifdef _WIN32
// A program that reads the database all through a save (a synchronising
// tool uploading it, sharing reading and deletion with the others) is no
// writer: the file's second read, which shuts writers out, still opens,
// and the save goes through.
TEST(MainShell, ASaveGoesThroughWhileAnotherProgramReadsTheFile) {
    test::TProgramFolder app;
    TuData data;
    const std::string file = app.File("db.kpx");
    const TFileStamp mine = SaveManyTasks(data, file);
    HANDLE reading = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reading, INVALID_HANDLE_VALUE);
    test::AddTask(data, "Mine");
    data.Modified = true;
    const TSaveResult r = SaveDatabase(data, file, At(9, 1, 0), &mine);
    CloseHandle(reading);
    EXPECT_TRUE(r.Saved) << r.Message;
    EXPECT_FALSE(r.Conflict);
    EXPECT_TRUE(gcl::ReadFileBytes(file) == data.GetFileText());
    EXPECT_EQ(test::FileNamesIn(app.Dir()), std::set<std::string>{"db.kpx"});
}

// Holds a save that has moved the old file aside until another thread's
// rename over the name has happened (bounded).
class TRenameComesFirst final : public IFileMoments {
public:
    explicit TRenameComesFirst(const std::atomic<bool>& renamed) : FRenamed(renamed) {}
    void Reached(TFileMoment moment, const std::string&) override {
        if (moment != TFileMoment::SaveMovedAside) return;
        for (int waited = 0; !FRenamed && waited < 20000; ++waited) Sleep(1);
        EXPECT_TRUE(FRenamed);
    }

private:
    const std::atomic<bool>& FRenamed;
};

// Another program's rename over the database holds the file for a moment
// (Windows' rename opens it, and one tried again while refused does so
// again and again): a check that meets it looks again, and tells of the
// change that came rather than of a file held open.
TEST(MainShell, ASaveThatMeetsAnotherProgramsRenameAsksAboutItsChange) {
    test::TProgramFolder app;
    TuData data;
    const std::string file = app.File("db.kpx");
    const TFileStamp mine = SaveManyTasks(data, file);
    TSaveResult r;
    const std::string theirs = "d_id-0000000002\r\n<--<*&^Folders^&*>-->\r\n<--<*&^Tags^&*>-->\r\n";
    ASSERT_TRUE(gcl::WriteFileAtomic(app.File("theirs.kpx"), theirs.data(), theirs.size()));
    HANDLE held = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // Let go once the save has begun writing (its check starts then),
    // with their version renamed in. Their rename is refused while the
    // check has the file open to read it, and is tried again then, as the
    // programs that replace files do.
    std::atomic<bool> renamed{false};
    std::thread other([&] {
        while (test::FileNamesIn(app.Dir()).size() < 3) Sleep(1);
        Sleep(20);
        CloseHandle(held);
        bool moved = false;
        for (int tries = 0; !moved && tries < 5000; ++tries) {
            moved = MoveFileExA(app.File("theirs.kpx").c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING);
            if (!moved && GetLastError() != ERROR_SHARING_VIOLATION && GetLastError() != ERROR_ACCESS_DENIED) break;
            if (!moved) Sleep(1);
        }
        EXPECT_TRUE(moved) << GetLastError();
        renamed = true;
    });
    // Their rename comes before the new file takes the name, however the
    // two threads are scheduled: a save that got the old file aside first
    // waits there for it (without, a thread held back past the whole save
    // renames over a save that had ended, which is no conflict).
    TRenameComesFirst first(renamed);
    data.Modified = true;
    {
        gcl::ServiceOverride<IFileMoments> use(FileMoments, first);
        r = SaveDatabase(data, file, At(9, 1, 0), &mine);
    }
    other.join();
    EXPECT_FALSE(r.Saved);
    EXPECT_TRUE(r.Conflict);
    EXPECT_EQ(r.Message, "");
    EXPECT_TRUE(gcl::ReadFileBytes(file) == theirs);
    EXPECT_EQ(test::FileNamesIn(app.Dir()), std::set<std::string>{"db.kpx"});
}
#endif

TEST(MainShell, ABigFileIsStampedWhole) {
    // Larger than one read block and of an odd size, so that blocks and the
    // last few bytes are all stamped; one byte changed anywhere is seen.
    test::TProgramFolder app;
    const std::string file = app.Dir() + "big.kpx";
    std::string bytes(600'003, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i * 7 % 26);
    ASSERT_TRUE(gcl::WriteFileAtomic(file, bytes.data(), bytes.size()));
    const TFileStamp read = StampFile(file);
    EXPECT_EQ(read, StampBytes(bytes));
    EXPECT_EQ(read.Size, bytes.size());
    for (size_t at : {size_t(0), size_t(300'000), size_t(524'289), bytes.size() - 1}) {
        std::string other = bytes;
        other[at] = static_cast<char>(other[at] ^ 1);
        ASSERT_TRUE(gcl::WriteFileAtomic(file, other.data(), other.size()));
        EXPECT_TRUE(ChangedOnDisk(read, file)) << at;
    }
    // Bytes that differ only in the last, partial block, or by a zero byte
    // added at the end, stamp differently too.
    EXPECT_NE(StampBytes("12345678abc"), StampBytes("12345678abd"));
    EXPECT_NE(StampBytes("12345678abc"), StampBytes(std::string("12345678abc\0", 12)));
    // The same pieces in another order (tasks moved) stamp differently.
    for (size_t from : {size_t(64), size_t(4096), size_t(500'096)}) {
        std::string moved = bytes;
        std::swap_ranges(moved.begin(), moved.begin() + 64, moved.begin() + from);
        EXPECT_NE(StampBytes(moved), StampBytes(bytes)) << from;
    }
    ASSERT_TRUE(gcl::WriteFileAtomic(file, bytes.data(), bytes.size()));
    EXPECT_FALSE(ChangedOnDisk(read, file));
}

TEST(MainShell, CloseAndExitDecisions) {
    TCloseDecision d = CloseDecision(false, true, TAnswer::Cancel);
    EXPECT_FALSE(d.Ask);
    EXPECT_TRUE(d.Close && d.SaveOnExit);  // unchanged data is saved anyway
    d = CloseDecision(true, true, TAnswer::Yes);
    EXPECT_TRUE(d.Ask && d.Close && d.SaveOnExit);
    d = CloseDecision(true, true, TAnswer::No);
    EXPECT_TRUE(d.Close);
    EXPECT_FALSE(d.SaveOnExit);
    d = CloseDecision(true, true, TAnswer::Cancel);
    EXPECT_FALSE(d.Close);
    EXPECT_TRUE(d.SaveOnExit);

    TExitDecision e = ExitWithoutSavingDecision(true, TAnswer::No);
    EXPECT_FALSE(e.Exit);
    EXPECT_TRUE(e.SaveOnExit);
    e = ExitWithoutSavingDecision(true, TAnswer::Yes);
    EXPECT_TRUE(e.Exit);
    EXPECT_FALSE(e.SaveOnExit);

    EXPECT_FALSE(ClearDatabaseProceeds(TAnswer::Cancel, true));
    EXPECT_TRUE(ClearDatabaseProceeds(TAnswer::No, false));
    EXPECT_TRUE(ClearDatabaseProceeds(TAnswer::Yes, true));
    EXPECT_FALSE(ClearDatabaseProceeds(TAnswer::Yes, false));  // copy cancelled or failed
}

TEST(MainShell, HotKey) {
    EXPECT_EQ(THotKeyAction::Minimize, HotKeyDecision(false, true, true));
    EXPECT_EQ(THotKeyAction::RestoreAndFocus, HotKeyDecision(false, false, true));
    EXPECT_EQ(THotKeyAction::HideToTray, HotKeyDecision(true, false, true));
    EXPECT_EQ(THotKeyAction::ShowFromTray, HotKeyDecision(true, true, false));
    EXPECT_EQ(THotKeyAction::Minimize, MinimizeItemDecision(false));
    EXPECT_EQ(THotKeyAction::HideToTray, MinimizeItemDecision(true));
}

} // namespace
} // namespace qelvo

namespace qelvo {
namespace {

TEST(MainShell, LoadingKeepsTheOpenDatabaseOnFailure) {
    test::TProgramFolder app;
    TuData data;
    data.DbId = "d_id-0000000007";
    data.Folders->Add("Work");
    data.FileName = app.File("open.kpx");
    ASSERT_TRUE(data.SaveToFile(data.FileName));

    const std::string missing = app.File("missing.kpx");
    TLoadResult r = LoadDatabaseFile(data, missing);
    EXPECT_FALSE(r.Loaded);
    EXPECT_EQ("The file: " + missing + " does not exists!", r.Message);
    // A file the start saw, gone before its load, is told as missing too.
    r = LoadDatabaseFile(data, missing, true);
    EXPECT_FALSE(r.Loaded);
    EXPECT_EQ("The file: " + missing + " does not exists!", r.Message);
    ASSERT_TRUE(gcl::WriteFileAtomic(app.File("bad.kpx"), "one line\r\n", 10));
    r = LoadDatabaseFile(data, app.File("bad.kpx"));
    EXPECT_FALSE(r.Loaded);
    EXPECT_EQ("The database: " + app.File("bad.kpx") + " cannot be loaded. Possible corrupted database.", r.Message);
    // The open database is untouched.
    EXPECT_EQ(app.File("open.kpx"), data.FileName);
    EXPECT_EQ(1, data.Folders->GetCount());

    TuData other;
    r = LoadDatabaseFile(other, app.File("open.kpx"));
    EXPECT_TRUE(r.Loaded);
    EXPECT_EQ("Qelvo v1.1 - open.kpx", r.Caption);
    EXPECT_EQ("d_id-0000000007", other.DbId);
#ifdef _WIN32
    // Held by another program sharing nothing: read once it lets go
    // within a second (another copy's save removing the temporary name of
    // the file it put in place holds it so for a moment), told of when it
    // keeps it.
    for (const bool letsGo : {true, false}) {
        SCOPED_TRACE(letsGo);
        const HANDLE holder =
            CreateFileA(app.File("open.kpx").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        std::thread lettingGo([holder, letsGo] {
            if (!letsGo) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            CloseHandle(holder);
        });
        TuData held;
        r = LoadDatabaseFile(held, app.File("open.kpx"), true);
        lettingGo.join();
        if (!letsGo) CloseHandle(holder);
        EXPECT_EQ(r.Loaded, letsGo) << r.Message;
        if (!letsGo) {
            EXPECT_EQ(std::string(msg::LoadFailedHead) + app.File("open.kpx") + msg::LoadFileInUseTail, r.Message);
        }
    }
#endif

    TOptions o;
    o.DefaultDatabase = app.File("open.kpx");
    EXPECT_TRUE(IsDefaultDatabase(o, other.FileName));
    EXPECT_FALSE(IsDefaultDatabase(o, missing));

    // A name that leads to no plain file is never opened (a serial port
    // may never answer), and the save's check takes it for no proof that
    // nothing is there.
#ifdef _WIN32
    const std::vector<std::string> noFiles{app.File("Data"), "NUL", app.File("com1.kpx"), "\\\\.\\pipe\\qelvo"};
#else
    const std::vector<std::string> noFiles{app.File("Data"), "/dev/null"};
#endif
    ASSERT_TRUE(gcl::ForceDirectories(app.File("Data")));
    for (const std::string& name : noFiles) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(NamesNoFile(name));
        r = LoadDatabaseFile(data, name);
        EXPECT_FALSE(r.Loaded);
        EXPECT_EQ(name + " is no file: it names a device (such as CON, NUL, COM1 or LPT1, with or without an "
                         "extension), a folder or a pipe. A database is kept only in a file: choose another name.",
                  r.Message);
        EXPECT_EQ(app.File("open.kpx"), data.FileName);
        EXPECT_EQ(1, data.Folders->GetCount());
        if (name != app.File("Data")) {
            EXPECT_EQ(TDiskState::Unreadable, DiskStateOf(TFileStamp{}, name));
        }
    }
    EXPECT_FALSE(NamesNoFile(missing));
    EXPECT_FALSE(NamesNoFile(app.File("open.kpx")));
    EXPECT_EQ(TDiskState::Unchanged, DiskStateOf(TFileStamp{}, missing));
}

TEST(MainShell, ProgramDateFormats) {
    gcl::FormatSettingsOverride keep(gcl::DefaultFormatSettings());
    ApplyProgramDateFormats();
    EXPECT_EQ("05/03/2025", gcl::DateToStr(gcl::EncodeDate(2025, 3, 5)));
    EXPECT_EQ("dd/MM/yyyy", gcl::FormatSettings().LongDateFormat);
}


// Every save (Ctrl+S, the auto-save, the exits) and load of a name whose
// save was cut short puts the file moved aside back first: the name is
// never taken for a missing file, and never for an unchanged one. One
// still held (a save of another copy) is waited for; held beyond that,
// nothing is read or written, and the load and save say why. The same
// holds for the window's save of a text made beforehand, which looks at
// the folder only once its new file is written, before it reads or
// replaces the file under the name; a file it puts back that is
// read-only is refused as the writer refuses one it finds.
TEST(MainShell, ASaveOrLoadOfANameCutShortPutsItBackFirstAndWritesNothingWhileItIsHeld) {
    using TSave = std::function<TSaveResult(TuData&, const std::string&, const TFileStamp*, bool)>;
    const std::vector<std::pair<const char*, TSave>> saves = {
        {"SaveDatabase",
         [](TuData& d, const std::string& f, const TFileStamp* e, bool k) {
             return SaveDatabase(d, f, At(9, 1, 0), e, k);
         }},
        {"SaveDatabaseText", [](TuData& d, const std::string& f, const TFileStamp* e, bool k) {
             TSaveResult r = SaveDatabaseText(d.GetFileText(), f, At(9, 1, 0), e, k);
             if (r.Saved) d.Modified.Saved();
             return r;
         }}};
    for (const auto& [name, save] : saves) {
        SCOPED_TRACE(name);
        test::TProgramFolder app;
        TuData data;
        const std::string file = app.File("db.kpx");
        const TFileStamp mine = SaveManyTasks(data, file);
        const std::string mineBytes = gcl::ReadFileBytes(file);
        const std::string aside = gcl::detail::AsideTempName(file, 1, 930000000);
        ASSERT_TRUE(gcl::RenameFile(file, aside));
        EXPECT_EQ(DiskStateOf(mine, file), TDiskState::Unreadable);
        const std::intptr_t held = gcl::detail::HoldFile(aside);
        ASSERT_NE(held, -1);
        test::AddTask(data, "Mine");
        data.Modified = true;
        TSaveResult r = save(data, file, &mine, true);
        EXPECT_FALSE(r.Saved);
        EXPECT_TRUE(r.Held);
        EXPECT_NE(r.Message.find("is being saved by another program"), std::string::npos) << r.Message;
        EXPECT_FALSE(gcl::FileExists(file));
        EXPECT_EQ(test::FileNamesIn(app.Dir()), std::set<std::string>{gcl::ExtractFileName(aside)});
        if (name == saves.front().first) {  // (each wait is seconds long)
            TuData other;
            const TLoadResult held1 = LoadDatabaseFile(other, file);
            EXPECT_FALSE(held1.Loaded);
            EXPECT_TRUE(held1.Held);
            EXPECT_EQ(held1.Message, HeldDatabaseMessage(file));
        }
        gcl::detail::ReleaseFile(held);
        // Let go: put back, and the save goes on as over the file it read.
        r = save(data, file, &mine, true);
        EXPECT_TRUE(r.Saved) << r.Message;
        EXPECT_TRUE(gcl::ReadFileBytes(file) == data.GetFileText());
        EXPECT_EQ(test::FileNamesIn(app.Dir()), std::set<std::string>{"db.kpx"});
        // What comes back is not the file this run read: a change, asked about.
        const TFileStamp now = r.Stamp;
        ASSERT_TRUE(gcl::RenameFile(file, aside));
        std::string theirs = mineBytes;
        theirs[theirs.size() / 2] ^= 1;
        ASSERT_TRUE(gcl::WriteFileAtomic(aside + ".x", theirs.data(), theirs.size()));
        ASSERT_TRUE(gcl::DeleteFile(aside));
        ASSERT_TRUE(gcl::RenameFile(aside + ".x", aside));
        r = save(data, file, &now, false);
        EXPECT_FALSE(r.Saved);
        EXPECT_TRUE(r.Conflict);
        EXPECT_TRUE(gcl::ReadFileBytes(file) == theirs);
        EXPECT_EQ(RecoveredCopiesNote(), "");
        // The file this run read comes back read-only (the flag set while
        // that save ran): it stays as it is, and the save says why.
        ASSERT_TRUE(gcl::DeleteFile(file));
        ASSERT_TRUE(gcl::WriteFileAtomic(aside, mineBytes.data(), mineBytes.size()));
        test::SetFileReadOnly(aside, true);
        r = save(data, file, &mine, false);
        EXPECT_FALSE(r.Saved);
        EXPECT_FALSE(r.Conflict);
        EXPECT_EQ(r.Failure, gcl::TWriteFailure::ReadOnly) << r.Message;
        EXPECT_NE(r.Message.find(WriteFailureReason(gcl::TWriteFailure::ReadOnly, 0)), std::string::npos) << r.Message;
        EXPECT_TRUE(gcl::ReadFileBytes(file) == mineBytes);
        EXPECT_TRUE(test::FileIsReadOnly(file));
        EXPECT_EQ(test::FileNamesIn(app.Dir()), std::set<std::string>{"db.kpx"});
        test::SetFileReadOnly(file, false);
    }
}

#ifndef _WIN32
// The kill harness of the program's own save. A run of this test program
// with QELVO_KILL_FILE set is the program: it loads that database as a
// start does, adds a task titled QELVO_KILL_TITLE and saves it over the
// file, killed at the moment QELVO_KILL_AT names (FileMomentName) or
// QELVO_KILL_AFTER_US microseconds into the save. Without it, skipped.
class TKillAt final : public IFileMoments {
public:
    explicit TKillAt(std::string moment) : FMoment(std::move(moment)) {}
    void Reached(TFileMoment moment, const std::string&) override {
        if (FMoment == FileMomentName(moment)) raise(SIGKILL);
    }

private:
    const std::string FMoment;
};

TEST(MainShellKilled, SavesUntilKilled) {
    const char* file = std::getenv("QELVO_KILL_FILE");
    if (!file) GTEST_SKIP() << "the program's part of the kill harness";
    TuData data;
    const TLoadResult loaded = LoadDatabaseFile(data, file);
    ASSERT_TRUE(loaded.Loaded) << loaded.Message;
    test::AddTask(data, std::getenv("QELVO_KILL_TITLE"));
    data.Modified = true;
    TKillAt killer(std::getenv("QELVO_KILL_AT") ? std::getenv("QELVO_KILL_AT") : "");
    gcl::ServiceOverride<IFileMoments> use(FileMoments, killer);
    if (const char* after = std::getenv("QELVO_KILL_AFTER_US")) {
        const long us = std::atol(after);
        std::thread([us] {
            std::this_thread::sleep_for(std::chrono::microseconds(us));
            raise(SIGKILL);
        }).detach();
    }
    const TSaveResult saved = SaveDatabase(data, file, At(10, 0, 0), &loaded.Stamp);
    EXPECT_TRUE(saved.Saved) << saved.Message;
}

// The program killed at every step of its own guarded save, and at random
// moments of one: the next start (the default database chosen and loaded)
// or File > Open (the load alone) finds the old database or the new one
// whole under its name, nothing older, nothing left beside it, and
// nothing to tell.
TEST(MainShellKilled, AProgramKilledAtAnyStepOfItsSaveLeavesTheOldDatabaseOrTheNew) {
    test::TProgramFolder app;
    const std::string file = DefaultDatabaseFileName();
    ASSERT_TRUE(gcl::ForceDirectories(gcl::ExtractFileDir(file)));
    TuData start;
    SaveManyTasks(start, file);
    const std::string folder = gcl::ExtractFilePath(file);
    std::vector<std::string> moments;
    for (TFileMoment m : {TFileMoment::SaveStarted, TFileMoment::SaveTempWritten, TFileMoment::SaveClosed,
                          TFileMoment::SaveBeforeReplace, TFileMoment::SaveMovedAside, TFileMoment::SaveReplacing,
                          TFileMoment::SaveInPlace, TFileMoment::SaveWritten})
        moments.push_back(FileMomentName(m));
    const unsigned seed = unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const int randomKills = 40;
    long saveUs = 0;
    for (int round = 0; round < int(moments.size()) + 1 + randomKills; ++round) {
        const bool timed = round > int(moments.size());
        const std::string title = "Added " + std::to_string(round);
        TuData before;
        ASSERT_TRUE(before.LoadFromFile(file));
        const std::string old = gcl::ReadFileBytes(file);
        std::vector<std::string> env{"QELVO_KILL_FILE=" + file, "QELVO_KILL_TITLE=" + title};
        if (round < int(moments.size())) env.push_back("QELVO_KILL_AT=" + moments[size_t(round)]);
        const long delay = timed ? std::uniform_int_distribution<long>(0, saveUs + saveUs / 5)(random) : 0;
        if (timed) env.push_back("QELVO_KILL_AFTER_US=" + std::to_string(delay));
        SCOPED_TRACE(round < int(moments.size()) ? "killed at " + moments[size_t(round)]
                     : timed                    ? "killed " + std::to_string(delay) + " us into a save"
                                                : "not killed");
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = "/proc/self/exe", filter = "--gtest_filter=MainShellKilled.SavesUntilKilled";
        char* argv[] = {self.data(), filter.data(), nullptr};
        const auto started = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) dup2(quiet, 1);
            execve("/proc/self/exe", argv, envp.data());
            _exit(127);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (round == int(moments.size())) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save alone failed";
            saveUs = long(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                              started).count());
        } else if (!timed) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed: " << status;
        }
        // The next start's choice and load, or File > Open's load.
        if (round % 2 == 0) {
            EXPECT_EQ(StartupDatabaseFileName(file), file);
        }
        TuData after;
        const TLoadResult loaded = LoadDatabaseFile(after, file);
        ASSERT_TRUE(loaded.Loaded) << loaded.Message;
        EXPECT_EQ(RecoveredCopiesNote(), "");
        const int count = before.Tasks->GetCount();
        ASSERT_TRUE(after.Tasks->GetCount() == count || after.Tasks->GetCount() == count + 1)
            << after.Tasks->GetCount() << " tasks after " << count;
        if (after.Tasks->GetCount() == count)
            EXPECT_TRUE(gcl::ReadFileBytes(file) == old) << "another version than the old one";
        else
            EXPECT_EQ(after.Tasks->GetTask(count)->Title, title);
        EXPECT_EQ(test::FileNamesIn(folder), std::set<std::string>{"ActualData.kpx"});
    }
}
#endif

} // namespace
} // namespace qelvo
