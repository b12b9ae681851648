// The serial port on Windows: \\.\COMn opened exclusively for overlapped I/O, a read
// thread that waits on the port and on a stop event, writes that give up after a stall.
#include "platform/serial/com_port.h"
#include "platform/serial/serial_line.h"

#include <windows.h>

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

// An event handle closed with its owner.
class Event final {
public:
    explicit Event(bool manualReset) : m_handle(::CreateEventW(nullptr, manualReset, FALSE, nullptr)) {}
    ~Event()
    {
        if (m_handle)
            ::CloseHandle(m_handle);
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

} // namespace

// The overlapped steps on one port handle. Each kind of operation has its own OVERLAPPED
// and event: the read thread waits and reads while the user-interface thread writes.
class Win32SerialLine final : public SerialLine {
public:
    explicit Win32SerialLine(HANDLE port) : m_port(port)
    {
        m_waitDone.hEvent = m_waitEvent.get();
        m_readDone.hEvent = m_readEvent.get();
        m_writeDone.hEvent = m_writeEvent.get();
    }

    bool valid() const { return m_stop.get() && m_waitEvent.get() && m_readEvent.get() && m_writeEvent.get(); }
    void requestStop() { ::SetEvent(m_stop.get()); }

    Wake waitForEvent(std::uint32_t& mask) override
    {
        if (::WaitForSingleObject(m_stop.get(), 0) == WAIT_OBJECT_0)
            return Wake::Stop;
        DWORD events = 0;
        ::ResetEvent(m_waitDone.hEvent);
        if (!::WaitCommEvent(m_port, &events, &m_waitDone)) {
            if (::GetLastError() != ERROR_IO_PENDING)
                return Wake::Failed;
            switch (waitOrStop(m_waitDone)) {
            case Wake::Stop: return Wake::Stop;
            case Wake::Failed: return Wake::Failed;
            case Wake::Event: break;
            }
            DWORD unused = 0;
            if (!::GetOverlappedResult(m_port, &m_waitDone, &unused, FALSE))
                return Wake::Failed;
        }
        mask = (events & EV_RXCHAR) ? kSerialEventReceived : 0;
        return Wake::Event;
    }

    std::optional<std::size_t> bytesWaiting() override
    {
        DWORD errors = 0;
        COMSTAT status{};
        if (!::ClearCommError(m_port, &errors, &status))
            return std::nullopt;
        return status.cbInQue;
    }

    std::optional<std::size_t> read(std::span<std::uint8_t> into) override
    {
        DWORD got = 0;
        ::ResetEvent(m_readDone.hEvent);
        if (!::ReadFile(m_port, into.data(), static_cast<DWORD>(into.size()), nullptr, &m_readDone)) {
            if (::GetLastError() != ERROR_IO_PENDING)
                return std::nullopt;
            if (waitOrStop(m_readDone) != Wake::Event)
                return std::nullopt;
        }
        if (!::GetOverlappedResult(m_port, &m_readDone, &got, FALSE))
            return std::nullopt;
        return got;
    }

    WriteState startWrite(std::span<const std::uint8_t> bytes, std::size_t& written) override
    {
        ::ResetEvent(m_writeDone.hEvent);
        if (!::WriteFile(m_port, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &m_writeDone))
            return ::GetLastError() == ERROR_IO_PENDING ? WriteState::Pending : WriteState::Failed;
        return writeResult(written);
    }

    WriteState waitForWrite(std::chrono::milliseconds limit, std::size_t& written) override
    {
        switch (::WaitForSingleObject(m_writeDone.hEvent, static_cast<DWORD>(limit.count()))) {
        case WAIT_OBJECT_0: return writeResult(written);
        case WAIT_TIMEOUT: return WriteState::Pending;
        default: return WriteState::Failed;
        }
    }

    void cancelWrite() override
    {
        ::CancelIoEx(m_port, &m_writeDone);
        DWORD unused = 0;
        ::GetOverlappedResult(m_port, &m_writeDone, &unused, TRUE);
    }

private:
    // Waits for the operation or the stop request; a stopped operation is cancelled and
    // waited for, so that the system never writes into a buffer that is gone.
    Wake waitOrStop(OVERLAPPED& operation)
    {
        const HANDLE waits[2] = {m_stop.get(), operation.hEvent};
        const DWORD which = ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (which == WAIT_OBJECT_0 + 1)
            return Wake::Event;
        ::CancelIoEx(m_port, &operation);
        DWORD unused = 0;
        ::GetOverlappedResult(m_port, &operation, &unused, TRUE);
        return which == WAIT_OBJECT_0 ? Wake::Stop : Wake::Failed;
    }

    WriteState writeResult(std::size_t& written)
    {
        DWORD count = 0;
        if (!::GetOverlappedResult(m_port, &m_writeDone, &count, FALSE))
            return WriteState::Failed;
        written = count;
        return WriteState::Done;
    }

    HANDLE m_port;
    Event m_stop{true};
    Event m_waitEvent{true};
    Event m_readEvent{true};
    Event m_writeEvent{true};
    OVERLAPPED m_waitDone{};
    OVERLAPPED m_readDone{};
    OVERLAPPED m_writeDone{};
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
    m_handle = ::CreateFileW(wideDevice.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED, nullptr);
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
        // A read returns at once with what is waiting: the thread reads only after an
        // event and only what the queue holds. Writes are timed by the write itself.
        COMMTIMEOUTS timeouts{};
        timeouts.ReadIntervalTimeout = MAXDWORD;
        if (!::SetCommTimeouts(m_handle, &timeouts) || !::SetCommMask(m_handle, EV_RXCHAR))
            throw SerialPortError("Error setting port " + m_portName + " state");
        if (!::PurgeComm(m_handle, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR))
            throw SerialPortError("Error purging port " + m_portName);
        m_line = std::make_unique<Win32SerialLine>(m_handle);
        if (!m_line->valid())
            throw SerialPortError("Error creating read event");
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
