#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quvo {

// A Windows program gets one command line, not a list of arguments: the program splits it
// itself, by the rules of CommandLineToArgvW (which the C runtime follows too). These build
// a line that splits back into exactly the arguments given. The texts stay UTF-8: the rules
// only look at spaces, tabs, quotes and backslashes, which no multi-byte character contains.

// One argument: as it is when nothing in it needs quoting, else in quotes, with the
// backslashes before a quote (and before the closing quote) doubled and the quote escaped.
std::string QuoteCommandLineArgument(std::string_view argument);

// The whole line: the program's path first (read up to the closing quote, backslashes and
// all, so only quoted, never escaped), then each argument quoted. A path cannot hold a quote
// on Windows; one that does is not a program, and its quotes are dropped.
std::string JoinCommandLine(std::string_view program, const std::vector<std::string>& arguments);

} // namespace quvo
