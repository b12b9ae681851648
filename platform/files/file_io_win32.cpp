// Reading and atomic writing on Windows: wide paths converted from UTF-8, the bytes as
// they are (no text-mode translation), the rename over the target made durable.
#include "platform/files/file_io.h"

#include "platform/locale/utf16_win32.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace quvo {
namespace {

// The C library's texts for the reasons an operator can act on; the rest reads as an I/O
// error, as on Linux for a failing disk.
int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_DIRECTORY:
        return EISDIR;
    default:
        return EIO;
    }
}

std::string OpenError(const std::string& path, int error)
{
    return "Не удается открыть файл \"" + path + "\": " + std::strerror(error);
}

std::string WriteError(const std::string& path, int error)
{
    return "Не удается записать файл \"" + path + "\": " + std::strerror(error);
}

// Closes the handle on every path out of the function.
class FileHandle final {
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }
    bool close()
    {
        const bool closed = m_handle == INVALID_HANDLE_VALUE || ::CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE m_handle;
};

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

std::string FolderOf(const std::string& path)
{
    const auto slash = LastSeparator(path);
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = LastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The temporary files of path (".NAME.tmp-PID-N", created hidden) sit beside it until the
// rename; a save killed mid-way leaves one behind for the next save to remove.
std::string TemporaryPrefix(const std::string& path)
{
    return "." + NameOf(path) + ".tmp-";
}

bool ProcessIsAlive(DWORD pid)
{
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return ::GetLastError() == ERROR_ACCESS_DENIED; // there, but another user's
    DWORD exitCode = 0;
    const bool alive = ::GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    ::CloseHandle(process);
    return alive;
}

// Removes the temporary files of processes that are gone; those of a live process may be
// its save in progress.
void RemoveStaleTemporaries(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::string prefix = TemporaryPrefix(path);
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileExW(Utf16FromUtf8(folder + "\\" + prefix + "*").c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        const std::size_t start = Utf16FromUtf8(prefix).size();
        const std::size_t dash = name.find(L'-', start);
        if (dash == std::wstring::npos || dash == start)
            continue;
        DWORD pid = 0;
        bool digits = true;
        for (std::size_t i = start; i < dash; ++i) {
            digits = digits && name[i] >= L'0' && name[i] <= L'9';
            pid = pid * 10 + static_cast<DWORD>(name[i] - L'0');
        }
        if (!digits || pid == ::GetCurrentProcessId() || ProcessIsAlive(pid))
            continue;
        const std::wstring stale = Utf16FromUtf8(folder) + L"\\" + name;
        ::SetFileAttributesW(stale.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(stale.c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& bytes)
{
    FileHandle file(::CreateFileW(Utf16FromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return OpenError(path, path.empty() ? ENOENT : ErrnoOf(::GetLastError()));

    std::string content;
    char buffer[65536];
    for (;;) {
        DWORD count = 0;
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr))
            return OpenError(path, ErrnoOf(::GetLastError()));
        if (count == 0)
            break;
        content.append(buffer, count);
    }
    bytes = std::move(content);
    return std::nullopt;
}

std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        return WriteError(path, ENOENT);

    RemoveStaleTemporaries(path);

    // A fresh name beside the target, so the rename stays on one volume.
    static std::atomic<unsigned> counter{0};
    const bool bare = LastSeparator(path) == std::string::npos;
    const std::string prefix = (bare ? std::string() : FolderOf(path) + "\\") + TemporaryPrefix(path);
    std::string temporary;
    std::wstring wideTemporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = prefix + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++);
        wideTemporary = Utf16FromUtf8(temporary);
        handle = ::CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN,
                               nullptr);
        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
            return WriteError(path, ErrnoOf(::GetLastError()));
    }
    if (handle == INVALID_HANDLE_VALUE)
        return WriteError(path, EEXIST);
    FileHandle file(handle);

    auto fail = [&](int error) -> std::optional<std::string> {
        file.close();
        ::SetFileAttributesW(wideTemporary.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(wideTemporary.c_str());
        return WriteError(path, error);
    };

    std::size_t written = 0;
    while (written < bytes.size()) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
        DWORD count = 0;
        if (!::WriteFile(file.get(), bytes.data() + written, piece, &count, nullptr))
            return fail(ErrnoOf(::GetLastError()));
        written += count;
    }
    // The data must be on disk before the name points at it, or a crash could leave
    // an empty file where the old one was.
    if (!::FlushFileBuffers(file.get()))
        return fail(ErrnoOf(::GetLastError()));
    if (!file.close())
        return fail(ErrnoOf(::GetLastError()));
    // The target is an ordinary file: the hidden mark belonged to the temporary name.
    ::SetFileAttributesW(wideTemporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!::MoveFileExW(wideTemporary.c_str(), Utf16FromUtf8(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail(ErrnoOf(::GetLastError()));
    return std::nullopt;
}

} // namespace quvo
