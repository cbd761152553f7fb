#ifdef _WIN32
#include "gcl/rtl/WinApi.h"
#endif

#include <gtest/gtest.h>

#include "gcl/rtl/Files.h"
#include "gcl/rtl/Streams.h"
#include "gcl/rtl/Strings.h"
#include "gcl/rtl/SysInfo.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace gcl;

namespace {

std::set<std::string> Entries(const std::string& folder, int attr = faAnyFile) {
    std::set<std::string> names;
    TSearchRec f;
    if (FindFirst(folder + "*", attr, f) == 0) {
        do names.insert(f.Name);
        while (FindNext(f) == 0);
        FindClose(f);
    }
    names.erase(".");
    names.erase("..");
    return names;
}

// The bytes of the file a guarded commit moved aside to Aside, read as
// IsExpected may: through the commit's hold Held when it has one.
std::string HeldBytes(const std::string& aside, std::intptr_t held) {
    if (held == -1) return ReadFileBytes(aside);
    THandleStream stream(held);
    stream.Seek(0, soBeginning);
    std::string bytes(static_cast<size_t>(stream.GetSize()), '\0');
    bytes.resize(static_cast<size_t>(stream.Read(bytes.data(), static_cast<int32_t>(bytes.size()))));
    return bytes;
}

void LinkFile(const std::string& existing, const std::string& newName) {
#ifdef _WIN32
    ASSERT_TRUE(CreateHardLinkA(newName.c_str(), existing.c_str(), nullptr));
#else
    ASSERT_EQ(link(existing.c_str(), newName.c_str()), 0);
#endif
}

} // namespace

TEST(FilesTest, PathPartsAndBoundaries) {
    const std::string d(1, PathDelim);
    std::string full = d + "a" + d + "b.c" + d + "name.tar.gz";
    EXPECT_EQ(ExtractFileName(full), "name.tar.gz");
    EXPECT_EQ(ExtractFilePath(full), d + "a" + d + "b.c" + d);
    EXPECT_EQ(ExtractFileDir(full), d + "a" + d + "b.c");
    EXPECT_EQ(ExtractFileExt(full), ".gz");
    EXPECT_EQ(ChangeFileExt(full, ".ini"), d + "a" + d + "b.c" + d + "name.tar.ini");
    EXPECT_EQ(ChangeFileExt(full, ""), d + "a" + d + "b.c" + d + "name.tar");

    // A dot in a folder name is no extension.
    EXPECT_EQ(ExtractFileExt(d + "a.b" + d + "file"), "");
    EXPECT_EQ(ChangeFileExt(d + "a.b" + d + "file", ".x"), d + "a.b" + d + "file.x");
    EXPECT_EQ(ExtractFileExt("file."), ".");
    EXPECT_EQ(ExtractFileExt(".hidden"), ".hidden");
    EXPECT_EQ(ExtractFileName("plain"), "plain");
    EXPECT_EQ(ExtractFilePath("plain"), "");
    EXPECT_EQ(ExtractFileDir("plain"), "");
    EXPECT_EQ(ExtractFileName(""), "");
    EXPECT_EQ(ExtractFileName("dir" + d), "");
    EXPECT_EQ(ExtractFileDir(d + "f"), d);    // the root keeps its delimiter
    EXPECT_EQ(ExtractFileDir("a" + d + d + "f"), "a" + d + d);

    EXPECT_EQ(IncludeTrailingPathDelimiter("dir"), "dir" + d);
    EXPECT_EQ(IncludeTrailingPathDelimiter("dir" + d), "dir" + d);
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), d);
    EXPECT_EQ(ExcludeTrailingPathDelimiter("dir" + d), "dir");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("dir"), "dir");
    EXPECT_EQ(ExcludeTrailingPathDelimiter(""), "");

#ifdef _WIN32
    EXPECT_EQ(PathDelim, '\\');
    EXPECT_EQ(ExtractFileName("C:file.txt"), "file.txt");
    EXPECT_EQ(ExtractFilePath("C:file.txt"), "C:");
    EXPECT_EQ(ExtractFileDir("C:\\file.txt"), "C:\\");
    EXPECT_EQ(ExtractFileDir("C:\\a\\file.txt"), "C:\\a");
    EXPECT_EQ(ExtractFileName("C:\\a/b.txt"), "b.txt");    // Windows also takes "/"
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\a/"), "C:\\a/");
    EXPECT_EQ(ExpandFileName("C:\\a\\b\\..\\c\\.\\d.txt"), "C:\\a\\c\\d.txt");
#else
    EXPECT_EQ(PathDelim, '/');
    EXPECT_EQ(ExtractFileName("a\\b.txt"), "a\\b.txt");    // a backslash is a name character
    EXPECT_EQ(ExpandFileName("/a/b/../c/./d.txt"), "/a/c/d.txt");
    EXPECT_EQ(ExpandFileName("/a//b/"), "/a/b/");
    EXPECT_EQ(ExpandFileName("/.."), "/");
#endif
    EXPECT_EQ(ExpandFileName(""), "");
    std::string relative = ExpandFileName("some-file.txt");
    EXPECT_EQ(ExtractFileName(relative), "some-file.txt");
    EXPECT_TRUE(DirectoryExists(ExtractFilePath(relative)));

    std::string exe = ExeFileName();
    EXPECT_TRUE(FileExists(exe)) << exe;
    EXPECT_EQ(ChangeFileExt(ExtractFileName(exe), ""), "gcl_rtl_tests");
}

// In a double-byte code page a trail byte may be "\\" (予 97 5C, 表 95 5C,
// ソ 83 5C): a folder or file named with one is split where its real
// delimiters are. In a single-byte code page those bytes are characters
// of their own, and the same bytes split there.
TEST(FilesTest, PathPartsStepOverDoubleByteCharacters) {
    const std::string d(1, PathDelim);
    const std::string schedule = "\x97\x5C\x92\xE8\x95\x5C";  // 予定表
    const std::string so = "\x83\x5C";                          // ソ
    {
        TLeadBytesOverride japanese(932);
        const std::string file = d + "data" + d + schedule + d + schedule + ".kpx";
        EXPECT_EQ(ExtractFileName(file), schedule + ".kpx");
        EXPECT_EQ(ExtractFilePath(file), d + "data" + d + schedule + d);
        EXPECT_EQ(ExtractFileDir(file), d + "data" + d + schedule);
        EXPECT_EQ(ExtractFileExt(file), ".kpx");
        EXPECT_EQ(ChangeFileExt(file, ".html"), d + "data" + d + schedule + d + schedule + ".html");
        EXPECT_EQ(ExtractFileName(d + "data" + d + so), so);
        EXPECT_EQ(ExtractFileExt(d + "a.b" + d + so), "");
        EXPECT_EQ(ExtractFileExt(d + "a" + d + "x." + so), "." + so);
        // A folder whose name ends in such a character has no delimiter
        // yet, and keeps its last character.
        EXPECT_EQ(IncludeTrailingPathDelimiter(d + schedule), d + schedule + d);
        EXPECT_EQ(ExcludeTrailingPathDelimiter(d + schedule), d + schedule);
        EXPECT_EQ(ExcludeTrailingPathDelimiter(d + schedule + d), d + schedule);
        EXPECT_EQ(ExtractFileDir(d + so + d + "f"), d + so);
        // A lead byte before a byte below 0x40 ("/") stands alone.
        EXPECT_EQ(ExtractFileName("a\x83/b"), "b");
    }
    // Single-byte: 0x95 is a character and the "\\" after it is a delimiter.
#ifdef _WIN32
    TLeadBytesOverride western(1252);
    EXPECT_EQ(ExtractFileName("C:\\\x95\\f.kpx"), "f.kpx");
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\\x95\\"), "C:\\\x95\\");
#endif
}

TEST(FilesTest, FoldersFilesAndSearches) {
    qelvo::test::TempDir dir;
    const std::string d(1, PathDelim);
    std::string deep = dir.Path() + "x" + d + "y" + d + "z";
    EXPECT_FALSE(DirectoryExists(deep));
    EXPECT_TRUE(ForceDirectories(deep + d));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_TRUE(ForceDirectories(deep));    // already there
    EXPECT_FALSE(ForceDirectories(""));
    EXPECT_FALSE(CreateDir(deep));
    EXPECT_FALSE(FileExists(deep));

    qelvo::test::WriteTestFile(dir.File("a.txt"), "12345");
    qelvo::test::WriteTestFile(dir.File("b.txt"), "");
    qelvo::test::WriteTestFile(dir.File("c.dat"), "x");
    qelvo::test::WriteTestFile(dir.File("noext"), "x");
    EXPECT_TRUE(FileExists(dir.File("a.txt")));
    EXPECT_FALSE(DirectoryExists(dir.File("a.txt")));
    EXPECT_FALSE(FileExists(dir.File("none")));
    ForceDirectories(deep + d + "blocked");
    qelvo::test::WriteTestFile(dir.File("file"), "x");
    EXPECT_FALSE(ForceDirectories(dir.File("file") + d + "sub"));    // a file is in the way

    // Files only unless folders are asked for.
    EXPECT_EQ(Entries(dir.Path(), 0), (std::set<std::string>{"a.txt", "b.txt", "c.dat", "noext", "file"}));
    EXPECT_EQ(Entries(dir.Path(), faDirectory),
              (std::set<std::string>{"a.txt", "b.txt", "c.dat", "noext", "file", "x"}));
    TSearchRec f;
    ASSERT_EQ(FindFirst(dir.Path() + "*.txt", 0, f), 0);
    std::set<std::string> txt;
    do {
        txt.insert(f.Name);
        if (f.Name == "a.txt") {
            EXPECT_EQ(f.Size, 5);
            EXPECT_NE(f.Time, 0);
            EXPECT_EQ(f.Attr & faDirectory, 0);
        }
    } while (FindNext(f) == 0);
    FindClose(f);
    EXPECT_EQ(txt, (std::set<std::string>{"a.txt", "b.txt"}));
    ASSERT_EQ(FindFirst(dir.Path() + "*.*", faDirectory, f), 0);    // "*.*" matches every name
    std::set<std::string> all;
    do all.insert(f.Name);
    while (FindNext(f) == 0);
    FindClose(f);
    EXPECT_TRUE(all.count("noext") && all.count("x"));
    ASSERT_EQ(FindFirst(dir.Path() + "x", faDirectory, f), 0);
    EXPECT_NE(f.Attr & faDirectory, 0);
    FindClose(f);
    EXPECT_NE(FindFirst(dir.Path() + "*.none", faAnyFile, f), 0);
    EXPECT_NE(FindFirst(dir.File("missing") + d + "*", faAnyFile, f), 0);

    EXPECT_TRUE(RenameFile(dir.File("c.dat"), dir.File("d.dat")));
    EXPECT_FALSE(RenameFile(dir.File("d.dat"), dir.File("a.txt")));    // never over another file
    EXPECT_EQ(ReadFileBytes(dir.File("a.txt")), "12345");
    EXPECT_TRUE(DeleteFile(dir.File("d.dat")));
    EXPECT_FALSE(DeleteFile(dir.File("d.dat")));
    EXPECT_FALSE(DeleteFile(deep));
    EXPECT_FALSE(RemoveDir(dir.Path() + "x"));    // not empty
    EXPECT_TRUE(RemoveDir(deep + d + "blocked"));

    EXPECT_EQ(ReadFileBytes(dir.File("b.txt")), "");
    try {
        ReadFileBytes(dir.File("nothing.txt"));
        ADD_FAILURE();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.GetMessage().rfind("Cannot open file \"" + dir.File("nothing.txt") + "\". ", 0), 0u)
            << e.GetMessage();
    }
}

// One file reached by other names is the same file; a copy of it, a
// missing name or a folder is not.
TEST(FilesTest, SameFileKnowsAFileByAnyOfItsNames) {
    qelvo::test::TempDir dir;
    const std::string d(1, PathDelim);
    qelvo::test::WriteTestFile(dir.File("tasks.kpx"), "one");
    qelvo::test::WriteTestFile(dir.File("copy.kpx"), "one");
    ForceDirectories(dir.File("sub"));
    EXPECT_TRUE(SameFile(dir.File("tasks.kpx"), dir.File("tasks.kpx")));
    EXPECT_TRUE(SameFile(dir.File("tasks.kpx"), dir.File("sub") + d + ".." + d + "tasks.kpx"));
#ifdef _WIN32
    std::string upper = dir.File("TASKS.KPX");
    EXPECT_TRUE(SameFile(dir.File("tasks.kpx"), upper));
    ASSERT_TRUE(CreateHardLinkA(dir.File("linked.kpx").c_str(), dir.File("tasks.kpx").c_str(), nullptr));
#else
    ASSERT_EQ(link(dir.File("tasks.kpx").c_str(), dir.File("linked.kpx").c_str()), 0);
#endif
    EXPECT_TRUE(SameFile(dir.File("linked.kpx"), dir.File("tasks.kpx")));
    EXPECT_FALSE(SameFile(dir.File("tasks.kpx"), dir.File("copy.kpx")));
    EXPECT_FALSE(SameFile(dir.File("tasks.kpx"), dir.File("missing.kpx")));
    EXPECT_FALSE(SameFile(dir.File("missing.kpx"), dir.File("missing.kpx")));
    EXPECT_FALSE(SameFile(dir.File("sub"), dir.File("sub")));
    EXPECT_FALSE(SameFile("", ""));
}

TEST(FilesTest, WriteFileAtomicReplacesOrLeavesAlone) {
    qelvo::test::TempDir dir;
    std::string target = dir.File("tasks.kpx");
    EXPECT_TRUE(WriteFileAtomic(target, "first", 5));
    EXPECT_EQ(ReadFileBytes(target), "first");
    std::string big(1 << 20, 'q');
    EXPECT_TRUE(WriteFileAtomic(target, big.data(), big.size()));
    EXPECT_EQ(ReadFileBytes(target), big);
    EXPECT_TRUE(WriteFileAtomic(target, "", 0));
    EXPECT_EQ(ReadFileBytes(target), "");
    EXPECT_TRUE(WriteFileAtomic(target, "kept", 4));
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});    // no temporary left

    // A read-only target stays as it was.
    qelvo::test::SetFileReadOnly(target, true);
    EXPECT_FALSE(WriteFileAtomic(target, "lost", 4));
    qelvo::test::SetFileReadOnly(target, false);
    EXPECT_EQ(ReadFileBytes(target), "kept");
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});

    // The folder is gone.
    std::string gone = dir.File("gone");
    ASSERT_TRUE(CreateDir(gone));
    ASSERT_TRUE(RemoveDir(gone));
    EXPECT_FALSE(WriteFileAtomic(gone + PathDelim + "f.kpx", "x", 1));
    EXPECT_FALSE(DirectoryExists(gone));

    // A folder where the file should be.
    ASSERT_TRUE(CreateDir(dir.File("folder")));
    EXPECT_FALSE(WriteFileAtomic(dir.File("folder"), "x", 1));
    EXPECT_TRUE(DirectoryExists(dir.File("folder")));
    EXPECT_FALSE(WriteFileAtomic("", "x", 1));

#ifdef _WIN32
    // The replacing step fails (the target is held open without delete
    // sharing): the old bytes stay and the temporary file is removed.
    HANDLE h = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteFileAtomic(target, "lost", 4));
    CloseHandle(h);
    EXPECT_EQ(ReadFileBytes(target), "kept");
    EXPECT_EQ(Entries(dir.Path(), 0), std::set<std::string>{"tasks.kpx"});
#endif
}

// A failed write is told by what the user can do about it: what the name
// leads to tells first (read-only, held by another program, no folder, no
// file at all), the system's code then; names past MAX_PATH alike.
TEST(FilesTest, AFailedWriteTellsWhy) {
    qelvo::test::TempDir dir;
#ifdef _WIN32
    const unsigned long accessDenied = ERROR_ACCESS_DENIED, diskFull = ERROR_DISK_FULL, other = ERROR_INVALID_NAME,
                        sharing = ERROR_SHARING_VIOLATION;
#else
    const unsigned long accessDenied = EACCES, diskFull = ENOSPC, other = EINVAL, sharing = EBUSY;
#endif
    const auto failureOf = [](const std::string& name) {
        EXPECT_FALSE(WriteFileAtomic(name, "lost", 4)) << name;
        return WriteFailureOf(name, detail::LastSystemError());
    };
    std::string deep = dir.Path();
    while (deep.size() < 300) deep += std::string(40, 'w') + PathDelim;
    ASSERT_TRUE(ForceDirectories(deep));
    for (const std::string& folder : {dir.Path(), deep}) {
        SCOPED_TRACE(folder.size());
        const std::string kept = folder + "kept.html";
        ASSERT_TRUE(WriteFileAtomic(kept, "mine", 4));
        qelvo::test::SetFileReadOnly(kept, true);
        EXPECT_EQ(failureOf(kept), TWriteFailure::ReadOnly);
        qelvo::test::SetFileReadOnly(kept, false);
        EXPECT_EQ(ReadFileBytes(kept), "mine");

        EXPECT_EQ(failureOf(folder + "gone" + PathDelim + "tasks.jmw"), TWriteFailure::FolderMissing);
        EXPECT_EQ(failureOf(kept + PathDelim + "tasks.jmw"), TWriteFailure::FolderMissing) << "a file for a folder";
        ASSERT_TRUE(CreateDir(folder + "sub"));
        EXPECT_EQ(failureOf(folder + "sub"), TWriteFailure::NotAFile);
        EXPECT_TRUE(RemoveDir(folder + "sub"));

        // What the code alone says, of a name that leads to no file.
        EXPECT_EQ(WriteFailureOf(folder + "new.txt", diskFull), TWriteFailure::DiskFull);
        EXPECT_EQ(WriteFailureOf(folder + "new.txt", sharing), TWriteFailure::InUse);
        EXPECT_EQ(WriteFailureOf(folder + "new.txt", accessDenied), TWriteFailure::NoAccess);
        EXPECT_EQ(WriteFailureOf(folder + "new.txt", other), TWriteFailure::Other);
        EXPECT_EQ(WriteFailureOf(kept, accessDenied), TWriteFailure::NoAccess) << "a file neither read-only nor held";

        // Held by another program.
        const std::intptr_t held = detail::HoldFile(kept);
        ASSERT_NE(held, -1);
#ifdef _WIN32
        EXPECT_EQ(failureOf(kept), TWriteFailure::InUse);
#else
        // (A lock stops no rename here: the code is the one a refused write gives.)
        EXPECT_EQ(WriteFailureOf(kept, accessDenied), TWriteFailure::InUse);
#endif
        detail::ReleaseFile(held);
        EXPECT_EQ(ReadFileBytes(kept), "mine");
        EXPECT_TRUE(DeleteFile(kept));
    }
#ifdef _WIN32
    EXPECT_EQ(failureOf(dir.File("lpt1.html")), TWriteFailure::NotAFile);
    EXPECT_EQ(failureOf("CON"), TWriteFailure::NotAFile);
#else
    EXPECT_EQ(WriteFailureOf("/dev/null", accessDenied), TWriteFailure::NotAFile);
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
    EXPECT_EQ(WriteFailureOf(dir.File("pipe"), accessDenied), TWriteFailure::NotAFile);
#endif
    // The writer keeps the code of the call that failed, on any thread.
    {
        TAtomicFileWriter file(dir.File("gone") + PathDelim + "tasks.jmw");
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(WriteFailureOf(dir.File("gone") + PathDelim + "tasks.jmw", file.Error()), TWriteFailure::FolderMissing);
    }
    {
        TAtomicFileWriter file(dir.File("refused.txt"));
        ASSERT_TRUE(file.Write("x", 1));
        EXPECT_EQ(file.Error(), 0u);
        EXPECT_FALSE(file.Commit([] { return false; }));
        EXPECT_EQ(file.Error(), detail::CancelledError());
    }
    // Codes a drive gives that are taken out or write-protected.
#ifdef _WIN32
    EXPECT_EQ(detail::WriteFailureOfCode(ERROR_WRITE_PROTECT), TWriteFailure::ReadOnlyDrive);
    EXPECT_EQ(detail::WriteFailureOfCode(ERROR_NOT_READY), TWriteFailure::FolderMissing);
    EXPECT_EQ(WriteFailureOf(dir.File("new.txt"), ERROR_WRITE_PROTECT), TWriteFailure::ReadOnlyDrive);
#else
    EXPECT_EQ(detail::WriteFailureOfCode(EROFS), TWriteFailure::ReadOnlyDrive);
    EXPECT_EQ(detail::WriteFailureOfCode(ENODEV), TWriteFailure::FolderMissing);
    EXPECT_EQ(WriteFailureOf(dir.File("new.txt"), EROFS), TWriteFailure::ReadOnlyDrive);
#endif
    EXPECT_EQ(Entries(dir.Path()).size(), 1u + (PathDelim == '/' ? 1u : 0u)) << "a temporary file was left";
    for (std::string up = ExcludeTrailingPathDelimiter(deep); up.size() > dir.Path().size(); up = ExtractFileDir(up))
        EXPECT_TRUE(RemoveDir(up)) << up.size();
}

// A file whose path nearly fills MAX_PATH (the 8-bit functions' limit) is
// written and replaced, though its temporary's path is longer than that,
// and no temporary stays.
TEST(FilesTest, WriteFileAtomicNearTheLongestPath) {
    qelvo::test::TempDir dir;
    std::string folder = dir.Path();
    while (folder.size() < 230) {
        folder += std::string(std::min<size_t>(40, 230 - folder.size()), 'x');
        ASSERT_TRUE(CreateDir(folder)) << folder.size();
        folder += PathDelim;
    }
    const std::string target = folder + std::string(255 - folder.size() - 4, 'd') + ".kpx";
    ASSERT_EQ(target.size(), 255u);
    EXPECT_TRUE(WriteFileAtomic(target, "first", 5));
    EXPECT_EQ(ReadFileBytes(target), "first");
    EXPECT_TRUE(WriteFileAtomic(target, "second", 6));
    EXPECT_EQ(ReadFileBytes(target), "second");
    TAtomicFileWriter dropped(target);
    EXPECT_TRUE(dropped.Write("lost", 4));
    dropped.Abort();
    EXPECT_EQ(ReadFileBytes(target), "second");
    EXPECT_EQ(Entries(folder), std::set<std::string>{ExtractFileName(target)});
    EXPECT_TRUE(DeleteFile(target));
}

// A folder deeper than MAX_PATH: every call takes its names as it takes
// short ones (on Windows the 8-bit calls stop at MAX_PATH; a check that
// took such a file for missing let a save write an empty one over it).
TEST(FilesTest, PathsPastTheLongestOneWorkInEveryCall) {
    qelvo::test::TempDir dir;
    std::string folder = dir.Path();
    while (folder.size() < 300) folder += std::string(40, 'p') + PathDelim;
    EXPECT_EQ(PathKindOf(folder), TPathKind::Missing);
    ASSERT_TRUE(ForceDirectories(folder));
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_EQ(PathKindOf(folder), TPathKind::Folder);
    const std::string file = folder + "ActualData.kpx";
    ASSERT_GE(file.size(), 300u);
    EXPECT_EQ(PathKindOf(file), TPathKind::Missing);
    EXPECT_FALSE(FileExists(file));
    EXPECT_TRUE(WriteFileAtomic(file, "tasks", 5));
    EXPECT_TRUE(FileExists(file));
    EXPECT_EQ(PathKindOf(file), TPathKind::File);
    EXPECT_EQ(ReadFileBytes(file), "tasks");
    EXPECT_TRUE(FileVersionOf(file).Exists);
    EXPECT_TRUE(SameFile(file, folder + "." + PathDelim + "ActualData.kpx"));
    EXPECT_EQ(ExpandFileName(file), file);
    // A name other programs and the dialogs take for it.
    EXPECT_EQ(ShortEnoughPath(dir.Path()), dir.Path());
    const std::string reachable = ShortEnoughPath(file);
#ifdef _WIN32
    ASSERT_FALSE(reachable.empty());
    EXPECT_LT(reachable.size(), size_t(MAX_PATH - 12));
#endif
    EXPECT_TRUE(SameFile(reachable, file));
    {
        TFileStream stream(file, fmOpenRead | fmShareDenyNone);
        EXPECT_EQ(stream.GetSize(), 5);
    }
    {
        TFileStream made(folder + "made.txt", fmCreate);
        EXPECT_EQ(made.Write("abc", 3), 3);
    }
    EXPECT_TRUE(RenameFile(folder + "made.txt", folder + "moved.txt"));
    EXPECT_EQ(ReadFileBytes(folder + "moved.txt"), "abc");
    // What a save of a process long gone left beside it.
    qelvo::test::WriteTestFile(dir.File("short.tmp"), "half");
    ASSERT_TRUE(RenameFile(dir.File("short.tmp"), detail::AtomicTempName(file, 99999, 1)));
    EXPECT_EQ(Entries(folder).size(), 3u);
    EXPECT_EQ(RemoveStaleTempFiles(file), 1);
    EXPECT_EQ(Entries(folder), (std::set<std::string>{"ActualData.kpx", "moved.txt"}));
    EXPECT_TRUE(CreateDir(folder + "sub"));
    EXPECT_TRUE(RemoveDir(folder + "sub"));
    EXPECT_TRUE(DeleteFile(folder + "moved.txt"));
    EXPECT_TRUE(DeleteFile(file));
    EXPECT_EQ(PathKindOf(file), TPathKind::Missing);
    for (std::string up = ExcludeTrailingPathDelimiter(folder); up.size() > dir.Path().size(); up = ExtractFileDir(up))
        EXPECT_TRUE(RemoveDir(up)) << up.size();
}

// What is no plain file is told without opening it (a serial port's open
// or read may never end), and the atomic writer never writes there.
TEST(FilesTest, DevicesPipesAndFoldersAreNoPlainFiles) {
    qelvo::test::TempDir dir;
    EXPECT_EQ(PathKindOf(dir.Path()), TPathKind::Folder);
    EXPECT_EQ(PathKindOf(dir.File("none") + PathDelim + "a.kpx"), TPathKind::Missing);
    EXPECT_EQ(PathKindOf(""), TPathKind::Missing);
#ifdef _WIN32
    for (const char* name : {"CON", "con", "NUL.kpx", "C:\\x\\COM1.kpx", "c:/x/lpt9", "AUX .txt", "COM1:", "C:COM1",
                             "CONIN$", "conout$", "prn.a.b", "COM0", "\\\\.\\pipe\\x", "\\\\.\\COM1", "//./pipe/x",
                             "\\\\?\\GLOBALROOT\\Device\\Null"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(IsDeviceName(name));
        EXPECT_EQ(PathKindOf(name), TPathKind::Device);
        EXPECT_FALSE(FileExists(name));
    }
    for (const char* name : {"CONSOLE", "COM10", "COM", "NULL.kpx", "C:\\CON\\a.kpx", "a.con", "xnul", "ActualData.kpx",
                             "\\\\?\\C:\\x\\NUL", "\\\\.\\C:\\x\\a.kpx", "\\\\?\\UNC\\server\\share\\a", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsDeviceName(name));
    }
    // A device's name in a folder is the device: nothing is written.
    TAtomicFileWriter device(dir.File("nul.kpx"));
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(WriteFileAtomic(dir.File("Com1"), "x", 1));
    EXPECT_TRUE(Entries(dir.Path()).empty());
#else
    EXPECT_FALSE(IsDeviceName("CON"));
    EXPECT_EQ(PathKindOf("/dev/null"), TPathKind::Device);
    EXPECT_FALSE(FileExists("/dev/null"));
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
    EXPECT_EQ(PathKindOf(dir.File("pipe")), TPathKind::Device);
    EXPECT_FALSE(FileExists(dir.File("pipe")));
#endif
}

// Written in pieces: the file appears whole at the commit and not before;
// a writer aborted or dropped, or one whose commit fails, leaves the old
// file and no temporary behind.
TEST(FilesTest, AtomicFileWriterInPieces) {
    qelvo::test::TempDir dir;
    const std::string target = dir.File("tasks.kpx");
    ASSERT_TRUE(WriteFileAtomic(target, "old", 3));
    std::string whole;
    {
        TAtomicFileWriter file(target);
        ASSERT_TRUE(file.IsOpen());
        for (int i = 0; i < 40; ++i) {
            const std::string piece(size_t(i) * 997 + 1, char('a' + i % 26));
            whole += piece;
            ASSERT_TRUE(file.Write(piece.data(), piece.size()));
            if (i % 10 == 9) {
                ASSERT_TRUE(file.Flush());
            }
            EXPECT_EQ(ReadFileBytes(target), "old");
        }
        EXPECT_EQ(Entries(dir.Path()).size(), 2u);  // the target and the temporary
        ASSERT_TRUE(file.Commit());
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.Write("x", 1));
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_TRUE(ReadFileBytes(target) == whole);
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});

    {
        TAtomicFileWriter file(target);
        ASSERT_TRUE(file.Write("lost", 4));
        file.Abort();
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.Commit());
    }
    {
        TAtomicFileWriter file(target);
        ASSERT_TRUE(file.Write("lost too", 8));
    }
    EXPECT_TRUE(ReadFileBytes(target) == whole);
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});

    qelvo::test::SetFileReadOnly(target, true);
    {
        TAtomicFileWriter file(target);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.Write("x", 1));
        EXPECT_FALSE(file.Commit());
    }
    qelvo::test::SetFileReadOnly(target, false);
    EXPECT_TRUE(ReadFileBytes(target) == whole);
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});
#ifdef _WIN32
    // The replacing step fails: the old bytes stay, the temporary goes.
    HANDLE h = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    {
        TAtomicFileWriter file(target);
        ASSERT_TRUE(file.Write("lost", 4));
        EXPECT_FALSE(file.Commit());
    }
    CloseHandle(h);
    EXPECT_TRUE(ReadFileBytes(target) == whole);
    EXPECT_EQ(Entries(dir.Path(), 0), std::set<std::string>{"tasks.kpx"});
#endif
}

// The writer's last question comes once the temporary file is whole,
// on the disk and closed, right before the replace: No leaves the old
// file and no temporary. A file's version tells, without reading it,
// another file put in its place or a write to it.
TEST(FilesTest, AtomicFileWriterAsksLastAndFileVersionsTellChanges) {
    qelvo::test::TempDir dir;
    const std::string target = dir.File("tasks.kpx");
    ASSERT_TRUE(WriteFileAtomic(target, "old", 3));
    const TFileVersion old = FileVersionOf(target);
    EXPECT_TRUE(old.Exists);
    EXPECT_EQ(old.Size, 3u);
    {
        TFileStream open(target, fmOpenRead | fmShareDenyNone);
        EXPECT_EQ(FileVersionOfHandle(open.GetHandle()), old);
    }
    int asked = 0;
    const auto temporaryIsWholeAndClosed = [&] {
        ++asked;
        const std::set<std::string> names = Entries(dir.Path());
        EXPECT_EQ(names.size(), 2u);
        for (const std::string& name : names) {
            if (name == "tasks.kpx") continue;
            EXPECT_EQ(ReadFileBytes(dir.File(name)), "new bytes");
#ifdef _WIN32
            // Nobody, the writer included, has it open for writing any
            // more (the save's mark is a handle that only reads).
            HANDLE h = CreateFileA(dir.File(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
            EXPECT_NE(h, INVALID_HANDLE_VALUE);
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
#endif
        }
        EXPECT_EQ(ReadFileBytes(target), "old");
    };
    {
        TAtomicFileWriter file(target);
        ASSERT_TRUE(file.Write("new bytes", 9));
        EXPECT_FALSE(file.Commit([&] {
            temporaryIsWholeAndClosed();
            return false;
        }));
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});
    EXPECT_EQ(FileVersionOf(target), old);
    {
        TAtomicFileWriter file(target);
        ASSERT_TRUE(file.Write("new bytes", 9));
        EXPECT_TRUE(file.Commit([&] {
            temporaryIsWholeAndClosed();
            return true;
        }));
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ReadFileBytes(target), "new bytes");
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});

    // Another file in its place (both were there at once, so they are two
    // files), and a write in place of another length: other versions.
    const TFileVersion replaced = FileVersionOf(target);
    EXPECT_TRUE(replaced.Exists);
    EXPECT_NE(replaced.Index, old.Index);
    qelvo::test::WriteTestFile(target, "written in place");
    const TFileVersion written = FileVersionOf(target);
    EXPECT_EQ(written.Index, replaced.Index);
    EXPECT_NE(written, replaced);
    // Neither a missing file nor a folder has one.
    ASSERT_TRUE(CreateDir(dir.File("folder")));
    EXPECT_FALSE(FileVersionOf(dir.File("folder")).Exists);
    EXPECT_FALSE(FileVersionOf(dir.File("missing.kpx")).Exists);
    EXPECT_EQ(FileVersionOf(dir.File("missing.kpx")), TFileVersion{});
}

// A guarded commit never replaces the file in one step: another file
// renamed over it at any step stays, and the commit says so. Before the
// old file goes aside, theirs is what goes aside, is not the one expected
// and comes back; once the old one is aside, theirs takes the free name,
// the new file is refused it, and theirs, moved aside and asked about in
// turn, comes back; once the new file has the name, theirs replaces it as
// any later writer's would. Nothing of the commit is left.
TEST(FilesTest, AGuardedCommitNeverReplacesAnotherWritersFile) {
    qelvo::test::TempDir dir;
    const std::string target = dir.File("tasks.kpx");
    for (const TCommitStep step :
         {TCommitStep::Closed, TCommitStep::MovedAside, TCommitStep::Checked, TCommitStep::InPlace}) {
        SCOPED_TRACE(static_cast<int>(step));
        ASSERT_TRUE(WriteFileAtomic(target, "old", 3));
        std::vector<std::string> asked;
        std::vector<TCommitStep> reached;
        bool foundAnother = false;
        TCommitGuard guard;
        guard.IsExpected = [&](const std::string& aside, std::intptr_t held) {
            asked.push_back(HeldBytes(aside, held));
            // Aside under a name of the writer's own; the name is free.
            EXPECT_NE(aside, target);
            EXPECT_FALSE(FileExists(target) && ReadFileBytes(target) == asked.back());
            return asked.back() == "old";
        };
        guard.Reached = [&](TCommitStep at) {
            reached.push_back(at);
            if (at == step && std::count(reached.begin(), reached.end(), step) == 1) {
                ASSERT_TRUE(WriteFileAtomic(target, "theirs", 6));
            }
        };
        guard.FoundAnother = &foundAnother;
        TAtomicFileWriter file(target);
        ASSERT_TRUE(file.Write("new", 3));
        const bool committed = file.Commit(guard);
        EXPECT_EQ(ReadFileBytes(target), "theirs");
        EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});
        EXPECT_EQ(committed, step == TCommitStep::InPlace);
        EXPECT_EQ(foundAnother, step != TCommitStep::InPlace);
        const std::vector<std::string> expected = step == TCommitStep::Closed    ? std::vector<std::string>{"theirs"}
                                                  : step == TCommitStep::InPlace ? std::vector<std::string>{"old"}
                                                                                 : std::vector<std::string>{"old", "theirs"};
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(reached.back(), step == TCommitStep::InPlace ? step : TCommitStep::MovedAside);
    }

    // Nothing in between: the new file in place, each step reached once.
    ASSERT_TRUE(WriteFileAtomic(target, "old", 3));
    std::vector<TCommitStep> reached;
    bool foundAnother = true;
    TCommitGuard guard;
    guard.IsExpected = [](const std::string& aside, std::intptr_t held) { return HeldBytes(aside, held) == "old"; };
    guard.Reached = [&](TCommitStep at) { reached.push_back(at); };
    guard.FoundAnother = &foundAnother;
    {
        TAtomicFileWriter file(target);
        ASSERT_TRUE(file.Write("new", 3));
        EXPECT_TRUE(file.Commit(guard));
    }
    EXPECT_FALSE(foundAnother);
    EXPECT_EQ(reached, (std::vector<TCommitStep>{TCommitStep::Closed, TCommitStep::MovedAside, TCommitStep::Checked,
                                                 TCommitStep::InPlace}));
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});
    // No file to move aside: nothing to ask about, the new file takes the
    // name; MayReplace's No still leaves everything as it was.
    ASSERT_TRUE(DeleteFile(target));
    guard.IsExpected = [](const std::string&, std::intptr_t) {
        ADD_FAILURE() << "asked about a file that was not there";
        return false;
    };
    {
        TAtomicFileWriter file(target);
        ASSERT_TRUE(file.Write("first", 5));
        EXPECT_TRUE(file.Commit(guard));
    }
    EXPECT_EQ(ReadFileBytes(target), "first");
    guard.MayReplace = [] { return false; };
    {
        TAtomicFileWriter file(target);
        ASSERT_TRUE(file.Write("no", 2));
        EXPECT_FALSE(file.Commit(guard));
    }
    EXPECT_EQ(ReadFileBytes(target), "first");
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});
}

// A name without its file while another save's file moved aside is there
// (a save cut short, or one still running) is no free name: a guarded
// commit writes nothing under it.
TEST(FilesTest, AGuardedCommitLeavesANameWhoseSaveWasCutShort) {
    qelvo::test::TempDir dir;
    const std::string target = dir.File("tasks.kpx");
    const std::string aside = detail::AsideTempName(target, 1, 930000000);
    qelvo::test::WriteTestFile(aside, "old");
    bool foundAnother = false;
    TCommitGuard guard;
    guard.IsExpected = [](const std::string&, std::intptr_t) { return true; };
    guard.FoundAnother = &foundAnother;
    {
        TAtomicFileWriter file(target);
        ASSERT_TRUE(file.Write("new", 3));
        EXPECT_FALSE(file.Commit(guard));
    }
    EXPECT_TRUE(foundAnother);
    EXPECT_FALSE(FileExists(target));
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{ExtractFileName(aside)});
    EXPECT_TRUE(HasFileMovedAside(target));
}

// Another program set the file read-only while a commit ran (a
// synchronising tool does, and clears the flag by the name later). A
// read-only file may be renamed, so it went aside, and its removal was
// refused without a word: it stayed for good. The commit now removes it
// all the same, and the flag stays with the file under the name from the
// moment the new file has it. Set on the file aside (through a handle
// opened before) or on the new file, it stays too, and the commit's
// temporary name goes. Nothing is left beside the name.
TEST(FilesTest, AReadOnlyFlagSetDuringAGuardedCommitStaysWithTheFileAndNothingIsLeftAside) {
    qelvo::test::TempDir dir;
    const std::string target = dir.File("tasks.kpx");
    for (const TCommitStep step : {TCommitStep::Closed, TCommitStep::MovedAside, TCommitStep::InPlace}) {
        SCOPED_TRACE(static_cast<int>(step));
        ASSERT_TRUE(WriteFileAtomic(target, "old", 3));
        TCommitGuard guard;
        guard.IsExpected = [](const std::string& aside, std::intptr_t held) { return HeldBytes(aside, held) == "old"; };
        guard.Reached = [&](TCommitStep at) {
            if (at != step) return;
            // (Moved aside, the file is reached by its aside name only.)
            for (const std::string& name : Entries(dir.Path()))
                if (step == TCommitStep::MovedAside ? ExtractFileExt(name) == ".aside" : name == "tasks.kpx") {
                    EXPECT_TRUE(qelvo::test::SetFileReadOnly(dir.File(name), true));
                }
        };
        std::string left = "none asked";
        guard.LeftAside = &left;
        {
            TAtomicFileWriter file(target);
            ASSERT_TRUE(file.Write("new", 3));
            EXPECT_TRUE(file.Commit(guard));
        }
        EXPECT_EQ(ReadFileBytes(target), "new");
        EXPECT_TRUE(qelvo::test::FileIsReadOnly(target)) << "the flag was dropped";
        EXPECT_EQ(left, "");
        EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});
        // Read-only, it is not replaced; cleared by its name, it is.
        EXPECT_FALSE(TAtomicFileWriter(target).IsOpen());
        qelvo::test::SetFileReadOnly(target, false);
    }
}

// A file aside that another program holds open when the commit would
// remove it (a synchronising tool uploading it) stays: the commit says
// which (LeftAside), and no recovery takes it for a version to keep or a
// save cut short; the first one after the program let go removes it, and
// the temporary name that showed it superseded. Every other file aside
// is kept as a copy once: one that a copy's name already reaches (a move
// that kept both names, by an older build) loses its aside name only,
// and a read-only one keeps its flag.
TEST(FilesTest, AFileAsideHeldWhenTheCommitWouldRemoveItGoesLaterAndNoneIsKeptTwice) {
    qelvo::test::TempDir dir;
    const std::string target = dir.File("tasks.kpx");
    ASSERT_TRUE(WriteFileAtomic(target, "old", 3));
    TakeRecoveredCopies();
    std::unique_ptr<qelvo::test::THeldFile> held;
    std::string aside, left;
    TCommitGuard guard;
    guard.IsExpected = [&aside](const std::string& file, std::intptr_t held) {
        aside = file;
        return HeldBytes(file, held) == "old";
    };
    guard.Reached = [&](TCommitStep at) {
        if (at == TCommitStep::InPlace) held = std::make_unique<qelvo::test::THeldFile>(aside);
    };
    guard.LeftAside = &left;
    {
        TAtomicFileWriter file(target);
        ASSERT_TRUE(file.Write("new", 3));
        EXPECT_TRUE(file.Commit(guard));
    }
#ifdef _WIN32
    // Here the commit holds the file aside, sharing no removal, until it
    // has removed it: the tool is refused it, and nothing is left. (The
    // rest holds where the commit moves the file by name.)
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->Held()) << "the tool took the file aside from the commit";
    EXPECT_EQ(left, "");
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});
    held.reset();
#else
    ASSERT_TRUE(held && held->Held());
    EXPECT_EQ(left, aside);
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_TRUE(FileExists(aside));
    EXPECT_EQ(Entries(dir.Path()).size(), 3u) << "the file aside and the name that shows it superseded";
    EXPECT_FALSE(HasFileMovedAside(target));
    EXPECT_TRUE(RecoverCutShortSave(target, 0).Kept.empty());
    EXPECT_TRUE(FileExists(aside));
    held.reset();
    EXPECT_TRUE(RecoverCutShortSave(target, 0).Kept.empty());
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});
    EXPECT_TRUE(TakeRecoveredCopies().empty());
#endif

    const std::string linked = detail::AsideTempName(target, 1, 930000000);
    const std::string copy = dir.File("tasks (recovered).kpx");
    qelvo::test::WriteTestFile(linked, "an older version");
    LinkFile(linked, copy);
    qelvo::test::SetFileReadOnly(linked, true);
    const std::string readOnly = detail::AsideTempName(target, 1, 930000001);
    qelvo::test::WriteTestFile(readOnly, "another older version");
    qelvo::test::SetFileReadOnly(readOnly, true);
    const TAsideRecovery kept = RecoverCutShortSave(target, 0);
    const std::string copy2 = dir.File("tasks (recovered 2).kpx");
    EXPECT_EQ(std::set<std::string>(kept.Kept.begin(), kept.Kept.end()), (std::set<std::string>{copy, copy2}));
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"tasks.kpx", "tasks (recovered).kpx", "tasks (recovered 2).kpx"}));
    EXPECT_EQ(ReadFileBytes(copy2), "another older version");
    EXPECT_TRUE(qelvo::test::FileIsReadOnly(copy) && qelvo::test::FileIsReadOnly(copy2));
    EXPECT_EQ(TakeRecoveredCopies().size(), 2u);
    EXPECT_TRUE(RecoverCutShortSave(target, 0).Kept.empty());
    qelvo::test::SetFileReadOnly(copy, false);
    qelvo::test::SetFileReadOnly(copy2, false);
}

// A move by a new link whose source's name could not be removed (another
// program held the file) left the file under both names and said it had
// moved it, and each later recovery linked it to one more copy. Such a
// move now fails with the file under its one name. A read-only file
// moves, flag and all, and the removal of one name of it leaves the flag
// with its other names.
TEST(FilesTest, AMoveThatCannotTakeAwayItsSourcesNameLeavesTheFileUnderItsOneName) {
    qelvo::test::TempDir dir;
    const std::string mine = dir.File("mine"), shared = dir.File("shared"), other = dir.File("other");
    qelvo::test::WriteTestFile(mine, "mine");
    {
        qelvo::test::THeldFile held(mine);
        ASSERT_TRUE(held.Held());
        EXPECT_EQ(detail::MoveNoReplace(mine, shared, true), detail::TMoveResult::Refused);
        EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"mine"});
    }
    qelvo::test::SetFileReadOnly(mine, true);
    EXPECT_EQ(detail::MoveNoReplace(mine, shared, true), detail::TMoveResult::Moved);
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"shared"});
    EXPECT_TRUE(qelvo::test::FileIsReadOnly(shared));
    LinkFile(shared, other);
    EXPECT_TRUE(detail::RemoveName(shared));
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"other"});
    EXPECT_TRUE(qelvo::test::FileIsReadOnly(other));
    EXPECT_TRUE(detail::RemoveName(shared)) << "a name that is not there is gone";
    qelvo::test::SetFileReadOnly(other, false);
}

#ifndef _WIN32
namespace {
// A file system with neither links nor a rename that refuses to replace
// (FAT through FUSE), for a scope.
class TNoLinksFileSystem {
public:
    TNoLinksFileSystem() : FSaved(detail::PosixMoveCalls) {
        detail::PosixMoveCalls.Link = [](const char*, const char*) {
            errno = EPERM;
            return -1;
        };
        detail::PosixMoveCalls.RenameNoReplace = [](const char*, const char*) {
            errno = EINVAL;
            return -1;
        };
    }
    ~TNoLinksFileSystem() { detail::PosixMoveCalls = FSaved; }

private:
    detail::TPosixMoveCalls FSaved;
};
} // namespace

// Where the file system refuses both a new link and a rename that refuses
// to replace, a guarded commit never leaves the name without its file: it
// checks the file there and replaces it in one step (another program's
// rename landing between the two would be replaced: the price of such a
// file system). A file moved aside by a save cut short still comes back.
TEST(FilesTest, WithoutLinksOrARefusingRenameAGuardedCommitReplacesInOneStep) {
    qelvo::test::TempDir dir;
    const std::string target = dir.File("tasks.kpx");
    ASSERT_TRUE(WriteFileAtomic(target, "old", 3));
    TNoLinksFileSystem noLinks;
    EXPECT_FALSE(detail::NoReplaceMovesWork(target, target + ".1-4000000000.tmp"));
    std::vector<std::string> asked;
    bool foundAnother = false;
    TCommitGuard guard;
    guard.IsExpected = [&](const std::string& file, std::intptr_t held) {
        asked.push_back(HeldBytes(file, held));
        return asked.back() == "old";
    };
    guard.Reached = [&](TCommitStep) { EXPECT_TRUE(FileExists(target)) << "the name left without its file"; };
    guard.FoundAnother = &foundAnother;
    {
        TAtomicFileWriter file(target);
        ASSERT_TRUE(file.Write("new", 3));
        EXPECT_TRUE(file.Commit(guard));
    }
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_EQ(asked, std::vector<std::string>{"old"});
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});
    // Another version there: left, and said.
    {
        TAtomicFileWriter file(target);
        ASSERT_TRUE(file.Write("newer", 5));
        EXPECT_FALSE(file.Commit(guard));
    }
    EXPECT_TRUE(foundAnother);
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});
    // Moves without replacing look first, then rename.
    qelvo::test::WriteTestFile(dir.File("mine"), "mine");
    EXPECT_EQ(detail::MoveNoReplace(dir.File("mine"), target, true), detail::TMoveResult::TargetExists);
    EXPECT_EQ(detail::MoveNoReplace(dir.File("mine"), dir.File("free"), true), detail::TMoveResult::Moved);
    // A save cut short between its moves, elsewhere: put back.
    const std::string aside = detail::AsideTempName(target, 1, 930000000);
    ASSERT_TRUE(RenameFile(target, aside));
    EXPECT_TRUE(RecoverCutShortSave(target, 0).PutBack);
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"tasks.kpx", "free"}));
}
#endif

#ifdef _WIN32
// Another copy of the program read the database a save had just put in
// place, sharing no removal, as the save removed the file's temporary
// name: the name stayed beside the database until the next start. The
// commit now waits a moment for such a reader.
TEST(FilesTest, AReaderOfTheNewFileKeepsNoTemporaryNameBesideIt) {
    qelvo::test::TempDir dir;
    const std::string target = dir.File("tasks.kpx");
    ASSERT_TRUE(WriteFileAtomic(target, "old", 3));
    TCommitGuard guard;
    guard.IsExpected = [](const std::string& aside, std::intptr_t held) { return HeldBytes(aside, held) == "old"; };
    std::thread lettingGo;
    guard.Reached = [&](TCommitStep at) {
        if (at != TCommitStep::InPlace) return;
        const HANDLE reader = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(reader, INVALID_HANDLE_VALUE);
        lettingGo = std::thread([reader] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            CloseHandle(reader);
        });
    };
    {
        TAtomicFileWriter file(target);
        ASSERT_TRUE(file.Write("new", 3));
        EXPECT_TRUE(file.Commit(guard));
    }
    if (lettingGo.joinable()) lettingGo.join();
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});
}
#endif

// A save marks its temporary file for every other process, another
// machine's too, whose process ids tell nothing here: no clean-up takes it
// for one a killed save left while the save needs it, and one left
// unmarked (its save killed) still goes.
TEST(FilesTest, ASavesTemporaryFileIsMarkedWhileItIsNeeded) {
    qelvo::test::TempDir dir;
    const std::string target = dir.File("tasks.kpx");
    ASSERT_TRUE(WriteFileAtomic(target, "old", 3));
    const unsigned long elsewhere = 0x7FFFFFF0ul;  // a process id that runs nowhere here
    ASSERT_FALSE(detail::ProcessRuns(elsewhere));
    std::string temp;
    {
        TAtomicFileWriter file(target);
        ASSERT_TRUE(file.Write("new", 3));
        for (const std::string& name : Entries(dir.Path()))
            if (name != "tasks.kpx") temp = dir.File(name);
        ASSERT_FALSE(temp.empty());
        EXPECT_TRUE(detail::MarkedInUse(temp));
        EXPECT_TRUE(detail::TempFileWriterMayRun(temp, elsewhere));
        TCommitGuard guard;
        guard.IsExpected = [&](const std::string& aside, std::intptr_t held) {
            EXPECT_TRUE(detail::MarkedInUse(temp)) << "unmarked while the commit runs";
            EXPECT_TRUE(detail::MarkedInUse(aside)) << "the file aside unmarked";
#ifdef _WIN32
            // Held by the handle that moved it, which reads it with every
            // other writer shut out.
            EXPECT_NE(held, -1);
            const HANDLE writer = CreateFileA(aside.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                              nullptr, OPEN_EXISTING, 0, nullptr);
            EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "written while the commit reads it";
            if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
            EXPECT_EQ(HeldBytes(aside, held), "old");
#else
            (void)held;
#endif
            return true;
        };
        EXPECT_TRUE(file.Commit(guard));
        EXPECT_FALSE(detail::MarkedInUse(target)) << "the mark outlived the commit";
    }
    EXPECT_EQ(ReadFileBytes(target), "new");
    // What a killed save left: no mark, and its process runs nowhere.
    const std::string left = detail::AtomicTempName(target, elsewhere, 3);
    qelvo::test::WriteTestFile(left, "left");
    EXPECT_FALSE(detail::MarkedInUse(left));
    EXPECT_EQ(RemoveStaleTempFiles(target), 1);
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});
}

#ifndef _WIN32
namespace {
// A drive without links whose rename refuses to replace (exFAT through
// FUSE), which can be pulled out: its removals then reach nothing, and
// say the name is gone.
class TPulledNoLinksDrive {
public:
    TPulledNoLinksDrive() : FSaved(detail::PosixMoveCalls) {
        detail::PosixMoveCalls.Link = [](const char*, const char*) {
            errno = EPERM;
            return -1;
        };
    }
    ~TPulledNoLinksDrive() { detail::PosixMoveCalls = FSaved; }
    void Pull() {
        detail::PosixMoveCalls.Unlink = [](const char*) {
            errno = ENOENT;
            return -1;
        };
    }
    void PutBack() { detail::PosixMoveCalls.Unlink = FSaved.Unlink; }

private:
    detail::TPosixMoveCalls FSaved;
};
} // namespace

// Without links nothing linked a file aside to the save that finished
// after it: pulled out before the file aside went, the drive came back
// with one that the next recovery kept as a copy, as if a save had been
// cut short. A note beside it now names the new file; a save cut short
// (its temporary file still there) still keeps its file aside.
TEST(FilesTest, WithoutLinksAFileAsideOfAFinishedSaveIsToldFromOneOfASaveCutShort) {
    qelvo::test::TempDir dir;
    const std::string target = dir.File("tasks.kpx");
    ASSERT_TRUE(WriteFileAtomic(target, "old", 3));
    TPulledNoLinksDrive drive;
    ASSERT_TRUE(detail::NoReplaceMovesWork(target, target + ".1-4000000000.tmp"));
    TCommitGuard guard;
    guard.IsExpected = [](const std::string&, std::intptr_t) { return true; };
    guard.Reached = [&](TCommitStep step) {
        if (step == TCommitStep::InPlace) drive.Pull();
    };
    {
        TAtomicFileWriter file(target);
        ASSERT_TRUE(file.Write("new", 3));
        EXPECT_TRUE(file.Commit(guard));
    }
    drive.PutBack();
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_EQ(Entries(dir.Path()).size(), 3u) << "the file aside and its note are left";
    TAsideRecovery recovery = RecoverCutShortSave(target, 0);
    EXPECT_TRUE(recovery.Kept.empty());
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});

    // Cut short: the note written, the new file still under its temporary
    // name, and another file under the name since.
    ASSERT_TRUE(WriteFileAtomic(target, "other", 5));
    const std::string aside = detail::AsideTempName(target, 1, 930000000);
    const std::string temp = detail::AtomicTempName(target, 1, 7);
    qelvo::test::WriteTestFile(aside, "new");
    qelvo::test::WriteTestFile(temp, "newer");
    const TFileVersion under = FileVersionOf(target);
    qelvo::test::WriteTestFile(target + ".1-930000000.done", std::to_string(under.Size) + " " +
                                                                 std::to_string(under.WriteTime) + "\r\n" +
                                                                 ExtractFileName(temp) + "\r\n");
    recovery = RecoverCutShortSave(target, 0);
    ASSERT_EQ(recovery.Kept.size(), 1u);
    EXPECT_EQ(ReadFileBytes(recovery.Kept.front()), "new");
    TakeRecoveredCopies();
    EXPECT_FALSE(FileExists(target + ".1-930000000.done"));
}
#endif

#ifdef _WIN32
// A file reached by its short name (its own name in letters the code page
// lacks) was replaced in one step once its check had passed: another
// program's rename landing between the check and the replace was lost.
// Such a file goes through the guarded commit too, under its own name.
TEST(FilesTest, AFileReachedByItsShortNameIsCommittedUnderItsOwnNameAndGuarded) {
    qelvo::test::TempDir dir;
    const std::wstring folder(dir.Path().begin(), dir.Path().end());
    const std::wstring tokyo = folder + L"\u6771\u4eac.kpx";
    const auto writeWide = [](const std::wstring& path, const std::string& bytes) {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        CloseHandle(h);
    };
    const auto readWide = [](const std::wstring& path) {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return std::string("(missing)");
        char buffer[64];
        DWORD n = 0;
        ReadFile(h, buffer, sizeof buffer, &n, nullptr);
        CloseHandle(h);
        return std::string(buffer, n);
    };
    writeWide(tokyo, "old");
    const std::string shortName = AnsiFilePath(tokyo);
    ASSERT_FALSE(shortName.empty());
    ASSERT_FALSE(detail::NameIsTheFilesOwn(shortName));
    // Another program renames its version over the file right after the
    // check found it the one expected.
    int asked = 0;
    bool foundAnother = false;
    TCommitGuard guard;
    guard.IsExpected = [&](const std::string& file, std::intptr_t held) {
        const bool expected = HeldBytes(file, held) == "old";
        if (asked++ == 0) {
            writeWide(folder + L"theirs.tmp", "theirs");
            EXPECT_TRUE(MoveFileExW((folder + L"theirs.tmp").c_str(), tokyo.c_str(), MOVEFILE_REPLACE_EXISTING));
        }
        return expected;
    };
    guard.FoundAnother = &foundAnother;
    {
        TAtomicFileWriter file(shortName);
        ASSERT_TRUE(file.Write("new", 3));
        EXPECT_FALSE(file.Commit(guard));
    }
    EXPECT_TRUE(foundAnother);
    EXPECT_EQ(readWide(tokyo), "theirs");
    EXPECT_EQ(Entries(dir.Path()).size(), 1u);
    // Nothing in between: the new file under the file's own name.
    guard.IsExpected = [](const std::string& file, std::intptr_t held) { return HeldBytes(file, held) == "theirs"; };
    {
        TAtomicFileWriter file(AnsiFilePath(tokyo));
        ASSERT_TRUE(file.Write("new", 3));
        EXPECT_TRUE(file.Commit(guard));
    }
    EXPECT_EQ(readWide(tokyo), "new");
    EXPECT_EQ(Entries(dir.Path()).size(), 1u);
    // A save of it cut short between its moves: the file aside, named
    // after the file's own name, takes that name again, which the short
    // name then reaches.
    const std::string reached = AnsiFilePath(tokyo);
    const std::wstring aside = tokyo + L".4242-930000000.aside";
    ASSERT_TRUE(MoveFileW(tokyo.c_str(), aside.c_str()));
    ASSERT_FALSE(FileExists(reached));
    EXPECT_TRUE(RecoverCutShortSave(reached, 0).PutBack);
    EXPECT_EQ(readWide(tokyo), "new");
    EXPECT_EQ(ReadFileBytes(reached), "new");
    EXPECT_EQ(Entries(dir.Path()).size(), 1u);
    // Cut short once its new file had the name (its temporary file, named
    // after the short name, still links to it): the file aside goes.
    ASSERT_TRUE(MoveFileW(tokyo.c_str(), aside.c_str()));
    writeWide(tokyo, "newer");
    const std::string shortBase = ExtractFileName(reached);
    const std::wstring temp = folder + std::wstring(shortBase.begin(), shortBase.end()) + L".4242-7.tmp";
    ASSERT_TRUE(CreateHardLinkW(temp.c_str(), tokyo.c_str(), nullptr));
    EXPECT_FALSE(RecoverCutShortSave(reached, 0).PutBack);
    EXPECT_EQ(GetFileAttributesW(aside.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(readWide(tokyo), "newer");
    DeleteFileW(temp.c_str());
    DeleteFileW(tokyo.c_str());
}
#endif

// One thread writes while another flushes what is written so far: the
// file is whole at the commit, and not there before.
TEST(FilesTest, AtomicFileWriterFlushesBesideTheWriter) {
    qelvo::test::TempDir dir;
    const std::string target = dir.File("tasks.kpx");
    ASSERT_TRUE(WriteFileAtomic(target, "old", 3));
    std::string whole;
    {
        TAtomicFileWriter file(target);
        ASSERT_TRUE(file.IsOpen());
        std::atomic<bool> writing{true};
        std::atomic<int> flushes{0};
        std::thread flusher([&] {
            while (writing) {
                if (file.Flush()) ++flushes;
                std::this_thread::yield();
            }
        });
        for (int i = 0; i < 200; ++i) {
            const std::string piece(size_t(i) * 131 + 7, char('a' + i % 26));
            whole += piece;
            EXPECT_TRUE(file.Write(piece.data(), piece.size()));
            // Half way, the writer lets a flush happen (bounded wait).
            for (int wait = 0; i == 100 && flushes == 0 && wait < 20000; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        writing = false;
        flusher.join();
        EXPECT_GT(flushes, 0);
        EXPECT_EQ(ReadFileBytes(target), "old");
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_TRUE(ReadFileBytes(target) == whole);
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"tasks.kpx"});
}

namespace {

struct TRecordingShell : IShell {
    std::vector<std::string> Calls;
    bool Open(const std::string& target, const std::string& params) override {
        Calls.push_back(target + "|" + params);
        return true;
    }
};

} // namespace

TEST(SysInfoTest, VersionShellAndCriticalSection) {
    EXPECT_EQ(int(Win32Platform), PlatformWin32NT);
#ifdef _WIN32
    EXPECT_GE(int(Win32MajorVersion), 5);
#else
    EXPECT_EQ(Win32MajorVersion, 6);
    EXPECT_EQ(Win32MinorVersion, 1);
    EXPECT_EQ(Win32BuildNumber, 7601);
#endif
    int major = Win32MajorVersion;
    {
        TFixedOSVersion win98{{PlatformWin32Windows, 4, 10, 2222}};
        ServiceOverride<IOSVersion> use(OSVersion, win98);
        EXPECT_EQ(Win32Platform, PlatformWin32Windows);
        EXPECT_TRUE(Win32MajorVersion == 4 && Win32MinorVersion == 10 && Win32BuildNumber == 2222);
        EXPECT_FALSE(Win32MajorVersion >= 6);
    }
    EXPECT_EQ(Win32MajorVersion, major);

    TRecordingShell shell;
    {
        ServiceOverride<IShell> use(gcl::Shell, shell);
        EXPECT_TRUE(gcl::Shell->Open("http://example.com"));
        EXPECT_TRUE(gcl::Shell->Open("notepad.exe", "a.txt"));
    }
    EXPECT_EQ(shell.Calls, (std::vector<std::string>{"http://example.com|", "notepad.exe|a.txt"}));
#ifndef _WIN32
    EXPECT_FALSE(gcl::Shell->Open("/tmp"));
#endif

    TCriticalSection section;
    section.Enter();
    section.Enter();    // the owner may enter again
    section.Leave();
    section.Leave();
    long counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            TCriticalSectionLock lock(section);
            ++counter;
        }
    };
    std::thread t1(work), t2(work);
    t1.join();
    t2.join();
    EXPECT_EQ(counter, 40000);
    section.Acquire();
    std::thread probe([&] { EXPECT_FALSE(section.TryEnter()); });
    probe.join();
    section.Release();
}

TEST(FilesTest, WideNamedPathsAsEightBitText) {
    // A path the code page holds is itself; one it cannot hold, with no
    // file behind it, has no 8-bit form.
    EXPECT_EQ(AnsiFilePath(L"C:\\Data\\Caf\u00e9.kpx"), "C:\\Data\\Caf\xE9.kpx");
    EXPECT_EQ(AnsiFilePath(L"C:\\no such folder\\\u6771\u4eac.kpx"), "");
#ifdef _WIN32
    qelvo::test::TempDir dir;
    std::wstring folder(dir.Path().begin(), dir.Path().end());
    // An existing file named in letters the code page lacks: its short
    // form, which reads the same file.
    const std::wstring tokyo = folder + L"\u6771\u4eac.kpx";
    HANDLE h = CreateFileW(tokyo.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, "tokyo", 5, &written, nullptr);
    CloseHandle(h);
    const std::string shortTokyo = AnsiFilePath(tokyo);
    ASSERT_FALSE(shortTokyo.empty());
    EXPECT_EQ(ReadFileBytes(shortTokyo), "tokyo");
    // A file still to be made in such a folder: the folder's short form
    // and the name, where the file is then made.
    const std::wstring osaka = folder + L"\u5927\u962a";
    ASSERT_TRUE(CreateDirectoryW(osaka.c_str(), nullptr));
    const std::string made = AnsiFilePath(osaka + L"\\new.kpx");
    ASSERT_FALSE(made.empty());
    EXPECT_TRUE(WriteFileAtomic(made, "new", 3));
    EXPECT_NE(GetFileAttributesW((osaka + L"\\new.kpx").c_str()), INVALID_FILE_ATTRIBUTES);
    // A new name of such letters: none.
    EXPECT_EQ(AnsiFilePath(folder + L"\u5927.kpx"), "");
    // The program's own path reads back as a file.
    EXPECT_TRUE(FileExists(ExeFileName()));
    DeleteFileW((osaka + L"\\new.kpx").c_str());
    RemoveDirectoryW(osaka.c_str());
    DeleteFileW(tokyo.c_str());
#endif
}
