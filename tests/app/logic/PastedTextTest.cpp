#include <gtest/gtest.h>

#include "app/logic/PastedText.h"

namespace qelvo {
namespace {

using Lines = std::vector<std::wstring>;

TEST(PastedText, LinesBreakAtEveryFormOfLineEndAndSkipBlankOnes) {
    EXPECT_EQ(PastedLines(L"one\r\ntwo\nthree\rfour"), (Lines{L"one", L"two", L"three", L"four"}));
    // A CR LF is one break; LF CR two, with nothing between them.
    EXPECT_EQ(PastedLines(L"a\n\rb"), (Lines{L"a", L"b"}));
    EXPECT_EQ(PastedLines(L"\r\n  \r\n\t\r\n one \r\n\r\n"), (Lines{L" one "}));
    EXPECT_EQ(PastedLines(L"single"), (Lines{L"single"}));
    EXPECT_TRUE(PastedLines(L"").empty());
    EXPECT_TRUE(PastedLines(L"\r\n\n \t\r").empty());
}

TEST(PastedText, JoinedLinesKeepEachLineAsItStands) {
    EXPECT_EQ(JoinedLines(L" about\r\nthe\r\n\r\nboat\r\n", L" "), L" about the boat");
    EXPECT_EQ(JoinedLines(L"home\r\ntrip\r\n", L", "), L"home, trip");
    EXPECT_EQ(JoinedLines(L"dd MMM\r\nyyyy\r\n", L" "), L"dd MMM yyyy");
    EXPECT_EQ(JoinedLines(L"\n\n", L" "), L"");
    // A line break ends a pair of UTF-16 halves no less than a letter.
    EXPECT_EQ(JoinedLines(L"\xD83D\xDE00\n\xD83D\xDE01", L" "), L"\xD83D\xDE00 \xD83D\xDE01");
}

} // namespace
} // namespace qelvo
