#pragma once

#include "core/archive/run_store.h"
#include "core/calc/calc_run.h"
#include "core/export/protocol_data.h"
#include "core/project/density_provenance.h"
#include "core/project/workspace.h"
#include "gui/archive_access.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quvo::gui {

// The archive the program uses now: $QUVO_ARCHIVE when set (it wins, as it does for
// quvo-cli), else the one chosen in "Опции", else the default file. Throws ArchiveError
// when there is no place for the default file.
std::string CurrentArchiveLocation();

// The desktop program's way into the run archive. Every completed "Расчет" goes in, off the
// window's thread, and the protocol of an archived plate gets its stamp; the archive's
// windows query it on the same thread. The program itself never opens the database: a
// child `quvo-cli archive-serve` holds it and answers, so that nothing this process does
// with the archive's files (a file dialog probing them, say) can drop the database's locks
// under another writer. A run that could not be written is kept and tried again; a run
// for a server out of reach waits in the workstation's outbox and is delivered later.
class ArchiveRecorder final : public QObject {
    Q_OBJECT

public:
    explicit ArchiveRecorder(QObject* parent = nullptr);
    // Waits for the records queued and in flight, then ends the archive process.
    ~ArchiveRecorder() override;

    // The archive named now, called from this thread and waited for. Its calls throw
    // ArchiveError naming the archive and the reason.
    quvo::RunStore& store();
    // The call on the archive's thread, on the archive named now, after everything queued.
    void ask(ArchiveCall call);

    // Queues the run for the archive named now (the same content is stored once); recorded,
    // queued or notRecorded tells.
    void record(const quvo::Workspace& workspace, const quvo::CalcRun& run, const QString& projectPath,
                const quvo::DensityProvenance& densities);

    // The archive's stamp for this plate when the archive holds its content (else nothing),
    // looked up on the archive's thread once the records queued before have been tried.
    // `then` gets it on the program's thread, unless `context` has gone by then.
    void findStamp(const quvo::Workspace& workspace, const quvo::CalcRun& run, const QObject* context,
                   std::function<void(std::optional<quvo::ArchiveStamp>)> then);

    // Waits for the records queued and in flight; true when they have all been tried.
    bool waitForRecords(std::chrono::milliseconds timeout);
    // The plates whose runs could not be written, as the operator knows them. Runs waiting
    // in the outbox are not among them: they are kept and will go in.
    QStringList unrecorded() const;
    // Tries the unrecorded runs again.
    void retryUnrecorded();
    // Looks for runs a server archive named now still waits for (from an earlier run of the
    // program, or another archive chosen since) and keeps delivering them.
    void checkWaiting();

signals:
    void recorded(qint64 run, bool added);
    // The server is out of reach: the run waits in the outbox with `waiting` in all.
    void queued(qint64 waiting);
    // Runs from the outbox went into their archive.
    void delivered(qint64 count);
    void notRecorded(const QString& reason);
    void notDelivered(const QString& reason);

private:
    // Every half minute while runs are unrecorded or waiting: tries them again.
    void retry();

    struct Worker;
    std::unique_ptr<Worker> m_worker;
    QTimer m_retry;
};

} // namespace quvo::gui
