#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quvo {
struct ProtocolData;
struct QcChart;
class RunStore;
} // namespace quvo

namespace quvo::cli {

enum ExitStatus : int {
    kExitOk = 0,     // the command ran to its end
    kExitError = 1,  // an error ended it; the message went to standard error
    kExitUsage = 2,  // bad usage, or a file that cannot be read or written
};

// What the commands that draw (the PDF protocol, a chart as SVG or PNG) need of Qt Gui. Only
// the program built with the drawing library has it: loading Qt would slow the start of
// every other command several times over.
struct Drawing {
    std::string (*protocolPdf)(const ProtocolData& data) = nullptr;
    std::string (*qcChart)(const QcChart& chart, const std::string& title, char decimalSeparator,
                           std::string_view format) = nullptr;
    bool drawsSvg = false; // a Qt without its SVG module draws PNG charts only
};

struct Context {
    char decimalSeparator = ',';
    std::ostream& out;
    std::ostream& err;
    Drawing drawing{};
    // Asked instead of drawing when this program cannot draw: hands the whole command line
    // to the program that can and returns only when that fails, with the exit status.
    std::function<int()> drawElsewhere{};
    // Opens a server archive's URI ("postgresql://…"): only the programs built with libpq
    // have it; quvo-cli hands a command line that names a server to the one that does.
    // Throws ArchiveError.
    std::function<std::unique_ptr<RunStore>(const std::string& uri)> openServerArchive{};
};

using Arguments = std::vector<std::string>;

// One function per command; each gets the arguments after its name.
int RunFill(const Context& context, const Arguments& arguments);
int RunCalc(const Context& context, const Arguments& arguments);
int RunReport(const Context& context, const Arguments& arguments);
int RunRead(const Context& context, const Arguments& arguments);
int RunExport(const Context& context, const Arguments& arguments);
int RunImportSamples(const Context& context, const Arguments& arguments);
// The archive's quality control (only in a build with the run archive).
int RunQc(const Context& context, const Arguments& arguments);

// Whether the command works on a server archive: an archive option (--archive, or --to of
// archive-copy) that is a server's URI, or none and $QUVO_ARCHIVE one. Such a command line
// goes to the program that links libpq.
bool NamesServerArchive(std::string_view command, const Arguments& arguments);

// The command of that name run on the arguments; none when there is no such command.
std::optional<int> RunNamedCommand(std::string_view name, const Context& context, const Arguments& arguments);

} // namespace quvo::cli
