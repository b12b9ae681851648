#include "gui/document/project_document.h"

#include "core/project/density_provenance.h"
#include "gui/document/text_grid_model.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <utility>

// The document's history: the steps the operator can undo and do again, and the reader's
// acquisition, which is one such step and leaves its claim on the densities.
namespace quvo::gui {

// One step on the undo stack: the document as it was before and after. The edit has been
// made when the step is pushed, so its first redo does nothing.
class ProjectDocument::Step final : public QUndoCommand {
public:
    Step(ProjectDocument& document, const QString& name, Snapshot before, Snapshot after)
        : QUndoCommand(name), m_document(document), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void undo() override { m_document.restore(m_before); }
    void redo() override
    {
        if (!std::exchange(m_pushed, true))
            return;
        m_document.restore(m_after);
    }

private:
    ProjectDocument& m_document;
    Snapshot m_before;
    Snapshot m_after;
    bool m_pushed = false;
};

ProjectDocument::Snapshot ProjectDocument::snapshot() const
{
    return {m_workspace.calculation, m_workspace.layout.samples, m_acquisition, m_typedSinceOpen, m_resultsStale};
}

void ProjectDocument::restore(const Snapshot& state)
{
    m_workspace.calculation = state.calculation;
    m_workspace.layout.samples = state.samples;
    m_acquisition = state.acquisition;
    m_typedSinceOpen = state.typedSinceOpen;
    m_resultsStale = state.resultsStale;
    m_layoutMatched = layoutMatchesSamples();
    refreshModels();
    emit calculationChanged();
    emit densitiesChanged();
    emit layoutChanged();
    announceModified();
}

void ProjectDocument::recordStep(const QString& name, const std::function<void()>& edit)
{
    Snapshot before = snapshot();
    edit();
    Snapshot after = snapshot();
    if (!(after == before))
        m_undo->push(new Step(*this, name, std::move(before), std::move(after)));
}

void ProjectDocument::writeAcquiredDensity(const WellValue& value)
{
    if (!m_beforeAcquisition)
        m_beforeAcquisition = snapshot();
    m_acquiring.push_back(value);
    densityEdited(value.column, value.row, value.text, false);
}

void ProjectDocument::finishAcquisition(bool completed, const std::string& transcript)
{
    std::vector<WellValue> written = std::exchange(m_acquiring, {});
    if (completed)
        m_acquisition = Acquisition{std::move(written), transcript};
    // The reading as one step: undone, the densities and the claim before it come back.
    if (std::optional<Snapshot> before = std::exchange(m_beforeAcquisition, std::nullopt)) {
        Snapshot after = snapshot();
        if (!(after == *before))
            m_undo->push(new Step(*this, QStringLiteral("Получение данных"), std::move(*before), std::move(after)));
    }
}

DensityProvenance ProjectDocument::densityProvenance() const
{
    if (m_acquisition)
        return {DensitySource::Reader, CorrectedWells(m_acquisition->written, m_workspace.calculation.densities),
                m_acquisition->transcript};
    return {m_typedSinceOpen ? DensitySource::Typed : DensitySource::File, {}, {}};
}

} // namespace quvo::gui
