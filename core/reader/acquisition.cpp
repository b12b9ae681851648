/*
 * Drives acquisitions on the reader's serial port and keeps the view in step with them. ReaderLink
 * owns the port and a ReaderExchange whose send, log and connected events are wired back into the
 * link in the constructor. Each entry point that can move the exchange (start, bytes from the
 * port, advance, abort) ends with endIfFinished, which closes the port, writes densities or passes
 * on the error, and reports through end(). m_acquiring is the guard: it is set only after the port
 * opened and cleared only in end(), so each acquisition is reported once.
 */
#include "core/reader/acquisition.h"

#include "core/plate/plate.h"

#include <algorithm>

namespace quvo {
namespace {

// Every port this link opens runs at 9600 baud, acquisition or service.
constexpr std::int32_t kBaudRate = 9600;
// The hidden service controls use port 1, whatever m_portNumber holds.
constexpr std::uint32_t kServicePort = 1;

} // namespace

// The lambdas capture this, which is why the link cannot be copied; a send while no port is open
// is dropped.
ReaderLink::ReaderLink(SerialPortOpener openPort)
    : m_openPort(std::move(openPort)),
      m_exchange(ReaderExchange::Events{
          [this](std::span<const std::uint8_t> line) {
              if (m_port)
                  m_port->write(line);
          },
          [this](const std::string& literal) { log(literal); },
          [this] { setConnection(ConnectedLabel()); },
      })
{
}

ReaderLink::~ReaderLink() = default;

void ReaderLink::log(std::string_view literal)
{
    // Each log line is the time text, when one is set, followed by the literal; the literals start
    // with a blank that separates the two.
    if (view.appendLog)
        view.appendLog((timeText ? timeText() : std::string()) + std::string(literal));
}

void ReaderLink::setConnection(ConnectionLabel label)
{
    m_connection = std::move(label);
    if (view.showConnection)
        view.showConnection(m_connection);
}

void ReaderLink::setControls(AcquisitionControls controls)
{
    m_controls = controls;
    if (view.showControls)
        view.showControls(m_controls);
}

void ReaderLink::openPort(std::uint32_t portNumber)
{
    // The new port is opened before the old one is let go, so a failed open leaves the
    // open port as it was.
    auto port = m_openPort(portNumber, kBaudRate, [this](std::span<const std::uint8_t> piece) { onBytes(piece); });
    m_port = std::move(port);
}

void ReaderLink::onBytes(std::span<const std::uint8_t> piece)
{
    // A piece can complete the whole exchange, so the end is checked at once.
    m_exchange.onBytes(piece, clock());
    endIfFinished();
}

std::optional<AcquisitionResult> ReaderLink::startAcquisition(DensityAccess densities, char decimalSeparator)
{
    // A second start is answered at once without touching the running exchange, the port or
    // lastResult.
    if (m_acquiring)
        return AcquisitionResult{AcquisitionEnd::AlreadyRunning, {}, {}};
    setControls({.goEnabled = false, .stopVisible = true});
    try {
        openPort(static_cast<std::uint32_t>(m_portNumber));
    } catch (const SerialPortError& error) {
        // Unlike an abort, nobody has given the buttons back: do it here, so that the
        // operator can try again after the error box.
        m_port.reset();
        setConnection(NotConnectedLabel());
        setControls({.goEnabled = true, .stopVisible = false});
        // Stored as lastResult as well, but acquisitionEnded is not called for a start that never
        // began.
        m_lastResult = AcquisitionResult{AcquisitionEnd::Failed, error.what(), {}};
        return m_lastResult;
    }
    m_acquiring = true;
    // The density access is kept until end(), which empties it so no later call writes into the
    // grid.
    m_densities = std::move(densities);
    m_decimalSeparator = decimalSeparator;
    m_lastResult.reset();
    m_exchange.start(clock());
    // start sends the first command; if that send fails the exchange is already Failed and this
    // reports it before returning.
    endIfFinished();
    return std::nullopt;
}

void ReaderLink::advance()
{
    if (!m_acquiring)
        return;
    m_exchange.advance(clock());
    endIfFinished();
}

void ReaderLink::abortAcquisition()
{
    if (!m_acquiring)
        return;
    // The buttons come back at once; the port closes before anything more can be sent.
    setControls({.goEnabled = true, .stopVisible = false});
    m_exchange.abort();
    // The Aborted case in endIfFinished leaves the buttons alone, since they were restored above.
    endIfFinished();
}

void ReaderLink::endIfFinished()
{
    // Nothing to do while the exchange still runs, or once end() has reported this acquisition.
    if (!m_acquiring || m_exchange.running())
        return;
    switch (m_exchange.step()) {
    case ExchangeStep::Completed: {
        m_port.reset();
        setConnection(NotConnectedLabel());
        // The plate map as it is now: the operator may have changed it while the exchange ran.
        const TextGrid plateMap = m_densities.plateMap ? m_densities.plateMap() : MakePlateGrid();
        // The readings are paired with that map and formatted with the separator chosen at start.
        const auto values = ValuesForUsedWells(m_exchange.readings(), plateMap, m_decimalSeparator);
        for (const auto& value : values)
            if (m_densities.setDensity)
                m_densities.setDensity(value);
        setControls({.goEnabled = true, .stopVisible = false});
        // Every value is written; those that do not read as numbers only add the warning text.
        end({AcquisitionEnd::Completed, {}, UnreadableValuesWarning(values, m_decimalSeparator)});
        return;
    }
    case ExchangeStep::Aborted:
        m_port.reset();
        setConnection(NotConnectedLabel());
        end({AcquisitionEnd::Aborted, {}, {}});
        return;
    // Failed, ReaderSilent and Refused close the port, give Go back and pass on the exchange's
    // message; any other step falls back to Failed.
    default: {
        m_port.reset();
        setConnection(NotConnectedLabel());
        setControls({.goEnabled = true, .stopVisible = false});
        const AcquisitionEnd how = m_exchange.step() == ExchangeStep::ReaderSilent ? AcquisitionEnd::ReaderSilent
            : m_exchange.step() == ExchangeStep::Refused                           ? AcquisitionEnd::Refused
                                                                                   : AcquisitionEnd::Failed;
        end({how, m_exchange.error(), {}});
        return;
    }
    }
}

void ReaderLink::end(AcquisitionResult result)
{
    // Cleared before the view is told, so a handler that starts a new acquisition is not refused
    // as AlreadyRunning.
    m_acquiring = false;
    m_densities = {};
    m_lastResult = std::move(result);
    if (view.acquisitionEnded)
        view.acquisitionEnded(*m_lastResult);
}

std::optional<std::string> ReaderLink::openServicePort()
{
    try {
        // A failure leaves any port already open in place; the error text is returned instead of
        // thrown.
        openPort(kServicePort);
    } catch (const SerialPortError& error) {
        return error.what();
    }
    return std::nullopt;
}

std::optional<std::string> ReaderLink::sendServiceLine(std::string_view text)
{
    // Does nothing, and reports nothing, with no port or during an acquisition, so service lines
    // never mix into an exchange.
    if (!m_port || m_acquiring)
        return std::nullopt;
    try {
        m_exchange.sendServiceLine(text);
    } catch (const SerialPortError& error) {
        return error.what();
    }
    return std::nullopt;
}

} // namespace quvo
