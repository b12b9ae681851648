/*
 * Names the well classes and reads a class back from a result text and a plate-map code when no
 * typed result exists.
 */
#include "core/calc/well_result.h"

namespace quvo {

std::string_view WellClassName(WellClass wellClass)
{
    switch (wellClass) {
    case WellClass::Empty: return "empty";
    case WellClass::Control: return "control";
    case WellClass::NoData: return "no-data";
    case WellClass::Positive: return "positive";
    case WellClass::Negative: return "negative";
    case WellClass::Doubtful: return "doubtful";
    }
    // Reached only for a value outside the listed cases.
    return "empty";
}

WellClass ClassOfResultText(std::string_view text, std::string_view code)
{
    const auto has = [](std::string_view s, char c) { return s.find(c) != std::string_view::npos; };
    // The code is tested before the text, so a control with "(" in its text is Control. "(" is
    // tested before a blank, so a text with both is Doubtful.
    if (code == kEmptyWell)
        return WellClass::Empty;
    if (code.find_first_of(kControlLetters) != std::string_view::npos)
        return WellClass::Control;
    if (has(text, '('))
        return WellClass::Doubtful;
    if (has(text, ' '))
        return WellClass::Negative;
    if (text.empty() || text == "0")
        return WellClass::NoData;
    return WellClass::Positive;
}

} // namespace quvo
