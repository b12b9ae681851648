#include "core/project/project_file.h"

#include "core/text/conversion.h"
#include "core/text/cp1251.h"
#include "core/kits/kit.h"
#include "core/plate/plate.h"

#include <algorithm>
#include <cstddef>

namespace quvo {
namespace {

constexpr std::string_view kTrue = "TRUE";
constexpr std::string_view kFalse = "FALSE";

// More rows than this cannot come from the window and would only exhaust memory.
constexpr int kMaxSampleRows = 10000;

class LineWriter final {
public:
    void write(std::string_view value)
    {
        // A line break inside a value would shift every later record; no control can
        // hold one, so it can only be damage, and a blank keeps the file readable.
        for (char c : value)
            m_text += c == '\n' ? ' ' : c;
        m_text += "\r\n";
    }

    // Column by column: all rows of column 0, then column 1, and so on.
    void writeGrid(const TextGrid& grid)
    {
        for (int column = 0; column < grid.columnCount(); ++column)
            for (int row = 0; row < grid.rowCount(); ++row)
                write(grid.cell(column, row));
    }

    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

// Lines split at LF with one CR before it dropped; lines past the end read as empty texts.
class LineReader final {
public:
    explicit LineReader(std::string_view text) : m_text(text) {}

    std::string next()
    {
        ++m_lineNumber;
        if (m_position >= m_text.size())
            return {};
        auto end = m_text.find('\n', m_position);
        if (end == std::string_view::npos)
            end = m_text.size();
        std::string_view line = m_text.substr(m_position, end - m_position);
        m_position = end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        return std::string(line);
    }

    void readGrid(TextGrid& grid)
    {
        for (int column = 0; column < grid.columnCount(); ++column)
            for (int row = 0; row < grid.rowCount(); ++row)
                grid.setCell(column, row, next());
    }

    // The number of the line that next() returned last, from 1.
    int lineNumber() const { return m_lineNumber; }

    // The lines the text holds; a last line without a line end counts.
    int lineCount() const
    {
        const auto breaks = std::count(m_text.begin(), m_text.end(), '\n');
        return static_cast<int>(breaks) + (!m_text.empty() && !m_text.ends_with('\n') ? 1 : 0);
    }

private:
    std::string_view m_text;
    std::size_t m_position = 0;
    int m_lineNumber = 0;
};

std::string Corrupt(const std::string& what, int lineNumber)
{
    return "Файл проекта повреждён: " + what + " в строке " + std::to_string(lineNumber);
}

// The lines up to the last density: records 1 to 11 take 127 lines, the sample list
// 3 x (rows + 1), the density grid 117.
int LinesThroughDensities(int sampleRows)
{
    return 127 + 3 * (sampleRows + 1) + kGridColumns * kGridRows;
}

// A cell of the sample list grid: row 0 the header, row N the row past the end.
template <typename List> // SampleList, const or not
auto& SampleCell(List& list, int column, int row)
{
    auto pick = [column](auto& sample) -> auto& {
        return column == 0 ? sample.number : column == 1 ? sample.name : sample.count;
    };
    if (row == 0)
        return list.header[static_cast<std::size_t>(column)];
    if (row <= static_cast<int>(list.rows.size()))
        return pick(list.rows[static_cast<std::size_t>(row - 1)]);
    return pick(list.pastEnd);
}

} // namespace

std::string SaveProjectFile(const Workspace& workspace)
{
    const PlateLayout& rosp = workspace.layout;
    LineWriter file;
    file.write(workspace.parameters.operatorName);                                     // 1
    file.write(workspace.parameters.kitText);                                          // 2
    file.writeGrid(rosp.plateMap);                                               // 3
    file.write(rosp.plateName);                                                  // 4
    file.write(rosp.firstRow);                                                   // 5
    file.write(rosp.firstColumn);                                                // 6
    file.write(rosp.orientation == Orientation::Horizontal ? kTrue : kFalse);    // 7
    file.write(rosp.orientation == Orientation::Vertical ? kTrue : kFalse);      // 8
    file.write(rosp.controlCount);                                               // 9
    file.write(rosp.replicates);                                                 // 10
    const int rowCount = rosp.samples.rowCount();
    file.write(std::to_string(rowCount));                                        // 11
    // 12: rows 0 to N, the last one being one past the grid.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row <= rowCount; ++row)
            file.write(SampleCell(rosp.samples, column, row));
    file.writeGrid(workspace.calculation.densities);                                     // 13
    file.write(rosp.material == kMaterialMilk ? "1" : "0");                      // 14
    file.write(rosp.material == kMaterialSerum ? "1" : "0");                     // 15
    return Utf8ToCp1251(file.text());
}

std::optional<std::string> OpenProjectFile(std::string_view bytes, char decimalSeparator, Workspace& workspace)
{
    // Everything goes into a copy first, so a refused file changes nothing at all.
    Workspace opened = workspace;
    PlateLayout& rosp = opened.layout;
    const std::string text = Cp1251ToUtf8(bytes);
    LineReader file(text);

    opened.parameters.operatorName = file.next();                                      // 1

    const std::string kitLine = file.next();                                     // 2
    const KitTextDigit kitDigit = ReadKitDigit(kitLine);
    const std::string_view digit = kitDigit.character;
    if (digit.empty())
        return Corrupt("нет номера набора", file.lineNumber());
    const auto number = kitDigit.number();
    const Kit* kit = number ? FindKit(*number) : nullptr;
    if (!kit) {
        const auto lead = static_cast<unsigned char>(digit[0]);
        // Control characters would garble the message; name them by their code.
        const std::string shown = lead < 0x20 || lead == 0x7F ? "с кодом " + std::to_string(lead)
                                                              : "\"" + std::string(digit) + "\"";
        return Corrupt("номер набора " + shown + " вместо цифры от 1 до 6", file.lineNumber());
    }
    // The title that follows the number is not the program's business: the entry is.
    opened.parameters.kitText = std::string(kit->entry);

    file.readGrid(rosp.plateMap);                                                // 3
    rosp.plateName = file.next();                                                // 4
    rosp.firstRow = file.next();                                                 // 5
    rosp.firstColumn = file.next();                                              // 6
    const bool horizontalChecked = file.next() == kTrue;                         // 7
    const bool verticalChecked = file.next() == kTrue;                           // 8
    rosp.controlCount = file.next();                                             // 9
    rosp.replicates = file.next();                                               // 10

    const std::string countLine = file.next();                                   // 11
    int rowCount = 0;
    try {
        rowCount = StrToInt(countLine);
    } catch (const ConversionError& error) {
        return Corrupt("число строк списка проб не целое", file.lineNumber()) + ": " + error.what();
    }
    rowCount = std::max(rowCount, 1);
    if (rowCount > kMaxSampleRows)
        return Corrupt("слишком много строк списка проб (" + countLine + ")", file.lineNumber());
    // A file cut short inside its densities would open with wrong or missing values; the
    // two material records after them are missing from older files and may be absent.
    if (const int needed = LinesThroughDensities(rowCount); file.lineCount() < needed)
        return "Файл проекта повреждён: файл обрывается на строке " + std::to_string(file.lineCount()) +
               " из не менее чем " + std::to_string(needed);
    rosp.samples.rows.assign(static_cast<std::size_t>(rowCount - 1), SampleRow{});
    rosp.samples.pastEnd = SampleRow{};
    for (int column = 0; column < 3; ++column)                                   // 12
        for (int row = 0; row <= rowCount; ++row)
            SampleCell(rosp.samples, column, row) = file.next();

    TextGrid& densities = opened.calculation.densities;                                  // 13
    for (int column = 0; column < densities.columnCount(); ++column)
        for (int row = 0; row < densities.rowCount(); ++row)
            densities.setCell(column, row, FixDecimalSeparator(file.next(), decimalSeparator));

    if (file.next() == "1")                                                      // 14
        rosp.material = kMaterialMilk;
    if (file.next() == "1")                                                      // 15
        rosp.material = kMaterialSerum;

    // Results are not stored: they are computed again after an open.
    ResetLabelTexts(opened.calculation.labels);
    opened.calculation.messages.clear();
    opened.calculation.error.reset();
    ForEachWell([&](int column, int row) { opened.calculation.results.setCell(column, row, {}); });

    ApplyKitChange(opened.parameters.kitText, rosp);
    // The kit change selects "Вертикальная"; the orientation saved with the plate wins.
    rosp.orientation = horizontalChecked && !verticalChecked ? Orientation::Horizontal : Orientation::Vertical;

    workspace = std::move(opened);
    return std::nullopt;
}

std::string ProjectSaveName(std::string_view chosen)
{
    std::string name(chosen);
    if (name.find(".qdn") == std::string::npos)
        name += ".qdn";
    return name;
}

} // namespace quvo
