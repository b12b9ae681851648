#pragma once

#include "apps/cli/cli.h"
#include "core/archive/run_store.h"
#include "core/calc/calc_run.h"
#include "core/export/protocol_data.h"
#include "core/project/workspace.h"

#include <memory>
#include <optional>
#include <string>

namespace quvo::cli {

// The archive at the location (ArchivePath's): a server's through context.openServerArchive,
// a file's through OpenRunStore. Throws ArchiveError.
std::unique_ptr<RunStore> OpenArchiveAt(const Context& context, const std::string& location);

// The archive named by --archive (else $QUVO_ARCHIVE, else the user's default), created on
// first use. On failure prints the path and the reason and returns nothing: the command
// then ends with kExitUsage.
std::unique_ptr<RunStore> OpenArchive(const Context& context, const std::optional<std::string>& option);

// The archive's stamp for the plate when the archive holds this very content (the project
// as a save writes it and the calculation); nothing when it does not, or when there is no
// archive yet. An archive that cannot be read is named on standard error and left out: the
// protocol does not depend on it.
std::optional<ArchiveStamp> FindArchiveStamp(const Context& context, const std::optional<std::string>& option,
                                             const Workspace& workspace, const CalcRun& run);

} // namespace quvo::cli
