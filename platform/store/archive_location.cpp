#include "platform/store/archive_location.h"

#include "core/archive/archive_address.h"
#include "platform/store/sqlite_run_store.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quvo {
namespace {

std::optional<std::string> Environment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

// The archive's place when nothing names one.
std::string DefaultArchivePath()
{
#ifdef _WIN32
    if (auto local = Environment("LOCALAPPDATA"))
        return (std::filesystem::path(*local) / "Quvo" / "archive.sqlite").string();
    throw ArchiveError("Не удается найти место для архива: LOCALAPPDATA не задан (задайте QUVO_ARCHIVE)");
#else
    if (auto data = Environment("XDG_DATA_HOME"))
        return (std::filesystem::path(*data) / "Quvo" / "archive.sqlite").string();
    if (auto home = Environment("HOME"))
        return (std::filesystem::path(*home) / ".local" / "share" / "Quvo" / "archive.sqlite").string();
    throw ArchiveError("Не удается найти место для архива: HOME не задан (задайте QUVO_ARCHIVE)");
#endif
}

} // namespace

std::string ArchivePath(const std::optional<std::string>& option)
{
    if (option && !option->empty())
        return *option;
    if (auto path = Environment("QUVO_ARCHIVE"))
        return *path;
    return DefaultArchivePath();
}

std::string OutboxPath()
{
    return (std::filesystem::path(DefaultArchivePath()).parent_path() / "outbox.sqlite").string();
}

std::unique_ptr<RunStore> OpenRunStore(const std::string& path)
{
    if (IsServerArchive(path))
        throw ArchiveError("Не удается открыть архив " + ArchiveDisplayName(path)
                           + ": эта программа работает только с архивом в файле");
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error)
            throw ArchiveError("Не удается открыть архив " + path + ": не удается создать папку "
                               + folder.string() + " (" + error.message() + ")");
    }
    return std::make_unique<SqliteRunStore>(path);
}

} // namespace quvo
