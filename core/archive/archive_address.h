#pragma once

#include <string>
#include <string_view>

namespace quvo {

// Whether the archive named is a PostgreSQL server: exactly the forms "postgresql://…" and
// "postgres://…". Anything else names a SQLite file, and such a URI never does.
bool IsServerArchive(std::string_view location);

// The archive as messages, logs and the status bar name it: a server's URI without its
// password (neither "user:password@" nor a "password=" parameter); a file's path as it is.
std::string ArchiveDisplayName(std::string_view location);

} // namespace quvo
