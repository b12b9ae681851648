/*
 * Tests ComPort against a pseudo-terminal that the fixture links into a test folder under the name
 * of COM3. Each test opens the port on it, then checks the line settings the port applies, that
 * written bytes reach the pty unchanged, and how received bytes arrive. The read thread queues
 * blocks in UiThreadCalls, and they reach onReceive only when the test pumps those calls, on the
 * test's own thread. Received records each block and the thread it came on. Further cases destroy
 * the port from inside its handler, with a delivery pending or while idle, close the other end,
 * and check the message for each port that cannot be opened.
 */
#include "platform/serial/com_port.h"

#include "tests/support/reader_test_support.h"

#include <fstream>
#include <thread>
#include <termios.h>

namespace quvo {
namespace {

using test::Bytes;
using test::Pty;
using test::PumpUntil;

// Collects what the port delivers, with the thread each block came on.
struct Received {
    // One entry per handler call, in call order; threads runs parallel to it.
    std::vector<std::string> blocks;
    std::vector<std::thread::id> threads;

    std::string all() const
    {
        std::string bytes;
        for (const auto& block : blocks)
            bytes += block;
        return bytes;
    }

    ReceivedBytesHandler handler()
    {
        // The handler captures this, so Received must outlive the port's deliveries, which is why
        // tests declare it before the port or in the same scope.
        return [this](std::span<const std::uint8_t> block) {
            blocks.emplace_back(block.begin(), block.end());
            threads.push_back(std::this_thread::get_id());
        };
    }
};

class ComPortTest : public test::SerialFolderTest {
protected:
    static constexpr int kPort = 3;

    void SetUp() override
    {
        SerialFolderTest::SetUp();
        // linkPort makes the device of port 3 lead to the pty, so the port opens the pty as COM3.
        linkPort(kPort, pty.path());
    }

    Pty pty;
    // The queue through which the read thread hands blocks over; nothing is delivered until the
    // test runs what is pending.
    UiThreadCalls calls;
};

TEST_F(ComPortTest, SetsTheLineAndKeepsFlowControl)
{
    // Puts the terminal into settings ComPort has to change (38400 baud, 7 bits, odd parity, two
    // stop bits, line editing, echo, CR and NL translation) alongside settings it must keep
    // (XON/XOFF and their characters).
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.terminal(), &before), 0);
    cfsetispeed(&before, B38400);
    cfsetospeed(&before, B38400);
    before.c_cflag = (before.c_cflag & ~CSIZE) | CS7 | PARENB | PARODD | CSTOPB;
    before.c_iflag |= IXON | IXOFF | ICRNL;
    before.c_lflag |= ICANON | ECHO;
    before.c_oflag |= OPOST | ONLCR;
    // Start and stop characters unlike the defaults, so kept ones can be told from reset ones.
    before.c_cc[VSTART] = 0x07;
    before.c_cc[VSTOP] = 0x08;
    ASSERT_EQ(::tcsetattr(pty.terminal(), TCSANOW, &before), 0);
    // Reads the settings back, so the comparison below is against what the terminal actually took.
    ASSERT_EQ(::tcgetattr(pty.terminal(), &before), 0);

    ComPort port(kPort, 9600, calls);
    EXPECT_EQ(port.portName(), "COM3");

    termios after{};
    ASSERT_EQ(::tcgetattr(pty.terminal(), &after), 0);
    EXPECT_EQ(cfgetispeed(&after), B9600);
    EXPECT_EQ(cfgetospeed(&after), B9600);
    EXPECT_EQ(after.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(after.c_cflag & PARENB, 0u);
    EXPECT_EQ(after.c_cflag & CSTOPB, 0u);
    // Flow control, its characters and the rest of the control flags stay as they were.
    EXPECT_EQ(after.c_iflag & (IXON | IXOFF | IXANY), before.c_iflag & (IXON | IXOFF | IXANY));
    // Every control flag except size, parity, stop bits and speed is the same as before the open.
    EXPECT_EQ(after.c_cflag & ~(CSIZE | PARENB | CSTOPB | CBAUD), before.c_cflag & ~(CSIZE | PARENB | CSTOPB | CBAUD));
    EXPECT_EQ(after.c_cc[VSTART], 0x07);
    EXPECT_EQ(after.c_cc[VSTOP], 0x08);
    // No line editing, echo or translation: the bytes pass as they are.
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(after.c_iflag & (ICRNL | INLCR | IGNCR), 0u);
    EXPECT_EQ(after.c_oflag & OPOST, 0u);
}

TEST_F(ComPortTest, WritesExactlyTheBytes)
{
    ComPort port(kPort, 9600, calls);
    port.write(std::string_view("E\n\r"));
    EXPECT_EQ(pty.receive(3), "E\n\r");

    // More than the terminal's buffer takes at once: the write finishes without losing
    // bytes while the other end reads.
    std::string large;
    // 20000 bytes cycling through 43 characters; the fixed pattern lets the comparison catch lost
    // or reordered bytes.
    for (int i = 0; i < 20000; ++i)
        large += static_cast<char>('0' + i % 43);
    std::string got;
    // The pty is read on another thread while the port writes, otherwise the write would stall
    // once the terminal's buffer filled.
    std::thread reader([&] { got = pty.receive(large.size()); });
    port.write(large);
    reader.join();
    EXPECT_EQ(got.size(), large.size());
    EXPECT_EQ(got, large);
}

TEST_F(ComPortTest, DeliversBlocksInOrderOnTheThreadThatPumps)
{
    ComPort port(kPort, 9600, calls);
    Received received;
    port.onReceive = received.handler();

    // Sent one at a time, each delivered in full before the next goes out.
    const std::string messages[] = {"0\r\nOK\r\n", "OK\r\n", "\n 0.123 0.456", "\r\nOK\r\n"};
    std::string sent;
    for (const auto& message : messages) {
        pty.send(message);
        sent += message;
        // Pumps until the total received equals everything sent so far.
        ASSERT_TRUE(PumpUntil(calls, [&] { return received.all().size() == sent.size(); }));
    }
    EXPECT_EQ(received.all(), sent);
    // Each piece is what was waiting, never more than arrived: nothing of a later message
    // rides along with an earlier one.
    EXPECT_GE(received.blocks.size(), std::size(messages));
    // Every block came on the thread that ran the pending calls, that is the test's own.
    for (const auto& id : received.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(ComPortTest, SplitsWhatExceedsOneReadWithoutLoss)
{
    ComPort port(kPort, 9600, calls);
    Received received;
    port.onReceive = received.handler();

    // Printable bytes: the terminal's own flow control (kept as it was) takes XON and XOFF.
    std::string sent;
    // 1000 bytes from ' ' up to 'x', all of them printable.
    for (int i = 0; i < 1000; ++i)
        sent += static_cast<char>(' ' + i % 89);
    pty.send(sent);
    ASSERT_TRUE(PumpUntil(calls, [&] { return received.all().size() >= sent.size(); }));
    // Pumps 100 ms longer with a condition that never holds, so any extra delivery would show up
    // as surplus bytes.
    PumpUntil(calls, [] { return false; }, std::chrono::milliseconds(100)); // nothing more comes

    EXPECT_EQ(received.all(), sent);
    EXPECT_GE(received.blocks.size(), 4u);
    for (const auto& block : received.blocks) {
        EXPECT_GE(block.size(), 1u);
        // No block is empty or larger than the read thread's buffer.
        EXPECT_LE(block.size(), ComPortReadThread::kBufferSize);
    }
}

TEST_F(ComPortTest, DropsBlocksWhileNoHandlerIsSet)
{
    ComPort port(kPort, 9600, calls);
    pty.send("lost");
    // The read thread hands the block over; it is run and dropped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::size_t delivered = 0;
    // Waits up to 10 seconds for the first queued call and runs it; with no handler set, the block
    // is consumed and lost.
    while (delivered == 0 && std::chrono::steady_clock::now() < deadline) {
        calls.waitForPending(std::chrono::milliseconds(10));
        delivered += calls.runPending();
    }
    // Exactly one call carried "lost".
    ASSERT_EQ(delivered, 1u);

    Received received;
    port.onReceive = received.handler();
    pty.send("kept");
    ASSERT_TRUE(PumpUntil(calls, [&] { return received.all().size() >= 4; }));
    // Only bytes sent after the handler was set arrive.
    EXPECT_EQ(received.all(), "kept");
}

TEST_F(ComPortTest, RefusesASecondOpenOfTheSameDevice)
{
    // Kept on the heap so it can be closed halfway through the test.
    auto first = std::make_unique<ComPort>(kPort, 9600, calls);
    try {
        ComPort second(kPort, 9600, calls);
        FAIL() << "the second open succeeded";
    } catch (const SerialPortError& error) {
        // The message names the port and its device and says it is in use.
        EXPECT_EQ(error.what(), "Не удается открыть порт COM3 (" + ComPortDevice(kPort) + "): порт занят другой программой");
    }
    // The first one still works, and once it is gone the port opens again.
    first->write(std::string_view("Z\n\r"));
    EXPECT_EQ(pty.receive(3), "Z\n\r");
    first.reset();
    // Opening and at once destroying a temporary port shows the device is free again.
    EXPECT_NO_THROW(ComPort(kPort, 9600, calls));
}

TEST_F(ComPortTest, DestroyedFromInsideItsOwnHandler)
{
    // The reader link closes the port from the handler when an answer ends the acquisition.
    auto port = std::make_unique<ComPort>(kPort, 9600, calls);
    std::string got;
    port->onReceive = [&](std::span<const std::uint8_t> block) {
        got.assign(block.begin(), block.end());
        // Destroys the port while its own handler runs; this must return normally and leave
        // nothing queued.
        port.reset();
    };
    pty.send("OK\r\n");
    ASSERT_TRUE(PumpUntil(calls, [&] { return port == nullptr; }));
    EXPECT_FALSE(got.empty());
    EXPECT_EQ(calls.pendingCount(), 0u);
}

TEST_F(ComPortTest, DestroyedWhileItsThreadWaits)
{
    Received received;
    {
        ComPort port(kPort, 9600, calls);
        port.onReceive = received.handler();
    }
    // Sent after the port is gone, so no block may reach the handler.
    pty.send("late");
    PumpUntil(calls, [] { return false; }, std::chrono::milliseconds(100));
    EXPECT_TRUE(received.blocks.empty());
}

TEST_F(ComPortTest, DestroyedWhileADeliveryIsPending)
{
    Received received;
    {
        ComPort port(kPort, 9600, calls);
        port.onReceive = received.handler();
        pty.send("waiting");
        // The read thread now waits for us; we do not pump, we destroy.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits without running anything until the read thread's block is queued.
        while (calls.pendingCount() == 0 && std::chrono::steady_clock::now() < deadline)
            calls.waitForPending(std::chrono::milliseconds(10));
        ASSERT_EQ(calls.pendingCount(), 1u);
    }
    // Destroying the port withdraws its queued delivery: nothing is left to run and the handler is
    // never called.
    EXPECT_EQ(calls.pendingCount(), 0u);
    EXPECT_EQ(calls.runPending(), 0u);
    EXPECT_TRUE(received.blocks.empty());
}

TEST_F(ComPortTest, LineDroppedByTheOtherEnd)
{
    ComPort port(kPort, 9600, calls);
    Received received;
    port.onReceive = received.handler();
    pty.send("last");
    ASSERT_TRUE(PumpUntil(calls, [&] { return received.all() == "last"; }));
    // Closes the pty's master side, as a device going away would.
    pty.closeMaster();
    // The read thread ends without a word; writing then fails with the port's message.
    EXPECT_THROW(
        {
            try {
                port.write(std::string_view("X 0\n\r"));
            } catch (const SerialPortError& error) {
                // Writing to the dropped line fails with this message, and the exception is
                // rethrown for EXPECT_THROW.
                EXPECT_STREQ(error.what(), "Error writing port COM3");
                throw;
            }
        },
        SerialPortError);
}

// Ports that cannot be opened, each with its message.
struct OpenFailure {
    const char* name;
    std::uint32_t port;
    // "pty" and "file" are turned into the pty's path or a plain file inside the test.
    const char* linkTarget; // nullptr: no link
    std::int32_t baud;
    const char* message;
};

void PrintTo(const OpenFailure& failure, std::ostream* out) { *out << failure.name; }

class ComPortOpenFailureTest : public test::SerialFolderTest, public testing::WithParamInterface<OpenFailure> {};

TEST_P(ComPortOpenFailureTest, RaisesTheDescribedMessage)
{
    const OpenFailure& failure = GetParam();
    Pty pty;
    // With no target the port is left unlinked, so its device is missing.
    std::string target = failure.linkTarget ? failure.linkTarget : "";
    if (target == "pty")
        target = pty.path();
    if (target == "file") {
        target = path("plain-file");
        std::ofstream(target) << "not a terminal";
    }
    if (!target.empty())
        linkPort(static_cast<int>(failure.port), target);

    UiThreadCalls calls;
    try {
        ComPort port(failure.port, failure.baud, calls);
        FAIL() << "the port opened";
    } catch (const SerialPortError& error) {
        // "@" stands for the folder of the ports.
        std::string message = failure.message;
        // The first '@' in the expected message is replaced by the fixture's folder.
        if (const auto at = message.find('@'); at != std::string::npos)
            message.replace(at, 1, m_folder.string());
        EXPECT_EQ(error.what(), message);
    }
}

// Port 0 is refused even though linked; port 12 has no device; a regular file and a baud rate of
// 12345 both fail when the port state is set. Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Ports, ComPortOpenFailureTest,
    testing::Values(OpenFailure{"PortZeroHasNoDevice", 0, "pty", 9600, "Не удается открыть порт COM0: порт не выбран"},
                    OpenFailure{"MissingDevice", 12, nullptr, 9600,
                                "Не удается открыть порт COM12 (@/COM12): устройство не найдено"},
                    OpenFailure{"NotATerminal", 5, "file", 9600, "Error setting port COM5 state"},
                    OpenFailure{"UnknownBaudRate", 4, "pty", 12345, "Error setting port COM4 state"}),
    [](const testing::TestParamInfo<OpenFailure>& info) { return std::string(info.param.name); });

TEST(ComPortDevice, NamesTheDevice)
{
    // The variable's value is saved so it can be restored at the end.
    const char* previous = std::getenv("QUVO_SERIAL_DIR");
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::unsetenv("QUVO_SERIAL_DIR");
    // Without the variable, port n is /dev/ttyS(n-1), so 12 gives /dev/ttyS11, and port 0 has no
    // device.
    EXPECT_EQ(ComPortDevice(0), "");
    EXPECT_EQ(ComPortDevice(1), "/dev/ttyS0");
    EXPECT_EQ(ComPortDevice(12), "/dev/ttyS11");
    ::setenv("QUVO_SERIAL_DIR", "/tmp/ports", 1);
    // With the variable set, the device is that folder plus the port's COM name; port 0 still has
    // none.
    EXPECT_EQ(ComPortDevice(3), "/tmp/ports/COM3");
    EXPECT_EQ(ComPortDevice(0), "");
    if (saved)
        ::setenv("QUVO_SERIAL_DIR", saved->c_str(), 1);
    else
        ::unsetenv("QUVO_SERIAL_DIR");
    // The name is "COM" plus the number, even for 0.
    EXPECT_EQ(ComPortName(0), "COM0");
    EXPECT_EQ(ComPortName(12), "COM12");
}

} // namespace
} // namespace quvo
