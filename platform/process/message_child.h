#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quvo {

// A child process that cannot be started or stopped answering.
class ChildProcessError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A program of this program's folder, started with its standard input and output joined
// to this process: a message goes in behind its length, the answer comes back the same
// way. The child keeps running between messages and ends when this object goes (its input
// closes). One message at a time; the caller serialises.
class MessageChild final {
public:
    // Starts `program` (a name in this program's folder) with the arguments after its name,
    // in this process's environment with `environment`'s variables set over it: what must
    // not show in the process list (a server's address) goes there rather than into the
    // arguments. Throws ChildProcessError.
    MessageChild(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::pair<std::string, std::string>>& environment = {});
    ~MessageChild();
    MessageChild(const MessageChild&) = delete;
    MessageChild& operator=(const MessageChild&) = delete;

    // Sends one message and waits for the answer. Throws ChildProcessError when the child
    // has gone or sends no whole answer; the object is of no further use then.
    std::string exchange(const std::string& message);

private:
    struct Handles;
    Handles* m_handles;
};

// The path of `program` in the folder this program was started from (UTF-8; on Windows
// with ".exe" added to a name without an extension). Throws ChildProcessError.
std::string SiblingProgramPath(const std::string& program);

} // namespace quvo
