#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace quvo {

// The synchronised hand-over from a worker thread to the user-interface thread: the worker
// posts a call and waits until the user-interface thread has run it, or until its channel
// is closed. The user-interface side runs pending calls whenever its event pump processes
// events (runPending); a desktop program wakes its event loop through setWakeUp.
//
// Every worker talks through its own channel, so that the owner of a worker can close the
// channel from the user-interface thread without deadlock even while the worker is blocked
// in call(): the worker is released with "cancelled" and the call never runs.
class UiThreadCalls final {
public:
    using Channel = std::uint64_t;

    UiThreadCalls() = default;
    UiThreadCalls(const UiThreadCalls&) = delete;
    UiThreadCalls& operator=(const UiThreadCalls&) = delete;

    // Any thread. Called after a call has been posted; it must not run calls itself, only
    // make the user-interface thread call runPending soon (e.g. post an event).
    void setWakeUp(std::function<void()> wakeUp);

    Channel openChannel();
    // User-interface thread. Drops the channel's pending calls and refuses new ones;
    // a worker waiting in call() returns false.
    void closeChannel(Channel channel);

    // Worker thread. Runs function on the user-interface thread and returns true once it
    // has run; returns false without running it when the channel is or gets closed.
    bool call(Channel channel, std::function<void()> function);

    // User-interface thread. Runs the calls pending now, in the order they were posted,
    // and returns how many ran.
    std::size_t runPending();

    // User-interface thread. Waits at most timeout for a call to be posted; true when one
    // is pending. Lets a headless pump idle instead of spinning.
    bool waitForPending(std::chrono::milliseconds timeout);

    std::size_t pendingCount() const;

private:
    enum class CallState { Pending, Running, Done, Cancelled };
    struct Call {
        Channel channel = 0;
        std::function<void()> function;
        CallState state = CallState::Pending;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_callDone;   // workers wait here
    std::condition_variable m_callPosted; // waitForPending waits here
    std::deque<std::shared_ptr<Call>> m_pending;
    std::vector<std::shared_ptr<Call>> m_running; // nested when a call runs the pump again
    std::set<Channel> m_openChannels;
    Channel m_nextChannel = 1;
    std::function<void()> m_wakeUp;
};

} // namespace quvo
