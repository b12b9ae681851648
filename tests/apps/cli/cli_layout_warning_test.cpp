// The warning of report, export and import-samples when the plate map no longer fits the
// sample list: the results would be put on the wrong samples until `quvo-cli fill`.

#include "apps/cli/cli.h"

#include "tests/apps/cli/cli_test_support.h"

#include "core/kits/fill.h"
#include "core/plate/plate.h"
#include "core/project/project_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quvo::cli {
namespace {

using Rows = std::vector<SampleRow>;

constexpr std::string_view kWarning =
    "quvo-cli: Внимание. Список проб изменён после «Заполнить». Выполните `quvo-cli fill`.\n";

const Rows kTwoSamples{{"1", "Корова", "1"}, {"2", "Овца", "1"}};

// A kit 01 plate laid out for two samples, every used well measured; then `samples`
// stands in for its list, as an import leaves it.
Workspace LaidOutForTwo(const Rows& samples)
{
    Workspace workspace = test::MeasuredPlate();
    workspace.layout.samples.rows = kTwoSamples;
    EXPECT_EQ(FillPlate(workspace.parameters.kitText, workspace.layout), std::nullopt);
    ForEachWell([&](int column, int row) {
        if (workspace.layout.plateMap.cell(column, row) != kEmptyWell)
            workspace.calculation.densities.setCell(column, row, "1,0");
    });
    workspace.layout.samples.rows = samples;
    return workspace;
}

struct WarningCase {
    const char* name;
    const char* command;
    Rows samples;         // the project's list (report, export), or the list imported
    bool warns;
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class CliLayoutWarning : public test::CliTest, public testing::WithParamInterface<WarningCase> {};

TEST_P(CliLayoutWarning, WarnsAndGoesOn)
{
    const WarningCase& c = GetParam();
    const std::string command = c.command;
    Arguments arguments;
    if (command == "import-samples") {
        std::string csv = "Проба;Количество\n";
        for (const SampleRow& row : c.samples)
            csv += row.name + ";" + row.count + "\n";
        arguments = {saveProject("plate.qdn", LaidOutForTwo(kTwoSamples)), write("samples.csv", csv)};
    } else {
        arguments = {saveProject("plate.qdn", LaidOutForTwo(c.samples))};
    }
    if (command == "record")
        arguments.push_back("--archive=" + path("out")); // takes no -o: the archive is its file
    else
        arguments.insert(arguments.end(), {"-o", path("out")});

    EXPECT_EQ(run(command, arguments), kExitOk) << m_err.str();
    EXPECT_EQ(m_err.str().find(kWarning) != std::string::npos, c.warns) << m_err.str();
    EXPECT_TRUE(std::filesystem::exists(path("out"))) << "the command still writes its file";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliLayoutWarning,
    testing::Values(
        WarningCase{"ReportAfterAnImport", "report", {{"1", "Корова", "1"}}, true},
        WarningCase{"ExportAfterAnImport", "export", {{"1", "Корова", "1"}}, true},
        WarningCase{"ReportWithFewerPlaces", "report", {{"1", "Корова", "1"}, {"2", "Овца", "0"}}, true},
        WarningCase{"ReportAfterARename", "report", {{"1", "Бурёнка", "1"}, {"2", "Овца", "1"}}, false},
        WarningCase{"ExportAfterARename", "export", {{"1", "Бурёнка", "1"}, {"2", "Овца", "1"}}, false},
        WarningCase{"ImportOfAShorterList", "import-samples", {{"1", "Корова", "1"}}, true},
        WarningCase{"ImportOfRenamedSamples", "import-samples", {{"1", "Бурёнка", "1"}, {"2", "Коза", "1"}}, false},
        WarningCase{"ImportOfALongerList", "import-samples",
                    {{"1", "Корова", "2"}, {"2", "Овца", "1"}, {"3", "Коза", "1"}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

#ifdef QUVO_CLI_TESTS_HAVE_ARCHIVE
INSTANTIATE_TEST_SUITE_P(
    Archive, CliLayoutWarning,
    testing::Values(WarningCase{"RecordAfterAnImport", "record", {{"1", "Корова", "1"}}, true},
                    WarningCase{"RecordAfterARename", "record", {{"1", "Бурёнка", "1"}, {"2", "Овца", "1"}}, false}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

} // namespace
} // namespace quvo::cli
