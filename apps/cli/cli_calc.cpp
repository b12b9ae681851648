#include "apps/cli/cli.h"
#include "apps/cli/cli_support.h"

#include "core/calc/calc_json.h"
#include "core/calc/calculation.h"
#include "core/calc/result_figures.h"

#include <ostream>

namespace quvo::cli {
namespace {

int Calc(const Context& context, const CommandLine&, Workspace& workspace)
{
    const CalcRun run = Calculate(workspace.parameters.kitText, workspace.layout, workspace.calculation, context.decimalSeparator);
    // The archive stores and hashes the JSON without "figures" (CalcJsonText); they follow
    // from its labels, and the archive keeps them in a column of their own.
    auto json = CalcJson(workspace.parameters.kitText, run, workspace.calculation);
    json["figures"] = FiguresJson(LabelFigures(workspace.calculation.labels));
    context.out << json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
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
