/*
 * Opens a server URI as a ServerArchive whose outbox is OutboxPath and whose queue times are the
 * local clock written by ArchiveTime; any other location opens as a file.
 */
#include "platform/store/server_archive_location.h"

#include "core/archive/archive_address.h"
#include "core/archive/run_record.h"
#include "platform/locale/system_locale.h"
#include "platform/store/archive_location.h"
#include "platform/store/server_archive.h"

namespace quvo {

std::unique_ptr<RunStore> OpenAnyRunStore(const std::string& location)
{
    if (!IsServerArchive(location))
        return OpenRunStore(location);
    return std::make_unique<ServerArchive>(location, OutboxPath(),
                                           [] { return ArchiveTime(CurrentLocalDateTime()); });
}

} // namespace quvo
