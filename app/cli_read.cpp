/*
 * Answers the read command with a not-available message and kExitUsage.
 */
#include "app/cli.h"

#include <ostream>

namespace quvo::cli {

int RunRead(const Context& context, const Arguments&)
{
    context.err << "quvo-cli: read is not available yet\n";
    return kExitUsage;
}

} // namespace quvo::cli
