#pragma once

#include "core/archive/run_store.h"
#include "core/calc/calc_run.h"
#include "core/export/protocol_data.h"
#include "core/project/density_provenance.h"
#include "core/project/workspace.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace quvo::gui {

// The desktop program's way into the run archive: every completed "Расчет" goes in, and the
// protocol of an archived plate gets its stamp. The archive (QUVO_ARCHIVE, else the user's
// default place) is opened on first use and again after a failure, so that an archive
// that comes back (a network drive, a freed disk) is used again without a restart.
class ArchiveRecorder final {
public:
    ArchiveRecorder();
    ~ArchiveRecorder();
    ArchiveRecorder(const ArchiveRecorder&) = delete;
    ArchiveRecorder& operator=(const ArchiveRecorder&) = delete;

    // The store, opened on first use. Throws ArchiveError naming the path and the reason.
    quvo::RunStore& store();

    // Keeps the run (the same content only once). The text for the status bar when the
    // archive could not take it; nothing when it did: the plate stays whatever happens.
    std::optional<QString> record(const quvo::Workspace& workspace, const quvo::CalcRun& run,
                                  const QString& projectPath, const quvo::DensityProvenance& densities);

    // The archive's stamp for this plate when the archive holds its content.
    std::optional<quvo::ArchiveStamp> stamp(const quvo::Workspace& workspace, const quvo::CalcRun& run);

private:
    std::unique_ptr<quvo::RunStore> m_store;
};

} // namespace quvo::gui
