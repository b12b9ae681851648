#pragma once

#include "core/calc/calc_run.h"
#include "core/project/density_provenance.h"
#include "core/project/workspace.h"
#include "core/reader/reader_values.h"

#include <QObject>
#include <QString>

class QUndoStack;

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quvo::gui {

class TextGridModel;

// One open project: its workspace, the file it belongs to, the snapshot "unsaved changes"
// compares against, the last calculation and where the densities came from. The windows
// are views of it and write the operator's edits into it; it keeps the rules that tie the
// parts together (stale results, the layout following the sample list, the reader's claim
// on the densities) and says what changed through its signals.
class ProjectDocument final : public QObject {
    Q_OBJECT

public:
    explicit ProjectDocument(QObject* parent = nullptr);
    ~ProjectDocument() override;

    const Workspace& workspace() const { return m_workspace; }
    // The file last opened or saved; empty for a project that has none.
    const QString& path() const { return m_path; }

    // The grids as the windows show them; the density grid takes the operator's typing.
    TextGridModel* densityModel() const { return m_densityModel; }
    TextGridModel* resultModel() const { return m_resultModel; }
    TextGridModel* plateMapModel() const { return m_plateMapModel; }
    TextGridModel* sampleListModel() const { return m_sampleListModel; }
    // Density edits, "Очистить данные", an acquisition and a sample-list import, undone and
    // done again (Ctrl+Z, Ctrl+Y). Emptied by "Новый" and an open.
    QUndoStack* undoStack() const { return m_undo; }

    // --- the operator's edits ---------------------------------------------------------
    void setOperatorName(const std::string& name);
    // Another kit: the layout settings it fixes follow it (the map stays until "Заполнить").
    void setKit(const std::string& kitText);
    // Any change to the layout's settings or sample list; the map and the list are checked
    // against each other afterwards.
    void changeLayout(const std::function<void(PlateLayout&)>& change);
    // "Заполнить": the map for the current kit from the first well on. The fill's result
    // (the samples that did not fit, an error) for the caller to show.
    struct FillOutcome {
        std::string unplaced;
        std::optional<std::string> error;
    };
    FillOutcome fill();
    // Densities typed by hand: every cell of `densities` that differs is taken, as one step
    // to undo.
    void typeDensities(const TextGrid& densities);
    // One density typed by hand; a text that is no number or a negative one is refused
    // (entryRefused says why) and the cell keeps what it had.
    bool typeDensity(int column, int row, const std::string& text);
    // Empties the density cells given as (column, row), as one step to undo.
    void emptyDensities(const std::vector<std::pair<int, int>>& cells);
    // "Импорт списка проб…": the list replaced whole, as one step to undo.
    void importSamples(const SampleList& samples);
    // "Очистить данные": every density emptied; the reader's claim ends.
    void clearDensities();
    // "Расчет" on the plate as it is now. The run, for the caller to show its messages.
    CalcRun calculate();
    void appendLogLines(const std::string& line);

    // --- the reader -------------------------------------------------------------------
    // An acquisition writes its readings one by one, then finishes; only a completed one
    // claims the densities.
    void writeAcquiredDensity(const WellValue& value);
    void finishAcquisition(bool completed, const std::string& transcript);
    // Where the densities on show came from: the acquisition behind them with the wells
    // corrected by hand since, typed by hand since the last open, or as opened.
    DensityProvenance densityProvenance() const;

    // --- whole-project steps ----------------------------------------------------------
    // "Новый": the densities, the results with their messages and the ten labels cleared;
    // the layout, the sample list, the operator and the kit stay, so that the next plate of
    // the same layout is quick. Nothing unsaved afterwards.
    void startNew();
    // An opened project replaces everything; `path` empty for a copy with no file (an
    // archived run), which then counts as unsaved.
    void replace(const Workspace& opened, const QString& path);
    // The calculation's part as a project file holds it (results, labels, densities).
    void setCalculationState(const CalcWindowState& state);
    void setLayout(const PlateLayout& layout);
    void markSaved(const QString& path);
    bool hasUnsavedChanges() const;

    // --- what may leave the program ---------------------------------------------------
    // Whether the plate map still belongs to the sample list: laid out from it (places and
    // order unchanged since "Заполнить") and naming no sample or place it lacks.
    bool layoutMatchesSamples() const;
    // Whether a density changed since the results were computed or opened.
    bool resultsStale() const { return m_resultsStale; }
    // Why results may not be printed, exported or recorded now; nothing when they may.
    std::optional<std::string> outputRefusal() const;

signals:
    void kitChanged(const QString& kitText);
    void parametersChanged();
    void layoutChanged();
    void calculationChanged();
    void logChanged();
    // Everything changed at once (open, an archived run).
    void replaced();
    void modifiedChanged(bool modified);
    void densitiesChanged();
    // An operator's entry was not taken: the line for the status bar.
    void entryRefused(const QString& text);

private:
    struct Acquisition {
        std::vector<WellValue> written;
        std::string transcript;

        friend bool operator==(const Acquisition&, const Acquisition&) = default;
    };
    // What an undoable step changes, taken before and after it.
    struct Snapshot {
        CalcWindowState calculation;
        SampleList samples;
        std::optional<Acquisition> acquisition;
        bool typedSinceOpen = false;
        bool resultsStale = false;

        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };
    class Step;

    Snapshot snapshot() const;
    void restore(const Snapshot& state);
    // Runs `edit` as one step on the undo stack (none when it changed nothing).
    void recordStep(const QString& name, const std::function<void()>& edit);
    void densityEdited(int column, int row, std::string text, bool byHand);
    bool sampleCellEdited(int column, int row, const std::string& text);
    void layoutEdited(const PlateLayout& before);
    void clearResults();
    void refreshModels();
    void announceModified();

    Workspace m_workspace;
    QString m_path;
    Workspace m_saved;
    bool m_wasModified = false;

    // What "Заполнить" laid the map out from.
    std::vector<std::string> m_filledShape;
    bool m_layoutMatched = true;
    bool m_resultsStale = false;
    bool m_typedSinceOpen = false;
    std::optional<Acquisition> m_acquisition;
    std::vector<WellValue> m_acquiring;
    std::optional<Snapshot> m_beforeAcquisition;
    QUndoStack* m_undo = nullptr;

    // The sample list as the grid shows it (header row and one row per sample).
    TextGrid m_sampleGrid;
    TextGridModel* m_densityModel = nullptr;
    TextGridModel* m_resultModel = nullptr;
    TextGridModel* m_plateMapModel = nullptr;
    TextGridModel* m_sampleListModel = nullptr;
};

} // namespace quvo::gui
