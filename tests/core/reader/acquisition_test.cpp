/*
 * Runs ReaderLink acquisitions end to end against a simulator or a pseudo-terminal linked into a
 * test folder as COM ports. The fixture fixes the time text and records every log line, connection
 * label, control state and end result the link reports. It gives the link a plate map with filled
 * odd columns and a density grid set to "old". acquire starts an acquisition, then pumps queued
 * UI-thread calls and advances the link until it stops, letting each test act as the operator
 * between passes. Tests then check the result, the log, which density cells changed and that the
 * port is closed again.
 */
#include "core/reader/acquisition.h"

#include "core/plate/plate.h"
#include "core/text/conversion.h"
#include "platform/serial/com_port.h"
#include "tests/support/reader_test_support.h"

#include <cstdio>
#include <fstream>
#include <thread>

namespace quvo {
namespace {

using namespace std::chrono_literals;

// 96 distinct 5-character values in plate order, as the simulator gets them.
std::vector<std::string> PlateValues()
{
    // Each value has one integer digit ((well * 7) % 4 is 0 to 3) and three decimals from 100 + 9
    // * well, which runs from 100 to 955. All 96 values therefore differ and fit the 8-byte
    // buffer; well 0 gives 0.100.
    std::vector<std::string> values;
    for (int well = 0; well < 96; ++well) {
        char value[8];
        std::snprintf(value, sizeof value, "%d.%03d", (well * 7) % 4, 100 + well * 9);
        values.emplace_back(value);
    }
    return values;
}

class AcquisitionTest : public test::SerialFolderTest {
protected:
    static constexpr int kPort = 6;

    void SetUp() override
    {
        SerialFolderTest::SetUp();
        link.setPortNumber(kPort);
        link.timeText = [] { return std::string("9:05:01"); };
        // Each log line starts with the time text, so only what follows those seven characters is
        // kept, e.g. " Попытка инициализации ...".
        link.view.appendLog = [this](const std::string& line) { log.push_back(line.substr(std::string("9:05:01").size())); };
        link.view.showConnection = [this](const ConnectionLabel& label) { labels.push_back(label); };
        link.view.showControls = [this](const AcquisitionControls& state) { controls.push_back(state); };
        link.view.acquisitionEnded = [this](const AcquisitionResult& result) { ended.push_back(result); };
        // Every second column empty.
        ForEachWell([&](int column, int row) { plateMap.setCell(column, row, column % 2 ? "2.1" : std::string(kEmptyWell)); });
        // The densities grid gets its headers, then every well is set to "old", so any well the
        // acquisition writes shows up as changed.
        WriteGridHeaders(densities);
        ForEachWell([&](int column, int row) { densities.setCell(column, row, "old"); });
    }

    std::string writeValues()
    {
        std::ofstream file(path("values.txt"));
        for (const auto& value : PlateValues())
            file << value << "\n";
        return path("values.txt");
    }

    // Path of COM6 inside the test folder, which the simulator tests hand to the simulator.
    std::string portLink() const { return path("COM" + std::to_string(kPort)); }

    DensityAccess access()
    {
        // The reader returns a copy of the plate map; the writer stores each WellValue's text in
        // densities at its column and row.
        return {[this] { return plateMap; },
                [this](const WellValue& value) { densities.setCell(value.column, value.row, value.text); }};
    }

    // Drives the acquisition as the programs do: pieces as they come, time at the deadlines;
    // onPass plays the operator after every pass.
    AcquisitionResult acquire(const std::function<void()>& onPass = {})
    {
        // A start that fails at once returns its result here without any pumping; otherwise the
        // result comes later from lastResult.
        if (auto result = link.startAcquisition(access(), ','))
            return *result;
        // The 30 s limit keeps a stuck exchange from hanging the test; the expectations below then
        // fail instead.
        const auto limit = std::chrono::steady_clock::now() + 30s;
        while (link.acquiring() && std::chrono::steady_clock::now() < limit) {
            // Queued calls are run only when one arrives within 10 ms, but advance and onPass run
            // on every pass, so the link and the operator get a turn even when nothing came in.
            if (calls.waitForPending(10ms))
                calls.runPending();
            link.advance();
            if (onPass)
                onPass();
        }
        EXPECT_FALSE(link.acquiring());
        EXPECT_TRUE(link.lastResult().has_value());
        // If no result was stored, an empty AcquisitionResult comes back after the failed
        // expectation.
        return link.lastResult().value_or(AcquisitionResult{});
    }

    void expectPortClosedAndButtonsBack()
    {
        EXPECT_FALSE(link.portOpen());
        EXPECT_EQ(link.connection(), NotConnectedLabel());
        // {true, false} is the control state reported when an acquisition ends; the start reports
        // {false, true}.
        EXPECT_EQ(link.controls(), (AcquisitionControls{true, false}));
        EXPECT_FALSE(link.acquiring());
    }

    // calls is declared before link because members are built in declaration order and link's
    // opener takes calls.
    UiThreadCalls calls;
    ReaderLink link{ComPortOpener(calls)};
    std::vector<std::string> log;
    std::vector<ConnectionLabel> labels;
    std::vector<AcquisitionControls> controls;
    std::vector<AcquisitionResult> ended;
    TextGrid plateMap = MakePlateGrid();
    TextGrid densities = MakePlateGrid();
};

TEST_F(AcquisitionTest, PortThatCannotBeOpened)
{
    // Port 0 gives the port-not-selected message; port 9 gives one naming its device and saying it
    // is not found.
    for (const int port : {0, 9}) {
        link.setPortNumber(port);
        const TextGrid before = densities;
        const auto result = acquire();
        EXPECT_EQ(result.end, AcquisitionEnd::Failed);
        EXPECT_EQ(result.error, port == 0 ? std::string("Не удается открыть порт COM0: порт не выбран")
                                          : "Не удается открыть порт COM9 (" + ComPortDevice(9) + "): устройство не найдено");
        // The first log line follows the open.
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(densities, before);
        // front() is the state from the first port, since controls is not cleared between the two;
        // the start showed {false, true} before the open failed.
        EXPECT_EQ(controls.front(), (AcquisitionControls{false, true}));
        expectPortClosedAndButtonsBack();
    }
}

// A reader that leaves the acquisition waiting; the operator presses "Прервать".
struct WaitingCase {
    const char* name;
    // Passed to the simulator after --fast; it decides how the reader falls short.
    std::string option;
    // The complete log without time prefixes; no other line may appear before the abort.
    std::vector<std::string> log;
};

void PrintTo(const WaitingCase& waiting, std::ostream* out) { *out << waiting.name; }

class WaitingReaderTest : public AcquisitionTest, public testing::WithParamInterface<WaitingCase> {};

TEST_P(WaitingReaderTest, WaitsUntilAborted)
{
    const WaitingCase& waiting = GetParam();
    test::Simulator simulator(portLink(), {"--fast", waiting.option});
    std::optional<std::chrono::steady_clock::time_point> settled;
    const TextGrid before = densities;

    const auto result = acquire([&] {
        // Once the expected lines are there, give the exchange a while to go wrong.
        if (!settled && log.size() >= waiting.log.size())
            settled = std::chrono::steady_clock::now();
        // Abort one second after the expected line count was reached; until then the link may log
        // anything more, which the log comparison would catch.
        if (settled && std::chrono::steady_clock::now() - *settled > 1s)
            link.abortAcquisition();
    });

    EXPECT_EQ(result.end, AcquisitionEnd::Aborted);
    EXPECT_EQ(log, waiting.log);
    EXPECT_EQ(densities, before);
    // acquisitionEnded fires exactly once, for an abort as well.
    EXPECT_EQ(ended.size(), 1u);
    expectPortClosedAndButtonsBack();
}

// Silent: only the init attempt is logged. No OK: the answer is logged as received data with no
// text. Dropped line: the exchange gets as far as the column count before it waits.
INSTANTIATE_TEST_SUITE_P(
    Readers, WaitingReaderTest,
    testing::Values(WaitingCase{"Silent", "--silent", {" Попытка инициализации ..."}},
                    WaitingCase{"AnswersWithoutOk", "--no-ok", {" Попытка инициализации ...", " Получены данные : "}},
                    WaitingCase{"DropsTheLine",
                                "--hangup-after=1",
                                {" Попытка инициализации ...", " Инициализация успешно ...",
                                 " Определение количества столбцов ...", " Столбцов для сканирования:12"}}),
    [](const testing::TestParamInfo<WaitingCase>& info) { return std::string(info.param.name); });

// The full exchange, twice: aborted in the poll, then to the end on the same port.
TEST_F(AcquisitionTest, AbortedInThePollThenCompletedOnTheSamePort)
{
    test::Simulator simulator(portLink(), {"--fast", "--values=" + writeValues()});
    const TextGrid before = densities;

    // The first pass that finds the exchange in the Polling step presses abort.
    EXPECT_EQ(acquire([&] {
                  if (link.progress().step == ExchangeStep::Polling)
                      link.abortAcquisition();
              }).end,
              AcquisitionEnd::Aborted);
    EXPECT_EQ(densities, before);
    expectPortClosedAndButtonsBack();
    // Nothing is sent after "Прервать": the transcript ends with the first "X 0" at most.
    const std::string& aborted = link.transcript();
    // find and rfind agree only when "X 0" occurs at most once; if it never occurs, both give
    // npos.
    EXPECT_EQ(aborted.find("X 0"), aborted.rfind("X 0")) << aborted;

    // The reader still answers the "X 0" sent before the click; the next open purges it.
    std::this_thread::sleep_for(300ms);
    // log, labels and controls are cleared so the checks below see only the second run.
    log.clear();
    labels.clear();
    controls.clear();
    const auto result = acquire();
    ASSERT_EQ(result.end, AcquisitionEnd::Completed) << result.error;
    EXPECT_EQ(result.warning, "");

    const auto values = PlateValues();
    ForEachWell([&](int column, int row) {
        // Values are in column-major order: column c, row r takes index (c - 1) * kPlateRows + r -
        // 1, so row 1 of column 2 takes the value after the whole of column 1.
        const auto& value = values[static_cast<std::size_t>((column - 1) * kPlateRows + row - 1)];
        // Odd columns were filled in the plate map and get the value with ',' as decimal
        // separator, the one passed to startAcquisition; even columns were empty and keep "old".
        EXPECT_EQ(densities.cell(column, row), column % 2 ? FixDecimalSeparator(value, ',') : "old") << WellName(column, row);
    });

    // Six fixed start lines, at least one data line and three closing lines make 10.
    ASSERT_GE(log.size(), 10u);
    const std::vector<std::string> start{" Попытка инициализации ...", " Инициализация успешно ...",
                                         " Определение количества столбцов ...", " Столбцов для сканирования:12",
                                         " Команда выполнена прибором ...", " Команда выполнена прибором ..."};
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 6), start);
    std::string received;
    // Every line between the start lines and the last three is a data line; their texts, joined,
    // must equal the text handed to processing.
    for (std::size_t i = 6; i + 3 < log.size(); ++i) {
        ASSERT_TRUE(log[i].starts_with(" Получены данные : ")) << log[i];
        received += log[i].substr(std::string(" Получены данные : ").size());
    }
    EXPECT_EQ(log[log.size() - 3], " Данные к обработке : " + received);
    EXPECT_TRUE(log[log.size() - 2].starts_with(" Объем : ")) << log[log.size() - 2];
    EXPECT_EQ(log.back(), " Команда выполнена прибором ...");

    EXPECT_EQ(labels.front(), ConnectedLabel());
    // Exactly two control states: one at the start and one at the end.
    EXPECT_EQ(controls, (std::vector<AcquisitionControls>{{false, true}, {true, false}}));
    EXPECT_EQ(link.progress().readings, 96);
    // The first thing sent is E, with its line end written escaped as \n\r.
    EXPECT_TRUE(link.transcript().starts_with("0 > E\\n\\r\n")) << link.transcript();
    expectPortClosedAndButtonsBack();
}

TEST_F(AcquisitionTest, HiddenServiceControls)
{
    // Nothing open: "тест" sends nothing and does not fail.
    EXPECT_EQ(link.sendServiceLine("E"), std::nullopt);

    test::Pty pty;
    // COM1 in the test folder is linked to the pseudo-terminal, so the bytes the link writes can
    // be read back from pty.
    linkPort(1, pty.path());
    EXPECT_EQ(link.openServicePort(), std::nullopt);
    ASSERT_TRUE(link.portOpen());
    EXPECT_EQ(link.sendServiceLine("J 12"), std::nullopt);
    // Service lines end with \n then \r, six bytes for "J 12".
    EXPECT_EQ(pty.receive(6), "J 12\n\r");
    // Port 1 is held: a second "Инициализация" reports it and keeps the open port.
    EXPECT_EQ(link.openServicePort(), "Не удается открыть порт COM1 (" + ComPortDevice(1) + "): порт занят другой программой");
    EXPECT_TRUE(link.portOpen());
    // Its answers reach the log, assembled as in an acquisition.
    pty.send("O");
    // A lone O is the answer's first byte, so it is logged as data with no text. After K\r\n the
    // answer's bytes are O, K, \r, \n and it is recognised as command done.
    ASSERT_TRUE(test::PumpUntil(calls, [&] { return log.size() == 1; }));
    pty.send("K\r\n");
    ASSERT_TRUE(test::PumpUntil(calls, [&] { return log.size() == 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{" Получены данные : ", " Команда выполнена прибором ..."}));
}

} // namespace
} // namespace quvo
