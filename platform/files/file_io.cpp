#include "platform/files/file_io.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <signal.h>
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

std::string NameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The temporary files of path are hidden (".NAME.tmp-PID-N") so that a save killed mid-way
// leaves nothing in the operator's folder listing.
std::string TemporaryPrefix(const std::string& path)
{
    return "." + NameOf(path) + ".tmp-";
}

// Removes what earlier saves of path left behind when they were killed mid-way: temporary
// files of processes that are gone. Those of a live process may be its save in progress.
void RemoveStaleTemporaries(const std::string& path)
{
    const std::string folderPath = FolderOf(path);
    DIR* folder = ::opendir(folderPath.c_str());
    if (!folder)
        return;
    const std::string prefix = TemporaryPrefix(path);
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix))
            continue;
        const std::string_view rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        if (dash == std::string_view::npos || dash == 0)
            continue;
        pid_t pid = 0;
        bool digits = true;
        for (char c : rest.substr(0, dash)) {
            digits = digits && c >= '0' && c <= '9';
            pid = pid * 10 + (c - '0');
        }
        if (!digits || pid == ::getpid() || (::kill(pid, 0) == 0 || errno == EPERM))
            continue;
        ::unlink((folderPath + "/" + std::string(name)).c_str());
    }
    ::closedir(folder);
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

    RemoveStaleTemporaries(path);

    // A fresh name beside the target, so the rename stays on one file system.
    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderOf(path);
    const std::string prefix = (folder == "." && path.find('/') == std::string::npos ? std::string() : folder + "/")
                               + TemporaryPrefix(path);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = prefix + std::to_string(::getpid()) + "-" + std::to_string(counter++);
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
    FileDescriptor folderHandle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderHandle.get() >= 0)
        ::fsync(folderHandle.get());
    return std::nullopt;
}

} // namespace quvo
