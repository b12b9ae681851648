// The protocol's archive stamp, found through the recorder's calls: the same in a build
// without the archive, whose calls fail and so give no stamp.
#include "gui/archive_recorder.h"

#include "core/calc/calc_json.h"
#include "core/project/project_file.h"

#include <QPointer>

namespace quvo::gui {

void ArchiveRecorder::findStamp(const quvo::Workspace& workspace, const quvo::CalcRun& run, const QObject* context,
                                std::function<void(std::optional<quvo::ArchiveStamp>)> then)
{
    // A record of this plate may still be on its way: the call waits behind it, so that the
    // protocol names its run.
    ask([project = quvo::SaveProjectFile(workspace),
         calculation = quvo::CalcJsonText(workspace.parameters.kitText, run, workspace.calculation),
         guard = QPointer<const QObject>(context), then = std::move(then)](quvo::RunStore& store) -> ArchiveAnswer {
        std::optional<quvo::ArchiveStamp> stamp;
        try {
            if (const auto stored = store.findByContent(project, calculation))
                stamp = quvo::ArchiveStamp{std::to_string(stored->summary.run), stored->hash, stored->summary.facts.at};
        } catch (const std::exception&) {
            // An archive out of reach leaves the protocol without a stamp, as for a plate it
            // does not hold.
        }
        return [guard, then, stamp] {
            if (guard)
                then(stamp);
        };
    });
}

} // namespace quvo::gui
