#include "platform/serial/com_port.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace quvo {
namespace {

// A write whose bytes the driver does not take for this long (flow control holding the
// line, a dead device) fails instead of hanging the user-interface thread.
constexpr int kWriteStallMs = 2000;

bool SpeedOf(std::int32_t baudRate, speed_t& speed)
{
    struct Rate { std::int32_t baud; speed_t speed; };
    static constexpr Rate kRates[] = {
        {110, B110}, {300, B300}, {600, B600}, {1200, B1200}, {2400, B2400}, {4800, B4800},
        {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
    };
    for (const auto& rate : kRates)
        if (rate.baud == baudRate) {
            speed = rate.speed;
            return true;
        }
    return false;
}

// The line discipline of a POSIX terminal edits, echoes and translates the bytes, which a
// serial port of the reader's kind never does: switch that processing off. Flow control
// (IXON, IXOFF, IXANY, CRTSCTS), the modem lines and the control characters stay as the
// driver had them.
void MakeRawLine(termios& settings)
{
    settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
}

// The system's reason for a failed open or lock, in the operator's words where the cause
// is a common one.
std::string OpenFailureReason(int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO: return std::string(kPortNotFound);
    case EACCES:
    case EPERM: return std::string(kPortAccessDenied);
    case EBUSY:
    case EWOULDBLOCK: return std::string(kPortBusy);
    default: return std::strerror(error);
    }
}

void CloseQuietly(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

} // namespace

std::string ComPortDevice(std::uint32_t portNumber)
{
    if (portNumber == 0)
        return {};
    if (const char* folder = std::getenv("QUVO_SERIAL_DIR"); folder && *folder)
        return std::string(folder) + "/" + ComPortName(portNumber);
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

ComPort::ComPort(std::uint32_t portNumber, std::int32_t baudRate, UiThreadCalls& uiThread)
    : m_portName(ComPortName(portNumber)), m_uiThread(uiThread)
{
    const std::string device = ComPortDevice(portNumber);
    if (device.empty())
        throw SerialPortError(PortOpenErrorText(m_portName, {}, kPortNotChosen));
    m_handle = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_handle < 0)
        throw SerialPortError(PortOpenErrorText(m_portName, device, OpenFailureReason(errno)));
    // No sharing: a second open of the device, by us or by another program that locks it,
    // must fail as it does while another component holds the port.
    if (::flock(m_handle, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        CloseQuietly(m_handle);
        throw SerialPortError(PortOpenErrorText(m_portName, device, OpenFailureReason(error)));
    }

    try {
        termios settings{};
        speed_t speed{};
        if (::tcgetattr(m_handle, &settings) != 0 || !SpeedOf(baudRate, speed))
            throw SerialPortError("Error setting port " + m_portName + " state");
        // Programs that do not lock the device are kept out too, where the system allows.
        ::ioctl(m_handle, TIOCEXCL);
        if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0)
            throw SerialPortError("Error setting port " + m_portName + " state");
        settings.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSIZE | CSTOPB);
        settings.c_cflag |= CS8;
        MakeRawLine(settings);
        if (::tcsetattr(m_handle, TCSANOW, &settings) != 0)
            throw SerialPortError("Error setting port " + m_portName + " state");
        if (::tcflush(m_handle, TCIOFLUSH) != 0)
            throw SerialPortError("Error purging port " + m_portName);
        m_readThread = std::make_unique<ComPortReadThread>(*this);
    } catch (...) {
        ::ioctl(m_handle, TIOCNXCL);
        CloseQuietly(m_handle);
        throw;
    }
}

ComPort::~ComPort()
{
    m_readThread.reset();
    // The exclusive mode outlives this descriptor while another one is open on the terminal
    // (a simulator holding its own end): give the next component its chance to open.
    ::ioctl(m_handle, TIOCNXCL);
    ::close(m_handle);
}

void ComPort::write(std::span<const std::uint8_t> bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(m_handle, bytes.data() + written, bytes.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The driver's buffer is full: wait for room, never for the transmission.
            pollfd room{m_handle, POLLOUT, 0};
            int ready;
            do
                ready = ::poll(&room, 1, kWriteStallMs);
            while (ready < 0 && errno == EINTR);
            if (ready > 0 && (room.revents & POLLOUT))
                continue;
        }
        throw SerialPortError("Error writing port " + m_portName);
    }
}

ComPortReadThread::ComPortReadThread(ComPort& port)
    : m_port(port), m_channel(port.m_uiThread.openChannel())
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        port.m_uiThread.closeChannel(m_channel);
        throw SerialPortError("Error creating read event");
    }
    m_wakeRead = pipeEnds[0];
    m_wakeWrite = pipeEnds[1];
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        port.m_uiThread.closeChannel(m_channel);
        CloseQuietly(m_wakeRead);
        CloseQuietly(m_wakeWrite);
        throw SerialPortError("Error creating read thread");
    }
}

ComPortReadThread::~ComPortReadThread()
{
    m_stop = true;
    // Releases the thread if it waits for the user-interface thread (which is us), and
    // drops its piece: the handler is not called any more.
    m_port.m_uiThread.closeChannel(m_channel);
    const char wake = 1;
    [[maybe_unused]] const auto ignored = ::write(m_wakeWrite, &wake, 1);
    m_thread.join();
    CloseQuietly(m_wakeRead);
    CloseQuietly(m_wakeWrite);
}

void ComPortReadThread::run()
{
    // Any failure ends the thread without a word; the owner notices that nothing arrives.
    while (!m_stop) {
        pollfd waits[2] = {{m_port.m_handle, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        const int ready = ::poll(waits, 2, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break; // Error waiting port event
        }
        if (waits[1].revents != 0 || m_stop)
            break;
        if (waits[0].revents & (POLLERR | POLLNVAL))
            break;
        if (waits[0].revents & POLLHUP) {
            // The line is gone; what arrived before the hang-up is still read.
            int waiting = 0;
            if (::ioctl(m_port.m_handle, FIONREAD, &waiting) != 0 || waiting <= 0)
                break;
        }
        if (!readWaiting())
            break;
    }
}

bool ComPortReadThread::readWaiting()
{
    int waiting = 0;
    if (::ioctl(m_port.m_handle, FIONREAD, &waiting) != 0)
        return false; // Error clearing port
    if (waiting <= 0)
        return true; // an event with an empty queue delivers nothing

    // What is waiting now goes over as it is; the exchange assembles its answers.
    const std::size_t count = std::min(static_cast<std::size_t>(waiting), kBufferSize);
    ssize_t got;
    do
        got = ::read(m_port.m_handle, m_buffer, count);
    while (got < 0 && errno == EINTR);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return true;
    if (got <= 0)
        return false; // Error reading port
    m_bytesRead = static_cast<std::size_t>(got);
    // Whatever is left waits for the next pass: further pieces, in order.
    return m_port.m_uiThread.call(m_channel, [this] { deliver(); });
}

} // namespace quvo
