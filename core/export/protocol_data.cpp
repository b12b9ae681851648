/*
 * Gathers everything the printed protocol shows as ready texts. It takes the caller's context, the
 * workspace parameters, a class for each of the 96 wells, the visible labels, the cleaned messages
 * and the used wells. The marks and result words of samples depend on the run's validity.
 */
#include "core/export/protocol_data.h"

namespace quvo {

std::string ProtocolMessageText(std::string_view message)
{
    std::string text;
    bool lineStart = true;
    // "a\r\n  b" becomes "a\nb": CR is dropped, and blanks are removed only at a line's start.
    for (char c : message) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            text += '\n';
            lineStart = true;
            continue;
        }
        if (lineStart && c == ' ')
            continue;
        lineStart = false;
        text += c;
    }
    return text;
}

std::string_view ProtocolWellMark(WellClass wellClass, bool validRun)
{
    switch (wellClass) {
    case WellClass::Control: return "К";
    case WellClass::Positive: return validRun ? "+" : "";
    case WellClass::Negative: return validRun ? "\u2212" : "";
    case WellClass::Doubtful: return validRun ? "?" : "";
    case WellClass::NoData:
    case WellClass::Empty: return {};
    }
    return {};
}

std::string ProtocolResultWord(WellClass wellClass, bool validRun)
{
    // In a run that is not valid, NoData, Positive, Negative and Doubtful all get the no-verdict
    // word. Control and Empty keep ResultWord.
    if (!validRun && wellClass != WellClass::Control && wellClass != WellClass::Empty)
        return std::string(kProtocolNoVerdictWord);
    return std::string(ResultWord(wellClass));
}

std::string ProtocolTimeText(const LocalDateTime& when, const DateTimeFormats& formats)
{
    return FormatDateTime(when, formats.shortDate) + " " + FormatDateTime(when, formats.longTime);
}

std::string ArchiveLine(const ArchiveStamp& stamp)
{
    return "Архив: запуск " + stamp.runId + ", SHA-256 " + stamp.hash;
}

ProtocolData MakeProtocolData(const Workspace& workspace, const CalcRun& run, const ProtocolContext& context)
{
    ProtocolData data;
    data.labName = context.labName;
    data.labAddress = context.labAddress;
    data.calculatedAt = context.calculatedAt;
    data.kitText = workspace.parameters.kitText;
    data.operatorName = workspace.parameters.operatorName;
    data.date = context.date;
    data.fileName = context.fileName;
    data.densities = DensityProvenanceText(context.densities);
    // The picture covers every well, empty ones too, while data.wells skips wells with an empty
    // code.
    ForEachWell([&](int column, int row) {
        ProtocolWell& well = data.plate[static_cast<std::size_t>(column - 1)][static_cast<std::size_t>(row - 1)];
        well.code = workspace.layout.plateMap.cell(column, row);
        well.wellClass = WellClassAt(run, workspace.layout.plateMap, workspace.calculation.results, column, row);
    });
    // A label the kit left at "-" or hid says nothing about this run.
    for (const ResultLabel& label : workspace.calculation.labels)
        if (label.visible && !label.text.empty() && label.text != "-")
            data.labels.push_back(label.text);
    for (const std::string& message : run.messages)
        data.messages.push_back(ProtocolMessageText(message));
    // Computed once, so the verdict line and the result words cannot disagree.
    data.valid = RunIsValid(run);
    data.verdict = std::string(data.valid ? kVerdictValid : kVerdictInvalid);
    data.wells = UsedWells(workspace.layout, workspace.calculation, run);
    // Replaces the ResultWord that UsedWells set with the validity-aware word.
    for (UsedWell& well : data.wells)
        well.resultWord = ProtocolResultWord(well.wellClass, data.valid);
    if (context.archive)
        data.archiveLine = ArchiveLine(*context.archive);
    return data;
}

} // namespace quvo
