/*
 * Helpers shared by the kit routines: reading the density grid into numbers, classing each well,
 * reading control values, guarding divisions and writing the result grid. A routine calls
 * ReadPlate first, which fills KitContext::wells with a class and the density of each well.
 * SetVerdict then changes only wells that are still NoData. WriteResultGrid turns the signed or
 * shifted values into cell texts through setResult, which keeps each well's text and its result
 * grid cell equal. A routine ends early through ReadDensities' ConversionError or CheckDivisor's
 * ZeroDivisorError, and what it wrote before that stays.
 */
#include "core/calc/kit_routines_shared.h"

#include "core/text/conversion.h"
#include "core/text/utf8.h"

#include <cmath>

namespace quvo::calc {

std::string KitContext::number(double value) const { return FloatToStr(value, decimalSeparator); }

void KitContext::setLabel(LabelId id, std::string_view text, double value)
{
    // The number follows the text directly with no space added, so callers put any " = " into the
    // text itself.
    label(id).text = std::string(text).append(number(value));
}

void KitContext::setResult(int column, int row, std::string text)
{
    // The well takes a copy before the string is moved into the result grid; reversing these two
    // lines would leave the well's text empty.
    well(column, row).text = text;
    calculation.results.setCell(column, row, std::move(text));
}

PlateValues ReadPlate(KitContext& kit, ControlTest isControl)
{
    const PlateValues densities = ReadDensities(kit.calculation.densities, kit.decimalSeparator);
    ForEachWell([&](int column, int row) {
        const std::string& code = kit.code(column, row);
        WellResult& well = kit.well(column, row);
        // The empty code is tested before the kit's control test. Every other well starts as
        // NoData, which is the only class SetVerdict later replaces.
        well.wellClass = code == kEmptyWell ? WellClass::Empty
            : isControl(code)               ? WellClass::Control
                                            : WellClass::NoData;
        // An empty cell or a lone character gives 0 here, so such a well has value 0.
        well.value = densities[column - 1][row - 1];
    });
    return densities;
}

void StartChecks(KitContext& kit, std::initializer_list<LabelId> checks)
{
    for (LabelId id : checks)
        kit.setColor(id, LabelColor::Green);
    // Both cut-off labels are blanked through the text-only overload; kits 01 and 06 don't call
    // this.
    kit.setLabel(dC0, "");
    kit.setLabel(dC1, "");
}

void SetVerdict(KitContext& kit, int column, int row, double density, WellClass verdict)
{
    WellResult& well = kit.well(column, row);
    // Empty wells, control wells and wells that already have a verdict are left as they are.
    if (well.wellClass != WellClass::NoData)
        return;
    well.value = density;
    // A density of 0 or below keeps the well NoData, though its value is still stored; for
    // example, density 0 with verdict Positive stays NoData with value 0.
    if (density > 0)
        well.wellClass = verdict;
}

PlateValues ReadDensities(const TextGrid& densities, char decimalSeparator)
{
    PlateValues values{};
    ForEachWell([&](int column, int row) {
        const std::string& text = densities.cell(column, row);
        // A lone character (a digit typed and left) counts as no density.
        values[column - 1][row - 1] = Utf8Length(text) < 2 ? 0.0 : StrToFloat(text, decimalSeparator);
    });
    return values;
}

double ControlValue(const TextGrid& plateMap, const PlateValues& densities, std::string_view code)
{
    double value = 0;
    ForEachWell([&](int column, int row) {
        // Later matches overwrite earlier ones, so two wells coded "C+" with 0.4 then 0.6 give
        // 0.6.
        if (plateMap.cell(column, row) == code)
            value = densities[column - 1][row - 1];
    });
    return value;
}

bool ContainsAnyOf(std::string_view code, std::string_view letters)
{
    return code.find_first_of(letters) != std::string_view::npos;
}

void CheckDivisor(double divisor, std::string_view what)
{
    // The test is exact: only a divisor equal to 0 throws, and a tiny one such as 1e-300 passes.
    if (divisor == 0)
        throw ZeroDivisorError(std::string("Деление на ноль: ").append(what));
}

bool IsNumberText(std::string_view text, char decimalSeparator)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // Splits at the first separator; a second one ends up in the fraction and fails the digit test
    // below.
    const std::size_t separator = text.find(decimalSeparator);
    const std::string_view integer = text.substr(0, separator);
    const std::string_view fraction =
        separator == std::string_view::npos ? std::string_view{} : text.substr(separator + 1);
    // Rejects an empty integer part (",5") and leading zeros ("05"), neither of which comes back
    // unchanged.
    if (integer.empty() || (integer.size() > 1 && integer.front() == '0'))
        return false;
    // A trailing separator ("1,") or a trailing zero ("1,50") is refused too.
    if (separator != std::string_view::npos && (fraction.empty() || fraction.back() == '0'))
        return false;
    for (std::string_view part : {integer, fraction})
        for (char c : part)
            if (!isDigit(c))
                return false;

    if (integer != "0")
        return integer.size() + fraction.size() <= 15 && integer.size() <= 15;
    if (fraction.empty())
        return true; // "0"
    // 0,000dd...: the first significant digit decides between fixed and scientific form.
    const std::size_t zeros = fraction.find_first_not_of('0');
    // "0,00012" has 3 leading zeros and 2 significant digits and passes; "0,000001" has 5 zeros
    // and fails.
    return zeros < 5 && fraction.size() - zeros <= 15;
}

void WriteResultGrid(KitContext& kit, const PlateValues& values, const PlateValues& densities)
{
    const TextGrid& densityTexts = kit.calculation.densities;
    const char decimalSeparator = kit.decimalSeparator;
    ForEachWell([&](int column, int row) {
        const double v = values[column - 1][row - 1];
        const double density = densities[column - 1][row - 1];
        const std::string& typed = densityTexts.cell(column, row);
        // The typed text is reused only while the value is still plus or minus its density, so not
        // shifted by 10, and the text is canonical; typed "0,5" with value -0.5 shows "0,5 ".
        const bool typedIsDensity = density > 0 && (v == density || v == -density) && IsNumberText(typed, decimalSeparator);
        std::string text;
        // A negative value marks a Negative verdict: its magnitude followed by a blank.
        if (v < 0) {
            text = typedIsDensity ? typed : FloatToStr(std::fabs(v), decimalSeparator);
            text += ' ';
        } else if (v > 10) {
            // Above 10 marks a well shifted by ClassifySamples as Doubtful: 10.512 shows "(0,512)"
            // with the decimal comma.
            const double shown = Store(Ext(v) - 10.0L);
            text = std::string("(").append(FloatToStr(RoundTo3(shown), decimalSeparator)).append(")");
        } else {
            text = typedIsDensity ? typed : FloatToStr(v, decimalSeparator);
        }
        kit.setResult(column, row, std::move(text));
    });
}

std::string CheckMessage(std::string_view first, std::string_view second)
{
    return std::string(first).append("\n\r").append(second).append("\n\r Результат не действителен.");
}

} // namespace quvo::calc
