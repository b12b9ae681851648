#include "gui/archive_recorder.h"

// A build without the run archive (no SQLite and OpenSSL): nothing is recorded, and the
// archive's windows say why.
namespace quvo::gui {

struct ArchiveRecorder::Worker {};

ArchiveRecorder::ArchiveRecorder(QObject* parent)
    : QObject(parent)
{
}

ArchiveRecorder::~ArchiveRecorder() = default;

quvo::RunStore& ArchiveRecorder::store()
{
    throw quvo::ArchiveError("Архив недоступен: программа собрана без него");
}

void ArchiveRecorder::record(const quvo::Workspace&, const quvo::CalcRun&, const QString&, const quvo::DensityProvenance&)
{
}

std::optional<quvo::ArchiveStamp> ArchiveRecorder::stamp(const quvo::Workspace&, const quvo::CalcRun&)
{
    return std::nullopt;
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

} // namespace quvo::gui
