// Date arithmetic, FormatDateTime and the date readers. The process runs
// with DefaultFormatSettings() (test main); tests that need the program's
// "dd/MM/yyyy" setting or a fixed "today" install them for their scope.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "gcl/rtl/DateTime.h"
#include "gcl/rtl/Exceptions.h"
#include "gcl/rtl/Strings.h"

using namespace gcl;

namespace {

// Runs stmt and records a failure if it returns normally. If it throws EConvertError, the message
// must equal text. Any other exception type is not caught here and leaves the test. The
// do/while(0) wrapper makes the macro one statement, so it can follow an unbraced if.
#define EXPECT_CONVERT_ERROR(text, stmt)                 \
    do {                                                 \
        try {                                            \
            stmt;                                        \
            ADD_FAILURE() << "no exception: " #stmt;     \
        } catch (const EConvertError& e) {               \
            EXPECT_EQ(e.GetMessage(), text) << #stmt;    \
        }                                                \
    } while (0)

// A day holds 86400000 milliseconds, so this is one millisecond as a fraction of a day. The tests
// add 0.4 of it to check rounding to the nearest millisecond.
const double OneMs = 1.0 / 86400000.0;

// The program's own setting: both date formats "dd/MM/yyyy".
TFormatSettings ProgramSettings() {
    // Starts from the defaults so that only the two date formats differ. Names such as "March" and
    // "Wednesday" stay the defaults, and the formatting tests under this setting expect them.
    TFormatSettings fs = DefaultFormatSettings();
    fs.ShortDateFormat = "dd/MM/yyyy";
    fs.LongDateFormat = "dd/MM/yyyy";
    return fs;
}

// The year is not padded but month and day are. Year 1 prints "1-01-01", and a value DecodeDate
// cannot place prints "0-00-00", because it yields zeros.
std::string Ymd(double dt) {
    int y, m, d;
    DecodeDate(dt, y, m, d);
    return Format("%d-%.2d-%.2d", {y, m, d});
}

// Pads each field to a fixed width, with three digits for milliseconds, so rounding shows exactly:
// 4 ms prints "004".
std::string Hms(double dt) {
    int h, n, s, ms;
    DecodeTime(dt, h, n, s, ms);
    return Format("%.2d:%.2d:%.2d.%.3d", {h, n, s, ms});
}

} // namespace

TEST(DateTime, EncodeDecodeAndRange) {
    // Day numbers count from 30 Dec 1899 as 0, one per day in both directions. 5 Mar 2025 is day
    // 45721, and the calendar spans day -693593 to day 2958465.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1899, 12, 31), 1);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
    EXPECT_EQ(EncodeDate(2025, 3, 5), 45721);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
    EXPECT_EQ(Ymd(45721), "2025-03-05");
    EXPECT_EQ(Ymd(-693593), "1-01-01");
    // 2958465.99 is still within the last day. One whole day later, and one day before year 1, are
    // outside the calendar and decode to zeros, as NaN does.
    EXPECT_EQ(Ymd(2958465.99), "9999-12-31");
    EXPECT_EQ(Ymd(2958466), "0-00-00");
    EXPECT_EQ(Ymd(-693594), "0-00-00");
    EXPECT_EQ(Ymd(std::numeric_limits<double>::quiet_NaN()), "0-00-00");

    EXPECT_TRUE(IsValidDate(2024, 2, 29));
    EXPECT_TRUE(IsValidDate(2000, 2, 29));
    EXPECT_FALSE(IsValidDate(1900, 2, 29));
    EXPECT_FALSE(IsValidDate(2025, 2, 29));
    EXPECT_FALSE(IsValidDate(2025, 4, 31));
    EXPECT_FALSE(IsValidDate(2025, 13, 1));
    EXPECT_FALSE(IsValidDate(2025, 0, 1));
    EXPECT_FALSE(IsValidDate(0, 1, 1));
    EXPECT_FALSE(IsValidDate(10000, 1, 1));
    // The sentinel 7 shows that a failed TryEncodeDate leaves its output parameter untouched.
    double d = 7;
    EXPECT_FALSE(TryEncodeDate(2025, 2, 29, d));
    EXPECT_EQ(d, 7);
    // Any int may come from a file: the extremes are refused, not wrapped.
    for (int n : {INT_MIN, INT_MIN + 1, -1, 0, INT_MAX}) {
        // Each field is tried at the int extremes, at -1 and at 0. A wrap-around could turn
        // INT_MIN or INT_MAX into a plausible date, so every case must fail and leave d at 7.
        EXPECT_FALSE(TryEncodeDate(n, 1, 1, d)) << n;
        EXPECT_FALSE(TryEncodeDate(2025, n, 1, d)) << n;
        EXPECT_FALSE(TryEncodeDate(2025, 1, n, d)) << n;
    }
    EXPECT_EQ(d, 7);
    EXPECT_CONVERT_ERROR("Invalid argument to date encode", EncodeDate(2025, 2, 29));

    // The time is a fraction of a day: 12:00 is 0.5 and 06:00 is 0.25.
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_EQ(Hms(EncodeTime(23, 59, 59, 999)), "23:59:59.999");
    EXPECT_EQ(Hms(EncodeTime(10, 30, 15, 250)), "10:30:15.250");
    EXPECT_CONVERT_ERROR("Invalid argument to time encode", EncodeTime(24, 0, 0, 0));
    EXPECT_FALSE(TryEncodeTime(1, 60, 0, 0, d));
    EXPECT_FALSE(TryEncodeTime(1, 0, 0, 1000, d));
    EXPECT_FALSE(TryEncodeTime(-1, 0, 0, 0, d));

    // Times decode to the nearest millisecond, never to 24:00.
    EXPECT_EQ(Hms(45721 + EncodeTime(8, 15, 0, 0)), "08:15:00.000");
    // This value is less than half a millisecond before midnight. Plain rounding would give
    // 24:00:00.000, so the expected 23:59:59.999 shows the result is held within the day.
    EXPECT_EQ(Hms(45721.99999999999), "23:59:59.999");
    // 0.4 ms past 01:02:03.004 rounds down to the nearest millisecond.
    EXPECT_EQ(Hms(EncodeTime(1, 2, 3, 4) + 0.4 * OneMs), "01:02:03.004");

    // Before 30 Dec 1899 the fraction still counts forward from midnight.
    EXPECT_EQ(Ymd(-1.25), "1899-12-29");
    // -1.25 is day -1 (29 Dec 1899) plus 0.25 counted forward from its midnight, so it is 06:00,
    // not 18:00. The whole part is truncated, so -0.5 still belongs to day 0.
    EXPECT_EQ(Hms(-1.25), "06:00:00.000");
    EXPECT_EQ(Ymd(-0.5), "1899-12-30");
    EXPECT_EQ(DateOf(-1.25), -1);
    EXPECT_EQ(TimeOf(-1.25), 0.25);
    EXPECT_EQ(DateOf(45721.75), 45721);
    EXPECT_EQ(TimeOf(45721.75), 0.75);
    EXPECT_EQ(YearOf(45721.75), 2025);
    EXPECT_EQ(YearOf(-1), 1899);
}

TEST(DateTime, Arithmetic) {
    // Wednesday 5 Mar 2025 at 14:30:45.500. The nonzero time lets each step check that the time of
    // day survives.
    const double wed = EncodeDate(2025, 3, 5) + EncodeTime(14, 30, 45, 500);
    EXPECT_EQ(IncDay(wed), wed + 1);
    // Stepping back 45721 days reaches day 0, and the result is 0 plus the same fraction.
    EXPECT_EQ(IncDay(wed, -45721), 0 + TimeOf(wed));
    EXPECT_EQ(IncWeek(wed, 2), wed + 14);
    // Crossing day 0 keeps the time of day.
    EXPECT_EQ(IncDay(-1.25, 2), 1.25);
    // Noon on day 0 minus one day is noon on day -1. Under the forward-fraction rule that is
    // written -1.5, not -0.5.
    EXPECT_EQ(IncDay(0.5, -1), -1.5);
    EXPECT_EQ(IncDay(0.5, -2), -2.5);

    // When the target month is shorter, the day is clamped to its last day: 31 Jan 2024 gives 29
    // Feb in a leap year and 28 Feb in 2025.
    EXPECT_EQ(Ymd(IncMonth(EncodeDate(2024, 1, 31))), "2024-02-29");
    EXPECT_EQ(Ymd(IncMonth(EncodeDate(2025, 1, 31))), "2025-02-28");
    EXPECT_EQ(Ymd(IncMonth(EncodeDate(2025, 3, 31), -1)), "2025-02-28");
    // Thirteen months back from January 2025 crosses the year boundary to December 2023, keeping
    // day 15.
    EXPECT_EQ(Ymd(IncMonth(EncodeDate(2025, 1, 15), -13)), "2023-12-15");
    EXPECT_EQ(Ymd(IncMonth(EncodeDate(2025, 11, 30), 3)), "2026-02-28");
    EXPECT_EQ(Ymd(IncMonth(EncodeDate(2025, 5, 10), 0)), "2025-05-10");
    EXPECT_EQ(TimeOf(IncMonth(wed, 1)), TimeOf(wed));
    // 29 Dec 1899 at 06:00 plus one month is 29 Jan 1900, still at 06:00.
    EXPECT_EQ(Ymd(IncMonth(-1.25, 1)), "1900-01-29");
    EXPECT_EQ(Hms(IncMonth(-1.25, 1)), "06:00:00.000");
    // A month step past 31 Dec 9999 or before 1 Jan 0001 throws instead of wrapping.
    EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
    EXPECT_THROW(IncMonth(EncodeDate(1, 1, 1), -1), EConvertError);

    // DayOfTheWeek numbers Monday 1 to Sunday 7. DayOfWeek numbers Sunday 1 to Saturday 7, so
    // Wednesday is 3 and 4 respectively.
    EXPECT_EQ(DayOfTheWeek(wed), 3);  // Wednesday
    EXPECT_EQ(DayOfWeek(wed), 4);
    EXPECT_EQ(DayOfTheWeek(EncodeDate(2025, 3, 9)), 7);  // Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(2025, 3, 9)), 1);
    EXPECT_EQ(DayOfWeek(0), 7);  // 30 Dec 1899 was a Saturday
    // -1.5 lies on day -1, 29 Dec 1899, a Friday, so the result is 5.
    EXPECT_EQ(DayOfTheWeek(-1.5), 5);
    EXPECT_EQ(DayOfWeek(-693593), 2);  // 1 Jan 0001, a Monday

    // The end-of-period functions return the last millisecond of the day, not the next midnight.
    const double endOfDay = EncodeTime(23, 59, 59, 999);
    EXPECT_EQ(StartOfTheWeek(wed), EncodeDate(2025, 3, 3));
    EXPECT_EQ(EndOfTheWeek(wed), EncodeDate(2025, 3, 9) + endOfDay);
    // Weeks start on Monday: Sunday evening, 9 Mar, belongs to the week of Monday 3 Mar, and
    // Monday 10 Mar starts its own.
    EXPECT_EQ(StartOfTheWeek(EncodeDate(2025, 3, 9) + 0.9), EncodeDate(2025, 3, 3));
    EXPECT_EQ(StartOfTheWeek(EncodeDate(2025, 3, 10)), EncodeDate(2025, 3, 10));
    EXPECT_EQ(StartOfTheMonth(wed), EncodeDate(2025, 3, 1));
    EXPECT_EQ(EndOfTheMonth(EncodeDate(2024, 2, 10)), EncodeDate(2024, 2, 29) + endOfDay);
    EXPECT_EQ(StartOfTheYear(wed), EncodeDate(2025, 1, 1));
    EXPECT_EQ(EndOfTheYear(wed), EncodeDate(2025, 12, 31) + endOfDay);
    EXPECT_EQ(Hms(EndOfTheWeek(wed)), "23:59:59.999");
    // -10.5 is day -10, 20 Dec 1899. Its month ends on day 1, 31 Dec 1899, at 23:59:59.999.
    EXPECT_EQ(Ymd(EndOfTheMonth(-10.5)), "1899-12-31");
    EXPECT_EQ(Hms(EndOfTheMonth(-10.5)), "23:59:59.999");

    // Only the seconds are replaced; the 500 ms stay until RecodeMilliSecond clears them.
    EXPECT_EQ(Hms(RecodeSecond(wed, 0)), "14:30:00.500");
    EXPECT_EQ(Hms(RecodeMilliSecond(RecodeSecond(wed, 0), 0)), "14:30:00.000");
    EXPECT_EQ(DateOf(RecodeSecond(wed, 59)), DateOf(wed));
    // On a date before day 0, replacing the seconds keeps both the date and the 06:00 hour.
    EXPECT_EQ(Hms(RecodeSecond(-1.25, 30)), "06:00:30.000");
    EXPECT_EQ(Ymd(RecodeSecond(-1.25, 30)), "1899-12-29");
    EXPECT_THROW(RecodeSecond(wed, 60), EConvertError);
    EXPECT_THROW(RecodeMilliSecond(wed, 1000), EConvertError);

    EXPECT_TRUE(IsSameDay(wed, DateOf(wed)));
    // -1.1 and -1.9 both truncate to day -1.
    EXPECT_TRUE(IsSameDay(-1.1, -1.9));
    EXPECT_FALSE(IsSameDay(wed, wed + 1));
    // 0.5 is on day 0 and -1.5 is on day -1, so they are different days.
    EXPECT_FALSE(IsSameDay(0.5, -0.5 - 1));
    // CompareDate looks at the day only, so a later time on the same day compares equal.
    EXPECT_EQ(CompareDate(wed, DateOf(wed) + 0.01), 0);
    EXPECT_EQ(CompareDate(wed, wed + 1), -1);
    EXPECT_EQ(CompareDate(wed + 1, wed), 1);
}

TEST(DateTime, ClockService) {
    // A clock pinned at 09:15 on 5 Mar 2025, which the test can move.
    FixedClock clock(EncodeDate(2025, 3, 5) + EncodeTime(9, 15, 0, 0));
    {
        // Now, Date and Time read the clock installed here until the block ends. Advance(1) moves
        // one whole day, so Date follows to 6 Mar.
        ServiceOverride<IClock> o(Clock, clock);
        EXPECT_EQ(Now(), clock.Now());
        EXPECT_EQ(Date(), EncodeDate(2025, 3, 5));
        EXPECT_EQ(Hms(Time()), "09:15:00.000");
        clock.Advance(1);
        EXPECT_EQ(Date(), EncodeDate(2025, 3, 6));
    }
    // The system clock is back: some time after this code was written.
    EXPECT_GT(Now(), EncodeDate(2024, 1, 1));
    // Loose bounds only, since the real clock's value cannot be known.
    EXPECT_LT(Now(), EncodeDate(2200, 1, 1));
}

TEST(DateFormat, Specifiers) {
    const double dt = EncodeDate(2025, 3, 5) + EncodeTime(14, 5, 9, 7);
    // Each case formats the same instant: 14:05:09.007 on Wednesday 5 Mar 2025.
    auto f = [&](const char* fmt) { return FormatDateTime(fmt, dt); };
    EXPECT_EQ(f("dd mmmm yyyy, dddd"), "05 March 2025, Wednesday");
    EXPECT_EQ(f("hh:mm"), "14:05");
    EXPECT_EQ(f("d/m/yy"), "5/3/25");
    EXPECT_EQ(f("dd/mm/yyyy"), "05/03/2025");
    EXPECT_EQ(f("DD MMMM YYYY"), "05 March 2025");
    EXPECT_EQ(f("ddd mmm"), "Wed Mar");
    // A single y gives two digits; three or five give four.
    EXPECT_EQ(f("y yyy yyyyy"), "25 2025 2025");
    // ddddd is the short date format, m/d/yyyy under the defaults, with no padding. dddddd is the
    // long date format.
    EXPECT_EQ(f("ddddd"), "3/5/2025");
    EXPECT_EQ(f("dddddd"), "Wednesday, March 5, 2025");
    // Single letters are unpadded, so 7 ms prints as "7". Doubled letters pad, and zzz pads to
    // three digits.
    EXPECT_EQ(f("h:n:s.z"), "14:5:9.7");
    EXPECT_EQ(f("hh:nn:ss.zzz"), "14:05:09.007");
    // An m right after an hour means minutes, as n does.
    EXPECT_EQ(f("h:m"), "14:5");
    EXPECT_EQ(f("hh mm"), "14 05");
    EXPECT_EQ(f("hhmm"), "1405");
    EXPECT_EQ(f("mm hh"), "03 14");   // m before any hour is the month
    EXPECT_EQ(f("hh:mmm"), "14:Mar");  // three m's are always the month
    // The case of the marker text sets the case of the output. Any am/pm marker switches the hour
    // to 12-hour, so 14 prints as 2.
    EXPECT_EQ(f("h:mm am/pm"), "2:05 pm");
    EXPECT_EQ(f("h:mm AM/PM"), "2:05 PM");
    EXPECT_EQ(f("h:mm Am/Pm"), "2:05 Pm");
    EXPECT_EQ(f("h a/p"), "2 p");
    EXPECT_EQ(f("h A/P"), "2 P");
    EXPECT_EQ(f("hh ampm"), "02 PM");
    EXPECT_EQ(f("hh 'x' am/pm hh"), "02 x pm 14");  // 12-hour reaches the next am/pm only
    // A marker before the hour, as some clocks write it, holds for the
    // first hour after it only.
    EXPECT_EQ(f("ampm h:mm"), "PM 2:05");
    // The marker before "hh" turns only that first hour to 12-hour. The later "hh" prints 14.
    EXPECT_EQ(f("a/p hh 'x' hh"), "p 02 x 14");
    // t is the short time format, tt the long time format. c is the short date plus the long time,
    // and an empty format means c.
    EXPECT_EQ(f("t"), "2:05 PM");
    EXPECT_EQ(f("tt"), "2:05:09 PM");
    EXPECT_EQ(f("c"), "3/5/2025 2:05:09 PM");
    EXPECT_EQ(f(""), "3/5/2025 2:05:09 PM");
    // Quoted text in either quote kind is copied as is. The doubled ' ends one quoted run and
    // starts another, so no quote reaches the output.
    EXPECT_EQ(f("\"at\" hh 'o''clock'"), "at 14 oclock");
    EXPECT_EQ(f("'dd/mm' dd"), "dd/mm 05");
    // A quote with no closing partner copies the rest of the format.
    EXPECT_EQ(f("\"unterminated"), "unterminated");
    EXPECT_EQ(f("Week: ww"), "Week: ww");  // other letters are copied
    EXPECT_EQ(f("a"), "a");

    const double morning = EncodeDate(2025, 3, 5) + EncodeTime(0, 30, 0, 0);
    // Hour 0 in 12-hour form prints as 12 am, while hh without a marker keeps 00.
    EXPECT_EQ(FormatDateTime("h:nn am/pm", morning), "12:30 am");
    EXPECT_EQ(FormatDateTime("hh:nn", morning), "00:30");
    EXPECT_EQ(FormatDateTime("h ampm", EncodeTime(12, 0, 0, 0)), "12 PM");
    EXPECT_EQ(FormatDateTime("h ampm", EncodeTime(11, 59, 0, 0)), "11 AM");
    // c leaves the time out when the time is exactly midnight.
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2025, 3, 5)), "3/5/2025");

    EXPECT_EQ(DateToStr(dt), "3/5/2025");
    EXPECT_EQ(TimeToStr(dt), "2:05:09 PM");
    EXPECT_EQ(DateTimeToStr(dt), "3/5/2025 2:05:09 PM");
    EXPECT_EQ(DateTimeToStr(0), "12/30/1899");
    EXPECT_EQ(DateTimeToStr(-1.25), "12/29/1899 6:00:00 AM");
    // Years below 1000 are padded to four digits.
    EXPECT_EQ(FormatDateTime("yyyy", EncodeDate(25, 1, 1)), "0025");

    // Values outside the calendar format as zeros instead of failing.
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy ddd mmm", std::numeric_limits<double>::quiet_NaN()), "00/00/0000  ");
    EXPECT_EQ(FormatDateTime("yyyy", 1e300), "0000");
}

TEST(DateFormat, SettingsDriveTheOutput) {
    const double dt = EncodeDate(2025, 3, 5) + EncodeTime(14, 5, 9, 0);
    {
        FormatSettingsOverride o(ProgramSettings());
        EXPECT_EQ(DateToStr(dt), "05/03/2025");
        EXPECT_EQ(DateTimeToStr(dt), "05/03/2025 2:05:09 PM");
        EXPECT_EQ(DateTimeToStr(0), "30/12/1899");
        // dddddd follows the long date format, which this setting makes "dd/MM/yyyy".
        EXPECT_EQ(FormatDateTime("dddddd", dt), "05/03/2025");
        EXPECT_EQ(FormatDateTime("dd mmmm yyyy, dddd", dt), "05 March 2025, Wednesday");
    }
    EXPECT_EQ(DateToStr(dt), "3/5/2025");

    TFormatSettings fs = DefaultFormatSettings();
    // A "/" in a format prints the date separator and ":" prints the time separator.
    fs.DateSeparator = '.';
    fs.TimeSeparator = '-';
    fs.LongTimeFormat = "hh:nn";
    fs.TimeAMString = "vorm.";
    fs.TimePMString = "nachm.";
    // These arrays are zero-based: index 2 is the third month. The expected "Mi" for Wednesday
    // puts index 3 of ShortDayNames on Wednesday, so that array starts with Sunday.
    fs.LongMonthNames[2] = "M\xE4rz";
    fs.ShortDayNames[3] = "Mi";
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", dt, fs), "05.03.2025 14-05");
    // c picks up both separators and the changed long time format "hh:nn".
    EXPECT_EQ(FormatDateTime("c", dt, fs), "3.5.2025 14-05");
    EXPECT_EQ(FormatDateTime("mmmm ddd h ampm", dt, fs), "M\xE4rz Mi 2 nachm.");
    EXPECT_EQ(FormatDateTime("'/'", dt, fs), "/");  // quoted separators stay literal
    // A zero separator prints nothing, so "dd/mm" becomes "0503".
    fs.DateSeparator = '\0';
    EXPECT_EQ(FormatDateTime("dd/mm", dt, fs), "0503");

    // A format that refers to itself stops instead of recursing for ever.
    fs = DefaultFormatSettings();
    // The short date format contains c, which expands to the short date again. The checks only
    // require a bounded, nonempty result.
    fs.ShortDateFormat = "ddddd|c";
    fs.LongTimeFormat = "tt";
    const std::string out = FormatDateTime("c", dt, fs);
    EXPECT_FALSE(out.empty());
    EXPECT_LT(out.size(), 200u);

    // Checks the assumption the whole file rests on: the test process runs with the default
    // settings.
    EXPECT_EQ(FormatSettings(), DefaultFormatSettings());  // what the test main installs
    EXPECT_EQ(detail::LoadLocaleFormatSettings().LongMonthNames.size(), 12u);
#ifndef _WIN32
    // Outside Windows, the locale loader is expected to produce exactly the defaults.
    EXPECT_EQ(detail::LoadLocaleFormatSettings(), DefaultFormatSettings());
#else
    // Windows patterns are translated: no "tt" marker and no 24-hour "H" left.
    const TFormatSettings locale = detail::LoadLocaleFormatSettings();
    // After loading Windows patterns, the time formats must hold only this library's specifiers.
    EXPECT_EQ(locale.LongTimeFormat.find('t'), std::string::npos) << locale.LongTimeFormat;
    EXPECT_EQ(locale.LongTimeFormat.find('H'), std::string::npos) << locale.LongTimeFormat;
    EXPECT_EQ(locale.ShortTimeFormat.find('s'), std::string::npos) << locale.ShortTimeFormat;
    for (const std::string& name : locale.LongDayNames) EXPECT_FALSE(name.empty());
#endif
}

TEST(DateParse, StrictReader) {
    // A fixed "today", 1 Jun 2025 at noon. It supplies a missing year and centres the two-digit
    // year window.
    FixedClock clock(EncodeDate(2025, 6, 1) + 0.5);
    ServiceOverride<IClock> useClock(Clock, clock);

    // Defaults: month/day/year.
    EXPECT_EQ(StrToDate("3/5/2025"), EncodeDate(2025, 3, 5));
    // Surrounding spaces are skipped and leading zeros accepted.
    EXPECT_EQ(StrToDate(" 03/05/2025 "), EncodeDate(2025, 3, 5));
    EXPECT_EQ(StrToDate("12/30/1899"), 0);
    EXPECT_EQ(StrToDate("2/29/2024"), EncodeDate(2024, 2, 29));
    // With only month and day, the year comes from the clock.
    EXPECT_EQ(StrToDate("3/5"), EncodeDate(2025, 3, 5));  // current year
    EXPECT_EQ(StrToDate("3/5/0025"), EncodeDate(25, 3, 5));
    EXPECT_EQ(StrToDate(DateToStr(EncodeDate(1, 1, 1))), -693593);
    // Two-digit years: the window 1975..2074 around 2025.
    EXPECT_EQ(StrToDate("3/5/25"), EncodeDate(2025, 3, 5));
    // A one-digit year falls in the same window: 5 becomes 2005.
    EXPECT_EQ(StrToDate("3/5/5"), EncodeDate(2005, 3, 5));
    EXPECT_EQ(StrToDate("3/5/00"), EncodeDate(2000, 3, 5));
    EXPECT_EQ(StrToDate("3/5/75"), EncodeDate(1975, 3, 5));
    // The window reaches 49 years past the clock's year: 74 gives 2074, while 75 gives 1975, fifty
    // years back.
    EXPECT_EQ(StrToDate("3/5/74"), EncodeDate(2074, 3, 5));
    EXPECT_EQ(StrToDate("3/5/99"), EncodeDate(1999, 3, 5));
    // With the clock at 2090 the window runs 2040..2139, so 39 gives 2139 and 40 gives 2040.
    clock.Set(EncodeDate(2090, 1, 1));
    EXPECT_EQ(StrToDate("3/5/39"), EncodeDate(2139, 3, 5));
    EXPECT_EQ(StrToDate("3/5/40"), EncodeDate(2040, 3, 5));
    clock.Set(EncodeDate(2025, 6, 1));

    // Rejected: missing or empty fields, out-of-range parts, wrong separators, any trailing text
    // including a time, five-digit years, signs, excess leading zeros, and spaces inside.
    for (const char* bad : {"", " ", "3", "3/", "3/5/", "3//2025", "/3/5/2025", "13/5/2025", "2/29/2025", "0/5/2025",
                            "3/0/2025", "3-5-2025", "3/5/2025x", "3/5/2025 10:00", "3/5/20251", "x3/5/2025",
                            "00003/5/2025", "+3/5/2025", "3 /5/2025", "-3/5/2025"}) {
        // The sentinel 42 shows that a failed read leaves d untouched.
        double d = 42;
        EXPECT_FALSE(TryStrToDate(bad, d)) << bad;
        EXPECT_EQ(d, 42) << bad;
    }
    EXPECT_CONVERT_ERROR("'abc' is not a valid date", StrToDate("abc"));
    EXPECT_CONVERT_ERROR("'2/30/2025' is not a valid date", StrToDate("2/30/2025"));

    // The program's setting: day/month/year.
    {
        // With day/month/year order, the same text means a different date. "03/31/2025" now fails,
        // because month 31 does not exist.
        FormatSettingsOverride o(ProgramSettings());
        EXPECT_EQ(StrToDate("05/03/2025"), EncodeDate(2025, 3, 5));
        EXPECT_EQ(StrToDate("5/3/2025"), EncodeDate(2025, 3, 5));
        EXPECT_EQ(StrToDate("31/12/1899"), 1);
        EXPECT_EQ(StrToDate("5/3"), EncodeDate(2025, 3, 5));
        EXPECT_EQ(StrToDate("5/3/74"), EncodeDate(2074, 3, 5));
        EXPECT_CONVERT_ERROR("'03/31/2025' is not a valid date", StrToDate("03/31/2025"));
        // DateToStr output under this setting reads back to the same day, including day 0, days
        // before it and both calendar ends.
        for (double d : {0.0, 1.0, 45721.0, -693593.0, 2958465.0, -10.0})
            EXPECT_EQ(StrToDate(DateToStr(d)), d) << d;
    }

    // Other orders and separators come from the settings too.
    TFormatSettings iso = DefaultFormatSettings();
    // The field order follows the format and the separator follows DateSeparator. "03-05" reads as
    // month-day, with the year from the clock.
    iso.ShortDateFormat = "yyyy-MM-dd";
    iso.DateSeparator = '-';
    EXPECT_EQ(StrToDate("2025-03-05", iso), EncodeDate(2025, 3, 5));
    EXPECT_EQ(StrToDate("03-05", iso), EncodeDate(2025, 3, 5));
    EXPECT_THROW(StrToDate("2025/03/05", iso), EConvertError);
    TFormatSettings dotted = DefaultFormatSettings();
    // The quoted literal in the format does not disturb the field order, day then month then year.
    dotted.ShortDateFormat = "'Day' dd.MM.yyyy";
    dotted.DateSeparator = '.';
    EXPECT_EQ(StrToDate("5.3.2025", dotted), EncodeDate(2025, 3, 5));
}

TEST(DateParse, LenientPrefixReader) {
    FixedClock clock(EncodeDate(2025, 6, 1));
    ServiceOverride<IClock> useClock(Clock, clock);
    FormatSettingsOverride o(ProgramSettings());
    const double march5 = EncodeDate(2025, 3, 5);

    double d = 0;
    // The date only has to start the text, after optional spaces. Anything after a complete date
    // is ignored, and "5/3/2025/7" still reads as 5 Mar.
    for (const char* text : {"05/03/2025", "05/03/2025 call Tom", "05/03/2025;x", "  5/3/2025", "5/3/25abc",
                             "05/03", "05/03 is a date", "5/3/2025/7"}) {
        d = 0;
        EXPECT_TRUE(TryReadDatePrefix(text, d)) << text;
        EXPECT_EQ(d, march5) << text;
    }
    // Rejected: text before the date, a five-digit year, an invalid day, a lone number, another
    // separator, and a separator followed by no digit, as in "05/03/x" or "05/".
    for (const char* text : {"", "x05/03/2025", "05/03/20251", "31/02/2025", "05", "05-03-2025", "t+2", "05/03/x",
                             "05/", "Buy milk"}) {
        d = 42;
        EXPECT_FALSE(TryReadDatePrefix(text, d)) << text;
        EXPECT_EQ(d, 42) << text;
    }
    // The same reader with the default month/day/year order.
    FormatSettingsOverride defaults(DefaultFormatSettings());
    // Month first under the defaults, so 13 in the first field is an invalid month.
    EXPECT_TRUE(TryReadDatePrefix("3/5/2025 and more", d));
    EXPECT_EQ(d, march5);
    EXPECT_FALSE(TryReadDatePrefix("13/5/2025", d));
}

TEST(DateParse, DateTimeText) {
    FixedClock clock(EncodeDate(2025, 6, 1));
    ServiceOverride<IClock> useClock(Clock, clock);
    const double march5 = EncodeDate(2025, 3, 5);

    // Text with only a date gives midnight.
    EXPECT_EQ(StrToDateTime("3/5/2025"), march5);
    EXPECT_EQ(StrToDateTime("3/5/2025 2:05:09 PM"), march5 + EncodeTime(14, 5, 9, 0));
    EXPECT_EQ(StrToDateTime("3/5/2025 14:05"), march5 + EncodeTime(14, 5, 0, 0));
    // Extra spaces are allowed, and ".5" is half a second, 500 ms.
    EXPECT_EQ(StrToDateTime(" 3/5/2025  14:05:09.5 "), march5 + EncodeTime(14, 5, 9, 500));
    // 12 am is midnight and 12 PM is noon. An hour without minutes is accepted only when a marker
    // follows, as in "7 am".
    EXPECT_EQ(StrToDateTime("3/5/2025 12:00 am"), march5);
    EXPECT_EQ(StrToDateTime("3/5/2025 12 PM"), march5 + 0.5);
    EXPECT_EQ(StrToDateTime("3/5/2025 7 am"), march5 + EncodeTime(7, 0, 0, 0));
    // Rejected: 13 with PM, 0 AM, 24:00, an hour alone without a marker, 60 minutes, more than
    // three fraction digits, a dangling colon, and a time with no date.
    for (const char* bad : {"3/5/2025 x", "3/5/2025 13:00 PM", "3/5/2025 0 AM", "3/5/2025 24:00", "3/5/2025 10",
                            "3/5/2025 10:60", "3/5/2025 10:00:00.1234", "3/5/2025 10:", "10:00"}) {
        double d = 42;
        EXPECT_FALSE(TryStrToDateTime(bad, d)) << bad;
        EXPECT_EQ(d, 42) << bad;
    }
    // The message names the text and says date and time, unlike StrToDate's message.
    EXPECT_CONVERT_ERROR("'soon' is not a valid date and time", StrToDateTime("soon"));

    // DateTimeToStr reads back, also before 1900 and at midnight.
    for (double dt : {march5 + EncodeTime(14, 5, 9, 0), march5, -1.25, 0.0, 0.75, -693593.5})
        EXPECT_EQ(StrToDateTime(DateTimeToStr(dt)), dt) << dt;
    // From here to the end the program's day/month/year setting applies. DateTimeToStr still
    // writes the time in the default 12-hour style, which reads back: 6 AM becomes 0.25.
    FormatSettingsOverride o(ProgramSettings());
    EXPECT_EQ(StrToDateTime("05/03/2025 2:05 pm"), march5 + EncodeTime(14, 5, 0, 0));
    EXPECT_EQ(StrToDateTime(DateTimeToStr(march5 + 0.25)), march5 + 0.25);
}
