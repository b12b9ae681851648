#pragma once

#include "core/plate/text_grid.h"
#include "core/reader/connection_label.h"
#include "core/reader/reader_exchange.h"
#include "core/reader/reader_values.h"
#include "core/reader/serial_port.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quvo {

// The state of the buttons "Получить данные" and "Прервать".
struct AcquisitionControls {
    bool goEnabled = true;
    bool stopVisible = false;

    friend bool operator==(const AcquisitionControls&, const AcquisitionControls&) = default;
};

enum class AcquisitionEnd {
    Completed,      // the densities were distributed
    Aborted,        // "Прервать" (or a close of the program)
    Failed,         // a port error; the message is in AcquisitionResult::error
    AlreadyRunning, // asked again while one runs: nothing done
    ReaderSilent,   // the reader sent nothing for longer than the silence limit
    Refused,        // the data did not add up to 96 readings; nothing was written
};

struct AcquisitionResult {
    AcquisitionResult(AcquisitionEnd end = AcquisitionEnd::Completed, std::string error = {}, std::string warning = {})
        : end(end), error(std::move(error)), warning(std::move(warning)) {}

    AcquisitionEnd end = AcquisitionEnd::Completed;
    std::string error;   // the message for the operator (Failed, ReaderSilent, Refused)
    std::string warning; // Completed with values that do not read as numbers: the wells

    friend bool operator==(const AcquisitionResult&, const AcquisitionResult&) = default;
};

// What the link shows; every member may be left empty.
struct ReaderLinkView {
    std::function<void(const std::string& line)> appendLog;               // the reader log
    std::function<void(const ConnectionLabel& label)> showConnection;     // the connection label
    std::function<void(const AcquisitionControls& controls)> showControls; // Go, Stop
    std::function<void(const AcquisitionResult& result)> acquisitionEnded; // however it ended
};

// Where the acquisition reads the plate map and writes the densities, at its end.
struct DensityAccess {
    std::function<TextGrid()> plateMap;                     // the plate layout's map
    std::function<void(const WellValue& value)> setDensity; // the density grid
};

// The program's reader link: the port of the reader, the exchange of an acquisition and
// the service line of the hidden controls. Used on one thread, the one the port's pieces
// are handed to. Nothing here waits: an acquisition is started, then driven by advance()
// at nextDeadline() (a timer, a poll loop) and by the port's pieces, and ends by itself,
// by abort() or by an error, reported through view.acquisitionEnded.
class ReaderLink final {
public:
    explicit ReaderLink(SerialPortOpener openPort);
    ~ReaderLink();

    ReaderLink(const ReaderLink&) = delete;
    ReaderLink& operator=(const ReaderLink&) = delete;

    ReaderLinkView view;
    // The text that starts every log line: the current time in the long time format.
    std::function<std::string()> timeText;
    // The clock of the deadlines and of the transcript.
    std::function<ReaderTime()> clock = [] { return ReaderClock::now(); };

    int portNumber() const { return m_portNumber; }
    void setPortNumber(int portNumber) { m_portNumber = portNumber; }
    // None (the desktop program): waits for the reader until aborted.
    void setSilenceLimit(std::optional<std::chrono::milliseconds> limit) { m_exchange.silenceLimit = limit; }

    // "Получить данные": opens the port and sends the first command. Returns the result
    // when the acquisition could not start (the port cannot be opened, one already runs);
    // otherwise the end comes through view.acquisitionEnded and lastResult().
    std::optional<AcquisitionResult> startAcquisition(DensityAccess densities, char decimalSeparator);
    // Lets time pass; call it at nextDeadline() or from a periodic timer.
    void advance();
    // When advance() next has work; none while only the reader or the operator can move on.
    std::optional<ReaderTime> nextDeadline() const { return m_exchange.nextDeadline(); }
    // "Прервать": the acquisition ends now, the port closes, nothing more is sent.
    void abortAcquisition();

    bool acquiring() const { return m_acquiring; }
    ExchangeProgress progress() const { return m_exchange.progress(clock()); }
    const std::optional<AcquisitionResult>& lastResult() const { return m_lastResult; }
    // The raw record of the last (or running) acquisition, ready to be saved.
    const std::string& transcript() const { return m_exchange.transcript().text(); }

    // The hidden "Инициализация": opens port 1 for the service line. Returns the port's error.
    std::optional<std::string> openServicePort();
    // The hidden "тест": sends the text as a command line when a port is open.
    std::optional<std::string> sendServiceLine(std::string_view text);

    bool portOpen() const { return m_port != nullptr; }
    void closePort() { m_port.reset(); }

    const ConnectionLabel& connection() const { return m_connection; }
    const AcquisitionControls& controls() const { return m_controls; }

private:
    void openPort(std::uint32_t portNumber);
    void onBytes(std::span<const std::uint8_t> piece);
    void log(std::string_view literal);
    void setConnection(ConnectionLabel label);
    void setControls(AcquisitionControls controls);
    void endIfFinished();
    void end(AcquisitionResult result);

    SerialPortOpener m_openPort;
    std::unique_ptr<SerialPort> m_port;
    ReaderExchange m_exchange;
    int m_portNumber = 0;
    bool m_acquiring = false;
    DensityAccess m_densities;
    char m_decimalSeparator = ',';
    ConnectionLabel m_connection = NotConnectedLabel();
    AcquisitionControls m_controls;
    std::optional<AcquisitionResult> m_lastResult;
};

} // namespace quvo
