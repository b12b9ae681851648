#pragma once

#include "core/calc/calc_run.h"
#include "core/calc/calc_window_state.h"
#include "core/calc/kit_routines.h"
#include "core/calc/well_result.h"
#include "core/plate/plate_layout.h"

#include <array>
#include <cstddef>
#include <initializer_list>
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
    CalcWindowState& calculation;
    CalcRun& run;
    char decimalSeparator;
    PlateResults wells{}; // handed to the run once the whole result grid is written

    const std::string& code(int column, int row) const { return layout.plateMap.cell(column, row); }
    ResultLabel& label(LabelId id) { return calculation.labels[id]; }
    std::string number(double value) const;
    // label := text followed by the number text of value
    void setLabel(LabelId id, std::string_view text, double value);
    void setLabel(LabelId id, std::string_view text) { label(id).text = std::string(text); }
    void setColor(LabelId id, LabelColor color) { label(id).color = color; }
    void message(std::string text) { run.messages.push_back(std::move(text)); }
    WellResult& well(int column, int row) { return wells[column - 1][row - 1]; }
    // A result cell and its typed result's text, always together.
    void setResult(int column, int row, std::string text);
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
// `densities` are the values read by step D2 from the density texts; where a well's value is
// still its density (or minus it) and its text is already the number text of that value,
// the text is taken as it is instead of formatting the number again.
void WriteResultGrid(KitContext& kit, const PlateValues& values, const PlateValues& densities);

// Which plate-map codes a kit reads as controls.
using ControlTest = bool (*)(std::string_view code);

// The start every routine shares: step D2, and each well marked Empty (" - "), Control (by
// the kit's test) or, until it gets a verdict, NoData, with the density read as its value.
PlateValues ReadPlate(KitContext& kit, ControlTest isControl);

// Step D3 as most kits show it: one label per control code, "caption" + its value.
struct ControlLabel {
    LabelId label;
    std::string_view caption;
    std::string_view code;
};
template <std::size_t N>
std::array<double, N> ReadControls(KitContext& kit, const PlateValues& densities, const ControlLabel (&controls)[N])
{
    std::array<double, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        values[i] = ControlValue(kit.layout.plateMap, densities, controls[i].code);
        kit.setLabel(controls[i].label, controls[i].caption, values[i]);
    }
    return values;
}

// The check labels start green, the cut-off labels dC0 and dC1 empty.
void StartChecks(KitContext& kit, std::initializer_list<LabelId> checks);

// A sample well's verdict: its class unless it has no density above 0 (then it stays
// NoData), and `density` as its value. Empty and control wells keep their class.
void SetVerdict(KitContext& kit, int column, int row, double density, WellClass verdict);

// Step D5 for the kits that write the grid from numbers: every well that is no control
// (and, with skipNoDensity, whose value is above 0) gets verdictOf(column, row, code, value)
// as its class, and its value turned negative (Negative) or raised by 10 (Doubtful) for step D6.
template <typename VerdictOf>
void ClassifySamples(KitContext& kit, ControlTest isControl, bool skipNoDensity, PlateValues& values,
                     VerdictOf verdictOf)
{
    ForEachWell([&](int column, int row) {
        const std::string& code = kit.code(column, row);
        double& v = values[column - 1][row - 1];
        if (isControl(code) || (skipNoDensity && !(v > 0)))
            return;
        const WellClass verdict = verdictOf(column, row, code, v);
        SetVerdict(kit, column, row, v, verdict);
        if (verdict == WellClass::Negative)
            v = -v;
        else if (verdict == WellClass::Doubtful)
            v = Store(Ext(v) + 10.0L);
    });
}

// Whether FloatToStr(StrToFloat(text)) gives the text back: digits without a sign, blanks,
// exponent, superfluous zeros, at most 15 significant digits, and a size that is written
// without an exponent.
bool IsNumberText(std::string_view text, char decimalSeparator);

// The message shown for a failed check: the three lines joined with LF CR.
std::string CheckMessage(std::string_view first, std::string_view second);

// Kit 05: the absolute difference of the values of the wells coded exactly `code`
// (one well: its value; none: 99).
double PairDifference(std::string_view code, const TextGrid& plateMap, const PlateValues& values);

} // namespace quvo::calc
