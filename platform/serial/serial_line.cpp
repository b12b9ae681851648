#include "platform/serial/serial_line.h"

#include <algorithm>

namespace quvo {

void RunSerialReadLoop(SerialLine& line, std::span<std::uint8_t> buffer,
                       const std::function<bool(std::size_t count)>& deliver)
{
    // Any failure ends the loop without a word; the owner notices that nothing arrives.
    for (;;) {
        std::uint32_t mask = 0;
        if (line.waitForEvent(mask) != SerialLine::Wake::Event)
            return; // stopped, or Error waiting port event
        if ((mask & kSerialEventReceived) == 0)
            return;
        // What is waiting now goes over as it is, in pieces of at most a buffer; the
        // exchange assembles its answers.
        for (;;) {
            const auto waiting = line.bytesWaiting();
            if (!waiting)
                return; // Error clearing port
            if (*waiting == 0)
                break; // read already by the previous pass: wait for the next event
            const auto got = line.read(buffer.first(std::min(*waiting, buffer.size())));
            if (!got)
                return; // Error reading port, or stopped
            if (*got == 0)
                break;
            if (!deliver(*got))
                return;
        }
    }
}

bool WriteAllWithinStallLimit(SerialLine& line, std::span<const std::uint8_t> bytes,
                              std::chrono::milliseconds stallLimit)
{
    std::size_t total = 0;
    while (total < bytes.size()) {
        std::size_t written = 0;
        SerialLine::WriteState state = line.startWrite(bytes.subspan(total), written);
        if (state == SerialLine::WriteState::Pending) {
            state = line.waitForWrite(stallLimit, written);
            if (state == SerialLine::WriteState::Pending) {
                line.cancelWrite();
                return false;
            }
        }
        if (state == SerialLine::WriteState::Failed || written == 0)
            return false;
        total += std::min(written, bytes.size() - total);
    }
    return true;
}

} // namespace quvo
