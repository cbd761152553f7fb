// Path splitting and the platform-independent file helpers.
#include "gcl/rtl/Files.h"

#include "gcl/rtl/Exceptions.h"
#include "gcl/rtl/Strings.h"

#include <chrono>
#include <thread>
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

// The process id of a name Base + "." + digits + "-" + digits + Suffix
// (the name compared ignoring case on Windows, whose names are), or 0.
unsigned long TempNameProcess(const std::string& name, const std::string& base, const std::string& suffix) {
    if (name.size() < base.size() + 1 + 1 + 1 + 1 + suffix.size()) return 0;
#ifdef _WIN32
    if (!SameText(name.substr(0, base.size()), base) || !SameText(name.substr(name.size() - suffix.size()), suffix))
        return 0;
#else
    if (name.compare(0, base.size(), base) != 0 || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
#endif
    if (name[base.size()] != '.') return 0;
    const std::string middle = name.substr(base.size() + 1, name.size() - base.size() - 1 - suffix.size());
    const size_t dash = middle.find('-');
    if (dash == std::string::npos || dash == 0 || dash > 10 || middle.size() - dash - 1 == 0 ||
        middle.size() - dash - 1 > 10)
        return 0;
    unsigned long long pid = 0;
    for (size_t i = 0; i < middle.size(); ++i) {
        const char c = middle[i];
        if (i == dash) continue;
        if (c < '0' || c > '9') return 0;
        if (i < dash) pid = pid * 10 + unsigned(c - '0');
    }
    return pid > 0 && pid <= 0xFFFFFFFFull ? static_cast<unsigned long>(pid) : 0;
}

// The files of FileName's folder named as temporary files of FileName
// with Suffix, with their process ids.
std::vector<std::pair<std::string, unsigned long>> TempFilesOf(const std::string& fileName, const std::string& suffix) {
    const std::string folder = ExtractFilePath(fileName);
    const std::string base = ExtractFileName(fileName);
    std::vector<std::pair<std::string, unsigned long>> found;
    TSearchRec f;
    if (FindFirst(folder + base + ".*" + suffix, 0, f) == 0) {
        do {
            if (const unsigned long pid = TempNameProcess(f.Name, base, suffix)) found.emplace_back(folder + f.Name, pid);
        } while (FindNext(f) == 0);
        FindClose(f);
    }
    return found;
}

} // namespace

int RemoveStaleTempFiles(const std::string& fileName) noexcept {
    try {
        if (ExtractFileName(fileName).empty()) return 0;
        int removed = 0;
        auto aside = TempFilesOf(fileName, AsideSuffix);
        // A commit cut short after it moved the old file aside: the file
        // takes its name again, whatever process moved it (its id may be
        // another process's by now), unless a running commit holds it.
        // One caught in the moment before it holds it finds the name
        // taken and leaves the file: nothing is lost either way, where a
        // database left without its file would be.
        if (!aside.empty() && !FileExists(fileName) && !DirectoryExists(fileName)) {
            auto latest = aside.begin();
            for (auto a = aside.begin(); a != aside.end(); ++a)
                if (FileVersionOf(a->first).WriteTime > FileVersionOf(latest->first).WriteTime) latest = a;
            if (!detail::FileIsHeld(latest->first) &&
                detail::MoveNoReplace(latest->first, fileName, true) == detail::TMoveResult::Moved) {
                ++removed;
                aside.erase(latest);
            }
        }
        std::vector<std::string> stale;
        for (const auto& [path, pid] : TempFilesOf(fileName, TempSuffix))
            if (!detail::TempFileWriterMayRun(path, pid)) stale.push_back(path);
        // A file moved aside goes only while the name has a file again.
        if (FileExists(fileName))
            for (const auto& [path, pid] : aside)
                if (!detail::TempFileWriterMayRun(path, pid)) stale.push_back(path);
        for (const std::string& path : stale)
            if (DeleteFile(path)) ++removed;
        return removed;
    } catch (...) {
        return 0;
    }
}

namespace {

std::atomic<unsigned> AsideCounter{0};

// A file a commit has moved aside, held while it is aside (HoldFile).
class TAsideFile {
public:
    TAsideFile() = default;
    TAsideFile(const TAsideFile&) = delete;
    TAsideFile& operator=(const TAsideFile&) = delete;
    ~TAsideFile() { Release(); }
    void Take(std::string path) {
        Release();
        FPath = std::move(path);
        FHeld = detail::HoldFile(FPath);
    }
    const std::string& Path() const noexcept { return FPath; }
    bool Empty() const noexcept { return FPath.empty(); }
    // Lets go, for the commit's own move or removal of it.
    void Release() noexcept {
        if (FHeld != -1) detail::ReleaseFile(FHeld);
        FHeld = -1;
    }
    void Remove() {
        Release();
        if (!FPath.empty()) DeleteFile(FPath);
        FPath.clear();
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
    // Another program's file that took the name while the one there was
    // aside replaced that one, as its own rename would have: the one
    // aside goes, the other stays.
    const auto putBack = [this](TAsideFile& aside) {
        aside.Release();
        if (detail::MoveNoReplaceRetried(aside.Path(), FFileName, true) == TMoveResult::TargetExists) aside.Remove();
        // (Held beyond the retries, it stays aside: the next load or save
        // puts it back.)
    };
    // A file moved aside and found expected, which a file that took the
    // name since has replaced.
    TAsideFile replaced;
    // A file reached by another of its names cannot be moved aside and
    // brought back under the name it was reached by: that name would make
    // a new file beside it. Such a file (named in letters the character
    // set lacks) is replaced in one step once its check has passed.
    if (!detail::NameIsTheFilesOwn(FFileName)) {
        if (FileExists(FFileName) && !guard.IsExpected(FFileName)) {
            RemoveTemp();
            foundAnother();
            return false;
        }
        return Replace();
    }
    for (int round = 0;; ++round) {
        // The file there goes aside under a name of this writer's own, in
        // one rename: whatever file has the name at that moment is moved.
        std::string asideName;
        TMoveResult moved = TMoveResult::TargetExists;
        for (int attempt = 0; attempt < 100 && moved == TMoveResult::TargetExists; ++attempt) {
            asideName = detail::AsideTempName(FFileName, detail::CurrentProcessId(), AsideCounter++);
            moved = detail::MoveNoReplaceRetried(FFileName, asideName, false);
        }
        replaced.Remove();
        // No file there: writing it again replaces nobody's work.
        const bool hadOld = moved == TMoveResult::Moved;
        if (!hadOld && moved != TMoveResult::SourceMissing) {
            if (round > 0) foundAnother();
            RemoveTemp();
            return false;
        }
        TAsideFile aside;
        if (hadOld) aside.Take(asideName);
        reached(TCommitStep::MovedAside);
        if (hadOld && !guard.IsExpected(asideName)) {
            putBack(aside);
            RemoveTemp();
            foundAnother();
            return false;
        }
        reached(TCommitStep::Checked);
        // Refused when a file has the name again: one put there since the
        // old one went aside, which is looked at as the old one was (a
        // tool may have put the same bytes back), a few times over.
        const TMoveResult put = detail::MoveNoReplaceRetried(FTemp, FFileName, true);
        if (put == TMoveResult::Moved) {
            FTemp.clear();
            reached(TCommitStep::InPlace);
            aside.Remove();
            detail::SyncFolderOf(FFileName);
            return true;
        }
        if (put == TMoveResult::TargetExists && round < 2) {
            aside.Release();
            if (hadOld) replaced.Take(asideName);
            continue;
        }
        if (put != TMoveResult::TargetExists) {
            if (hadOld) putBack(aside);
        } else {
            aside.Remove();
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

} // namespace detail

void TAtomicFileWriter::Fail(unsigned long code) noexcept {
    unsigned long none = 0;
    FError.compare_exchange_strong(none, code == 0 ? ~0ul : code);
    FFailed = true;
}

bool WriteFileAtomic(const std::string& fileName, const void* data, size_t size) {
    TAtomicFileWriter file(fileName);
    return file.Write(data, size) && file.Commit();
}

namespace detail {

std::string AtomicTempName(const std::string& fileName, unsigned long pid, unsigned n) {
    return fileName + "." + std::to_string(pid) + "-" + std::to_string(n) + TempSuffix;
}

std::string AsideTempName(const std::string& fileName, unsigned long pid, unsigned n) {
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
