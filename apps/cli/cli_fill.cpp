#include "apps/cli/cli.h"
#include "apps/cli/cli_support.h"

#include "core/kits/fill.h"
#include "core/project/project_file.h"

namespace quvo::cli {

int RunFill(const Context& context, const Arguments& arguments)
{
    constexpr std::string_view kCommand = "fill";
    const auto line = SplitCommandLine(context, kCommand, arguments);
    if (!line)
        return kExitUsage;
    if (line->files.size() != 1)
        return UsageError(context, kCommand, "expected PROJECT.qdn [-o OUT.qdn]");

    Workspace workspace = StartupWorkspace();
    if (auto status = LoadProject(context, line->files.front(), workspace))
        return *status;

    // A fill stopped part-way leaves a half-laid plate; writing that out would pass
    // a damaged project on as if the command had succeeded.
    if (auto error = FillPlate(workspace.prop.kitText, workspace.rosp))
        return CommandError(context, *error);

    if (auto status = WriteOutput(context, line->output.value_or(std::string()), SaveProjectFile(workspace)))
        return *status;
    return kExitOk;
}

} // namespace quvo::cli
