/*
 * Turns dates and times into text by patterns of the regional-settings kind. PatternFromStrftime
 * translates a strftime format into such a pattern and quotes runs of letters so that they are not
 * read as fields. FormatDateTime walks a pattern in runs of the same character, and each run
 * becomes one field: a number, an AM/PM mark, quoted text, or the run copied as it stands.
 */
#include "core/text/date_time_text.h"


namespace quvo {
namespace {

// Pads only when the number has a single digit: 5 gives "05", and 2026 stays "2026".
std::string TwoDigits(int value)
{
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

// Gives the length of the run of the character at pos: in "dd.MM" it is 2 at position 0 and 1 at
// position 2.
std::size_t RunLength(std::string_view pattern, std::size_t pos)
{
    std::size_t end = pos;
    while (end < pattern.size() && pattern[end] == pattern[pos])
        ++end;
    return end - pos;
}

} // namespace

DateTimeFormats RussianDateTimeFormats() { return {"dd.MM.yyyy", "H:mm:ss"}; }

std::string PatternFromStrftime(std::string_view format)
{
    std::string pattern;
    std::string literal;
    const auto flushLiteral = [&] {
        if (!literal.empty())
            pattern += "'" + literal + "'";
        literal.clear();
    };
    for (std::size_t pos = 0; pos < format.size(); ++pos) {
        const char c = format[pos];
        // This branch takes a plain character, or a '%' at the very end of the format, which has
        // no directive after it.
        if (c != '%' || pos + 1 == format.size()) {
            // Letters are gathered to be quoted, since a bare letter would be read as a field:
            // "%Hh%M" becomes "HH'h'mm". An apostrophe becomes a blank because it would otherwise
            // end the quote.
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\'')
                literal += c == '\'' ? ' ' : c;
            else {
                flushLiteral();
                pattern += c;
            }
            continue;
        }
        flushLiteral();
        char directive = format[++pos];
        // The E and O modifiers and the '-' flag are skipped so that the directive they modify is
        // read instead. A modifier that ends the format is looked up itself and then dropped by
        // the default case.
        if ((directive == 'E' || directive == 'O' || directive == '-') && pos + 1 < format.size())
            directive = format[++pos];
        switch (directive) {
        case 'd': pattern += "dd"; break;
        // %e and %k have no leading zero, so they map to the one-letter fields.
        case 'e': pattern += "d"; break;
        case 'm': pattern += "MM"; break;
        case 'Y': pattern += "yyyy"; break;
        case 'y': pattern += "yy"; break;
        case 'H': pattern += "HH"; break;
        case 'k': pattern += "H"; break;
        case 'I': pattern += "hh"; break;
        case 'l': pattern += "h"; break;
        case 'M': pattern += "mm"; break;
        case 'S': pattern += "ss"; break;
        case 'p': pattern += "tt"; break;
        case 'T': pattern += "HH:mm:ss"; break;
        case 'R': pattern += "HH:mm"; break;
        case 'D': pattern += "MM/dd/yy"; break;
        case 'F': pattern += "yyyy-MM-dd"; break;
        case 'r': pattern += "hh:mm:ss tt"; break;
        case '%': pattern += "%"; break;
        default: break; // time zones, week days and the like have no place in these names
        }
    }
    flushLiteral();
    return pattern;
}

std::string FormatDateTime(const LocalDateTime& when, std::string_view pattern)
{
    std::string text;
    for (std::size_t pos = 0; pos < pattern.size();) {
        const char c = pattern[pos];
        const std::size_t run = RunLength(pattern, pos);
        // Quoted text is copied up to the next apostrophe, and an unclosed quote runs to the end
        // of the pattern. An empty pair '' gives nothing, not an apostrophe.
        if (c == '\'') {
            const auto close = pattern.find('\'', pos + 1);
            const auto end = close == std::string_view::npos ? pattern.size() : close;
            text.append(pattern.substr(pos + 1, end - pos - 1));
            pos = end == pattern.size() ? end : end + 1;
            continue;
        }
        // On the 12-hour clock, hours 0 and 12 show as 12, and hour 13 shows as 1.
        const int hour12 = when.hour % 12 == 0 ? 12 : when.hour % 12;
        switch (c) {
        // A run longer than two still gives two digits: "ddd" prints day 8 as "08".
        case 'd': text += run >= 2 ? TwoDigits(when.day) : std::to_string(when.day); break;
        case 'M': text += run >= 2 ? TwoDigits(when.month) : std::to_string(when.month); break;
        // One or two y's give the last two digits of the year, and three or more give the full
        // year: 2026 shows as "26" or "2026".
        case 'y': text += run >= 3 ? std::to_string(when.year) : TwoDigits(when.year % 100); break;
        case 'H': text += run >= 2 ? TwoDigits(when.hour) : std::to_string(when.hour); break;
        case 'h': text += run >= 2 ? TwoDigits(hour12) : std::to_string(hour12); break;
        case 'm': text += run >= 2 ? TwoDigits(when.minute) : std::to_string(when.minute); break;
        case 's': text += run >= 2 ? TwoDigits(when.second) : std::to_string(when.second); break;
        case 't': text += when.hour < 12 ? (run >= 2 ? "AM" : "A") : (run >= 2 ? "PM" : "P"); break;
        // Any other character is copied as many times as it repeats, so ".", ":" and unknown
        // letters stand as they are.
        default: text.append(run, c); break;
        }
        pos += run;
    }
    return text;
}

} // namespace quvo
