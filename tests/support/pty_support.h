#pragma once

// Pseudo-terminals and the simulated reader for the reader tests, core and desktop alike;
// free of any test framework so that both kinds can use it.

#include "platform/serial/ui_thread_calls.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quvo::test {

// A pseudo-terminal: the test plays the reader on the master side, the port opens the
// terminal side by its path.
class Pty final {
public:
    Pty()
    {
        char name[256] = {};
        if (::openpty(&m_master, &m_terminal, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        m_path = name;
        ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
        ::fcntl(m_terminal, F_SETFD, FD_CLOEXEC);
    }
    ~Pty()
    {
        closeMaster();
        ::close(m_terminal);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int master() const { return m_master; }
    int terminal() const { return m_terminal; }
    const std::string& path() const { return m_path; }

    void closeMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

    void send(std::string_view bytes) const
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t count = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (count < 0 && errno != EINTR && errno != EAGAIN)
                throw std::runtime_error("write to the pty failed");
            if (count > 0)
                done += static_cast<std::size_t>(count);
        }
    }

    // What the port has written, collected until nothing more comes for quiet.
    std::string receive(std::size_t expected, std::chrono::milliseconds quiet = std::chrono::milliseconds(200)) const
    {
        std::string bytes;
        for (;;) {
            pollfd input{m_master, POLLIN, 0};
            const auto wait = bytes.size() >= expected ? quiet : std::chrono::milliseconds(5000);
            if (::poll(&input, 1, static_cast<int>(wait.count())) <= 0)
                return bytes;
            char buffer[4096];
            const ssize_t count = ::read(m_master, buffer, sizeof buffer);
            if (count <= 0)
                return bytes;
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
    }

private:
    int m_master = -1;
    int m_terminal = -1;
    std::string m_path;
};

// Runs the user-interface side until done() holds; false when it does not within limit.
inline bool PumpUntil(UiThreadCalls& calls, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        calls.waitForPending(std::chrono::milliseconds(10));
        calls.runPending();
    }
    return true;
}

// quvo-reader-sim running on a pseudo-terminal of its own, linked as link.
class Simulator final {
public:
    Simulator(const std::string& link, std::vector<std::string> options)
    {
        int output[2];
        if (::pipe(output) != 0)
            throw std::runtime_error("pipe failed");
        std::vector<std::string> words{QUVO_READER_SIM, "--quiet", "--link=" + link};
        words.insert(words.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        const int failed = ::posix_spawn(&m_pid, QUVO_READER_SIM, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        if (failed != 0) {
            ::close(output[0]);
            throw std::runtime_error("cannot start quvo-reader-sim");
        }
        // The first line names the terminal; the link exists by then.
        char c;
        while (::read(output[0], &c, 1) == 1 && c != '\n')
            m_terminal += c;
        ::close(output[0]);
    }
    ~Simulator()
    {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    const std::string& terminal() const { return m_terminal; }

private:
    pid_t m_pid = -1;
    std::string m_terminal;
};

inline std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

} // namespace quvo::test
