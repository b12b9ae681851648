#include "apps/cli/cli_support.h"

#include "platform/files/file_io.h"
#include "core/project/project_file.h"

#include <algorithm>
#include <ostream>

namespace quvo::cli {

std::optional<CommandLine> SplitCommandLine(const Context& context, std::string_view command,
                                            const Arguments& arguments,
                                            std::initializer_list<std::string_view> knownOptions)
{
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-o") {
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                UsageError(context, command, "-o needs a file name");
                return std::nullopt;
            }
            if (line.output) {
                UsageError(context, command, "-o given twice");
                return std::nullopt;
            }
            line.output = arguments[++i];
        } else if (argument.starts_with("--")) {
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
            line.options[std::move(name)] = argument.substr(equals + 1);
        } else {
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

int CommandError(const Context& context, std::string_view message)
{
    context.err << "quvo-cli: " << message << "\n";
    return kExitError;
}

std::optional<int> LoadProject(const Context& context, const std::string& path, Workspace& workspace)
{
    std::string bytes;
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
        context.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        context.out.flush();
        if (!context.out) {
            context.err << "quvo-cli: Не удается записать в стандартный вывод\n";
            return kExitUsage;
        }
        return std::nullopt;
    }
    if (auto error = WriteFileAtomically(path, bytes)) {
        context.err << "quvo-cli: " << *error << "\n";
        return kExitUsage;
    }
    return std::nullopt;
}

} // namespace quvo::cli
