#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace quvo {

// The line under a port backend that waits for events and reads and writes asynchronously
// (Windows' overlapped I/O): the steps the read thread and a write take, one call each, so
// that the decisions between them run the same against the system and against a test's
// scripted line.
class SerialLine {
public:
    virtual ~SerialLine() = default;

    enum class Wake {
        Event,   // the line reported an event; mask holds which
        Stop,    // the owner asked the read thread to end
        Failed,  // the wait itself failed
    };
    // Waits for received bytes or the stop request, whichever comes first.
    virtual Wake waitForEvent(std::uint32_t& mask) = 0;
    // The bytes waiting in the driver's queue; none when that cannot be asked.
    virtual std::optional<std::size_t> bytesWaiting() = 0;
    // Reads up to into.size() bytes (the caller asks only for what is waiting); none on a
    // failure or when the stop request ended the read.
    virtual std::optional<std::size_t> read(std::span<std::uint8_t> into) = 0;

    enum class WriteState {
        Done,     // written holds how many bytes the driver took
        Pending,  // the driver works on it: wait for it
        Failed,
    };
    virtual WriteState startWrite(std::span<const std::uint8_t> bytes, std::size_t& written) = 0;
    // Done, Failed, or Pending still when limit passed.
    virtual WriteState waitForWrite(std::chrono::milliseconds limit, std::size_t& written) = 0;
    // Gives up the pending write and waits until the driver has let go of its bytes.
    virtual void cancelWrite() = 0;
};

// The event of received bytes, as the line reports it in mask.
constexpr std::uint32_t kSerialEventReceived = 0x0001;

// The read thread's loop: wait, read what is waiting (at most buffer.size() bytes at a
// time), hand it over through deliver, until the stop request, a failure, or deliver
// returning false (the hand-over was cancelled). An event with an empty queue delivers
// nothing; an event without the received-bytes flag ends the loop, since the line would
// otherwise report it again at once and the thread would spin.
void RunSerialReadLoop(SerialLine& line, std::span<std::uint8_t> buffer,
                       const std::function<bool(std::size_t count)>& deliver);

// Writes all of bytes. False when the line failed, took nothing, or did not finish a
// piece within stallLimit (the pending write is then cancelled): a line held by flow
// control or a dead device fails the write instead of hanging the caller.
bool WriteAllWithinStallLimit(SerialLine& line, std::span<const std::uint8_t> bytes,
                              std::chrono::milliseconds stallLimit);

} // namespace quvo
