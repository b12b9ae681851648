#include "gui/archive_recorder.h"

#include "core/archive/run_wire.h"

// A build without the run archive (no SQLite and OpenSSL): nothing is recorded, and the
// archive's windows say why.
namespace quvo::gui {
namespace {

const char* const kNoArchive = "Архив недоступен: программа собрана без него";

} // namespace

std::string CurrentArchiveLocation()
{
    throw quvo::ArchiveError(kNoArchive);
}

struct ArchiveRecorder::Worker {
    // Every call fails with the reason.
    std::unique_ptr<quvo::RunStore> none =
        quvo::MakeRunStoreClient([](const std::string&) -> std::string { throw quvo::ArchiveError(kNoArchive); });
};

ArchiveRecorder::ArchiveRecorder(QObject* parent)
    : QObject(parent)
    , m_worker(std::make_unique<Worker>())
{
}

ArchiveRecorder::~ArchiveRecorder() = default;

quvo::RunStore& ArchiveRecorder::store()
{
    return *m_worker->none;
}

void ArchiveRecorder::ask(ArchiveCall call)
{
    // Answered as the archive's thread would: after this call has returned.
    if (ArchiveAnswer answer = call(*m_worker->none))
        QMetaObject::invokeMethod(this, std::move(answer), Qt::QueuedConnection);
}

void ArchiveRecorder::record(const quvo::Workspace&, const quvo::CalcRun&, const QString&, const quvo::DensityProvenance&)
{
}

bool ArchiveRecorder::waitForRecords(std::chrono::milliseconds)
{
    return true;
}

QStringList ArchiveRecorder::unrecorded() const
{
    return {};
}

void ArchiveRecorder::retryUnrecorded() {}

void ArchiveRecorder::checkWaiting() {}

void ArchiveRecorder::retry() {}

} // namespace quvo::gui
