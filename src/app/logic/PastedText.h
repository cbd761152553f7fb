// Text of several lines pasted into a one-line box: the lines it holds and
// the one line a box takes in their place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qelvo {

// Whether C ends a line (CR or LF; CR LF is one break).
constexpr bool IsLineBreak(wchar_t c) noexcept { return c == L'\r' || c == L'\n'; }

// The lines of Text (broken at CR LF, CR or LF) that hold more than blanks
// and tabs, in order, each as it stands.
std::vector<std::wstring> PastedLines(std::wstring_view text);

// The lines of Text that hold more than blanks joined by Separator: what a
// one-line box takes of a paste of several lines.
std::wstring JoinedLines(std::wstring_view text, std::wstring_view separator);

} // namespace qelvo
