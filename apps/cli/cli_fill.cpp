#include "apps/cli/cli.h"
#include "apps/cli/cli_support.h"

#include "core/kits/fill.h"
#include "core/project/project_file.h"

namespace quvo::cli {
namespace {

int Fill(const Context& context, const CommandLine& line, Workspace& workspace)
{
    // A fill stopped part-way leaves a half-laid plate; writing that out would pass
    // a damaged project on as if the command had succeeded.
    if (auto error = FillPlate(workspace.parameters.kitText, workspace.layout))
        return CommandError(context, *error);

    if (auto status = WriteOutput(context, line.output.value_or(std::string()), SaveProjectFile(workspace)))
        return *status;
    return kExitOk;
}

} // namespace

const CommandSpec& FillCommand()
{
    static const CommandSpec command{
        .name = "fill", .usage = "PROJECT.qdn [-o OUT.qdn]", .output = OutputFile::Optional,
        .extraFiles = {}, .options = {}, .checkOptions = nullptr, .run = Fill};
    return command;
}

} // namespace quvo::cli
