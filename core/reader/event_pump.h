#pragma once

namespace quvo {

// What the acquisition needs of the user-interface thread's event loop.
class EventPump {
public:
    virtual ~EventPump() = default;

    // Processes what is pending now: window events in the desktop program, and the calls
    // handed over by the port's read thread, which is when the reader's
    // answers are delivered.
    virtual void processPending() = 0;

    // Blocks the user-interface thread; nothing is delivered meanwhile.
    virtual void sleep(int milliseconds) = 0;
};

} // namespace quvo
