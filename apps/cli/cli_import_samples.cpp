/*
 * Implements import-samples: reads the sample list file given after the project, parses it and
 * replaces the project's sample list with it, leaving the plate map alone. It then writes the
 * project as a save writes it to the -o path, or to an empty path without -o.
 */
#include "apps/cli/cli.h"
#include "apps/cli/cli_support.h"

#include "core/plate/sample_import.h"
#include "core/project/project_file.h"
#include "platform/files/file_io.h"

#include <ostream>

namespace quvo::cli {
namespace {

int ImportSamples(const Context& context, const CommandLine& line, Workspace& workspace)
{
    std::string bytes;
    // files[1] is SAMPLES.csv, after the project in files[0]. A file that cannot be read ends with
    // kExitUsage, the status for unreadable files.
    if (auto error = ReadWholeFile(line.files[1], bytes)) {
        context.err << "quvo-cli: " << *error << "\n";
        return kExitUsage;
    }
    SampleImport imported = ImportSampleList(bytes);
    // A parse without samples carries its reason in error, which is reported with the file's name.
    if (!imported.samples)
        return CommandError(context, line.files[1] + ": " + imported.error);

    // The plate map stays as it is: "Заполнить" lays the new list out when the operator asks.
    workspace.layout.samples = std::move(*imported.samples);
    // The warning is called after the new list is assigned, so it sees the imported samples.
    WarnIfSamplesChanged(context, workspace);
    if (auto status = WriteOutput(context, line.output.value_or(std::string()), SaveProjectFile(workspace)))
        return *status;
    return kExitOk;
}

} // namespace

const CommandSpec& ImportSamplesCommand()
{
    static const CommandSpec command{
        .name = "import-samples", .usage = "PROJECT.qdn SAMPLES.csv [-o OUT.qdn]", .output = OutputFile::Optional,
        .extraFiles = {"SAMPLES.csv"}, .options = {}, .checkOptions = nullptr, .run = ImportSamples};
    return command;
}

} // namespace quvo::cli
