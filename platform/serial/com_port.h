#pragma once

#include "core/reader/serial_port.h"
#include "platform/serial/ui_thread_calls.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quvo {

class ComPortReadThread;
#ifdef _WIN32
class Win32SerialLine;
#endif

// "COM" + the number in decimal.
std::string ComPortName(std::uint32_t portNumber);

// The device of port n: the entry "COMn" in the folder named by QUVO_SERIAL_DIR when that
// is set, otherwise /dev/ttyS(n-1); on Windows \\.\COMn. Port 0 has no device (empty
// result).
std::string ComPortDevice(std::uint32_t portNumber);

// One serial port, opened exclusively for one use and closed by the destructor. A read
// thread hands whatever bytes are waiting to onReceive on the user-interface thread,
// through uiThread, and waits until the handler has run. It moves bytes and nothing else:
// where an answer ends is the reader exchange's business, never a matter of timing here.
class ComPort final : public SerialPort {
public:
    // Opens the port, sets baudRate, 8 data bits, no parity, one stop bit, purges both
    // queues and starts the read thread. Throws SerialPortError.
    ComPort(std::uint32_t portNumber, std::int32_t baudRate, UiThreadCalls& uiThread);
    // Stops and joins the read thread and closes the port. Bytes still waiting for the
    // user-interface thread are dropped: the handler is never called after this returns.
    // May be called from inside this port's own onReceive: the read thread is released
    // from its hand-over first.
    ~ComPort() override;

    ComPort(const ComPort&) = delete;
    ComPort& operator=(const ComPort&) = delete;

    // Hands the bytes to the driver and returns without waiting for them to be sent.
    // Throws SerialPortError.
    void write(std::span<const std::uint8_t> bytes) override;
    using SerialPort::write;

    const std::string& portName() const override { return m_portName; }

    // Set by the owner; read only on the user-interface thread. The bytes (1 or more) live
    // only during the call.
    ReceivedBytesHandler onReceive;

private:
    friend class ComPortReadThread;

#ifdef _WIN32
    void* m_handle = nullptr; // HANDLE, opened for overlapped I/O
    std::unique_ptr<Win32SerialLine> m_line; // the port's steps, for the read thread and write
#else
    int m_handle = -1;
#endif
    std::string m_portName;
    UiThreadCalls& m_uiThread;
    std::unique_ptr<ComPortReadThread> m_readThread;
};

// The read thread of one ComPort: waits for received bytes, reads what is waiting (at most
// 256 bytes a read) and hands each piece over through the synchronised call. An error ends
// it silently; the port stays open until it is destroyed.
class ComPortReadThread final {
public:
    static constexpr std::size_t kBufferSize = 256;

    explicit ComPortReadThread(ComPort& port);
    ~ComPortReadThread(); // requests the stop, ends the wait and joins

    ComPortReadThread(const ComPortReadThread&) = delete;
    ComPortReadThread& operator=(const ComPortReadThread&) = delete;

private:
    void run();
#ifndef _WIN32
    bool readWaiting(); // false: the thread ends
#endif
    void deliver();

    std::uint8_t m_buffer[kBufferSize]{};
    ComPort& m_port;
    std::size_t m_bytesRead = 0;
    UiThreadCalls::Channel m_channel;
#ifndef _WIN32
    int m_wakeRead = -1;  // self-pipe: the destructor writes to end the thread's wait
    int m_wakeWrite = -1;
#endif
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The opener of the desktop program and the command line: a ComPort whose pieces arrive on
// the thread that runs uiThread's pending calls.
SerialPortOpener ComPortOpener(UiThreadCalls& uiThread);

} // namespace quvo
