#pragma once

#include "core/plate/plate_layout.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace quvo::gui {

class StringGrid;

// "Роспись планшета": the sample list, the layout settings and the plate map.
class PlateLayoutPanel final : public QWidget {
    Q_OBJECT

public:
    // The list entry of the kit chosen now; "Заполнить" fills the map for it.
    using CurrentKit = std::function<std::string()>;

    explicit PlateLayoutPanel(CurrentKit currentKit, QWidget* parent = nullptr);

    quvo::PlateLayout plateLayout() const;
    void setPlateLayout(const quvo::PlateLayout& layout);
    // The plate-map code of well (column, row).
    std::string wellCode(int column, int row) const;

signals:
    // "Заполнить" laid out a new map; `unplaced` names the samples that did not fit, or is
    // empty.
    void plateFilled(const QString& unplaced);
    // A note for the status bar.
    void statusMessage(const QString& text);

public slots:
    // "Заполнить": the map for the current kit from the first well on.
    void fillPlate();
    // Another kit was chosen: the settings it fixes (orientation, material) follow it.
    void applyKitChange(const QString& kitText);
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
    void showStartLayout();
    quvo::SampleList sampleList() const;
    void setSampleList(const quvo::SampleList& list, int currentRow);
    void showUnplaced(const QString& text);

    CurrentKit m_currentKit;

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
    QLabel* m_unplaced = nullptr; // under the sample list while samples did not fit

    // The row one past the list's last, which a project file carries along.
    quvo::SampleRow m_pastEnd;
};

} // namespace quvo::gui
