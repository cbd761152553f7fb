// The shell's rules without the window: window captions, auto-save timing,
// saving with its result checked, the close and exit decisions, the
// hot key's decision table and the guard against saving over a database
// that could not be read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/logic/AppMessages.h"
#include "app/logic/Options.h"
#include "gcl/rtl/Files.h"
#include "gcl/rtl/Services.h"

namespace gcl {
struct TFileVersion;
struct TAsideRecovery;
}

namespace qelvo {

class TuData;

// The open database of this run (created by the main window at start-up,
// never freed before exit) and whether the exit saves it.
extern TuData* Database;
extern bool SaveOnExit;

// ---- Captions ------------------------------------------------------------------

// "Qelvo v1.1 - " + the file name part of FileName, or the whole of it
// for a file outside the program's folder (InAppDir).
std::string FileCaption(const std::string& fileName);
// FileCaption + "   [Last Save at hh:mm]".
std::string LastSaveCaption(const std::string& fileName, double now);
// FileCaption + "  [Saving Database in N seconds ]".
std::string CountdownCaption(const std::string& fileName, int seconds);
// FileCaption + the note that a save waits for FileName to answer: shown
// once it waited WaitToldAfterMs.
std::string WaitingCaption(const std::string& fileName);
inline constexpr unsigned WaitToldAfterMs = 2000;
// True when Caption shows the auto-save countdown (the options dialog
// then puts the plain file caption back).
bool CaptionHasCountdown(const std::string& caption);

// The process date formats the program runs with: short and long date
// "dd/MM/yyyy" (typed and shown dates, the filter's dates).
void ApplyProgramDateFormats();

// ---- Loading ------------------------------------------------------------------------

// What the open database file held when this run last read or wrote it,
// so that a save can tell when another writer (another copy of the
// program, a synchronising tool, another computer on a shared folder) has
// changed it since: its size and a hash of its bytes.
struct TFileStamp {
    bool Exists = false;
    std::uint64_t Size = 0;
    std::uint64_t Hash = 0;
    bool operator==(const TFileStamp&) const = default;
};

// The moments of a load and a save, for tests that act there as another
// writer would and for measures of where another writer's change came;
// in a user's run nothing happens. Those where a change is hardest to
// see: the load has read the file (LoadRead); the save has written the
// new file beside it and found the old one unchanged (SaveBeforeReplace),
// has moved the old one aside (SaveMovedAside), has found that one the
// file it read and the new file is about to take its name
// (SaveReplacing); the new file has the name and the old one is still
// aside (SaveInPlace). And the marks of the steps: the load starts
// (LoadStarted); a load or save finds a save of the same name running
// (the file it moved aside held) and waits for it (LoadWaits,
// SaveWaits); the save starts (SaveStarted), has written the first
// bytes of its temporary file (SaveTempWritten), has closed it
// (SaveClosed), and ends with the file written (SaveWritten) or left
// alone (SaveNotWritten).
enum class TFileMoment {
    LoadStarted,
    LoadWaits,
    LoadRead,
    SaveStarted,
    SaveWaits,
    SaveTempWritten,
    SaveClosed,
    SaveBeforeReplace,
    SaveMovedAside,
    SaveReplacing,
    SaveInPlace,
    SaveWritten,
    SaveNotWritten,
};
// "load-started", "load-read", "save-started", ... (the moment's name in
// lower case words joined by "-").
const char* FileMomentName(TFileMoment moment);
class IFileMoments {
public:
    virtual ~IFileMoments() = default;
    virtual void Reached(TFileMoment moment, const std::string& fileName) = 0;
};
extern gcl::ServiceSlot<IFileMoments> FileMoments;

// Loading a database file with its messages. A missing file, a name that
// leads to no plain file (which is never opened: a device may never
// answer) or a file that cannot be read leaves Data exactly as it was
// (the open database stays open) and gives the message to show; on
// success the caption to show.
// After a successful load the side tree is always rebuilt (an empty table
// gives just "All"), so the previous database's lists never reach the new
// file.
struct TLoadResult {
    bool Loaded = false;
    // Not read: a save of the name cut short or still running holds the
    // file it moved aside (gcl::TAsideRecovery::Held).
    bool Held = false;
    bool TooLarge = false;  // its tasks did not fit in memory
    std::string Message;
    std::string Caption;
    TFileStamp Stamp;  // of the bytes the load read
};
//
// Every load and save of a named database first deals with what a save
// of it cut short left (gcl::RecoverCutShortSave), waiting a moment for
// one still running (the moment LoadWaits or SaveWaits). A file whose
// tasks do not fit in memory leaves Data as it was too, and says so
// (TooLarge). FileSeen: the caller has just found a plain file under the
// name, so it is not asked again (a round trip to a share) unless the
// load fails.
TLoadResult LoadDatabaseFile(TuData& data, const std::string& fileName, bool fileSeen = false);
// What a start or an open says of a database too large for the memory left.
std::string TooLargeMessage(const std::string& fileName);
// RecoverCutShortSave with the moment Waits reached when it must wait,
// which also removes the temporary files of saves long gone
// (gcl::RemoveStaleTempFiles) unless Temps says to leave them: its look
// then asks for the files moved aside alone, since the attributes of each
// temporary file there (a running save's own too) and whether its writer
// still runs cost round trips to a share. With TellName its look at the
// folder tells what the name is (TAsideRecovery::Name), and removes them
// all the same.
enum class TStaleTemps { Remove, Leave };
gcl::TAsideRecovery RecoverDatabaseFile(const std::string& fileName, TFileMoment waits, bool tellName = false,
                                        TStaleTemps temps = TStaleTemps::Remove);
// What a save that holds its file moved aside makes a load or save say.
std::string HeldDatabaseMessage(const std::string& fileName);
// The note of the earlier versions kept beside their databases since it
// was last asked (gcl::TakeRecoveredCopies), "" when there are none. It
// fits a screen however many there are: a database's versions are named
// up to RecoveredNamesListed (the rest counted, with their folder), and
// RecoveredDatabasesListed databases (the others counted).
std::string RecoveredCopiesNote();
inline constexpr size_t RecoveredNamesListed = 3;
inline constexpr size_t RecoveredDatabasesListed = 2;
// What a save says of the earlier version it set aside and could not
// remove (gcl::TCommitGuard::LeftAside).
std::string LeftAsideMessage(const std::string& fileName, const std::string& aside);
// What a start or an open says of a database file that is not there.
std::string MissingDatabaseMessage(const std::string& fileName);
// What an open or a save says of a name that leads to no plain file (a
// device, a folder, a pipe), and whether a name does.
std::string NotAFileMessage(const std::string& fileName);
bool NamesNoFile(const std::string& fileName);
// Whether nothing at all is under the name: the system says so, and no
// save of it was cut short with its file still aside (that one comes
// back, or is held by the save still running).
bool NoDatabaseFileThere(const std::string& fileName);
// Whether the file can be opened for reading now (sharing it with every
// other program), as a load must before it reads anything.
bool FileOpensForReading(const std::string& fileName);
// A name for a copy of FileName beside it that names no file yet:
// "Name (2).ext", "Name (3).ext", ... (Save As offers it when the user
// chose to keep the open file as it is on disk).
std::string FreeCopyName(const std::string& fileName);
// "Set as default database" is checked exactly when the open file is the
// option's default database (exact text comparison).
bool IsDefaultDatabase(const TOptions& options, const std::string& openFileName);

// ---- Auto-save ------------------------------------------------------------------

// True when auto-save is on, the open file is the default database, the
// interval is positive and Minutes is a multiple of it.
bool AutoSaveDue(int minutes, const TOptions& options, const std::string& openFileName);
// The same for the program's options and open database.
bool AutoSaveDue(int minutes);

// The one-second auto-save clock. It counts changes of the wall-clock
// minute (not ticks that happen to land in second 0), so a late or early
// tick neither skips nor doubles a minute.
class TAutoSaveClock {
public:
    struct TTick {
        bool Countdown = false;  // show CountdownCaption (Seconds)
        int Seconds = 0;         // seconds left to the save
        bool SaveNow = false;    // run the save now
    };
    // One timer tick at local time Now. A tick that asks for the save also
    // restarts the count (whatever the save's result).
    TTick Tick(double now, const TOptions& options, const std::string& openFileName);
    int GetMinutes() const { return FMinutes; }
    // Starts the count again (after a save made another way).
    void Restart() { FMinutes = 0; }

private:
    long long FLastMinute = -1;
    int FMinutes = 0;
};

// Why auto-save, while it runs, leaves the open database alone: it saves
// only the default database; a file that could not be read when it was opened
// is replaced only when the user says so, and so is one another program
// changed since this run read or wrote it (an auto-save found it so).
// Or why its saves do not reach the file: the last save of it failed and
// said why (NotWritten: read-only, a full disk, a folder gone, a share
// gone), and the auto-save's failures since then say no more than this;
// that one is told until a save succeeds, whether auto-save runs or not.
enum class TAutoSaveHold { None, NotDefault, Unread, ChangedElsewhere, NotWritten };
TAutoSaveHold AutoSaveHoldOf(const TOptions& options, const std::string& openFileName, bool unread,
                             bool changedElsewhere, bool notWritten = false);
// Caption with the note of Hold at its end (none for None), in place of a
// note it showed before.
// NotWritten is the note a NotWritten hold shows (NotWrittenNote).
std::string CaptionWithHold(const std::string& caption, TAutoSaveHold hold,
                            const std::string& notWritten = msg::NotWrittenNote);

// A start whose default database does not exist: what it says, naming
// the file it opened instead.
std::string MissingDefaultDatabaseMessage(const std::string& defaultDatabase, const std::string& opened);
// Options' Ok with a default database that does not exist: the question
// whether to keep it, naming the file a start opens instead.
std::string MissingDefaultDatabaseQuestion(const std::string& defaultDatabase, const std::string& opensInstead);

// ---- Saving ------------------------------------------------------------------------


// A save that reports its result: on success the caption to show (with
// the save time); on failure Modified stays set, the caption stays, and
// Message holds the error text to show.
struct TSaveResult {
    bool Saved = false;
    std::string Caption;
    std::string Message;
    TFileStamp Stamp;  // of what the file holds after the save
    // Not saved because FileName holds something other than Expected
    // said (DiskStateOf is Changed): the file is left as it was, and
    // Message is empty. Held: nothing was written because a save of the
    // name cut short or still running holds its file moved aside. A file that cannot be read for the check is left
    // too, and that is a failure that Message explains.
    bool Conflict = false;
    bool Held = false;
    // Not saved, and why: the system's error code the save's own write or
    // commit got where its call failed (0 when none told), and what
    // gcl::WriteFailureOf makes of it.
    unsigned long Error = 0;
    gcl::TWriteFailure Failure = gcl::TWriteFailure::Other;
    // Saved by writing the file (false when the file held the bytes
    // already and was left as it was).
    bool Written = false;
    // Saved, but the earlier version the save set aside is still there
    // (another program holds it open): its name, for LeftAsideMessage.
    std::string LeftAside;
};
// With Expected, the save replaces FileName only when it holds what
// Expected recorded: the file is replaced by a guarded commit
// (gcl::TCommitGuard) that reads it, once, after it has moved it aside:
// another version put in place at any moment is a change, and stays. With KeepSameFile, a file found as Expected says
// that holds the very bytes written is left as it is (the save counts as
// done, and the file's time stays): the saves nobody asked for just then
// (the exit's with nothing changed, the auto-save's) move no file's time.
TSaveResult SaveDatabase(TuData& data, const std::string& fileName, double now,
                         const TFileStamp* expected = nullptr, bool keepSameFile = false);

// The box of a save of FileName that failed with the system's error Code
// (TSaveResult::Error): the name, why on a line of its own (the words of
// WriteFailureReason; nothing more when no code told), then Tail.
std::string SaveFailedMessage(const std::string& fileName, unsigned long code,
                              const std::string& tail = msg::SaveFailedTail);
// The caption's note while saves of the open file fail for Failure
// (msg::NotWrittenNote when nothing in particular is known).
std::string NotWrittenNote(gcl::TWriteFailure failure);
// SaveDatabase of the text TuData::GetFileText made: it touches no
// database, so it runs on a thread of its own while the window goes on
// (the caller clears Modified when nothing changed meanwhile). With
// KeepSameFile, a text that is what Expected recorded writes nothing when
// the file still holds it.
TSaveResult SaveDatabaseText(const std::string& text, const std::string& fileName, double now,
                             const TFileStamp* expected = nullptr, bool keepSameFile = false);

// After a failed start-up load the open path holds a file the program
// could not read; writing the (empty) database over it needs the user's
// consent or another name. Close, Ctrl+S, auto-save and the exit save
// ask this guard first.
class TSaveGuard {
public:
    // The start-up load of FileName failed (or succeeded: Clear).
    void StartupLoadFailed(const std::string& fileName) { FBlocked = fileName; }
    // A later successful load, a Save As to the blocked path or the
    // user's consent lifts the block.
    void Clear() { FBlocked.clear(); }
    // True when saving to FileName needs the user's confirmation.
    bool NeedsConfirmation(const std::string& fileName) const;
    // True when an unattended save (auto-save, the exit save without a
    // question) must not write FileName.
    bool Blocks(const std::string& fileName) const { return NeedsConfirmation(fileName); }
    const std::string& GetBlocked() const { return FBlocked; }

private:
    std::string FBlocked;
};

// The stamp of the file as it is now (Exists false when it cannot be read).
TFileStamp StampFile(const std::string& fileName);
// The stamp of bytes (a file that holds them).
TFileStamp StampBytes(std::string_view bytes);
// What FileName holds against what Stamp recorded: the same (a file
// removed since counts as unchanged, as writing it again replaces
// nobody's work, unless a save of it moved it aside: Unreadable; but
// only one the system says is not there: a name it cannot tell of is no
// proof), something another writer made or
// changed, or nothing this process can read now (another program holds
// it open, sharing it with no one; a device, or what the system does not
// tell of): no proof that it is unchanged, and no sign of a change.
// Seen, when given, receives the version of the file that was read (none
// for a missing one), taken before its bytes were read. With
// WritersShutOut the bytes are read denying writing (Windows): nothing
// is written meanwhile, and a file another program has open for writing
// is Unreadable (it may yet write). KnownFile: the caller knows a plain
// file is under the name (one its own commit moved aside), so it is read
// without asking first (a round trip to a share).
enum class TDiskState { Unchanged, Changed, Unreadable };
TDiskState DiskStateOf(const TFileStamp& stamp, const std::string& fileName, gcl::TFileVersion* seen = nullptr,
                       bool writersShutOut = false, bool knownFile = false);
// DiskStateOf, looked at again for a moment while the file cannot be
// read: another program's rename holds it for milliseconds, and what it
// put there is a change to tell of, not a file held open.
TDiskState SettledDiskStateOf(const TFileStamp& stamp, const std::string& fileName,
                              gcl::TFileVersion* seen = nullptr, bool writersShutOut = false, bool knownFile = false);
// DiskStateOf of a file a commit holds open as Held (a handle that reads
// with every other writer shut out, TCommitGuard::IsExpected): read
// through it from its start, with no open of its own.
TDiskState HeldDiskStateOf(const TFileStamp& stamp, std::intptr_t held);
inline constexpr int UnreadableLooks = 100;  // every 10 ms: a second
// True when FileName may hold something other than Stamp recorded
// (DiskStateOf is not Unchanged).
bool ChangedOnDisk(const TFileStamp& stamp, const std::string& fileName);

// ---- Close and exit --------------------------------------------------------------------

enum class TAnswer { Yes, No, Cancel };

// Closing the window: only a modified database asks (Yes, No, Cancel).
struct TCloseDecision {
    bool Ask = false;        // the question is shown
    bool Close = true;       // the window closes
    bool SaveOnExit = true;  // the destroy step saves
};
// Modified: the database has unsaved changes; SaveOnExit: the current
// flag; Answer: the user's answer (used only when the question is asked).
TCloseDecision CloseDecision(bool modified, bool saveOnExit, TAnswer answer);
// "Exit without saving": Yes clears SaveOnExit and exits; No stays.
struct TExitDecision {
    bool Exit = false;
    bool SaveOnExit = true;
};
TExitDecision ExitWithoutSavingDecision(bool saveOnExit, TAnswer answer);

// "Clear database": Cancel stops; Yes saves a copy first and stops when
// that copy was not written (dialog cancelled or the write failed); No
// clears at once.
bool ClearDatabaseProceeds(TAnswer answer, bool copySaved);

// ---- Hot key ---------------------------------------------------------------------------------

enum class THotKeyAction { Minimize, RestoreAndFocus, HideToTray, ShowFromTray };
THotKeyAction HotKeyDecision(bool trayActive, bool applicationActive, bool applicationVisible);
// The "Minimize/Restore" menu item.
THotKeyAction MinimizeItemDecision(bool trayActive);

// The global hot key: Shift+Ctrl+O under the atom "Hotkey1".
inline constexpr const char* HotKeyAtomName = "Hotkey1";
inline constexpr unsigned HotKeyVirtualKey = 'O';

} // namespace qelvo
