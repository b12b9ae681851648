#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quvo {

// Every failure of the serial port; the message names the port.
class SerialPortError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why a port could not be opened, in the words every backend shares.
inline constexpr std::string_view kPortNotChosen = "порт не выбран";
inline constexpr std::string_view kPortNotFound = "устройство не найдено";
inline constexpr std::string_view kPortAccessDenied = "нет доступа к устройству";
inline constexpr std::string_view kPortBusy = "порт занят другой программой";

// "Не удается открыть порт COM3 (/dev/ttyS2): устройство не найдено": the port, the device
// behind it when that is another name, and the system's reason.
inline std::string PortOpenErrorText(std::string_view portName, std::string_view device, std::string_view reason)
{
    std::string text = "Не удается открыть порт " + std::string(portName);
    if (!device.empty())
        text += " (" + std::string(device) + ")";
    return text + ": " + std::string(reason);
}

// Bytes received from the line, handed over on the thread that runs the exchange. The span
// lives only during the call.
using ReceivedBytesHandler = std::function<void(std::span<const std::uint8_t> bytes)>;

// What the reader exchange needs of an open serial port. The backends live in the platform
// layer; the port only moves bytes: the exchange writes, and is called back with every
// piece that arrives, cut wherever the line and the driver happened to cut it.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // "COM" + the port's number.
    virtual const std::string& portName() const = 0;

    // Hands the bytes to the driver. Throws SerialPortError.
    virtual void write(std::span<const std::uint8_t> bytes) = 0;

    void write(std::string_view bytes)
    {
        write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
};

// Opens port COM<portNumber> at baudRate, 8N1. Throws SerialPortError.
using SerialPortOpener = std::function<std::unique_ptr<SerialPort>(
    std::uint32_t portNumber, std::int32_t baudRate, ReceivedBytesHandler onReceive)>;

} // namespace quvo
