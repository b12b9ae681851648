// The serial port on Windows: \\.\COMn opened exclusively, a read thread that waits with
// timed reads and checks for the stop request between them, writes that give up after a
// stall.
#include "platform/serial/com_port.h"
#include "platform/serial/serial_line.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>

namespace quvo {
namespace {

// A write whose bytes the driver does not take for this long (flow control holding the
// line, a dead device) fails instead of hanging the user-interface thread.
constexpr std::chrono::milliseconds kWriteStall{2000};

bool IsKnownRate(std::int32_t baudRate)
{
    static constexpr std::int32_t kRates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    for (const std::int32_t rate : kRates)
        if (rate == baudRate)
            return true;
    return false;
}

} // namespace

// The steps on one port handle, opened for synchronous I/O. The read thread waits for
// received bytes with a read itself: the port's timeouts (the documented MAXDWORD,
// MAXDWORD, constant setting) make a read return as soon as any byte is there, or after
// kReadWait with none, so a silent line costs a wake-up every kReadWait and nothing in
// between. The bytes such a read brings are held and handed out by bytesWaiting() and
// read(). A write returns when the driver took the bytes, or after the port's write
// timeout (kWriteStall) with fewer: a line held by flow control fails the write.
//
// An overlapped design (a wait on the port's event mask, overlapped reads and writes)
// would do the same on Windows, but Wine completes neither the wait nor a read on a
// pseudo-terminal, and reports an overlapped write as writing nothing; these synchronous
// steps work on both. Wine returns a timed read's bytes only when its time is up, which
// kReadWait keeps short.
class Win32SerialLine final : public SerialLine {
public:
    static constexpr DWORD kReadWait = 50;

    explicit Win32SerialLine(HANDLE port) : m_port(port) {}

    void requestStop() { m_stop = true; }

    Wake waitForEvent(std::uint32_t& mask) override
    {
        for (;;) {
            if (m_stop)
                return Wake::Stop;
            const auto got = readIntoHeld();
            if (!got)
                return m_stop ? Wake::Stop : Wake::Failed;
            if (*got > 0) {
                mask = kSerialEventReceived;
                return Wake::Event;
            }
        }
    }

    std::optional<std::size_t> bytesWaiting() override
    {
        // Clears a line error that would otherwise stop every later read.
        DWORD errors = 0;
        COMSTAT status{};
        if (!::ClearCommError(m_port, &errors, &status))
            return std::nullopt;
        return m_heldEnd - m_heldBegin;
    }

    std::optional<std::size_t> read(std::span<std::uint8_t> into) override
    {
        const std::size_t count = std::min(into.size(), m_heldEnd - m_heldBegin);
        std::copy_n(m_held.begin() + static_cast<std::ptrdiff_t>(m_heldBegin), count, into.begin());
        m_heldBegin += count;
        return count;
    }

    WriteState startWrite(std::span<const std::uint8_t> bytes, std::size_t& written) override
    {
        DWORD count = 0;
        if (!::WriteFile(m_port, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr))
            return WriteState::Failed;
        written = count;
        return WriteState::Done;
    }

    // A synchronous write is never pending.
    WriteState waitForWrite(std::chrono::milliseconds, std::size_t&) override { return WriteState::Failed; }
    void cancelWrite() override {}

private:
    // One timed read into the held bytes (those handed out already are gone): how many
    // came, 0 when the wait ran out; none on a failure.
    std::optional<std::size_t> readIntoHeld()
    {
        m_heldBegin = m_heldEnd = 0;
        DWORD got = 0;
        if (!::ReadFile(m_port, m_held.data(), static_cast<DWORD>(m_held.size()), &got, nullptr))
            return std::nullopt;
        m_heldEnd = got;
        return got;
    }

    HANDLE m_port;
    std::atomic<bool> m_stop{false};
    std::array<std::uint8_t, 4096> m_held{};
    std::size_t m_heldBegin = 0;
    std::size_t m_heldEnd = 0;
};

std::string ComPortDevice(std::uint32_t portNumber)
{
    if (portNumber == 0)
        return {};
    return "\\\\.\\" + ComPortName(portNumber);
}

ComPort::ComPort(std::uint32_t portNumber, std::int32_t baudRate, UiThreadCalls& uiThread)
    : m_portName(ComPortName(portNumber)), m_uiThread(uiThread)
{
    const std::string device = ComPortDevice(portNumber);
    if (device.empty())
        throw SerialPortError(PortOpenErrorText(m_portName, {}, kPortNotChosen));
    // No sharing: a second open, by us or by another program, fails while we hold it.
    const std::wstring wideDevice(device.begin(), device.end()); // ASCII only
    m_handle = ::CreateFileW(wideDevice.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        m_handle = nullptr;
        // Windows says "access denied" for a port another program holds.
        const std::string reason = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? std::string(kPortNotFound)
            : error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION                     ? std::string(kPortBusy)
                                                                                : "код ошибки Windows " + std::to_string(error);
        throw SerialPortError(PortOpenErrorText(m_portName, {}, reason));
    }

    try {
        // Only the speed and the frame change; flow control and the modem lines stay as
        // the driver had them.
        DCB state{};
        state.DCBlength = sizeof state;
        if (!::GetCommState(m_handle, &state) || !IsKnownRate(baudRate))
            throw SerialPortError("Error setting port " + m_portName + " state");
        state.BaudRate = static_cast<DWORD>(baudRate);
        state.ByteSize = 8;
        state.Parity = NOPARITY;
        state.StopBits = ONESTOPBIT;
        if (!::SetCommState(m_handle, &state))
            throw SerialPortError("Error setting port " + m_portName + " state");
        // A read returns as soon as bytes are there, or after kReadWait with none (the
        // read thread's wait); a write gives up after kWriteStall.
        COMMTIMEOUTS timeouts{};
        timeouts.ReadIntervalTimeout = MAXDWORD;
        timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
        timeouts.ReadTotalTimeoutConstant = Win32SerialLine::kReadWait;
        timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(kWriteStall.count());
        if (!::SetCommTimeouts(m_handle, &timeouts))
            throw SerialPortError("Error setting port " + m_portName + " state");
        if (!::PurgeComm(m_handle, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR))
            throw SerialPortError("Error purging port " + m_portName);
        m_line = std::make_unique<Win32SerialLine>(m_handle);
        m_readThread = std::make_unique<ComPortReadThread>(*this);
    } catch (...) {
        m_line.reset();
        ::CloseHandle(m_handle);
        throw;
    }
}

ComPort::~ComPort()
{
    m_readThread.reset();
    m_line.reset();
    ::CloseHandle(m_handle);
}

void ComPort::write(std::span<const std::uint8_t> bytes)
{
    if (!WriteAllWithinStallLimit(*m_line, bytes, kWriteStall))
        throw SerialPortError("Error writing port " + m_portName);
}

ComPortReadThread::ComPortReadThread(ComPort& port)
    : m_port(port), m_channel(port.m_uiThread.openChannel())
{
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        port.m_uiThread.closeChannel(m_channel);
        throw SerialPortError("Error creating read thread");
    }
}

ComPortReadThread::~ComPortReadThread()
{
    m_stop = true;
    // Releases the thread if it waits for the user-interface thread (which is us), and
    // drops its piece: the handler is not called any more.
    m_port.m_uiThread.closeChannel(m_channel);
    m_port.m_line->requestStop();
    m_thread.join();
}

void ComPortReadThread::run()
{
    RunSerialReadLoop(*m_port.m_line, m_buffer, [this](std::size_t count) {
        if (m_stop)
            return false;
        m_bytesRead = count;
        return m_port.m_uiThread.call(m_channel, [this] { deliver(); });
    });
}

} // namespace quvo
