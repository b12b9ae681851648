#pragma once

#include "core/archive/run_store.h"

#include <functional>

namespace quvo::gui {

// What a call to the archive hands back to the program's thread: applying its result.
using ArchiveAnswer = std::function<void()>;
// A call to the run archive. It runs on the archive's own thread, never the windows': a
// server that is slow or out of reach takes seconds to say so. The answer it returns (if
// any) then runs on the program's thread. The store's calls throw ArchiveError.
using ArchiveCall = std::function<ArchiveAnswer(quvo::RunStore&)>;
// How a window reaches the run archive: the call waits behind the records queued before
// it, so that a window sees every plate calculated before it asked.
using ArchiveAccess = std::function<void(ArchiveCall)>;

} // namespace quvo::gui
