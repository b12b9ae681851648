#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quvo::cli {

enum ExitStatus : int {
    kExitOk = 0,     // the command ran to its end
    kExitError = 1,  // an error ended it; the message went to standard error
    kExitUsage = 2,  // bad usage, or a file that cannot be read or written
};

struct Context {
    char decimalSeparator = ',';
    std::ostream& out;
    std::ostream& err;
};

using Arguments = std::vector<std::string>;

// One function per command; each gets the arguments after its name.
int RunFill(const Context& context, const Arguments& arguments);
int RunCalc(const Context& context, const Arguments& arguments);
int RunReport(const Context& context, const Arguments& arguments);
int RunRead(const Context& context, const Arguments& arguments);
int RunExport(const Context& context, const Arguments& arguments);
int RunImportSamples(const Context& context, const Arguments& arguments);
// The archive's quality control (only in a build with the run archive).
int RunQc(const Context& context, const Arguments& arguments);

// The command of that name run on the arguments; none when there is no such command.
std::optional<int> RunNamedCommand(std::string_view name, const Context& context, const Arguments& arguments);

} // namespace quvo::cli
