/*
 * Turns the text received from the reader into the 96 plate readings and the values written into
 * used wells. CheckReadings deletes the first "OK" and then takes one of two paths: when a blank
 * occurs the readings are the pieces between blanks and line ends, otherwise they are a run of
 * 5-character groups with line ends ignored. CountReadings follows the same two paths on data
 * still arriving, only to estimate progress, while CheckReadings decides acceptance;
 * ValuesForUsedWells and UnreadableValuesWarning then work on accepted readings.
 */
#include "core/reader/reader_values.h"

#include "core/text/conversion.h"
#include "core/plate/plate.h"
#include "core/text/utf8.h"

#include <algorithm>

namespace quvo {
namespace {

// The byte length of the first count characters of a UTF-8 text (all of it when shorter).
std::size_t Utf8Prefix(std::string_view text, std::size_t count)
{
    // Each step takes one lead byte and then every continuation byte (10xxxxxx) after it; for
    // "Aé1" and a count of 2 the result is 3, the byte of "A" and the two bytes of "é".
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < count; ++characters) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return end;
}

constexpr std::size_t kValueLength = kReadingLength;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsSeparator(char c) { return c == ' ' || IsLineEnd(c); }

// Deletes the first "OK" as the text without line ends has it: an "O" and a "K" with
// nothing but line ends between them.
std::string WithoutFirstOk(std::string_view lines)
{
    std::string text(lines);
    // An 'O' not followed by a 'K' is kept and the search goes on; "O\r\nK" loses both letters but
    // keeps its line ends, so splitting at line ends afterwards is unaffected.
    for (std::size_t o = 0; o < text.size(); ++o) {
        if (text[o] != 'O')
            continue;
        std::size_t k = o + 1;
        while (k < text.size() && IsLineEnd(text[k]))
            ++k;
        if (k < text.size() && text[k] == 'K') {
            text.erase(k, 1);
            text.erase(o, 1);
            break;
        }
    }
    return text;
}

std::vector<std::string> SplitAtSeparators(std::string_view text)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (const char c : text) {
        if (IsSeparator(c)) {
            if (!piece.empty())
                pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));
    return pieces;
}

constexpr std::string_view kNotWritten = " Оптические плотности не записаны.";

} // namespace

ReadingsCheck CheckReadings(std::string_view receivedLines)
{
    const std::string text = WithoutFirstOk(receivedLines);
    ReadingsCheck check;
    // A single blank anywhere selects the splitting path; the 480-character path is taken only for
    // data without any blank.
    if (text.find(' ') != std::string::npos) {
        std::vector<std::string> pieces = SplitAtSeparators(text);
        std::size_t wrongLength = 0;
        // Counted separately from the total so that, say, a 4-character and a 6-character reading
        // side by side are still refused.
        for (const auto& piece : pieces)
            wrongLength += Utf8Length(piece) != kValueLength;
        if (pieces.size() == kReadingCount && wrongLength == 0) {
            check.readings = std::move(pieces);
            return check;
        }
        check.error = "Данные ридера не приняты: получено показаний — " + std::to_string(pieces.size());
        if (wrongLength > 0)
            check.error += " (из них не из 5 знаков — " + std::to_string(wrongLength) + ")";
        check.error += ", ожидалось 96 показаний по 5 знаков." + std::string(kNotWritten);
        return check;
    }

    std::string joined;
    for (const char c : text)
        if (!IsLineEnd(c))
            joined += c;
    const std::size_t characters = Utf8Length(joined);
    // The check is on characters, not bytes, so a multi-byte character counts once.
    if (characters != kReadingCount * kValueLength) {
        check.error = "Данные ридера не приняты: получено знаков — " + std::to_string(characters)
            + ", ожидалось 480 (96 показаний по 5 знаков)." + std::string(kNotWritten);
        return check;
    }
    std::string_view rest = joined;
    // The count check above guarantees 96 full groups, so each Utf8Prefix takes exactly 5
    // characters.
    for (int i = 0; i < kReadingCount; ++i) {
        const std::size_t length = Utf8Prefix(rest, kValueLength);
        check.readings.emplace_back(rest.substr(0, length));
        rest.remove_prefix(length);
    }
    return check;
}

int CountReadings(std::string_view receivedLines)
{
    std::size_t count = 0;
    if (receivedLines.find(' ') != std::string_view::npos) {
        // A reading counts once the separator after it or its fifth character has come.
        std::string piece;
        for (const char c : receivedLines) {
            if (IsSeparator(c)) {
                // This branch does not delete the first "OK"; instead any piece that is exactly
                // "OK" is left uncounted.
                count += !piece.empty() && piece != "OK";
                piece.clear();
            } else {
                piece += c;
            }
        }
        // The last piece has no separator yet, so it counts only once it holds 5 characters:
        // "0.123 0.4" gives 1.
        count += Utf8Length(piece) >= kValueLength;
    } else {
        std::string joined;
        for (const char c : WithoutFirstOk(receivedLines))
            if (!IsLineEnd(c))
                joined += c;
        // Partial groups are dropped by the integer division: 12 characters give 2.
        count = Utf8Length(joined) / kValueLength;
    }
    return static_cast<int>(std::min<std::size_t>(count, kReadingCount));
}

std::vector<WellValue> ValuesForUsedWells(const std::vector<std::string>& readings, const TextGrid& plateMap,
                                          char decimalSeparator)
{
    std::vector<WellValue> values;
    std::size_t next = 0;
    ForEachWell([&](int column, int row) {
        // The index advances for every well, used or not, so a skipped well still consumes its
        // reading and the rest stay aligned.
        const std::size_t index = next++;
        // A reading list shorter than the plate yields values only for the wells it reaches.
        if (index < readings.size() && plateMap.cell(column, row) != kEmptyWell)
            values.push_back({column, row, FixDecimalSeparator(readings[index], decimalSeparator)});
    });
    return values;
}

std::string UnreadableValuesWarning(const std::vector<WellValue>& values, char decimalSeparator)
{
    std::string wells;
    for (const auto& value : values) {
        try {
            // Only whether the text converts matters; the number itself is discarded.
            StrToFloat(value.text, decimalSeparator);
        } catch (const ConversionError&) {
            wells += (wells.empty() ? "" : ", ") + WellName(value.column, value.row);
        }
    }
    if (wells.empty())
        return {};
    return "Показания ридера, которые не читаются как числа (например, ***** при переполнении), записаны "
           "как получены в лунки: " + wells + ".";
}

} // namespace quvo
