/*
 * Answers the calc command with a not-available message and kExitUsage.
 */
#include "app/cli.h"

#include <ostream>

namespace quvo::cli {

int RunCalc(const Context& context, const Arguments&)
{
    context.err << "quvo-cli: calc is not available yet\n";
    return kExitUsage;
}

} // namespace quvo::cli
