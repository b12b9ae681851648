#include "apps/cli/cli.h"
#include "apps/cli/cli_support.h"

#include "core/calc/calculation.h"
#include "core/report/report.h"

#include <ostream>
#include <string>

namespace quvo::cli {
namespace {

// Message boxes break their lines with LF CR; a terminal wants LF alone.
std::string TerminalText(std::string text)
{
    std::erase(text, '\r');
    return text;
}

int Report(const Context& context, const CommandLine& line, Workspace& workspace)
{
    // "Расчет" first, as the operator would press it; a refused or failed calculation
    // leaves the windows as they are, and the report copies whatever they hold.
    const CalcRun run = Calculate(workspace.prop.kitText, workspace.rosp, workspace.ras, context.decimalSeparator);
    workspace.readerLog.insert(workspace.readerLog.end(), run.log.begin(), run.log.end());
    for (const auto& message : run.messages)
        context.err << TerminalText(message) << "\n";
    if (run.error)
        CommandError(context, *run.error);

    // Built whole before anything is written, so a bad count leaves no half report behind.
    const ReportText report = BuildReport(workspace);
    if (report.error)
        return CommandError(context, *report.error);
    if (auto status = WriteOutput(context, *line.output, report.bytes))
        return *status;
    return run.error ? kExitError : kExitOk;
}

} // namespace

const CommandSpec& ReportCommand()
{
    static const CommandSpec command{
        .name = "report", .usage = "PROJECT.qdn -o REPORT.txt", .output = OutputFile::Required, .options = {},
        .checkOptions = nullptr, .run = Report};
    return command;
}

} // namespace quvo::cli
