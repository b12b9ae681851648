#include "core/calc/calculation.h"

#include "core/calc/kit_routines_shared.h"
#include "core/text/conversion.h"

namespace quvo {
namespace {

// The second character of a UTF-8 text, whole; empty when there is none.
std::string_view SecondCharacter(std::string_view text)
{
    const auto isContinuation = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    std::size_t begin = 1;
    while (begin < text.size() && isContinuation(begin))
        ++begin;
    std::size_t end = begin + 1;
    while (end < text.size() && isContinuation(end))
        ++end;
    return begin < text.size() ? text.substr(begin, end - begin) : std::string_view{};
}

} // namespace

bool DensitiesComplete(const TextGrid& plateMap, const TextGrid& densities)
{
    bool complete = true;
    ForEachWell([&](int column, int row) {
        if (plateMap.cell(column, row) != kEmptyWell && densities.cell(column, row).empty())
            complete = false;
    });
    return complete;
}

CalcRun Calculate(std::string_view kitText, const PlateLayout& layout, CalcWindowState& ras, char decimalSeparator)
{
    CalcRun run;
    if (!DensitiesComplete(layout.plateMap, ras.densities)) {
        run.complete = false;
        run.messages.push_back("Заполните таблицу оптических плотностей в соответствии с росписью плашки!");
        return run;
    }

    ras.labels[s2].visible = true;
    ras.labels[s3].visible = false;

    calc::KitContext kit{layout, ras, run, decimalSeparator};
    try {
        // The kit digit is the units digit of the kit number that begins every entry.
        const int n = StrToInt(SecondCharacter(kitText));
        switch (n) {
        case 1: calc::CalcKit01(kit); break;
        case 2: calc::CalcKit02(kit); break;
        case 3: calc::CalcKit03(kit); break;
        case 4: calc::CalcKit04(kit); break;
        case 5: calc::CalcKit05(kit); break;
        case 6: calc::CalcKit06(kit); break;
        default: break;
        }
    } catch (const ConversionError& error) {
        run.error = error.what();
    } catch (const ZeroDivisorError& error) {
        run.error = error.what();
    }
    return run;
}

std::optional<int> KitNumber(std::string_view kitText)
{
    const std::string_view digit = SecondCharacter(kitText);
    if (digit.size() != 1 || digit[0] < '0' || digit[0] > '9')
        return std::nullopt;
    return digit[0] - '0';
}

std::optional<std::string> RoundDensities(TextGrid& densities, char decimalSeparator)
{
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
    if (!manualInput)
        return false;
    constexpr char32_t kBackspace = 8;
    constexpr char32_t kEnter = 13;
    return (key >= U'0' && key <= U'9') || key == static_cast<unsigned char>(decimalSeparator) || key == kBackspace
        || key == kEnter;
}

} // namespace quvo
