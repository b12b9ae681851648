#pragma once

#include "apps/cli/cli.h"
#include "core/project/workspace.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quvo::cli {

// A command's arguments split into file names, "-o FILE" and "--name=value" options.
struct CommandLine {
    std::vector<std::string> files;
    std::optional<std::string> output;                         // -o FILE
    std::map<std::string, std::string, std::less<>> options;   // --name=value, name without "--"
};

// Splits the arguments. On a usage error ("-o" without a file, "-o" twice, an option
// without "=" or not among knownOptions) prints it and returns nothing; the command then
// ends with kExitUsage.
std::optional<CommandLine> SplitCommandLine(const Context& context, std::string_view command,
                                            const Arguments& arguments,
                                            std::initializer_list<std::string_view> knownOptions = {});

// Prints "quvo-cli <command>: <message>" and returns kExitUsage.
int UsageError(const Context& context, std::string_view command, std::string_view message);

// Prints "quvo-cli: <message>" (the operator's message of an error) and returns kExitError.
int CommandError(const Context& context, std::string_view message);

// "Открыть ..." on the file at path into workspace (normally StartupWorkspace()).
// On failure prints the message and returns the exit status: kExitUsage when the file
// cannot be read, kExitError when its content is refused; the workspace is then unchanged.
std::optional<int> LoadProject(const Context& context, const std::string& path, Workspace& workspace);

// Writes bytes to the file at path atomically, or to context.out when path is empty.
// On failure prints the message and returns kExitUsage.
std::optional<int> WriteOutput(const Context& context, const std::string& path, std::string_view bytes);

} // namespace quvo::cli
