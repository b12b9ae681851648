#pragma once

#include "core/calc/calc_window_state.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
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
struct ConnectionLabel;
} // namespace quvo

namespace quvo::gui {

class ProjectDocument;
class StringGrid;

// "Расчет": the document's optical-density grid with the reader's controls, the coloured
// result grid and the ten result labels. A child of the main window; its buttons ask for
// the commands, typed densities go into the document.
class CalculationPanel final : public QWidget {
    Q_OBJECT

public:
    explicit CalculationPanel(ProjectDocument& document, QWidget* parent = nullptr);

signals:
    void acquireRequested();
    void stopRequested();
    void calculateRequested();
    void reportRequested();
    // A note for the status bar; an empty text withdraws the last one.
    void statusMessage(const QString& text);

public slots:
    // The reader's state on "Соединение с прибором:" and on "Получить данные" / "Прервать".
    void showConnection(const quvo::ConnectionLabel& label);
    void showAcquisitionControls(const quvo::AcquisitionControls& controls);
    // The density cell (column, row) becomes the current one.
    void selectDensity(int column, int row);

private:
    void createDensityBox();
    void createDensityGrid();
    void createCalculationBox();
    void createLegend(QGroupBox* box);
    void createResultLabels(QGroupBox* box);
    void connectButtons();

    // The density grid's key filter for a key pressed on the grid or on the open editor of
    // cell (column, row). Returns false when the key is discarded.
    bool filterDensityKey(const QKeyEvent& key, QLineEdit* editor = nullptr, int column = 0, int row = 0);
    // Enter: every filled density rounded to three decimals, the open editor's text included.
    void roundDensities(QLineEdit* editor, int column, int row);
    void selectNextWell(int column, int row);
    void emptySelectedDensities();

    // Densities outside 0 to 4.5 get a marked background and are named in the status bar.
    void markDensities();

    // The document's labels on show.
    void showLabels();
    void spaceLabels();

    bool eventFilter(QObject* watched, QEvent* event) override;

    ProjectDocument& m_document;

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

    std::vector<std::pair<int, int>> m_outOfRange;
};

} // namespace quvo::gui
