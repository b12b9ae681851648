#pragma once

#include "core/qc/figure_points.h"
#include "gui/archive_access.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace quvo::gui {

class ArchiveRequests;
class QcChartView;

// "Контроль качества": one figure of one kit across the archived runs as a Levey-Jennings
// chart, the points that break a Westgard rule listed below it, and the chart and its
// points out to PNG, SVG and CSV files. The archive is read on its own thread; the status
// line says "Запрос к архиву…" until the answer is on show.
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
    // Reads the chart the choices select, with the kit's label texts when they are due.
    void showChart();
    // The figure choices named by the kit's label texts.
    void showFigures(const quvo::LabelTexts& texts);
    void drawChart(quvo::QcChart chart);
    quvo::QcQuery query() const;
    std::optional<QString> saveName(const QString& filter);

    ArchiveRequests* m_requests = nullptr;
    QComboBox* m_kit = nullptr;
    QComboBox* m_figure = nullptr;
    QComboBox* m_material = nullptr;
    QLineEdit* m_lot = nullptr;
    QcChartView* m_view = nullptr;
    QTableWidget* m_violations = nullptr;
    QLabel* m_status = nullptr;
    quvo::LabelTexts m_texts;
    // A refresh asked for the label texts, and no answer has brought them yet.
    bool m_textsDue = false;
};

} // namespace quvo::gui
