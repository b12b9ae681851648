#include "apps/cli/cli.h"
#include "platform/locale/system_locale.h"

#include <clocale>
#include <cstring>
#include <iostream>
#include <string_view>

namespace {

constexpr std::string_view kUsage = R"(Usage: quvo-cli [--decimal-separator=SEP] COMMAND [ARGS]

Works on Quvo project files (.qdn) without the desktop program.

Commands:
  fill PROJECT.qdn [-o OUT.qdn]      lay out the plate ("Заполнить") and save the project
  calc PROJECT.qdn                   run "Расчет" and print the outcome as JSON
  report PROJECT.qdn [--format=text|pdf] -o REPORT
                                     run "Расчет" and write the test report ("Протокол"),
                                     or with pdf the A4 protocol to sign and file
  export PROJECT.qdn [-o OUT.csv]    run "Расчет" and write the used wells as a CSV table
  import-samples PROJECT.qdn SAMPLES.csv [-o OUT.qdn]
                                     replace the sample list from a CSV or tab-separated
                                     file and save (no "Заполнить")
  read PROJECT.qdn --port=N [--timeout=S] [--transcript=FILE] [-o OUT.qdn]
                                     read the densities from the microplate reader and save;
                                     give up after S seconds without a word from the reader
                                     (30 by default, 0 waits for ever); FILE keeps the raw
                                     exchange, one line per piece sent (>) or received (<)

Options:
  --decimal-separator=SEP   "," or "."; the locale's separator (LC_NUMERIC) by default
  --help                    show this text

Exit status: 0 when the command ran to its end, 1 when an error ended it,
2 for a usage error or a file that cannot be read or written.
)";

} // namespace

int main(int argc, char* argv[])
{
    std::setlocale(LC_ALL, "");
    char separator = quvo::SystemDecimalSeparator();

    int index = 1;
    for (; index < argc && std::strncmp(argv[index], "--", 2) == 0; ++index) {
        const std::string_view option = argv[index];
        if (option == "--help") {
            std::cout << kUsage;
            return quvo::cli::kExitOk;
        }
        constexpr std::string_view kSeparatorOption = "--decimal-separator=";
        if (option.starts_with(kSeparatorOption)
            && (option.substr(kSeparatorOption.size()) == "," || option.substr(kSeparatorOption.size()) == ".")) {
            separator = option.back();
            continue;
        }
        std::cerr << "quvo-cli: unknown option " << option << "\n" << kUsage;
        return quvo::cli::kExitUsage;
    }
    if (index == argc) {
        std::cerr << kUsage;
        return quvo::cli::kExitUsage;
    }

    const std::string_view name = argv[index];
    const quvo::cli::Arguments arguments(argv + index + 1, argv + argc);
    const quvo::cli::Context context{separator, std::cout, std::cerr};
    if (const auto status = quvo::cli::RunNamedCommand(name, context, arguments))
        return *status;

    std::cerr << "quvo-cli: unknown command " << name << "\n" << kUsage;
    return quvo::cli::kExitUsage;
}
