#pragma once

#include "core/archive/run_store.h"
#include "core/calc/calc_run.h"
#include "core/export/protocol_data.h"
#include "core/project/density_provenance.h"
#include "core/project/workspace.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace quvo::gui {

// The desktop program's way into the run archive. Every completed "Расчет" goes in, off the
// window's thread, and the protocol of an archived plate gets its stamp; the archive's
// windows query it. The program itself never opens the database: a child `quvo-cli
// archive-serve` holds it and answers, so that nothing this process does with the archive's
// files (a file dialog probing them, say) can drop the database's locks under another
// writer. A run that could not be written is kept and tried again.
class ArchiveRecorder final : public QObject {
    Q_OBJECT

public:
    explicit ArchiveRecorder(QObject* parent = nullptr);
    // Waits for the record in flight, then ends the archive process.
    ~ArchiveRecorder() override;

    // The archive for the windows' queries, through the archive process. Its calls throw
    // ArchiveError naming the path and the reason.
    quvo::RunStore& store();

    // Queues the run (the same content is stored once); recorded or notRecorded tells.
    void record(const quvo::Workspace& workspace, const quvo::CalcRun& run, const QString& projectPath,
                const quvo::DensityProvenance& densities);

    // The archive's stamp for this plate when the archive holds its content, once the
    // records queued before have been tried.
    std::optional<quvo::ArchiveStamp> stamp(const quvo::Workspace& workspace, const quvo::CalcRun& run);

    // Waits for the records queued and in flight; true when they have all been tried.
    bool waitForRecords(std::chrono::milliseconds timeout);
    // The plates whose runs could not be written, as the operator knows them.
    QStringList unrecorded() const;
    // Tries the unrecorded runs again (also every half minute while there are any).
    void retryUnrecorded();

signals:
    void recorded(qint64 run, bool added);
    void notRecorded(const QString& reason);

private:
    struct Worker;
    std::unique_ptr<Worker> m_worker;
    QTimer m_retry;
};

} // namespace quvo::gui
