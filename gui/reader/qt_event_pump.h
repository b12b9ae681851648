#pragma once

#include "core/reader/event_pump.h"
#include "platform/serial/ui_thread_calls.h"

class QObject;

namespace quvo::gui {

// The acquisition's pump in the desktop program: a pass processes the pending window events
// and the reader's handed-over blocks, and returns at once; a sleep blocks the windows.
class QtEventPump final : public EventPump {
public:
    explicit QtEventPump(UiThreadCalls& calls) : m_calls(calls) {}

    void processPending() override;
    void sleep(int milliseconds) override;

private:
    UiThreadCalls& m_calls;
};

// Makes every call posted to calls run from the Qt event loop of context's thread, so that
// blocks also arrive between acquisitions (the hidden "Инициализация"). Every worker that
// posts to calls must be gone before context is destroyed.
void RunCallsOnEventLoop(UiThreadCalls& calls, QObject* context);

} // namespace quvo::gui
