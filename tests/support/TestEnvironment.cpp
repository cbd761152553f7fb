/*
 * Gives tests fixed format settings, the fixture folder, throwaway temp folders, whole-file reads
 * and writes, folder listings, read-only flags, and a file that cannot be removed. On Windows a
 * file is held by an open handle. Elsewhere it is held by swapping the unlink call in
 * gcl::detail::PosixMoveCalls for one that refuses the held path. Only one file can be held at a
 * time, and the destructor puts the saved call back.
 */
#ifdef _WIN32
#include "gcl/rtl/WinApi.h"
#endif

#include "support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "gcl/rtl/DateTime.h"
#include "gcl/rtl/Files.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qelvo::test {

void SetUpProcess() {
    // Every test sees the fixed English format settings, whatever the
    // machine's (or the Wine prefix's) locale says.
    gcl::FormatSettings() = gcl::DefaultFormatSettings();
}

std::string TestDataDir() {
    const char* dir = std::getenv("QELVO_TEST_DATA");
    std::string s = dir ? dir : "tests/fixtures";
#ifdef _WIN32
    // ctest hands Wine a Unix path; Wine maps the root to drive Z:.
    if (!s.empty() && s[0] == '/') s = "Z:" + s;
    for (auto& c : s) if (c == '/') c = '\\';
    return s + "\\";
#else
    return s + "/";
#endif
}

TempDir::TempDir() {
    namespace fs = std::filesystem;
    std::random_device rd;
    // Two random numbers in the name make a clash between runs unlikely.
    fs::path p = fs::temp_directory_path() / ("qelvo-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    fs::create_directories(p);
    FPath = p.string();
#ifdef _WIN32
    FPath += "\\";
#else
    FPath += "/";
#endif
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
}

std::string ReadTestFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // A file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void WriteTestFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
    f.flush();
    if (!f) ADD_FAILURE() << "cannot write " << path;
}

std::set<std::string> FileNamesIn(const std::string& folder) {
    std::set<std::string> names;
    gcl::TSearchRec f;
    // The pattern is appended directly, so the folder must end in a separator.
    if (gcl::FindFirst(folder + "*", 0, f) == 0) {
        do names.insert(f.Name);
        while (gcl::FindNext(f) == 0);
        gcl::FindClose(f);
    }
    return names;
}

bool SetFileReadOnly(const std::string& path, bool readOnly) {
#ifdef _WIN32
    return SetFileAttributesW(gcl::detail::UnlimitedPath(path).c_str(),
                              readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL) != 0;
#else
    return chmod(path.c_str(), readOnly ? 0444 : 0644) == 0;
#endif
}

bool FileIsReadOnly(const std::string& path) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(gcl::detail::UnlimitedPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
#else
    struct stat st {};
    // Read-only here means no write bit for owner, group or others.
    return stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
#endif
}

#ifdef _WIN32
THeldFile::THeldFile(const std::string& path) {
    // Sharing omits FILE_SHARE_DELETE, so while the handle is open other opens for deletion or
    // renaming fail.
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 0, nullptr);
    FHeld = h != INVALID_HANDLE_VALUE;
    if (FHeld) FHandle = h;
}

THeldFile::~THeldFile() {
    if (FHeld) CloseHandle(FHandle);
}
#else
namespace {
// The name held, and the removal the moves made before.
struct THeld {
    std::string Path;
    int (*Unlink)(const char*) = nullptr;
};
THeld Holding;

int RefuseHeldUnlink(const char* path) {
    // Only the held path fails, with EBUSY; every other path goes to the saved call.
    if (Holding.Path == path) {
        errno = EBUSY;
        return -1;
    }
    return Holding.Unlink(path);
}
} // namespace

THeldFile::THeldFile(const std::string& path) {
    struct stat st {};
    // A saved call means a file is already held; a second hold, or a missing file, fails the test.
    if (Holding.Unlink || stat(path.c_str(), &st) != 0) {
        ADD_FAILURE() << "cannot hold " << path;
        return;
    }
    Holding = {path, gcl::detail::PosixMoveCalls.Unlink};
    gcl::detail::PosixMoveCalls.Unlink = &RefuseHeldUnlink;
    FHeld = true;
}

THeldFile::~THeldFile() {
    if (!FHeld) return;
    gcl::detail::PosixMoveCalls.Unlink = Holding.Unlink;
    Holding = {};
}
#endif

} // namespace qelvo::test
