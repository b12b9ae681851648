#include "gui/reader/reader_link_host.h"

#include "gui/reader/calls_on_event_loop.h"
#include "platform/locale/system_locale.h"

#include <chrono>

namespace quvo::gui {
namespace {

// The exchange's pauses are hundreds of milliseconds; a tick this often keeps them to a few
// percent and the progress current, at a cost the process does not notice.
constexpr std::chrono::milliseconds kTick{50};

QString ProgressText(const ExchangeProgress& progress)
{
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    QString text = QString::fromStdString(ReadingsProgressText(progress)) +
                   QStringLiteral(", %1 с").arg(duration_cast<seconds>(progress.elapsed).count());
    if (const auto silent = duration_cast<seconds>(progress.silent).count(); silent >= 1)
        text += QStringLiteral(", ридер молчит %1 с").arg(silent);
    return text;
}

} // namespace

ReaderLinkHost::ReaderLinkHost()
{
    RunCallsOnEventLoop(m_calls, this);
    m_link.timeText = LongTimeNow;
    m_link.view.appendLog = [this](const std::string& line) { emit logLineWritten(QString::fromStdString(line)); };
    m_link.view.showConnection = [this](const ConnectionLabel& label) { emit connectionChanged(label); };
    m_link.view.showControls = [this](const AcquisitionControls& controls) { emit controlsChanged(controls); };
    m_link.view.acquisitionEnded = [this](const AcquisitionResult& result) {
        m_timer.stop();
        emit acquisitionEnded(result);
    };
    m_timer.setInterval(kTick);
    connect(&m_timer, &QTimer::timeout, this, &ReaderLinkHost::tick);
}

ReaderLinkHost::~ReaderLinkHost()
{
    m_timer.stop();
    // The read thread may be posting a wake-up to this object; it must be joined first.
    m_link.closePort();
    m_calls.setWakeUp({});
}

void ReaderLinkHost::start(const DensityAccess& densities, char decimalSeparator)
{
    if (const auto ended = m_link.startAcquisition(densities, decimalSeparator)) {
        emit acquisitionEnded(*ended);
        return;
    }
    emit progressChanged(ProgressText(m_link.progress()));
    m_timer.start();
}

void ReaderLinkHost::tick()
{
    m_link.advance();
    if (m_link.acquiring())
        emit progressChanged(ProgressText(m_link.progress()));
}

} // namespace quvo::gui
