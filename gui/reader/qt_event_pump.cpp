#include "gui/reader/qt_event_pump.h"

#include "gui/widgets/command_guard.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

namespace quvo::gui {

void QtEventPump::processPending()
{
    QCoreApplication::processEvents();
    // Blocks posted since the events were taken need not wait for the next pass.
    m_calls.runPending();
}

void QtEventPump::sleep(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void RunCallsOnEventLoop(UiThreadCalls& calls, QObject* context)
{
    // Called on the read thread: only post, the calls themselves run on context's thread.
    calls.setWakeUp([&calls, context] {
        QMetaObject::invokeMethod(
            context, [&calls] { RunCommand(nullptr, [&calls] { calls.runPending(); }); }, Qt::QueuedConnection);
    });
}

} // namespace quvo::gui
