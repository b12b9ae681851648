#include "gui/reader/reader_link_host.h"

#include "gui/program_windows.h"
#include "gui/ras_window.h"
#include "gui/log_window.h"
#include "gui/reader/qt_event_pump.h"
#include "platform/locale/system_locale.h"

namespace quvo::gui {

ReaderLinkHost::ReaderLinkHost()
{
    RunCallsOnEventLoop(m_calls, this);
    m_link.timeText = LongTimeNow;
    m_link.view.appendLog = [](const std::string& line) {
        if (auto* log = Windows().Form5)
            log->appendLine(QString::fromStdString(line));
    };
    m_link.view.showConnection = [](const ConnectionLabel& label) {
        if (auto* ras = Windows().Ras)
            ras->showConnection(label);
    };
    m_link.view.showControls = [](const AcquisitionControls& controls) {
        if (auto* ras = Windows().Ras)
            ras->showAcquisitionControls(controls);
    };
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
