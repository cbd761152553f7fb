// The words a failed write is told in, and the whole message of one.
#include <gtest/gtest.h>

#include "app/logic/AppMessages.h"
#include "app/logic/WriteFailure.h"
#include "gcl/rtl/Exceptions.h"
#include "support/TestEnvironment.h"

#ifdef _WIN32
#include "gcl/rtl/WinApi.h"
#else
#include <sys/stat.h>
#endif

#include <cerrno>

namespace qelvo {
namespace {

// A failure of no kind the program words itself is told in the system's
// own text, as one sentence.
TEST(WriteFailure, AnyOtherFailureIsToldInTheSystemsWords) {
#ifdef _WIN32
    const unsigned long other = ERROR_INVALID_NAME;
#else
    const unsigned long other = EINVAL;
#endif
    const std::string system = gcl::SysErrorMessage(other);
    ASSERT_FALSE(system.empty());
    const std::string reason = WriteFailureReason(gcl::TWriteFailure::Other, other);
    EXPECT_EQ(reason.back(), '.');
    EXPECT_EQ(reason.find(".."), std::string::npos) << reason;
    EXPECT_EQ(reason.compare(0, 8, system.substr(0, 8)), 0) << reason;
}

// The message of a write that failed: the head, the name, and on a line
// of its own why, from what the name leads to.
TEST(WriteFailure, TheMessageOfAFailedWriteNamesTheFileAndSaysWhy) {
    test::TempDir dir;
    const std::string kept = dir.File("kept.txt");
    test::WriteTestFile(kept, "mine");
#ifdef _WIN32
    SetFileAttributesA(kept.c_str(), FILE_ATTRIBUTE_READONLY);
#else
    chmod(kept.c_str(), 0444);
#endif
    EXPECT_FALSE(gcl::WriteFileAtomic(kept, "lost", 4));
    EXPECT_EQ(WriteFailedMessage(kept, gcl::detail::LastSystemError()),
              "The file could not be written: " + kept + "\r\n" + msg::WriteFailedReadOnly);
#ifdef _WIN32
    SetFileAttributesA(kept.c_str(), FILE_ATTRIBUTE_NORMAL);
#else
    chmod(kept.c_str(), 0644);
#endif
    const std::string lost = dir.File("gone") + gcl::PathDelim + "tasks.txt";
    EXPECT_FALSE(gcl::WriteFileAtomic(lost, "lost", 4));
    EXPECT_EQ(WriteFailedMessage(lost, gcl::detail::LastSystemError()),
              "The file could not be written: " + lost + "\r\n" + msg::WriteFailedFolderMissing);
}

} // namespace
} // namespace qelvo
