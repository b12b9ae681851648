#pragma once

#include "core/plate/plate_layout.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollArea;

namespace quvo::gui {

class ProjectDocument;
class StringGrid;

// "Роспись планшета": the document's sample list, layout settings and plate map.
class PlateLayoutPanel final : public QWidget {
    Q_OBJECT

public:
    explicit PlateLayoutPanel(ProjectDocument& document, QWidget* parent = nullptr);

signals:
    // "Заполнить" laid out a new map; `unplaced` names the samples that did not fit, or is
    // empty.
    void plateFilled(const QString& unplaced);
    // A note for the status bar.
    void statusMessage(const QString& text);

public slots:
    // "Заполнить": the map for the current kit from the first well on.
    void fillPlate();
    void addSample();
    void deleteSample();
    // "Импорт списка проб…": the sample list replaced whole from a spreadsheet file; the map
    // stays until "Заполнить".
    void importSamples();
    // A click on a well makes it the first well of the next fill.
    void takeFirstWellFrom(int column, int row);
    void fillEmptyWells();

private:
    void createSampleList();
    void createPlateBox();
    void connectSettings();
    // The document's layout settings on show, without writing them back.
    void showSettings();
    void showUnplaced(const QString& text);
    void selectSample(int row);

    ProjectDocument& m_document;

    StringGrid* m_samples = nullptr;
    StringGrid* m_plateMap = nullptr;
    QLineEdit* m_plateName = nullptr;
    QComboBox* m_firstRow = nullptr;
    QComboBox* m_firstColumn = nullptr;
    QRadioButton* m_horizontal = nullptr;
    QRadioButton* m_vertical = nullptr;
    QGroupBox* m_materialBox = nullptr;
    QRadioButton* m_milk = nullptr;  // "Молоко"
    QRadioButton* m_serum = nullptr; // "Сыворотка"
    QComboBox* m_replicates = nullptr;
    QComboBox* m_controlCount = nullptr;
    QScrollArea* m_unplacedArea = nullptr; // under the sample list while samples did not fit
    QLabel* m_unplaced = nullptr;
};

} // namespace quvo::gui
