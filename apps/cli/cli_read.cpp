/*
 * Implements the read command: it takes --port, --timeout and --transcript, opens a ReaderLink on
 * that port and drives an acquisition until the link stops acquiring. The workspace is reached
 * through a DensityAccess pair: one lambda hands out the plate map, the other stores a well's text
 * in the density table. Each log line goes both to the workspace's reader log and to standard
 * error. Afterwards the transcript is written if asked, the way the acquisition ended becomes the
 * exit status, and on completion the saved project goes to -o or to standard output.
 */
#include "apps/cli/cli.h"
#include "apps/cli/cli_support.h"

#include "core/project/project_file.h"
#include "core/reader/acquisition.h"
#include "core/text/conversion.h"
#include "platform/files/file_io.h"
#include "platform/locale/system_locale.h"
#include "platform/serial/com_port.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ostream>

namespace quvo::cli {
namespace {

using std::chrono::milliseconds;

// Used when --timeout is absent, and handed to setSilenceLimit in seconds.
constexpr int kDefaultTimeoutSeconds = 30;
// Ctrl+C is looked at this often while nothing else happens.
constexpr milliseconds kInterruptCheck{100};

// Set only by OnInterrupt and read by the loop in Acquire; sig_atomic_t is the type a signal
// handler may portably write.
volatile std::sig_atomic_t g_interrupted = 0;

// Only raises the flag; the loop in Acquire does the aborting outside the handler.
void OnInterrupt(int) { g_interrupted = 1; }

// Ctrl+C handled by us for as long as the acquisition runs, and as before afterwards.
class InterruptScope final {
public:
#ifdef _WIN32
    // The C runtime turns the console's Ctrl+C into SIGINT; there is no sigaction.
    InterruptScope()
    {
        // Cleared first, so a Ctrl+C from an earlier acquisition cannot abort this one.
        g_interrupted = 0;
        // std::signal returns the handler it replaces, which the destructor puts back.
        m_previous = std::signal(SIGINT, OnInterrupt);
    }
    ~InterruptScope() { std::signal(SIGINT, m_previous); }
#else
    InterruptScope()
    {
        g_interrupted = 0;
        // Value-initialized, so sa_flags is 0; the empty mask adds no blocked signals while the
        // handler runs.
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &m_previous);
    }
    ~InterruptScope() { ::sigaction(SIGINT, &m_previous, nullptr); }
#endif

    // Two copies would each restore the previous handler in their destructors.
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

private:
#ifdef _WIN32
    void (*m_previous)(int) = nullptr;
#else
    struct sigaction m_previous {};
#endif
};

// Defaults hold when an option is absent; port has no usable default because --port is required.
struct ReadOptions {
    int port = 0;
    int timeoutSeconds = kDefaultTimeoutSeconds; // 0: waits for ever
    std::optional<std::string> transcript;
};

// Reads the options, or says what is wrong with them.
std::optional<std::string> TakeReadOptions(const CommandLine& line, ReadOptions& options)
{
    // --port is the one required option; its absence is reported before any number is parsed.
    const auto port = line.option("port");
    if (!port)
        return "--port=N is needed";
    // StrToInt throws ConversionError on text that is no number, and its message becomes the usage
    // error.
    try {
        options.port = StrToInt(*port);
        if (const auto timeout = line.option("timeout"))
            options.timeoutSeconds = StrToInt(*timeout);
    } catch (const ConversionError& error) {
        return error.what();
    }
    // Range checks come after conversion, so "--port=-1" gets this message rather than a
    // conversion error.
    if (options.port < 0)
        return "the port number cannot be negative";
    if (options.timeoutSeconds < 0)
        return "the timeout cannot be negative";
    // "--transcript=" yields an empty string and is refused; an absent option stays nullopt and no
    // transcript is written.
    options.transcript = line.option("transcript");
    if (options.transcript && options.transcript->empty())
        return "--transcript needs a file name";
    return std::nullopt;
}

// Serves as the spec's checkOptions, so RunCommand rejects bad options before the project is
// loaded; the parsed values are thrown away.
std::optional<std::string> CheckReadOptions(const CommandLine& line)
{
    ReadOptions options;
    return TakeReadOptions(line, options);
}

// The acquisition driven to its end: the thread sleeps until the port hands a piece over,
// a deadline of the exchange comes, or it is time to look at Ctrl+C.
AcquisitionResult Acquire(ReaderLink& link, UiThreadCalls& uiThread, const DensityAccess& densities,
                          char decimalSeparator)
{
    // Constructed before the acquisition starts and destroyed on every return path, so the earlier
    // Ctrl+C handling always comes back.
    const InterruptScope interrupts;
    // A result here means the acquisition ended at once and the loop never runs.
    if (auto ended = link.startAcquisition(densities, decimalSeparator))
        return *ended;
    while (link.acquiring()) {
        // The wait is at most kInterruptCheck and never past the next deadline: a deadline 40 ms
        // away waits 40 ms, one 500 ms away waits 100 ms, one already passed waits 0; ceil keeps
        // the thread from waking just before the deadline.
        milliseconds wait = kInterruptCheck;
        if (const auto deadline = link.nextDeadline())
            wait = std::clamp(std::chrono::ceil<milliseconds>(*deadline - link.clock()), milliseconds(0), wait);
        // Calls queued for the UI thread, such as those from the port, run here on this thread.
        if (uiThread.waitForPending(wait))
            uiThread.runPending();
        // Abort only asks the link to stop; the loop keeps calling advance until acquiring() turns
        // false.
        if (g_interrupted)
            link.abortAcquisition();
        link.advance();
    }
    // A link that ends without a last result is reported as Aborted, with its other two fields
    // empty.
    return link.lastResult().value_or(AcquisitionResult{AcquisitionEnd::Aborted, {}, {}});
}

int Read(const Context& context, const CommandLine& line, Workspace& workspace)
{
    ReadOptions options;
    // The message is not checked again: RunCommand ran CheckReadOptions and stopped on any message
    // before calling Read.
    TakeReadOptions(line, options);

    UiThreadCalls uiThread;
    ReaderLink link(ComPortOpener(uiThread));
    link.timeText = LongTimeNow;
    link.setPortNumber(options.port);
    // A timeout of 0 sets no silence limit at all.
    if (options.timeoutSeconds > 0)
        link.setSilenceLimit(std::chrono::seconds(options.timeoutSeconds));
    // Flushed on each line so the operator sees the exchange while it runs.
    link.view.appendLog = [&](const std::string& text) {
        workspace.readerLog.push_back(text);
        context.err << text << "\n";
        context.err.flush();
    };

    const DensityAccess densities{
        [&workspace] { return workspace.layout.plateMap; },
        [&workspace](const WellValue& value) { workspace.calculation.densities.setCell(value.column, value.row, value.text); }};
    const AcquisitionResult result = Acquire(link, uiThread, densities, context.decimalSeparator);

    // Kept whatever the end: a failed exchange is what a transcript is most wanted for.
    if (options.transcript)
        if (auto error = WriteFileAtomically(*options.transcript, link.transcript())) {
            context.err << "quvo-cli: " << *error << "\n";
            return kExitUsage;
        }

    // Every value of AcquisitionEnd is handled; only Completed goes on to write the project.
    switch (result.end) {
    case AcquisitionEnd::Completed:
        break;
    case AcquisitionEnd::Failed:
    case AcquisitionEnd::ReaderSilent:
    case AcquisitionEnd::Refused:
        return CommandError(context, result.error);
    case AcquisitionEnd::Aborted:
    case AcquisitionEnd::AlreadyRunning:
        return CommandError(context, "Получение данных прервано");
    }
    // A warning is printed but leaves the exit status at kExitOk.
    if (!result.warning.empty())
        context.err << "quvo-cli: " << result.warning << "\n";

    // With no -o the output path is empty, and WriteOutput sends the project to standard output.
    if (auto status = WriteOutput(context, line.output.value_or(std::string()), SaveProjectFile(workspace)))
        return *status;
    return kExitOk;
}

} // namespace

// A function-local static, so the spec is built once on first use and the same reference is
// returned each time.
const CommandSpec& ReadCommand()
{
    static const CommandSpec command{
        .name = "read",
        .usage = "PROJECT.qdn --port=N [--timeout=S] [--transcript=FILE] [-o OUT.qdn]",
        .output = OutputFile::Optional,
        .extraFiles = {},
        .options = {"port", "timeout", "transcript"},
        .checkOptions = CheckReadOptions,
        .run = Read};
    return command;
}

} // namespace quvo::cli
