/*
 * Tests how a plate's reader data are checked and then placed into the wells. CheckReadings turns
 * the received text into 96 readings of five characters each, or refuses it with a message and
 * returns no readings. CountReadings counts the complete readings received so far.
 * ValuesForUsedWells keeps the readings of the wells the plate map uses and gives them the chosen
 * decimal separator, and UnreadableValuesWarning names the wells whose values do not read as
 * numbers. The helpers build data in plate order, where the well index grows down a column first,
 * and build plate maps from a predicate on column and row.
 */
#include "core/reader/reader_values.h"

#include "core/plate/plate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace quvo {
namespace {

// 96 distinct values in plate order: well k (0 = A1, 1 = B1, ...) reads "k.xyz".
std::string NinetySixValues()
{
    // No blanks between values: each "d.xyz" is exactly five characters because well % 10 is one
    // digit and well < 96 fits in three digits, so the text holds 96 × 5 = 480 characters. For
    // example, well 42 gives "2.042".
    std::string text;
    for (int well = 0; well < 96; ++well) {
        char value[8];
        std::snprintf(value, sizeof value, "%d.%03d", well % 10, well);
        text += value;
    }
    return text;
}

std::string ValueOfWell(int column, int row)
{
    // Column-major index matching NinetySixValues. Column 2, row 1 gives index 8, which the
    // ValuesForUsedWells test below expects to read "8,008".
    const int well = (column - 1) * kPlateRows + (row - 1);
    char value[8];
    // Written with a comma, because the distribution tests pass ',' as the separator and expect it
    // in place of the received full stop.
    std::snprintf(value, sizeof value, "%d,%03d", well % 10, well);
    return value;
}

TextGrid PlateMapUsing(const std::function<bool(int column, int row)>& used)
{
    TextGrid map = MakePlateGrid();
    // A cell counts as used here only by not being kEmptyWell; "2.1" is the code every used well
    // gets.
    ForEachWell([&](int column, int row) { map.setCell(column, row, used(column, row) ? "2.1" : std::string(kEmptyWell)); });
    return map;
}

TextGrid DensitiesWith(const std::string& text)
{
    TextGrid densities = MakePlateGrid();
    // The headers are written so that the tests can check that distribution leaves the header row
    // and column untouched.
    WriteGridHeaders(densities);
    ForEachWell([&](int column, int row) { densities.setCell(column, row, text); });
    return densities;
}

// The data as accepted, written into the density grid: what an acquisition does at its end.
void Distribute(const std::string& data, const TextGrid& plateMap, TextGrid& densities, char separator)
{
    const ReadingsCheck check = CheckReadings(data);
    // This fatal assertion returns from this helper only; the calling test still goes on and then
    // fails on its own checks.
    ASSERT_TRUE(check.accepted()) << check.error;
    // Values come out of ValuesForUsedWells with their column and row, so each one is moved into
    // its own cell and unused cells keep "old".
    for (auto& value : ValuesForUsedWells(check.readings, plateMap, separator))
        densities.setCell(value.column, value.row, std::move(value.text));
}

TEST(DistributeValues, FillsEveryUsedWellColumnByColumn)
{
    TextGrid densities = DensitiesWith("old");
    Distribute(NinetySixValues(), PlateMapUsing([](int, int) { return true; }), densities, ',');
    ForEachWell([&](int column, int row) { EXPECT_EQ(densities.cell(column, row), ValueOfWell(column, row)) << WellName(column, row); });
}

TEST(DistributeValues, OnlyUsedWellsTakeTheirValue)
{
    TextGrid densities = DensitiesWith("old");
    // Every third well used: the values of the others are read all the same.
    const auto used = [](int column, int row) { return ((column - 1) * kPlateRows + row - 1) % 3 == 0; };
    Distribute(NinetySixValues(), PlateMapUsing(used), densities, ',');
    ForEachWell([&](int column, int row) {
        EXPECT_EQ(densities.cell(column, row), used(column, row) ? ValueOfWell(column, row) : "old") << WellName(column, row);
    });
    // Row 0 and column 0 hold the headers written by WriteGridHeaders; a value never lands there.
    EXPECT_EQ(densities.cell(1, 0), "1");
    EXPECT_EQ(densities.cell(0, 1), "A");
}

TEST(DistributeValues, AllWellsEmptyLeavesTheGridAlone)
{
    TextGrid densities = DensitiesWith("old");
    // The whole grid is copied so that the comparison covers the headers and every cell.
    const TextGrid before = densities;
    Distribute(NinetySixValues(), PlateMapUsing([](int, int) { return false; }), densities, ',');
    EXPECT_EQ(densities, before);
}

struct SeparatorCase {
    const char* name;
    std::string value;
    char separator;
    std::string written;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const SeparatorCase& separator, std::ostream* out) { *out << separator.name; }

class DecimalSeparatorTest : public testing::TestWithParam<SeparatorCase> {};

TEST_P(DecimalSeparatorTest, ValuesTakeTheLocaleSeparator)
{
    // substr(5) drops the first value "0.000", so the parameter takes the place of the reading of
    // A1 and the total stays at 480 characters.
    const ReadingsCheck check = CheckReadings(GetParam().value + NinetySixValues().substr(5));
    ASSERT_TRUE(check.accepted()) << check.error;
    const auto values = ValuesForUsedWells(check.readings, PlateMapUsing([](int, int) { return true; }), GetParam().separator);
    ASSERT_EQ(values.size(), 96u);
    // The first value belongs to column 1, row 1 (A1).
    EXPECT_EQ(values.front(), (WellValue{1, 1, GetParam().written}));
}

INSTANTIATE_TEST_SUITE_P(
    Separators, DecimalSeparatorTest,
    testing::Values(SeparatorCase{"PointToComma", "0.123", ',', "0,123"},
                    SeparatorCase{"PointStays", "0.123", '.', "0.123"},
                    SeparatorCase{"CommaToPoint", "0,123", '.', "0.123"},
                    SeparatorCase{"NoSeparator", "12345", ',', "12345"}),
    [](const testing::TestParamInfo<SeparatorCase>& info) { return std::string(info.param.name); });

TEST(CheckReadings, CountsCharactersNotBytes)
{
    // Five Cyrillic letters take ten bytes in UTF-8 but count as five characters. The next
    // reading, "1.001", shows that the split stays aligned after them.
    const ReadingsCheck check = CheckReadings("ДаДаД" + NinetySixValues().substr(5));
    ASSERT_TRUE(check.accepted()) << check.error;
    EXPECT_EQ(check.readings[0], "ДаДаД");
    EXPECT_EQ(check.readings[1], "1.001");
}

// The data of a plate as the reader sends them: a line per answer of two columns, every
// reading after a blank, "OK" after the last line.
std::string ReceivedLines(std::vector<std::string> readings)
{
    // Each reading follows a blank, and a line feed comes after every 16th (i % 16 == 15), so 96
    // readings make six lines. The text then ends with "\r\nOK\r\n".
    std::string lines;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        lines += " " + readings[i];
        if (i % 16 == 15)
            lines += "\n";
    }
    return lines + "\r\nOK\r\n";
}

std::vector<std::string> Readings()
{
    // The same 96 values as NinetySixValues, one string per reading, as an accepted check should
    // return them.
    std::vector<std::string> readings;
    for (int well = 0; well < 96; ++well) {
        char value[8];
        std::snprintf(value, sizeof value, "%d.%03d", well % 10, well);
        readings.emplace_back(value);
    }
    return readings;
}

struct CheckCase {
    const char* name;
    std::string lines;
    std::string error; // empty: accepted, giving Readings()
};

void PrintTo(const CheckCase& check, std::ostream* out) { *out << check.name; }

class CheckReadingsTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckReadingsTest, TakesNinetySixReadingsOrRefuses)
{
    const ReadingsCheck check = CheckReadings(GetParam().lines);
    EXPECT_EQ(check.error, GetParam().error);
    // A refusal must leave readings empty; no partial list is returned.
    EXPECT_EQ(check.readings, GetParam().error.empty() ? Readings() : std::vector<std::string>{});
}

std::string WithReading(std::size_t index, const std::string& reading)
{
    auto readings = Readings();
    readings[index] = reading;
    return ReceivedLines(readings);
}

std::string Without(std::size_t index)
{
    auto readings = Readings();
    // The cast to a signed difference is needed because iterator arithmetic takes ptrdiff_t.
    readings.erase(readings.begin() + static_cast<std::ptrdiff_t>(index));
    return ReceivedLines(readings);
}

// Every refusal message starts with this prefix and ends with this suffix; the cases below spell
// out only the middle.
const std::string kRefused = "Данные ридера не приняты: ";
const std::string kNotWritten = " Оптические плотности не записаны.";

// In the cases, position 240 lies after 48 whole readings, so that line end falls between
// readings. In OkSplitByALineEnd, the last four characters "OK\r\n" become "O\r\nK", and the data
// are still accepted. Without blanks the message counts characters (0 or 479 against 480); with
// blanks it counts readings, and it adds how many of them are not five characters long.
INSTANTIATE_TEST_SUITE_P(
    Data, CheckReadingsTest,
    testing::Values(
        CheckCase{"WithBlanks", ReceivedLines(Readings()), ""},
        CheckCase{"WithoutBlanks", NinetySixValues() + "OK", ""},
        CheckCase{"WithoutBlanksAcrossLines", NinetySixValues().insert(240, "\r\n") + "\r\nOK\r\n", ""},
        CheckCase{"OkSplitByALineEnd", ReceivedLines(Readings()).replace(ReceivedLines(Readings()).size() - 4, 4, "O\r\nK"), ""},
        CheckCase{"Nothing", "", kRefused + "получено знаков — 0, ожидалось 480 (96 показаний по 5 знаков)." + kNotWritten},
        CheckCase{"OneReadingMissing", Without(40),
                  kRefused + "получено показаний — 95, ожидалось 96 показаний по 5 знаков." + kNotWritten},
        CheckCase{"OneReadingTooMany", ReceivedLines(Readings()) + " 1.234",
                  kRefused + "получено показаний — 97, ожидалось 96 показаний по 5 знаков." + kNotWritten},
        CheckCase{"OneReadingShort", WithReading(40, "0.12"),
                  kRefused + "получено показаний — 96 (из них не из 5 знаков — 1), ожидалось 96 показаний по 5 знаков."
                      + kNotWritten},
        // A short and a long reading together still hold 480 characters: refused all the same.
        CheckCase{"ShortAndLongCannotCancelOut",
                  [] {
                      auto readings = Readings();
                      // A four-character and a six-character reading together keep the total at
                      // 480 characters, yet both are still refused.
                      readings[3] = "0.12";
                      readings[4] = "0.1234";
                      return ReceivedLines(readings);
                  }(),
                  kRefused + "получено показаний — 96 (из них не из 5 знаков — 2), ожидалось 96 показаний по 5 знаков."
                      + kNotWritten},
        // The readings of a column end with its line: a line end parts them as a blank does.
        CheckCase{"ReadingsRunTogetherAcrossALine",
                  [] {
                      std::string lines = ReceivedLines(Readings());
                      // This erases the blank after the first line feed, so reading 16 starts the
                      // line directly. The next erase removes the blank at position 0 in front of
                      // reading 0.
                      lines.erase(lines.find("\n") + 1, 1);
                      lines.erase(lines.find(" "), 1);
                      return lines;
                  }(),
                  ""},
        CheckCase{"WithoutBlanksOneCharacterShort", NinetySixValues().substr(1) + "OK",
                  kRefused + "получено знаков — 479, ожидалось 480 (96 показаний по 5 знаков)." + kNotWritten}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(CountReadings, CountsCompleteReadingsSoFar)
{
    // " 0.4" and the "0.45" left after "0.123" are still incomplete and are not counted. The line
    // feed after " 0.456" completes it, which gives a count of 2. Doubled data still count as 96.
    EXPECT_EQ(CountReadings(""), 0);
    EXPECT_EQ(CountReadings(" 0.123 0.4"), 1);
    EXPECT_EQ(CountReadings(" 0.123 0.456\n"), 2);
    EXPECT_EQ(CountReadings(ReceivedLines(Readings())), 96);
    EXPECT_EQ(CountReadings("0.1230.45"), 1);
    EXPECT_EQ(CountReadings(NinetySixValues() + NinetySixValues()), 96);
}

TEST(ValuesForUsedWells, TakeTheReadingsOfUsedWellsWithTheSeparator)
{
    // Column 2, rows 1 and 2 are indices 8 and 9, so they read "8,008" and "9,009" once the full
    // stop becomes a comma.
    const auto used = [](int column, int row) { return column == 2 && row <= 2; };
    const auto values = ValuesForUsedWells(Readings(), PlateMapUsing(used), ',');
    EXPECT_EQ(values, (std::vector<WellValue>{{2, 1, "8,008"}, {2, 2, "9,009"}}));
}

TEST(UnreadableValuesWarning, NamesTheWellsThatDoNotReadAsNumbers)
{
    // With ',' as the separator, "1,5" reads as a number. "*****" and "0.1.2" do not, so their
    // wells (1,1) → A1 and (12,8) → H12 are named in plate order.
    EXPECT_EQ(UnreadableValuesWarning({{1, 1, "0,123"}, {1, 2, "1,5"}}, ','), "");
    EXPECT_EQ(UnreadableValuesWarning({{1, 1, "*****"}, {1, 2, "0,123"}, {12, 8, "0.1.2"}}, ','),
              "Показания ридера, которые не читаются как числа (например, ***** при переполнении), записаны как "
              "получены в лунки: A1, H12.");
}

} // namespace
} // namespace quvo
