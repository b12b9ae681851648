#include "apps/cli/cli.h"
#include "apps/cli/cli_support.h"

#include "core/calc/calc_json.h"
#include "core/calc/calculation.h"

#include <ostream>

namespace quvo::cli {

int RunCalc(const Context& context, const Arguments& arguments)
{
    constexpr std::string_view kCommand = "calc";
    const auto line = SplitCommandLine(context, kCommand, arguments);
    if (!line)
        return kExitUsage;
    if (line->files.size() != 1 || line->output)
        return UsageError(context, kCommand, "expected PROJECT.qdn");

    Workspace workspace = StartupWorkspace();
    if (auto status = LoadProject(context, line->files.front(), workspace))
        return *status;

    const CalcRun run = Calculate(workspace.prop.kitText, workspace.rosp, workspace.ras, context.decimalSeparator);
    context.out << CalcJsonText(workspace.prop.kitText, run, workspace.ras) << '\n';
    context.out.flush();
    if (run.error)
        return CommandError(context, *run.error);
    if (!context.out) {
        context.err << "quvo-cli: Не удается записать в стандартный вывод\n";
        return kExitUsage;
    }
    return kExitOk;
}

} // namespace quvo::cli
