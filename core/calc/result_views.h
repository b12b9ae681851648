#pragma once

#include <string>
#include <string_view>

namespace quvo {

enum class CellColor { Black, Green, Red, Maroon, White, Blue };

// How each view reads a result cell: its text and the well's plate-map code. The views see
// texts only (the grid shows what it holds, the report prints what the grid held), and they
// have always disagreed on the corner cases, kept here as they are:
//  1. A text of one character (kit 06 keeps a lone typed digit): green on the grid, in no
//     report list (the positive list wants two characters at least).
//  2. "0" (a sample without a density): shown empty and green on the grid; in no list.
//  3. The report lists only wells whose code gives a sample number, so a result in an empty
//     (" - ") well is never listed; the grid shows its text, in black like a control's, since
//     a well outside the layout has no class to colour.
//  4. The negative list does not look at control letters, only for a "." in the code; the
//     positive list wants no control letter; the doubtful list takes any code.
//  5. A text holding both "(" and a blank (a typed density copied by kit 06): maroon on the
//     grid, in the negative list (code with ".") and the doubtful list both.
//  6. Control wells are black on the grid whatever their text; the doubtful list would still
//     take a control's text with "(", but a control code gives no sample number.
//  7. Both views go by the texts, so where the calculation's class (WellClass) differs from
//     what the text says (ClassOfResultText: a negative density from a file, kit 03's R
//     samples, kit 06's lone "0"), they follow the text.
// The control letters are kControlLetters for both. The project file stores no results: an
// opened project starts with an empty result grid, which every view shows as nothing.

// The result grid's text colour (selection and headers aside): a blank red, "(" maroon,
// a control code or an empty well (" - ") black, anything else green; later rules win.
CellColor ResultGridColor(std::string_view text, std::string_view code);

// What the result grid shows of a text: "0" is shown empty.
std::string ResultGridText(std::string_view text);

// Which lists of the report take the well (before the sample number is read from the code).
struct ReportListing {
    bool positive = false;  // two characters at least, no "(", no blank, no control letter
    bool negative = false;  // a blank, and a "." in the code
    bool doubtful = false;  // a "("

    friend bool operator==(const ReportListing&, const ReportListing&) = default;
};
ReportListing ReportListsOf(std::string_view text, std::string_view code);

} // namespace quvo
