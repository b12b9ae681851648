#include "apps/cli/cli.h"

#include "core/project/workspace.h"
#include "core/text/conversion.h"
#include "core/plate/plate.h"
#include "core/project/project_file.h"
#include "tests/support/reader_test_support.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace quvo::cli {
namespace {

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class CliRead : public test::SerialFolderTest {
protected:
    void SetUp() override
    {
        SerialFolderTest::SetUp();
        // The start-up project: kit 01 laid out for one sample, most wells empty.
        Workspace workspace = StartupWorkspace();
        ForEachWell([&](int column, int row) { workspace.ras.densities.setCell(column, row, "9,999"); });
        project = workspace;
        std::ofstream(path("project.qdn"), std::ios::binary) << SaveProjectFile(workspace);
    }

    int run(const Arguments& arguments)
    {
        out.str("");
        err.str("");
        const Context context{',', out, err};
        return RunRead(context, arguments);
    }

    Workspace project = StartupWorkspace();
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(CliRead, FillsTheUsedWellsWithTheReadersValues)
{
    std::vector<std::string> values;
    {
        std::ofstream file(path("values.txt"));
        for (int well = 0; well < 96; ++well) {
            char value[8];
            std::snprintf(value, sizeof value, "%d.%03d", well % 3, 500 + well);
            values.emplace_back(value);
            file << value << (well % 8 == 7 ? "\n" : " ");
        }
    }
    // The reader sends its answers in pieces: the exchange still gets every value.
    test::Simulator simulator(path("COM4"), {"--fast", "--split", "--values=" + path("values.txt")});

    ASSERT_EQ(run({path("project.qdn"), "--port=4", "-o", path("read.qdn")}), kExitOk) << err.str();
    EXPECT_NE(err.str().find(" Попытка инициализации ...\n"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(" Данные к обработке : "), std::string::npos) << err.str();

    Workspace read = StartupWorkspace();
    ASSERT_EQ(OpenProjectFile(Contents(path("read.qdn")), ',', read), std::nullopt);
    int used = 0;
    ForEachWell([&](int column, int row) {
        const bool isUsed = project.rosp.plateMap.cell(column, row) != kEmptyWell;
        used += isUsed;
        const auto& value = values[static_cast<std::size_t>((column - 1) * kPlateRows + row - 1)];
        EXPECT_EQ(read.ras.densities.cell(column, row), isUsed ? FixDecimalSeparator(value, ',') : "9,999")
            << WellName(column, row);
    });
    EXPECT_GT(used, 0);
    EXPECT_LT(used, 96);
}

struct ReadFailure {
    const char* name;
    Arguments arguments; // "@" stands for the test's folder
    int status;
    const char* message;
};

void PrintTo(const ReadFailure& failure, std::ostream* out) { *out << failure.name; }

class CliReadFailure : public CliRead, public testing::WithParamInterface<ReadFailure> {};

TEST_P(CliReadFailure, ExitsWithTheStatus)
{
    Arguments arguments;
    for (auto argument : GetParam().arguments) {
        if (const auto at = argument.find('@'); at != std::string::npos)
            argument.replace(at, 1, m_folder.string());
        arguments.push_back(argument);
    }
    EXPECT_EQ(run(arguments), GetParam().status);
    EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CliReadFailure,
    testing::Values(ReadFailure{"NoPort", {"@/project.qdn"}, kExitUsage, "--port=N"},
                    ReadFailure{"PortNotANumber", {"@/project.qdn", "--port=x"}, kExitUsage, "'x' is not a valid integer value"},
                    ReadFailure{"NegativePort", {"@/project.qdn", "--port=-1"}, kExitUsage, "negative"},
                    ReadFailure{"UnknownOption", {"@/project.qdn", "--port=1", "--baud=9600"}, kExitUsage, "--baud"},
                    ReadFailure{"NoProject", {"--port=1"}, kExitUsage, "PROJECT.qdn"},
                    ReadFailure{"MissingProject", {"@/missing.qdn", "--port=1"}, kExitUsage, "missing.qdn"},
                    ReadFailure{"DefaultPortZero", {"@/project.qdn", "--port=0"}, kExitError, "quvo-cli: Error opening port COM0"},
                    ReadFailure{"NoSuchPort", {"@/project.qdn", "--port=8"}, kExitError, "quvo-cli: Error opening port COM8"}),
    [](const testing::TestParamInfo<ReadFailure>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quvo::cli
