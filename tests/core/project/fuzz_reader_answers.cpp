// Feeds arbitrary bytes to the reader's answer assembly, cut into answers and, a second time,
// into arbitrary pieces within each answer. Checked: no crash; the data collected, and so the
// readings taken from them, are exactly those of the same answers each in one piece; a cut
// never hides an answer that one piece shows.
#include "core/reader/answer_assembly.h"
#include "core/reader/reader_values.h"
#include "core/text/utf8.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "reader answers fuzz check failed: %s\n", what);
    std::abort();
}

// Cuts come from the bytes themselves, so that a failing input replays the same way.
class Cuts final {
public:
    explicit Cuts(std::span<const std::uint8_t> bytes)
    {
        for (const std::uint8_t byte : bytes)
            m_state = (m_state ^ byte) * 0x100000001B3ull;
    }
    std::size_t below(std::size_t bound)
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return bound == 0 ? 0 : static_cast<std::size_t>(m_state % bound);
    }

private:
    std::uint64_t m_state = 0xCBF29CE484222325ull;
};

} // namespace

extern "C" int QuvoFuzzReaderAnswers(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    Cuts cuts(bytes);

    // The answers, as the commands between them would cut the stream.
    std::vector<std::span<const std::uint8_t>> answers;
    for (std::size_t from = 0; from < bytes.size();) {
        const std::size_t length = 1 + cuts.below(std::min<std::size_t>(bytes.size() - from, 200));
        answers.push_back(bytes.subspan(from, length));
        from += length;
    }
    const std::size_t clearedBefore = cuts.below(answers.size() + 1); // the poll's start

    quvo::AnswerAssembly whole;
    quvo::AnswerAssembly pieces;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (i == clearedBefore) {
            whole.clearData();
            pieces.clearData();
        }
        whole.beginAnswer();
        pieces.beginAnswer();
        const bool recognisedWhole = whole.addPiece(answers[i]).answerRecognised;
        bool recognisedInPieces = false;
        for (std::size_t from = 0; from < answers[i].size();) {
            const std::size_t length = 1 + cuts.below(std::min<std::size_t>(answers[i].size() - from, 24));
            recognisedInPieces |= pieces.addPiece(answers[i].subspan(from, length)).answerRecognised;
            from += length;
        }
        if (recognisedWhole && !recognisedInPieces)
            Fail("a cut hid an answer");
        if (whole.readText() != pieces.readText() || whole.receivedLines() != pieces.receivedLines())
            Fail("a cut changed the data");
    }

    const quvo::ReadingsCheck check = quvo::CheckReadings(pieces.receivedLines());
    if (!check.accepted() && !check.readings.empty())
        Fail("refused readings kept");
    if (check.accepted()) {
        if (check.readings.size() != 96)
            Fail("accepted without 96 readings");
        for (const auto& reading : check.readings)
            if (quvo::Utf8Length(reading) != 5)
                Fail("accepted a reading not of 5 characters");
    } else if (check.error.empty()) {
        Fail("refused without a message");
    }
    if (quvo::CountReadings(pieces.receivedLines()) > 96)
        Fail("counted more than 96 readings");
    return 0;
}

#ifdef QUVO_FUZZ_STANDALONE
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return QuvoFuzzReaderAnswers(data, size);
}
#endif
