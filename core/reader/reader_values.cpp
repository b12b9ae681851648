#include "core/reader/reader_values.h"

#include "core/text/conversion.h"
#include "core/plate/plate.h"

namespace quvo {
namespace {

// The byte length of the first count characters of a UTF-8 text (all of it when shorter).
std::size_t Utf8Prefix(std::string_view text, std::size_t count)
{
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < count; ++characters) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return end;
}

constexpr std::size_t kValueLength = 5;

} // namespace

std::string CleanReadText(std::string_view readText)
{
    std::string text(readText);
    if (const auto ok = text.find("OK"); ok != std::string::npos)
        text.erase(ok, 2);
    std::erase(text, ' ');
    return text;
}

std::vector<WellValue> TakeValuesForUsedWells(std::string& readText, const TextGrid& plateMap,
                                              char decimalSeparator)
{
    std::vector<WellValue> values;
    std::string_view rest = readText;
    ForEachWell([&](int column, int row) {
        const std::size_t length = Utf8Prefix(rest, kValueLength);
        const std::string_view value = rest.substr(0, length);
        rest.remove_prefix(length);
        if (plateMap.cell(column, row) != kEmptyWell)
            values.push_back({column, row, FixDecimalSeparator(value, decimalSeparator)});
    });
    readText.erase(0, readText.size() - rest.size());
    return values;
}

void DistributeValues(std::string& readText, const TextGrid& plateMap, TextGrid& densities,
                      char decimalSeparator)
{
    for (auto& value : TakeValuesForUsedWells(readText, plateMap, decimalSeparator))
        densities.setCell(value.column, value.row, std::move(value.text));
}

} // namespace quvo
