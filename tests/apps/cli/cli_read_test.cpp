/*
 * Tests the `read` command, which takes optical densities from a plate reader on a serial port and
 * writes them into a copy of a project. The fixture points QUVO_SERIAL_DIR at the test folder, so
 * port N is the file COMN there, and restores the variable afterwards. It also saves a start-up
 * project whose every well holds "9,999". A simulator on a pseudo-terminal plays the reader for
 * each pairing of delivery pattern and fault. The saved densities must be the simulator's values
 * in the used wells, or no file is written at all. Further cases check argument and port failures
 * and their exit statuses.
 */
#include "apps/cli/cli.h"

#include "core/project/workspace.h"
#include "core/text/conversion.h"
#include "core/plate/plate.h"
#include "core/project/project_file.h"
#include "tests/apps/cli/cli_test_support.h"
#include "tests/support/pty_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace quvo::cli {
namespace {

// The folder of the test is also the one QUVO_SERIAL_DIR names: COMn in it is port n.
class CliRead : public test::CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        // Any earlier value is kept so `TearDown` can put it back and later tests see the
        // environment unchanged.
        if (const char* previous = std::getenv("QUVO_SERIAL_DIR"))
            m_previousSerialDir = previous;
        ::setenv("QUVO_SERIAL_DIR", m_folder.c_str(), 1);
        // The start-up project: kit 01 laid out for one sample, most wells empty.
        Workspace workspace = StartupWorkspace();
        // Every well is prefilled so the test can tell read wells from wells left alone: unused
        // wells must still hold "9,999" after the read.
        ForEachWell([&](int column, int row) { workspace.calculation.densities.setCell(column, row, "9,999"); });
        // Kept so the test can find which wells the plate map uses.
        project = workspace;
        saveProject("project.qdn", workspace);
    }
    void TearDown() override
    {
        if (m_previousSerialDir)
            ::setenv("QUVO_SERIAL_DIR", m_previousSerialDir->c_str(), 1);
        else
            ::unsetenv("QUVO_SERIAL_DIR");
        CliTest::TearDown();
    }

    int run(const Arguments& arguments) { return CliTest::run("read", arguments); }

    Workspace project = StartupWorkspace();
    std::optional<std::string> m_previousSerialDir;
};

// How the reader's answers reach the port.
struct Delivery {
    const char* name;
    std::vector<std::string> options;
};

// What goes wrong with the reader.
enum class Fault { None, ShortReading, Silence, Overflow };

// Options for the simulator: --fast sends the whole answer at once, no options send it byte by
// byte, --piece and --gap send chunks with pauses, and --split cuts the answer at a given point.
const Delivery kDeliveries[] = {
    {"OnePiece", {"--fast"}},
    {"ByteByByte", {}}, // at the pace of a 9600-baud line
    {"UsbAdapter15BytesEvery16ms", {"--piece=15", "--gap=16"}},
    {"Bluetooth20BytesEvery45ms", {"--piece=20", "--gap=45"}},
    {"SplitBetweenOAndK", {"--fast", "--split=ok"}},
    {"SplitAfterFirstByte", {"--fast", "--split=first"}},
};

const Fault kFaults[] = {Fault::None, Fault::ShortReading, Fault::Silence, Fault::Overflow};

std::string FaultName(Fault fault)
{
    switch (fault) {
    case Fault::None: return "NoFault";
    case Fault::ShortReading: return "ShortReading";
    case Fault::Silence: return "Silence";
    case Fault::Overflow: return "Overflow";
    }
    // Keeps a return on every path, for values outside the enumerators.
    return "";
}

class CliReadOverPty : public CliRead, public testing::WithParamInterface<std::tuple<Delivery, Fault>> {};

// Every delivery with every fault over a real pseudo-terminal: the saved densities are the
// reader's, well by well, or nothing is written at all.
TEST_P(CliReadOverPty, SavesExactlyTheReadersValuesOrNothing)
{
    const auto& [delivery, fault] = GetParam();
    std::vector<std::string> values;
    {
        // 96 values of the form "%d.%03d". Since 500 + well stays within 500..595, each is five
        // characters: well 0 gives "0.500", well 1 gives "1.501" and well 95 gives "2.595".
        std::ofstream file(path("values.txt"));
        for (int well = 0; well < 96; ++well) {
            char value[8];
            std::snprintf(value, sizeof value, "%d.%03d", well % 3, 500 + well);
            values.emplace_back(value);
            // Eight values to a line, a space between them.
            file << value << (well % 8 == 7 ? "\n" : " ");
        }
    }
    // The faults strike a well the plate map uses.
    int usedColumn = 0;
    int usedRow = 0;
    // Only the first used well in `ForEachWell` order is kept; the `usedColumn == 0` test stops
    // later wells from replacing it.
    ForEachWell([&](int column, int row) {
        if (usedColumn == 0 && project.layout.plateMap.cell(column, row) != kEmptyWell) {
            usedColumn = column;
            usedRow = row;
        }
    });
    // Columns start at 1, so zero means the layout uses no well and no fault could be placed.
    ASSERT_GT(usedColumn, 0);
    const std::string faultWell = WellName(usedColumn, usedRow);

    std::vector<std::string> options = delivery.options;
    options.push_back("--values=" + path("values.txt"));
    // --port=4 opens COM4 in the test folder, the file the simulator below serves.
    Arguments arguments{path("project.qdn"), "--port=4", "-o", path("read.qdn"), "--transcript=" + path("exchange.txt")};
    switch (fault) {
    case Fault::None: break;
    case Fault::ShortReading: options.push_back("--short=" + faultWell); break;
    case Fault::Silence:
        options.push_back("--silent");
        // A one-second timeout keeps the silent case short and matches the "1 с" in the expected
        // message.
        arguments.push_back("--timeout=1");
        break;
    case Fault::Overflow: options.push_back("--overflow=" + faultWell); break;
    }
    // The simulator must exist before `run` opens the port, and it stays alive until the test
    // ends.
    test::Simulator simulator(path("COM4"), options);

    const int status = run(arguments);

    // The transcript is kept however it ended: one line per piece, the first the "E".
    const std::string transcript = Contents(path("exchange.txt"));
    // The first piece is the "E" the command sends, written with its control characters escaped,
    // which is why every byte checked below must be printable ASCII or a line feed.
    EXPECT_TRUE(transcript.starts_with("0 > E\\n\\r\n")) << transcript;
    EXPECT_TRUE(transcript.ends_with("\n"));
    for (const char c : transcript)
        ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);

    // A short reading or silence makes the command fail: error status, the message at the very end
    // of standard error, no output project and nothing on standard output.
    if (fault == Fault::ShortReading || fault == Fault::Silence) {
        EXPECT_EQ(status, kExitError) << m_err.str();
        const std::string message = fault == Fault::Silence
            ? "quvo-cli: Ридер не отвечает 1 с; данные не получены.\n"
            : "quvo-cli: Данные ридера не приняты: получено показаний — 96 (из них не из 5 знаков — 1), ожидалось "
              "96 показаний по 5 знаков. Оптические плотности не записаны.\n";
        EXPECT_TRUE(m_err.str().ends_with(message)) << m_err.str();
        EXPECT_FALSE(std::filesystem::exists(path("read.qdn")));
        EXPECT_EQ(m_out.str(), "");
        return;
    }

    ASSERT_EQ(status, kExitOk) << m_err.str();
    // On success standard error carries the summary line of the data to be processed.
    EXPECT_NE(m_err.str().find(" Данные к обработке : "), std::string::npos) << m_err.str();
    const std::string warning = "quvo-cli: Показания ридера, которые не читаются как числа (например, ***** при "
                                "переполнении), записаны как получены в лунки: " + faultWell + ".\n";
    // The warning naming the unreadable well appears only when the simulator overflowed that well.
    EXPECT_EQ(m_err.str().ends_with(warning), fault == Fault::Overflow) << m_err.str();

    Workspace read = StartupWorkspace();
    // The project is reopened with ',' as the decimal separator, the same one the expected values
    // are converted to.
    ASSERT_EQ(OpenProjectFile(Contents(path("read.qdn")), ',', read), std::nullopt);
    int used = 0;
    // The binding is captured by name: clang before 16 refuses a structured binding in [&].
    ForEachWell([&, fault = fault](int column, int row) {
        const bool isUsed = project.layout.plateMap.cell(column, row) != kEmptyWell;
        used += isUsed;
        // Values are taken column by column: column 2, row 1 maps to index kPlateRows, the first
        // value after column 1.
        std::string value = values[static_cast<std::size_t>((column - 1) * kPlateRows + row - 1)];
        if (fault == Fault::Overflow && column == usedColumn && row == usedRow)
            value = "*****";
        // Used wells must hold the reader's text through `FixDecimalSeparator` with ',', while the
        // overflowed well keeps "*****" as received; unused wells keep "9,999".
        EXPECT_EQ(read.calculation.densities.cell(column, row), isUsed ? FixDecimalSeparator(value, ',') : "9,999")
            << WellName(column, row);
    });
    // Both used and unused wells must exist, so both arms of the check above are exercised.
    EXPECT_GT(used, 0);
    EXPECT_LT(used, 96);
}

INSTANTIATE_TEST_SUITE_P(
    DeliveriesAndFaults, CliReadOverPty, testing::Combine(testing::ValuesIn(kDeliveries), testing::ValuesIn(kFaults)),
    [](const testing::TestParamInfo<std::tuple<Delivery, Fault>>& info) {
        // Names such as "OnePiece_NoFault"; `testing::Combine` gives six deliveries times four
        // faults, 24 tests.
        return std::string(std::get<0>(info.param).name) + "_" + FaultName(std::get<1>(info.param));
    });

struct ReadFailure {
    const char* name;
    // Only the first '@' in each argument is replaced.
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
    // The expected message may name the folder too, so it gets the same '@' replacement.
    std::string message = GetParam().message;
    if (const auto at = message.find('@'); at != std::string::npos)
        message.replace(at, 1, m_folder.string());
    EXPECT_EQ(run(arguments), GetParam().status);
    EXPECT_NE(m_err.str().find(message), std::string::npos) << m_err.str();
    EXPECT_EQ(m_out.str(), "");
}

// Bad options and a missing project exit with the usage status. A port that cannot be opened, port
// 0 or a COM file that is absent, exits with the error status and names the file it tried.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CliReadFailure,
    testing::Values(ReadFailure{"NoPort", {"@/project.qdn"}, kExitUsage, "--port=N"},
                    ReadFailure{"PortNotANumber", {"@/project.qdn", "--port=x"}, kExitUsage, "'x' is not a valid integer value"},
                    ReadFailure{"NegativePort", {"@/project.qdn", "--port=-1"}, kExitUsage, "negative"},
                    ReadFailure{"TimeoutNotANumber", {"@/project.qdn", "--port=1", "--timeout=soon"}, kExitUsage,
                                "'soon' is not a valid integer value"},
                    ReadFailure{"NegativeTimeout", {"@/project.qdn", "--port=1", "--timeout=-5"}, kExitUsage,
                                "quvo-cli read: the timeout cannot be negative"},
                    ReadFailure{"TranscriptWithoutAName", {"@/project.qdn", "--port=1", "--transcript="}, kExitUsage,
                                "--transcript needs a file name"},
                    ReadFailure{"UnknownOption", {"@/project.qdn", "--port=1", "--baud=9600"}, kExitUsage, "--baud"},
                    ReadFailure{"NoProject", {"--port=1"}, kExitUsage, "PROJECT.qdn"},
                    ReadFailure{"MissingProject", {"@/missing.qdn", "--port=1"}, kExitUsage, "missing.qdn"},
                    ReadFailure{"DefaultPortZero", {"@/project.qdn", "--port=0"}, kExitError,
                                "quvo-cli: Не удается открыть порт COM0: порт не выбран\n"},
                    ReadFailure{"NoSuchPort", {"@/project.qdn", "--port=8"}, kExitError,
                                "quvo-cli: Не удается открыть порт COM8 (@/COM8): устройство не найдено\n"}),
    [](const testing::TestParamInfo<ReadFailure>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quvo::cli
