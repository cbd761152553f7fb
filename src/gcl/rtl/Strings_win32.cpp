// Windows locale pieces of Strings.h: the user's code page and collation.
#include "gcl/rtl/Strings.h"

#include "gcl/rtl/WinApi.h"

#include <climits>

#include "gcl/rtl/Exceptions.h"

static_assert(sizeof(wchar_t) == 2, "WideString holds UTF-16 code units");

namespace gcl {

namespace {

// The Windows string functions take int lengths, so a size above INT_MAX is passed as INT_MAX and
// any smaller size is passed unchanged.
int Len(size_t n) { return n > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n); }

int CompareA(const std::string& a, const std::string& b, DWORD flags) {
    int r = CompareStringA(LOCALE_USER_DEFAULT, flags, a.data(), Len(a.size()), b.data(), Len(b.size()));
    // CompareStringA answers 1, 2 or 3 for less, equal and greater, so subtracting CSTR_EQUAL
    // gives -1, 0 or 1. An answer of 0 means the call failed, and CompareStr then decides the
    // order.
    return r == 0 ? CompareStr(a, b) : r - CSTR_EQUAL;
}

int CompareW(const std::wstring& a, const std::wstring& b, DWORD flags) {
    int r = CompareStringW(LOCALE_USER_DEFAULT, flags, a.data(), Len(a.size()), b.data(), Len(b.size()));
    if (r != 0) return r - CSTR_EQUAL;
    // When the locale comparison fails, the strings are ordered by their UTF-16 code units, again
    // giving -1, 0 or 1.
    return a < b ? -1 : (b < a ? 1 : 0);
}

[[noreturn]] void RaiseCodePage(unsigned codePage) {
    throw EConvertError(Format(msg::UnsupportedCodePage, {codePage}));
}

} // namespace

std::string AnsiUpperCase(const std::string& s) {
    std::string r(s);
    // The copy is changed in place, so the argument stays as it was. An empty string is returned
    // without calling Windows.
    if (!r.empty()) CharUpperBuffA(r.data(), static_cast<DWORD>(r.size()));
    return r;
}

std::string AnsiLowerCase(const std::string& s) {
    std::string r(s);
    if (!r.empty()) CharLowerBuffA(r.data(), static_cast<DWORD>(r.size()));
    return r;
}

int AnsiCompareText(const std::string& a, const std::string& b) { return CompareA(a, b, NORM_IGNORECASE); }

int AnsiCompareStr(const std::string& a, const std::string& b) { return CompareA(a, b, 0); }

TLeadBytes SystemLeadBytes() noexcept {
    TLeadBytes t;
    // Every byte value is tested against the ANSI code page. DoubleByte records whether any of
    // them is a lead byte.
    for (int c = 0; c < 256; ++c)
        if (IsDBCSLeadByte(static_cast<BYTE>(c))) {
            t.Of[c] = 1;
            t.DoubleByte = true;
        }
    return t;
}

size_t AnsiBufferSize(int count) {
    CPINFO info{};
    // Each character may take up to MaxCharSize bytes, and 1 is assumed when the code page cannot
    // be read. For a count of 10 and MaxCharSize 2 the result is 21, the extra byte being room for
    // a terminator; a negative count gives 1.
    const size_t most = GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1 ? info.MaxCharSize : 1;
    return static_cast<size_t>(std::max(count, 0)) * most + 1;
}

unsigned AnsiCodePage() { return GetACP(); }

std::wstring AnsiToWide(const std::string& s, unsigned codePage) {
    // Empty input returns at once, because the conversion call treats a zero length as an error.
    if (s.empty()) return std::wstring();
    // The first call, made with no buffer, answers the length needed. An answer of 0 means the
    // code page or the input was refused, and that is raised as EConvertError.
    int n = MultiByteToWideChar(codePage, 0, s.data(), Len(s.size()), nullptr, 0);
    if (n <= 0) RaiseCodePage(codePage);
    std::wstring r(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, s.data(), Len(s.size()), r.data(), n);
    return r;
}

std::string WideToAnsi(const std::wstring& ws, unsigned codePage) {
    if (ws.empty()) return std::string();
    int n = WideCharToMultiByte(codePage, 0, ws.data(), Len(ws.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) RaiseCodePage(codePage);
    std::string r(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, ws.data(), Len(ws.size()), r.data(), n, nullptr, nullptr);
    return r;
}

int WideCompareText(const std::wstring& a, const std::wstring& b) { return CompareW(a, b, NORM_IGNORECASE); }

int WideCompareStr(const std::wstring& a, const std::wstring& b) { return CompareW(a, b, 0); }

} // namespace gcl
