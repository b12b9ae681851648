/*
 * Holds the open project's workspace and the four grid models that show it, and turns each edit
 * into a change of the workspace followed by signals. Every edit ends in announceModified, which
 * compares the workspace, stripped by WorkOnly, with m_saved and signals only when the answer
 * flips. m_saved is taken at a save, an open from a file and "Новый". Layout edits pass through
 * changeLayout and layoutEdited, which refresh the affected models and clear results once the map
 * stops matching the sample list. Density edits pass through densityEdited, which marks results
 * stale. The models keep references to the grids in m_workspace and to m_sampleGrid, so those
 * grids are changed in place and then announced with gridChanged or cellChanged.
 */
#include "gui/document/project_document.h"

#include "core/calc/calculation.h"
#include "core/kits/fill.h"
#include "core/text/conversion.h"
#include "core/plate/layout_match.h"
#include "gui/document/text_grid_model.h"
#include "gui/widgets/decimal_separator.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <utility>

namespace quvo::gui {
namespace {

// The part of a workspace that is the operator's work: results are computed again by
// "Расчет" and the reader log is only a record.
Workspace WorkOnly(Workspace workspace)
{
    // Each part emptied here is left out of the unsaved-changes comparison, so a "Расчет" that
    // only fills results, labels, plate values, messages and the log never marks the project
    // modified.
    workspace.calculation.results = MakeEmptyDataGrid();
    workspace.calculation.labels = {};
    workspace.calculation.plateValues = {};
    workspace.calculation.messages.clear();
    workspace.calculation.error.reset();
    workspace.readerLog.clear();
    return workspace;
}

// Row 0 takes the three header texts and row n the nth sample as number, name and count; a list of
// two samples fills rows 0 to 2.
TextGrid SampleGrid(const SampleList& list)
{
    TextGrid grid(3, list.rowCount());
    for (int column = 0; column < 3; ++column)
        grid.setCell(column, 0, list.header[static_cast<std::size_t>(column)]);
    int row = 1;
    for (const SampleRow& sample : list.rows) {
        grid.setCell(0, row, sample.number);
        grid.setCell(1, row, sample.name);
        grid.setCell(2, row, sample.count);
        ++row;
    }
    return grid;
}

} // namespace

// m_sampleGrid is built in the initializer list, before the models below take references to it and
// to the workspace grids.
ProjectDocument::ProjectDocument(QObject* parent)
    : QObject(parent)
    , m_workspace(StartupWorkspace())
    , m_sampleGrid(SampleGrid(m_workspace.layout.samples))
{
    // Typing into the density grid goes through typeDensity, so each entry is checked and then
    // recorded as one undo step.
    m_densityModel = new TextGridModel(
        m_workspace.calculation.densities,
        [this](int column, int row, const std::string& text) { return typeDensity(column, row, text); }, this);
    // The results and the plate map get no editor, so their cells are read-only.
    m_resultModel = new TextGridModel(m_workspace.calculation.results, {}, this);
    m_plateMapModel = new TextGridModel(m_workspace.layout.plateMap, {}, this);
    m_sampleListModel = new TextGridModel(
        m_sampleGrid,
        [this](int column, int row, const std::string& text) { return sampleCellEdited(column, row, text); }, this);
    m_undo = new QUndoStack(this);
    // The startup list counts as the one the map was laid out from, so the map only has to fit it.
    m_filledShape = SampleListShape(m_workspace.layout.samples);
    m_layoutMatched = layoutMatchesSamples();
    // Taken last, from the finished workspace, so a fresh document starts with nothing unsaved.
    m_saved = WorkOnly(m_workspace);
}

ProjectDocument::~ProjectDocument() = default;

void ProjectDocument::setOperatorName(const std::string& name)
{
    // An unchanged name returns before any signal.
    if (m_workspace.parameters.operatorName == name)
        return;
    m_workspace.parameters.operatorName = name;
    emit parametersChanged();
    announceModified();
}

void ProjectDocument::setKit(const std::string& kitText)
{
    // Unlike changeLayout, there is no equality check: kitChanged and parametersChanged go out
    // even for the same kit. layoutEdited gets the layout from before ApplyKitChange, so it can
    // tell which grids changed.
    m_workspace.parameters.kitText = kitText;
    const PlateLayout before = m_workspace.layout;
    ApplyKitChange(kitText, m_workspace.layout);
    emit kitChanged(QString::fromStdString(kitText));
    emit parametersChanged();
    layoutEdited(before);
}

void ProjectDocument::changeLayout(const std::function<void(PlateLayout&)>& change)
{
    const PlateLayout before = m_workspace.layout;
    change(m_workspace.layout);
    // A change that leaves the layout equal returns here, so no signal goes out and no results are
    // cleared.
    if (m_workspace.layout == before)
        return;
    layoutEdited(before);
}

void ProjectDocument::layoutEdited(const PlateLayout& before)
{
    // The sample grid is rebuilt only when the list itself differs; a change to settings alone
    // leaves it.
    if (!(m_workspace.layout.samples == before.samples)) {
        m_sampleGrid = SampleGrid(m_workspace.layout.samples);
        m_sampleListModel->gridChanged();
    }
    if (!(m_workspace.layout.plateMap == before.plateMap))
        m_plateMapModel->gridChanged();
    // Results laid against a list they no longer follow would name the wrong samples.
    const bool matched = std::exchange(m_layoutMatched, layoutMatchesSamples());
    // Results are cleared only on the step from matched to unmatched. A layout that was already
    // unmatched is not cleared again, and matching again brings nothing back.
    if (matched && !m_layoutMatched)
        clearResults();
    emit layoutChanged();
    announceModified();
}

ProjectDocument::FillOutcome ProjectDocument::fill()
{
    // The fill works on a copy, and only its plate map is taken back, so the fill cannot alter the
    // sample list or the settings.
    PlateLayout layout = m_workspace.layout;
    const PlateFill result = FillPlateReporting(m_workspace.parameters.kitText, layout);
    // The wells placed before an error stay on the map.
    m_workspace.layout.plateMap = layout.plateMap;
    m_plateMapModel->gridChanged();
    // Recorded after the fill, so layoutMatchesSamples now compares against the list this map was
    // laid out from.
    m_filledShape = SampleListShape(m_workspace.layout.samples);
    m_layoutMatched = layoutMatchesSamples();
    // Results computed for the old layout would be read against the new one.
    clearResults();
    emit layoutChanged();
    announceModified();
    return {UnplacedText(result.unplaced), result.error};
}

bool ProjectDocument::sampleCellEdited(int column, int row, const std::string& text)
{
    // "Кол-во": a whole number of places, 0 to 9999.
    constexpr int kMaxCount = 9999;
    if (column == 2) {
        const bool digits = !text.empty() && text.size() <= 4
                            && text.find_first_not_of("0123456789") == std::string::npos;
        // The size check keeps stoi in range. For example, "" and "12a" fail the digit test,
        // "10000" fails on length, and "0042" is taken as that text.
        if (!digits || std::stoi(text) > kMaxCount) {
            emit entryRefused(QStringLiteral("Кол-во в строке %1: «%2» не принято — нужно целое число от 0 до %3")
                                  .arg(row)
                                  .arg(QString::fromStdString(text))
                                  .arg(kMaxCount));
            return false;
        }
    }
    // Rows outside the list are ignored inside the change, which then leaves the layout equal, so
    // nothing is signalled. Row 0 never arrives here, because the model refuses fixed cells.
    changeLayout([&](PlateLayout& layout) {
        if (row < 1 || row > static_cast<int>(layout.samples.rows.size()))
            return;
        SampleRow& sample = layout.samples.rows[static_cast<std::size_t>(row - 1)];
        (column == 1 ? sample.name : sample.count) = text;
    });
    return true;
}

void ProjectDocument::importSamples(const SampleList& samples)
{
    // The step's snapshot includes the sample list, so undo brings back the list as it was before
    // the import.
    recordStep(QStringLiteral("Импорт списка проб"),
               [&] { changeLayout([&](PlateLayout& layout) { layout.samples = samples; }); });
}

bool ProjectDocument::typeDensity(int column, int row, const std::string& text)
{
    // A refused text reaches neither the grid nor the undo stack. A text equal to the cell passes
    // but changes nothing, so recordStep pushes no step.
    if (const auto reason = DensityEntryRefusal(text, LocaleDecimalSeparator())) {
        emit entryRefused(QString::fromStdString(DensityEntryRefusalText(column, row, text, *reason)));
        return false;
    }
    recordStep(QStringLiteral("Плотность %1").arg(QString::fromStdString(WellName(column, row))),
               [&] { densityEdited(column, row, text, true); });
    return true;
}

void ProjectDocument::typeDensities(const TextGrid& densities)
{
    // Cells outside the density grid are skipped; all changed cells together make one step.
    recordStep(QStringLiteral("Плотности"), [&] {
        ForEachWell([&](int column, int row) {
            if (densities.contains(column, row))
                densityEdited(column, row, densities.cell(column, row), true);
        });
    });
}

void ProjectDocument::emptyDensities(const std::vector<std::pair<int, int>>& cells)
{
    // Only cells that are wells are emptied. A cell named twice is harmless, because the second
    // time it is already empty.
    recordStep(QStringLiteral("Удаление плотностей"), [&] {
        for (const auto& [column, row] : cells)
            if (IsWell(column, row))
                densityEdited(column, row, {}, true);
    });
}

void ProjectDocument::densityEdited(int column, int row, std::string text, bool byHand)
{
    TextGrid& grid = m_workspace.calculation.densities;
    // An absent cell or an unchanged text changes nothing: results do not go stale and no signal
    // goes out.
    if (!grid.contains(column, row) || grid.cell(column, row) == text)
        return;
    grid.setCell(column, row, std::move(text));
    m_densityModel->cellChanged(column, row);
    m_resultsStale = true;
    // Readings and "Очистить данные" pass false, so only the operator's own typing counts as typed
    // by hand for densityProvenance.
    if (byHand)
        m_typedSinceOpen = true;
    emit densitiesChanged();
    announceModified();
}

void ProjectDocument::clearDensities()
{
    recordStep(QStringLiteral("Очистить данные"), [this] {
        ForEachWell([this](int column, int row) { densityEdited(column, row, {}, false); });
        // Reset inside the step: the snapshot holds the acquisition, so undo brings the reader's
        // claim back with the densities.
        m_acquisition.reset();
    });
}

CalcRun ProjectDocument::calculate()
{
    // Calculate runs on a copy of the calculation state. There are three outcomes. A complete run
    // copies back results, labels, plate values, messages and error, and clears staleness. A run
    // stopped by missing densities copies back only messages and error. A run with an error
    // changes nothing, and the caller shows it from the returned run.
    CalcWindowState state = m_workspace.calculation;
    CalcRun run = Calculate(m_workspace.parameters.kitText, m_workspace.layout, state, LocaleDecimalSeparator());
    if (run.complete) {
        m_workspace.calculation.results = state.results;
        m_workspace.calculation.labels = state.labels;
        m_workspace.calculation.plateValues = state.plateValues;
        m_workspace.calculation.messages = state.messages;
        m_workspace.calculation.error = state.error;
        m_resultModel->gridChanged();
        m_resultsStale = false;
        // The calculation's log reaches the document only for a complete run.
        for (const std::string& line : run.log)
            appendLogLines(line);
        emit calculationChanged();
    } else if (!run.error) {
        // Densities missing: the earlier results stay, but the report must not pass them
        // off as the outcome of this run.
        m_workspace.calculation.messages = state.messages;
        m_workspace.calculation.error = state.error;
    }
    return run;
}

void ProjectDocument::appendLogLines(const std::string& line)
{
    // The log is kept as the lines a window would show: a text with breaks is several.
    std::size_t begin = 0;
    // A trailing break leaves an empty last line: "a\nb" gives "a" and "b", while "a\n" gives "a"
    // and "".
    while (true) {
        const std::size_t end = line.find('\n', begin);
        m_workspace.readerLog.push_back(line.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    emit logChanged();
}

void ProjectDocument::startNew()
{
    // The layout, the sample list, the operator and the kit stay untouched.
    ResetLabelTexts(m_workspace.calculation.labels);
    // Old densities and results beside a new plate would mix with its own.
    m_workspace.calculation.densities = MakeEmptyDataGrid();
    m_densityModel->gridChanged();
    m_resultsStale = false;
    emit densitiesChanged();
    clearResults();
    // The history goes before markSaved, so undo cannot bring back the previous plate's densities
    // into the fresh project.
    m_undo->clear();
    m_path.clear();
    m_acquisition.reset();
    m_typedSinceOpen = false;
    emit calculationChanged();
    // markSaved also empties the path again and takes the new snapshot, so the fresh project shows
    // as unmodified.
    markSaved({});
}

void ProjectDocument::replace(const Workspace& opened, const QString& path)
{
    m_workspace = opened;
    m_path = path;
    m_acquisition.reset();
    // Readings still arriving from an earlier acquisition are dropped along with the project they
    // belonged to.
    m_acquiring.clear();
    m_typedSinceOpen = false;
    m_resultsStale = false;
    m_undo->clear();
    // What the file was laid out from is not known: the map is checked against the list.
    m_filledShape = SampleListShape(m_workspace.layout.samples);
    m_layoutMatched = layoutMatchesSamples();
    refreshModels();
    emit kitChanged(QString::fromStdString(m_workspace.parameters.kitText));
    emit replaced();
    // With no path, m_saved keeps its earlier snapshot, and announceModified compares the opened
    // copy against it.
    if (path.isEmpty())
        announceModified();
    else
        markSaved(path);
}

void ProjectDocument::setCalculationState(const CalcWindowState& state)
{
    // The whole calculation is replaced, densities included, outside the undo stack.
    m_workspace.calculation = state;
    m_resultsStale = false;
    refreshModels();
    emit calculationChanged();
    emit densitiesChanged();
    announceModified();
}

void ProjectDocument::setLayout(const PlateLayout& layout)
{
    changeLayout([&](PlateLayout& current) { current = layout; });
}

void ProjectDocument::markSaved(const QString& path)
{
    m_path = path;
    // The stripped copy becomes the reference that hasUnsavedChanges compares against.
    m_saved = WorkOnly(m_workspace);
    announceModified();
}

bool ProjectDocument::hasUnsavedChanges() const
{
    return WorkOnly(m_workspace) != m_saved;
}

bool ProjectDocument::layoutMatchesSamples() const
{
    // Both tests must hold. The map must come from a list with the same shape as now, and it must
    // name nothing the list lacks.
    return m_filledShape == SampleListShape(m_workspace.layout.samples)
           && PlateMapFitsSamples(m_workspace.layout.plateMap, m_workspace.layout.samples);
}

std::optional<std::string> ProjectDocument::outputRefusal() const
{
    // The layout test comes first, so when both apply the layout reason is the one given.
    if (!layoutMatchesSamples())
        return std::string(kSamplesChangedRefusal);
    if (m_resultsStale)
        return std::string(kDensitiesChangedRefusal);
    return std::nullopt;
}

void ProjectDocument::clearResults()
{
    // Labels and plate values stay; only results, messages and error go.
    m_workspace.calculation.results = MakeEmptyDataGrid();
    m_workspace.calculation.messages.clear();
    m_workspace.calculation.error.reset();
    m_resultModel->gridChanged();
    emit calculationChanged();
}

void ProjectDocument::refreshModels()
{
    // Rebuilt whole, because a restore or an open may replace the list without passing through
    // layoutEdited.
    m_sampleGrid = SampleGrid(m_workspace.layout.samples);
    for (TextGridModel* model : {m_densityModel, m_resultModel, m_plateMapModel, m_sampleListModel})
        model->gridChanged();
}

void ProjectDocument::announceModified()
{
    const bool modified = hasUnsavedChanges();
    // m_wasModified holds the last state signalled, so only a change of that state emits.
    if (modified != m_wasModified) {
        m_wasModified = modified;
        emit modifiedChanged(modified);
    }
}

} // namespace quvo::gui
