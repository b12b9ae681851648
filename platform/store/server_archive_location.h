#pragma once

#include "core/archive/run_store.h"

#include <memory>
#include <string>

namespace quvo {

// The archive a location names, whichever kind: a server's URI (IsServerArchive) as a
// ServerArchive with this workstation's outbox, anything else as OpenRunStore's file.
// Throws ArchiveError naming the archive (never a password) and the reason.
std::unique_ptr<RunStore> OpenAnyRunStore(const std::string& location);

} // namespace quvo
