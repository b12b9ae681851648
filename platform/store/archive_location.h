#pragma once

#include "core/archive/run_store.h"

#include <memory>
#include <optional>
#include <string>

namespace quvo {

// Where the run archive lives: the --archive option if given, else $QUVO_ARCHIVE, else
// $XDG_DATA_HOME/Quvo/archive.sqlite (~/.local/share/... when unset; on Windows
// %LOCALAPPDATA%\Quvo\archive.sqlite). The same for the desktop program and quvo-cli,
// whatever names the toolkit was given. Throws ArchiveError when there is no such place.
std::string ArchivePath(const std::optional<std::string>& option = std::nullopt);

// The file runs wait in while their server archive is out of reach: outbox.sqlite beside
// the default archive (whatever --archive or $QUVO_ARCHIVE name).
std::string OutboxPath();

// The archive at path, its folder and the file created on first use. Throws ArchiveError
// naming the path and the reason, and for a server's URI (IsServerArchive), which only
// OpenServerArchive opens.
std::unique_ptr<RunStore> OpenRunStore(const std::string& path);

} // namespace quvo
