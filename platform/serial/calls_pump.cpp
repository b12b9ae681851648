/*
 * Drives a headless event pump by running calls handed over from worker threads, idling briefly
 * when none are pending.
 */
#include "platform/serial/calls_pump.h"

#include <thread>

namespace quvo {
namespace {

constexpr std::chrono::milliseconds kIdleWait{5};

} // namespace

void CallsPump::processPending()
{
    // Waits only when nothing ran: a call posted within the 5 ms runs at once, otherwise this
    // returns having run none.
    if (m_calls.runPending() == 0 && m_calls.waitForPending(kIdleWait))
        m_calls.runPending();
}

void CallsPump::sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace quvo
