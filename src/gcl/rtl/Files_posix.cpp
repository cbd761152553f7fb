// File-system calls of the native build (POSIX).
#include "gcl/rtl/Files.h"

#include "gcl/rtl/Exceptions.h"
#include "gcl/rtl/Strings.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace gcl {

namespace {

// Per-search state kept behind TSearchRec::FindHandle: FindFirst creates it, NextMatch reads the
// folder through it, and FindClose closes the folder and frees it.
struct TSearchState {
    DIR* Dir = nullptr;
    std::string Folder;    // with a trailing delimiter, or empty
    std::string Mask;
    // Attribute bits that make NextMatch skip an entry when any of them is set on it.
    int ExcludeAttr = 0;
};

// "*" and "?" matching with the Windows reading of "*.*" (any name).
bool Matches(const char* name, const char* mask) {
    while (*mask) {
        // A run of stars counts as one, and a star at the end of the mask accepts any remainder of
        // the name.
        if (*mask == '*') {
            while (*mask == '*') ++mask;
            if (!*mask) return true;
            // The rest of the mask is tried at every position of the name, so "*.txt" matches
            // "a.txt" once the loop reaches ".txt".
            for (const char* n = name; *n; ++n)
                if (Matches(n, mask)) return true;
            // Trying the empty remainder lets "*.*" match "readme": no suffix of the name starts
            // with '.', but the rule below accepts a mask of ".*" at the end of the name.
            return Matches("", mask);
        }
        if (!*name) {
            // A trailing ".*" or "." also matches a name without a dot.
            return std::strcmp(mask, ".*") == 0 || std::strcmp(mask, ".") == 0;
        }
        // '?' takes exactly one character, so it never matches past the end of the name.
        if (*mask != '?' && *mask != *name) return false;
        ++mask;
        ++name;
    }
    // The mask is used up, so the match holds only if the name is too.
    return *name == 0;
}

// Packs a local time into the DOS layout: the date goes in the high 16 bits (year-1980, month,
// day) and the time in the low 16 bits (hour, minute, seconds/2). For 10:30:46 the time half is
// (10<<11)|(30<<5)|23 = 21463, so odd seconds lose their last bit.
int DosDateTime(time_t t) {
    struct tm lt {};
    localtime_r(&t, &lt);
    int year = lt.tm_year + 1900;
    if (year < 1980) return (1 << 5) | 1;    // 1 Jan 1980, the DOS epoch
    unsigned date = unsigned(((year - 1980) << 9) | ((lt.tm_mon + 1) << 5) | lt.tm_mday);
    unsigned time = unsigned((lt.tm_hour << 11) | (lt.tm_min << 5) | (lt.tm_sec / 2));
    return int((date << 16) | time);
}

// Fills F with the next entry of the search that passes its filters.
int NextMatch(TSearchRec& f) {
    auto* state = static_cast<TSearchState*>(f.FindHandle);
    // readdir leaves errno alone at the end of the folder, so clearing it first tells that end
    // apart from a read error.
    errno = 0;
    while (dirent* e = readdir(state->Dir)) {
        if (!Matches(e->d_name, state->Mask.c_str())) continue;
        struct stat st {};
        std::string full = state->Folder + e->d_name;
        // stat follows links; when it fails, as for a dangling link, lstat describes the link
        // itself; an entry that neither call can describe is skipped.
        if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) continue;
        int attr = 0;
        if (S_ISDIR(st.st_mode)) attr |= faDirectory;
        else attr |= faArchive;
        // Names that start with a dot count as hidden, except "." and "..".
        if (e->d_name[0] == '.' && std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            attr |= faHidden;
        // Only EACCES sets the read-only bit, so an access failure with any other code, such as
        // EROFS, leaves it clear.
        if (access(full.c_str(), W_OK) != 0 && errno == EACCES) attr |= faReadOnly;
        if (attr & state->ExcludeAttr) continue;
        f.Name = e->d_name;
        f.Attr = attr;
        // Folders always report size 0.
        f.Size = S_ISDIR(st.st_mode) ? 0 : int64_t(st.st_size);
        f.Time = DosDateTime(st.st_mtime);
        return 0;
    }
    // Returns 0 with F filled in, otherwise nonzero: the errno left at the end of the loop, or
    // ENOENT when errno is 0.
    return errno ? errno : ENOENT;
}

// Combined with the process id in the temp file names; being atomic, it gives each writer in the
// process its own value.
std::atomic<unsigned> TempCounter{0};

// Loops because write may accept fewer bytes than asked; EINTR retries the same chunk, and any
// other error returns false with errno still set.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

// An empty name is Missing without calling stat. ENOENT and ENOTDIR mean nothing is there; any
// other stat error, such as EACCES, gives Unknown. stat follows links, and anything neither a
// folder nor a regular file (device, pipe, socket) is a Device.
TPathKind PathKindOf(const std::string& fileName) {
    if (fileName.empty()) return TPathKind::Missing;
    struct stat st {};
    if (stat(fileName.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? TPathKind::Missing : TPathKind::Unknown;
    if (S_ISDIR(st.st_mode)) return TPathKind::Folder;
    return S_ISREG(st.st_mode) ? TPathKind::File : TPathKind::Device;
}

// True only for a regular file; folders and devices give false.
bool FileExists(const std::string& fileName) {
    return PathKindOf(fileName) == TPathKind::File;
}

bool DirectoryExists(const std::string& directory) {
    return PathKindOf(directory) == TPathKind::Folder;
}

// Creates one level only; the 0777 mode is reduced by the process umask.
bool CreateDir(const std::string& directory) {
    return !directory.empty() && mkdir(directory.c_str(), 0777) == 0;
}

bool RemoveDir(const std::string& directory) {
    return !directory.empty() && rmdir(directory.c_str()) == 0;
}

bool DeleteFile(const std::string& fileName) {
    // Folders are turned down before unlink is tried.
    if (fileName.empty() || DirectoryExists(fileName)) return false;
    return unlink(fileName.c_str()) == 0;
}

bool RenameFile(const std::string& oldName, const std::string& newName) {
    struct stat st {};
    if (oldName.empty() || newName.empty()) return false;
    // lstat is used so that even a dangling link at the new name blocks the rename; rename itself
    // would replace the target.
    if (lstat(newName.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(oldName.c_str(), newName.c_str()) == 0;
}

namespace {

// A version is the device, inode, size and nanosecond modification time of a regular file;
// anything else gives the empty TFileVersion{}. A time of 5 s and 250 ns gives 5000000250.
TFileVersion VersionOf(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return TFileVersion{};
    return TFileVersion{true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                        static_cast<std::uint64_t>(st.st_size),
                        static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
                            static_cast<std::uint64_t>(st.st_mtim.tv_nsec)};
}

} // namespace

TFileVersion FileVersionOf(const std::string& fileName) {
    struct stat st {};
    return stat(fileName.c_str(), &st) == 0 ? VersionOf(st) : TFileVersion{};
}

// The handle is a POSIX file descriptor; an fstat failure gives the empty version.
TFileVersion FileVersionOfHandle(std::intptr_t handle) {
    struct stat st {};
    return fstat(static_cast<int>(handle), &st) == 0 ? VersionOf(st) : TFileVersion{};
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat x {}, y {};
    // Both names must be regular files; equal device and inode mean one file, so two hard links to
    // it match.
    if (!FileExists(a) || !FileExists(b) || stat(a.c_str(), &x) != 0 || stat(b.c_str(), &y) != 0) return false;
    return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

std::string ExpandFileName(const std::string& fileName) {
    if (fileName.empty()) return std::string();
    std::string path = fileName;
    // A relative name is joined to the current folder; if getcwd fails, the name is returned as it
    // was given.
    if (path[0] != '/') {
        std::vector<char> buf(PATH_MAX + 1);
        if (!getcwd(buf.data(), buf.size())) return fileName;
        path = std::string(buf.data()) + "/" + path;
    }
    // Resolve ".", ".." and repeated delimiters textually (no links).
    std::vector<std::string> parts;
    size_t i = 0;
    // Example: with current folder /home/u, "../x/./y/" becomes "/home/u/../x/./y/", the parts
    // reduce to home, x, y, and the result is "/home/x/y/". A ".." at the root is dropped.
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string result;
    for (const auto& p : parts) result += "/" + p;
    // When every part cancels out, the result is the root.
    if (result.empty()) result = "/";
    // A trailing delimiter names the folder itself; keep it.
    if (path.back() == '/' && result.back() != '/') result += '/';
    return result;
}

std::string ExeFileName() {
    std::vector<char> buf(PATH_MAX + 1);
    // readlink does not end the text with a zero, so the returned length sets the string size; a
    // failure gives an empty string.
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    return n > 0 ? std::string(buf.data(), size_t(n)) : std::string();
}

std::string AnsiFilePath(const std::wstring& path) {
    const std::string text = WideToAnsi(path);
    // The narrow text is used only if converting it back gives the same wide path; otherwise the
    // empty string marks a path that has no narrow form.
    return AnsiToWide(text) == path ? text : std::string();
}

std::string ShortEnoughPath(const std::string& path) {
    // This build returns every path unchanged.
    return path;
}

namespace detail {

TFileReader::TFileReader(const std::string& fileName) {
    int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // Opening a folder read-only succeeds here, so fstat catches it and sets EISDIR for the error
    // message.
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        fd = -1;
        errno = EISDIR;
    }
    if (fd < 0) {
        // The code is taken right away, before other calls can change errno.
        unsigned long code = LastSystemError();
        throw EFOpenError(FormatFileError(msg::FOpenError, fileName, code));
    }
    FHandle = fd;
}

TFileReader::~TFileReader() {
    // The constructor throws whenever it has no descriptor, so FHandle always holds an open one
    // here.
    close(static_cast<int>(FHandle));
}

// Fills the buffer as far as the file allows; a count below the one asked for means end of file,
// EINTR is retried, and any other read error throws EReadError.
size_t TFileReader::Read(char* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t n = read(static_cast<int>(FHandle), buffer + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EReadError(msg::ReadError);
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

} // namespace detail

TAtomicFileWriter::TAtomicFileWriter(const std::string& fileName) : FFileName(fileName) {
    // An empty name leaves the writer without an open temp file.
    if (fileName.empty()) return;
    struct stat old {};
    FHadOld = stat(fileName.c_str(), &old) == 0;
    if (FHadOld && S_ISDIR(old.st_mode)) {
        Fail(EISDIR);
        errno = EISDIR;
        return;
    }
    // A read-only target is never replaced, even where the folder would
    // allow the rename (and whoever runs the program, root included).
    if (FHadOld && ((old.st_mode & 0222) == 0 || access(fileName.c_str(), W_OK) != 0)) {
        Fail(EACCES);
        errno = EACCES;
        return;
    }
    // FMode is used only when an old file exists; with none, the zeroed stat gives 0.
    FMode = old.st_mode & 07777;
    int fd = -1;
    // O_EXCL makes a name that is already taken fail with EEXIST, and then the next counter value
    // is tried, up to 100 times; any other open error ends the loop at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        FTemp = detail::AtomicTempName(fileName, static_cast<unsigned long>(getpid()), TempCounter++);
        fd = open(FTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd >= 0) {
        FHandle = fd;
        // The temp file is locked with flock, so other processes asking TempFileWriterMayRun see
        // it as live.
        FMark = detail::MarkInUse(FTemp);
    } else {
        // errno is saved before Fail and set again afterwards, so the caller sees the open error.
        const int code = errno;
        Fail(static_cast<unsigned long>(code));
        errno = code;
    }
}

TAtomicFileWriter::~TAtomicFileWriter() {
    // Destroying the writer leaves the target as it was and removes any temp file still open.
    Abort();
}

bool TAtomicFileWriter::Write(const void* data, size_t size) {
    if (!IsOpen()) return false;
    // A failed write is passed to Fail, so a later Close aborts instead of keeping partial data.
    if (!WriteAll(static_cast<int>(FHandle), static_cast<const char*>(data), size)) {
        Fail(static_cast<unsigned long>(errno));
        return false;
    }
    return true;
}

bool TAtomicFileWriter::Flush() {
    if (!IsOpen()) return false;
    // fsync pushes the written data to the device before returning true.
    if (fsync(static_cast<int>(FHandle)) == 0) return true;
    Fail(static_cast<unsigned long>(errno));
    return false;
}

bool TAtomicFileWriter::Close() noexcept {
    // A writer that has failed drops its temp file and reports the stored error; ~0ul, stored
    // without a system code, is reported as EIO.
    if (FHandle != NoHandle && FFailed) {
        Abort();
        errno = FError == ~0ul ? EIO : static_cast<int>(FError);
        return false;
    }
    if (!IsOpen()) return false;
    const int fd = static_cast<int>(FHandle);
    FHandle = NoHandle;
    // The mode is set before fsync, so the permissions reach the disk along with the data.
    if (FHadOld) fchmod(fd, FMode);  // keep the previous permissions
    bool ok = fsync(fd) == 0;
    // The file is closed even when fsync failed; the result is true only if both calls succeed.
    ok = close(fd) == 0 && ok;
    if (!ok) RemoveTemp();
    return ok;
}

// Meant to follow a successful Close: rename swaps the temp file in under the target name in one
// step, and a failure removes the temp file.
bool TAtomicFileWriter::Replace() noexcept {
    if (rename(FTemp.c_str(), FFileName.c_str()) != 0) {
        RemoveTemp();
        return false;
    }
    // With FTemp cleared, a later Abort cannot unlink the new target; SyncFolderOf then makes the
    // rename durable.
    FTemp.clear();
    detail::SyncFolderOf(FFileName);
    return true;
}

void TAtomicFileWriter::Abort() noexcept {
    // errno is saved and restored around Unmark and the cleanup, so the error that led here
    // survives.
    int saved = errno;
    Unmark();
    errno = saved;
    // Without an open temp file only the in-use mark is dropped.
    if (FHandle == NoHandle) return;
    close(static_cast<int>(FHandle));
    FHandle = NoHandle;
    unlink(FTemp.c_str());
    FTemp.clear();
    errno = saved;
}

int FindFirst(const std::string& path, int attr, TSearchRec& f) {
    f = TSearchRec();
    std::string folder = ExtractFilePath(path);
    std::string mask = ExtractFileName(path);
    // Everything that may run out of memory comes before the folder is
    // opened, or closes it again.
    auto state = std::make_unique<TSearchState>();
    state->Folder = folder;
    state->Mask = mask;
    // Of hidden, system, volume and folder, the bits not asked for in attr are excluded; archive
    // and read-only entries are never excluded. With attr = faDirectory, hidden, system and volume
    // entries are skipped.
    state->ExcludeAttr = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);
    state->Dir = opendir(folder.empty() ? "." : folder.c_str());
    // When opendir fails, nothing has been handed to F yet, so only the error code is returned.
    if (!state->Dir) return errno ? errno : ENOENT;
    f.ExcludeAttr = state->ExcludeAttr;
    // F now owns the state, and FindClose frees it.
    f.FindHandle = state.release();
    int rc;
    try {
        rc = NextMatch(f);
    } catch (...) {
        FindClose(f);
        throw;
    }
    // When there is no first match, the search is closed here, and the caller gets the nonzero
    // code.
    if (rc != 0) FindClose(f);
    return rc;
}

int FindNext(TSearchRec& f) {
    // EBADF for a record without an open search, such as after FindClose.
    if (!f.FindHandle) return EBADF;
    return NextMatch(f);
}

void FindClose(TSearchRec& f) {
    auto* state = static_cast<TSearchState*>(f.FindHandle);
    // Calling it again after the search is closed does nothing.
    if (!state) return;
    closedir(state->Dir);
    delete state;
    f.FindHandle = nullptr;
}

namespace {

// The start of process Pid in seconds since 1970, from /proc (0 when the
// system does not say).
double ProcessStartTime(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    // The command name in brackets may hold blanks; the fields after it
    // are numbers, and the start time (in clock ticks after boot) is the
    // 20th of them.
    const size_t close = line.rfind(')');
    // The last ')' is used because the command name may itself contain ')'.
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    unsigned long long ticks = 0;
    for (int i = 0; i < 20 && fields >> field; ++i)
        if (i == 19) ticks = std::strtoull(field.c_str(), nullptr, 10);
    std::ifstream system("/proc/stat");
    unsigned long long boot = 0;
    while (std::getline(system, line))
        if (line.rfind("btime ", 0) == 0) boot = std::strtoull(line.c_str() + 6, nullptr, 10);
    const long hz = sysconf(_SC_CLK_TCK);
    if (boot == 0 || ticks == 0 || hz <= 0) return 0;
    // Example: boot 1000000, 250 ticks at 100 Hz gives 1000002.5.
    return double(boot) + double(ticks) / double(hz);
}

} // namespace

namespace detail {

bool TempFileWriterMayRun(const std::string& path, unsigned long pid) noexcept {
    // When no process has that id, only a lock on the temp file still held by another process
    // means it is in use.
    if (!ProcessRuns(pid)) return MarkedInUse(path);
    try {
        // The id may have passed to a newer process. Two seconds of slack
        // cover file systems that keep coarse times.
        struct stat st {};
        const double started = ProcessStartTime(pid_t(pid));
        // Example: a temp file last changed at 100 s and a process started at 103 s: 103 > 102, so
        // the id belongs to a newer process and the lock decides. Otherwise the writer may still
        // be running.
        if (started > 0 && stat(path.c_str(), &st) == 0 && started > double(st.st_mtime) + 2) return MarkedInUse(path);
    } catch (...) {
    }
    return true;
}

unsigned long LastSystemError() noexcept { return static_cast<unsigned long>(errno); }

TWriteFailure WriteFailureOfCode(unsigned long code) noexcept {
    switch (static_cast<int>(code)) {
    case ETXTBSY:
    case EBUSY:
    // EWOULDBLOCK is what a non-blocking flock reports when another open file holds the lock.
    case EWOULDBLOCK: return TWriteFailure::InUse;
    case ENOSPC:
    case EDQUOT: return TWriteFailure::DiskFull;
    case EROFS: return TWriteFailure::ReadOnlyDrive;
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO: return TWriteFailure::FolderMissing;
    case EISDIR: return TWriteFailure::NotAFile;
    case EACCES:
    case EPERM: return TWriteFailure::NoAccess;
    default: return TWriteFailure::Other;
    }
}

// (As the atomic writer sees it: no write permission for anyone.)
bool IsReadOnlyFile(const std::string& fileName) noexcept {
    struct stat st {};
    return stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

void SetCancelledError() noexcept { errno = ECANCELED; }
void SetLastSystemError(unsigned long code) noexcept { errno = static_cast<int>(code); }
unsigned long CancelledError() noexcept { return ECANCELED; }

// The hold is a non-blocking exclusive flock, and the descriptor is the handle; -1 when the file
// cannot be opened or is already locked. ReleaseFile closes the descriptor, which drops the lock.
std::intptr_t HoldFile(const std::string& path) noexcept {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void ReleaseFile(std::intptr_t held) noexcept {
    if (held != -1) close(static_cast<int>(held));
}

bool FileIsHeld(const std::string& path) noexcept {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Only EWOULDBLOCK counts as held; when the probe gets the lock, closing the descriptor lets
    // it go again. A file that cannot be opened counts as not held.
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

// (flock's locks belong to the open file, so that no other close of the
// file by this process lets go of one.)
std::intptr_t MarkInUse(const std::string& path) noexcept { return HoldFile(path); }

bool MarkedInUse(const std::string& path) noexcept { return FileIsHeld(path); }

unsigned long CurrentProcessId() noexcept { return static_cast<unsigned long>(getpid()); }

// This build has no short names, so a name always belongs to its file and there is nothing to put
// back.
bool MayBeShortName(const std::string&) noexcept { return false; }

bool NameIsTheFilesOwn(const std::string&) noexcept { return true; }

std::string FilesOwnName(const std::string& fileName) noexcept { return fileName; }

bool PutBackUnderOwnName(const std::string&) noexcept { return false; }

void SyncFolderOf(const std::string& fileName) noexcept {
    try {
        // Expanding first gives a relative name a folder; fsync on the folder makes changes to its
        // entries durable.
        const std::string dir = ExtractFileDir(ExpandFileName(fileName));
        const int dfd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            fsync(dfd);
            close(dfd);
        }
    } catch (...) {
    }
}

namespace {

TMoveResult MoveResultOf(int error, const std::string& from) noexcept {
    struct stat st {};
    switch (error) {
    case EEXIST:
    case ENOTEMPTY: return TMoveResult::TargetExists;
    // ENOENT may mean a missing source or a missing target folder; lstat on the source tells them
    // apart.
    case ENOENT: return lstat(from.c_str(), &st) != 0 ? TMoveResult::SourceMissing : TMoveResult::Failed;
    case EBUSY:
    case ETXTBSY: return TMoveResult::Refused;
    default: return TMoveResult::Failed;
    }
}

} // namespace

namespace {

// Plain system calls with C signatures, for the PosixMoveCalls table.
int SystemLink(const char* from, const char* to) { return link(from, to); }
int SystemRenameNoReplace(const char* from, const char* to) {
    // With RENAME_NOREPLACE the kernel fails with EEXIST instead of replacing an existing target.
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
int SystemUnlink(const char* path) { return unlink(path); }

// The errors of a file system that has no links.
bool NoLinks(int error) noexcept {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}
// The errors of a file system that has no rename refusing to replace.
bool NoRefusingRename(int error) noexcept { return error == EINVAL || error == ENOSYS || error == ENOTSUP; }

} // namespace

// RemoveName, LinkNoReplace, NoReplaceMovesWork and MoveNoReplace make these calls through this
// table rather than directly.
TPosixMoveCalls PosixMoveCalls{&SystemLink, &SystemRenameNoReplace, &SystemUnlink};

// (A file's mode never keeps a name from going here: the folder's does.)
bool RemoveName(const std::string& path) noexcept {
    // A name that is already gone counts as removed.
    return PosixMoveCalls.Unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool CopyReadOnlyFlag(const std::string& from, const std::string& to, std::intptr_t, std::intptr_t) noexcept {
    struct stat st {};
    // Copies all permission and mode bits of From, not only write access; the handle arguments are
    // unused here.
    return stat(from.c_str(), &st) == 0 && chmod(to.c_str(), st.st_mode & 07777) == 0;
}

// (A hold here is a lock that moves nothing: the move is by name.)
TMoveResult MoveAsideHeld(const std::string&, const std::string&, std::intptr_t& held) noexcept {
    // Always Unsupported, with no hold.
    held = -1;
    return TMoveResult::Unsupported;
}

bool MarkHeldForRemoval(std::intptr_t, const std::string&) noexcept { return false; }

bool ProcessRuns(unsigned long pid) noexcept {
    // Ids this system never gives a process (kill would reach a group).
    if (pid == 0 || pid > static_cast<unsigned long>(INT_MAX)) return true;
    // Signal 0 only probes; only ESRCH means the process is gone, so EPERM, a process of another
    // user, counts as running.
    return !(kill(pid_t(pid), 0) != 0 && errno == ESRCH);
}

TMoveResult LinkNoReplace(const std::string& from, const std::string& to) noexcept {
    // link fails with EEXIST when the target name is taken, and the source name stays, for the
    // caller to remove.
    if (PosixMoveCalls.Link(from.c_str(), to.c_str()) == 0) return TMoveResult::Moved;
    if (NoLinks(errno)) return TMoveResult::Unsupported;
    return MoveResultOf(errno, from);
}

bool NoReplaceMovesWork(const std::string& ownFile, const std::string& probe) noexcept {
    // The probe link is removed at once; an error that does not mean "no links" still shows that
    // links work, and the move will report its own failure.
    if (PosixMoveCalls.Link(ownFile.c_str(), probe.c_str()) == 0) {
        unlink(probe.c_str());
        return true;
    }
    if (!NoLinks(errno)) return true;  // (the move itself then tells)
    // The no-replace rename is probed and then undone by renaming back.
    if (PosixMoveCalls.RenameNoReplace(ownFile.c_str(), probe.c_str()) == 0) {
        rename(probe.c_str(), ownFile.c_str());
        return true;
    }
    return !NoRefusingRename(errno);
}

TMoveResult MoveNoReplace(const std::string& from, const std::string& to, bool intoSharedName) noexcept {
    // Into a name other programs may give a file, a new link first: the
    // file system refuses it when the name has a file (From is the
    // caller's own, removed after it).
    if (intoSharedName) {
        const TMoveResult linked = LinkNoReplace(from, to);
        // If the link worked but the old name stays, the new link is removed again: Refused when
        // that undoes it, Failed when both names remain; errno from the first failure is restored.
        if (linked == TMoveResult::Moved && !RemoveName(from)) {
            const int error = errno;
            const TMoveResult undone = RemoveName(to) ? TMoveResult::Refused : TMoveResult::Failed;
            errno = error;
            return undone;
        }
        // Only Unsupported falls through to a rename.
        if (linked != TMoveResult::Unsupported) return linked;
    }
    if (PosixMoveCalls.RenameNoReplace(from.c_str(), to.c_str()) == 0) return TMoveResult::Moved;
    // Any error other than "no such rename" is a real result of the move.
    if (!NoRefusingRename(errno)) return MoveResultOf(errno, from);
    // Neither: the name is looked at, then the file renamed.
    struct stat st {};
    // Used only when neither no-replace call is available.
    if (lstat(to.c_str(), &st) == 0) return TMoveResult::TargetExists;
    return rename(from.c_str(), to.c_str()) == 0 ? TMoveResult::Moved : MoveResultOf(errno, from);
}

} // namespace detail

// Takes the strerror text for the code and passes it through TrimSystemText.
std::string SysErrorMessage(unsigned long code) { return detail::TrimSystemText(std::strerror(int(code))); }

} // namespace gcl
