#pragma once

#include "core/calc/calc_run.h"
#include "core/calc/calc_window_state.h"
#include "core/calc/well_result.h"
#include "core/plate/plate_layout.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quvo {

// One used well (plate-map code other than " - ") as the CSV export and the PDF protocol
// list it.
struct UsedWell {
    int column = 1;            // 1..12
    int row = 1;               // 1..8 (A..H)
    std::string well;          // "A1"
    std::string code;          // the plate-map code
    std::string sampleNumber;  // plain digits; empty for controls and codes without one
    std::string sampleName;    // the sample list's name for that number, or empty
    std::string density;       // the density grid's text
    WellClass wellClass = WellClass::Empty;
    std::string resultWord;    // ResultWord(wellClass)

    friend bool operator==(const UsedWell&, const UsedWell&) = default;
};

// "контроль", "нет данных", "сомнительный", "отрицательный", "положительный"; empty for
// an empty well.
std::string_view ResultWord(WellClass wellClass);

// The sample number a code names: for a code without a control letter, the whole number
// before its first "." (optional blanks, sign, digits), as plain digits. Nothing for
// controls, codes without ".", and when that part is no whole number.
std::optional<int> SampleNumberOfCode(std::string_view code);

// A well's class: the calculation's typed result when the run produced one, otherwise read
// back from the result grid's text.
WellClass WellClassAt(const CalcRun& run, const TextGrid& plateMap, const TextGrid& results, int column, int row);

// The used wells in plate order A1..H1, A2..H2, ..., A12..H12.
std::vector<UsedWell> UsedWells(const PlateLayout& layout, const CalcWindowState& calculation, const CalcRun& run);

// The check shown no message: a complete run without an error whose kit found nothing wrong.
bool RunIsValid(const CalcRun& run);

// Why nothing can be exported after this run: the densities were incomplete (the message
// the run showed) or the calculation ended in an error. Nothing when the run finished,
// whether or not its checks passed.
std::optional<std::string> ExportRefusal(const CalcRun& run);

} // namespace quvo
