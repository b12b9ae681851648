/*
 * Tests formatting a local date and time with letter patterns, and converting strftime directives
 * into such patterns. The letter's case matters: "M" is the month and "m" the minute, "H" the
 * 24-hour clock and "h" the 12-hour one with "tt" for AM or PM. A single letter drops the leading
 * zero, and text in single quotes passes through as it is.
 */
#include "core/text/date_time_text.h"

#include <gtest/gtest.h>

namespace quvo {
namespace {

constexpr LocalDateTime kMorning{2026, 12, 8, 5, 41, 46};
constexpr LocalDateTime kEvening{2026, 3, 9, 17, 4, 5};

TEST(FormatDateTime, RussianFormats)
{
    const auto formats = RussianDateTimeFormats();
    EXPECT_EQ(FormatDateTime(kMorning, formats.shortDate), "08.12.2026");
    // The Russian long time writes the hour without a leading zero but the minutes and seconds
    // with one.
    EXPECT_EQ(FormatDateTime(kMorning, formats.longTime), "5:41:46");
    EXPECT_EQ(FormatDateTime(kEvening, formats.longTime), "17:04:05");
}

TEST(FormatDateTime, TwelveHourClockAndLiterals)
{
    EXPECT_EQ(FormatDateTime(kEvening, "h:mm:ss tt"), "5:04:05 PM");
    EXPECT_EQ(FormatDateTime(kMorning, "hh 'h' mm"), "05 h 41");
    EXPECT_EQ(FormatDateTime(kMorning, "M/d/yy"), "12/8/26");
}

TEST(PatternFromStrftime, ConvertsTheCommonDirectives)
{
    EXPECT_EQ(PatternFromStrftime("%m/%d/%y"), "MM/dd/yy");
    EXPECT_EQ(PatternFromStrftime("%H:%M:%S"), "HH:mm:ss");
    EXPECT_EQ(PatternFromStrftime("%T"), "HH:mm:ss");
    EXPECT_EQ(PatternFromStrftime("%r"), "hh:mm:ss tt");
    EXPECT_EQ(PatternFromStrftime("%Y-%m-%d"), "yyyy-MM-dd");
    // %Z has no pattern counterpart and is dropped, which leaves the space before it.
    EXPECT_EQ(PatternFromStrftime("%H:%M:%S %Z"), "HH:mm:ss ");
}

} // namespace
} // namespace quvo
