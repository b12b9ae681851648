#include "core/plate/layout_match.h"

#include "core/plate/plate.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace quvo {
namespace {

// A whole number of decimal digits only, as the fill writes the parts of "n.k".
std::optional<std::int64_t> Digits(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || text.front() == '-')
        return std::nullopt;
    return value;
}

// The sample's "Кол-во" as the fill reads it: blanks before an optional sign and digits.
std::optional<std::int64_t> Count(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return Digits(text);
}

} // namespace

std::vector<std::string> SampleListShape(const SampleList& samples)
{
    std::vector<std::string> shape;
    shape.reserve(samples.rows.size());
    for (const SampleRow& row : samples.rows)
        shape.push_back(row.count);
    return shape;
}

bool PlateMapFitsSamples(const TextGrid& plateMap, const SampleList& samples)
{
    bool fits = true;
    ForEachWell([&](int column, int row) {
        if (!fits || !plateMap.contains(column, row))
            return;
        const std::string& code = plateMap.cell(column, row);
        const std::size_t dot = code.find('.');
        if (dot == std::string::npos)
            return;
        const auto sample = Digits(std::string_view(code).substr(0, dot));
        const auto place = Digits(std::string_view(code).substr(dot + 1));
        // Only what the fill writes for a specimen is checked; a control keeps no dot.
        if (!sample || !place)
            return;
        if (*sample < 1 || *sample > static_cast<std::int64_t>(samples.rows.size())) {
            fits = false;
            return;
        }
        const auto count = Count(samples.rows[static_cast<std::size_t>(*sample - 1)].count);
        if (!count || *place < 1 || *place > *count)
            fits = false;
    });
    return fits;
}

} // namespace quvo
