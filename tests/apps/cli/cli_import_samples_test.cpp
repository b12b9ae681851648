/*
 * Tests "import-samples", which takes a project and a sample list, replaces the project's sample
 * list with the file's rows, and writes the project to -o or to standard output with nothing else
 * changed. Each test starts from a twelve-row project saved in SetUp, so a shorter import has to
 * clear the leftover rows. Accepted cases cover UTF-8, UTF-8 with a byte-order mark, CP1251,
 * tab-separated and quoted files. Refused files end with kExitError, a message naming the file and
 * no output, while bad arguments or an unreadable list end with kExitUsage.
 */
#include "apps/cli/cli.h"

#include "tests/apps/cli/cli_test_support.h"

#include "core/project/project_file.h"
#include "core/text/cp1251.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace quvo::cli {
namespace {

using Rows = std::vector<SampleRow>;

// A laid-out, measured plate whose list is longer than any file below, so a shorter
// import must clear the rows past its end.
Workspace PlateWithLongList()
{
    // Twelve old rows, each with a count of 2, which is more than any fixture file holds.
    Workspace workspace = test::MeasuredPlate();
    workspace.layout.samples.rows.clear();
    for (int i = 1; i <= 12; ++i)
        workspace.layout.samples.rows.push_back({std::to_string(i), "Старая " + std::to_string(i), "2"});
    return workspace;
}

// QUVO_TEST_DATA comes from the build and points at the folder holding the sample fixtures.
std::string Fixture(const std::string& name) { return std::string(QUVO_TEST_DATA) + "/samples/" + name; }

class CliImportSamples : public test::CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        // Every test gets a fresh plate.qdn saved before it runs.
        m_project = saveProject("plate.qdn", PlateWithLongList());
    }

    int run(const Arguments& arguments) { return CliTest::run("import-samples", arguments); }

    std::string m_project;
};

struct AcceptedCase {
    const char* file;
    Rows rows;
};

void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.file; }

class CliImportAccepted : public CliImportSamples, public testing::WithParamInterface<AcceptedCase> {};

TEST_P(CliImportAccepted, SavesTheProjectWithTheNewListOnly)
{
    ASSERT_EQ(run({m_project, Fixture(GetParam().file), "-o", path("out.qdn")}), kExitOk) << m_err.str();
    EXPECT_EQ(m_out.str(), "");
    EXPECT_EQ(m_err.str(), "");

    Workspace opened = StartupWorkspace();
    ASSERT_EQ(OpenProjectFile(Contents(path("out.qdn")), ',', opened), std::nullopt);
    EXPECT_EQ(opened.layout.samples.rows, GetParam().rows);
    // pastEnd must be an empty SampleRow, meaning no row past the imported list is kept.
    EXPECT_EQ(opened.layout.samples.pastEnd, SampleRow{});
    // The project file is CP1251, so it is converted to UTF-8 before searching for the old
    // "Старая" names.
    EXPECT_EQ(Cp1251ToUtf8(Contents(path("out.qdn"))).find("Старая"), std::string::npos) << "old rows left behind";

    // Nothing else changes: no "Заполнить", the densities stay.
    Workspace expected = PlateWithLongList();
    // Only the samples may differ: the original workspace with just its sample list replaced must
    // save to the same bytes.
    expected.layout.samples = opened.layout.samples;
    EXPECT_EQ(Contents(path("out.qdn")), SaveProjectFile(expected));

    // Without -o the same project goes to standard output.
    ASSERT_EQ(run({m_project, Fixture(GetParam().file)}), kExitOk) << m_err.str();
    EXPECT_EQ(m_out.str(), Contents(path("out.qdn")));
}

INSTANTIATE_TEST_SUITE_P(
    CliImportSamples, CliImportAccepted,
    testing::Values(
        AcceptedCase{"utf8.csv", {{"1", "Корова Зорька", "3"}, {"2", "Овца №12", "1"}}},
        AcceptedCase{"utf8_bom.csv", {{"1", "Коза Белка", "2"}, {"2", "Тёлка", "0"}}},
        AcceptedCase{"cp1251.csv", {{"1", "Бычок «Гром»", "4"}, {"2", "Ёжик", "2"}}},
        AcceptedCase{"tab.txt", {{"1", "Коровник 1", "5"}, {"2", "Коровник 2", "6"}, {"3", "Коровник 3", "1"}}},
        AcceptedCase{"quoted.csv",
                     {{"1", "Ферма \"Заря\", корова", "2"}, {"2", "Овца, белая", "1"}, {"3", "незакрытая кавычка, 3", "1"}}}),
    [](const auto& info) {
        std::string name = info.param.file;
        // gtest parameter names may contain only letters, digits and underscores, so dots become
        // underscores, as in utf8_csv.
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

struct RefusedCase {
    const char* name;
    std::string bytes;
    const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class CliImportRefused : public CliImportSamples, public testing::WithParamInterface<RefusedCase> {};

TEST_P(CliImportRefused, WritesNothing)
{
    const std::string samples = write("samples.csv", GetParam().bytes);
    EXPECT_EQ(run({m_project, samples, "-o", path("out.qdn")}), kExitError);
    EXPECT_NE(m_err.str().find(GetParam().message), std::string::npos) << m_err.str();
    // The error message must contain the sample file's path.
    EXPECT_NE(m_err.str().find(samples), std::string::npos) << "the message names the file";
    EXPECT_FALSE(std::filesystem::exists(path("out.qdn")));

    // Without -o, a refused file still prints nothing to standard output.
    EXPECT_EQ(run({m_project, samples}), kExitError);
    EXPECT_EQ(m_out.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    CliImportSamples, CliImportRefused,
    testing::Values(
        RefusedCase{"CountNoNumber", "Проба;Кол-во\r\nа;1\r\n\r\nб;две\r\n", "Строка 4: количество «две»"},
        RefusedCase{"CountOutOfRange", "а;10000\n", "Строка 1: количество 10000 вне пределов"},
        RefusedCase{"UnstorableName", "а;1\nКот 🐈;1\n", "Строка 2: символ «🐈»"},
        RefusedCase{"NoSamples", "Проба;Кол-во\r\n", "В файле нет ни одной пробы."},
        RefusedCase{"NulByte", std::string("a;1\n\0\0\0\0;1\n", 11), "Файл не похож на список проб."},
        RefusedCase{"ControlCharacter", "a;1\n\x03\x04;1\n", "Файл не похож на список проб."},
        RefusedCase{"UndefinedCp1251Byte", "\xca\xee\xe7\xe0\x98;2\n", "Файл не похож на список проб."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliImportSamples, UnreadableSamplesFileIsAFileError)
{
    // A sample file that cannot be read is a file error with kExitUsage, and nothing is written.
    EXPECT_EQ(run({m_project, path("missing.csv"), "-o", path("out.qdn")}), kExitUsage);
    EXPECT_FALSE(m_err.str().empty());
    EXPECT_FALSE(std::filesystem::exists(path("out.qdn")));
}

TEST_F(CliImportSamples, TakesExactlyTheProjectAndTheSamplesFile)
{
    const std::string samples = Fixture("utf8.csv");
    // One, three or no arguments all fail with the same usage line.
    for (const Arguments& arguments : {Arguments{m_project}, Arguments{m_project, samples, samples}, Arguments{}}) {
        EXPECT_EQ(run(arguments), kExitUsage);
        EXPECT_NE(m_err.str().find("expected PROJECT.qdn SAMPLES.csv [-o OUT.qdn]"), std::string::npos) << m_err.str();
        EXPECT_EQ(m_out.str(), "");
    }
}

TEST_F(CliImportSamples, ProgramRunsByName)
{
    // Runs the built program through the shell on the CP1251 fixture and reopens its standard
    // output as a project.
    const test::ShellRun program
        = RunProgram("import-samples " + test::ShellQuoted(m_project) + " " + test::ShellQuoted(Fixture("cp1251.csv")));
    EXPECT_EQ(program.status, kExitOk);
    Workspace opened = StartupWorkspace();
    ASSERT_EQ(OpenProjectFile(program.out, ',', opened), std::nullopt);
    EXPECT_EQ(opened.layout.samples.rows, (Rows{{"1", "Бычок «Гром»", "4"}, {"2", "Ёжик", "2"}}));
}

} // namespace
} // namespace quvo::cli
