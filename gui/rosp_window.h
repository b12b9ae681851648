/*
 * Declares TRosp, the plate-layout window: a sample list grid, a plate map and the fill settings.
 * plateLayout and setPlateLayout copy its whole state to and from a quvo::PlateLayout, and the
 * slots answer its buttons, menu and grid clicks. The widget pointers are public and are set once
 * in the constructor.
 */
#pragma once

#include "core/plate/plate_layout.h"

#include <QWidget>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace quvo::gui {
class StringGrid;
}

// "Роспись планшета": the sample list, the layout settings and the plate map.
class TRosp final : public QWidget {
    Q_OBJECT

public:
    explicit TRosp(QWidget* parent = nullptr);

    // Reads every control, the hidden control count and material included, into one layout.
    quvo::PlateLayout plateLayout() const;
    void setPlateLayout(const quvo::PlateLayout& layout);

    QGroupBox* GroupBox1;
    quvo::gui::StringGrid* PlProb;
    QPushButton* Button3;
    QPushButton* Button2;
    QMenu* PopupMenu1;
    QAction* N1;
    QAction* N2;

    QGroupBox* GroupBox2;
    quvo::gui::StringGrid* PlData;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QComboBox* LunkaX;
    QComboBox* LunkaY;
    QGroupBox* RadioGroup1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QGroupBox* RG;
    QRadioButton* RG0; // "Молоко"
    QRadioButton* RG1; // "Сыворотка"
    QLabel* Label3;
    QComboBox* ComboBox4;
    QLabel* Label4;
    QComboBox* ComboBox3;
    QPushButton* Button1;

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void N1Click();
    void N2Click();
    // Column first, then row, as the grid's cells are addressed.
    void PlDataSelectCell(int column, int row);
    void LunkaYChange();
    void FillEmpty();

private:
    void FormCreate();
    void createSampleList();
    void createPlateBox();
    // Builds a SampleList from the grid: row 0 as the header, the rest as samples, plus m_pastEnd.
    quvo::SampleList sampleList() const;
    // currentRow is clamped to the sample rows; a list with no samples leaves the selection as it
    // was.
    void setSampleList(const quvo::SampleList& list, int currentRow);

    // The row one past the list's last, which a project file carries along.
    quvo::SampleRow m_pastEnd;
};
