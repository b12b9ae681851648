/*
 * Writes a run's used wells as a semicolon-separated table. Each row repeats the kit, the operator
 * and the validity in front of that well's own fields.
 */
#include "core/export/csv_export.h"

namespace quvo {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader = "Набор;Исполнитель;Действителен;Лунка;Код;Номер пробы;Проба;ОП;Результат";

} // namespace

std::string CsvField(std::string_view text)
{
    // Text without ";", a quote, CR or LF is copied as is. `say "hi"` becomes `"say ""hi"""`.
    if (text.find_first_of(";\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string CsvExportBytes(const CsvExportData& data)
{
    std::string out(kByteOrderMark);
    out += kHeader;
    out += "\r\n";
    const std::string common =
        CsvField(data.kitText) + ";" + CsvField(data.operatorName) + ";" + (data.valid ? "да" : "нет") + ";";
    for (const UsedWell& well : data.wells) {
        out += common;
        // Five fields each followed by ";", then the result word, give nine fields per row,
        // matching the header's nine names.
        for (const std::string* field : {&well.well, &well.code, &well.sampleNumber, &well.sampleName, &well.density}) {
            out += CsvField(*field);
            out += ';';
        }
        out += CsvField(well.resultWord);
        out += "\r\n";
    }
    return out;
}

std::string ExportCsv(const Workspace& workspace, const CalcRun& run)
{
    return CsvExportBytes({workspace.parameters.kitText, workspace.parameters.operatorName, RunIsValid(run),
                           UsedWells(workspace.layout, workspace.calculation, run)});
}

} // namespace quvo
