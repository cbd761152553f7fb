/*
 * Splits pasted text into its lines that hold more than blanks and tabs, and joins those lines
 * into one line with a separator; JoinedLines works from PastedLines, so both drop blank lines
 * alike.
 */
#include "app/logic/PastedText.h"

namespace qelvo {

std::vector<std::wstring> PastedLines(std::wstring_view text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    // The "<=" also visits the empty tail after a final break, and empty text runs once, which
    // gives no lines.
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !IsLineBreak(text[end])) ++end;
        const std::wstring_view line = text.substr(start, end - start);
        if (line.find_first_not_of(L" \t") != std::wstring_view::npos) lines.emplace_back(line);
        if (end == text.size()) break;
        // CR followed by LF skips two characters as one break, so "a\r\n\r\nb" gives "a" and "b".
        start = end + (text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n' ? 2 : 1);
    }
    return lines;
}

std::wstring JoinedLines(std::wstring_view text, std::wstring_view separator) {
    std::wstring joined;
    joined.reserve(text.size());
    for (const std::wstring& line : PastedLines(text)) {
        if (!joined.empty()) joined += separator;
        joined += line;
    }
    return joined;
}

} // namespace qelvo
