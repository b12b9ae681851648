/*
 * Chooses where the run archive file lives and opens it: an explicit option first, then
 * $QUVO_ARCHIVE, then a per-user data folder taken from the platform's environment, with the
 * outbox kept beside that default. OpenRunStore refuses server URIs, creates a missing parent
 * folder and hands the path to SqliteRunStore.
 */
#include "platform/store/archive_location.h"

#include "core/archive/archive_address.h"
#include "platform/files/utf8_path.h"
#include "platform/process/environment.h"
#include "platform/store/sqlite_run_store.h"

#include <filesystem>
#include <system_error>

namespace quvo {
namespace {

// The archive's place when nothing names one.
std::string DefaultArchivePath()
{
#ifdef _WIN32
    if (auto local = EnvironmentVariable("LOCALAPPDATA"))
        return Utf8FromPath(PathFromUtf8(*local) / "Quvo" / "archive.sqlite");
    throw ArchiveError("Не удается найти место для архива: LOCALAPPDATA не задан (задайте QUVO_ARCHIVE)");
#else
    // XDG_DATA_HOME takes precedence over HOME. When neither is set, the only way out is the
    // throw, which names QUVO_ARCHIVE as the remedy.
    if (auto data = EnvironmentVariable("XDG_DATA_HOME"))
        return Utf8FromPath(PathFromUtf8(*data) / "Quvo" / "archive.sqlite");
    if (auto home = EnvironmentVariable("HOME"))
        return Utf8FromPath(PathFromUtf8(*home) / ".local" / "share" / "Quvo" / "archive.sqlite");
    throw ArchiveError("Не удается найти место для архива: HOME не задан (задайте QUVO_ARCHIVE)");
#endif
}

} // namespace

std::string ArchivePath(const std::optional<std::string>& option)
{
    // An empty option counts as no option and falls through to the environment.
    if (option && !option->empty())
        return *option;
    if (auto path = EnvironmentVariable("QUVO_ARCHIVE"))
        return *path;
    return DefaultArchivePath();
}

std::string OutboxPath()
{
    // The outbox always sits beside the default archive, so this throws just as DefaultArchivePath
    // does when no such place can be found.
    return Utf8FromPath(PathFromUtf8(DefaultArchivePath()).parent_path() / "outbox.sqlite");
}

std::unique_ptr<RunStore> OpenRunStore(const std::string& path)
{
    if (IsServerArchive(path))
        throw ArchiveError("Не удается открыть архив " + ArchiveDisplayName(path)
                           + ": эта программа работает только с архивом в файле");
    const std::filesystem::path folder = PathFromUtf8(path).parent_path();
    std::error_code error;
    // An error from is_directory is not acted on, since create_directories reports its own. A bare
    // file name has no parent folder, so nothing is created and the path stays relative.
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error)
            throw ArchiveError("Не удается открыть архив " + path + ": не удается создать папку "
                               + Utf8FromPath(folder) + " (" + error.message() + ")");
    }
    return std::make_unique<SqliteRunStore>(path);
}

} // namespace quvo
