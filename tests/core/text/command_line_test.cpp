/*
 * Checks how one argument is quoted for a command line and how a program path and its arguments
 * are joined into one line. Each case pairs an input with its exact expected text, so the rules
 * show by example: an argument is quoted only when it is empty or holds a blank, tab, line feed or
 * quote, and backslashes are doubled only where a quote follows them, the closing quote included.
 */
#include "core/text/command_line.h"

#include <gtest/gtest.h>

namespace quvo {
namespace {

TEST(CommandLine, QuotesWhatWouldSplitOrChangeAndNothingElse)
{
    struct Case {
        const char* name;
        std::string argument;
        std::string quoted;
    };
    // Example: a\\"b becomes "a\\\\\"b": the two backslashes before the quote double to four, one
    // more escapes the quote, and the whole is enclosed in quotes.
    const Case cases[] = {
        {"plain word", "archive-serve", "archive-serve"},
        {"empty", "", R"("")"},
        {"space", "Архив Лаборатории", R"("Архив Лаборатории")"},
        {"tab", "a\tb", "\"a\tb\""},
        {"line feed", "a\nb", "\"a\nb\""},
        {"Cyrillic without spaces", "проба№1.qdn", "проба№1.qdn"},
        {"backslashes before no quote", R"(C:\Лаборатория\archive.sqlite)", R"(C:\Лаборатория\archive.sqlite)"},
        {"trailing backslash, nothing to quote", R"(C:\Лаборатория\)", R"(C:\Лаборатория\)"},
        {"trailing backslash in quotes", R"(C:\Архив Лаборатории\)", R"("C:\Архив Лаборатории\\")"},
        {"two trailing backslashes in quotes", R"(a b\\)", R"("a b\\\\")"},
        {"backslashes inside quotes", R"(--archive=C:\Users\Иван Петров\a.sqlite)",
         R"("--archive=C:\Users\Иван Петров\a.sqlite")"},
        {"a quote", R"(say "hi")", R"("say \"hi\"")"},
        {"only a quote", R"(")", R"("\"")"},
        {"one backslash before a quote", R"(a\"b)", R"("a\\\"b")"},
        {"two backslashes before a quote", R"(a\\"b)", R"("a\\\\\"b")"},
        {"quote at the end after a backslash", R"(x\")", R"("x\\\"")"},
        {"only backslashes", R"(\\)", R"(\\)"},
    };
    // The case name goes into the failure message, so a failure points to its row.
    for (const Case& c : cases)
        EXPECT_EQ(QuoteCommandLineArgument(c.argument), c.quoted) << c.name;
}

TEST(CommandLine, TheProgramIsQuotedWithoutEscapesAndTheArgumentsFollow)
{
    // The program is quoted even with no arguments, and its backslashes are kept as they are.
    EXPECT_EQ(JoinCommandLine(R"(C:\Program Files\Quvo\quvo-cli.exe)", {}), R"("C:\Program Files\Quvo\quvo-cli.exe")");
    // The empty last argument stays as "" so that it still counts as an argument.
    EXPECT_EQ(JoinCommandLine(R"(C:\Квуо\quvo-cli.exe)", {"archive-serve", R"(--archive=C:\Архив Лаборатории\a.sqlite)", ""}),
              R"("C:\Квуо\quvo-cli.exe" archive-serve "--archive=C:\Архив Лаборатории\a.sqlite" "")");
    // A quote would end the program's name early; no real path has one.
    EXPECT_EQ(JoinCommandLine(R"(C:\a"b.exe)", {"x"}), R"("C:\ab.exe" x)");
}

} // namespace
} // namespace quvo
