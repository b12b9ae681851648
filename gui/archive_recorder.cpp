#include "gui/archive_recorder.h"

#include "core/archive/run_record.h"
#include "core/calc/calc_json.h"
#include "core/project/project_file.h"
#include "platform/locale/system_locale.h"
#include "platform/store/archive_location.h"

#include <QFileInfo>

namespace quvo::gui {

ArchiveRecorder::ArchiveRecorder() = default;
ArchiveRecorder::~ArchiveRecorder() = default;

quvo::RunStore& ArchiveRecorder::store()
{
    if (!m_store)
        m_store = quvo::OpenRunStore(quvo::ArchivePath());
    return *m_store;
}

std::optional<QString> ArchiveRecorder::record(const quvo::Workspace& workspace, const quvo::CalcRun& run,
                                               const QString& projectPath, const quvo::DensityProvenance& densities)
{
    quvo::RunOrigin origin;
    if (!projectPath.isEmpty())
        origin.file = QFileInfo(projectPath).fileName().toStdString();
    origin.at = quvo::ArchiveTime(quvo::CurrentLocalDateTime());
    origin.densities = densities;
    try {
        store().record(quvo::MakeNewRun(workspace, run, origin));
        return std::nullopt;
    } catch (const quvo::ArchiveError& error) {
        // Opened again next time: the failure may pass.
        m_store.reset();
        return QStringLiteral("Расчет не записан в архив: ") + QString::fromStdString(error.what());
    }
}

std::optional<quvo::ArchiveStamp> ArchiveRecorder::stamp(const quvo::Workspace& workspace, const quvo::CalcRun& run)
{
    try {
        const auto stored = store().findByContent(quvo::SaveProjectFile(workspace),
                                                  quvo::CalcJsonText(workspace.parameters.kitText, run, workspace.calculation));
        if (!stored)
            return std::nullopt;
        return quvo::ArchiveStamp{std::to_string(stored->summary.run), stored->hash};
    } catch (const quvo::ArchiveError&) {
        m_store.reset();
        return std::nullopt;
    }
}

} // namespace quvo::gui
