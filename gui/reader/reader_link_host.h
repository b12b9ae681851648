#pragma once

#include "core/reader/acquisition.h"
#include "platform/serial/com_port.h"
#include "platform/serial/ui_thread_calls.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>
#include <string>
#include <string_view>

namespace quvo::gui {

// The program's one reader link: the hand-over from the port's read thread and the timer
// that drives the exchange, so that the windows stay responsive while the reader works.
// It holds the port number chosen in the reader settings and tells what the exchange shows
// through its signals; the main window, which owns it, connects them.
class ReaderLinkHost final : public QObject {
    Q_OBJECT

public:
    ReaderLinkHost();
    // Closes an open port (and joins its read thread) before the hand-over goes.
    ~ReaderLinkHost() override;

    ReaderLink& link() { return m_link; }
    bool acquiring() const { return m_link.acquiring(); }

    // The port "Получить данные" opens: 0 until one is chosen; the main window sets the one
    // remembered from the last run.
    int portNumber() const { return m_link.portNumber(); }
    void setPortNumber(int portNumber) { m_link.setPortNumber(portNumber); }

    // "Получить данные": starts an acquisition and returns at once; acquisitionEnded tells
    // how it ended, also when it could not start.
    void start(const DensityAccess& densities, char decimalSeparator);
    // "Прервать": the running acquisition ends now and nothing more goes to the reader.
    void stop() { m_link.abortAcquisition(); }

    // The raw record of the last acquisition, ASCII with LF line ends.
    const std::string& transcript() const { return m_link.transcript(); }

    // The hidden "Инициализация": opens port 1. Returns the port's error.
    std::optional<std::string> openTestPort() { return m_link.openServicePort(); }
    // The hidden "тест": sends one command line when a port is open.
    std::optional<std::string> sendTestCommand(std::string_view text) { return m_link.sendServiceLine(text); }

signals:
    void logLineWritten(const QString& line);
    void connectionChanged(const quvo::ConnectionLabel& label);
    void controlsChanged(const quvo::AcquisitionControls& controls);
    // "Получено N из 96", the elapsed seconds and how long the reader has been silent.
    void progressChanged(const QString& text);
    // An acquisition has ended, however it ended.
    void acquisitionEnded(const quvo::AcquisitionResult& result);

private:
    void tick();

    UiThreadCalls m_calls;
    ReaderLink m_link{ComPortOpener(m_calls)};
    QTimer m_timer;
};

} // namespace quvo::gui
