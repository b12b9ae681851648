#include "platform/files/file_io.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quvo {
namespace {

std::string OpenError(const std::string& path, int error)
{
    return "Не удается открыть файл \"" + path + "\": " + std::strerror(error);
}

std::string WriteError(const std::string& path, int error)
{
    return "Не удается записать файл \"" + path + "\": " + std::strerror(error);
}

// Closes the descriptor on every path out of the function.
class FileDescriptor final {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& bytes)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return OpenError(path, errno);

    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return OpenError(path, errno); // a folder, or an I/O error part-way
        }
        if (count == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(count));
    }
    bytes = std::move(content);
    return std::nullopt;
}

std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        return WriteError(path, ENOENT);

    // A fresh name beside the target, so the rename stays on one file system.
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return WriteError(path, errno);
    }
    if (fd < 0)
        return WriteError(path, EEXIST);
    FileDescriptor file(fd);

    auto fail = [&](int error) -> std::optional<std::string> {
        ::close(file.release());
        ::unlink(temporary.c_str());
        return WriteError(path, error);
    };

    // Replacing a file keeps its permissions.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(file.get(), existing.st_mode & 07777);

    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        written += static_cast<std::size_t>(count);
    }
    // The data must be on disk before the name points at it, or a crash could leave
    // an empty file where the old one was.
    if (::fsync(file.get()) != 0)
        return fail(errno);
    if (::close(file.release()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return WriteError(path, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return WriteError(path, error);
    }

    // Make the rename itself durable; a failure here no longer loses data.
    FileDescriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
    return std::nullopt;
}

} // namespace quvo
