#include "apps/cli/cli.h"
#include "apps/cli/cli_support.h"

#include "core/text/conversion.h"
#include "core/project/project_file.h"
#include "core/reader/acquisition.h"
#include "platform/locale/system_locale.h"
#include "platform/serial/calls_pump.h"
#include "platform/serial/com_port.h"

#include <csignal>
#include <ostream>

namespace quvo::cli {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

// Ctrl+C is the command line's "Прервать": it is taken, like a click, when the
// acquisition processes its pending events.
class InterruptiblePump final : public CallsPump {
public:
    InterruptiblePump(UiThreadCalls& calls, ReaderLink& link) : CallsPump(calls), m_link(link) {}

    void processPending() override
    {
        CallsPump::processPending();
        if (g_interrupted) {
            g_interrupted = 0;
            m_link.StopBtnClick();
        }
    }

private:
    ReaderLink& m_link;
};

// Ctrl+C handled by us for as long as the acquisition runs, and as before afterwards.
class InterruptScope final {
public:
    InterruptScope()
    {
        g_interrupted = 0;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &m_previous);
    }
    ~InterruptScope() { ::sigaction(SIGINT, &m_previous, nullptr); }

    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

private:
    struct sigaction m_previous {};
};

} // namespace

int RunRead(const Context& context, const Arguments& arguments)
{
    constexpr std::string_view kCommand = "read";
    const auto line = SplitCommandLine(context, kCommand, arguments, {"port"});
    if (!line)
        return kExitUsage;
    if (line->files.size() != 1)
        return UsageError(context, kCommand, "expected PROJECT.qdn --port=N [-o OUT.qdn]");
    const auto port = line->options.find("port");
    if (port == line->options.end())
        return UsageError(context, kCommand, "--port=N is needed");
    int portNumber = 0;
    try {
        portNumber = StrToInt(port->second);
    } catch (const ConversionError& error) {
        return UsageError(context, kCommand, error.what());
    }
    if (portNumber < 0)
        return UsageError(context, kCommand, "the port number cannot be negative");

    Workspace workspace = StartupWorkspace();
    if (auto status = LoadProject(context, line->files.front(), workspace))
        return *status;

    UiThreadCalls uiThread;
    ReaderLink link(ComPortOpener(uiThread));
    link.timeText = LongTimeNow;
    link.PortNumber = portNumber;
    link.view.appendLog = [&](const std::string& text) {
        workspace.readerLog.push_back(text);
        context.err << text << "\n";
        context.err.flush();
    };

    AcquisitionResult result;
    {
        const InterruptScope interrupts;
        InterruptiblePump pump(uiThread, link);
        result = link.GoClick(pump, workspace.rosp.plateMap, workspace.ras.densities, context.decimalSeparator);
    }
    switch (result.end) {
    case AcquisitionEnd::Completed:
        break;
    case AcquisitionEnd::Failed:
        return CommandError(context, result.error);
    case AcquisitionEnd::Aborted:
    case AcquisitionEnd::AlreadyRunning:
        return CommandError(context, "Получение данных прервано");
    }

    if (auto status = WriteOutput(context, line->output.value_or(std::string()), SaveProjectFile(workspace)))
        return *status;
    return kExitOk;
}

} // namespace quvo::cli
