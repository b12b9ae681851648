/*
 * Answers the report command with a not-available message and the kExitUsage status.
 */
#include "app/cli.h"

#include <ostream>

namespace quvo::cli {

int RunReport(const Context& context, const Arguments&)
{
    context.err << "quvo-cli: report is not available yet\n";
    return kExitUsage;
}

} // namespace quvo::cli
