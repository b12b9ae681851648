#include "gui/reader/reader_link_host.h"

#include "gui/reader/qt_event_pump.h"
#include "platform/locale/system_locale.h"

namespace quvo::gui {

ReaderLinkHost::ReaderLinkHost()
{
    RunCallsOnEventLoop(m_calls, this);
    m_link.timeText = LongTimeNow;
    m_link.view.appendLog = [this](const std::string& line) { emit logLineWritten(QString::fromStdString(line)); };
    m_link.view.showConnection = [this](const ConnectionLabel& label) { emit connectionChanged(label); };
    m_link.view.showControls = [this](const AcquisitionControls& controls) { emit controlsChanged(controls); };
}

ReaderLinkHost::~ReaderLinkHost()
{
    // The read thread may be posting a wake-up to this object; it must be joined first.
    m_link.ReaderPort.reset();
    m_calls.setWakeUp({});
}

AcquisitionResult ReaderLinkHost::acquire(const DensityAccess& densities, char decimalSeparator)
{
    if (m_link.acquiring())
        return {AcquisitionEnd::AlreadyRunning, {}};
    struct Ended {
        ReaderLinkHost& host;
        ~Ended() { emit host.acquisitionEnded(); }
    } ended{*this};
    QtEventPump pump(m_calls);
    return m_link.GoClick(pump, densities, decimalSeparator);
}

} // namespace quvo::gui
