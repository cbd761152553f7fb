// The words a failed write is told in (the whole message: ReportTest.cpp).
#include <gtest/gtest.h>

#include "app/logic/WriteFailure.h"
#include "gcl/rtl/Exceptions.h"

#ifdef _WIN32
#include "gcl/rtl/WinApi.h"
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

} // namespace
} // namespace qelvo
