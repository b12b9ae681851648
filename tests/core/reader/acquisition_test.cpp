#include "core/reader/acquisition.h"

#include "core/text/conversion.h"
#include "core/plate/plate.h"
#include "platform/serial/calls_pump.h"
#include "platform/serial/com_port.h"
#include "tests/support/reader_test_support.h"

#include <cstdio>
#include <fstream>

namespace quvo {
namespace {

// The event pump of the tests: records the pauses, may skip them, and plays the
// operator's clicks after each processing of events.
class TestPump final : public CallsPump {
public:
    using CallsPump::CallsPump;

    void processPending() override
    {
        CallsPump::processPending();
        ++passes;
        if (onEvents)
            onEvents();
    }
    void sleep(int milliseconds) override
    {
        pauses.push_back(milliseconds);
        if (realPauses)
            CallsPump::sleep(milliseconds);
    }

    bool realPauses = true;
    std::vector<int> pauses;
    long passes = 0;
    std::function<void()> onEvents;
};

// 96 distinct 5-character values in plate order, as the simulator gets them.
std::vector<std::string> PlateValues()
{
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
        link.PortNumber = kPort;
        link.timeText = [] { return std::string("9:05:01"); };
        link.view.appendLog = [this](const std::string& line) { log.push_back(line.substr(std::string("9:05:01").size())); };
        link.view.showConnection = [this](const ConnectionLabel& label) { labels.push_back(label); };
        link.view.showControls = [this](const AcquisitionControls& state) { controls.push_back(state); };
        // Every second column empty.
        ForEachWell([&](int column, int row) { plateMap.setCell(column, row, column % 2 ? "2.1" : std::string(kEmptyWell)); });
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

    std::string portLink() const { return path("COM" + std::to_string(kPort)); }

    AcquisitionResult go(TestPump& pump) { return link.GoClick(pump, plateMap, densities, ','); }

    void expectPortClosedAndButtonsBack()
    {
        EXPECT_EQ(link.ReaderPort, nullptr);
        EXPECT_EQ(link.connection(), NotConnectedLabel());
        EXPECT_EQ(link.controls(), (AcquisitionControls{true, false}));
        EXPECT_FALSE(link.acquiring());
    }

    UiThreadCalls calls;
    ReaderLink link{ComPortOpener(calls)};
    std::vector<std::string> log;
    std::vector<ConnectionLabel> labels;
    std::vector<AcquisitionControls> controls;
    TextGrid plateMap = MakePlateGrid();
    TextGrid densities = MakePlateGrid();
};

TEST_F(AcquisitionTest, PortThatCannotBeOpened)
{
    for (const int port : {0, 9}) {
        link.PortNumber = port;
        TestPump pump(calls);
        const TextGrid before = densities;
        const auto result = go(pump);
        EXPECT_EQ(result.end, AcquisitionEnd::Failed);
        EXPECT_EQ(result.error, "Error opening port COM" + std::to_string(port));
        // The first log line follows the open.
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(pump.pauses.empty());
        EXPECT_EQ(densities, before);
        EXPECT_EQ(controls.front(), (AcquisitionControls{false, true}));
        expectPortClosedAndButtonsBack();
    }
}

// A reader that leaves the acquisition waiting; the operator presses "Прервать".
struct WaitingCase {
    const char* name;
    std::string option;
    std::vector<std::string> log;
    std::vector<int> pauses;
};

void PrintTo(const WaitingCase& waiting, std::ostream* out) { *out << waiting.name; }

class WaitingReaderTest : public AcquisitionTest, public testing::WithParamInterface<WaitingCase> {};

TEST_P(WaitingReaderTest, WaitsUntilAborted)
{
    const WaitingCase& waiting = GetParam();
    test::Simulator simulator(portLink(), {"--fast", waiting.option});
    TestPump pump(calls);
    pump.realPauses = false; // nothing here depends on them
    long settledAt = -1;
    const auto started = std::chrono::steady_clock::now();
    pump.onEvents = [&] {
        // Once the expected lines are there, give the exchange a while to go wrong.
        if (settledAt < 0 && log.size() >= waiting.log.size())
            settledAt = pump.passes;
        const bool settled = settledAt >= 0 && pump.passes > settledAt + 40;
        if (settled || std::chrono::steady_clock::now() - started > std::chrono::seconds(10))
            link.StopBtnClick();
    };
    const TextGrid before = densities;

    const auto result = go(pump);

    EXPECT_EQ(result.end, AcquisitionEnd::Aborted);
    EXPECT_EQ(log, waiting.log);
    EXPECT_EQ(pump.pauses, waiting.pauses);
    EXPECT_EQ(densities, before);
    expectPortClosedAndButtonsBack();
}

INSTANTIATE_TEST_SUITE_P(
    Readers, WaitingReaderTest,
    testing::Values(WaitingCase{"Silent", "--silent", {" Попытка инициализации ..."}, {200}},
                    WaitingCase{"AnswersWithoutOk", "--no-ok", {" Попытка инициализации ...", " Получены данные : "}, {200}},
                    WaitingCase{"DropsTheLine",
                                "--hangup-after=1",
                                {" Попытка инициализации ...", " Инициализация успешно ...",
                                 " Определение количества столбцов ...", " Столбцов для сканирования:12"},
                                {200, 200, 300}}),
    [](const testing::TestParamInfo<WaitingCase>& info) { return std::string(info.param.name); });

// The full exchange with its real pauses, twice: aborted in the poll, then to the end on
// the same port.
TEST_F(AcquisitionTest, AbortedInThePollThenCompletedOnTheSamePort)
{
    test::Simulator simulator(portLink(), {"--fast", "--values=" + writeValues()});
    const TextGrid before = densities;

    TestPump aborting(calls);
    aborting.onEvents = [&] {
        if (aborting.pauses.size() >= 6) // the first poll pass has slept
            link.StopBtnClick();
    };
    EXPECT_EQ(go(aborting).end, AcquisitionEnd::Aborted);
    // The pass that takes the click still sends "X 0" and pauses before it looks.
    EXPECT_EQ(aborting.pauses, (std::vector<int>{200, 200, 300, 300, 3800, 300, 300}));
    EXPECT_EQ(densities, before);
    expectPortClosedAndButtonsBack();

    log.clear();
    labels.clear();
    controls.clear();
    TestPump pump(calls);
    const auto result = go(pump);
    ASSERT_EQ(result.end, AcquisitionEnd::Completed) << result.error;

    const auto values = PlateValues();
    ForEachWell([&](int column, int row) {
        const auto& value = values[static_cast<std::size_t>((column - 1) * kPlateRows + row - 1)];
        EXPECT_EQ(densities.cell(column, row), column % 2 ? FixDecimalSeparator(value, ',') : "old") << WellName(column, row);
    });

    ASSERT_GE(pump.pauses.size(), 6u);
    EXPECT_EQ(std::vector<int>(pump.pauses.begin(), pump.pauses.begin() + 5), (std::vector<int>{200, 200, 300, 300, 3800}));
    for (std::size_t i = 5; i < pump.pauses.size(); ++i)
        EXPECT_EQ(pump.pauses[i], 300);

    ASSERT_GE(log.size(), 10u);
    const std::vector<std::string> start{" Попытка инициализации ...", " Инициализация успешно ...",
                                         " Определение количества столбцов ...", " Столбцов для сканирования:12",
                                         " Команда выполнена прибором ...", " Команда выполнена прибором ..."};
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 6), start);
    std::string received;
    for (std::size_t i = 6; i + 3 < log.size(); ++i) {
        ASSERT_TRUE(log[i].starts_with(" Получены данные : ")) << log[i];
        received += log[i].substr(std::string(" Получены данные : ").size());
    }
    EXPECT_EQ(log[log.size() - 3], " Данные к обработке : " + received);
    EXPECT_TRUE(log[log.size() - 2].starts_with(" Объем : ")) << log[log.size() - 2];
    EXPECT_EQ(log.back(), " Команда выполнена прибором ...");

    EXPECT_EQ(labels.front(), ConnectedLabel());
    EXPECT_EQ(controls, (std::vector<AcquisitionControls>{{false, true}, {true, false}}));
    expectPortClosedAndButtonsBack();
}

TEST_F(AcquisitionTest, HiddenServiceButtons)
{
    // Nothing open: "тест" sends nothing and does not fail.
    EXPECT_EQ(link.Button2Click("E"), std::nullopt);

    test::Pty pty;
    linkPort(1, pty.path());
    EXPECT_EQ(link.Button1Click(), std::nullopt);
    ASSERT_NE(link.ReaderPort, nullptr);
    EXPECT_EQ(link.ReaderPort->PortName(), "COM1");
    EXPECT_EQ(link.Button2Click("J 12"), std::nullopt);
    EXPECT_EQ(pty.receive(6), "J 12\n\r");
    // Port 1 is held: a second "Инициализация" reports it and keeps the open port.
    EXPECT_EQ(link.Button1Click(), "Error opening port COM1");
    EXPECT_NE(link.ReaderPort, nullptr);
    // Its answers reach the exchange.
    pty.send("OK\r\n");
    ASSERT_TRUE(test::PumpUntil(calls, [&] { return !log.empty(); }));
    EXPECT_EQ(log, std::vector<std::string>{" Команда выполнена прибором ..."});
}

} // namespace
} // namespace quvo
