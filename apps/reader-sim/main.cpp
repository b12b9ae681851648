// quvo-reader-sim: a microplate reader on a serial line, simulated for tests and training.

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <string_view>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Printed on standard output when --help appears anywhere on the line, and on standard error after
// an option error.
constexpr std::string_view kHelp = R"(Usage: quvo-reader-sim [OPTIONS]

Simulates the microplate reader that Quvo reads optical densities from. It serves a new
pseudo-terminal (or the device given with --device) and prints the path of that terminal
as the first line of its output. Point Quvo at it through a link named COMn in the folder
that QUVO_SERIAL_DIR names, for example:

    export QUVO_SERIAL_DIR=$HOME/ports; mkdir -p $QUVO_SERIAL_DIR
    quvo-reader-sim --link=$QUVO_SERIAL_DIR/COM3 &
    quvo-cli read project.qdn --port=3 -o read.qdn

The simulated reader answers the commands of the exchange (each a text followed by LF CR):
  E        "0" CR LF "OK" CR LF (initialised)
  J n      "OK" CR LF (column count)
  Z        "OK" CR LF (start)
  X 0      the next two plate columns of densities (16 values of 5 characters, each after
           a blank), the last part followed by CR LF "OK" CR LF; once all 96 values have
           gone, "OK" CR LF. "E" and "Z" start the plate over.

Options:
  --device=PATH      serve this serial device (set to 9600 baud, 8N1) instead of a new
                     pseudo-terminal
  --link=PATH        create a symbolic link PATH to the terminal (removed on exit)
  --values=FILE      the 96 densities, column by column (A1, B1, ..., H1, A2, ...),
                     separated by blanks or line breaks: 5-character texts such as 0.123,
                     or numbers from 0 to 9.999, which are written with three decimals;
                     without it the values are made up, the same every time
  --fast             send at full speed instead of the pace of a 9600-baud line
  --piece=N          send every answer in pieces of N bytes, each at once, with the gap
                     between them, as a USB adapter (--piece=15 --gap=16) or a Bluetooth
                     link (--piece=20 --gap=45) hands the bytes over
  --split=WHERE      cut every answer where a careless receiver would lose data:
                     "ok" between the "O" and the "K" of every "OK", "first" right after
                     the answer's first byte
  --gap=MS           the pause between the pieces of an answer (40 ms by default)
  --silent           never answer
  --no-ok            answer without "OK" (the exchange then waits until aborted)
  --short=WELL       send the reading of WELL (A1 ... H12) one character short
  --overflow=WELL    send "*****" as the reading of WELL, as the reader does for a
                     density beyond its range
  --hangup-after=N   answer N commands, then drop the line at the next one and exit
  --quiet            do not report the commands on standard error
  --help             show this text

Stop it with Ctrl+C.
)";

// Filled by ParseOptions, with a later copy of an option overwriting an earlier one. Reader keeps
// a reference to it, so it must outlive the Reader.
struct Options {
    std::string device;
    std::string link;
    std::string valuesFile;
    bool fast = false;
    bool silent = false;
    bool noOk = false;
    // The size of the pieces an answer is cut into. 0 leaves the length uncut and keeps the
    // 9600-baud pacing in sendBytes.
    std::size_t piece = 0;
    bool splitAtOk = false;
    bool splitAfterFirst = false;
    int gapMs = 40;
    // Indices in plate order, as WellIndex gives them.
    std::optional<std::size_t> shortWell;
    std::optional<std::size_t> overflowWell;
    bool quiet = false;
    // Unset means the line is never dropped; 0 drops it at the first command.
    std::optional<long> hangupAfter;
};

// Set by OnSignal and read by the main loop and by sendBytes. A volatile sig_atomic_t is the kind
// of object a signal handler may write.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

// 96 wells are 12 columns of 8 rows. Each X 0 answer carries 2 columns, which is 16 values, so six
// answers cover the plate.
constexpr std::size_t kValueCount = 96;
constexpr std::size_t kColumnsPerAnswer = 2;
constexpr std::size_t kRowsPerColumn = 8;

// Densities of a plausible plate, the same on every run.
std::vector<std::string> MadeUpValues()
{
    std::vector<std::string> values;
    for (std::size_t well = 0; well < kValueCount; ++well) {
        // A fixed formula, so the values are the same on every run and always lie between 0.040
        // and 2.939. Well 0 gives 311 + 40 = 351, written 0.351; well 1 gives 8230 % 2900 = 2430,
        // plus 40, written 2.470.
        const double density = static_cast<double>((well * 7919 + 311) % 2900 + 40) / 1000.0;
        char text[16];
        // Below 10, three decimals make exactly the 5 characters each reading takes.
        std::snprintf(text, sizeof text, "%.3f", density);
        values.emplace_back(text);
    }
    return values;
}

// Reads tokens separated by blanks or line breaks. A 5-character token is kept exactly as written;
// any other token is taken as a number and rewritten with three decimals. Fails with a message in
// error when the file cannot be opened, when a token is neither, or when the count is not 96.
std::optional<std::vector<std::string>> ReadValues(const std::string& path, std::string& error)
{
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::vector<std::string> values;
    std::string token;
    while (file >> token) {
        if (token.size() != 5) {
            // A number: written as the reader writes it, three decimals.
            std::string number = token;
            // A decimal comma is accepted: "0,5" becomes 0.5 and is sent as 0.500.
            for (char& c : number)
                if (c == ',')
                    c = '.';
            char* end = nullptr;
            errno = 0;
            const double value = std::strtod(number.c_str(), &end);
            // The bound 9.9995 keeps the text at 5 characters, since %.3f would round 9.9995 up to
            // 10.000, while 9.9994 still gives 9.999. Written as a negated range test, it also
            // rejects NaN. The end check rejects trailing text such as "1.2x".
            if (errno != 0 || end != number.c_str() + number.size() || !(value >= 0.0 && value < 9.9995)) {
                error = path + ": '" + token + "' is neither a 5-character value nor a number from 0 to 9.999";
                return std::nullopt;
            }
            char text[16];
            std::snprintf(text, sizeof text, "%.3f", value);
            token = text;
        }
        values.push_back(token);
    }
    if (values.size() != kValueCount) {
        error = path + ": " + std::to_string(values.size()) + " values instead of 96";
        return std::nullopt;
    }
    return values;
}

// "A1" ... "H12" as the index in plate order (A1, B1, ..., H1, A2, ...).
std::optional<std::size_t> WellIndex(const std::string& name)
{
    // Example: "C5" gives column 5, so (5 - 1) * 8 + 2 = 34; "A1" gives 0 and "H12" gives 95.
    // Lower-case rows and columns outside 1 to 12 are refused.
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'H')
        return std::nullopt;
    char* end = nullptr;
    const long column = std::strtol(name.c_str() + 1, &end, 10);
    if (*end != '\0' || column < 1 || column > 12)
        return std::nullopt;
    return static_cast<std::size_t>(column - 1) * kRowsPerColumn + static_cast<std::size_t>(name[0] - 'A');
}

// True only when strtol reads the whole non-empty text and the result is not negative. number is
// set even when false is returned.
bool WholeNumber(const std::string& text, long& number)
{
    char* end = nullptr;
    number = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && number >= 0;
}

bool ParseOptions(int argc, char* argv[], Options& options, std::string& error)
{
    // Exact flags are tested first and options of the form NAME=VALUE after them, so --split
    // accepts only "ok" or "first" and anything else is an unknown option. An empty value, as in
    // --device=, is taken as given.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const auto value = [&](std::string_view name) -> std::optional<std::string> {
            if (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=')
                return std::string(argument.substr(name.size() + 1));
            return std::nullopt;
        };
        if (argument == "--fast")
            options.fast = true;
        else if (argument == "--silent")
            options.silent = true;
        else if (argument == "--no-ok")
            options.noOk = true;
        else if (argument == "--split=ok")
            options.splitAtOk = true;
        else if (argument == "--split=first")
            options.splitAfterFirst = true;
        else if (argument == "--quiet")
            options.quiet = true;
        else if (auto device = value("--device"))
            options.device = *device;
        else if (auto link = value("--link"))
            options.link = *link;
        else if (auto file = value("--values"))
            options.valuesFile = *file;
        else if (auto size = value("--piece")) {
            long n = 0;
            // At least 1, since 0 is the value that turns the cutting off.
            if (!WholeNumber(*size, n) || n < 1) {
                error = "--piece needs a number of bytes";
                return false;
            }
            options.piece = static_cast<std::size_t>(n);
        } else if (auto gap = value("--gap")) {
            long n = 0;
            if (!WholeNumber(*gap, n)) {
                error = "--gap needs a number of milliseconds";
                return false;
            }
            options.gapMs = static_cast<int>(n);
        } else if (auto well = value("--short")) {
            // The assignment stores the index and the test checks it in one step.
            if (!(options.shortWell = WellIndex(*well))) {
                error = "--short needs a well from A1 to H12";
                return false;
            }
        } else if (auto well = value("--overflow")) {
            if (!(options.overflowWell = WellIndex(*well))) {
                error = "--overflow needs a well from A1 to H12";
                return false;
            }
        } else if (auto count = value("--hangup-after")) {
            char* end = nullptr;
            const long n = std::strtol(count->c_str(), &end, 10);
            // 0 is allowed: Reader::serve then drops the line at the very first command.
            if (count->empty() || *end != '\0' || n < 0) {
                error = "--hangup-after needs a whole number of commands";
                return false;
            }
            options.hangupAfter = n;
        } else {
            error = "unknown option " + std::string(argument);
            return false;
        }
    }
    return true;
}

// Raw mode passes the bytes through unchanged, with no echo, no line editing and no CR or LF
// translation, as the LF CR command endings and the answers need. A descriptor where tcgetattr
// fails, such as one that is not a terminal, is left alone. setSpeed adds 9600 baud, 8 data bits,
// no parity and one stop bit, with the modem lines ignored (CLOCAL) and the receiver on (CREAD).
void MakeRaw(int fd, bool setSpeed)
{
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return;
    ::cfmakeraw(&settings);
    if (setSpeed) {
        ::cfsetispeed(&settings, B9600);
        ::cfsetospeed(&settings, B9600);
        settings.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSTOPB | CSIZE);
        settings.c_cflag |= CS8 | CLOCAL | CREAD;
    }
    ::tcsetattr(fd, TCSANOW, &settings);
}

// Answers one command at a time, keeping the read position in the plate between commands. Each
// answer is sent cut and paced as the options say.
class Reader {
public:
    Reader(int line, const Options& options, std::vector<std::string> values)
        : m_line(line), m_options(options), m_values(std::move(values))
    {
        // The faults are built into the values once. --short drops the last character (0.351
        // becomes 0.35) and --overflow puts in "*****"; naming the same well for both leaves
        // "*****".
        if (options.shortWell)
            m_values[*options.shortWell].pop_back();
        if (options.overflowWell)
            m_values[*options.overflowWell] = "*****";
    }

    // false: the line is gone or the simulator was stopped.
    bool serve(const std::string& command);

private:
    using Pieces = std::vector<std::string>;

    std::string dataAnswer();
    Pieces cut(const std::string& answer) const;
    bool send(const Pieces& pieces);
    bool sendBytes(std::string_view bytes);
    void note(const std::string& text) const
    {
        if (!m_options.quiet)
            std::cerr << "quvo-reader-sim: " << text << "\n";
    }

    int m_line;
    const Options& m_options;
    std::vector<std::string> m_values;
    // Index of the next value to send. E and Z set it back to 0, and each X 0 answer moves it on
    // by 16.
    std::size_t m_nextValue = 0;
    // Commands served so far, compared with --hangup-after.
    long m_commands = 0;
};

std::string Visible(std::string_view bytes)
{
    std::string text;
    for (const char c : bytes) {
        if (c == '\r')
            text += "<CR>";
        else if (c == '\n')
            text += "<LF>";
        else
            text += c;
    }
    return text;
}

std::string Reader::dataAnswer()
{
    // The next two columns, each reading after a blank, behind a line feed; the last part
    // ends with CR LF "OK" CR LF.
    const std::size_t end = std::min(m_values.size(), m_nextValue + kColumnsPerAnswer * kRowsPerColumn);
    // Trace: from m_nextValue 0 the answer is an LF and then 16 readings, each after a blank, and
    // m_nextValue becomes 16. The sixth answer reaches 96 and, unless --no-ok is given, ends with
    // CR LF OK CR LF.
    std::string answer = "\n";
    for (std::size_t i = m_nextValue; i < end; ++i)
        answer += ' ' + m_values[i];
    m_nextValue = end;
    if (m_nextValue == m_values.size() && !m_options.noOk)
        answer += "\r\nOK\r\n";
    return answer;
}

Reader::Pieces Reader::cut(const std::string& answer) const
{
    // Cuts from all three options are pooled, sorted and made unique, so two options cutting at
    // the same place give one cut. Example: "OK\r\n" with --split=ok and --piece=3 gives cuts 1
    // and 3 and the pieces "O", "K\r" and "\n".
    std::vector<std::size_t> cuts;
    if (m_options.splitAfterFirst && answer.size() > 1)
        cuts.push_back(1);
    if (m_options.splitAtOk)
        for (auto ok = answer.find("OK"); ok != std::string::npos; ok = answer.find("OK", ok + 1))
            cuts.push_back(ok + 1);
    if (m_options.piece > 0)
        for (std::size_t at = m_options.piece; at < answer.size(); at += m_options.piece)
            cuts.push_back(at);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    Pieces pieces;
    std::size_t from = 0;
    for (const std::size_t at : cuts) {
        pieces.push_back(answer.substr(from, at - from));
        from = at;
    }
    pieces.push_back(answer.substr(from));
    return pieces;
}

bool Reader::serve(const std::string& command)
{
    note("received \"" + command + "\"");
    // The limit is checked before counting, so --hangup-after=2 serves two commands and drops the
    // line at the third. --silent still counts commands, because it returns only after the count.
    if (m_options.hangupAfter && m_commands >= *m_options.hangupAfter) {
        note("dropping the line");
        return false;
    }
    ++m_commands;
    if (m_options.silent)
        return true;

    std::string answer;
    // With --no-ok only the CR LF is left, so E still sends "0" CR LF CR LF, and J or Z send a
    // bare CR LF.
    const std::string ok = m_options.noOk ? "" : "OK";
    if (command == "E") {
        m_nextValue = 0;
        answer = "0\r\n" + ok + "\r\n";
    } else if ((command.starts_with("J ") && command.size() > 2) || command == "Z") {
        if (command == "Z")
            m_nextValue = 0;
        answer = ok + "\r\n";
    } else if (command == "X 0") {
        if (m_nextValue < m_values.size())
            answer = dataAnswer();
        else if (!m_options.noOk)
            answer = "OK\r\n";
    } else {
        note("unknown command, no answer");
    }
    // Nothing to send still counts as served, so the main loop goes on.
    if (answer.empty())
        return true;
    return send(cut(answer));
}

bool Reader::send(const Pieces& pieces)
{
    using namespace std::chrono_literals;
    // first makes the first non-empty piece wait 10 ms with --fast, or 20 ms otherwise. Every
    // later piece waits --gap milliseconds, 40 by default.
    bool first = true;
    for (const auto& piece : pieces) {
        // Empty pieces are passed over without a wait.
        if (piece.empty())
            continue;
        // A moment for the command to be taken, then the gap between the pieces.
        std::this_thread::sleep_for(first ? (m_options.fast ? 10ms : 20ms) : std::chrono::milliseconds(m_options.gapMs));
        first = false;
        note("sending " + Visible(piece));
        if (!sendBytes(piece))
            return false;
    }
    return true;
}

bool Reader::sendBytes(std::string_view bytes)
{
    using Clock = std::chrono::steady_clock;
    // One character of 10 bits at 9600 baud.
    constexpr auto kCharacterTime = std::chrono::microseconds(1042);
    // due is when the next byte would be on the line at that rate. It starts now and moves on by
    // one character time for each byte written.
    auto due = Clock::now();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // Checked before every write, so Ctrl+C stops even in the middle of an answer.
        if (g_stop)
            return false;
        std::size_t count = bytes.size() - sent;
        // With --fast or --piece the rest goes out in one write. Otherwise each pass writes 1
        // byte, plus one for each whole character time the clock is past due. Example: woken 3.5
        // ms late, 1 + 3500 / 1042 = 4 bytes are written, which keeps the average at 9600 baud.
        if (!m_options.fast && m_options.piece == 0) {
            // Catch up after a late wake-up rather than leave a gap on the line.
            const auto now = Clock::now();
            if (now < due) {
                std::this_thread::sleep_until(due);
                continue;
            }
            count = std::min<std::size_t>(count, 1 + static_cast<std::size_t>((now - due) / kCharacterTime));
        }
        const ssize_t written = ::write(m_line, bytes.data() + sent, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            // The line is non-blocking, so a full output buffer gives EAGAIN. The code waits up to
            // 100 ms for room, then tries again.
            if (errno == EAGAIN) {
                pollfd room{m_line, POLLOUT, 0};
                ::poll(&room, 1, 100);
                continue;
            }
            // Any other error ends the answer and, through serve, the main loop.
            return false;
        }
        sent += static_cast<std::size_t>(written);
        due += kCharacterTime * written;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    Options options;
    std::string error;
    // --help is looked for first, so it wins even beside a wrong option.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help") {
            std::cout << kHelp;
            return 0;
        }
    if (!ParseOptions(argc, argv, options, error)) {
        std::cerr << "quvo-reader-sim: " << error << "\n" << kHelp;
        return 2;
    }
    std::vector<std::string> values = MadeUpValues();
    if (!options.valuesFile.empty()) {
        auto read = ReadValues(options.valuesFile, error);
        if (!read) {
            std::cerr << "quvo-reader-sim: " << error << "\n";
            return 2;
        }
        values = std::move(*read);
    }

    int line = -1;
    int slave = -1;
    std::string path;
    if (!options.device.empty()) {
        path = options.device;
        // O_NONBLOCK keeps the open from waiting on the modem lines. It also makes reads and
        // writes return EAGAIN instead of blocking, which the loops below handle.
        line = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (line < 0) {
            std::cerr << "quvo-reader-sim: cannot open " << path << ": " << std::strerror(errno) << "\n";
            return 1;
        }
        MakeRaw(line, true);
    } else {
        // grantpt and unlockpt must succeed before the terminal end named by ptsname can be
        // opened.
        line = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (line < 0 || ::grantpt(line) != 0 || ::unlockpt(line) != 0 || !::ptsname(line)) {
            std::cerr << "quvo-reader-sim: cannot open a pseudo-terminal: " << std::strerror(errno) << "\n";
            return 1;
        }
        path = ::ptsname(line);
        ::fcntl(line, F_SETFL, ::fcntl(line, F_GETFL) | O_NONBLOCK);
        // Holding the terminal's own end open keeps the line up between the program's
        // uses of the port, which close it after every acquisition.
        slave = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        // If that open fails, the simulator still serves the line. A read of 0 or a read error
        // then ends it, as for a device.
        if (slave >= 0)
            MakeRaw(slave, false);
    }
    if (!options.link.empty()) {
        ::unlink(options.link.c_str());
        if (::symlink(path.c_str(), options.link.c_str()) != 0) {
            std::cerr << "quvo-reader-sim: cannot create the link " << options.link << ": "
                      << std::strerror(errno) << "\n";
            return 1;
        }
    }

    // The zeroed flags leave out SA_RESTART. A signal therefore interrupts poll, read or write
    // with EINTR, and the loops see g_stop without waiting for the next timeout.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    // A write to a line with no reader then fails with EPIPE instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    // std::endl flushes, so a script reading the first line gets the path as soon as the line is
    // ready.
    std::cout << path << std::endl;

    Reader reader(line, options, std::move(values));
    std::string pending;
    bool running = true;
    while (running && !g_stop) {
        pollfd input{line, POLLIN, 0};
        const int ready = ::poll(&input, 1, 200);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        char bytes[256];
        const ssize_t count = ::read(line, bytes, sizeof bytes);
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (count <= 0) {
            // A device that is gone; a pseudo-terminal whose other end is closed would give
            // EIO here, but we hold that end ourselves.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // With the terminal's own end held open, a read of 0 or a failed read only pauses 50
            // ms. For a device, or a terminal whose end could not be opened, it ends the loop.
            if (slave < 0)
                break;
            continue;
        }
        // Bytes gather across reads, since a command can arrive in several parts.
        pending.append(bytes, static_cast<std::size_t>(count));
        // A command ends with LF (then CR); a CR alone is left out wherever it stands.
        std::size_t end;
        // Example: "E\n\rZ\n\r" in one read serves "E", then "\rZ", which loses its CR and becomes
        // "Z"; the last "\r" is removed below. After serve returns false, any commands still
        // pending are left unserved.
        while (running && (end = pending.find('\n')) != std::string::npos) {
            std::string command = pending.substr(0, end);
            pending.erase(0, end + 1);
            std::erase(command, '\r');
            running = reader.serve(command);
        }
        // Drops the CR that trails the last LF, so pending holds only the start of the next
        // command.
        std::erase(pending, '\r');
    }

    // Each way out of the loop ends here: the link is removed, both descriptors are closed, and
    // the status is 0 even after a hang-up or a lost line.
    if (!options.link.empty())
        ::unlink(options.link.c_str());
    if (slave >= 0)
        ::close(slave);
    ::close(line);
    return 0;
}
