#pragma once

#include "core/reader/event_pump.h"
#include "platform/serial/ui_thread_calls.h"

namespace quvo {

// The pump of a program without windows: the handed-over calls are its only events.
class CallsPump : public EventPump {
public:
    explicit CallsPump(UiThreadCalls& calls) : m_calls(calls) {}

    // Runs the pending calls; when there were none, waits a moment for one instead of
    // returning at once, so that a wait loop around it does not keep a processor busy.
    void processPending() override;
    void sleep(int milliseconds) override;

protected:
    UiThreadCalls& calls() { return m_calls; }

private:
    UiThreadCalls& m_calls;
};

} // namespace quvo
