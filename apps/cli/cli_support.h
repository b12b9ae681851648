#pragma once

#include "apps/cli/cli.h"
#include "core/project/workspace.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quvo::cli {

// A command's arguments split into file names, "-o FILE" and "--name=value" options.
struct CommandLine {
    std::vector<std::string> files;
    std::optional<std::string> output;                         // -o FILE
    std::map<std::string, std::string, std::less<>> options;   // --name=value, name without "--"

    // The value of --name=value, if given.
    std::optional<std::string> option(std::string_view name) const;
};

// Splits the arguments. On a usage error ("-o" without a file, "-o" twice, an option
// without "=" or not among knownOptions) prints it and returns nothing; the command then
// ends with kExitUsage.
std::optional<CommandLine> SplitCommandLine(const Context& context, std::string_view command,
                                            const Arguments& arguments,
                                            std::initializer_list<std::string_view> knownOptions = {});
std::optional<CommandLine> SplitCommandLine(const Context& context, std::string_view command,
                                            const Arguments& arguments, std::span<const std::string_view> knownOptions);

// Prints "quvo-cli <command>: <message>" and returns kExitUsage.
int UsageError(const Context& context, std::string_view command, std::string_view message);

// For a command that must draw in a program that cannot: context.drawElsewhere, or else
// "quvo-cli <command>: <message>" and kExitUsage.
int DrawElsewhere(const Context& context, std::string_view command, std::string_view message);

// The usage message for a --kit that names no kit of the table: "no kit 7 (1 to 6)".
std::string NoKitMessage(std::string_view kit);

// A warning on standard error when the plate map no longer fits the sample list (it names
// a sample or a place the list does not have): the results would be put on the wrong
// samples until "Заполнить" lays the list out again. The command goes on as before.
void WarnIfSamplesChanged(const Context& context, const Workspace& workspace);

// Prints "quvo-cli: <message>" (the operator's message of an error) and returns kExitError.
int CommandError(const Context& context, std::string_view message);

// "Открыть ..." on the file at path into workspace (normally StartupWorkspace()).
// On failure prints the message and returns the exit status: kExitUsage when the file
// cannot be read, kExitError when its content is refused; the workspace is then unchanged.
std::optional<int> LoadProject(const Context& context, const std::string& path, Workspace& workspace);

// Writes bytes to the file at path atomically, or to context.out when path is empty.
// On failure prints the message and returns kExitUsage.
std::optional<int> WriteOutput(const Context& context, const std::string& path, std::string_view bytes);

enum class OutputFile { Optional, Forbidden, Required };

// One command of quvo-cli: what its command line must hold, and what it does with the
// project it names. A command with `run` takes one PROJECT.qdn first, then the files named
// in extraFiles, in that order (line.files[1], ...); one with `runWithoutProject` (the
// archive's commands) takes only the arguments named in extraFiles.
struct CommandSpec {
    std::string_view name;
    std::string_view usage; // the expected arguments, for "expected ..."
    OutputFile output = OutputFile::Optional;
    std::vector<std::string_view> extraFiles; // e.g. {"SAMPLES.csv"}
    std::vector<std::string_view> options; // known --name=value options
    // Checks the options before the project is loaded; a message is a usage error.
    std::optional<std::string> (*checkOptions)(const CommandLine& line) = nullptr;
    // Runs on the loaded project and returns the exit status.
    int (*run)(const Context& context, const CommandLine& line, Workspace& workspace) = nullptr;
    // Runs instead of `run` for a command that loads no project, and returns the exit status.
    int (*runWithoutProject)(const Context& context, const CommandLine& line) = nullptr;
};

// Splits and checks the arguments, loads the project, runs the command.
int RunCommand(const CommandSpec& command, const Context& context, const Arguments& arguments);

const CommandSpec& FillCommand();
const CommandSpec& CalcCommand();
const CommandSpec& ReportCommand();
const CommandSpec& ReadCommand();
const CommandSpec& ExportCommand();
const CommandSpec& ImportSamplesCommand();
// The run archive's commands (only in a build with quvo_store).
const CommandSpec& RecordCommand();
const CommandSpec& VerifyArchiveCommand();
const CommandSpec& ExcludeCommand();
const CommandSpec& IncludeCommand();
const CommandSpec& RunsCommand();
const CommandSpec& ArchiveServeCommand();
const CommandSpec& ArchiveSyncCommand();
const CommandSpec& ArchiveCopyCommand();
const CommandSpec& QcCommand();

} // namespace quvo::cli
