/*
 * Checks and parses the text forms the archive's filters take: times, days and kit numbers. Each
 * is validated by fixed character positions and a calendar check before any value is used. Sample
 * names are folded so that a search ignores case; SampleMatches and SampleSearchKey both go
 * through FoldCase, so a part folded for one matches keys built by the other.
 */
#include "core/archive/run_query.h"

#include "core/kits/kit.h"

namespace quvo {
namespace {

// Reads `count` decimal digits starting at `from` into `value` and fails at the first non-digit;
// each caller makes sure the text is long enough before calling.
bool Digits(std::string_view text, std::size_t from, std::size_t count, int& value)
{
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

bool IsDay(std::string_view text)
{
    int year = 0, month = 0, day = 0;
    // Only the first ten characters are looked at; IsArchiveDay and IsArchiveTime enforce the
    // exact length.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !Digits(text, 0, 4, year)
        || !Digits(text, 5, 2, month) || !Digits(text, 8, 2, day))
        return false;
    if (month < 1 || month > 12 || day < 1)
        return false;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2024-02-29 passes, 2100-02-29 fails (divisible by 100 but not by 400),
    // and 2000-02-29 passes.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

} // namespace

std::string FoldCase(std::string_view utf8)
{
    std::string folded(utf8);
    // Bytes other than ASCII capitals and a 0xD0 lead stay as they are, so small Cyrillic letters
    // and every other script pass through unchanged.
    for (std::size_t i = 0; i < folded.size(); ++i) {
        auto byte = static_cast<unsigned char>(folded[i]);
        if (byte >= 'A' && byte <= 'Z') {
            folded[i] = static_cast<char>(byte - 'A' + 'a');
        } else if (byte == 0xD0 && i + 1 < folded.size()) {
            // U+0400..U+042F: Ѐ..Џ (Ё among them) and А..Я.
            const auto next = static_cast<unsigned char>(folded[i + 1]);
            if (next >= 0x80 && next <= 0x8F) {        // Ѐ..Џ -> ѐ..џ (D1 90..9F)
                folded[i] = static_cast<char>(0xD1);
                folded[i + 1] = static_cast<char>(next + 0x10);
            } else if (next >= 0x90 && next <= 0x9F) { // А..П -> а..п (D0 B0..BF)
                folded[i + 1] = static_cast<char>(next + 0x20);
            } else if (next >= 0xA0 && next <= 0xAF) { // Р..Я -> р..я (D1 80..8F)
                folded[i] = static_cast<char>(0xD1);
                folded[i + 1] = static_cast<char>(next - 0x20);
            }
            // The second byte of the pair is skipped whether or not it was changed, so it is never
            // read as a lead byte of its own.
            ++i;
        }
    }
    return folded;
}

bool SampleMatches(const std::vector<std::string>& names, std::string_view part)
{
    const std::string needle = FoldCase(part);
    for (const std::string& name : names)
        if (FoldCase(name).find(needle) != std::string::npos)
            return true;
    return false;
}

std::string SampleSearchKey(const std::vector<std::string>& names)
{
    std::string key;
    for (const std::string& name : names) {
        key += FoldCase(name);
        key.push_back('\0');
    }
    return key;
}

bool IsArchiveTime(std::string_view text)
{
    int hour = 0, minute = 0, second = 0;
    // The size is checked first, so every later index lies inside the text; 24:00:00 and a second
    // of 60 are refused.
    return text.size() == 19 && IsDay(text.substr(0, 10)) && text[10] == 'T' && text[13] == ':' && text[16] == ':'
           && Digits(text, 11, 2, hour) && Digits(text, 14, 2, minute) && Digits(text, 17, 2, second) && hour < 24
           && minute < 60 && second < 60;
}

std::optional<LocalDateTime> ParseArchiveTime(std::string_view text)
{
    LocalDateTime when;
    // Once IsArchiveTime has said yes these Digits calls cannot fail; they run again only to fill
    // the fields.
    if (!IsArchiveTime(text) || !Digits(text, 0, 4, when.year) || !Digits(text, 5, 2, when.month)
        || !Digits(text, 8, 2, when.day) || !Digits(text, 11, 2, when.hour) || !Digits(text, 14, 2, when.minute)
        || !Digits(text, 17, 2, when.second))
        return std::nullopt;
    return when;
}

bool IsArchiveDay(std::string_view text)
{
    return text.size() == 10 && IsDay(text);
}

std::optional<int> ParseKitOption(std::string_view text)
{
    // One digit or the kit list's two ("04"), of a kit the table holds.
    int number = 0;
    // The size check comes before Digits, so Digits never reads past the text; "4" and "04" both
    // give 4, and "004" is refused.
    if (text.empty() || text.size() > 2 || !Digits(text, 0, text.size(), number) || !FindKit(number))
        return std::nullopt;
    return number;
}

} // namespace quvo
