#include "platform/serial/ui_thread_calls.h"

#include <algorithm>

namespace quvo {

void UiThreadCalls::setWakeUp(std::function<void()> wakeUp)
{
    const std::lock_guard lock(m_mutex);
    m_wakeUp = std::move(wakeUp);
}

UiThreadCalls::Channel UiThreadCalls::openChannel()
{
    const std::lock_guard lock(m_mutex);
    const Channel channel = m_nextChannel++;
    m_openChannels.insert(channel);
    return channel;
}

void UiThreadCalls::closeChannel(Channel channel)
{
    const std::lock_guard lock(m_mutex);
    m_openChannels.erase(channel);
    for (auto& call : m_pending)
        if (call->channel == channel)
            call->state = CallState::Cancelled;
    std::erase_if(m_pending, [channel](const auto& call) { return call->channel == channel; });
    // Closed from inside one of its own calls: release the worker now, or joining it
    // would wait for a call that cannot finish before the join returns.
    for (auto& call : m_running)
        if (call->channel == channel)
            call->state = CallState::Cancelled;
    m_callDone.notify_all();
}

bool UiThreadCalls::call(Channel channel, std::function<void()> function)
{
    auto call = std::make_shared<Call>(Call{channel, std::move(function), CallState::Pending});
    std::function<void()> wakeUp;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_openChannels.contains(channel))
            return false;
        m_pending.push_back(call);
        wakeUp = m_wakeUp;
    }
    m_callPosted.notify_all();
    if (wakeUp)
        wakeUp();

    std::unique_lock lock(m_mutex);
    m_callDone.wait(lock, [&] { return call->state == CallState::Done || call->state == CallState::Cancelled; });
    return call->state == CallState::Done;
}

std::size_t UiThreadCalls::runPending()
{
    std::size_t count = 0;
    // Only the calls pending now: a call that posts further work does not keep us here.
    std::size_t budget;
    {
        const std::lock_guard lock(m_mutex);
        budget = m_pending.size();
    }
    while (count < budget) {
        std::shared_ptr<Call> call;
        {
            const std::lock_guard lock(m_mutex);
            if (m_pending.empty())
                break;
            call = m_pending.front();
            m_pending.pop_front();
            call->state = CallState::Running;
            m_running.push_back(call);
        }
        const auto finish = [&] {
            {
                const std::lock_guard lock(m_mutex);
                if (call->state == CallState::Running)
                    call->state = CallState::Done;
                std::erase(m_running, call);
            }
            m_callDone.notify_all();
        };
        // The worker stays blocked while this runs, so the call may read its data freely.
        try {
            call->function();
        } catch (...) {
            finish();
            throw;
        }
        finish();
        ++count;
    }
    return count;
}

bool UiThreadCalls::waitForPending(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_callPosted.wait_for(lock, timeout, [&] { return !m_pending.empty(); });
}

std::size_t UiThreadCalls::pendingCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_pending.size();
}

} // namespace quvo
