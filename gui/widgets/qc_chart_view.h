#pragma once

#include "core/qc/levey_jennings.h"
#include "drawing/levey_jennings_chart.h"

#include <QWidget>

namespace quvo::gui {

// A Levey-Jennings chart drawn live, with the same painter as the SVG and PNG files.
class QcChartView final : public QWidget {
public:
    explicit QcChartView(QWidget* parent = nullptr);

    void setChart(quvo::QcChart chart, quvo::QcChartCaption caption);
    const quvo::QcChart& chart() const { return m_chart; }
    const quvo::QcChartCaption& caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    quvo::QcChart m_chart;
    quvo::QcChartCaption m_caption;
};

} // namespace quvo::gui
