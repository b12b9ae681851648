#pragma once

#include "core/reader/acquisition.h"
#include "platform/serial/com_port.h"
#include "platform/serial/ui_thread_calls.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace quvo::gui {

// The program's one reader link with the hand-over from the ports' read threads. It holds
// the port number chosen in the reader settings, and tells what the exchange shows through
// its signals; the main window, which owns it, connects them to the log and the calculation
// panel.
class ReaderLinkHost final : public QObject {
    Q_OBJECT

public:
    ReaderLinkHost();
    // Closes an open port (and joins its read thread) before the hand-over goes.
    ~ReaderLinkHost() override;

    ReaderLink& link() { return m_link; }
    bool acquiring() const { return m_link.acquiring(); }

    // The port "Получить данные" opens; 0 with every run of the program, kept in memory only.
    int portNumber() const { return m_link.PortNumber; }
    void setPortNumber(int portNumber) { m_link.PortNumber = portNumber; }

    // One acquisition, start to end, processing Qt events while it waits.
    AcquisitionResult acquire(const DensityAccess& densities, char decimalSeparator);
    // "Прервать": a running acquisition ends at its next look.
    void stop() { m_link.StopBtnClick(); }

    // The hidden "Инициализация": opens port 1. Returns the port's error.
    std::optional<std::string> openTestPort() { return m_link.Button1Click(); }
    // The hidden "тест": sends one command line when a port is open.
    std::optional<std::string> sendTestCommand(std::string_view text) { return m_link.Button2Click(text); }

signals:
    void logLineWritten(const QString& line);
    void connectionChanged(const quvo::ConnectionLabel& label);
    void controlsChanged(const quvo::AcquisitionControls& controls);
    // An acquisition has returned, however it ended.
    void acquisitionEnded();

private:
    UiThreadCalls m_calls;
    ReaderLink m_link{ComPortOpener(m_calls)};
};

} // namespace quvo::gui
