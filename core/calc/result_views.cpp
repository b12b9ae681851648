/*
 * Reads only characters of a result text and its well code. From them it picks the grid colour,
 * the grid text and the report lists that take the well.
 */
#include "core/calc/result_views.h"

#include "core/calc/well_result.h"
#include "core/plate/plate.h"
#include "core/text/utf8.h"

namespace quvo {
namespace {

bool Contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

bool HasControlLetter(std::string_view code) { return code.find_first_of(kControlLetters) != std::string_view::npos; }

} // namespace

CellColor ResultGridColor(std::string_view text, std::string_view code)
{
    // Later tests overwrite earlier ones. A text with both a blank and "(" is maroon, and any
    // control or empty code turns it black.
    CellColor color = Contains(text, ' ') ? CellColor::Red : CellColor::Green;
    if (Contains(text, '('))
        color = CellColor::Maroon;
    if (HasControlLetter(code) || code == kEmptyWell)
        color = CellColor::Black;
    return color;
}

std::string ResultGridText(std::string_view text)
{
    // "0" is what the kits write for a well without a density.
    return text == "0" ? std::string() : std::string(text);
}

ReportListing ReportListsOf(std::string_view text, std::string_view code)
{
    ReportListing listing;
    // Utf8Length counts characters rather than bytes, so one two-byte letter still fails the
    // two-character test.
    listing.positive = Utf8Length(text) >= 2 && !Contains(text, '(') && !Contains(text, ' ') && !HasControlLetter(code);
    listing.negative = Contains(text, ' ') && Contains(code, '.');
    listing.doubtful = Contains(text, '(');
    return listing;
}

} // namespace quvo
