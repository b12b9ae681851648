#include "apps/cli/cli.h"
#include "apps/cli/cli_support.h"

#include "core/calc/calc_json.h"
#include "core/calc/calculation.h"

#include <ostream>

namespace quvo::cli {
namespace {

int Calc(const Context& context, const CommandLine&, Workspace& workspace)
{
    const CalcRun run = Calculate(workspace.parameters.kitText, workspace.layout, workspace.calculation, context.decimalSeparator);
    context.out << CalcJsonText(workspace.parameters.kitText, run, workspace.calculation) << '\n';
    context.out.flush();
    if (run.error)
        return CommandError(context, *run.error);
    if (!context.out) {
        context.err << "quvo-cli: Не удается записать в стандартный вывод\n";
        return kExitUsage;
    }
    return kExitOk;
}

} // namespace

const CommandSpec& CalcCommand()
{
    static const CommandSpec command{
        .name = "calc", .usage = "PROJECT.qdn", .output = OutputFile::Forbidden, .extraFiles = {},
        .options = {}, .checkOptions = nullptr, .run = Calc};
    return command;
}

} // namespace quvo::cli
