/*
 * Implements the library's string routines over std::string holding single-byte or double-byte
 * code-page text: 1-based position helpers, trimming and case folding, comparison and replacement,
 * integer and floating-point conversion both ways, a printf-like Format, caption and hint helpers,
 * character stepping and UTF-8 conversion. Routines that must not split a double-byte character
 * consult one shared lead-byte table. ReadLeadBytes installs that table from the system code page
 * on first use, and TLeadBytesOverride swaps it in and out. Floating-point output goes through
 * ToDecimal's decimal digits, which GeneralText and FixedText then lay out. Format reuses
 * FixedText and the hex helpers.
 */
#include "gcl/rtl/Strings.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>

#include "gcl/rtl/DateTime.h"
#include "gcl/rtl/Exceptions.h"

namespace gcl {

namespace {

inline unsigned char U(char c) { return static_cast<unsigned char>(c); }
// Only ASCII letters fold; every other byte, including all bytes above 0x7F, passes through
// unchanged.
inline char UpperAZ(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char LowerAZ(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

[[noreturn]] void RaiseFormatError(const char* fmt) {
    throw EConvertError(Format(msg::InvalidFormat, {fmt}));
}

} // namespace

// --- 1-based helpers -----------------------------------------------------

int Pos(const std::string& sub, const std::string& s) {
    // An empty sub finds nothing. Otherwise the 0-based find result is shifted to 1-based, so a
    // miss gives 0 and a match at the start gives 1.
    if (sub.empty()) return 0;
    size_t p = s.find(sub);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

int PosEx(const std::string& sub, const std::string& s, int offset) {
    // offset is 1-based and must lie within s. For example, PosEx("b", "abcb", 3) searches from
    // byte 2 and returns 4.
    if (sub.empty() || offset < 1 || offset > Length(s)) return 0;
    size_t p = s.find(sub, static_cast<size_t>(offset - 1));
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

std::string Copy(const std::string& s, int index, int count) {
    if (count <= 0) return std::string();
    // An index below 1 moves to 1 without shortening count. substr clips count at the end, so
    // Copy("abc", 2, 10) gives "bc".
    if (index < 1) index = 1;
    if (index > Length(s)) return std::string();
    return s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

void Delete(std::string& s, int index, int count) {
    // An index outside 1..Length(s) or a count below 1 leaves s untouched; erase clips count at
    // the end.
    if (index < 1 || index > Length(s) || count <= 0) return;
    s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

void Insert(const std::string& sub, std::string& s, int index) {
    if (sub.empty()) return;
    if (index < 1) index = 1;
    // The index is clamped to 1..Length(s)+1, so any position past the end appends.
    if (index > Length(s) + 1) index = Length(s) + 1;
    s.insert(static_cast<size_t>(index - 1), sub);
}

int Length(const std::string& s) { return static_cast<int>(s.size()); }

// --- Trimming, case and comparison ----------------------------------------

std::string Trim(const std::string& s) {
    // Every byte up to 0x20 counts as blank, control characters as well as space. When e meets b
    // the text was all blank and the result is empty.
    size_t b = 0, e = s.size();
    while (b < e && U(s[b]) <= 0x20) ++b;
    while (e > b && U(s[e - 1]) <= 0x20) --e;
    return s.substr(b, e - b);
}

std::string TrimLeft(const std::string& s) {
    size_t b = 0;
    while (b < s.size() && U(s[b]) <= 0x20) ++b;
    return s.substr(b);
}

std::string TrimRight(const std::string& s) {
    size_t e = s.size();
    while (e > 0 && U(s[e - 1]) <= 0x20) --e;
    return s.substr(0, e);
}

namespace {

// The letters of S's single-byte characters through Fold; trail bytes
// stay.
template <class F>
std::string FoldSingleBytes(const std::string& s, F fold) {
    std::string r(s);
    const TLeadBytes& lead = LeadBytes();
    // Without a double-byte code page every byte is a character of its own, so the whole copy is
    // folded in one pass.
    if (!lead.DoubleByte) {
        for (char& c : r) c = fold(c);
        return r;
    }
    // CharLength steps over a lead byte and its trail together, so a trail byte that happens to be
    // an ASCII letter is never folded.
    for (size_t i = 0; i < r.size();) {
        const size_t n = CharLength(lead, r, i);
        if (n == 1) r[i] = fold(r[i]);
        i += n;
    }
    return r;
}

} // namespace

std::string LowerCase(const std::string& s) { return FoldSingleBytes(s, LowerAZ); }

std::string UpperCase(const std::string& s) { return FoldSingleBytes(s, UpperAZ); }

int CompareText(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    const TLeadBytes& lead = LeadBytes();
    // Up to the first difference both texts have the same characters, so
    // a byte that is a trail byte in one is one in the other.
    for (size_t i = 0; i < n;) {
        // Both bytes pass through UpperAZ, so ASCII case is ignored and the difference of the
        // folded bytes is the result. For example, "abc" against "ABD" gives 'C' - 'D' = -1.
        int d = static_cast<int>(U(UpperAZ(a[i]))) - static_cast<int>(U(UpperAZ(b[i])));
        if (d != 0) return d;
        // A single-byte character in both texts advances one byte. Otherwise the trail byte after
        // the lead is compared exactly, with no case folding.
        if (!lead.DoubleByte || (CharLength(lead, a, i) == 1 && CharLength(lead, b, i) == 1)) {
            ++i;
            continue;
        }
        // A lead byte in the last shared position ends the loop, leaving the lengths to decide.
        if (++i == n) break;
        d = static_cast<int>(U(a[i])) - static_cast<int>(U(b[i]));
        if (d != 0) return d;
        ++i;
    }
    // When all shared bytes match, the shorter text sorts first. The result is then -1, 0 or 1
    // rather than a byte difference.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool SameText(const std::string& a, const std::string& b) {
    // Different sizes can never be equal, so the length test skips the character walk.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

int CompareStr(const std::string& a, const std::string& b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Bytes compare as unsigned values with no folding, so bytes above 0x7F sort after all
        // ASCII.
        int d = static_cast<int>(U(a[i])) - static_cast<int>(U(b[i]));
        if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool AnsiSameText(const std::string& a, const std::string& b) { return AnsiCompareText(a, b) == 0; }

// --- StringReplace ---------------------------------------------------------

std::string StringReplace(const std::string& s, const std::string& oldPattern,
                          const std::string& newPattern, TReplaceFlags flags) {
    // An empty pattern would match everywhere, so s comes back unchanged; an empty s does too.
    if (oldPattern.empty() || s.empty()) return s;
    const bool all = flags.Contains(TReplaceFlag::rfReplaceAll);
    std::string upperText, upperPattern;
    std::string_view text(s), pattern(oldPattern);
    // For rfIgnoreCase the search runs on upper-cased copies, but the found offsets copy from s
    // itself. Unmatched text therefore keeps its own case.
    if (flags.Contains(TReplaceFlag::rfIgnoreCase)) {
        upperText = AnsiUpperCase(s);
        upperPattern = AnsiUpperCase(oldPattern);
        text = upperText;
        pattern = upperPattern;
    }
    std::string result;
    size_t from = 0;
    while (true) {
        size_t found = text.find(pattern, from);
        if (found == std::string_view::npos) break;
        result.append(s, from, found - from);
        result += newPattern;
        // The search resumes after the match, so inserted text is never searched again. For
        // example, replacing "a" with "aa" in "aa" with rfReplaceAll gives "aaaa".
        from = found + pattern.size();
        if (!all) break;
    }
    // A match moves from forward by the pattern's length, so from still 0 means nothing matched,
    // and s is returned as it is.
    if (from == 0) return s;
    result.append(s, from, std::string::npos);
    return result;
}

// --- Integers --------------------------------------------------------------

std::string IntToStr(int64_t value) {
    // 24 bytes hold the 20 characters of the most negative int64 with room to spare.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

bool TryStrToInt(const std::string& s, int& out) {
    // Only spaces are skipped, and only before the number. Nothing may follow it, so "12 " fails.
    size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    if (i >= n) return false;
    uint64_t value = 0;
    // A '$' or "0x" prefix reads hex as a 32-bit pattern, and a '-' negates it in two's
    // complement. So "$FFFFFFFF" gives -1, and so does "-$1".
    if (s[i] == '$' || (s[i] == '0' && i + 1 < n && (s[i + 1] == 'x' || s[i + 1] == 'X'))) {
        i += s[i] == '$' ? 1 : 2;
        if (i >= n) return false;
        for (; i < n; ++i) {
            char c = s[i];
            unsigned d;
            if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
            else return false;
            value = value * 16 + d;
            // Only the value is limited, not the digit count, so leading zeros such as
            // "$000000001" still parse.
            if (value > 0xFFFFFFFFull) return false;
        }
        uint32_t bits = static_cast<uint32_t>(value);
        if (negative) bits = 0u - bits;
        int32_t result;
        std::memcpy(&result, &bits, sizeof result);
        out = result;
        return true;
    }
    for (; i < n; ++i) {
        char c = s[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // 2147483648 is let through so that "-2147483648" can parse; it is refused below when
        // there is no '-'.
        if (value > 2147483648ull) return false;
    }
    if (!negative && value > 2147483647ull) return false;
    // Negating in int64_t keeps -2147483648 representable before the narrowing.
    out = negative ? static_cast<int>(-static_cast<int64_t>(value)) : static_cast<int>(value);
    return true;
}

int StrToInt(const std::string& s) {
    int v;
    if (!TryStrToInt(s, v)) throw EConvertError(Format(msg::InvalidInteger, {s}));
    return v;
}

int StrToIntDef(const std::string& s, int def) {
    int v;
    return TryStrToInt(s, v) ? v : def;
}

// Reads a leading integer and ignores whatever follows it. Text with no digits gives 0, and values
// out of range saturate at INT_MAX or INT_MIN.
int StrToLeadingInt(std::string_view s) {
    size_t i = 0, n = s.size();
    while (i < n && U(s[i]) <= 0x20) ++i;
    bool negative = false;
    if (i < n && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    int64_t value = 0;
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
        // Once value passes INT_MAX, further digits are skipped, which keeps it within int64 for
        // the clamp below. For example, "99999999999x" gives INT_MAX.
        if (value <= INT_MAX) value = value * 10 + (s[i] - '0');
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

namespace detail {
// Emits uppercase digits with no sign. digits is a minimum, filled with leading zeros, never a
// maximum. The do-while emits "0" for zero, and 16 slots hold every nibble of 64 bits.
std::string HexDigits(uint64_t bits, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    char buf[16];
    int n = 0;
    do {
        buf[n++] = hex[bits & 15];
        bits >>= 4;
    } while (bits != 0);
    std::string r;
    if (digits > n) r.assign(static_cast<size_t>(digits - n), '0');
    while (n > 0) r += buf[--n];
    return r;
}
} // namespace detail

// A negative value shows its 64-bit two's-complement pattern, so IntToHex(-1, 4) gives sixteen
// 'F's.
std::string IntToHex(int64_t value, int digits) {
    return detail::HexDigits(static_cast<uint64_t>(value), digits);
}

// --- Floating point ------------------------------------------------------------

namespace {

// A finite, non-negative double as decimal digits: value = 0.D1D2... x 10^(Exp+1),
// i.e. Exp is the exponent of the scientific form D1.D2... x 10^Exp.
struct TDecimal {
    // At most 31 digits are stored, and ToDecimal always leaves at least one.
    char Digits[32];
    int Count = 0;
    int Exp = 0;
};

// Precision <= 0 asks for the shortest digits that read back.
TDecimal ToDecimal(double value, int precision) {
    TDecimal d;
    char buf[64];
    // Scientific precision counts the digits after the point, hence precision - 1 for precision
    // significant digits. For example, 1234.5 at precision 3 gives "1.23e+03".
    std::to_chars_result r = precision > 0
        ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1)
        : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char* p = buf;
    const char* end = r.ptr;
    // Collects the digits before the exponent and skips the point; the input is non-negative, so
    // no sign appears. Trailing zeros are then dropped down to one digit, so 100 becomes digits
    // "1" with Exp 2, and 0 keeps "0".
    for (; p < end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && d.Count < 31) d.Digits[d.Count++] = *p;
    }
    // from_chars rejects a leading '+', so it is skipped, while a '-' is read as part of the
    // exponent.
    if (p < end) std::from_chars(p + (p[1] == '+' ? 2 : 1), end, d.Exp);
    while (d.Count > 1 && d.Digits[d.Count - 1] == '0') --d.Count;
    return d;
}

bool SpecialValue(double value, std::string& out) {
    if (std::isnan(value)) out = "NAN";
    else if (std::isinf(value)) out = value < 0 ? "-INF" : "INF";
    else return false;
    return true;
}

std::string GeneralText(double value, int precision, char decimalSeparator) {
    std::string out;
    if (SpecialValue(value, out)) return out;
    if (value == 0) return "0";
    if (precision < 1) precision = 1;
    if (precision > 17) precision = 17;
    double mag = std::fabs(value);
    // The shortest digits that read back are tried first, and rounding to precision happens only
    // when they are longer. At precision 17 this prints 0.1 as "0.1" rather than
    // "0.10000000000000001".
    TDecimal d = ToDecimal(mag, 0);
    if (d.Count > precision) d = ToDecimal(mag, precision);
    if (value < 0) out += '-';
    // The scientific form is used when the exponent reaches precision or falls below -4. At
    // precision 15, 1e15 gives "1E15" and 0.00001 gives "1E-5", while 0.0001 stays "0.0001".
    if (d.Exp >= precision || d.Exp < -4) {
        out += d.Digits[0];
        if (d.Count > 1) {
            out += decimalSeparator;
            out.append(d.Digits + 1, static_cast<size_t>(d.Count - 1));
        }
        out += 'E';
        out += IntToStr(d.Exp);
    } else if (d.Exp < 0) {
        out += '0';
        out += decimalSeparator;
        out.append(static_cast<size_t>(-d.Exp - 1), '0');
        out.append(d.Digits, static_cast<size_t>(d.Count));
    } else {
        // Integer places beyond the stored digits are filled with zeros: 1200, with digits "12"
        // and Exp 3, gives "1200".
        int intDigits = d.Exp + 1;
        for (int i = 0; i < intDigits; ++i) out += i < d.Count ? d.Digits[i] : '0';
        if (d.Count > intDigits) {
            out += decimalSeparator;
            out.append(d.Digits + intDigits, static_cast<size_t>(d.Count - intDigits));
        }
    }
    return out;
}

std::string FixedText(double value, int precision, int decimals, char decimalSeparator) {
    std::string out;
    if (SpecialValue(value, out)) return out;
    if (precision < 1) precision = 1;
    if (precision > 17) precision = 17;
    if (decimals < 0) decimals = 0;
    if (decimals > 18) decimals = 18;
    double mag = std::fabs(value);
    // Digits of the rounded value, most significant first; Point = number of
    // them before the decimal point (may be <= 0).
    std::string digits;
    int point = 1;
    if (mag != 0) {
        TDecimal d = ToDecimal(mag, precision);
        // A value with more integer digits than precision falls back to the general form, so 1e20
        // at precision 15 gives "1E20".
        if (d.Exp >= precision) return GeneralText(value, precision, decimalSeparator);
        digits.assign(d.Digits, static_cast<size_t>(d.Count));
        point = d.Exp + 1;
        // Round to the requested decimals, halves away from zero.
        int keep = point + decimals;
        // keep counts the digits up to the last wanted decimal. A negative keep means the value
        // lies below a tenth of the last decimal place, so it rounds to zero.
        if (keep < 0) {
            digits.clear();
        } else if (keep < static_cast<int>(digits.size())) {
            // Only the first dropped digit decides. Rounding works on the precision-rounded
            // decimal digits, so 2.345 (digits "2345", keep 3) becomes "235", that is 2.35.
            bool up = digits[static_cast<size_t>(keep)] >= '5';
            digits.resize(static_cast<size_t>(keep));
            if (up) {
                int i = keep - 1;
                for (; i >= 0; --i) {
                    if (digits[static_cast<size_t>(i)] == '9') {
                        digits[static_cast<size_t>(i)] = '0';
                    } else {
                        ++digits[static_cast<size_t>(i)];
                        break;
                    }
                }
                // A carry out of the first digit adds a new leading 1. For example, 9.96 at one
                // decimal gives "100" with point 2, shown as "10.0".
                if (i < 0) {
                    digits.insert(digits.begin(), '1');
                    ++point;
                }
            }
        }
        // A result rounded to nothing but zeros counts as zero, so no "-0.00" is printed.
        if (digits.find_first_not_of('0') == std::string::npos) digits.clear();
    }
    if (digits.empty()) point = 1;
    // Positions outside the digits read as '0', which supplies both trailing zeros and those
    // between the point and the first digit. For example, 0.05 at three decimals gives "0.050".
    auto digitAt = [&](int i) { return (i >= 0 && i < static_cast<int>(digits.size())) ? digits[static_cast<size_t>(i)] : '0'; };
    if (value < 0 && !digits.empty()) out += '-';
    if (point <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < point; ++i) out += digitAt(i);
    }
    if (decimals > 0) {
        out += decimalSeparator;
        for (int i = 0; i < decimals; ++i) out += digitAt(point + i);
    }
    return out;
}

} // namespace

std::string FloatToStr(double value) {
    // Uses 15 significant digits and the current format settings' decimal separator.
    return GeneralText(value, 15, FormatSettings().DecimalSeparator);
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    char sep = FormatSettings().DecimalSeparator;
    // Only ffFixed takes the fixed layout. Every other format uses the general one, and digits is
    // then ignored.
    if (format == TFloatFormat::ffFixed) return FixedText(value, precision, digits, sep);
    return GeneralText(value, precision, sep);
}

bool TryStrToFloat(const std::string& s, double& out) {
    const char sep = FormatSettings().DecimalSeparator;
    // Only spaces, not tabs, are trimmed on both sides.
    size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    while (n > i && s[n - 1] == ' ') --n;
    // Rebuild the number in the form from_chars reads: [-]digits[.digits][e[-]digits].
    std::string text;
    if (i < n && (s[i] == '-' || s[i] == '+')) {
        if (s[i] == '-') text += '-';
        ++i;
    }
    size_t digitCount = 0;
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i, ++digitCount) text += s[i];
    // Only the configured separator counts as a decimal point: with a comma separator, "1.5" fails
    // because the '.' is left over.
    if (i < n && s[i] == sep) {
        text += '.';
        for (++i; i < n && s[i] >= '0' && s[i] <= '9'; ++i, ++digitCount) text += s[i];
    }
    // At least one digit is needed before or after the separator, so ".5" passes but a lone
    // separator fails; an 'e' without exponent digits fails too.
    if (digitCount == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        text += 'e';
        ++i;
        if (i < n && (s[i] == '-' || s[i] == '+')) {
            if (s[i] == '-') text += '-';
            ++i;
        }
        size_t expDigits = 0;
        for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i, ++expDigits) text += s[i];
        if (expDigits == 0) return false;
    }
    if (i != n) return false;
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // Overflow is reported as an error rather than returned as infinity, so "1e999" fails.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

double StrToFloat(const std::string& s) {
    double v;
    if (!TryStrToFloat(s, v)) throw EConvertError(Format(msg::InvalidFloat, {s}));
    return v;
}

// True is written as "-1", the all-bits-set integer, not "1".
std::string BoolToStr(bool value) { return value ? "-1" : "0"; }

// --- Format ------------------------------------------------------------------

TFormatArg::TFormatArg(const char* s) noexcept : FKind(Kind::String) {
    // A null pointer is treated as an empty string, so StrData and StrLength stay usable.
    FStr = s ? s : "";
    FLength = std::strlen(FStr);
}

uint64_t TFormatArg::AsBits() const noexcept {
    switch (FKind) {
    // A 32-bit signed argument is cut to its 32-bit pattern, so -1 shows as FFFFFFFF under %x
    // rather than sixteen F's.
    case Kind::Int: return FBits == 32 ? static_cast<uint32_t>(FInt) : static_cast<uint64_t>(FInt);
    case Kind::UInt: return FUInt;
    case Kind::Pointer: return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(FPtr));
    default: return 0;
    }
}

namespace {

bool IsIntegral(const TFormatArg& a) {
    return a.GetKind() == TFormatArg::Kind::Int || a.GetKind() == TFormatArg::Kind::UInt ||
           a.GetKind() == TFormatArg::Kind::Pointer;
}

std::string LowerHex(uint64_t bits, int digits) {
    std::string r = detail::HexDigits(bits, digits);
    for (char& c : r) c = LowerAZ(c);
    return r;
}

// Pads to the minimum digit count; a leading '-' stays in front.
std::string PadDigits(std::string digits, int precision, bool negative) {
    if (precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
    if (negative) digits.insert(0, 1, '-');
    return digits;
}

} // namespace

std::string Format(const char* fmt, std::initializer_list<TFormatArg> args) {
    if (!fmt) return std::string();
    std::string out;
    const TFormatArg* next = args.begin();
    const TFormatArg* end = args.end();
    auto takeArg = [&]() -> const TFormatArg& {
        // Running out of arguments raises EConvertError naming the format.
        if (next == end) RaiseFormatError(fmt);
        return *next++;
    };
    // Reads digits or "*" (from the next argument); -1 when neither is there.
    auto readNumber = [&](const char*& p) -> int {
        if (*p == '*') {
            ++p;
            const TFormatArg& a = takeArg();
            if (a.GetKind() != TFormatArg::Kind::Int && a.GetKind() != TFormatArg::Kind::UInt) RaiseFormatError(fmt);
            // An unsigned star value keeps only its low 31 bits. The result is clamped to
            // 0..100000, so an argument cannot demand a larger pad.
            int64_t v = a.GetKind() == TFormatArg::Kind::Int ? a.AsInt() : static_cast<int64_t>(a.AsUInt() & 0x7FFFFFFF);
            return v < 0 ? 0 : static_cast<int>(v > 100000 ? 100000 : v);
        }
        if (*p < '0' || *p > '9') return -1;
        int v = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            v = v * 10 + (*p - '0');
            // A literal width or precision over 100000 raises instead of being clamped.
            if (v > 100000) RaiseFormatError(fmt);
        }
        return v;
    };
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        ++p;
        if (*p == '%') {
            out += '%';
            continue;
        }
        bool left = false;
        if (*p == '-') {
            left = true;
            ++p;
        }
        int width = readNumber(p);
        int precision = -1;
        if (*p == '.') {
            ++p;
            precision = readNumber(p);
            // A '.' with no number means precision 0, so "%.s" prints nothing.
            if (precision < 0) precision = 0;
        }
        char type = *p;
        // A format ending right after '%' or its width raises rather than reading past the end.
        if (type == '\0') RaiseFormatError(fmt);
        const TFormatArg& a = takeArg();
        std::string piece;
        switch (type) {
        case 'd': case 'D':
            // A signed argument pads its magnitude and then puts the '-' in front, so %.4d of -5
            // gives "-0005". Other integral kinds fall through to the unsigned path.
            if (a.GetKind() == TFormatArg::Kind::Int) {
                int64_t v = a.AsInt();
                uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
                char buf[24];
                auto r = std::to_chars(buf, buf + sizeof buf, mag);
                piece = PadDigits(std::string(buf, r.ptr), precision, v < 0);
                break;
            }
            [[fallthrough]];
        case 'u': case 'U': {
            if (!IsIntegral(a)) RaiseFormatError(fmt);
            char buf[24];
            auto r = std::to_chars(buf, buf + sizeof buf, a.AsBits());
            piece = PadDigits(std::string(buf, r.ptr), precision, false);
            break;
        }
        case 'x':
            if (!IsIntegral(a)) RaiseFormatError(fmt);
            // Precision is a minimum digit count here too.
            piece = LowerHex(a.AsBits(), precision);
            break;
        case 'X':
            if (!IsIntegral(a)) RaiseFormatError(fmt);
            piece = detail::HexDigits(a.AsBits(), precision);
            break;
        case 'p': case 'P':
            if (!IsIntegral(a)) RaiseFormatError(fmt);
            // Pointers pad to the full pointer width and other integers to 8 digits, so %p of 255
            // gives "000000FF".
            piece = detail::HexDigits(a.AsBits(), a.GetKind() == TFormatArg::Kind::Pointer
                                                      ? static_cast<int>(2 * sizeof(void*))
                                                      : 8);
            break;
        case 's': case 'S':
            if (a.GetKind() != TFormatArg::Kind::String) RaiseFormatError(fmt);
            // Precision caps the copied length in bytes.
            piece.assign(a.StrData(), precision >= 0 && static_cast<size_t>(precision) < a.StrLength()
                                          ? static_cast<size_t>(precision)
                                          : a.StrLength());
            break;
        case 'f': case 'F':
            if (a.GetKind() != TFormatArg::Kind::Float) RaiseFormatError(fmt);
            // %f prints two decimals unless a precision is given; its rounding works on 15
            // significant digits.
            piece = FixedText(a.AsFloat(), 15, precision < 0 ? 2 : precision, FormatSettings().DecimalSeparator);
            break;
        default:
            RaiseFormatError(fmt);
        }
        // Width pads with spaces, on the left unless '-' was given. A piece already wider is never
        // cut.
        if (width > static_cast<int>(piece.size())) {
            size_t pad = static_cast<size_t>(width) - piece.size();
            if (left) piece.append(pad, ' ');
            else piece.insert(0, pad, ' ');
        }
        out += piece;
    }
    return out;
}

std::string Format(const std::string& fmt, std::initializer_list<TFormatArg> args) {
    return Format(fmt.c_str(), args);
}

// --- Captions, hints, multi-byte stepping ----------------------------------------

bool IsAccel(char c, const std::string& caption) {
    // "&&" is a literal ampersand and is skipped. The first single '&' names the accelerator, and
    // a trailing '&' names none.
    const int n = Length(caption);
    int i = 1;
    while (i <= n) {
        if (caption[static_cast<size_t>(i - 1)] == '&') {
            if (i == n) return false;
            char next = caption[static_cast<size_t>(i)];
            // Both characters are put through AnsiUpperCase before comparing. For example,
            // IsAccel('f', "&File") compares "F" with "F".
            if (next != '&') return AnsiUpperCase(std::string(1, c)) == AnsiUpperCase(std::string(1, next));
            i += 2;
            continue;
        }
        // NextCharIndex steps over a double-byte character whole, so its trail byte is never taken
        // for an '&'.
        i = NextCharIndex(caption, i);
    }
    return false;
}

std::string GetShortHint(const std::string& hint) {
    // The text before the first '|'; without a '|' both hint halves are the whole hint.
    size_t p = hint.find('|');
    return p == std::string::npos ? hint : hint.substr(0, p);
}

std::string GetLongHint(const std::string& hint) {
    size_t p = hint.find('|');
    return p == std::string::npos ? hint : hint.substr(p + 1);
}

// --- Characters of the system code page --------------------------------------------

TLeadBytes SystemLeadBytes() noexcept;  // Strings_win32.cpp, Strings_posix.cpp

namespace detail {

// Stays null until the first read or override. TLeadBytesOverride stores its own table here, and
// its destructor puts back what was there.
std::atomic<const TLeadBytes*> LeadTable{nullptr};

const TLeadBytes& ReadLeadBytes() noexcept {
    // The system table is built once. The compare-exchange installs it only while the pointer is
    // still null, so a table stored earlier stays in force.
    static const TLeadBytes table = SystemLeadBytes();
    const TLeadBytes* expected = nullptr;
    LeadTable.compare_exchange_strong(expected, &table, std::memory_order_acq_rel);
    return *LeadTable.load(std::memory_order_acquire);
}

} // namespace detail

TLeadBytes LeadBytesOfCodePage(unsigned codePage) noexcept {
    TLeadBytes t;
    // Marks every byte from..to as a lead and turns DoubleByte on. A code page that is not listed
    // leaves the table as default-constructed.
    auto range = [&t](int from, int to) {
        for (int c = from; c <= to; ++c) t.Of[c] = 1;
        t.DoubleByte = true;
    };
    switch (codePage) {
    case 932:
        range(0x81, 0x9F);
        range(0xE0, 0xFC);
        break;
    case 936:
    case 949:
    case 950:
        range(0x81, 0xFE);
        break;
    default:
        break;
    }
    return t;
}

// FSaved is taken before the new table is stored, so nested overrides restore correctly when
// destroyed in reverse order. FTable lives in the object, so the override must outlive all use of
// the table while it is in place.
TLeadBytesOverride::TLeadBytesOverride(unsigned codePage)
    : FTable(LeadBytesOfCodePage(codePage)), FSaved(&LeadBytes()) {
    detail::LeadTable.store(&FTable, std::memory_order_release);
}

TLeadBytesOverride::~TLeadBytesOverride() { detail::LeadTable.store(FSaved, std::memory_order_release); }

bool IsCharStart(std::string_view s, size_t i) noexcept {
    const TLeadBytes& lead = LeadBytes();
    // In a double-byte text the walk starts from the beginning, so i counts only when reached
    // exactly; an index on a trail byte is not a start.
    if (!lead.DoubleByte) return i <= s.size();
    size_t at = 0;
    while (at < i && at < s.size()) at += CharLength(lead, s, at);
    return at == i;
}

size_t FindChar(std::string_view s, char c, size_t from) noexcept {
    const TLeadBytes& lead = LeadBytes();
    // Bytes below 0x40 take the plain search. For higher bytes the walk keeps a trail byte from
    // matching c.
    if (!lead.DoubleByte || U(c) < 0x40) return s.find(c, from);
    for (size_t i = from; i < s.size(); i += CharLength(lead, s, i))
        if (s[i] == c) return i;
    return std::string_view::npos;
}

size_t FindText(std::string_view s, std::string_view sub, size_t from) noexcept {
    const TLeadBytes& lead = LeadBytes();
    if (!lead.DoubleByte) return s.find(sub, from);
    if (sub.empty()) return from <= s.size() ? from : std::string_view::npos;
    // Matches are tried only at character starts, so a match that begins on a trail byte is
    // skipped.
    for (size_t i = from; i < s.size() && s.size() - i >= sub.size(); i += CharLength(lead, s, i))
        if (s.compare(i, sub.size(), sub) == 0) return i;
    return std::string_view::npos;
}

std::string_view CharPrefix(std::string_view s, size_t n) noexcept {
    if (n >= s.size()) return s;
    const TLeadBytes& lead = LeadBytes();
    if (!lead.DoubleByte) return s.substr(0, n);
    // Stops before any character that would cross n, so a double-byte character is never split.
    // For example, n 3 over two double-byte characters gives 2 bytes.
    size_t at = 0;
    while (at + CharLength(lead, s, at) <= n) at += CharLength(lead, s, at);
    return s.substr(0, at);
}

size_t CharCount(std::string_view s, size_t n) noexcept {
    n = std::min(n, s.size());
    const TLeadBytes& lead = LeadBytes();
    if (!lead.DoubleByte) return n;
    size_t count = 0;
    // A lead byte at n - 1 counts its whole character.
    for (size_t at = 0; at < n; at += CharLength(lead, s, at)) ++count;
    return count;
}

size_t CharOffset(std::string_view s, size_t n) noexcept {
    const TLeadBytes& lead = LeadBytes();
    if (!lead.DoubleByte) return std::min(n, s.size());
    size_t at = 0;
    for (; n > 0 && at < s.size(); --n) at += CharLength(lead, s, at);
    return at;
}

int NextCharIndex(const std::string& s, int index) {
    // Outside 1..Length(s) the index simply advances by one.
    if (index >= 1 && index <= Length(s)) return index + static_cast<int>(CharLength(s, static_cast<size_t>(index - 1)));
    return index + 1;
}

// --- UTF-8 -----------------------------------------------------------------------

std::string Utf8Encode(const std::wstring& ws) {
    std::string out;
    // Only a lower bound: characters above U+007F take 2 to 4 bytes.
    out.reserve(ws.size());
    const size_t n = ws.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = static_cast<uint32_t>(ws[i]);
        // A high surrogate joins a following low one into one code point, so D83D DE00 gives
        // 0x1F600 and four bytes. Unpaired surrogates and values past U+10FFFF become U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF) {
            uint32_t low = i + 1 < n ? static_cast<uint32_t>(ws[i + 1]) : 0;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            } else {
                c = 0xFFFD;
            }
        } else if ((c >= 0xDC00 && c <= 0xDFFF) || c > 0x10FFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring Utf8Decode(const std::string& s) {
    std::wstring out;
    out.reserve(s.size());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b = U(s[i]);
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        // Length of the sequence and the allowed range of its second byte
        // (this excludes overlong forms, surrogates and values past U+10FFFF).
        int len;
        unsigned char lo = 0x80, hi = 0xBF;
        uint32_t c;
        // C0 and C1 could only start overlong two-byte forms, so they fall into the invalid
        // branch.
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            c = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            c = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            // A stray continuation byte or a byte from F5 up gives one U+FFFD for that byte alone.
            out += static_cast<wchar_t>(0xFFFD);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 1; k < len; ++k, ++j) {
            if (j >= n) {
                ok = false;
                break;
            }
            unsigned char t = U(s[j]);
            unsigned char tlo = k == 1 ? lo : 0x80, thi = k == 1 ? hi : 0xBF;
            if (t < tlo || t > thi) {
                ok = false;
                break;
            }
            c = (c << 6) | (t & 0x3F);
        }
        if (!ok) {
            // The maximal valid prefix is replaced by one U+FFFD; the byte
            // that broke it starts the next sequence.
            out += static_cast<wchar_t>(0xFFFD);
            i = j;
            continue;
        }
        // Code points above U+FFFF are always written as a surrogate pair, even where wchar_t has
        // 32 bits, so the output is UTF-16 in wchar_t units.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);
        }
        i = j;
    }
    return out;
}

} // namespace gcl
