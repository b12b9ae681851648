/*
 * Turns the plate map, the sample list and the run into the rows both exports list. A class comes
 * from the run's typed results when it has them, otherwise from the grid text. The sample number
 * comes from the code, and RunIsValid and ExportRefusal judge the run as a whole.
 */
#include "core/export/used_wells.h"

#include "core/plate/plate.h"
#include "core/text/conversion.h"

namespace quvo {

std::string_view ResultWord(WellClass wellClass)
{
    switch (wellClass) {
    case WellClass::Empty: return {};
    case WellClass::Control: return "контроль";
    case WellClass::NoData: return "нет данных";
    case WellClass::Positive: return "положительный";
    case WellClass::Negative: return "отрицательный";
    case WellClass::Doubtful: return "сомнительный";
    }
    return {};
}

std::optional<int> SampleNumberOfCode(std::string_view code)
{
    // A control letter anywhere rules out a number, so "S1.2" gives none.
    if (code.find_first_of(kControlLetters) != std::string_view::npos)
        return std::nullopt;
    const auto dot = code.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    try {
        // Only the text before the first "." is read, so "12.3" gives 12 and "A.1" gives none.
        return StrToInt(code.substr(0, dot));
    } catch (const ConversionError&) {
        return std::nullopt; // no integer before the "."
    }
}

WellClass WellClassAt(const CalcRun& run, const TextGrid& plateMap, const TextGrid& results, int column, int row)
{
    const std::string& code = plateMap.cell(column, row);
    if (code == kEmptyWell)
        return WellClass::Empty;
    // When the run has no typed results, the class is read back from the grid text with
    // ClassOfResultText.
    if (run.wells)
        return (*run.wells)[static_cast<std::size_t>(column - 1)][static_cast<std::size_t>(row - 1)].wellClass;
    return ClassOfResultText(results.cell(column, row), code);
}

std::vector<UsedWell> UsedWells(const PlateLayout& layout, const CalcWindowState& calculation, const CalcRun& run)
{
    std::vector<UsedWell> wells;
    ForEachWell([&](int column, int row) {
        const std::string& code = layout.plateMap.cell(column, row);
        if (code == kEmptyWell)
            return;
        UsedWell well;
        well.column = column;
        well.row = row;
        well.well = WellName(column, row);
        well.code = code;
        if (const auto number = SampleNumberOfCode(code)) {
            well.sampleNumber = std::to_string(*number);
            // Sample numbers are 1-based. A number of 0, or one beyond the list, keeps its number
            // but gets no name.
            if (*number >= 1 && static_cast<std::size_t>(*number) <= layout.samples.rows.size())
                well.sampleName = layout.samples.rows[static_cast<std::size_t>(*number - 1)].name;
        }
        well.density = calculation.densities.cell(column, row);
        well.wellClass = WellClassAt(run, layout.plateMap, calculation.results, column, row);
        well.resultWord = std::string(ResultWord(well.wellClass));
        wells.push_back(std::move(well));
    });
    return wells;
}

bool RunIsValid(const CalcRun& run)
{
    // Any message at all makes the run not valid, even in a complete run without an error.
    return run.complete && !run.error && run.messages.empty();
}

std::optional<std::string> ExportRefusal(const CalcRun& run)
{
    // An incomplete run is refused with its first message, or with a fixed text when it showed
    // none.
    if (!run.complete)
        return run.messages.empty() ? std::string("Плотности заполнены не полностью.") : run.messages.front();
    if (run.error)
        return *run.error;
    return std::nullopt;
}

} // namespace quvo
