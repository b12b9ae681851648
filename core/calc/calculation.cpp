/*
 * Runs the calculation for a plate and checks density entries. Calculate refuses to start until
 * every occupied well has a density, then runs the routine of the kit named by the kit text. It
 * turns conversion and zero-divisor errors into the run's error and copies the messages and error
 * into the window state. The other functions round density texts, filter typed keys, refuse bad
 * entries, list values out of range, and find the well behind a conversion error.
 */
#include "core/calc/calculation.h"

#include "core/calc/kit_routines_shared.h"
#include "core/kits/kit.h"
#include "core/text/conversion.h"

namespace quvo {

// Only wells whose plate-map cell is not kEmptyWell need a density; text in empty wells is
// ignored.
bool DensitiesComplete(const TextGrid& plateMap, const TextGrid& densities)
{
    bool complete = true;
    ForEachWell([&](int column, int row) {
        if (plateMap.cell(column, row) != kEmptyWell && densities.cell(column, row).empty())
            complete = false;
    });
    return complete;
}

CalcRun Calculate(std::string_view kitText, const PlateLayout& layout, CalcWindowState& calculation, char decimalSeparator)
{
    CalcRun run;
    // The routine is not run and labels and results stay as they were; only the window's messages
    // are replaced and any old error is cleared.
    if (!DensitiesComplete(layout.plateMap, calculation.densities)) {
        run.complete = false;
        run.messages.push_back("Заполните таблицу оптических плотностей в соответствии с росписью плашки!");
        calculation.messages = run.messages;
        calculation.error.reset();
        return run;
    }

    // Set before the routine runs, so a routine can still change these two labels.
    calculation.labels[s2].visible = true;
    calculation.labels[s3].visible = false;

    calc::KitContext kit{layout, calculation, run, decimalSeparator};
    try {
        // StrToInt rather than KitNumber: a second character that is no digit ends the run
        // with the conversion error, as it always has.
        if (const Kit* found = FindKit(StrToInt(ReadKitDigit(kitText).character))) {
            found->routine(kit);
            // Copied only after the routine returns normally; a throw leaves run.wells empty.
            run.wells = kit.wells;
        }
    } catch (const ConversionError& error) {
        run.error = error.what();
    } catch (const ZeroDivisorError& error) {
        run.error = error.what();
    }
    // A run stopped by an error keeps the messages it showed before the error: the report
    // names both.
    calculation.messages = run.messages;
    calculation.error = run.error;
    return run;
}

std::optional<std::string> RoundDensities(TextGrid& densities, char decimalSeparator)
{
    // Column by column, stopping at the first text that is not a number. Cells already rewritten
    // stay rewritten, and the error text is returned.
    for (int column = 1; column <= kPlateColumns; ++column) {
        for (int row = 1; row <= kPlateRows; ++row) {
            std::string& text = densities.cell(column, row);
            if (text.empty())
                continue;
            try {
                text = FloatToStr(RoundTo3(StrToFloat(text, decimalSeparator)), decimalSeparator);
            } catch (const ConversionError& error) {
                return error.what();
            }
        }
    }
    return std::nullopt;
}

bool DensityKeyAccepted(char32_t key, bool manualInput, char decimalSeparator)
{
    // With manual input off, every key is refused, digits included.
    if (!manualInput)
        return false;
    constexpr char32_t kBackspace = 8;
    constexpr char32_t kEnter = 13;
    // Both '.' and ',' are accepted whatever the separator is; DensityKeyTyped then turns them
    // into it.
    return (key >= U'0' && key <= U'9') || key == static_cast<unsigned char>(decimalSeparator) || key == U'.'
        || key == U',' || key == U'-' || key == kBackspace || key == kEnter;
}

char32_t DensityKeyTyped(char32_t key, char decimalSeparator)
{
    // For example, with separator ',' a typed '.' becomes ','; every other key passes unchanged.
    return key == U'.' || key == U',' ? static_cast<unsigned char>(decimalSeparator) : key;
}

namespace {

std::optional<double> DensityValue(std::string_view text, char decimalSeparator)
{
    try {
        return StrToFloat(text, decimalSeparator);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

} // namespace

// Empty text is accepted, since clearing a cell is allowed. For example, "-0" parses to 0 but
// contains '-', so it is refused as negative.
std::optional<std::string> DensityEntryRefusal(std::string_view text, char decimalSeparator)
{
    if (text.empty())
        return std::nullopt;
    const std::optional<double> value = DensityValue(text, decimalSeparator);
    if (!value)
        return "не число";
    if (*value < 0 || (*value == 0 && text.find('-') != std::string_view::npos))
        return "отрицательная плотность";
    return std::nullopt;
}

std::string DensityEntryRefusalText(int column, int row, std::string_view text, std::string_view reason)
{
    return "Лунка " + WellName(column, row) + ": «" + std::string(text) + "» не принято — " + std::string(reason);
}

// Text that is not a number is skipped here, not reported. Every well is checked, whatever the
// plate map says.
std::vector<std::pair<int, int>> DensitiesOutOfRange(const TextGrid& densities, char decimalSeparator)
{
    std::vector<std::pair<int, int>> wells;
    ForEachWell([&](int column, int row) {
        const std::string& text = densities.cell(column, row);
        if (text.empty())
            return;
        if (const auto value = DensityValue(text, decimalSeparator); value && (*value < 0 || *value > kDensityMax))
            wells.emplace_back(column, row);
    });
    return wells;
}

// Prefers the occupied well whose exact text appears in single quotes in `error`; once one is
// found, the rest are skipped. Otherwise it returns the first occupied well that is not a number,
// or nothing if there is none. For example, with "x" at (1,1), "abc" at (2,1) and an error quoting
// 'abc', the result is (2,1).
std::optional<std::pair<int, int>> DensityNotNumber(const TextGrid& plateMap, const TextGrid& densities,
                                                    char decimalSeparator, std::string_view error)
{
    std::optional<std::pair<int, int>> first;
    std::optional<std::pair<int, int>> quoted;
    ForEachWell([&](int column, int row) {
        if (quoted || plateMap.cell(column, row) == kEmptyWell)
            return;
        const std::string& text = densities.cell(column, row);
        if (DensityValue(text, decimalSeparator))
            return;
        if (!first)
            first.emplace(column, row);
        if (error.find("'" + text + "'") != std::string_view::npos)
            quoted.emplace(column, row);
    });
    return quoted ? quoted : first;
}

} // namespace quvo
