#include "gui/reader/calls_on_event_loop.h"

#include "gui/widgets/command_guard.h"

#include <QObject>

namespace quvo::gui {

void RunCallsOnEventLoop(UiThreadCalls& calls, QObject* context)
{
    // Called on the read thread: only post, the calls themselves run on context's thread.
    calls.setWakeUp([&calls, context] {
        QMetaObject::invokeMethod(
            context, [&calls] { RunCommand(nullptr, [&calls] { calls.runPending(); }); }, Qt::QueuedConnection);
    });
}

} // namespace quvo::gui
