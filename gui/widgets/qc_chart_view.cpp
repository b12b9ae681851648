/*
 * Holds a chart and its caption and paints them with PaintQcChart over the whole widget; setChart
 * replaces both and schedules that repaint.
 */
#include "gui/widgets/qc_chart_view.h"

#include <QPainter>

namespace quvo::gui {

QcChartView::QcChartView(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(480, 260);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void QcChartView::setChart(quvo::QcChart chart, quvo::QcChartCaption caption)
{
    m_chart = std::move(chart);
    m_caption = std::move(caption);
    update();
}

void QcChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    quvo::PaintQcChart(painter, QRectF(rect()), m_chart, m_caption);
}

} // namespace quvo::gui
