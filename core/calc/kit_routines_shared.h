#pragma once

#include "core/calc/calc_window_state.h"
#include "core/calc/calculation.h"
#include "core/plate/plate_layout.h"

#include <string>
#include <string_view>

namespace quvo::calc {

// Every figure of a kit routine is a double; the expression that computes it runs in
// extended precision and is rounded to double once, when it is stored. Write each figure
// as Store(Ext(a) op b ...) so the compiler cannot keep it in SSE doubles.
using Extended = long double;
inline Extended Ext(double value) { return value; }
inline double Store(Extended value) { return static_cast<double>(value); }

// What one kit routine reads and writes.
struct KitContext {
    const PlateLayout& layout;
    CalcWindowState& ras;
    CalcRun& run;
    char decimalSeparator;

    const std::string& code(int column, int row) const { return layout.plateMap.cell(column, row); }
    ResultLabel& label(LabelId id) { return ras.labels[id]; }
    std::string number(double value) const;
    // label := text followed by the number text of value
    void setLabel(LabelId id, std::string_view text, double value);
    void setLabel(LabelId id, std::string_view text) { label(id).text = std::string(text); }
    void setColor(LabelId id, LabelColor color) { label(id).color = color; }
    void message(std::string text) { run.messages.push_back(std::move(text)); }
};

// Step D2: the density of every well; a text of fewer than two characters reads as 0.
// Throws ConversionError on the first text (plate order) that is not a number.
PlateValues ReadDensities(const TextGrid& densities, char decimalSeparator);

// Step D3: the density of the last well in plate order coded exactly `code`, 0 if none.
double ControlValue(const TextGrid& plateMap, const PlateValues& densities, std::string_view code);

// Whether a plate-map code contains any of the given upper-case Latin letters.
bool ContainsAnyOf(std::string_view code, std::string_view letters);

// Throws ZeroDivisorError "Деление на ноль: <what>" when divisor is 0; call it right
// before the division it guards.
void CheckDivisor(double divisor, std::string_view what);

// Step D6: every data cell of the result grid from the well values (negative: number and
// a blank; above 10: the value less 10 in parentheses, rounded to three decimals).
// `densities` are the values read by step D2 from `densityTexts`; where a well's value is
// still its density (or minus it) and its text is already the number text of that value,
// the text is taken as it is instead of formatting the number again.
void WriteResultGrid(const PlateValues& values, const PlateValues& densities, const TextGrid& densityTexts,
                     TextGrid& results, char decimalSeparator);

// Whether FloatToStr(StrToFloat(text)) gives the text back: digits without a sign, blanks,
// exponent, superfluous zeros, at most 15 significant digits, and a size that is written
// without an exponent.
bool IsNumberText(std::string_view text, char decimalSeparator);

// The message shown for a failed check: the three lines joined with LF CR.
std::string CheckMessage(std::string_view first, std::string_view second);

// The kit routines. Each throws ConversionError or ZeroDivisorError where it ends early;
// labels, cells and messages written before that stay.
void CalcKit01(KitContext& kit);
void CalcKit02(KitContext& kit);
void CalcKit03(KitContext& kit);
void CalcKit04(KitContext& kit);
void CalcKit05(KitContext& kit);
void CalcKit06(KitContext& kit);

// Kit 05: the absolute difference of the values of the wells coded exactly `code`
// (one well: its value; none: 99).
double PairDifference(std::string_view code, const TextGrid& plateMap, const PlateValues& values);

} // namespace quvo::calc
