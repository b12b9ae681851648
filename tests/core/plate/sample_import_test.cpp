/*
 * Checks the sample-list import against lab spreadsheet fixtures and against hand-written byte
 * strings, each either accepted into rows or refused with an exact message. Both parameterised
 * suites call ImportSampleList and judge an accepted result with ExpectList, which also fixes the
 * header and the pastEnd row every accepted list must carry. A separate test probes the upper
 * bound set by kMaxImportedSamples.
 */
#include "core/plate/sample_import.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace quvo {
namespace {

using Rows = std::vector<SampleRow>;

// Reads the fixture whole in binary mode so that a BOM, CR LF and Windows-1251 bytes reach the
// import unchanged; the folder comes from the QUVO_TEST_DATA macro.
std::string Fixture(const char* name)
{
    std::ifstream file(std::string(QUVO_TEST_DATA) + "/samples/" + name, std::ios::binary);
    // A missing file only records a failure here; the unopened stream then yields an empty string,
    // which the import refuses, so the case fails a second time in ExpectList.
    EXPECT_TRUE(file) << name;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void ExpectList(const SampleImport& imported, const Rows& rows)
{
    // ASSERT returns from this helper only, not from the calling test, when the list was refused;
    // the import's own message is printed to show why.
    ASSERT_TRUE(imported.samples) << imported.error;
    // The header is fixed, including the trailing space after the second title, whatever header
    // line the file had or lacked.
    EXPECT_EQ(imported.samples->header, (std::array<std::string, 3>{"№", "Проба ", "Кол-во"}));
    EXPECT_EQ(imported.samples->rows, rows);
    // Nothing may be left past the last row of an imported list.
    EXPECT_EQ(imported.samples->pastEnd, SampleRow{});
}

struct FileCase {
    const char* file;
    Rows rows;
};

// Lets gtest name a failing case by its file instead of dumping the struct's bytes.
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.file; }

class SampleImportFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(SampleImportFile, ReadsTheSpreadsheetsALabWrites)
{
    ExpectList(ImportSampleList(Fixture(GetParam().file)), GetParam().rows);
}

// Row numbers are assigned by the import as 1, 2, ... and are not read from the file.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, SampleImportFile,
    ::testing::Values(
        FileCase{"utf8.csv", {{"1", "Корова Зорька", "3"}, {"2", "Овца №12", "1"}}},
        FileCase{"utf8_bom.csv", {{"1", "Коза Белка", "2"}, {"2", "Тёлка", "0"}}},
        FileCase{"cp1251.csv", {{"1", "Бычок «Гром»", "4"}, {"2", "Ёжик", "2"}}},
        FileCase{"tab.txt", {{"1", "Коровник 1", "5"}, {"2", "Коровник 2", "6"}, {"3", "Коровник 3", "1"}}},
        FileCase{"quoted.csv",
                 {{"1", "Ферма \"Заря\", корова", "2"}, {"2", "Овца, белая", "1"}, {"3", "незакрытая кавычка, 3", "1"}}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so the dot becomes an
        // underscore: utf8.csv gives utf8_csv.
        std::string name = info.param.file;
        for (char& c : name)
            if (c == '.')
                c = '_';
        return name;
    });

// An empty error is what marks a case as one to accept, so a refusal case must always expect a
// non-empty message.
struct BytesCase {
    const char* name;
    std::string bytes;
    Rows rows;          // when accepted
    std::string error;  // when refused
};

// Accept leaves the error empty and Refuse leaves the rows empty, so each case fills only the half
// it is judged on.
BytesCase Accept(const char* name, std::string bytes, Rows rows) { return {name, std::move(bytes), std::move(rows), {}}; }
BytesCase Refuse(const char* name, std::string bytes, std::string error) { return {name, std::move(bytes), {}, std::move(error)}; }

void PrintTo(const BytesCase& c, std::ostream* out) { *out << c.name; }

class SampleImportBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(SampleImportBytes, AcceptsOrRefusesWithTheLine)
{
    const BytesCase& c = GetParam();
    const SampleImport imported = ImportSampleList(c.bytes);
    // A refusal must give no list at all and the exact message, wording and line number included.
    if (c.error.empty()) {
        ExpectList(imported, c.rows);
    } else {
        EXPECT_FALSE(imported.samples);
        EXPECT_EQ(imported.error, c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleImportBytes,
    ::testing::Values(
        // Separators: ";" before tab before ",", decided on the first non-blank line.
        Accept("SemicolonWinsOverComma", "a,b;2\nc,d;3\n", {{"1", "a,b", "2"}, {"2", "c,d", "3"}}),
        Accept("TabWinsOverComma", "a,b\t2\n", {{"1", "a,b", "2"}}),
        Accept("NoSeparatorMeansSemicolon", "Зорька\nБелка;4\n", {{"1", "Зорька", "1"}, {"2", "Белка", "4"}}),
        Accept("SeparatorFromFirstNonBlankLine", "\n \t\na,1\nb;c,2\n", {{"1", "a", "1"}, {"2", "b;c", "2"}}),
        Accept("ExtraFieldsIgnored", "a;2;x;y\n", {{"1", "a", "2"}}),
        Accept("NoFinalLineEnd", "a;2", {{"1", "a", "2"}}),
        // Counts.
        Accept("CountSignAndBlanks", "a; +07 \nb;-0\nc;9999\n", {{"1", "a", "7"}, {"2", "b", "0"}, {"3", "c", "9999"}}),
        Accept("QuotedCount", "a;\"5\"\n", {{"1", "a", "5"}}),
        Accept("EmptyName", ";3\n", {{"1", "", "3"}}),
        // The header.
        Accept("HeaderSkipped", "Проба;Кол-во\na;1\n", {{"1", "a", "1"}}),
        Accept("HeaderWithEmptyCountSkipped", "Проба;\na;1\n", {{"1", "a", "1"}}),
        Refuse("OnlyTheFirstRowCanBeAHeader", "Проба;Кол-во\nНомер;шт\n", "Строка 2: количество «шт» не является целым числом."),
        Refuse("FirstRowCountOutOfRange", "a;10000\n", "Строка 1: количество 10000 вне пределов от 0 до 9999."),
        Refuse("NegativeCount", "h;n\n\na;1\nb;-1\n", "Строка 4: количество -1 вне пределов от 0 до 9999."),
        Refuse("HugeCount", "a;99999999999999999999\n", "Строка 1: количество 99999999999999999999 вне пределов от 0 до 9999."),
        Refuse("EmptyCountAfterHeader", "h;n\r\na;\r\n", "Строка 2: количество «» не является целым числом."),
        Refuse("FractionalCount", "a;1\nb;1,5\n", "Строка 2: количество «1,5» не является целым числом."),
        // What a Windows-1251 project file cannot hold.
        Refuse("UnstorableCharacter", "a;1\n\nКот 🐈;1\n", "Строка 3: символ «🐈» в названии пробы нельзя сохранить в файле проекта."),
        Accept("StorableTypography", "«Гром» — № 5…;1\n", {{"1", "«Гром» — № 5…", "1"}}),
        // Encodings: invalid UTF-8 reads as Windows-1251 as a whole.
        Accept("Cp1251Bytes", "\xca\xee\xe7\xe0;2\n", {{"1", "Коза", "2"}}),
        Accept("BomThenCp1251IsCp1251", "\xEF\xBB\xBF\xca\xee\xe7\xe0;2\n", {{"1", "п»їКоза", "2"}}),
        Accept("OverlongUtf8IsCp1251", "\xC0\xAF;1\n", {{"1", "АЇ", "1"}}),
        // A file that is no text is refused as a whole, whatever else it holds.
        Refuse("NulByte", std::string("a;1\nb\0c;2\n", 10), std::string(kNotASampleList)),
        Refuse("NulOnly", std::string(1, '\0'), std::string(kNotASampleList)),
        Refuse("ControlCharacter", "a;1\n\x01\x02;1\n", std::string(kNotASampleList)),
        Refuse("FormFeed", "a;1\f\n", std::string(kNotASampleList)),
        Refuse("Delete", "a\x7f;1\n", std::string(kNotASampleList)),
        Refuse("UndefinedCp1251Byte", "\xca\xee\x98\xe0;2\n", std::string(kNotASampleList)),
        Refuse("PictureHeader", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), std::string(kNotASampleList)),
        // 0x98 inside UTF-8 is part of a letter ("И" is D0 98), and tabs and CR LF are text.
        Accept("Utf8LetterWithByte98", "Иван;2\n", {{"1", "Иван", "2"}}),
        Accept("TabsAndCrLf", "Проба\tКол-во\r\na\t2\r\n b \t 3\t\r\n", {{"1", "a", "2"}, {"2", "b", "3"}}),
        // Limits.
        Refuse("Empty", "", "В файле нет ни одной пробы."),
        Refuse("BlankLinesOnly", "\r\n \t \r\n\n", "В файле нет ни одной пробы."),
        Refuse("HeaderOnly", "\xEF\xBB\xBFПроба;Кол-во\r\n", "В файле нет ни одной пробы.")),
    [](const auto& info) { return std::string(info.param.name); });

// Writes exactly kMaxImportedSamples lines "s1;1" onward; the last row is numbered 9999, while
// rowCount reports 10000 because it counts the header grid row as well.
TEST(SampleImport, HoldsAtMostWhatAProjectFileCan)
{
    std::string bytes;
    for (int i = 1; i <= kMaxImportedSamples; ++i)
        bytes += "s" + std::to_string(i) + ";1\r\n";
    const SampleImport full = ImportSampleList(bytes);
    ASSERT_TRUE(full.samples) << full.error;
    EXPECT_EQ(full.samples->rowCount(), 10000);
    EXPECT_EQ(full.samples->rows.back(), (SampleRow{"9999", "s9999", "1"}));

    // One line more refuses the whole file rather than cutting the list short.
    bytes += "one more;1\r\n";
    const SampleImport over = ImportSampleList(bytes);
    EXPECT_FALSE(over.samples);
    EXPECT_EQ(over.error, "В файле больше 9999 проб.");
}

} // namespace
} // namespace quvo
