/*
 * Entry point of quvo-cli. It rebuilds argv as UTF-8, reads the options that come before the
 * command name, and passes the name and the remaining words to RunNamedCommand with a Context
 * holding the decimal separator and the output streams. Build switches decide what else the
 * Context carries: the drawing functions, a way to open a server archive, or a hand-over that
 * re-runs this same command line in a sibling program. Server-archive commands are handed over
 * before any command runs. The exit status is ok for --help and usage for bad options and for
 * missing or unknown commands.
 */
#include "apps/cli/cli.h"
#include "platform/locale/system_locale.h"
#include "platform/process/program_arguments.h"
#include "platform/process/sibling_program.h"
#ifdef QUVO_CLI_SERVES_SERVER_ARCHIVE
#include "platform/store/server_archive_location.h"
#endif
#ifdef QUVO_CLI_DRAWS
#include "apps/cli/cli_protocol_pdf.h"
#include "apps/cli/cli_qc_chart.h"
#include "drawing/levey_jennings_chart.h"
#endif

#include <clocale>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

// Printed on standard output for --help, and on standard error after a usage error or an unknown
// option or command.
constexpr std::string_view kUsage = R"(Usage: quvo-cli [--decimal-separator=SEP] COMMAND [ARGS]

Works on Quvo project files (.qdn) without the desktop program.

Commands:
  fill PROJECT.qdn [-o OUT.qdn]      lay out the plate ("Заполнить") and save the project
  calc PROJECT.qdn                   run "Расчет" and print the outcome as JSON
  report PROJECT.qdn [--format=text|pdf] [--lab-name=NAME] [--lab-address=ADDRESS] -o REPORT
                                     run "Расчет" and write the test report ("Протокол"),
                                     or with pdf the A4 protocol to sign and file, headed
                                     by the lab's name and address when given
  export PROJECT.qdn [-o OUT.csv]    run "Расчет" and write the used wells as a CSV table
  import-samples PROJECT.qdn SAMPLES.csv [-o OUT.qdn]
                                     replace the sample list from a CSV or tab-separated
                                     file and save (no "Заполнить")
  read PROJECT.qdn --port=N [--timeout=S] [--transcript=FILE] [-o OUT.qdn]
                                     read the densities from the microplate reader and save;
                                     give up after S seconds without a word from the reader
                                     (30 by default, 0 waits for ever); FILE keeps the raw
                                     exchange, one line per piece sent (>) or received (<)
  record PROJECT.qdn [--archive=DB] [--at=YYYY-MM-DDTHH:MM:SS] [--lot=TEXT] [--transcript=FILE]
                                     run "Расчет" and keep the run in the archive; prints its id
  verify-archive [--archive=DB] [--expect=HASH]
                                     check the archive's hash chain; prints runs and head hash;
                                     with HASH (a head noted earlier, a protocol's run hash)
                                     also that the entry is still there
  exclude RUN --reason=TEXT [--archive=DB]
                                     take a run out of quality control (kept in the archive)
  include RUN --reason=TEXT [--archive=DB]
                                     withdraw a run's exclusion: back into quality control
  runs [--archive=DB] [--kit=K] [--sample=TEXT] [--from=YYYY-MM-DD] [--to=YYYY-MM-DD]
                                     list the archived runs as JSON, oldest first; the archive
                                     is DB, else $QUVO_ARCHIVE, else
                                     $XDG_DATA_HOME/Quvo/archive.sqlite
                                     (%LOCALAPPDATA%\Quvo\archive.sqlite on Windows)
  archive-serve [--archive=DB]       keep the archive open for the desktop program: requests
                                     on standard input, one answer each on standard output
  qc --kit=K --figure=NAME [--archive=DB] [--material=serum|milk] [--lot=TEXT]
     [--format=json|csv|svg|png] [-o OUT]
                                     the Levey-Jennings chart of a result label (s0 ... s5,
                                     ot1, ot2, dC0, dC1) across the kit's archived runs: the
                                     baseline, z scores and Westgard rules as JSON or CSV, or
                                     drawn as SVG or PNG
  qc --kit=K --list-figures [--archive=DB]
                                     the ten figures with the label texts of the kit's latest run

Options:
  --decimal-separator=SEP   "," or "."; the locale's separator (LC_NUMERIC) by default
  --help                    show this text

Exit status: 0 when the command ran to its end, 1 when an error ended it,
2 for a usage error or a file that cannot be read or written.
)";

#ifdef _WIN32
// The commands take UTF-8 like on Linux (ProgramArguments), and the file functions of the
// platform layer open UTF-8 names through the wide calls. The output goes out as the bytes
// the commands wrote (no CR added before LF), and the console shows the UTF-8 messages as
// text.
void PrepareConsole()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Standard input too, so the requests archive-serve reads arrive byte for byte, with no CR LF
    // turned into LF.
    _setmode(_fileno(stdin), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
}
#endif

} // namespace

int main(int argc, char* argv[])
{
    // Takes the locale from the environment, and must come before SystemDecimalSeparator below,
    // whose default the usage text ties to LC_NUMERIC.
    std::setlocale(LC_ALL, "");
#ifdef _WIN32
    // Called before any output, so the first bytes written already go out untranslated.
    PrepareConsole();
#endif
    // The pointers point into the strings held by utf8, which lives until main returns, so utf8
    // must not change after this loop.
    std::vector<std::string> utf8 = quvo::ProgramArguments(argc, argv);
    std::vector<char*> utf8Pointers;
    for (std::string& argument : utf8)
        utf8Pointers.push_back(argument.data());
    // The closing null pointer keeps the C convention for argv, which matters where the whole argv
    // is handed to ExecSiblingProgram.
    utf8Pointers.push_back(nullptr);
    argc = static_cast<int>(utf8.size());
    argv = utf8Pointers.data();
    char separator = quvo::SystemDecimalSeparator();

    int index = 1;
    // Options before the command name are read here, and the first word not starting with "--" is
    // the command. Example: quvo-cli --decimal-separator=, calc p.qdn leaves index at 2, name
    // "calc" and the arguments {"p.qdn"}. Options placed after the command go to the command
    // itself.
    for (; index < argc && std::strncmp(argv[index], "--", 2) == 0; ++index) {
        const std::string_view option = argv[index];
        if (option == "--help") {
            std::cout << kUsage;
            return quvo::cli::kExitOk;
        }
        constexpr std::string_view kSeparatorOption = "--decimal-separator=";
        // Only a lone "," or "." is accepted; "--decimal-separator=;" or an empty value falls
        // through to the unknown-option error.
        if (option.starts_with(kSeparatorOption)
            && (option.substr(kSeparatorOption.size()) == "," || option.substr(kSeparatorOption.size()) == ".")) {
            separator = option.back();
            continue;
        }
        std::cerr << "quvo-cli: unknown option " << option << "\n" << kUsage;
        return quvo::cli::kExitUsage;
    }
    // Options alone, or no arguments at all, leave no command to run.
    if (index >= argc) {
        std::cerr << kUsage;
        return quvo::cli::kExitUsage;
    }

    const std::string_view name = argv[index];
    // The words after the command name, up to but not including the closing null pointer.
    const quvo::cli::Arguments arguments(argv + index + 1, argv + argc);
    quvo::cli::Context context{separator, std::cout, std::cerr};
#ifdef QUVO_CLI_DRAWS
    // A build that draws gets the PDF and chart writers directly, together with whether SVG charts
    // can be made.
    context.drawing = {quvo::cli::ProtocolPdfBytes, quvo::cli::QcChartFileBytes, quvo::QcChartSvgAvailable()};
#elif defined(QUVO_CLI_DRAWING_PROGRAM)
    // The commands that draw go on in the program that links Qt Gui, with this command line.
    context.drawElsewhere = [argv] {
        // Flushes what has been written, since nothing still buffered here would come out once the
        // other program has taken over.
        std::cout.flush();
        // Receives the rebuilt argv, so the sibling sees the full command line with its options.
        // Whatever text comes back is reported as the failure, and the command ends with the usage
        // status.
        const std::string failure = quvo::ExecSiblingProgram(QUVO_CLI_DRAWING_PROGRAM, argv);
        std::cerr << "quvo-cli: " << failure << "\n";
        return static_cast<int>(quvo::cli::kExitUsage);
    };
#endif
#ifdef QUVO_CLI_SERVES_SERVER_ARCHIVE
    // Server archives are opened in this same process through OpenAnyRunStore.
    context.openServerArchive = [](const std::string& uri) { return quvo::OpenAnyRunStore(uri); };
#elif defined(QUVO_CLI_SERVER_PROGRAM)
    // A server's archive goes on in the program that links libpq, with this command line.
    if (quvo::cli::NamesServerArchive(name, arguments)) {
        // Decided before any command runs, from the command name and its arguments. As with
        // drawing, a returned text means the hand-over did not happen.
        const std::string failure = quvo::ExecSiblingProgram(QUVO_CLI_SERVER_PROGRAM, argv);
        std::cerr << "quvo-cli: " << failure << "\n";
        return quvo::cli::kExitUsage;
    }
#endif
    // An empty result means no command has that name; otherwise the command's own exit status is
    // returned.
    if (const auto status = quvo::cli::RunNamedCommand(name, context, arguments))
        return *status;

    std::cerr << "quvo-cli: unknown command " << name << "\n" << kUsage;
    return quvo::cli::kExitUsage;
}
