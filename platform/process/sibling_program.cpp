// On POSIX the sibling replaces this process (execv).
#include "platform/process/sibling_program.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quvo {

std::string ExecSiblingProgram(const std::string& name, char* const argv[])
{
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return "cannot find this program's folder: " + std::string(std::strerror(errno));
    std::string path(self, static_cast<std::size_t>(length));
    // The folder is everything up to the last '/': "/usr/lib/app/main" with name "tool" gives
    // "/usr/lib/app/tool".
    path = path.substr(0, path.find_last_of('/') + 1) + name;
    ::execv(path.c_str(), argv);
    // execv returns only when it fails, and it leaves the reason in errno.
    return path + ": " + std::strerror(errno);
}

} // namespace quvo
