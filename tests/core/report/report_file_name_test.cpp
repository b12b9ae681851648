/*
 * Tests ReportFileName, which turns a date-time into "result-<date>_<time>.txt" using the given
 * date and time formats. The separators in the formatted stamp are replaced: full stops, slashes
 * and backslashes in the date become '-', blanks in the date become '_', every colon in the time
 * becomes '-', and a blank before the AM/PM designator becomes '_'. A third full stop in the date
 * is kept as it is. At exactly midnight the time part is left out entirely, while one second after
 * midnight keeps it.
 */
#include "core/report/report.h"

#include <gtest/gtest.h>

#include <string>

namespace quvo {
namespace {

struct NameCase {
    const char* name;
    LocalDateTime when;
    DateTimeFormats formats;
    std::string fileName;
};

// Lets gtest print a case by its name.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class ReportFileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ReportFileNameTest, IsTheStampWithItsSeparatorsReplaced)
{
    EXPECT_EQ(ReportFileName(GetParam().when, GetParam().formats), GetParam().fileName);
}

const DateTimeFormats kRussian = RussianDateTimeFormats();
// A 12-hour format with a "tt" designator, so 17:41:46 gives "5-41-46_PM".
const DateTimeFormats kUnitedStates{"M/d/yyyy", "h:mm:ss tt"};

INSTANTIATE_TEST_SUITE_P(
    ReportFileName, ReportFileNameTest,
    testing::Values(
        NameCase{"Russian", {2026, 12, 8, 5, 41, 46}, kRussian, "result-08-12-2026_5-41-46.txt"},
        NameCase{"RussianAfternoon", {2027, 1, 31, 17, 4, 5}, kRussian, "result-31-01-2027_17-04-05.txt"},
        NameCase{"RussianMidnightHasNoTime", {2026, 12, 8, 0, 0, 0}, kRussian, "result-08-12-2026.txt"},
        NameCase{"RussianJustAfterMidnight", {2026, 12, 8, 0, 0, 1}, kRussian, "result-08-12-2026_0-00-01.txt"},
        NameCase{"SlashesAndSecondBlank", {2026, 12, 8, 17, 41, 46}, kUnitedStates, "result-12-8-2026_5-41-46_PM.txt"},
        NameCase{"SlashesAtMidnight", {2026, 12, 8, 0, 0, 0}, kUnitedStates, "result-12-8-2026.txt"},
        NameCase{"BackslashesAndThirdColon", {2026, 3, 9, 5, 6, 7}, {"dd\\MM\\yyyy", "HH:mm:ss:ss"},
                 "result-09-03-2026_05-06-07-07.txt"},
        NameCase{"ThirdFullStopStays", {2026, 3, 9, 5, 6, 7}, {"dd.MM.yyyy.", "H:mm"}, "result-09-03-2026._5-06.txt"},
        NameCase{"DateWithBlanks", {2026, 3, 9, 5, 6, 7}, {"d MM yyyy", "H:mm:ss"}, "result-9_03_2026_5-06-07.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quvo
