#include "core/text/command_line.h"

namespace quvo {

std::string QuoteCommandLineArgument(std::string_view argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos)
        return std::string(argument);

    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only in front of a quote: there 2n of them give n, and one
        // more makes the quote a character of the argument.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        quoted.push_back(c);
        backslashes = 0;
    }
    // The closing quote follows: the trailing backslashes are doubled so it still closes.
    quoted.append(2 * backslashes, '\\');
    quoted.push_back('"');
    return quoted;
}

std::string JoinCommandLine(std::string_view program, const std::vector<std::string>& arguments)
{
    std::string line = "\"";
    for (const char c : program)
        if (c != '"')
            line.push_back(c);
    line.push_back('"');
    for (const std::string& argument : arguments)
        line += " " + QuoteCommandLineArgument(argument);
    return line;
}

} // namespace quvo
