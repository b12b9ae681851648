#pragma once

#include "core/reader/connection_label.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quvo {

// Every byte in decimal, one after another: "0" CR LF "OK" CR LF gives "48131079751310".
std::string CodeString(std::span<const std::uint8_t> bytes);

// The text of an answer: its bytes after the first one, without CR and LF, as UTF-8 (the
// reader's bytes are Windows-1251).
std::string PlainText(std::span<const std::uint8_t> answer);

// What one received piece does to the exchange.
struct PieceOutcome {
    std::vector<std::string> logLiterals; // each follows the current time in the log
    bool answerRecognised = false;        // the answer was recognised with this piece
    bool connected = false;               // the connection label shows "Установлено"

    friend bool operator==(const PieceOutcome&, const PieceOutcome&) = default;
};

// Assembles the reader's answers from the pieces the port hands over. Everything received
// between one command and the next is one answer, however the line cut it: the byte left
// out of the text is the answer's first byte, and the answer is recognised on its bytes so
// far (the initialisation and command codes exactly, data by an "OK" in its text). The
// data text collected over the answers is therefore the same for any cut of the same
// bytes. Each piece still gives its own log line.
class AnswerAssembly final {
public:
    // A command went out: what arrives from now on is its answer.
    void beginAnswer();
    PieceOutcome addPiece(std::span<const std::uint8_t> piece);

    // The data received (the texts of the data answers), collected until it holds "OK":
    // an answer is taken whole when the text before it holds no "OK", not at all otherwise.
    const std::string& readText() const { return m_readText; }
    // The same with the line ends as received, where the readings of a column end.
    const std::string& receivedLines() const { return m_lines; }
    // Empties the data; what the current answer brought so far no longer counts.
    void clearData();

    bool answerRecognised() const { return m_recognised; }

private:
    void collect(bool data);

    std::vector<std::uint8_t> m_answer;
    std::string m_plainBytes; // after the first byte, without CR and LF (Windows-1251)
    std::string m_lineBytes;  // after the first byte, line ends kept
    std::size_t m_plainCountedFrom = 0;
    std::size_t m_linesCountedFrom = 0;
    bool m_collecting = true;
    bool m_recognised = false;
    std::string m_readText;
    std::string m_lines;
    std::size_t m_readTextBase = 0;
    std::size_t m_linesBase = 0;
};

} // namespace quvo
