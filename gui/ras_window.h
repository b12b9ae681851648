#pragma once

#include "core/calc/calc_window_state.h"

#include <QWidget>

#include <array>
#include <functional>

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
class StringGrid;
}

// "Расчет": the optical-density grid, the calculation of the chosen kit, the coloured
// result grid and the ten result labels. A child of the frame.
class TRas final : public QWidget {
    Q_OBJECT

public:
    explicit TRas(QWidget* parent = nullptr);

    quvo::CalcWindowState calcState() const;
    void setCalcState(const quvo::CalcWindowState& state);
    // The ten result labels back to "-"; colours and visibility stay.
    void resetLabels();

    // Opens a written report (absolute path) in the desktop's text viewer. Tests replace it;
    // an empty function restores the default. QUVO_NO_VIEWER=1 skips opening altogether.
    using ReportViewer = std::function<void(const QString& absolutePath)>;
    static void setReportViewer(ReportViewer viewer);

    // The reader acquisition drives these: Label2, and Go with StopBtn.
    void showConnection(const quvo::ConnectionLabel& label);
    void showAcquisitionControls(const quvo::AcquisitionControls& controls);
    QPushButton* Go = nullptr;
    QPushButton* StopBtn = nullptr;
    QLabel* Label2 = nullptr;

public slots:
    void GoClick();
    void StopBtnClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();

private:
    void FormCreate();
    void FillEmpty();
    void FillEmptyRas();

    // The density grid's key filter for a key pressed on the grid or on the open editor of
    // cell (column, row). Returns false when the key is discarded.
    bool PlDataKeyPress(const QKeyEvent& key, QLineEdit* editor = nullptr, int column = 0, int row = 0);
    // Enter: every filled density rounded to three decimals, the open editor's text included.
    void roundDensities(QLineEdit* editor, int column, int row);

    void openReport(const QString& path);
    void applyLabels(const quvo::ResultLabels& labels);
    std::string wellCode(int column, int row) const;
    char decimalSeparator() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    QGroupBox* GroupBox1 = nullptr;
    quvo::gui::StringGrid* PlData = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button3 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    quvo::gui::StringGrid* RasTab = nullptr;
    std::array<QLabel*, 4> m_legend{}; // Label5 ... Label8
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    std::array<QLabel*, quvo::kLabelCount> m_labels{}; // s0 ... dC1

    quvo::PlateValues m_plateValues{};
};
