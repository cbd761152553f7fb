// Files and paths: existence tests, folders, path splitting, directory
// searches, whole-file reads and the atomic replacement of a file.
//
// All paths are 8-bit text in the system code page. On Windows both "\"
// and "/" separate path components and ":" ends a drive; natively only
// "/" does. PathDelim is the separator this library writes. Delimiters
// are found as characters: in a double-byte code page the second byte of
// a character may be "\\" (表 is 95 5C) and splits nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gcl/rtl/Exceptions.h"

// <windows.h> maps DeleteFile to DeleteFileA; the library's own function
// keeps its name (Win32 code names the A function explicitly).
#ifdef DeleteFile
#undef DeleteFile
#endif

namespace gcl {

#ifdef _WIN32
inline constexpr char PathDelim = '\\';
#else
inline constexpr char PathDelim = '/';
#endif

// True when C separates path components on this platform.
bool IsPathDelimiterChar(char c) noexcept;

// What a name leads to, asked without opening anything there: a device
// answers an open only when it has something to give (a serial port may
// never), so no check of a name waits on one.
enum class TPathKind {
    Missing,  // certainly nothing: the system says the file, or a folder on its way, is not there
    File,     // a plain file
    Folder,
    Device,   // no plain file: a device (IsDeviceName), a pipe, a terminal
    Unknown,  // the system does not tell (access refused, a name it cannot take): no proof that nothing is there
};
// Names of any length (on Windows through the wide functions, with the
// \\?\ prefix where MAX_PATH would stop the 8-bit ones).
TPathKind PathKindOf(const std::string& fileName);
// Whether the name leads to a device by its form alone, on Windows: a
// last part that is CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0 to COM9 or
// LPT0 to LPT9 (any letter case, with or without an extension, blanks
// or a colon, in any folder: C:\a\nul.kpx), or a name in the system's
// device space (\\.\pipe\x, \\.\COM1). Never true natively, where
// devices are told by what the name leads to.
bool IsDeviceName(const std::string& fileName);

bool FileExists(const std::string& fileName);        // a plain file (PathKindOf is File)
bool DirectoryExists(const std::string& directory);  // PathKindOf is Folder
bool CreateDir(const std::string& directory);        // one level; false on failure
bool RemoveDir(const std::string& directory);        // an empty folder
// Creates the folder and every missing parent. True when the folder
// exists afterwards; false for an empty name or when a level fails.
bool ForceDirectories(const std::string& directory);
bool DeleteFile(const std::string& fileName);
// Whether two names lead to one existing file, however each is written
// (another letter case, a short name, a relative path, a link). False
// when either is no existing file.
bool SameFile(const std::string& a, const std::string& b);
// Renames or moves a file; fails (false) when NewName already exists.
bool RenameFile(const std::string& oldName, const std::string& newName);

// What tells one state of a file from another without reading it: the
// file itself (its volume and its number there), its size and its last
// write time. Another file put in its place, or a write to it, gives
// another version; only a write of as many bytes within the time's
// resolution (two seconds on some disks) may go unseen.
struct TFileVersion {
    bool Exists = false;
    std::uint64_t Volume = 0;
    std::uint64_t Index = 0;
    std::uint64_t Size = 0;
    std::uint64_t WriteTime = 0;  // in the system's own units
    bool operator==(const TFileVersion&) const = default;
};
// The version of the file FileName names now (Exists false when there is
// none, or it is a folder or cannot be asked).
TFileVersion FileVersionOf(const std::string& fileName);
// The version of the file open as Handle (a stream's GetHandle()).
TFileVersion FileVersionOfHandle(std::intptr_t handle);

// "C:\a\b.txt" -> "b.txt"
std::string ExtractFileName(const std::string& fileName);
// "C:\a\b.txt" -> "C:\a\"  (with the trailing delimiter)
std::string ExtractFilePath(const std::string& fileName);
// "C:\a\b.txt" -> "C:\a"; a root keeps its delimiter ("C:\", "/").
std::string ExtractFileDir(const std::string& fileName);
// "C:\a\b.txt" -> ".txt"; "" when the name has no dot after its last delimiter.
std::string ExtractFileExt(const std::string& fileName);
// Replaces the extension (or appends one); Extension includes its dot.
std::string ChangeFileExt(const std::string& fileName, const std::string& extension);
// Appends PathDelim unless the text already ends in a delimiter. An empty
// text yields PathDelim alone.
std::string IncludeTrailingPathDelimiter(const std::string& path);
// Removes one trailing delimiter, if any.
std::string ExcludeTrailingPathDelimiter(const std::string& path);
// The full path of FileName against the current folder, with "." and ".."
// resolved. "" for an empty name.
std::string ExpandFileName(const std::string& fileName);
// Full path of the running executable.
std::string ExeFileName();
// A path given in wide text as 8-bit text that names the same file: the
// path itself when the code page holds it, else (on Windows) the short form
// the file system keeps for it, or for a file still to be made its folder's
// short form and its name; "" when none of these fits the code page.
std::string AnsiFilePath(const std::wstring& path);
// A name for an existing file or folder that the calls stopping at
// MAX_PATH take (another program opening it, the file dialogs): the path
// itself when it is shorter than MAX_PATH - 12 characters, else (on
// Windows) the short form the file system keeps for it when that is;
// "" when neither is.
std::string ShortEnoughPath(const std::string& path);

// Why a file could not be written, as a user can act on it.
enum class TWriteFailure {
    Other,          // none of these: the system's own text tells
    ReadOnly,       // the file is read-only
    ReadOnlyDrive,  // the drive is write-protected
    InUse,          // another program holds the file open or locked
    FolderMissing,  // the drive or folder the file would go in is not there (taken out, not reached)
    NotAFile,       // the name leads to a device, a pipe or a folder
    DiskFull,
    NoAccess,       // the user may not write there (a read-only share or folder; Wine: a drive mounted read-only)
};
// The failure of a write of FileName that ended with the system's error
// Code (LastSystemError right after it): what the name leads to now tells
// first (a device or folder, a read-only or held file, a folder that is
// not there), the code then. Asks nothing that could wait on a device.
TWriteFailure WriteFailureOf(const std::string& fileName, unsigned long code);

// Reads a whole file. Raises EFOpenError when it cannot be opened and
// EReadError when reading fails.
std::string ReadFileBytes(const std::string& fileName);

// Replaces FileName with Data in one step: the bytes go to a temporary
// file in the same folder, are flushed to the disk, and the temporary
// file then replaces the target. On any failure the temporary file is
// removed, the previous file stays as it was, and the result is false.
// A read-only target counts as a failure and is left alone.
bool WriteFileAtomic(const std::string& fileName, const void* data, size_t size);

// The steps of a guarded commit (TCommitGuard), at which a test acts as
// another writer would.
enum class TCommitStep {
    Closed,      // the temporary file is complete, on the disk and closed
    MovedAside,  // the file FileName named is under the aside name now
    Checked,     // it was the one expected; the new file is about to take the name
    InPlace,     // the new file has the name; the aside file is about to go
};

// How TAtomicFileWriter::Commit puts the new file in place.
//
// With IsExpected, FileName is never replaced in one step, so that a file
// another program renames over it at any moment is never lost unasked:
// the file FileName names is moved aside (one rename to a name of the
// writer's own, AsideTempName), IsExpected is asked whether the file
// moved aside is the one the caller read, and only then the temporary
// file takes the name, by a rename that is refused when a file of that
// name is there again. Another file found moved aside goes back under
// its name, and the commit fails with FoundAnother set. A file found in
// place of the new one's name replaced the one moved aside, as the other
// program's own rename would have: that one goes, and the file found is
// moved aside and asked about in turn (a tool may have put the same bytes
// back), up to three rounds. A name without its file while another
// save's file moved aside of it is there is not written. A load or save
// that finds FileName missing puts the file moved aside back
// (RecoverCutShortSave).
struct TCommitGuard {
    // Asked first, once the temporary file is complete, on the disk and
    // closed: False removes it and leaves FileName as it was.
    std::function<bool()> MayReplace;
    // Given the name the file FileName named was moved to: whether it is
    // the file the caller expects to replace (a missing FileName is not
    // asked about: writing it again replaces nobody's work). Held is the
    // commit's handle on it (-1: none), which reads from any position
    // while every other writer is shut out (on Windows; natively it only
    // reads): read through it, the file needs no open of its own, a
    // round trip less on a share. While it is held, an open of the name
    // on Windows shares removal, or is refused.
    std::function<bool(const std::string& aside, std::intptr_t held)> IsExpected;
    // Told of each step reached (tests).
    std::function<void(TCommitStep)> Reached;
    // Set (when given) to whether the commit failed because another file
    // than the expected one had the name, or took it meanwhile.
    bool* FoundAnother = nullptr;
    // Set (when given) by a write that used this guard to the system's
    // error code of its failure, read where the failing call returned (on
    // whichever thread made it): 0 when it did not fail, or failed with no
    // code (it ran out of memory, or the commit was refused).
    unsigned long* Error = nullptr;
    // Set (when given) to the file the commit moved aside and could not
    // remove (another program holds it open, sharing no removal), "" when
    // it left none. Superseded, it is no copy to keep: the next load or
    // save of the name removes it (RecoverCutShortSave).
    std::string* LeftAside = nullptr;
};

// WriteFileAtomic for content written in pieces: Write appends to the
// temporary file beside FileName, Commit flushes it to the disk and puts
// it in place of FileName in one step. A writer that is not committed
// (or whose Commit fails) removes its temporary file when aborted or
// destroyed, leaving FileName as it was. Every call after a failure
// fails too; the system's error code of the first failure stays for the
// caller (Commit sets it again for its own thread).
//
// Write and Flush may run at the same time on two threads (what is
// written so far goes to the disk while more is written); the
// constructor, Commit and Abort run alone.
class TAtomicFileWriter {
public:
    explicit TAtomicFileWriter(const std::string& fileName);
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    // False when the temporary file could not be made or FileName may
    // not be replaced (read-only, a folder), or after a failed call.
    bool IsOpen() const noexcept { return FHandle != NoHandle && !FFailed; }
    bool Write(const void* data, size_t size);
    // Puts what was written so far on the disk, so that Commit has only
    // the rest to flush.
    bool Flush();
    // With MayReplace, the temporary file is complete, on the disk and
    // closed when it is asked, right before it would replace FileName:
    // False removes it and leaves FileName as it was (the result False).
    bool Commit(const std::function<bool()>& mayReplace = nullptr);
    // Commit as the guard says (see TCommitGuard).
    bool Commit(const TCommitGuard& guard);
    // Removes the temporary file; FileName stays as it was.
    void Abort() noexcept;
    // The system's error code of the first failure (the temporary file not
    // made, a write, the flush or a step of the commit), read right after
    // the call that failed; 0 before any failure or for one with no code.
    unsigned long Error() const noexcept {
        const unsigned long code = FError;
        return code == ~0ul ? 0 : code;
    }

private:
    static constexpr intptr_t NoHandle = -1;
    // Write or Flush failed with Code: the writer takes no more (the
    // handle stays for Commit or Abort to close).
    void Fail(unsigned long code) noexcept;
    // Flushes and closes the temporary file (Commit's first step).
    bool Close() noexcept;
    // Puts the closed temporary file in place of FileName in one step
    // (an unguarded commit).
    bool Replace() noexcept;
    // The guarded commit's steps after MayReplace.
    bool PutInPlaceGuarded(const TCommitGuard& guard);
    // Commit's steps; a failure leaves its code as the system's last error.
    bool CommitSteps(const TCommitGuard& guard);
    // Removes the temporary file (closed), keeping the system's error code.
    void RemoveTemp() noexcept;
    std::string FFileName;
    std::string FTemp;
    intptr_t FHandle = NoHandle;
    // The temporary file's mark (detail::MarkInUse) while it may be needed.
    intptr_t FMark = NoHandle;
    void Unmark() noexcept;
    unsigned FMode = 0;  // the permissions to keep (natively)
    bool FHadOld = false;
    std::atomic<bool> FFailed{false};
    std::atomic<unsigned long> FError{0};
};

// What a guarded commit cut short left of FileName, dealt with before a
// load or save of it (RecoverCutShortSave). A file moved aside
// ("<name>.<pid>-<n>.aside") is the user's data until shown otherwise:
// it is removed only when the file under the name holds its very bytes
// (or is the new file of the commit that moved it: a temporary file of
// that process still links to it, or this process's commit left it
// superseded, TCommitGuard::LeftAside); otherwise it takes the name again
// when the name has no file, or is kept beside it under a name of its
// own (RecoveredCopyName) when another file has the name, once: a file
// aside that a copy's name already reaches (a move whose source could not
// be removed, by an older build) only loses its aside name.
struct TAsideRecovery {
    // The name has no file and a file moved aside of it is still held
    // after the wait (a save still runs, or another program holds it
    // open): nothing may be read or written under the name.
    bool Held = false;
    bool PutBack = false;            // a file moved aside took the name again
    std::vector<std::string> Kept;   // the copies kept beside the name
    // What the name is after the recovery, as its last look at the
    // folder saw it: File, Folder or Missing, or Unknown when the look
    // could not tell (PathKindOf then asks).
    TPathKind Name = TPathKind::Unknown;
};
// How long a load or save waits for a save of the same name that holds
// its file moved aside (a save holds it for milliseconds).
inline constexpr int AsideWaitMs = 3000;
// AsidesAlone: the look at the folder asks for the files moved aside
// alone, and for the temporary files only when a file aside needs them
// (a caller that leaves temporary files be spares the attributes of each,
// a running save's own among them).
TAsideRecovery RecoverCutShortSave(const std::string& fileName, int waitMs = AsideWaitMs,
                                   bool asidesAlone = false) noexcept;
// Whether a file moved aside by a save of FileName is there (a name
// missing while one is, is a save cut short or still running; one this
// process's commit left superseded does not count).
bool HasFileMovedAside(const std::string& fileName) noexcept;
// "Name (recovered).ext", "Name (recovered 2).ext", ...: the first of
// these that names no file.
std::string RecoveredCopyName(const std::string& fileName);
// A copy kept beside its database since the last call (every recovery
// adds the copies it made, whoever ran it), for the program to tell the
// user once.
struct TRecoveredCopy {
    std::string FileName;
    std::string Copy;
};
std::vector<TRecoveredCopy> TakeRecoveredCopies();

// Removes what WriteFileAtomic calls for FileName left behind when their
// process ended between writing the temporary file and putting it in
// place: the files in FileName's folder named FileName's name, ".", a
// process id, "-", a number and ".tmp" whose process no longer runs (or,
// where the system tells, whose process id now belongs to a process that
// started after the file was last written). Files of running processes
// and every other file stay. Files moved aside by a guarded commit cut
// short are dealt with first (RecoverCutShortSave). Returns how many
// files went (a file put back counts); never raises.
int RemoveStaleTempFiles(const std::string& fileName) noexcept;
// The same by the one listing, its recovery waiting WaitMs for a save
// that holds its file aside; what the recovery did in Recovery, and with
// TellName what the name is (TAsideRecovery::Name: the listing then takes
// in the file itself, a round trip more on a share under Wine).
int RemoveStaleTempFiles(const std::string& fileName, int waitMs, TAsideRecovery& recovery,
                         bool tellName) noexcept;

// Directory searches.
inline constexpr int faReadOnly = 0x01;
inline constexpr int faHidden = 0x02;
inline constexpr int faSysFile = 0x04;
inline constexpr int faVolumeID = 0x08;
inline constexpr int faDirectory = 0x10;
inline constexpr int faArchive = 0x20;
inline constexpr int faAnyFile = 0x3F;

struct TSearchRec {
    int Time = 0;          // last write time as a local DOS date-time (date in the high word)
    int64_t Size = 0;
    int Attr = 0;
    std::string Name;      // name only, without the folder
    int ExcludeAttr = 0;
    void* FindHandle = nullptr;
    // (A search for a path in the form FilesOwnName gives: the names come
    // in that form too.)
    bool WideNames = false;
};

// Starts a search for Path (a folder plus a pattern with "*" and "?").
// Attr names the special entries wanted besides normal files: faHidden,
// faSysFile and faDirectory. Returns 0 when an entry was found (in F),
// else a system error code; FindClose must follow a successful FindFirst.
int FindFirst(const std::string& path, int attr, TSearchRec& f);
int FindNext(TSearchRec& f);
void FindClose(TSearchRec& f);

namespace detail {
// A file open for reading, closed when the reader goes (also when what
// reads it runs out of memory). The constructor raises EFOpenError when
// the file cannot be opened (a folder cannot); Read raises EReadError.
class TFileReader {
public:
    explicit TFileReader(const std::string& fileName);
    ~TFileReader();
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;
    // Fills Buffer with the next Count bytes, fewer only at the end of the
    // file; the number read.
    size_t Read(char* buffer, size_t count);

private:
    intptr_t FHandle;
};

// The temporary file WriteFileAtomic writes for FileName: FileName, ".",
// the process id, "-", N, ".tmp"; and the name a guarded commit moves the
// old file to: the same with ".aside".
std::string AtomicTempName(const std::string& fileName, unsigned long pid, unsigned n);
// (N, for a file moved aside, is the time it went aside: see
// RecoverCutShortSave.)
std::string AsideTempName(const std::string& fileName, unsigned long pid, std::uint64_t n);
// Renames From to To, refused when To exists. With IntoSharedName, To is
// a name other programs may give a file at any moment, and From a name
// of the caller's own: the refusal is then the file system's own, in the
// same step as the move (a new link To for the file, From removed after
// it, where a rename would look for To first and then move: Wine's does).
// Without it To is a name of the caller's own.
// Where the file system has neither links nor a rename that refuses to
// replace (natively: FAT through FUSE), the move looks for To first and
// then renames: another file put there in between would be replaced.
// A move by a new link whose source name cannot be removed then (another
// program holds the file, sharing no removal) takes the new link away
// again and fails (Refused): the file never stays under both names
// (Failed when even that is refused).
enum class TMoveResult { Moved, TargetExists, SourceMissing, Refused, Failed, Unsupported };
TMoveResult MoveNoReplace(const std::string& from, const std::string& to, bool intoSharedName) noexcept;
// A new link To for the file From (From stays), refused when To exists;
// Unsupported where the file system has no links.
TMoveResult LinkNoReplace(const std::string& from, const std::string& to) noexcept;
// Whether the file system of OwnFile (a file of the caller's own, which
// may be renamed for a moment) refuses a move over an existing file in
// the same step as the move: by a link or a rename that refuses to
// replace. The probe gives the file the free name Probe for a moment (a
// temporary file's name, which a process killed meanwhile leaves for the
// next start's clean-up).
bool NoReplaceMovesWork(const std::string& ownFile, const std::string& probe) noexcept;
#ifndef _WIN32
// The calls the native moves make, replaced by tests to act as a file
// system without links or a rename that refuses to replace (errno set as
// the system's own call would).
struct TPosixMoveCalls {
    int (*Link)(const char* from, const char* to);
    int (*RenameNoReplace)(const char* from, const char* to);
    // Every removal of a name by the moves and commits (RemoveName).
    int (*Unlink)(const char* path);
};
extern TPosixMoveCalls PosixMoveCalls;
#endif
// Removes the name Path of a file, also when the file is read-only
// (Windows refuses DeleteFileW then): its other names, and the flag
// through them, stay. True when the name is gone (or was not there);
// false when it stays (another program holds the file, sharing no
// removal), with the system's error code.
bool RemoveName(const std::string& path) noexcept;
// RemoveName, tried again for a moment while another program holds the
// file, sharing no removal: a program reading the file under another of
// its names (another copy's load of the file a save put in place, whose
// temporary name goes last) holds it for as long as the read takes.
bool RemoveNameRetried(const std::string& path) noexcept;
// Gives the file To the read-only flag the file From has now (natively
// From's permissions). False when either cannot be asked or set. FromHeld
// and ToHeld (-1: none) are handles open on them that may read (HoldFile,
// a mark), asked in place of the names: a round trip less each on a share.
bool CopyReadOnlyFlag(const std::string& from, const std::string& to, std::intptr_t fromHeld = -1,
                      std::intptr_t toHeld = -1) noexcept;
// MoveNoReplace of From to To, a name of the caller's own, through a
// handle that holds the file from then on as HoldFile does and also reads
// it, sharing reading only (no program writes it while it is held), and
// may remove it (MarkHeldForRemoval): Held receives it when the move is
// made (-1 otherwise). Moving, holding and reading take one open: a round
// trip each less on a share. SourceMissing when From names no file;
// Unsupported (nothing done) where the file cannot be held so (another
// program has it open for writing or sharing no removal, a link,
// natively always): the caller moves it by name.
TMoveResult MoveAsideHeld(const std::string& from, const std::string& to, std::intptr_t& held) noexcept;
// Marks the name Path of the file Held holds (MoveAsideHeld) for removal
// when Held closes, read-only or not; false when Held may not (another
// hold, natively always), for the caller to remove it by name.
bool MarkHeldForRemoval(std::intptr_t held, const std::string& path) noexcept;
// Whether process Pid runs now (true when the system does not say).
bool ProcessRuns(unsigned long pid) noexcept;
// MoveNoReplace, tried again for a moment while another program holds
// either file (Refused): a rename holds a file for milliseconds.
TMoveResult MoveNoReplaceRetried(const std::string& from, const std::string& to, bool intoSharedName) noexcept;
// Sets the system's error code to that of an operation cancelled, and
// that code (a commit refused: the caller's check or another file found).
void SetCancelledError() noexcept;
// Sets the system's error code (GetLastError / errno) to Code.
void SetLastSystemError(unsigned long code) noexcept;
unsigned long CancelledError() noexcept;
// Holds the file at Path against another process's move or removal of
// it while a commit has it aside (Windows: open, sharing no deletion,
// which refuses a rename or removal, though not a new link; natively: an
// exclusive lock); -1 when it cannot. ReleaseFile lets go; FileIsHeld
// tells whether another holds it.
std::intptr_t HoldFile(const std::string& path) noexcept;
void ReleaseFile(std::intptr_t held) noexcept;
bool FileIsHeld(const std::string& path) noexcept;
// Marks the file at Path as one a save in progress still needs (its
// temporary file), for every process that shares the file system's locks,
// on this machine or another (another PC on a share, another Wine
// server): share modes reach no further than one machine, and process ids
// tell nothing of another's processes. The mark is a lock of one byte far
// past any file's end, held by a handle that keeps nobody from reading,
// moving or removing the file (natively an exclusive lock); -1 when it
// cannot be had. ReleaseFile lets go; a process that ends lets go of its
// marks. HoldFile's hold is such a mark too.
std::intptr_t MarkInUse(const std::string& path) noexcept;
// Whether another process holds a mark (MarkInUse, HoldFile) on the file
// at Path, or holds the file on this machine; false when it cannot be
// asked (no such file, or one it may not open).
bool MarkedInUse(const std::string& path) noexcept;
#ifdef _WIN32
// FileName in the form the wide file functions take whatever its length:
// a name of MAX_PATH - 12 characters or more (the most a folder's name
// may have) is made whole and given the "\\?\" prefix, which lifts the
// limit the 8-bit functions keep. "" when the text is no name in the
// code page.
std::wstring UnlimitedPath(const std::string& fileName) noexcept;
#endif
// The id of this process, a number for the temporary files' names.
unsigned long CurrentProcessId() noexcept;
// Makes the renames in FileName's folder durable (natively; Windows
// writes them through).
void SyncFolderOf(const std::string& fileName) noexcept;
// Whether the last part of FileName may be a short name the system made
// for a longer one (never natively): Windows and Wine make every such
// name with a '~' in it, so a name without one is its file's own and the
// look-ups below, a round trip to the drive each, are spared. (A trail
// byte of a double-byte character may be a '~' too: such a name is looked
// up, as before.)
bool MayBeShortName(const std::string& fileName) noexcept;
// False when FileName reaches an existing file only through another name
// of it (the short name Windows gives a file whose own name the 8-bit
// character set cannot hold): a file made under FileName would be a new
// file beside it, not the file the user named.
bool NameIsTheFilesOwn(const std::string& fileName) noexcept;
// The file's own name where FileName reaches it by another (its short
// name), as text only the file functions here read (the 8-bit character
// set cannot hold it: FileExists, the moves, links, holds and removals
// take it); FileName itself otherwise.
std::string FilesOwnName(const std::string& fileName) noexcept;
// FileName has no file, and a file moved aside from a file whose own name
// the 8-bit character set cannot hold, named after that name, is the one
// FileName reached by its short name: it takes that name again (tried
// as a second link, kept only when FileName then reaches it). False when
// there is none (always natively).
bool PutBackUnderOwnName(const std::string& fileName) noexcept;

// False only when process Pid certainly did not write the file at Path
// and cannot write it any more: no such process runs, or it started after
// the file was last written; and no save anywhere marks the file as one it
// still needs (MarkedInUse: the id may be another machine's process).
bool TempFileWriterMayRun(const std::string& path, unsigned long pid) noexcept;
// The error code of the last failed system call (GetLastError / errno),
// and the system's text for a code in file error messages (SysErrorMessage
// without a closing full stop; "System error N" when there is none).
unsigned long LastSystemError() noexcept;
// What an error code alone says of a failed write (TWriteFailure::Other
// when nothing in particular), and whether FileName is a file the user
// has marked read-only.
TWriteFailure WriteFailureOfCode(unsigned long code) noexcept;
bool IsReadOnlyFile(const std::string& fileName) noexcept;
std::string SystemErrorMessage(unsigned long code);
// Text without leading and trailing blanks and control characters.
std::string TrimSystemText(const std::string& text);
// A file error text: Format (msg::FOpenError or msg::FCreateError) filled
// with the expanded file name and the system's text for Code.
std::string FormatFileError(const char* format, const std::string& fileName, unsigned long code);
} // namespace detail

} // namespace gcl
