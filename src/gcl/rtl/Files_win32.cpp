// File-system calls of the Windows build: every file and folder name goes
// through the wide functions (detail::UnlimitedPath), so that a name of
// any length works alike in every call, from the check whether it exists
// to the atomic writer's last rename.
#include "gcl/rtl/WinApi.h"

#include "gcl/rtl/Files.h"

#include "gcl/rtl/Exceptions.h"
#include "gcl/rtl/Strings.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace gcl {

namespace detail {

namespace {

// A wide path kept in 8-bit text for the functions here (FilesOwnName): a
// mark no file name holds, then every character below 0x80 as itself and
// every other as a second mark and four hex digits.
constexpr char WideMark = '\x01', WideCharMark = '\x02';

std::string WidePathText(const std::wstring& path) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text(1, WideMark);
    for (const wchar_t c : path) {
        if (c < 0x80 && c != WideCharMark && c != WideMark) {
            text += static_cast<char>(c);
            continue;
        }
        text += WideCharMark;
        for (int shift = 12; shift >= 0; shift -= 4) text += digits[(unsigned(c) >> shift) & 0xF];
    }
    return text;
}

std::wstring WidePathOf(const std::string& text) {
    if (text.empty() || text[0] != WideMark) return AnsiToWide(text);
    std::wstring path;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] != WideCharMark || i + 4 >= text.size()) {
            path += static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
            continue;
        }
        unsigned c = 0;
        for (size_t j = i + 1; j <= i + 4; ++j) {
            const char d = text[j];
            c = c * 16 + unsigned(d >= 'A' ? d - 'A' + 10 : d - '0');
        }
        path += static_cast<wchar_t>(c);
        i += 4;
    }
    return path;
}

std::wstring WholeUnlimitedPath(const std::string& fileName) {
    std::wstring wide = WidePathOf(fileName);
    if (wide.size() < MAX_PATH - 12) return wide;
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return wide;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return wide;
    full.resize(length);
    if (full.compare(0, 4, L"\\\\?\\") == 0 || full.compare(0, 4, L"\\\\.\\") == 0) return full;
    if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
    return wide;
}

} // namespace

std::wstring UnlimitedPath(const std::string& fileName) noexcept {
    try {
        return WholeUnlimitedPath(fileName);
    } catch (...) {
        return std::wstring();
    }
}

} // namespace detail

using detail::UnlimitedPath;

namespace {

std::atomic<unsigned> TempCounter{0};

int DosDateTime(const FILETIME& utc) {
    FILETIME local;
    WORD date = 0, time = 0;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToDosDateTime(&local, &date, &time)) return 0;
    return int((unsigned(date) << 16) | time);
}

int FillFromFindData(TSearchRec& f, const WIN32_FIND_DATAW& data) {
    f.Name = f.WideNames ? detail::WidePathText(data.cFileName).substr(1) : WideToAnsi(data.cFileName);
    f.Attr = int(data.dwFileAttributes);
    f.Size = (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    f.Time = DosDateTime(data.ftLastWriteTime);
    return 0;
}

// Skips the entries that the search's attribute filter excludes.
int FindMatching(TSearchRec& f, WIN32_FIND_DATAW& data) {
    while (int(data.dwFileAttributes) & f.ExcludeAttr) {
        if (!FindNextFileW(static_cast<HANDLE>(f.FindHandle), &data)) return int(GetLastError());
    }
    return FillFromFindData(f, data);
}

} // namespace

TPathKind PathKindOf(const std::string& fileName) {
    if (fileName.empty()) return TPathKind::Missing;
    if (IsDeviceName(fileName)) return TPathKind::Device;
    const std::wstring path = UnlimitedPath(fileName);
    if (path.empty()) return TPathKind::Unknown;
    const DWORD attr = GetFileAttributesW(path.c_str());
    if (attr != INVALID_FILE_ATTRIBUTES) {
        if (attr & FILE_ATTRIBUTE_DIRECTORY) return TPathKind::Folder;
        return attr & FILE_ATTRIBUTE_DEVICE ? TPathKind::Device : TPathKind::File;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return TPathKind::Missing;
    // Wine answers thus for what is no plain file on the Unix side (a
    // pipe, a terminal): the handle's type tells. An open asking no access
    // reads nothing and waits on nothing (the device names, whose open
    // may wait, never come here).
    const HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return TPathKind::Unknown;
    const DWORD type = GetFileType(h);
    CloseHandle(h);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE ? TPathKind::Device : TPathKind::Unknown;
}

bool FileExists(const std::string& fileName) {
    return PathKindOf(fileName) == TPathKind::File;
}

bool DirectoryExists(const std::string& directory) {
    return PathKindOf(directory) == TPathKind::Folder;
}

bool CreateDir(const std::string& directory) {
    return !directory.empty() && CreateDirectoryW(UnlimitedPath(directory).c_str(), nullptr);
}

bool RemoveDir(const std::string& directory) {
    return !directory.empty() && RemoveDirectoryW(UnlimitedPath(directory).c_str());
}

bool DeleteFile(const std::string& fileName) {
    return !fileName.empty() && ::DeleteFileW(UnlimitedPath(fileName).c_str());
}

bool RenameFile(const std::string& oldName, const std::string& newName) {
    return !oldName.empty() && !newName.empty() &&
           MoveFileW(UnlimitedPath(oldName).c_str(), UnlimitedPath(newName).c_str());
}

namespace {

// The volume and the index of an existing file; false when it cannot be
// asked (no such file, a folder).
bool FileIdentity(const std::string& fileName, BY_HANDLE_FILE_INFORMATION& info) {
    // A device's name is never opened (a serial port's open may wait); the
    // open itself tells whether a file is there, and opens no folder
    // (asked without backup semantics), so no look beforehand costs a
    // round trip to a share. No access is asked, so a file open
    // elsewhere, even for writing, answers.
    if (fileName.empty() || IsDeviceName(fileName)) return false;
    const HANDLE h = CreateFileW(UnlimitedPath(fileName).c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    // (Wine opens what is no plain file on the Unix side, a pipe or a
    // terminal, as such: its type tells.)
    const bool ok = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) != 0 &&
                    !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
    CloseHandle(h);
    return ok;
}

} // namespace

namespace {

TFileVersion VersionOf(const BY_HANDLE_FILE_INFORMATION& info) {
    TFileVersion v;
    v.Exists = !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    v.Volume = info.dwVolumeSerialNumber;
    v.Index = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    v.Size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    v.WriteTime = (std::uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    return v.Exists ? v : TFileVersion{};
}

} // namespace

TFileVersion FileVersionOf(const std::string& fileName) {
    BY_HANDLE_FILE_INFORMATION info{};
    return FileIdentity(fileName, info) ? VersionOf(info) : TFileVersion{};
}

TFileVersion FileVersionOfHandle(std::intptr_t handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(reinterpret_cast<HANDLE>(handle), &info) ? VersionOf(info) : TFileVersion{};
}

bool SameFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    if (!FileIdentity(a, x) || !FileIdentity(b, y)) return false;
    return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
           x.nFileIndexLow == y.nFileIndexLow;
}

std::string ExpandFileName(const std::string& fileName) {
    if (fileName.empty()) return std::string();
    std::wstring wide;
    try {
        wide = AnsiToWide(fileName);
    } catch (const Exception&) {
        return fileName;
    }
    std::wstring full(MAX_PATH + 1, L'\0');
    for (;;) {
        const DWORD n = GetFullPathNameW(wide.c_str(), DWORD(full.size()), full.data(), nullptr);
        if (n == 0) return fileName;
        if (n < full.size()) {
            full.resize(n);
            return WideToAnsi(full);
        }
        full.resize(n + 1);
    }
}

namespace {

bool FitsCodePage(const std::wstring& text) { return AnsiToWide(WideToAnsi(text)) == text; }

// The short form the file system keeps for an existing file or folder; ""
// when there is none.
std::wstring ShortPathOf(const std::wstring& path) {
    const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) return std::wstring();
    std::wstring out(size, L'\0');
    const DWORD length = GetShortPathNameW(path.c_str(), out.data(), size);
    if (length == 0 || length >= size) return std::wstring();
    out.resize(length);
    return out;
}

} // namespace

std::string AnsiFilePath(const std::wstring& path) {
    if (FitsCodePage(path)) return WideToAnsi(path);
    const std::wstring whole = ShortPathOf(path);
    if (!whole.empty() && FitsCodePage(whole)) return WideToAnsi(whole);
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return std::string();
    const std::wstring name = path.substr(slash + 1);
    const std::wstring folder = ShortPathOf(path.substr(0, slash + 1));
    if (name.empty() || folder.empty() || !FitsCodePage(name) || !FitsCodePage(folder)) return std::string();
    const bool delimited = folder.back() == L'\\' || folder.back() == L'/';
    return WideToAnsi(folder) + (delimited ? "" : "\\") + WideToAnsi(name);
}

std::string ShortEnoughPath(const std::string& path) {
    if (path.size() < MAX_PATH - 12) return path;
    try {
        const std::wstring unlimited = UnlimitedPath(path);
        if (unlimited.empty()) return std::string();
        std::wstring out = ShortPathOf(unlimited);
        if (out.compare(0, 4, L"\\\\?\\") == 0) {
            if (out.compare(4, 4, L"UNC\\") == 0)
                out = L"\\" + out.substr(7);
            else
                out.erase(0, 4);
        }
        return out.empty() || out.size() >= MAX_PATH - 12 || !FitsCodePage(out) ? std::string() : WideToAnsi(out);
    } catch (const Exception&) {
        return std::string();
    }
}

// The program's path as 8-bit text, also in a folder whose name the code
// page cannot hold or longer than MAX_PATH.
std::string ExeFileName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return std::string();
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        if (path.size() >= 32768) return std::string();
        path.resize(path.size() * 2);
    }
    return AnsiFilePath(path);
}

namespace detail {

TFileReader::TFileReader(const std::string& fileName) {
    HANDLE h = fileName.empty() ? INVALID_HANDLE_VALUE
                                : CreateFileW(UnlimitedPath(fileName).c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        unsigned long code = fileName.empty() ? ERROR_PATH_NOT_FOUND : GetLastError();
        throw EFOpenError(FormatFileError(msg::FOpenError, fileName, code));
    }
    FHandle = reinterpret_cast<intptr_t>(h);
}

TFileReader::~TFileReader() {
    CloseHandle(reinterpret_cast<HANDLE>(FHandle));
}

size_t TFileReader::Read(char* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 20));
        if (!ReadFile(reinterpret_cast<HANDLE>(FHandle), buffer + done, want, &n, nullptr))
            throw EReadError(msg::ReadError);
        if (n == 0) break;
        done += n;
    }
    return done;
}

} // namespace detail

TAtomicFileWriter::TAtomicFileWriter(const std::string& fileName) : FFileName(fileName) {
    if (fileName.empty()) return;
    // A device's name is never a file's: its temporary file would be the
    // device too (the name ends in ".tmp", but its part before the first
    // dot is the device's), and the bytes would go to it.
    if (IsDeviceName(fileName)) {
        SetLastError(ERROR_INVALID_NAME);
        Fail(ERROR_INVALID_NAME);
        return;
    }
    DWORD oldAttr = GetFileAttributesW(UnlimitedPath(fileName).c_str());
    // A read-only or folder target is never replaced (Windows refuses the
    // replacing move for read-only files; the check makes that certain).
    if (oldAttr != INVALID_FILE_ATTRIBUTES &&
        (oldAttr & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
        SetLastError(ERROR_ACCESS_DENIED);
        Fail(ERROR_ACCESS_DENIED);
        return;
    }
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        FTemp = detail::AtomicTempName(fileName, GetCurrentProcessId(), TempCounter++);
        // (Read shared: the mark below is a reading handle of its own.)
        h = CreateFileW(UnlimitedPath(FTemp).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    if (h != INVALID_HANDLE_VALUE) {
        FHandle = reinterpret_cast<intptr_t>(h);
        // Needed until it has the file's name: no clean-up on another
        // machine takes it for one a killed save left.
        FMark = detail::MarkInUse(FTemp);
    } else {
        const DWORD code = GetLastError();
        Fail(code);
        SetLastError(code);
    }
}

TAtomicFileWriter::~TAtomicFileWriter() {
    Abort();
}

bool TAtomicFileWriter::Write(const void* data, size_t size) {
    if (!IsOpen()) return false;
    const HANDLE h = reinterpret_cast<HANDLE>(FHandle);
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        DWORD chunk = size > 0x40000000u ? 0x40000000u : DWORD(size);
        DWORD written = 0;
        const bool ok = WriteFile(h, p, chunk, &written, nullptr);
        if (!ok || written != chunk) {
            Fail(ok ? ERROR_DISK_FULL : GetLastError());  // a short write: the disk is full
            return false;
        }
        p += written;
        size -= written;
    }
    return true;
}

bool TAtomicFileWriter::Flush() {
    if (!IsOpen()) return false;
    if (FlushFileBuffers(reinterpret_cast<HANDLE>(FHandle))) return true;
    Fail(GetLastError());
    return false;
}

bool TAtomicFileWriter::Close() noexcept {
    if (FHandle != NoHandle && FFailed) {
        Abort();
        SetLastError(FError == ~0ul ? ERROR_WRITE_FAULT : DWORD(FError));
        return false;
    }
    if (!IsOpen()) return false;
    const HANDLE h = reinterpret_cast<HANDLE>(FHandle);
    FHandle = NoHandle;
    bool ok = FlushFileBuffers(h);
    ok = CloseHandle(h) && ok;
    if (!ok) RemoveTemp();
    return ok;
}

bool TAtomicFileWriter::Replace() noexcept {
    const bool ok = MoveFileExW(UnlimitedPath(FTemp).c_str(), UnlimitedPath(FFileName).c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) RemoveTemp();
    FTemp.clear();
    return ok;
}

void TAtomicFileWriter::Abort() noexcept {
    DWORD saved = GetLastError();
    Unmark();
    SetLastError(saved);
    if (FHandle == NoHandle) return;
    CloseHandle(reinterpret_cast<HANDLE>(FHandle));
    FHandle = NoHandle;
    ::DeleteFileW(UnlimitedPath(FTemp).c_str());
    FTemp.clear();
    SetLastError(saved);
}

int FindFirst(const std::string& path, int attr, TSearchRec& f) {
    f = TSearchRec();
    f.ExcludeAttr = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);
    f.WideNames = !path.empty() && path[0] == detail::WideMark;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(UnlimitedPath(path).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return int(GetLastError());
    f.FindHandle = h;
    int rc;
    try {
        rc = FindMatching(f, data);
    } catch (...) {  // out of memory for the name: the folder is not left open
        FindClose(f);
        throw;
    }
    if (rc != 0) FindClose(f);
    return rc;
}

int FindNext(TSearchRec& f) {
    if (!f.FindHandle) return ERROR_INVALID_HANDLE;
    WIN32_FIND_DATAW data;
    if (!FindNextFileW(static_cast<HANDLE>(f.FindHandle), &data)) return int(GetLastError());
    return FindMatching(f, data);
}

void FindClose(TSearchRec& f) {
    if (!f.FindHandle) return;
    ::FindClose(static_cast<HANDLE>(f.FindHandle));
    f.FindHandle = nullptr;
}

namespace detail {

namespace {

// TempFileWriterMayRun as far as this machine's processes tell.
bool LocalWriterMayRun(const std::string& path, unsigned long pid) noexcept {
    if (!ProcessRuns(pid)) return false;
    // The id may have passed to a newer process. Two seconds of slack
    // cover file systems that keep coarse times.
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!h) return true;
    bool runs = true;
    FILETIME created, exited, kernel, user;
    WIN32_FILE_ATTRIBUTE_DATA file;
    if (GetProcessTimes(h, &created, &exited, &kernel, &user) &&
        GetFileAttributesExW(UnlimitedPath(path).c_str(), GetFileExInfoStandard, &file)) {
        auto ticks = [](const FILETIME& t) { return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
        runs = ticks(created) <= ticks(file.ftLastWriteTime) + 2 * 10000000ull;
    }
    CloseHandle(h);
    return runs;
}

} // namespace

bool TempFileWriterMayRun(const std::string& path, unsigned long pid) noexcept {
    return LocalWriterMayRun(path, pid) || MarkedInUse(path);
}

unsigned long LastSystemError() noexcept { return GetLastError(); }

TWriteFailure WriteFailureOfCode(unsigned long code) noexcept {
    switch (code) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return TWriteFailure::InUse;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return TWriteFailure::DiskFull;
    case ERROR_WRITE_PROTECT: return TWriteFailure::ReadOnlyDrive;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NETNAME_DELETED:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return TWriteFailure::FolderMissing;
    case ERROR_ACCESS_DENIED: return TWriteFailure::NoAccess;
    default: return TWriteFailure::Other;
    }
}

bool IsReadOnlyFile(const std::string& fileName) noexcept {
    try {
        const DWORD attr = GetFileAttributesW(UnlimitedPath(fileName).c_str());
        return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY) &&
               !(attr & FILE_ATTRIBUTE_DIRECTORY);
    } catch (...) {
        return false;
    }
}

void SetCancelledError() noexcept { SetLastError(ERROR_CANCELLED); }
void SetLastSystemError(unsigned long code) noexcept { SetLastError(DWORD(code)); }
unsigned long CancelledError() noexcept { return ERROR_CANCELLED; }

namespace {

// The mark's byte: a terabyte in, past the end of any file a save writes
// (a lock there needs no byte of the file).
constexpr DWORD MarkOffsetHigh = 0x100;

bool LockMark(HANDLE h) noexcept {
    OVERLAPPED at{};
    at.OffsetHigh = MarkOffsetHigh;
    return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

HANDLE OpenMarked(const std::string& path, DWORD share) {
    const HANDLE h = CreateFileW(UnlimitedPath(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    // A file system without locks holds no mark; the handle holds the file
    // all the same.
    if (h != INVALID_HANDLE_VALUE) LockMark(h);
    return h;
}

} // namespace

std::intptr_t HoldFile(const std::string& path) noexcept {
    try {
        const HANDLE h = OpenMarked(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
        return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(h);
    } catch (...) {
        return -1;
    }
}

std::intptr_t MarkInUse(const std::string& path) noexcept {
    try {
        const HANDLE h = OpenMarked(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(h);
    } catch (...) {
        return -1;
    }
}

bool MarkedInUse(const std::string& path) noexcept {
    try {
        // Opened for writing too: Wine takes a lock of a handle that may
        // only read as a shared one, which another shared lock passes.
        const HANDLE h = CreateFileW(UnlimitedPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                     nullptr);
        if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
        OVERLAPPED at{};
        at.OffsetHigh = MarkOffsetHigh;
        bool marked = false;
        if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
            UnlockFileEx(h, 0, 1, 0, &at);
        else
            marked = GetLastError() == ERROR_LOCK_VIOLATION;
        CloseHandle(h);
        return marked;
    } catch (...) {
        return false;
    }
}

void ReleaseFile(std::intptr_t held) noexcept {
    if (held != -1) CloseHandle(reinterpret_cast<HANDLE>(held));
}

// (A new link to a held file is not refused, so a move into a shared name
// asks first.)
bool FileIsHeld(const std::string& path) noexcept {
    try {
        const HANDLE h = CreateFileW(UnlimitedPath(path).c_str(), DELETE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                     nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return false;
        }
        return GetLastError() == ERROR_SHARING_VIOLATION;
    } catch (...) {
        return false;
    }
}

unsigned long CurrentProcessId() noexcept { return GetCurrentProcessId(); }

void SyncFolderOf(const std::string&) noexcept {}

bool MayBeShortName(const std::string& fileName) noexcept {
    const size_t folderEnd = fileName.find_last_of("\\/:");
    return fileName.find('~', folderEnd == std::string::npos ? 0 : folderEnd + 1) != std::string::npos;
}

bool NameIsTheFilesOwn(const std::string& fileName) noexcept {
    try {
        if (!MayBeShortName(fileName)) return true;
        const std::wstring given = UnlimitedPath(fileName);
        const DWORD size = GetLongPathNameW(given.c_str(), nullptr, 0);
        if (size == 0) return true;  // no file there: the name makes it
        std::wstring own(size, L'\0');
        const DWORD n = GetLongPathNameW(given.c_str(), own.data(), size);
        if (n == 0 || n >= size) return true;
        own.resize(n);
        // Only the last part matters: a folder reached by its short name
        // stays where it is while its file is moved in it.
        const auto last = [](const std::wstring& path) {
            const size_t at = path.find_last_of(L"\\/");
            return at == std::wstring::npos ? path : path.substr(at + 1);
        };
        return CompareStringOrdinal(last(given).c_str(), -1, last(own).c_str(), -1, TRUE) == CSTR_EQUAL;
    } catch (...) {
        return true;
    }
}

std::string FilesOwnName(const std::string& fileName) noexcept {
    try {
        if (NameIsTheFilesOwn(fileName)) return fileName;
        const std::wstring given = UnlimitedPath(fileName);
        const DWORD size = GetLongPathNameW(given.c_str(), nullptr, 0);
        if (size == 0) return fileName;
        std::wstring own(size, L'\0');
        const DWORD n = GetLongPathNameW(given.c_str(), own.data(), size);
        if (n == 0 || n >= size) return fileName;
        own.resize(n);
        return WidePathText(own);
    } catch (...) {
        return fileName;
    }
}

namespace {

// Attributes with the read-only flag set or cleared, as SetFileAttributesW
// takes them (FILE_ATTRIBUTE_NORMAL only alone, never 0).
DWORD WithReadOnly(DWORD attributes, bool readOnly) noexcept {
    attributes &= ~DWORD(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_READONLY);
    if (readOnly) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// Sets the read-only flag of the file open as H (opened with
// FILE_WRITE_ATTRIBUTES) to ReadOnly, its other attributes as Attributes
// says; its times stay.
bool SetReadOnlyOfHandle(HANDLE h, DWORD attributes, bool readOnly) noexcept {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = WithReadOnly(attributes, readOnly);
    return SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic) != 0;
}

// A name of a file opened for its removal: DELETE access, sharing
// everything, so that no program opens the file sharing no removal while
// it is (one that holds it so already refuses this open).
HANDLE OpenForRemoval(const std::wstring& name) noexcept {
    return CreateFileW(name.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Marks the name H was opened by (OpenForRemoval on Name) for removal
// when H closes, also when the file is read-only: Windows 10 and later
// ignore the flag when asked to; elsewhere it is taken off through the
// name, the name marked, and the flag put back for the file's other names.
bool MarkForRemoval(HANDLE h, const std::wstring& name) noexcept {
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition)) return true;
    const DWORD error = GetLastError();
    FILE_BASIC_INFO basic{};
    if (error != ERROR_ACCESS_DENIED || !GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) ||
        !(basic.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(error);
        return false;
    }
    using TNtSetInformationFile = LONG(NTAPI*)(HANDLE, void*, void*, ULONG, int);
    static const auto setInformation = reinterpret_cast<TNtSetInformationFile>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtSetInformationFile")));
    constexpr int FileDispositionInformationEx = 64;
    constexpr ULONG DispositionDelete = 0x1, DispositionIgnoreReadOnly = 0x10;
    ULONG flags = DispositionDelete | DispositionIgnoreReadOnly;
    struct {
        void* Pointer;
        ULONG_PTR Information;
    } status{};
    if (setInformation && setInformation(h, &status, &flags, sizeof flags, FileDispositionInformationEx) == 0)
        return true;
    const HANDLE flag = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (flag == INVALID_HANDLE_VALUE) {
        SetLastError(error);
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD links = GetFileInformationByHandle(h, &info) ? info.nNumberOfLinks : 2;
    bool marked = false;
    DWORD markError = error;
    if (SetReadOnlyOfHandle(flag, basic.FileAttributes, false)) {
        marked = SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) != 0;
        if (!marked) markError = GetLastError();
        if (!marked || links > 1) SetReadOnlyOfHandle(flag, basic.FileAttributes, true);
    }
    CloseHandle(flag);
    SetLastError(marked ? ERROR_SUCCESS : markError);
    return marked;
}

// MarkForRemoval, then H closed; the system's error code kept.
bool RemoveOpened(HANDLE h, const std::wstring& name) noexcept {
    const bool removed = MarkForRemoval(h, name);
    const DWORD error = GetLastError();
    CloseHandle(h);
    SetLastError(error);
    return removed;
}

} // namespace

bool PutBackUnderOwnName(const std::string& fileName) noexcept {
    try {
        // Only a short name reaches a file by another name.
        if (!MayBeShortName(fileName)) return false;
        const std::wstring folder = WidePathOf(ExtractFilePath(fileName));
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        const HANDLE h = FindFirstFileW(UnlimitedPath(WidePathText(folder + L"*.aside")).c_str(), &data);
        if (h == INVALID_HANDLE_VALUE) return false;
        try {
            do names.push_back(data.cFileName);
            while (FindNextFileW(h, &data));
        } catch (...) {  // out of memory: the folder is not left open
            ::FindClose(h);
            throw;
        }
        ::FindClose(h);
        const std::wstring suffix = L".aside";
        for (const std::wstring& name : names) {
            // <own name>.<process>-<number>.aside, the own name one the
            // code page cannot hold (any other is found by its name).
            if (name.size() <= suffix.size()) continue;
            const std::wstring middle = name.substr(0, name.size() - suffix.size());
            const size_t dot = middle.find_last_of(L'.');
            if (dot == std::wstring::npos || dot == 0) continue;
            const std::wstring number = middle.substr(dot + 1);
            const size_t dash = number.find(L'-');
            if (dash == std::wstring::npos || dash == 0 || dash + 1 == number.size() ||
                number.find_first_not_of(L"0123456789-") != std::wstring::npos || number.find(L'-', dash + 1) != std::wstring::npos)
                continue;
            const std::wstring own = middle.substr(0, dot);
            if (FitsCodePage(own)) continue;
            const std::string target = WidePathText(folder + own), aside = WidePathText(folder + name);
            if (FileExists(target) || DirectoryExists(target) || FileIsHeld(aside)) continue;
            // (Opened for its removal first, so that no program holding
            // it leaves it under two names.)
            const std::wstring asideName = UnlimitedPath(aside);
            const HANDLE removal = OpenForRemoval(asideName);
            if (removal == INVALID_HANDLE_VALUE) continue;
            if (!CreateHardLinkW(UnlimitedPath(target).c_str(), UnlimitedPath(aside).c_str(), nullptr)) {
                CloseHandle(removal);
                continue;
            }
            if (!SameFile(fileName, target)) {
                CloseHandle(removal);
            } else if (RemoveOpened(removal, asideName)) {
                return true;
            }
            RemoveName(target);
        }
        return false;
    } catch (...) {
        return false;
    }
}

namespace {

TMoveResult MoveResultOf(DWORD error) noexcept {
    switch (error) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return TMoveResult::TargetExists;
    case ERROR_FILE_NOT_FOUND: return TMoveResult::SourceMissing;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_ACCESS_DENIED: return TMoveResult::Refused;
    default: return TMoveResult::Failed;
    }
}

} // namespace

TMoveResult LinkNoReplace(const std::string& from, const std::string& to) noexcept {
    try {
        if (CreateHardLinkW(UnlimitedPath(to).c_str(), UnlimitedPath(from).c_str(), nullptr)) return TMoveResult::Moved;
        const TMoveResult linked = MoveResultOf(GetLastError());
        // Any other answer: a file system without links (FAT, shares that
        // refuse them).
        return linked == TMoveResult::TargetExists || linked == TMoveResult::SourceMissing ? linked
                                                                                           : TMoveResult::Unsupported;
    } catch (...) {
        return TMoveResult::Failed;
    }
}

bool RemoveName(const std::string& path) noexcept {
    try {
        const std::wstring name = UnlimitedPath(path);
        if (name.empty()) return false;
        const HANDLE h = OpenForRemoval(name);
        if (h != INVALID_HANDLE_VALUE) return RemoveOpened(h, name);
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    } catch (...) {
        return false;
    }
}

TMoveResult MoveAsideHeld(const std::string& from, const std::string& to, std::intptr_t& held) noexcept {
    held = -1;
    HANDLE h = INVALID_HANDLE_VALUE;
    try {
        const std::wstring source = UnlimitedPath(from), target = UnlimitedPath(to);
        if (source.empty() || target.empty()) return TMoveResult::Unsupported;
        // (A link is opened as such, and then moved by name: its file may
        // be elsewhere, and only the link has the name.)
        h = CreateFileW(source.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        // (No file: the move by name would find none either.)
        if (h == INVALID_HANDLE_VALUE)
            return GetLastError() == ERROR_FILE_NOT_FOUND ? TMoveResult::SourceMissing : TMoveResult::Unsupported;
        FILE_BASIC_INFO basic{};
        if (!GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) ||
            (basic.FileAttributes &
             (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
            CloseHandle(h);
            return TMoveResult::Unsupported;
        }
        const DWORD nameBytes = DWORD(target.size() * sizeof(wchar_t));
        std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes, 0);
        auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        // (Zeroed: no replacing, no root folder.)
        rename->FileNameLength = nameBytes;
        std::memcpy(rename->FileName, target.c_str(), nameBytes);
        if (!SetFileInformationByHandle(h, FileRenameInfo, rename, DWORD(buffer.size()))) {
            const DWORD error = GetLastError();
            CloseHandle(h);
            // Another file has the name; any other refusal is the move by
            // name's to tell.
            if (MoveResultOf(error) == TMoveResult::TargetExists) {
                SetLastError(error);
                return TMoveResult::TargetExists;
            }
            return TMoveResult::Unsupported;
        }
        LockMark(h);
        held = reinterpret_cast<std::intptr_t>(h);
        return TMoveResult::Moved;
    } catch (...) {  // out of memory
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        return TMoveResult::Unsupported;
    }
}

bool MarkHeldForRemoval(std::intptr_t held, const std::string& path) noexcept {
    try {
        const std::wstring name = UnlimitedPath(path);
        return held != -1 && !name.empty() && MarkForRemoval(reinterpret_cast<HANDLE>(held), name);
    } catch (...) {
        return false;
    }
}

namespace {

// The attributes of the file Path, asked through Held when open (-1: none;
// the basic information alone is one question to the file system).
DWORD AttributesOf(const std::wstring& path, std::intptr_t held) noexcept {
    FILE_BASIC_INFO info{};
    if (held != -1 && GetFileInformationByHandleEx(reinterpret_cast<HANDLE>(held), FileBasicInfo, &info, sizeof info))
        return info.FileAttributes;
    return GetFileAttributesW(path.c_str());
}

} // namespace

bool CopyReadOnlyFlag(const std::string& from, const std::string& to, std::intptr_t fromHeld,
                      std::intptr_t toHeld) noexcept {
    try {
        const DWORD source = AttributesOf(UnlimitedPath(from), fromHeld);
        const std::wstring target = UnlimitedPath(to);
        const DWORD attributes = AttributesOf(target, toHeld);
        if (source == INVALID_FILE_ATTRIBUTES || attributes == INVALID_FILE_ATTRIBUTES) return false;
        const bool readOnly = (source & FILE_ATTRIBUTE_READONLY) != 0;
        return readOnly == ((attributes & FILE_ATTRIBUTE_READONLY) != 0) ||
               SetFileAttributesW(target.c_str(), WithReadOnly(attributes, readOnly));
    } catch (...) {
        return false;
    }
}

// Windows refuses a move over an existing file in one step wherever it
// is not asked to replace.
bool NoReplaceMovesWork(const std::string&, const std::string&) noexcept { return true; }

bool ProcessRuns(unsigned long pid) noexcept {
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
    if (!h) return GetLastError() != ERROR_INVALID_PARAMETER;  // the only answer for "no such process"
    const bool runs = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return runs;
}

TMoveResult MoveNoReplace(const std::string& from, const std::string& to, bool intoSharedName) noexcept {
    try {
        if (intoSharedName) {
            // The source's name is opened for its removal first: a
            // program that holds the file, sharing no removal, refuses
            // the move before the file has a second name, and none can
            // start to hold it until the name is gone.
            const std::wstring sourceName = UnlimitedPath(from);
            const HANDLE source = OpenForRemoval(sourceName);
            if (source == INVALID_HANDLE_VALUE) return MoveResultOf(GetLastError());
            // The link is refused by the file system itself when the name
            // has a file; a file system without links takes the rename
            // below, which Windows refuses in one step too.
            const TMoveResult linked = LinkNoReplace(from, to);
            if (linked != TMoveResult::Moved) {
                CloseHandle(source);
                if (linked != TMoveResult::Unsupported) return linked;
            } else if (RemoveOpened(source, sourceName)) {
                return TMoveResult::Moved;
            } else {
                const DWORD error = GetLastError();
                const TMoveResult undone = RemoveName(to) ? TMoveResult::Refused : TMoveResult::Failed;
                SetLastError(error);
                return undone;
            }
        }
        if (MoveFileExW(UnlimitedPath(from).c_str(), UnlimitedPath(to).c_str(), MOVEFILE_WRITE_THROUGH))
            return TMoveResult::Moved;
        return MoveResultOf(GetLastError());
    } catch (...) {
        return TMoveResult::Failed;
    }
}

} // namespace detail

std::string SysErrorMessage(unsigned long code) {
    char* buf = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<char*>(&buf), 0, nullptr);
    std::string text = n && buf ? std::string(buf, n) : std::string();
    if (buf) LocalFree(buf);
    return detail::TrimSystemText(text);
}

} // namespace gcl
