#include "core/reader/acquisition.h"

#include "core/plate/plate.h"

namespace quvo {
namespace {

constexpr std::int32_t kBaudRate = 9600;
constexpr int kColumnCount = 12;

// The pauses of the exchange, in milliseconds.
constexpr int kAfterInit = 200;
constexpr int kAfterInitAnswer = 200;
constexpr int kAfterColumns = 300;
constexpr int kAfterStart = 300;
constexpr int kBeforePoll = 3800;
constexpr int kPollPass = 300;

} // namespace

ReaderLink::ReaderLink(SerialPortOpener openPort) : m_openPort(std::move(openPort)) {}

ReaderLink::~ReaderLink() = default;

void ReaderLink::Log(std::string_view literal)
{
    if (view.appendLog)
        view.appendLog((timeText ? timeText() : std::string()) + std::string(literal));
}

void ReaderLink::SetConnection(ConnectionLabel label)
{
    m_connection = std::move(label);
    if (view.showConnection)
        view.showConnection(m_connection);
}

void ReaderLink::SetControls(AcquisitionControls controls)
{
    m_controls = controls;
    if (view.showControls)
        view.showControls(m_controls);
}

void ReaderLink::OpenPort(std::uint32_t portNumber)
{
    // The new port is opened before the old one is let go, so a failed open leaves
    // ReaderPort as it was.
    auto port = m_openPort(portNumber, kBaudRate, [this](std::span<const std::uint8_t> block) { OnRead(block); });
    ReaderPort = std::move(port);
}

void ReaderLink::SendDataToComPort(std::string_view text)
{
    if (!ReaderPort)
        return;
    std::string line(text);
    line += '\n';
    line += '\r';
    ReaderPort->write(std::string_view(line));
}

void ReaderLink::OnRead(std::span<const std::uint8_t> block)
{
    const AnswerOutcome outcome = RecogniseAnswer(block, ReadText);
    // The order of the log lines around the label follows the recognition: the data line
    // first, then the label, then the lines of a completed answer.
    std::size_t logged = 0;
    if (!outcome.logLiterals.empty())
        Log(outcome.logLiterals[logged++]);
    if (outcome.connected)
        SetConnection(ConnectedLabel());
    if (outcome.answerRecognised)
        ExchangeState = kDataReceived;
    for (; logged < outcome.logLiterals.size(); ++logged)
        Log(outcome.logLiterals[logged]);
}

void ReaderLink::StopBtnClick()
{
    StopFlag = true;
    SetControls({.goEnabled = true, .stopVisible = false});
}

void ReaderLink::WaitStep(EventPump& pump)
{
    while (ExchangeState == kWaitingForData && !StopFlag)
        pump.processPending();
}

bool ReaderLink::RunExchange(EventPump& pump)
{
    Log(" Попытка инициализации ...");
    SendDataToComPort("E");
    pump.sleep(kAfterInit);
    ExchangeState = kWaitingForData;
    WaitStep(pump);
    if (StopFlag)
        return false;

    ExchangeState = kWaitingForData;
    pump.sleep(kAfterInitAnswer);
    Log(" Определение количества столбцов ...");
    Log(" Столбцов для сканирования:" + std::to_string(kColumnCount));
    SendDataToComPort("J " + std::to_string(kColumnCount));
    pump.sleep(kAfterColumns);
    WaitStep(pump);
    if (StopFlag)
        return false;

    ExchangeState = kWaitingForData;
    SendDataToComPort("Z");
    pump.sleep(kAfterStart);
    WaitStep(pump);
    if (StopFlag)
        return false;

    ExchangeState = kWaitingForData;
    ReadText.clear();
    pump.sleep(kBeforePoll);
    while (ExchangeState == kWaitingForData && !StopFlag) {
        pump.processPending();
        SendDataToComPort("X 0");
        pump.sleep(kPollPass);
    }
    if (StopFlag)
        return false;

    // The poll's last "X 0" has an answer of its own to wait for.
    ExchangeState = kWaitingForData;
    WaitStep(pump);
    return !StopFlag;
}

AcquisitionResult ReaderLink::AbortEnd(AcquisitionResult result)
{
    ReaderPort.reset();
    SetConnection(NotConnectedLabel());
    return result;
}

AcquisitionResult ReaderLink::GoClick(EventPump& pump, const DensityAccess& densities, char decimalSeparator)
{
    if (m_acquiring)
        return {AcquisitionEnd::AlreadyRunning, {}};
    m_acquiring = true;
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{m_acquiring};

    SetControls({.goEnabled = false, .stopVisible = true});
    StopFlag = false;
    try {
        OpenPort(static_cast<std::uint32_t>(PortNumber));
        if (!RunExchange(pump))
            return AbortEnd({AcquisitionEnd::Aborted, {}});
    } catch (const EComPortError& error) {
        // Unlike an abort, nobody has given the buttons back: do it here, so that the
        // operator can try again after the error box.
        AbortEnd({});
        SetControls({.goEnabled = true, .stopVisible = false});
        return {AcquisitionEnd::Failed, error.what()};
    } catch (...) {
        AbortEnd({});
        SetControls({.goEnabled = true, .stopVisible = false});
        throw;
    }

    ReaderPort.reset();
    SetConnection(NotConnectedLabel());
    ReadText = CleanReadText(ReadText);
    // The plate map as it is now: the operator may have changed it while the exchange ran.
    const TextGrid plateMap = densities.plateMap ? densities.plateMap() : MakePlateGrid();
    for (const auto& value : TakeValuesForUsedWells(ReadText, plateMap, decimalSeparator))
        if (densities.setDensity)
            densities.setDensity(value);
    SetControls({.goEnabled = true, .stopVisible = false});
    return {AcquisitionEnd::Completed, {}};
}

AcquisitionResult ReaderLink::GoClick(EventPump& pump, const TextGrid& plateMap, TextGrid& densities,
                                      char decimalSeparator)
{
    return GoClick(pump,
                   DensityAccess{[&plateMap] { return plateMap; },
                                 [&densities](const WellValue& value) { densities.setCell(value.column, value.row, value.text); }},
                   decimalSeparator);
}

std::optional<std::string> ReaderLink::Button1Click()
{
    try {
        OpenPort(1);
    } catch (const EComPortError& error) {
        return error.what();
    }
    return std::nullopt;
}

std::optional<std::string> ReaderLink::Button2Click(std::string_view edtWrite)
{
    try {
        SendDataToComPort(edtWrite);
    } catch (const EComPortError& error) {
        return error.what();
    }
    return std::nullopt;
}

} // namespace quvo
