// A saved transcript played back into the bytes received and the plate's 96 readings.

#include "core/reader/transcript.h"
#include "core/reader/transcript_replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quvo {
namespace {

// A full plate read from quvo-reader-sim in pieces of 15 bytes (the archive fixture's run 2).
std::string ReaderTranscript()
{
    // Binary mode keeps the file's bytes as stored, including any CR before a line feed.
    std::ifstream file(QUVO_TEST_DATA "/archive_schema1/transcript.txt", std::ios::binary);
    // Reads the whole file into a string. The test asserts that it is not empty, so an unreadable
    // file fails there.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits on '\n' only. Text after the last '\n' is dropped, and a CR before a '\n' stays at
    // the end of its line.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The same exchange with every received piece cut into single bytes.
std::string ByteByByte(const std::string& transcript)
{
    Transcript recut;
    for (const std::string& line : Lines(transcript)) {
        // A line reads "<ms> <direction> <escaped bytes>": mark is the first blank, the direction
        // sign follows it, and the bytes start after the blank that follows the sign.
        const std::size_t mark = line.find(' ');
        const bool sent = line[mark + 1] == '>';
        const std::string bytes = *UnescapeTranscriptBytes(line.substr(mark + 3));
        const std::chrono::milliseconds at(std::stoll(line.substr(0, mark)));
        if (sent) {
            recut.add(at, Transcript::Direction::Sent, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
            continue;
        }
        // Each received byte becomes its own entry with the same time, so only the cutting into
        // pieces differs from the original.
        for (const char byte : bytes)
            recut.add(at, Transcript::Direction::Received, std::span(reinterpret_cast<const std::uint8_t*>(&byte), 1));
    }
    return recut.text();
}

TEST(ReplayTranscript, GivesTheReadingsWhateverThePieces)
{
    const std::string transcript = ReaderTranscript();
    ASSERT_FALSE(transcript.empty());
    // The first reading and the start of the received text come from the fixture. The text opens
    // with the answers to the three commands before the data.
    const TranscriptReplay replay = ReplayTranscript(transcript);
    ASSERT_TRUE(replay.accepted()) << replay.error;
    ASSERT_EQ(replay.readings.size(), 96u);
    EXPECT_EQ(replay.readings.front(), "0.351");
    EXPECT_EQ(replay.readings[1], "2.470");
    EXPECT_EQ(replay.readings.back(), "1.556");
    EXPECT_TRUE(replay.received.starts_with("0\r\nOK\r\nOK\r\nOK\r\n\n 0.351 2.470 1.689")) << replay.received;

    // Playing back the byte-by-byte version must give the same readings and the same received
    // text.
    const TranscriptReplay recut = ReplayTranscript(ByteByByte(transcript));
    EXPECT_EQ(recut.readings, replay.readings) << recut.error;
    EXPECT_EQ(recut.received, replay.received);

    // Saved again with CR LF line ends.
    std::string crlf;
    // The same lines with CR LF ends must give the same readings, so the reader does not depend on
    // the line-end style.
    for (const std::string& line : Lines(transcript))
        crlf += line + "\r\n";
    EXPECT_EQ(ReplayTranscript(crlf).readings, replay.readings);
}

TEST(ReplayTranscript, EveryByteComesBackAsItWasReceived)
{
    std::vector<std::uint8_t> all;
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(static_cast<std::uint8_t>(byte));
    Transcript transcript;
    // Only the first three bytes are sent, then all 256 byte values are received in one piece, so
    // every value passes through escaping and back.
    transcript.add(std::chrono::milliseconds(0), Transcript::Direction::Sent, std::span(all).first(3));
    transcript.add(std::chrono::milliseconds(5), Transcript::Direction::Received, all);
    const TranscriptReplay replay = ReplayTranscript(transcript.text());
    EXPECT_EQ(replay.received, std::string(all.begin(), all.end()));
    EXPECT_FALSE(replay.accepted()) << "no readings in it";
}

// What cannot be a transcript, or does not add up to a plate: a message, no readings.
TEST(ReplayTranscript, RefusesWhatDoesNotAddUp)
{
    const std::vector<std::string> lines = Lines(ReaderTranscript());
    std::string firstHalf;
    // Half of the lines cuts the exchange off during the data.
    for (std::size_t i = 0; i < lines.size() / 2; ++i)
        firstHalf += lines[i] + "\n";
    std::string shortReading = ReaderTranscript();
    // The first reading, " 0.351", loses a digit and becomes a four-character reading.
    shortReading.replace(shortReading.find(" 0.351"), 6, " 0.35");

    struct Case {
        const char* name;
        std::string text;
        std::string message; // a part of it
    };
    // Format errors are expected to name their line, counting from 1. Capital hex digits, a raw
    // tab and an empty line are refused like an unknown escape. Data that do not add up are
    // expected to give the reading-count messages.
    const Case cases[] = {
        {"empty", "", "получено"},
        {"no time", "> E\\n\\r\n", "строка 1"},
        {"no direction", "0 E\\n\\r\n", "строка 1"},
        {"unknown escape", "0 > E\\n\\r\n5 < \\q\n", "строка 2"},
        {"escape cut short", "0 > E\\n\\r\n5 < \\x4\n", "строка 2"},
        {"capital hex", "0 > E\\n\\r\n5 < \\x4A\n", "строка 2"},
        {"a raw tab", "0 > E\\n\\r\n5 < a\tb\n", "строка 2"},
        {"an empty line", "0 > E\\n\\r\n\n5 < OK\n", "строка 2"},
        {"broken off halfway", firstHalf, "получено показаний"},
        {"a short reading", shortReading, "не из 5 знаков"},
    };
    for (const Case& c : cases) {
        const TranscriptReplay replay = ReplayTranscript(c.text);
        EXPECT_FALSE(replay.accepted()) << c.name;
        EXPECT_TRUE(replay.readings.empty()) << c.name;
        EXPECT_NE(replay.error.find(c.message), std::string::npos) << c.name << ": " << replay.error;
    }
}

} // namespace
} // namespace quvo
