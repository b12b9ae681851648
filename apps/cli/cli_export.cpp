/*
 * Implements the export command: calculates the project's plate, refuses when ExportRefusal finds
 * a reason, and otherwise writes the CSV built by ExportCsv to the -o path, or to an empty path
 * when -o is not given.
 */
#include "apps/cli/cli.h"
#include "apps/cli/cli_support.h"

#include "core/calc/calculation.h"
#include "core/export/csv_export.h"
#include "core/export/used_wells.h"

namespace quvo::cli {
namespace {

int Export(const Context& context, const CommandLine& line, Workspace& workspace)
{
    // The sample-change warning is given before the calculation, so it appears even when the
    // export is then refused.
    WarnIfSamplesChanged(context, workspace);
    // The decimal separator of the context goes into the calculation, the same as for the other
    // calculating commands.
    const CalcRun run = Calculate(workspace.parameters.kitText, workspace.layout, workspace.calculation, context.decimalSeparator);
    // A table of half-measured or half-calculated wells would pass for results in a LIMS.
    if (const auto refusal = ExportRefusal(run))
        return CommandError(context, *refusal);
    // A returned status from WriteOutput ends the command with that status; none means the CSV was
    // written.
    if (auto status = WriteOutput(context, line.output.value_or(std::string()), ExportCsv(workspace, run)))
        return *status;
    return kExitOk;
}

} // namespace

const CommandSpec& ExportCommand()
{
    static const CommandSpec command{
        .name = "export", .usage = "PROJECT.qdn [-o OUT.csv]", .output = OutputFile::Optional,
        .extraFiles = {}, .options = {}, .checkOptions = nullptr, .run = Export};
    return command;
}

} // namespace quvo::cli
