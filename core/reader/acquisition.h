#pragma once

#include "core/plate/text_grid.h"
#include "core/reader/event_pump.h"
#include "core/reader/reader_answers.h"
#include "core/reader/reader_values.h"
#include "core/reader/serial_port.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quvo {

// The state of the buttons "Получить данные" (Go) and "Прервать" (StopBtn) of Ras.
struct AcquisitionControls {
    bool goEnabled = true;
    bool stopVisible = false;

    friend bool operator==(const AcquisitionControls&, const AcquisitionControls&) = default;
};

// What the exchange shows; every member may be left empty.
struct ReaderLinkView {
    std::function<void(const std::string& line)> appendLog;               // memRead1 of Form5
    std::function<void(const ConnectionLabel& label)> showConnection;     // Label2 of Ras
    std::function<void(const AcquisitionControls& controls)> showControls; // Go, StopBtn of Ras
};

// Where the acquisition reads the plate map and writes the densities, at its end.
struct DensityAccess {
    std::function<TextGrid()> plateMap;                    // PlData of Rosp
    std::function<void(const WellValue& value)> setDensity; // PlData of Ras
};

enum class AcquisitionEnd {
    Completed,      // the densities were distributed
    Aborted,        // "Прервать" (or a close of the program) during a wait
    Failed,         // a port error; the message is in AcquisitionResult::error
    AlreadyRunning, // asked again from inside a running acquisition: nothing done
};

struct AcquisitionResult {
    AcquisitionEnd end = AcquisitionEnd::Completed;
    std::string error; // the port's message for the standard error box

    friend bool operator==(const AcquisitionResult&, const AcquisitionResult&) = default;
};

// The reader link of the program: the program-wide values of the exchange, the command
// line to the reader (SendDataToComPort), the recognition of its answers (OnRead) and the
// acquisition (GoClick) with its abort (StopBtnClick). One object, owned by the program,
// used on the thread that runs the exchange only. Ports come from openPort.
class ReaderLink final {
public:
    explicit ReaderLink(SerialPortOpener openPort);
    ~ReaderLink();

    ReaderLink(const ReaderLink&) = delete;
    ReaderLink& operator=(const ReaderLink&) = delete;

    // The program-wide values.
    int PortNumber = 0;                   // chosen in the reader settings dialog
    std::unique_ptr<SerialPort> ReaderPort; // the open port, or none
    std::string ExchangeState;            // "", "ОжиданиеДанных", "ПолученыДанные"
    std::string ReadText;                 // the received data
    bool StopFlag = false;

    ReaderLinkView view;
    // The text that starts every log line: the current time in the long time format.
    std::function<std::string()> timeText;

    // "Получить данные": one acquisition, start to end, pumping events while it waits.
    // The pauses are the pump's sleeps: 200, 200, 300, 300, 3800, then 300 ms a poll pass.
    AcquisitionResult GoClick(EventPump& pump, const DensityAccess& densities, char decimalSeparator);
    AcquisitionResult GoClick(EventPump& pump, const TextGrid& plateMap, TextGrid& densities,
                              char decimalSeparator);

    // "Прервать": the running acquisition ends at its next look at StopFlag.
    void StopBtnClick();
    // The program is closing: a running acquisition ends as with "Прервать" and closes the
    // port; the caller exits once GoClick has returned.
    void requestStop() { StopBtnClick(); }
    bool acquiring() const { return m_acquiring; }

    // Sends one command line: the text, LF, CR. Throws EComPortError; without a port,
    // sends nothing.
    void SendDataToComPort(std::string_view text);
    // The receive handler of the port (its sender is of no interest here).
    void OnRead(std::span<const std::uint8_t> block);

    // The hidden "Инициализация": opens port 1 into ReaderPort. Returns the port's error.
    std::optional<std::string> Button1Click();
    // The hidden "тест": sends edtWrite's text as a command line, when a port is open.
    std::optional<std::string> Button2Click(std::string_view edtWrite);

    const ConnectionLabel& connection() const { return m_connection; }
    const AcquisitionControls& controls() const { return m_controls; }

private:
    void OpenPort(std::uint32_t portNumber);
    void Log(std::string_view literal);
    void SetConnection(ConnectionLabel label);
    void SetControls(AcquisitionControls controls);
    void WaitStep(EventPump& pump);
    bool RunExchange(EventPump& pump); // false: ended by StopFlag
    AcquisitionResult AbortEnd(AcquisitionResult result);

    SerialPortOpener m_openPort;
    ConnectionLabel m_connection = NotConnectedLabel();
    AcquisitionControls m_controls;
    bool m_acquiring = false;
};

} // namespace quvo
