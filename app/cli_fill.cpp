/*
 * Answers the fill command with a not-available message and kExitUsage.
 */
#include "app/cli.h"

#include <ostream>

namespace quvo::cli {

int RunFill(const Context& context, const Arguments&)
{
    context.err << "quvo-cli: fill is not available yet\n";
    return kExitUsage;
}

} // namespace quvo::cli
