// A child program on POSIX: a socket pair for its standard input and output, posix_spawn.
#include "platform/process/message_child.h"

#include "core/archive/run_wire.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <string_view>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace quvo {
namespace {

std::string SystemReason()
{
    return std::strerror(errno);
}

} // namespace

struct MessageChild::Handles {
    int socket = -1; // this side of the socket pair; the child has the other as stdin and stdout
    pid_t pid = -1;
    std::string name;
};

std::string SiblingProgramPath(const std::string& program)
{
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        throw ChildProcessError("cannot find this program's folder: " + SystemReason());
    const std::string path(self, static_cast<std::size_t>(length));
    return path.substr(0, path.find_last_of('/') + 1) + program;
}

MessageChild::MessageChild(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::pair<std::string, std::string>>& environment)
    : m_handles(new Handles)
{
    // A socket pair rather than pipes: a send to a child that has gone fails with EPIPE
    // instead of raising SIGPIPE in this process.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        delete m_handles;
        throw ChildProcessError("cannot start " + program + ": " + SystemReason());
    }
    const std::string path = SiblingProgramPath(program);
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view entry(*variable);
        const std::string_view name = entry.substr(0, entry.find('='));
        if (std::none_of(environment.begin(), environment.end(), [name](const auto& set) { return set.first == name; }))
            variables.emplace_back(entry);
    }
    for (const auto& [name, value] : environment)
        variables.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies; every other descriptor of ours stays out.
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int status = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (status != 0) {
        ::close(ends[0]);
        delete m_handles;
        throw ChildProcessError("cannot start " + path + ": " + std::strerror(status));
    }
    m_handles->socket = ends[0];
    m_handles->pid = pid;
    m_handles->name = program;
}

MessageChild::~MessageChild()
{
    // The child reads the end of its input and leaves; one that does not is ended.
    ::shutdown(m_handles->socket, SHUT_RDWR);
    ::close(m_handles->socket);
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (::waitpid(m_handles->pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_handles->pid, SIGKILL);
            ::waitpid(m_handles->pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(5ms);
    }
    delete m_handles;
}

std::string MessageChild::exchange(const std::string& message)
{
    const int socket = m_handles->socket;
    const std::string& name = m_handles->name;
    const std::string framed = MessageLengthPrefix(message.size()) + message;
    for (std::size_t sent = 0; sent < framed.size();) {
        const ssize_t count = ::send(socket, framed.data() + sent, framed.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            throw ChildProcessError(name + " has gone: " + SystemReason());
        sent += static_cast<std::size_t>(count);
    }
    // Grown as the bytes arrive, so that a length read from garbage costs no memory.
    const auto receive = [socket, &name](std::size_t size) {
        std::string bytes;
        char buffer[65536];
        while (bytes.size() < size) {
            const ssize_t count = ::recv(socket, buffer, std::min(sizeof buffer, size - bytes.size()), 0);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                throw ChildProcessError(name + " does not answer: " + SystemReason());
            if (count == 0)
                throw ChildProcessError(name + " has ended");
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
        return bytes;
    };
    const std::size_t length = ReadMessageLength(receive(kMessageLengthSize));
    if (length > kMaxMessageLength)
        throw ChildProcessError(name + " sent no answer that can be read");
    return receive(length);
}

} // namespace quvo
