/*
 * Shared machinery of quvo-cli's commands: argument splitting, error printing with its exit
 * statuses, project loading, output writing and the dispatch from a command name to its handler.
 * RunCommand takes a CommandSpec through SplitCommandLine, then checks the -o rule and the file
 * count against the spec, then calls checkOptions, and only then runs either runWithoutProject or
 * StartupWorkspace, LoadProject and run. Problems with the command line, files or streams end with
 * kExitUsage, while refused content and failed commands end with kExitError. RunNamedCommand maps
 * a name to its spec, and NamesServerArchive tells whether an archive command's arguments or
 * QUVO_ARCHIVE name a server archive.
 */
#include "apps/cli/cli_support.h"

#include "core/archive/archive_address.h"
#include "core/kits/kit.h"
#include "core/plate/layout_match.h"
#include "core/project/project_file.h"
#include "platform/files/file_io.h"
#include "platform/process/environment.h"

#include <algorithm>
#include <array>
#include <ostream>

namespace quvo::cli {

// The map's transparent comparator lets find take the string_view without building a std::string.
std::optional<std::string> CommandLine::option(std::string_view name) const
{
    const auto found = options.find(name);
    if (found == options.end())
        return std::nullopt;
    return found->second;
}

// Forwards to the span overload; the list's storage lives until the call returns.
std::optional<CommandLine> SplitCommandLine(const Context& context, std::string_view command,
                                            const Arguments& arguments,
                                            std::initializer_list<std::string_view> knownOptions)
{
    return SplitCommandLine(context, command, arguments, std::span(knownOptions.begin(), knownOptions.size()));
}

std::optional<CommandLine> SplitCommandLine(const Context& context, std::string_view command,
                                            const Arguments& arguments, std::span<const std::string_view> knownOptions)
{
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // "-o" always takes the next argument, even one beginning with "--"; a missing or empty
        // name and a second -o are both refused.
        if (argument == "-o") {
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                UsageError(context, command, "-o needs a file name");
                return std::nullopt;
            }
            if (line.output) {
                UsageError(context, command, "-o given twice");
                return std::nullopt;
            }
            // The pre-increment consumes the file name so the loop does not read it again as a
            // file.
            line.output = arguments[++i];
        } else if (argument.starts_with("--")) {
            // The first '=' splits name from value: "--lot=a=b" gives name "lot" and value "a=b".
            const auto equals = argument.find('=');
            if (equals == std::string::npos) {
                UsageError(context, command, "option " + argument + " needs a value (--name=value)");
                return std::nullopt;
            }
            std::string name = argument.substr(2, equals - 2);
            if (std::find(knownOptions.begin(), knownOptions.end(), name) == knownOptions.end()) {
                UsageError(context, command, "unknown option --" + name);
                return std::nullopt;
            }
            // A repeated option overwrites the earlier one: "--port=3 --port=4" leaves "4".
            line.options[std::move(name)] = argument.substr(equals + 1);
        } else {
            // Anything else, including a single-dash argument such as "-x", counts as a file name.
            line.files.push_back(argument);
        }
    }
    return line;
}

int UsageError(const Context& context, std::string_view command, std::string_view message)
{
    context.err << "quvo-cli " << command << ": " << message << "\n";
    return kExitUsage;
}

int DrawElsewhere(const Context& context, std::string_view command, std::string_view message)
{
    // A context that supplies drawElsewhere takes over, and the message is then not printed.
    if (context.drawElsewhere)
        return context.drawElsewhere();
    return UsageError(context, command, message);
}

std::string NoKitMessage(std::string_view kit)
{
    return "no kit " + std::string(kit) + " (1 to " + std::to_string(kKitCount) + ")";
}

void WarnIfSamplesChanged(const Context& context, const Workspace& workspace)
{
    if (PlateMapFitsSamples(workspace.layout.plateMap, workspace.layout.samples))
        return;
    // The desktop program's refusal names its button; here the command is named instead.
    const std::string_view refusal = kSamplesChangedRefusal;
    // Keeps the text up to and including the first period followed by a space: "A. B" gives "A.".
    // With no ". " find returns npos, npos + 1 wraps to 0, and an empty string is printed.
    context.err << "quvo-cli: Внимание. " << refusal.substr(0, refusal.find(". ") + 1)
                << " Выполните `quvo-cli fill`.\n";
}

int CommandError(const Context& context, std::string_view message)
{
    context.err << "quvo-cli: " << message << "\n";
    return kExitError;
}

std::optional<int> LoadProject(const Context& context, const std::string& path, Workspace& workspace)
{
    std::string bytes;
    // A file that cannot be read is kExitUsage; content that OpenProjectFile refuses goes through
    // CommandError and gives kExitError.
    if (auto error = ReadWholeFile(path, bytes)) {
        context.err << "quvo-cli: " << *error << "\n";
        return kExitUsage;
    }
    if (auto error = OpenProjectFile(bytes, context.decimalSeparator, workspace))
        return CommandError(context, *error);
    return std::nullopt;
}

std::optional<int> WriteOutput(const Context& context, const std::string& path, std::string_view bytes)
{
    if (path.empty()) {
        // The stream is tested after the flush, so a write error that shows up only on flushing is
        // still reported.
        context.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        context.out.flush();
        if (!context.out) {
            context.err << "quvo-cli: Не удается записать в стандартный вывод\n";
            return kExitUsage;
        }
        return std::nullopt;
    }
    // A named file is written atomically; any failure gives kExitUsage.
    if (auto error = WriteFileAtomically(path, bytes)) {
        context.err << "quvo-cli: " << *error << "\n";
        return kExitUsage;
    }
    return std::nullopt;
}


int RunCommand(const CommandSpec& command, const Context& context, const Arguments& arguments)
{
    const auto line = SplitCommandLine(context, command.name, arguments, command.options);
    if (!line)
        return kExitUsage;
    // Optional accepts a -o or none; Forbidden needs none; Required needs a non-empty name. For
    // report (Required), a call without -o fails here.
    const bool outputFits = command.output == OutputFile::Optional
        || (command.output == OutputFile::Forbidden && !line->output)
        || (command.output == OutputFile::Required && line->output && !line->output->empty());
    // A command with run needs the project plus its extra files, e.g. two files for a spec with
    // extraFiles {"SAMPLES.csv"}; one with runWithoutProject needs only the extra files.
    const std::size_t projects = command.runWithoutProject ? 0 : 1;
    if (line->files.size() != projects + command.extraFiles.size() || !outputFits)
        return UsageError(context, command.name, "expected " + std::string(command.usage));
    // Runs before the project is loaded, so a bad option costs no file read.
    if (command.checkOptions)
        if (const auto message = command.checkOptions(*line))
            return UsageError(context, command.name, *message);
    if (command.runWithoutProject)
        return command.runWithoutProject(context, *line);

    // The project is opened into a fresh startup workspace each time, so no state carries over
    // between commands.
    Workspace workspace = StartupWorkspace();
    if (auto status = LoadProject(context, line->files.front(), workspace))
        return *status;
    return command.run(context, *line, workspace);
}

int RunFill(const Context& context, const Arguments& arguments) { return RunCommand(FillCommand(), context, arguments); }
int RunCalc(const Context& context, const Arguments& arguments) { return RunCommand(CalcCommand(), context, arguments); }
int RunReport(const Context& context, const Arguments& arguments) { return RunCommand(ReportCommand(), context, arguments); }
int RunRead(const Context& context, const Arguments& arguments) { return RunCommand(ReadCommand(), context, arguments); }
int RunExport(const Context& context, const Arguments& arguments) { return RunCommand(ExportCommand(), context, arguments); }
int RunImportSamples(const Context& context, const Arguments& arguments)
{
    return RunCommand(ImportSamplesCommand(), context, arguments);
}

// Only the nine archive commands can name a server archive; any other command gives false at once.
bool NamesServerArchive(std::string_view command, const Arguments& arguments)
{
    constexpr std::array<std::string_view, 9> kArchiveCommands{
        "record", "runs", "verify-archive", "exclude", "include", "qc", "archive-serve", "archive-sync", "archive-copy"};
    if (std::find(kArchiveCommands.begin(), kArchiveCommands.end(), command) == kArchiveCommands.end())
        return false;
    bool named = false;
    for (const std::string& argument : arguments) {
        // A --to= or --archive= value that is a server address gives true at once; only --archive=
        // counts as naming an archive.
        for (const std::string_view option : {"--archive=", "--to="}) {
            if (!std::string_view(argument).starts_with(option))
                continue;
            if (IsServerArchive(std::string_view(argument).substr(option.size())))
                return true;
            named = named || option == "--archive=";
        }
    }
    const auto environment = EnvironmentVariable("QUVO_ARCHIVE");
    // QUVO_ARCHIVE is used only when no --archive= was given and the command is not archive-copy:
    // "runs --archive=X" with X no server address gives false whatever the variable holds.
    return !named && command != "archive-copy" && environment && IsServerArchive(*environment);
}

std::optional<int> RunNamedCommand(std::string_view name, const Context& context, const Arguments& arguments)
{
    // The first spec whose name matches runs; names are compared exactly.
    for (const CommandSpec* command : {&FillCommand(), &CalcCommand(), &ReportCommand(), &ReadCommand(),
                                       &ExportCommand(), &ImportSamplesCommand()})
        if (command->name == name)
            return RunCommand(*command, context, arguments);
#ifdef QUVO_CLI_HAS_ARCHIVE
    for (const CommandSpec* command : {&RecordCommand(), &VerifyArchiveCommand(), &ExcludeCommand(), &IncludeCommand(),
                                       &RunsCommand(), &ArchiveServeCommand(), &ArchiveSyncCommand(),
                                       &ArchiveCopyCommand()})
        if (command->name == name)
            return RunCommand(*command, context, arguments);
    // qc has its own entry point instead of going through RunCommand.
    if (name == QcCommand().name)
        return RunQc(context, arguments);
#endif
    // Commands of the full build that this one lacks (built with QUVO_BUILD_ARCHIVE=OFF):
    // named, so that nobody takes them for a typing error.
    for (const std::string_view missing : {"record", "runs", "verify-archive", "exclude", "include", "qc", "archive-serve",
                                           "archive-sync", "archive-copy"})
        if (missing == name) {
            context.err << "quvo-cli: " << name << ": this build has no run archive\n";
            return kExitUsage;
        }
    // nullopt means the name belongs to no command, and what to do then is left to the caller.
    return std::nullopt;
}

} // namespace quvo::cli
