#include "gui/archive_recorder.h"

// A build without the run archive (no SQLite and OpenSSL): nothing is recorded, and the
// archive's windows say why.
namespace quvo::gui {

ArchiveRecorder::ArchiveRecorder() = default;
ArchiveRecorder::~ArchiveRecorder() = default;

quvo::RunStore& ArchiveRecorder::store()
{
    throw quvo::ArchiveError("Архив недоступен: программа собрана без него");
}

std::optional<QString> ArchiveRecorder::record(const quvo::Workspace&, const quvo::CalcRun&, const QString&,
                                               const quvo::DensityProvenance&)
{
    return std::nullopt;
}

std::optional<quvo::ArchiveStamp> ArchiveRecorder::stamp(const quvo::Workspace&, const quvo::CalcRun&)
{
    return std::nullopt;
}

} // namespace quvo::gui
