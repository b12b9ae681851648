#pragma once

#include "reader/ui_thread_calls.h"

namespace quvo {

// What the acquisition needs of the user-interface thread's event loop.
class EventPump {
public:
    virtual ~EventPump() = default;

    // Processes what is pending now: window events in the desktop program, and the calls
    // handed over by worker threads (UiThreadCalls::runPending), which is when the reader's
    // answers are delivered.
    virtual void processPending() = 0;

    // Blocks the user-interface thread; nothing is delivered meanwhile.
    virtual void sleep(int milliseconds) = 0;
};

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
