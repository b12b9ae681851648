#pragma once

#include "core/qc/levey_jennings.h"

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

namespace quvo {

// What a Levey-Jennings chart shows besides its points.
struct QcChartCaption {
    QString title;               // e.g. the kit and the figure's label text
    char decimalSeparator = ','; // for the numbers on the chart
};

// The picture size of the SVG and PNG files.
inline constexpr QSize kQcChartSize{960, 520};

// At most this many rule names stand over a point; more are counted in a line "+N" below them.
inline constexpr int kQcFlagNames = 3;

// Where the chart writes the names of the rules a point breaks and the dates under the plot.
// No two flags overlap, nor two dates: a flag without room is left out (its point stays red,
// and the list of violations names its rules), and the dates are thinned to what fits.
struct QcChartLabels {
    struct Flag {
        std::size_t point = 0;
        QStringList lines; // the rules' names, one a line, then "+N" for those left out
        QRectF box;
    };
    struct Date {
        std::size_t point = 0;
        QString text;
        QRectF box;
    };
    std::vector<Flag> flags;
    std::vector<Date> dates;
};
QcChartLabels LayOutQcChartLabels(QPainter& painter, const QRectF& area, const QcChart& chart,
                                  const QcChartCaption& caption);

// Paints the chart into `area`: the values in run order with their dates below, the
// baseline's mean and the bands at 1, 2 and 3 standard deviations, and every point that
// breaks a Westgard rule marked in red with the rules' names. Without a baseline the points
// stand alone under "нет базовой линии".
void PaintQcChart(QPainter& painter, const QRectF& area, const QcChart& chart, const QcChartCaption& caption);

// The chart as an SVG document and as a PNG image. Need a QGuiApplication (offscreen will do).
// A build without Qt's SVG module gives no SVG: QcChartSvgAvailable says which.
constexpr bool QcChartSvgAvailable()
{
#ifdef QUVO_DRAWING_HAS_SVG
    return true;
#else
    return false;
#endif
}
QByteArray QcChartSvg(const QcChart& chart, const QcChartCaption& caption, QSize size = kQcChartSize);
QByteArray QcChartPng(const QcChart& chart, const QcChartCaption& caption, QSize size = kQcChartSize);

} // namespace quvo
