// The parts of the serial port that every backend shares.
#include "platform/serial/com_port.h"

namespace quvo {

std::string ComPortName(std::uint32_t portNumber) { return "COM" + std::to_string(portNumber); }

void ComPortReadThread::deliver()
{
    if (!m_port.onReceive)
        return;
    // A fresh copy for the call; the handler gets its own copy of the handler too, so a
    // handler that replaces onReceive or destroys the port does not destroy itself while
    // it runs. Nothing of this object is touched after the call.
    const std::vector<std::uint8_t> piece(m_buffer, m_buffer + m_bytesRead);
    const ReceivedBytesHandler handler = m_port.onReceive;
    handler(piece);
}

SerialPortOpener ComPortOpener(UiThreadCalls& uiThread)
{
    return [&uiThread](std::uint32_t portNumber, std::int32_t baudRate, ReceivedBytesHandler onReceive) {
        auto port = std::make_unique<ComPort>(portNumber, baudRate, uiThread);
        port->onReceive = std::move(onReceive);
        return std::unique_ptr<SerialPort>(std::move(port));
    };
}

} // namespace quvo
