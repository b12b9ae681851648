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

class TReadThread;

// The receive handler: the read thread that read the block, and the block (1 byte or more).
// The block lives only during the call; the handler copies what it keeps.
using ReceiveHandler = std::function<void(TReadThread& sender, std::span<const std::uint8_t> block)>;

// "COM" + the number in decimal.
std::string ComPortName(std::uint32_t portNumber);

// The device of port n: the entry "COMn" in the folder named by QUVO_SERIAL_DIR when that
// is set, otherwise /dev/ttyS(n-1). Port 0 has no device (empty result).
std::string ComPortDevice(std::uint32_t portNumber);

// One serial port, opened exclusively for one use and closed by the destructor. A read
// thread hands every block of received bytes to OnReceive on the user-interface thread,
// through uiThread; the read thread waits until the handler has run.
class TComPort final : public SerialPort {
public:
    // Opens the port, sets baudRate, 8 data bits, no parity, one stop bit, purges both
    // queues and starts the read thread. Throws EComPortError.
    TComPort(std::uint32_t portNumber, std::int32_t baudRate, UiThreadCalls& uiThread);
    // Stops and joins the read thread and closes the port. A block still waiting for the
    // user-interface thread is dropped: the handler is never called after this returns.
    // Not to be called from inside this port's own OnReceive.
    ~TComPort();

    TComPort(const TComPort&) = delete;
    TComPort& operator=(const TComPort&) = delete;

    // Hands the bytes to the driver and returns without waiting for them to be sent.
    // Throws EComPortError.
    void Write(std::span<const std::uint8_t> bytes);
    void Write(std::string_view bytes);
    void write(std::span<const std::uint8_t> bytes) override { Write(bytes); }
    using SerialPort::write;

    const std::string& PortName() const override { return m_portName; }

    // Set by the owner; read only on the user-interface thread.
    ReceiveHandler OnReceive;

private:
    friend class TReadThread;

    int m_handle = -1;
    std::string m_portName;
    UiThreadCalls& m_uiThread;
    std::unique_ptr<TReadThread> ReadThread;
};

// The read thread of one TComPort: waits for received bytes, reads what is waiting (at most
// 256 bytes a read) and delivers each block through the synchronised call. An error ends
// it silently; the port stays open until its component is destroyed.
class TReadThread final {
public:
    static constexpr std::size_t kBufferSize = 256;

    explicit TReadThread(TComPort& port);
    ~TReadThread(); // requests the stop, ends the wait and joins

    TReadThread(const TReadThread&) = delete;
    TReadThread& operator=(const TReadThread&) = delete;

private:
    void Execute();
    bool ReadWaiting(); // false: the thread ends
    void DeliverBlock();

    std::uint8_t Buffer[kBufferSize]{};
    TComPort& Port;
    std::size_t BytesRead = 0;
    UiThreadCalls::Channel m_channel;
    int m_wakeRead = -1;  // self-pipe: the destructor writes to end the thread's wait
    int m_wakeWrite = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The opener of the desktop program and the command line: a TComPort whose blocks arrive on
// the thread that runs uiThread's pending calls.
SerialPortOpener ComPortOpener(UiThreadCalls& uiThread);

} // namespace quvo
