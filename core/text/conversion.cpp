/*
 * Reads and writes numbers in the program's own text forms: integers, and decimals with a
 * separator the caller chooses. Both readers refuse any text that is not wholly a number and throw
 * a ConversionError that quotes the text. StrToFloat does not parse the number itself. It checks
 * the text and rewrites it into the plain form std::from_chars reads, so neither the caller's
 * separator nor a leading plus ever reaches the library. FloatToStr works the other way: it takes
 * the digits and the exponent from to_chars' scientific output and lays them out by hand.
 */
#include "core/text/conversion.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <limits>

namespace quvo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' '; }

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

} // namespace

int StrToInt(std::string_view text)
{
    // Trailing blanks are not accepted: "12 " fails at the blank, because the loop below accepts
    // only digits.
    const auto fail = [&] { return ConversionError(Quoted(text) + " is not a valid integer value"); };

    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    // This fails an empty text, a text of blanks only, and a lone sign.
    if (pos == text.size())
        throw fail();

    // The sum is kept in 64 bits so that the overflow check cannot overflow itself. The bound is
    // INT_MAX + 1, the size of INT_MIN, so "-2147483648" gets through the loop and takes its sign
    // afterwards.
    std::int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        if (!IsDigit(text[pos]))
            throw fail();
        value = value * 10 + (text[pos] - '0');
        if (value > std::int64_t{std::numeric_limits<int>::max()} + 1)
            throw fail();
    }
    if (negative)
        value = -value;
    // This catches "2147483648" written without a minus, which got past the loop's bound of
    // INT_MAX + 1.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw fail();
    return static_cast<int>(value);
}

double StrToFloat(std::string_view text, char decimalSeparator)
{
    const auto fail = [&] { return ConversionError(Quoted(text) + " is not a valid floating point value"); };

    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;

    // Rebuild the number in the form from_chars reads: no "+", "." as the separator.
    std::string plain;
    std::size_t pos = begin;
    if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
        if (text[pos] == '-')
            plain += '-';
        ++pos;
    }
    int digits = 0;
    bool separatorSeen = false;
    for (; pos < end; ++pos) {
        const char c = text[pos];
        if (IsDigit(c)) {
            ++digits;
            plain += c;
        } else if (c == decimalSeparator && !separatorSeen) {
            separatorSeen = true;
            plain += '.';
        } else {
            break;
        }
    }
    // A separator alone, or a sign alone, has no digit and fails here.
    if (digits == 0)
        throw fail();
    // Whatever follows the digits must be a whole exponent. "1,5E-7" goes on; "1,5E", "1,5E+",
    // "1,5x" and "1E5x" all fail.
    if (pos < end) {
        if (text[pos] != 'E' && text[pos] != 'e')
            throw fail();
        plain += 'e';
        ++pos;
        if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
            if (text[pos] == '-')
                plain += '-';
            ++pos;
        }
        int exponentDigits = 0;
        for (; pos < end && IsDigit(text[pos]); ++pos, ++exponentDigits)
            plain += text[pos];
        if (exponentDigits == 0 || pos < end)
            throw fail();
    }

    long double extended = 0;
    const auto [last, error] = std::from_chars(plain.data(), plain.data() + plain.size(), extended);
    // from_chars reports a value too large for long double as an error, and that error lands here
    // too.
    if (error != std::errc() || last != plain.data() + plain.size())
        throw fail();
    const double value = static_cast<double>(extended);
    // A value beyond the range of double is refused here, whether from_chars overflowed or the
    // narrowing to double did.
    if (!std::isfinite(value))
        throw fail();
    return value;
}

std::string FloatToStr(double value, char decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";

    // 15 significant digits: d.dddddddddddddde±x
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, 14);
    // Collects the digits without the point. For example, 1234.5 prints as "1.23450000000000e+03",
    // which gives the digits "123450000000000".
    std::string digits;
    const char* p = buffer;
    for (; *p != 'e'; ++p)
        if (IsDigit(*p))
            digits += *p;
    int exponent = 0;
    // Skips the "e" and a "+". A "-" is left in place for from_chars to read, so "e+03" gives an
    // exponent of 3.
    std::from_chars(p + (p[1] == '+' ? 2 : 1), written.ptr, exponent);
    // Trailing zeros are dropped, leaving "12345" in the example above. At least one digit always
    // stays.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string text = value < 0 ? "-" : "";
    // 1.5e-7 has exponent -7 and prints as "1,5E-7" with a comma separator. The exponent is
    // written with no plus sign and no leading zeros.
    if (exponent < -5 || exponent >= 15) {
        text += digits[0];
        if (digits.size() > 1) {
            text += decimalSeparator;
            text.append(digits, 1);
        }
        text += 'E';
        text += std::to_string(exponent);
    } else if (exponent < 0) {
        text += '0';
        text += decimalSeparator;
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits;
    } else {
        // Here exponent + 1 digits stand before the separator. 1234.5 gives "1234,5", and 1200
        // gives the digits "12" padded with zeros to "1200".
        const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= integerDigits) {
            text += digits;
            text.append(integerDigits - digits.size(), '0');
        } else {
            text.append(digits, 0, integerDigits);
            text += decimalSeparator;
            text.append(digits, integerDigits);
        }
    }
    return text;
}

double RoundTo3(double value)
{
    // Both steps are done in long double. For example, 1.2344 scales to about 1234.4, rounds to
    // 1234 and comes back as about 1.234.
    constexpr long double kFactor = 1.0L / 1000.0L;
    // nearbyintl rounds in the current mode, which is to nearest with ties to even.
    const long double scaled = std::nearbyintl(static_cast<long double>(value) / kFactor);
    return static_cast<double>(scaled * kFactor);
}

std::string FixDecimalSeparator(std::string_view text, char decimalSeparator)
{
    std::string fixed(text);
    // Any separator other than '.' is treated as ','. For example, "1,2,3" with '.' becomes
    // "1.2,3", and a text without the other character comes back unchanged.
    const char from = decimalSeparator == '.' ? ',' : '.';
    const char to = decimalSeparator == '.' ? '.' : ',';
    if (const auto pos = fixed.find(from); pos != std::string::npos)
        fixed[pos] = to;
    return fixed;
}

} // namespace quvo
