// Process-wide settings every test runs under, the same natively and
// under Wine: fixed format settings and a fixed clock where a test asks.
#pragma once

#include <set>
#include <string>

namespace qelvo::test {

void SetUpProcess();

// Folder of checked-in test files (tests/fixtures), from QELVO_TEST_DATA.
std::string TestDataDir();

// A fresh empty folder for one test's files; removed by the caller's
// TempDir destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Path with a trailing separator.
    const std::string& Path() const { return FPath; }
    std::string File(const std::string& name) const { return FPath + name; }

private:
    std::string FPath;
};

// A whole file's bytes ("" when it cannot be read), and a file made of
// Bytes (a file that cannot be written fails the test).
std::string ReadTestFile(const std::string& path);
void WriteTestFile(const std::string& path, const std::string& bytes);
// The names of the files (not folders) in Folder (with its trailing
// separator).
std::set<std::string> FileNamesIn(const std::string& folder);

// Sets or clears a file's read-only flag (natively: its write permissions;
// false when that failed), and whether it has it.
bool SetFileReadOnly(const std::string& path, bool readOnly);
bool FileIsReadOnly(const std::string& path);

// The file at Path held for the scope as another program may hold it:
// its name cannot be removed. On Windows it is open, sharing no removal
// (which refuses the removal of its other names too); natively, where no
// holder refuses a removal, every removal of the name Path by the file
// functions (gcl::detail::RemoveName) is refused.
class THeldFile {
public:
    explicit THeldFile(const std::string& path);
    ~THeldFile();
    THeldFile(const THeldFile&) = delete;
    THeldFile& operator=(const THeldFile&) = delete;
    bool Held() const { return FHeld; }

private:
    bool FHeld = false;
#ifdef _WIN32
    void* FHandle = nullptr;
#endif
};

} // namespace qelvo::test
