#pragma once

#include "core/reader/acquisition.h"
#include "platform/serial/com_port.h"
#include "platform/serial/ui_thread_calls.h"

#include <QObject>

namespace quvo::gui {

// The program's one reader link with the hand-over from the ports' read threads. Its view
// is the log of Form5 and the reader controls of Ras. Owned by the frame.
class ReaderLinkHost final : public QObject {
    Q_OBJECT

public:
    ReaderLinkHost();
    // Closes an open port (and joins its read thread) before the hand-over goes.
    ~ReaderLinkHost() override;

    ReaderLink& link() { return m_link; }
    bool acquiring() const { return m_link.acquiring(); }

    // One acquisition, start to end, processing Qt events while it waits.
    AcquisitionResult acquire(const DensityAccess& densities, char decimalSeparator);

signals:
    // An acquisition has returned, however it ended.
    void acquisitionEnded();

private:
    UiThreadCalls m_calls;
    ReaderLink m_link{ComPortOpener(m_calls)};
};

} // namespace quvo::gui
