// Path splitting and the platform-independent file helpers.
#include "gcl/rtl/Files.h"

#include "gcl/rtl/Exceptions.h"
#include "gcl/rtl/Streams.h"
#include "gcl/rtl/Strings.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace gcl {

namespace {

bool IsDriveDelimiterChar(char c) noexcept {
#ifdef _WIN32
    return c == ':';
#else
    (void)c;
    return false;
#endif
}

// A path's delimiters are found as characters of the system code page:
// in a double-byte one a trail byte may be "\" (表 is 95 5C, ソ 83 5C)
// and is no delimiter, so the characters are walked from the front.

bool IsDelimiterAt(const std::string& s, size_t i) noexcept {
    return IsPathDelimiterChar(s[i]) || IsDriveDelimiterChar(s[i]);
}

// Index of the last path or drive delimiter, or npos.
size_t LastPathDelimiter(const std::string& s) noexcept {
    const TLeadBytes& lead = LeadBytes();
    if (!lead.DoubleByte) {
        for (size_t i = s.size(); i > 0; --i)
            if (IsDelimiterAt(s, i - 1)) return i - 1;
        return std::string::npos;
    }
    size_t last = std::string::npos;
    for (size_t i = 0; i < s.size(); i += CharLength(lead, s, i))
        if (IsDelimiterAt(s, i)) last = i;
    return last;
}

// Index of the dot that starts the extension, or npos.
size_t ExtensionDot(const std::string& s) noexcept {
    const size_t delimiter = LastPathDelimiter(s);
    const size_t from = delimiter == std::string::npos ? 0 : delimiter + 1;
    // "." is below every trail byte: the last "." byte past the last
    // delimiter is a character of its own.
    const size_t dot = s.rfind('.');
    return dot != std::string::npos && dot >= from ? dot : std::string::npos;
}

// Whether Path ends in a path delimiter (not in a trail byte that looks
// like one).
bool EndsWithPathDelimiter(const std::string& path) noexcept {
    return !path.empty() && IsPathDelimiterChar(path.back()) && IsCharStart(path, path.size() - 1);
}

} // namespace

bool IsPathDelimiterChar(char c) noexcept {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

namespace {

#ifdef _WIN32
// Whether Base (a name's part before its first dot, blanks after it
// dropped) is one the system keeps for a device in every folder.
bool IsReservedDeviceBase(const std::string& base) {
    std::string upper;
    for (const char c : base) upper += c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    for (const char* name : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (upper == name) return true;
    if (upper.size() != 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)) return false;
    const char digit = upper[3];
    if (digit >= '0' && digit <= '9') return true;
    // The superscript digits 1, 2 and 3, where the code page has them as
    // characters of one byte.
    if (static_cast<unsigned char>(digit) < 0x80 || CharLength(upper, 3) != 1) return false;
    try {
        const std::wstring wide = AnsiToWide(std::string(1, digit));
        return wide == L"\u00B9" || wide == L"\u00B2" || wide == L"\u00B3";
    } catch (const Exception&) {
        return false;
    }
}
#endif

} // namespace

bool IsDeviceName(const std::string& fileName) {
#ifdef _WIN32
    if (fileName.size() >= 4 && IsPathDelimiterChar(fileName[0]) && IsPathDelimiterChar(fileName[1]) &&
        (fileName[2] == '.' || fileName[2] == '?') && IsPathDelimiterChar(fileName[3])) {
        // The system's own space: a drive's path there ("\\?\C:\a") is a
        // file's, and so is a server's (its "UNC\" form, or "\\.\" with
        // a drive); the rest (pipes, devices, volumes) is no file.
        const std::string rest = fileName.substr(4);
        const bool drivePath = rest.size() >= 3 && rest[1] == ':' && IsPathDelimiterChar(rest[2]);
        const bool server = fileName[2] == '?' && rest.size() > 4 && SameText(rest.substr(0, 3), "UNC") &&
                            IsPathDelimiterChar(rest[3]);
        if (!drivePath && !server) return true;
        // Behind "\\?\" a name is taken as it is written: NUL there is
        // a file's name.
        if (fileName[2] == '?') return false;
    }
    // "COM1:" names the device as "COM1" does; the colon is no drive's.
    std::string name = fileName;
    while (!name.empty() && name.back() == ':') name.pop_back();
    name = ExtractFileName(name);
    // The part before the first dot, without the blanks that end it
    // ("nul .kpx"); "." and ":" are no trail bytes of a double-byte
    // character, so the first one found is a character of its own.
    std::string base = name.substr(0, name.find_first_of(".:"));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    return IsReservedDeviceBase(base);
#else
    (void)fileName;
    return false;
#endif
}

std::string ExtractFileName(const std::string& fileName) {
    size_t i = LastPathDelimiter(fileName);
    return i == std::string::npos ? fileName : fileName.substr(i + 1);
}

std::string ExtractFilePath(const std::string& fileName) {
    size_t i = LastPathDelimiter(fileName);
    return i == std::string::npos ? std::string() : fileName.substr(0, i + 1);
}

std::string ExtractFileDir(const std::string& fileName) {
    size_t i = LastPathDelimiter(fileName);
    if (i == std::string::npos) return std::string();
    // Drop the delimiter unless it belongs to a root ("\", "C:\", "/") or
    // follows another delimiter.
    if (i > 0 && IsPathDelimiterChar(fileName[i]) && !(IsDelimiterAt(fileName, i - 1) && IsCharStart(fileName, i - 1)))
        return fileName.substr(0, i);
    return fileName.substr(0, i + 1);
}

std::string ExtractFileExt(const std::string& fileName) {
    size_t i = ExtensionDot(fileName);
    return i == std::string::npos ? std::string() : fileName.substr(i);
}

std::string ChangeFileExt(const std::string& fileName, const std::string& extension) {
    size_t i = ExtensionDot(fileName);
    return (i == std::string::npos ? fileName : fileName.substr(0, i)) + extension;
}

std::string IncludeTrailingPathDelimiter(const std::string& path) {
    if (EndsWithPathDelimiter(path)) return path;
    return path + PathDelim;
}

std::string ExcludeTrailingPathDelimiter(const std::string& path) {
    if (EndsWithPathDelimiter(path)) return path.substr(0, path.size() - 1);
    return path;
}

bool ForceDirectories(const std::string& directory) {
    if (directory.empty()) return false;
    std::string dir = ExcludeTrailingPathDelimiter(ExpandFileName(directory));
    if (dir.empty()) return true;    // the root
    if (DirectoryExists(dir)) return true;
    std::string parent = ExtractFileDir(dir);
    // A root or a drive has no parent to create; stop there.
    if (!parent.empty() && parent != dir && !ForceDirectories(parent)) return false;
    return CreateDir(dir) || DirectoryExists(dir);
}

namespace {

constexpr const char* TempSuffix = ".tmp";
constexpr const char* AsideSuffix = ".aside";

// Where the file system has no links, nothing links the new file under
// the name to the save that moved the old one aside once it has the name:
// a note beside the file aside says which file that save put there (its
// size, its last write time, and its temporary name, which a save cut
// short still has). "<name>.<pid>-<n>.done" for "<name>.<pid>-<n>.aside":
// no pattern a clean-up of an older build looks for.
constexpr const char* NoteSuffix = ".done";

std::string NoteNameOf(const std::string& aside) {
    return aside.substr(0, aside.size() - std::strlen(AsideSuffix)) + NoteSuffix;
}

// Writes the note of the file aside Aside for the new file Temp, before
// Temp takes the name; its name, or "" when it could not be written (the
// file aside is then told of as before: kept when found later).
std::string WriteSupersededNote(const std::string& aside, const std::string& temp) {
    const TFileVersion version = FileVersionOf(temp);
    if (!version.Exists) return std::string();
    const std::string note = NoteNameOf(aside);
    const std::string text = std::to_string(version.Size) + " " + std::to_string(version.WriteTime) + "\r\n" +
                             ExtractFileName(temp) + "\r\n";
    try {
        TFileStream out(note, fmCreate);
        out.WriteBuffer(text.data(), static_cast<std::int32_t>(text.size()));
        return note;
    } catch (...) {
        detail::RemoveName(note);
        return std::string();
    }
}

// Whether the note beside the file aside Aside shows that its save
// finished: its new file left its temporary name and is the one under
// FileName now (the same size and last write time). A note cut short, or
// none, shows nothing.
bool NoteShowsSuperseded(const std::string& aside, const std::string& fileName) {
    const std::string note = NoteNameOf(aside);
    if (!FileExists(note)) return false;
    std::string text;
    try {
        text = ReadFileBytes(note);
    } catch (...) {
        return false;
    }
    const size_t space = text.find(' '), end = text.find("\r\n");
    if (space == std::string::npos || end == std::string::npos || end < space || text.size() < end + 4 ||
        text.compare(text.size() - 2, 2, "\r\n") != 0)
        return false;
    const std::string temp = text.substr(end + 2, text.size() - end - 4);
    std::uint64_t size = 0, time = 0;
    try {
        size = std::stoull(text.substr(0, space));
        time = std::stoull(text.substr(space + 1, end - space - 1));
    } catch (...) {
        return false;
    }
    if (temp.empty() || temp != ExtractFileName(temp) || FileExists(ExtractFilePath(aside) + temp)) return false;
    const TFileVersion now = FileVersionOf(fileName);
    return now.Exists && now.Size == size && now.WriteTime == time;
}

// Removes the file aside's note, if any (where the file system has links
// there is none: one call that finds nothing).
void RemoveNoteOf(const std::string& aside) { detail::RemoveName(NoteNameOf(aside)); }

// The process id and number of a name Base + "." + digits + "-" + digits
// + Suffix (the name compared ignoring case on Windows, whose names are);
// a process id of 0 when the name is not one.
struct TTempNameParts {
    unsigned long Pid = 0;
    std::uint64_t Number = 0;
};
TTempNameParts TempNameOf(const std::string& name, const std::string& base, const std::string& suffix) {
    if (name.size() < base.size() + 1 + 1 + 1 + 1 + suffix.size()) return {};
#ifdef _WIN32
    if (!SameText(name.substr(0, base.size()), base) || !SameText(name.substr(name.size() - suffix.size()), suffix))
        return {};
#else
    if (name.compare(0, base.size(), base) != 0 || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
#endif
    if (name[base.size()] != '.') return {};
    const std::string middle = name.substr(base.size() + 1, name.size() - base.size() - 1 - suffix.size());
    const size_t dash = middle.find('-');
    if (dash == std::string::npos || dash == 0 || dash > 10 || middle.size() - dash - 1 == 0 ||
        middle.size() - dash - 1 > 10)
        return {};
    TTempNameParts parts;
    unsigned long long pid = 0;
    for (size_t i = 0; i < middle.size(); ++i) {
        const char c = middle[i];
        if (i == dash) continue;
        if (c < '0' || c > '9') return {};
        if (i < dash)
            pid = pid * 10 + unsigned(c - '0');
        else
            parts.Number = parts.Number * 10 + unsigned(c - '0');
    }
    if (pid == 0 || pid > 0xFFFFFFFFull) return {};
    parts.Pid = static_cast<unsigned long>(pid);
    return parts;
}

struct TTempFile {
    std::string Path;
    TTempNameParts Parts;
};

// Whether a listing that ended with the system's code RC saw every
// entry its mask asks for (it ended at the last one, or there were none,
// or the folder is not there), rather than failing on its way.
bool ListingFoundAll(int rc) {
#ifdef _WIN32
    // ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_NO_MORE_FILES
    return rc == 2 || rc == 3 || rc == 18;
#else
    return rc == ENOENT;
#endif
}

// Whether two names, or paths, are one by their text (ignoring the
// letter case on Windows, whose names do).
bool SameFileName(const std::string& a, const std::string& b) {
#ifdef _WIN32
    return SameText(a, b);
#else
    return a == b;
#endif
}

// What saves of FileName left in its folder, by one listing: its files
// moved aside and its temporary files, and what the name itself is.
struct TLeftovers {
    std::vector<TTempFile> Aside, Temp;
    // File, Folder or Missing as the listing saw the name; Unknown when
    // it cannot tell (the folder could not be listed, nothing matched, or
    // the name may be a short one, which a listing shows by its long one).
    TPathKind Name = TPathKind::Unknown;
};
TLeftovers LeftoversOf(const std::string& fileName, bool withName, const char* suffix = nullptr) {
    const std::string folder = ExtractFilePath(fileName);
    const std::string base = ExtractFileName(fileName);
    TLeftovers found;
    TSearchRec f;
    // (Both are named Base.<process>-<number><suffix>. With WithName the
    // mask takes in the file itself too: its entry tells whether the name
    // has a file or a folder, which asking apart would cost several round
    // trips to a share. Without, a mask that asks for the dash leaves it
    // out, whose attributes would cost a round trip more under Wine; and
    // so does one that asks for Suffix alone the other kind.)
    bool sawName = false;
    int rc = FindFirst(folder + base + (withName ? std::string("*") : std::string(".*-*") + (suffix ? suffix : "")),
                       faHidden | faSysFile | faDirectory, f);
    if (rc == 0) {
        try {
            do {
                if (SameFileName(f.Name, base)) {
                    sawName = true;
#ifdef _WIN32
                    // (An empty one may be no plain file: Wine lists a
                    // pipe of the Unix side so. PathKindOf asks.)
                    found.Name = (f.Attr & faDirectory) ? TPathKind::Folder
                                 : f.Size > 0           ? TPathKind::File
                                                        : TPathKind::Unknown;
#else
                    // (Natively a listing tells no device or pipe from a
                    // file: PathKindOf asks.)
                    found.Name = (f.Attr & faDirectory) ? TPathKind::Folder : TPathKind::Unknown;
#endif
                    continue;
                }
                if (f.Attr & (faHidden | faSysFile | faDirectory)) continue;
                if (const TTempNameParts aside = TempNameOf(f.Name, base, AsideSuffix); aside.Pid)
                    found.Aside.push_back({folder + f.Name, aside});
                else if (const TTempNameParts temp = TempNameOf(f.Name, base, TempSuffix); temp.Pid)
                    found.Temp.push_back({folder + f.Name, temp});
            } while ((rc = FindNext(f)) == 0);
        } catch (...) {  // out of memory: the folder is not left open
            FindClose(f);
            throw;
        }
        FindClose(f);
    }
    if (withName && !sawName && ListingFoundAll(rc) && !detail::MayBeShortName(fileName))
        found.Name = TPathKind::Missing;
    return found;
}

// The files of FileName's folder named as temporary files of FileName
// with Suffix (AsideSuffix or TempSuffix).
std::vector<TTempFile> TempFilesOf(const std::string& fileName, const std::string& suffix) {
    TLeftovers found = LeftoversOf(fileName, false);
    return std::move(suffix == AsideSuffix ? found.Aside : found.Temp);
}

// A file moved aside is numbered by the time it went aside, in tenths of
// a second since 2024 (ten digits last until 2055), so that the latest
// of several is told by its name: its write time is the file's own,
// which a rename keeps and copying tools set back. Names numbered before
// (by a counter of their process, far below) come after all of these.
constexpr std::uint64_t AsideTimeNumbers = 100000000;
std::mutex AsideNumberLock;
std::uint64_t LastAsideNumber = 0;

std::uint64_t NextAsideNumber() {
    using namespace std::chrono;
    constexpr std::int64_t from2024 = 1704067200;  // 2024-01-01 in seconds since 1970
    const std::int64_t tenths =
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 100 - from2024 * 10;
    std::lock_guard<std::mutex> lock(AsideNumberLock);
    LastAsideNumber = std::max<std::uint64_t>(LastAsideNumber + 1,
                                              std::max<std::int64_t>(tenths, std::int64_t(AsideTimeNumbers)));
    return LastAsideNumber;
}

// The numbers of the temporary names the probe of a file system takes,
// far above those of the writers' own temporary files.
std::atomic<unsigned> ProbeNumber{4000000000u};

// Whether A went aside after B.
bool MovedAsideLater(const TTempFile& a, const TTempFile& b) {
    const bool aTimed = a.Parts.Number >= AsideTimeNumbers, bTimed = b.Parts.Number >= AsideTimeNumbers;
    if (aTimed != bTimed) return aTimed;
    if (aTimed) return a.Parts.Number > b.Parts.Number;
    return FileVersionOf(a.Path).WriteTime > FileVersionOf(b.Path).WriteTime;
}

// The files a commit of this process has aside now, which no recovery
// of this process touches.
std::mutex OwnAsideLock;
std::vector<std::string> OwnAside;


bool IsOwnAside(const std::string& path) {
    std::lock_guard<std::mutex> lock(OwnAsideLock);
    for (const std::string& own : OwnAside)
        if (SameFileName(own, path)) return true;
    return false;
}

class TOwnAsideName {
public:
    explicit TOwnAsideName(std::string path) : FPath(std::move(path)) {
        std::lock_guard<std::mutex> lock(OwnAsideLock);
        OwnAside.push_back(FPath);
    }
    ~TOwnAsideName() {
        std::lock_guard<std::mutex> lock(OwnAsideLock);
        const auto at = std::find(OwnAside.begin(), OwnAside.end(), FPath);
        if (at != OwnAside.end()) OwnAside.erase(at);
    }
    TOwnAsideName(const TOwnAsideName&) = delete;
    TOwnAsideName& operator=(const TOwnAsideName&) = delete;

private:
    std::string FPath;
};

// The files this process's commits moved aside, found superseded and
// could not remove (another program held them open), each with the
// temporary name that still links to the new file under the name ("" when
// none does), which shows another process that it is superseded: the
// next recovery removes them, and none takes them for a copy to keep.
struct TLeftAside {
    std::string Aside;
    std::string Temp;
};
std::mutex LeftAsideLock;
std::vector<TLeftAside> LeftAside;

bool IsLeftAside(const std::string& path) {
    std::lock_guard<std::mutex> lock(LeftAsideLock);
    for (const TLeftAside& left : LeftAside)
        if (SameFileName(left.Aside, path)) return true;
    return false;
}

// Whether a recovery passes the file aside by: a commit of this process
// has it aside now, or left it superseded.
bool NoRecoveryTouches(const std::string& path) { return IsOwnAside(path) || IsLeftAside(path); }

void NoteLeftAside(const std::string& aside, const std::string& temp) {
    std::lock_guard<std::mutex> lock(LeftAsideLock);
    LeftAside.push_back({aside, temp});
}

// Removes the files this process's commits left aside, with their
// temporary names, where nobody holds them any more.
void RemoveLeftAside() {
    std::vector<TLeftAside> left;
    {
        std::lock_guard<std::mutex> lock(LeftAsideLock);
        left.swap(LeftAside);
    }
    std::vector<TLeftAside> still;
    for (TLeftAside& file : left) {
        if (detail::RemoveName(file.Aside)) {
            if (!file.Temp.empty()) detail::RemoveName(file.Temp);
            RemoveNoteOf(file.Aside);
        } else {
            still.push_back(std::move(file));
        }
    }
    std::lock_guard<std::mutex> lock(LeftAsideLock);
    LeftAside.insert(LeftAside.end(), std::make_move_iterator(still.begin()), std::make_move_iterator(still.end()));
}

std::mutex RecoveredLock;
std::vector<TRecoveredCopy> Recovered;

// Whether two files hold the same bytes (false when either cannot be read).
// Compared block by block: a database too big to be held twice (or
// once) in memory compares as well as a small one.
bool SameFileBytes(const std::string& a, const std::string& b) {
    try {
        const TFileVersion va = FileVersionOf(a), vb = FileVersionOf(b);
        if (!va.Exists || !vb.Exists || va.Size != vb.Size) return false;
        detail::TFileReader ra(a), rb(b);
        constexpr size_t block = 1 << 16;
        const std::unique_ptr<char[]> ba(new char[block]), bb(new char[block]);
        for (;;) {
            const size_t na = ra.Read(ba.get(), block), nb = rb.Read(bb.get(), block);
            if (na != nb || std::memcmp(ba.get(), bb.get(), na) != 0) return false;
            if (na < block) return true;
        }
    } catch (...) {
        return false;
    }
}

} // namespace

std::string ReadFileBytes(const std::string& fileName) {
    detail::TFileReader file(fileName);
    std::string data;
    char buffer[1 << 16];
    while (const size_t n = file.Read(buffer, sizeof buffer)) {
        data.append(buffer, n);
        if (n < sizeof buffer) break;
    }
    return data;
}

namespace {

// "Name (recovered).ext" for N 1, "Name (recovered N).ext" after it.
std::string RecoveredCopyNameNumbered(const std::string& fileName, int n) {
    const std::string ext = ExtractFileExt(fileName);
    const std::string stem = fileName.substr(0, fileName.size() - ext.size());
    return stem + (n == 1 ? std::string(" (recovered)") : " (recovered " + std::to_string(n) + ")") + ext;
}

bool NamesNothing(const std::string& name) { return !FileExists(name) && !DirectoryExists(name); }

} // namespace

std::string RecoveredCopyName(const std::string& fileName) {
    for (int n = 1;; ++n)
        if (std::string candidate = RecoveredCopyNameNumbered(fileName, n); NamesNothing(candidate)) return candidate;
}

namespace {

// Moves the file Aside to the recovered copy's name beside FileName and
// notes it for TakeRecoveredCopies; the copy's name, or "" when the move
// failed (the file then stays aside, for the next load or save). A copy's
// name that reaches the file already (a move that could not take its
// source's name away) is its copy: only the aside name goes.
std::string KeepAsRecoveredCopy(const std::string& aside, const std::string& fileName) {
    std::string copy;
    for (int n = 1;; ++n) {
        copy = RecoveredCopyNameNumbered(fileName, n);
        if (NamesNothing(copy)) {
            if (detail::MoveNoReplace(aside, copy, true) != detail::TMoveResult::Moved) return std::string();
            break;
        }
        if (SameFile(copy, aside)) {
            if (!detail::RemoveName(aside)) return std::string();
            break;
        }
    }
    std::lock_guard<std::mutex> lock(RecoveredLock);
    Recovered.push_back({fileName, copy});
    return copy;
}

} // namespace

std::vector<TRecoveredCopy> TakeRecoveredCopies() {
    std::lock_guard<std::mutex> lock(RecoveredLock);
    return std::exchange(Recovered, {});
}

bool HasFileMovedAside(const std::string& fileName) noexcept {
    try {
        if (ExtractFileName(fileName).empty()) return false;
        for (const TTempFile& a : TempFilesOf(fileName, AsideSuffix))
            if (!NoRecoveryTouches(a.Path)) return true;
        return false;
    } catch (...) {
        return false;
    }
}

namespace {

// RecoverCutShortSave; Temps: the temporary files of FileName its last
// look at the folder found, when it looked for them (WantTemps, or
// TellName); TellName: the look tells what the name is
// (TAsideRecovery::Name).
TAsideRecovery RecoverCutShortSave(const std::string& fileName, int waitMs,
                                   std::optional<std::vector<TTempFile>>& temps, bool tellName,
                                   bool wantTemps) noexcept {
    TAsideRecovery result;
    try {
        if (ExtractFileName(fileName).empty()) return result;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        const auto waitMore = [&deadline] {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return true;
        };
        RemoveLeftAside();
        for (;;) {
            // One listing tells both the files aside and the temporary
            // files: each costs a round trip on a share.
            const bool listTemps = wantTemps || tellName;
            TLeftovers found = LeftoversOf(fileName, tellName, listTemps ? nullptr : AsideSuffix);
            if (listTemps)
                temps = std::move(found.Temp);
            else
                temps.reset();
            result.Name = found.Name;
            std::vector<TTempFile> aside;
            for (TTempFile& a : found.Aside)
                if (!NoRecoveryTouches(a.Path)) aside.push_back(std::move(a));
            // Nothing aside: only a short name may have a file to put back
            // (under its own name, below), so whether the name has a file
            // needs no asking.
            const bool mayBeShort = detail::MayBeShortName(fileName);
            if (aside.empty() && !mayBeShort) return result;
            // A file reached by its short name goes aside under its own.
            const bool named =
                found.Name == TPathKind::Unknown ? FileExists(fileName) : found.Name == TPathKind::File;
            const auto folder = [&found, &fileName] {
                return found.Name == TPathKind::Unknown ? DirectoryExists(fileName) : found.Name == TPathKind::Folder;
            };
            if (named && mayBeShort)
                if (const std::string own = detail::FilesOwnName(fileName); own != fileName)
                    for (TTempFile& a : TempFilesOf(own, AsideSuffix))
                        if (!NoRecoveryTouches(a.Path)) aside.push_back(std::move(a));
            if (aside.empty()) {
                if (!named && !folder() && detail::PutBackUnderOwnName(fileName)) {
                    result.PutBack = true;
                    continue;
                }
                return result;
            }
            if (!named) {
                if (folder()) return result;
                // The latest file moved aside takes the name again, unless
                // a save still holds it: that one ends in a moment, with
                // its new file or the old one back under the name (and an
                // older one never takes its place meanwhile).
                const TTempFile* latest = nullptr;
                for (const TTempFile& a : aside)
                    if (!latest || MovedAsideLater(a, *latest)) latest = &a;
                if (!detail::FileIsHeld(latest->Path) && !detail::MarkedInUse(latest->Path)) {
                    const detail::TMoveResult moved = detail::MoveNoReplace(latest->Path, fileName, true);
                    if (moved == detail::TMoveResult::Moved) {
                        RemoveNoteOf(latest->Path);
                        result.PutBack = true;
                        continue;
                    }
                    // Found meanwhile: another file has the name, or the
                    // file went back; looked at again.
                    if (moved == detail::TMoveResult::TargetExists || moved == detail::TMoveResult::SourceMissing) {
                        if (waitMore()) continue;
                        return result;
                    }
                }
                if (!waitMore()) {
                    result.Held = true;
                    return result;
                }
                continue;
            }
            // The name has a file. Each file moved aside that is no save's
            // of this moment is shown superseded or kept as a copy.
            if (!temps) temps = TempFilesOf(fileName, TempSuffix);
            bool busy = false;
            for (const TTempFile& a : aside) {
                // A running save's, of this machine or another.
                if (detail::FileIsHeld(a.Path) || detail::MarkedInUse(a.Path)) continue;
                // The save's own new file in place (its temporary file
                // still links to it), or the very bytes: nothing is lost.
                bool superseded = SameFile(a.Path, fileName) || SameFileBytes(a.Path, fileName);
                for (const TTempFile& t : *temps)
                    if (!superseded && t.Parts.Pid == a.Parts.Pid && SameFile(t.Path, fileName)) superseded = true;
                // Where there are no links, the save's note tells.
                if (!superseded && NoteShowsSuperseded(a.Path, fileName)) superseded = true;
                if (superseded) {
                    if (detail::RemoveName(a.Path)) RemoveNoteOf(a.Path);
                    continue;
                }
                // A running save lets go of its file aside for a moment
                // only; one that still runs is waited for.
                if (a.Parts.Pid != detail::CurrentProcessId() && detail::ProcessRuns(a.Parts.Pid) &&
                    std::chrono::steady_clock::now() < deadline) {
                    busy = true;
                    continue;
                }
                if (std::string copy = KeepAsRecoveredCopy(a.Path, fileName); !copy.empty()) {
                    RemoveNoteOf(a.Path);
                    result.Kept.push_back(std::move(copy));
                }
            }
            if (!busy || !waitMore()) return result;
        }
    } catch (...) {
        return result;
    }
}

} // namespace

TAsideRecovery RecoverCutShortSave(const std::string& fileName, int waitMs, bool asidesAlone) noexcept {
    std::optional<std::vector<TTempFile>> temps;
    return RecoverCutShortSave(fileName, waitMs, temps, false, !asidesAlone);
}

int RemoveStaleTempFiles(const std::string& fileName) noexcept {
    TAsideRecovery recovery;
    return RemoveStaleTempFiles(fileName, AsideWaitMs, recovery, false);
}

int RemoveStaleTempFiles(const std::string& fileName, int waitMs, TAsideRecovery& recovery, bool tellName) noexcept {
    try {
        if (ExtractFileName(fileName).empty()) return 0;
        // The temporary files the recovery's listing found (the recovery
        // leaves them as they are); listed again when it looked nowhere.
        std::optional<std::vector<TTempFile>> temps;
        recovery = RecoverCutShortSave(fileName, waitMs, temps, tellName, true);
        // A save that still holds its file aside is under way: its
        // temporary files are left to it.
        if (recovery.Held) return 0;
        int removed = recovery.PutBack ? 1 : 0;
        if (!temps) temps = TempFilesOf(fileName, TempSuffix);
        for (const TTempFile& t : *temps)
            if (!detail::TempFileWriterMayRun(t.Path, t.Parts.Pid) && detail::RemoveName(t.Path)) ++removed;
        return removed;
    } catch (...) {
        return 0;
    }
}

namespace {

// A file a commit has moved aside, held while it is aside (HoldFile, or
// the handle that moved it: MoveAsideHeld).
class TAsideFile {
public:
    TAsideFile() = default;
    TAsideFile(const TAsideFile&) = delete;
    TAsideFile& operator=(const TAsideFile&) = delete;
    ~TAsideFile() { Release(); }
    // The file at Path, held by Held (-1: held here, when it can be).
    void Take(std::string path, std::intptr_t held = -1) {
        Release();
        FPath = std::move(path);
        FHeld = held != -1 ? held : detail::HoldFile(FPath);
    }
    // Takes Other's file and hold over; Other names none after.
    void TakeFrom(TAsideFile& other) {
        Release();
        FPath = std::exchange(other.FPath, std::string());
        FHeld = std::exchange(other.FHeld, std::intptr_t(-1));
    }
    const std::string& Path() const noexcept { return FPath; }
    std::intptr_t Held() const noexcept { return FHeld; }
    bool Empty() const noexcept { return FPath.empty(); }
    // Lets go, for the commit's own move or removal of it.
    void Release() noexcept {
        if (FHeld != -1) detail::ReleaseFile(FHeld);
        FHeld = -1;
    }
    // False when another program holds the file, sharing no removal (it
    // stays, and this no longer names it). Removed through its hold when
    // that may (no second open: a round trip less on a share).
    bool Remove() {
        const bool marked = FHeld != -1 && !FPath.empty() && detail::MarkHeldForRemoval(FHeld, FPath);
        Release();
        const bool removed = marked || FPath.empty() || detail::RemoveName(FPath);
        FPath.clear();
        return removed;
    }

private:
    std::string FPath;
    std::intptr_t FHeld = -1;
};

} // namespace

bool TAtomicFileWriter::Commit(const std::function<bool()>& mayReplace) {
    TCommitGuard guard;
    guard.MayReplace = mayReplace;
    return Commit(guard);
}

bool TAtomicFileWriter::Commit(const TCommitGuard& guard) {
    const bool done = CommitSteps(guard);
    // The code the failing step left (the first failure's, when a write
    // failed before).
    if (!done) Fail(detail::LastSystemError());
    // The temporary file has its name, or is gone.
    const unsigned long code = detail::LastSystemError();
    Unmark();
    detail::SetLastSystemError(code);
    return done;
}

void TAtomicFileWriter::Unmark() noexcept {
    if (FMark != NoHandle) detail::ReleaseFile(FMark);
    FMark = NoHandle;
}

bool TAtomicFileWriter::CommitSteps(const TCommitGuard& guard) {
    if (guard.FoundAnother) *guard.FoundAnother = false;
    if (!Close()) return false;
    if (guard.MayReplace && !guard.MayReplace()) {
        RemoveTemp();
        detail::SetCancelledError();
        return false;
    }
    if (guard.Reached) guard.Reached(TCommitStep::Closed);
    return guard.IsExpected ? PutInPlaceGuarded(guard) : Replace();
}

bool TAtomicFileWriter::PutInPlaceGuarded(const TCommitGuard& guard) {
    using detail::TMoveResult;
    const auto reached = [&guard](TCommitStep step) {
        if (guard.Reached) guard.Reached(step);
    };
    const auto foundAnother = [&guard] {
        if (guard.FoundAnother) *guard.FoundAnother = true;
        detail::SetCancelledError();
    };
    // The file's own name, which the moves take: a file reached by its
    // short name (its own name in letters the character set lacks) is
    // moved aside and put back under its own name, not under the short
    // one, which would make a new file beside it; its file moved aside is
    // named after its own name too (PutBackUnderOwnName finds it).
    const std::string own = detail::FilesOwnName(FFileName);
    // A file moved aside that is superseded goes; one that another program
    // holds open, sharing no removal, stays for the next load or save to
    // remove (with Proof, the temporary name that links to the file that
    // superseded it, for another process's recovery), and is told of.
    const auto removeSuperseded = [&guard](TAsideFile& file, const std::string& proof) {
        const std::string path = file.Path();
        if (file.Remove()) return true;
        NoteLeftAside(path, proof);
        if (guard.LeftAside) *guard.LeftAside = path;
        return false;
    };
    if (guard.LeftAside) guard.LeftAside->clear();
    // Another program's file found aside goes back; should yet another
    // file have taken the name meanwhile, it is kept beside it unless
    // that one holds its very bytes.
    const auto putBack = [this, &own, &removeSuperseded](TAsideFile& aside) {
        aside.Release();
        if (detail::MoveNoReplaceRetried(aside.Path(), own, true) != TMoveResult::TargetExists) return;
        if (SameFileBytes(aside.Path(), FFileName)) {
            removeSuperseded(aside, std::string());
            return;
        }
        KeepAsRecoveredCopy(aside.Path(), FFileName);
        // (Held beyond the retries, it stays aside: the next load or save
        // puts it back.)
    };
    // A file moved aside and found expected, which a file that took the
    // name since has replaced, as that program's own rename would have:
    // it goes once the next file is moved aside.
    TAsideFile replaced;
    // Where the file system refuses no move over another file in the
    // same step (neither links nor a rename that refuses to replace), the
    // file is replaced in one step once its check has passed: moved
    // aside, it could be left without its name.
    if (!detail::NoReplaceMovesWork(FTemp, detail::AtomicTempName(FFileName, detail::CurrentProcessId(),
                                                                 ProbeNumber++))) {
        if (FileExists(FFileName) && !guard.IsExpected(FFileName, -1)) {
            RemoveTemp();
            foundAnother();
            return false;
        }
        return Replace();
    }
    std::vector<std::unique_ptr<TOwnAsideName>> ownNames;
    for (int round = 0;; ++round) {
        // The file there goes aside under a name of this writer's own, in
        // one rename: whatever file has the name at that moment is moved.
        // Moved through a handle that holds it from then on where the
        // file system lets it (one open less), by name elsewhere.
        std::string asideName;
        std::intptr_t held = -1;
        TMoveResult moved = TMoveResult::TargetExists;
        for (int attempt = 0; attempt < 100 && moved == TMoveResult::TargetExists; ++attempt) {
            asideName = detail::AsideTempName(own, detail::CurrentProcessId(), NextAsideNumber());
            ownNames.push_back(std::make_unique<TOwnAsideName>(asideName));
            moved = detail::MoveAsideHeld(own, asideName, held);
            if (moved == TMoveResult::Unsupported) moved = detail::MoveNoReplaceRetried(own, asideName, false);
        }
        removeSuperseded(replaced, std::string());
        // No file there: writing it again replaces nobody's work, unless
        // another save of the name was cut short or still runs (its file
        // moved aside is there): then nothing is written.
        const bool hadOld = moved == TMoveResult::Moved;
        if (!hadOld && (moved != TMoveResult::SourceMissing || HasFileMovedAside(FFileName))) {
            if (round > 0 || moved == TMoveResult::SourceMissing) foundAnother();
            RemoveTemp();
            return false;
        }
        TAsideFile aside;
        if (hadOld) aside.Take(asideName, held);
        reached(TCommitStep::MovedAside);
        // (Only the moving handle shuts writers out: a hold taken after a
        // move by name lets a writer that had the file open write on.)
        if (hadOld && !guard.IsExpected(asideName, held)) {
            putBack(aside);
            RemoveTemp();
            foundAnother();
            return false;
        }
        reached(TCommitStep::Checked);
        // A read-only flag another program set on the file while the save
        // ran (a read-only file may be renamed, so it went aside with it)
        // stays with the file under the name: the new file takes it
        // before it takes the name, and the one aside goes all the same.
        if (hadOld) detail::CopyReadOnlyFlag(asideName, FTemp, aside.Held(), FMark);
        // Refused when a file has the name again: one put there since the
        // old one went aside, which is looked at as the old one was (a
        // tool may have put the same bytes back), a few times over. The
        // new file takes the name as a second link first: until the file
        // aside is gone, its temporary name shows a recovery that the
        // file under the name is this save's own.
        TMoveResult put = detail::LinkNoReplace(FTemp, own);
        const bool linked = put == TMoveResult::Moved;
        // Without links, a note beside the file aside names the new file
        // for a recovery that finds the file aside later (the drive
        // pulled out before it could be removed).
        std::string note;
        if (put == TMoveResult::Unsupported && hadOld) note = WriteSupersededNote(asideName, FTemp);
        if (put == TMoveResult::Unsupported || put == TMoveResult::Refused)
            put = detail::MoveNoReplaceRetried(FTemp, own, true);
        if (put == TMoveResult::Moved) {
            // The mark is the file under the name's now: held, it would
            // refuse another program's rename over the name.
            Unmark();
            if (!linked) FTemp.clear();
            reached(TCommitStep::InPlace);
            // (A file aside left, held by another program, keeps its note:
            // it shows the next recovery that the file aside is superseded.)
            if (removeSuperseded(aside, FTemp)) {
                RemoveTemp();
                if (!note.empty()) detail::RemoveName(note);
            } else {
                FTemp.clear();
            }
            detail::SyncFolderOf(FFileName);
            return true;
        }
        if (!note.empty()) detail::RemoveName(note);
        if (put == TMoveResult::TargetExists && round < 2) {
            if (hadOld) replaced.TakeFrom(aside);
            continue;
        }
        if (put != TMoveResult::TargetExists) {
            // The reason is the failed move's, not the putting back's.
            Fail(detail::LastSystemError());
            if (hadOld) putBack(aside);
        } else {
            removeSuperseded(aside, std::string());
            foundAnother();
        }
        RemoveTemp();
        return false;
    }
}

namespace detail {

TMoveResult MoveNoReplaceRetried(const std::string& from, const std::string& to, bool intoSharedName) noexcept {
    for (int attempt = 0;; ++attempt) {
        const TMoveResult result = MoveNoReplace(from, to, intoSharedName);
        if (result != TMoveResult::Refused || attempt == 200) return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool RemoveNameRetried(const std::string& path) noexcept {
    for (int attempt = 0;; ++attempt) {
        if (RemoveName(path)) return true;
        if (WriteFailureOfCode(LastSystemError()) != TWriteFailure::InUse || attempt == 200) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace detail

void TAtomicFileWriter::RemoveTemp() noexcept {
    const unsigned long saved = detail::LastSystemError();
    if (!FTemp.empty()) detail::RemoveNameRetried(FTemp);
    FTemp.clear();
    detail::SetLastSystemError(saved);
}

void TAtomicFileWriter::Fail(unsigned long code) noexcept {
    unsigned long none = 0;
    FError.compare_exchange_strong(none, code == 0 ? ~0ul : code);
    FFailed = true;
}

TWriteFailure WriteFailureOf(const std::string& fileName, unsigned long code) {
    const TPathKind kind = PathKindOf(fileName);
    if (kind == TPathKind::Device || kind == TPathKind::Folder) return TWriteFailure::NotAFile;
    const TWriteFailure byCode = detail::WriteFailureOfCode(code);
    if (byCode == TWriteFailure::InUse || byCode == TWriteFailure::DiskFull || byCode == TWriteFailure::ReadOnlyDrive)
        return byCode;
    if (kind == TPathKind::File) {
        if (detail::IsReadOnlyFile(fileName)) return TWriteFailure::ReadOnly;
        if (detail::FileIsHeld(fileName)) return TWriteFailure::InUse;
    }
    const std::string expanded = ExpandFileName(fileName);
    const TPathKind folder = PathKindOf(ExtractFileDir(expanded.empty() ? fileName : expanded));
    if (folder != TPathKind::Folder && folder != TPathKind::Unknown) return TWriteFailure::FolderMissing;
    return byCode;
}

bool WriteFileAtomic(const std::string& fileName, const void* data, size_t size) {
    TAtomicFileWriter file(fileName);
    return file.Write(data, size) && file.Commit();
}

namespace detail {

std::string AtomicTempName(const std::string& fileName, unsigned long pid, unsigned n) {
    return fileName + "." + std::to_string(pid) + "-" + std::to_string(n) + TempSuffix;
}

std::string AsideTempName(const std::string& fileName, unsigned long pid, std::uint64_t n) {
    return fileName + "." + std::to_string(pid) + "-" + std::to_string(n) + AsideSuffix;
}

std::string TrimSystemText(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
    return text.substr(first, last - first);
}

std::string SystemErrorMessage(unsigned long code) {
    std::string text = SysErrorMessage(code);
    while (!text.empty() && (static_cast<unsigned char>(text.back()) <= ' ' || text.back() == '.')) text.pop_back();
    if (text.empty()) text = "System error " + std::to_string(code);
    return text;
}

std::string FormatFileError(const char* format, const std::string& fileName, unsigned long code) {
    std::string expanded = ExpandFileName(fileName);
    if (expanded.empty()) expanded = fileName;
    return Format(format, {expanded, SystemErrorMessage(code)});
}

} // namespace detail

} // namespace gcl
