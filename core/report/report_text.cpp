#include "core/report/report.h"

#include "core/calc/result_views.h"
#include "core/text/conversion.h"
#include "core/text/cp1251.h"
#include "core/plate/plate.h"
#include "core/text/utf8.h"

#include <string_view>

namespace quvo {
namespace {

constexpr std::string_view kTableRuler =
    "|   |   1   |   2   |   3   |   4   |   5   |   6   |   7   |   8   |   9   |  10   |  11   |  12   |  ";
constexpr std::size_t kTableWidth = 101;
constexpr std::size_t kPageWidth = 103;
constexpr std::size_t kCellWidth = 7;
constexpr int kMaxListedSpecimens = 10000;

class ReportWriter final {
public:
    void line(std::string_view text = {})
    {
        m_text += text;
        m_text += "\r\n";
    }

    // Blanks are added by characters, not bytes: the texts are UTF-8 until the end.
    void paddedLine(std::string_view text, std::size_t width)
    {
        std::string padded(text);
        const std::size_t length = Utf8Length(text);
        if (length < width)
            padded.append(width - length, ' ');
        line(padded);
    }

    void blankLines(int count)
    {
        for (int i = 0; i < count; ++i)
            line(std::string(kPageWidth, ' '));
    }

    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

std::string RightAligned(const std::string& text)
{
    const std::size_t length = Utf8Length(text);
    if (length >= kCellWidth)
        return text; // a long cell widens its row rather than losing characters
    return std::string(kCellWidth - length, ' ') + text;
}

void WriteTable(ReportWriter& out, const TextGrid& grid)
{
    const std::string dashes = std::string(kTableWidth, '-') + "  ";
    out.line(std::string(kTableWidth, '_') + " ");
    out.line(kTableRuler);
    out.line(dashes);
    for (int row = 1; row <= kPlateRows; ++row) {
        std::string text = "| " + std::string(1, RowLetter(row)) + " |";
        for (int column = 1; column <= kPlateColumns; ++column)
            text += RightAligned(grid.cell(column, row)) + "|";
        out.line(text);
    }
    out.line(dashes);
}

// One sample line: the labels come from the count alone, the plate map is not consulted.
void WriteSampleLines(ReportWriter& out, const SampleList& samples)
{
    for (std::size_t i = 1; i <= samples.rows.size(); ++i) {
        const SampleRow& sample = samples.rows[i - 1];
        const int count = StrToInt(sample.count);
        // A count no plate could hold can only come from a damaged file; listing millions
        // of labels would exhaust memory instead of making a report.
        if (count > kMaxListedSpecimens)
            throw ConversionError("Слишком большое количество проб в строке " + std::to_string(i) + ": '"
                                  + sample.count + "'");
        const std::string number = std::to_string(i);
        std::string text = number + ". " + sample.name + " - ";
        for (int j = 1; j <= count; ++j)
            text += " [" + number + "." + std::to_string(j) + "]";
        out.line(text);
    }
}

// The part of the code before the first separator; empty when the separator is missing.
std::string_view PartBefore(std::string_view code, char separator)
{
    const auto at = code.find(separator);
    return at == std::string_view::npos ? std::string_view{} : code.substr(0, at);
}

enum class ResultClass { Positive, Negative, Doubtful };

// Which wells a list takes is the report's view of a result (core/calc/result_views.h).
bool Selected(ResultClass kind, std::string_view result, std::string_view code)
{
    const ReportListing listing = ReportListsOf(result, code);
    switch (kind) {
    case ResultClass::Positive: return listing.positive;
    case ResultClass::Negative: return listing.negative;
    case ResultClass::Doubtful: return listing.doubtful;
    }
    return false;
}

// Each list reads the sample number with its own order of separators.
std::string_view SampleNumberText(ResultClass kind, std::string_view code)
{
    std::string_view part;
    switch (kind) {
    case ResultClass::Positive:
        part = PartBefore(code, ',');
        return part.empty() ? PartBefore(code, '.') : part;
    case ResultClass::Negative:
        part = PartBefore(code, '.');
        return part.empty() ? PartBefore(code, ',') : part;
    case ResultClass::Doubtful:
        return PartBefore(code, '.');
    }
    return part;
}

std::string SampleName(const SampleList& samples, int number)
{
    if (number < 1 || static_cast<std::size_t>(number) > samples.rows.size())
        return {};
    return samples.rows[static_cast<std::size_t>(number) - 1].name;
}

// Row by row, unlike every other pass over the plate. A well whose code gives no sample
// number (a result in an empty or control well) is left out rather than ending the report.
void WriteResultList(ReportWriter& out, ResultClass kind, const Workspace& workspace)
{
    const TextGrid& plateMap = workspace.layout.plateMap;
    const TextGrid& results = workspace.calculation.results;
    for (int row = 1; row <= kPlateRows; ++row) {
        for (int column = 1; column <= kPlateColumns; ++column) {
            const std::string& code = plateMap.cell(column, row);
            const std::string& result = results.cell(column, row);
            if (!Selected(kind, result, code))
                continue;
            int number = 0;
            try {
                number = StrToInt(SampleNumberText(kind, code));
            } catch (const ConversionError&) {
                continue;
            }
            out.line("      [" + std::string(1, RowLetter(row)) + "," + std::to_string(column) + "] - " + result
                     + " ([" + code + "] " + SampleName(workspace.layout.samples, number) + ")");
        }
    }
}

// A message box's text on one line: its lines (broken at LF CR) trimmed of blanks and
// joined by one blank, empty lines dropped.
std::string MessageOnOneLine(std::string_view message)
{
    std::string joined;
    std::size_t start = 0;
    while (start <= message.size()) {
        std::size_t end = message.find("\n\r", start);
        if (end == std::string_view::npos)
            end = message.size();
        std::string_view part = message.substr(start, end - start);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        if (!part.empty()) {
            if (!joined.empty())
                joined += ' ';
            joined += part;
        }
        start = end + 2;
    }
    return joined;
}

// Without this block an invalid run's report would read like a valid one: the lists below
// are printed all the same. A run stopped by an error is invalid too, whatever it showed
// before: its error comes last, written like a message.
void WriteInvalidRun(ReportWriter& out, const CalcWindowState& calculation)
{
    if (calculation.messages.empty() && !calculation.error)
        return;
    out.paddedLine("     Результат не действителен:", kPageWidth);
    for (const std::string& message : calculation.messages)
        out.line("      " + MessageOnOneLine(message));
    if (calculation.error)
        out.line("      " + MessageOnOneLine(*calculation.error));
}

std::string ReportUtf8(const Workspace& workspace)
{
    ReportWriter out;
    out.line(std::string(32, ' ') + "Протокол №_______ от \"____\" ___________20___ г.");
    out.line(std::string(80, ' '));
    out.line("Наименование набора:");
    out.line(workspace.parameters.kitText);
    out.line();
    out.line("Роспись плашки:");
    WriteTable(out, workspace.layout.plateMap);
    out.line();
    out.line("Заполнение плашки");
    out.line();
    WriteSampleLines(out, workspace.layout.samples);
    out.line();
    out.paddedLine("Данные оптических плотностей:", 80);
    WriteTable(out, workspace.calculation.densities);
    out.blankLines(2);
    out.paddedLine("Результаты:", kPageWidth);
    WriteInvalidRun(out, workspace.calculation);
    out.blankLines(1);
    out.paddedLine("     Положительные:", kPageWidth);
    WriteResultList(out, ResultClass::Positive, workspace);
    out.blankLines(1);
    out.paddedLine("     Отрицательные:", kPageWidth);
    WriteResultList(out, ResultClass::Negative, workspace);
    out.blankLines(1);
    out.paddedLine("     Сомнительные:", kPageWidth);
    WriteResultList(out, ResultClass::Doubtful, workspace);
    out.blankLines(4);
    out.line(" ________________________/" + workspace.parameters.operatorName + "/");
    out.paddedLine("          подпись", 95);
    return out.text();
}

} // namespace

ReportText BuildReport(const Workspace& workspace)
{
    try {
        return {Utf8ToCp1251(ReportUtf8(workspace)), std::nullopt};
    } catch (const ConversionError& error) {
        return {{}, error.what()};
    }
}

} // namespace quvo
