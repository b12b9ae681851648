#pragma once

#include "core/calc/calc_run.h"
#include "core/calc/calc_window_state.h"
#include "core/project/parameters.h"
#include "core/project/workspace.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quvo {
struct AcquisitionControls;
struct AcquisitionResult;
struct ConnectionLabel;
} // namespace quvo

namespace quvo::gui {

class ReaderLinkHost;
class StringGrid;

// "Расчет": the optical-density grid, the calculation of the chosen kit, the coloured
// result grid and the ten result labels. A child of the main window.
class CalculationPanel final : public QWidget {
    Q_OBJECT

public:
    // What the panel reads from the rest of the program when the operator asks for it. The
    // main window provides each, so that no panel needs to know another.
    struct Sources {
        std::function<quvo::Parameters()> parameters;
        std::function<quvo::PlateLayout()> plateLayout;
        std::function<std::string(int column, int row)> wellCode; // of the plate map
        std::function<quvo::Workspace()> workspace;                 // everything, for the report
    };

    CalculationPanel(ReaderLinkHost& reader, Sources sources, QWidget* parent = nullptr);

    quvo::CalcWindowState calcState() const;
    void setCalcState(const quvo::CalcWindowState& state);

    // "Расчет" exactly as the button runs it, messages and all, for what leaves the program
    // with its results. Nothing when a fault stopped it (the error box said why).
    std::optional<quvo::CalcRun> runCalculation();

    // Opens a written report (absolute path) in the desktop's text viewer and says whether
    // it could. Tests replace it; an empty function restores the default. QUVO_NO_VIEWER=1
    // skips opening altogether.
    using ReportViewer = std::function<bool(const QString& absolutePath)>;
    static void setReportViewer(ReportViewer viewer);

signals:
    // A line for the reader log, written by the calculation.
    void logLineWritten(const QString& line);
    // A note for the status bar; an empty text withdraws the last one.
    void statusMessage(const QString& text);
    // "Расчет" ran to its end (densities complete, no error), leaving `state` in the panel.
    void calculationCompleted(const quvo::CalcRun& run, const quvo::CalcWindowState& state);

public slots:
    // The ten result labels back to "-"; colours and visibility stay.
    void resetLabels();
    // The result grid emptied and the messages and error of the last "Расчет" dropped with
    // it, so that "Протокол" cannot print results that no longer belong to the project.
    void clearResults();
    // The reader's state on "Соединение с прибором:" and on "Получить данные" / "Прервать".
    void showConnection(const quvo::ConnectionLabel& label);
    void showAcquisitionControls(const quvo::AcquisitionControls& controls);

    void acquireDensities();
    // How an acquisition ended, for the operator: the error box, or the wells whose readings
    // are no numbers.
    void showAcquisitionEnd(const quvo::AcquisitionResult& result);
    void stopAcquisition();
    void clearDensities();
    void calculate();
    void writeReport();

private:
    void createDensityBox();
    void createDensityGrid();
    void createCalculationBox();
    void createLegend(QGroupBox* box);
    void createResultLabels(QGroupBox* box);
    void connectButtons();
    void showEmptyGrids();

    // The density grid's key filter for a key pressed on the grid or on the open editor of
    // cell (column, row). Returns false when the key is discarded.
    bool filterDensityKey(const QKeyEvent& key, QLineEdit* editor = nullptr, int column = 0, int row = 0);
    // Enter: every filled density rounded to three decimals, the open editor's text included.
    void roundDensities(QLineEdit* editor, int column, int row);

    // Densities outside 0 to 4.5 get a marked background and are named in the status bar.
    void markDensities();

    void openReport(const QString& path, const std::string& bytes);
    // Where the desktop has no viewer for text files: the report in a read-only window.
    void showReportWindow(const QString& path, const std::string& bytes);
    void applyLabels(const quvo::ResultLabels& labels);
    void spaceLabels();

    bool eventFilter(QObject* watched, QEvent* event) override;

    ReaderLinkHost& m_reader;
    Sources m_sources;

    StringGrid* m_densities = nullptr;
    QLabel* m_connection = nullptr;
    QCheckBox* m_manualInput = nullptr;
    QPushButton* m_acquireButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    StringGrid* m_results = nullptr;
    QPushButton* m_calculateButton = nullptr;
    QPushButton* m_reportButton = nullptr;
    std::array<QLabel*, quvo::kLabelCount> m_labels{}; // s0 ... dC1
    std::array<QPoint, quvo::kLabelCount> m_labelPlaces{};
    QGroupBox* m_calculationBox = nullptr;
    QGroupBox* m_labelBox = nullptr;

    // Kept with the results they were computed with, for the file and the report.
    quvo::PlateValues m_plateValues{};
    std::vector<std::string> m_messages;
    std::optional<std::string> m_error;

    std::vector<std::pair<int, int>> m_outOfRange;
    bool m_marking = false;
};

} // namespace quvo::gui
