#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quvo {

// A text that should have been a number. Its message is the one the operator sees.
class ConversionError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A zero divisor met by a calculation.
class ZeroDivisorError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text to integer: optional leading blanks, an optional sign, decimal digits.
// Anything else, or a value outside 32 bits, throws "'<text>' is not a valid integer value".
int StrToInt(std::string_view text);

// Text to number with the given decimal separator: optional leading and trailing blanks,
// an optional sign, digits with at most one separator, at least one digit, an optional
// exponent. The text is read in extended precision and rounded once to double.
// Anything else throws "'<text>' is not a valid floating point value".
double StrToFloat(std::string_view text, char decimalSeparator);

// Number to text in the general format: up to 15 significant digits, no trailing zeros,
// scientific ("1,5E-7", "1E15") below 0.00001 or from 15 integer digits on.
std::string FloatToStr(double value, char decimalSeparator);

// Rounds to three decimals: divide by 0.001, round half to even, multiply by 0.001,
// in extended precision.
double RoundTo3(double value);

// Converts the first "," to "." when the separator is ".", otherwise the first "." to ",".
std::string FixDecimalSeparator(std::string_view text, char decimalSeparator);

} // namespace quvo
