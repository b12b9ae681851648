#pragma once

#include "core/qc/figure_points.h"
#include "gui/archive_access.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace quvo::gui {

class QcChartView;

// "Контроль качества": one figure of one kit across the archived runs as a Levey-Jennings
// chart, the points that break a Westgard rule listed below it, and the chart and its
// points out to PNG, SVG and CSV files.
class QcWindow final : public QWidget {
    Q_OBJECT

public:
    explicit QcWindow(ArchiveAccess archive, QWidget* parent = nullptr);

    const quvo::QcChart& chart() const;

public slots:
    // Reads the kit's label texts and the chart again.
    void refresh();
    void exportPng();
    void exportSvg();
    void exportCsv();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadFigures();
    void showChart();
    quvo::QcQuery query() const;
    std::optional<QString> saveName(const QString& filter);

    ArchiveAccess m_archive;
    QComboBox* m_kit = nullptr;
    QComboBox* m_figure = nullptr;
    QComboBox* m_material = nullptr;
    QLineEdit* m_lot = nullptr;
    QcChartView* m_view = nullptr;
    QTableWidget* m_violations = nullptr;
    QLabel* m_status = nullptr;
    quvo::LabelTexts m_texts;
};

} // namespace quvo::gui
