#pragma once

#include <iosfwd>
#include <string>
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

} // namespace quvo::cli
