/*
 * Tests UiThreadCalls, where a worker thread's call() blocks until the pumping thread runs the
 * queued function through runPending(), or until the call's channel is closed. Each test starts
 * worker threads and waits until pendingCount() shows their calls queued. It then pumps or closes
 * channels on the test thread and joins the workers. The cases covered are where the call runs,
 * whether the workers are released, and what call() returns.
 */
#include "platform/serial/ui_thread_calls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace quvo {
namespace {

using namespace std::chrono_literals;

// Returns only once at least count calls are queued; the count is checked again after each bounded
// wait, so a worker that has not queued yet is still waited for.
void WaitUntilPending(UiThreadCalls& calls, std::size_t count)
{
    while (calls.pendingCount() < count)
        calls.waitForPending(10ms);
}

TEST(UiThreadCalls, RunsTheCallOnThePumpingThreadWhileTheWorkerWaits)
{
    UiThreadCalls calls;
    std::atomic<int> wakeUps = 0;
    calls.setWakeUp([&] { ++wakeUps; });
    const auto channel = calls.openChannel();
    std::thread::id ranOn;
    bool returned = false;
    // call() keeps the worker blocked until the test thread runs the function, then returns true.
    std::thread worker([&] { returned = calls.call(channel, [&] { ranOn = std::this_thread::get_id(); }); });

    WaitUntilPending(calls, 1);
    EXPECT_EQ(calls.runPending(), 1u);
    worker.join();
    EXPECT_EQ(wakeUps, 1);
    EXPECT_TRUE(returned);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(UiThreadCalls, ClosingTheChannelReleasesTheWorkerWithoutRunningTheCall)
{
    UiThreadCalls calls;
    const auto closing = calls.openChannel();
    const auto other = calls.openChannel();
    bool ranClosing = false;
    bool ranOther = false;
    bool returned = true;
    std::thread worker([&] { returned = calls.call(closing, [&] { ranClosing = true; }); });
    std::thread otherWorker([&] { calls.call(other, [&] { ranOther = true; }); });
    WaitUntilPending(calls, 2);

    calls.closeChannel(closing);
    worker.join();
    // The worker is released with false by the close alone, before any pumping.
    EXPECT_FALSE(returned);
    // Only the open channel's call is still queued, so exactly one runs.
    EXPECT_EQ(calls.runPending(), 1u);
    otherWorker.join();
    EXPECT_FALSE(ranClosing);
    EXPECT_TRUE(ranOther);
    // A closed channel takes no more calls.
    EXPECT_FALSE(calls.call(closing, [&] { ranClosing = true; }));
    EXPECT_FALSE(ranClosing);
}

TEST(UiThreadCalls, ACallThatThrowsStillReleasesItsWorker)
{
    UiThreadCalls calls;
    const auto channel = calls.openChannel();
    bool returned = false;
    std::thread worker([&] { returned = calls.call(channel, [] { throw std::runtime_error("handler failed"); }); });
    WaitUntilPending(calls, 1);
    // The exception reaches the pumping thread, yet the worker is still released and reports true.
    EXPECT_THROW(calls.runPending(), std::runtime_error);
    worker.join();
    EXPECT_TRUE(returned);
}

TEST(UiThreadCalls, ClosedFromInsideItsOwnCall)
{
    UiThreadCalls calls;
    const auto channel = calls.openChannel();
    bool returned = true;
    std::thread worker;
    bool joinedInside = false;
    worker = std::thread([&] { returned = calls.call(channel, [&] {
        // An owner going away inside the call: the worker must be free to be joined.
        calls.closeChannel(channel);
        // Joining here would deadlock if closeChannel had not already released the worker; the
        // worker then returns false even though its function ran.
        worker.join();
        joinedInside = true;
    }); });
    WaitUntilPending(calls, 1);
    EXPECT_EQ(calls.runPending(), 1u);
    EXPECT_TRUE(joinedInside);
    EXPECT_FALSE(returned);
}

} // namespace
} // namespace quvo
