#pragma once

#include "platform/serial/ui_thread_calls.h"

class QObject;

namespace quvo::gui {

// Makes every call posted to calls run from the Qt event loop of context's thread: that is
// how the port's read thread hands received bytes to the reader link. Every worker that
// posts to calls must be gone before context is destroyed.
void RunCallsOnEventLoop(UiThreadCalls& calls, QObject* context);

} // namespace quvo::gui
