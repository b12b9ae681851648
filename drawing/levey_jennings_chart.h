#pragma once

#include "core/qc/levey_jennings.h"

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

namespace quvo {

// What a Levey-Jennings chart shows besides its points.
struct QcChartCaption {
    QString title;               // e.g. the kit and the figure's label text
    char decimalSeparator = ','; // for the numbers on the chart
};

// The picture size of the SVG and PNG files.
inline constexpr QSize kQcChartSize{960, 520};

// Paints the chart into `area`: the values in run order with their dates below, the
// baseline's mean and the bands at 1, 2 and 3 standard deviations, and every point that
// breaks a Westgard rule marked in red with the rules' names. Without a baseline the points
// stand alone under "нет базовой линии".
void PaintQcChart(QPainter& painter, const QRectF& area, const QcChart& chart, const QcChartCaption& caption);

// The chart as an SVG document and as a PNG image. Need a QGuiApplication (offscreen will do).
QByteArray QcChartSvg(const QcChart& chart, const QcChartCaption& caption, QSize size = kQcChartSize);
QByteArray QcChartPng(const QcChart& chart, const QcChartCaption& caption, QSize size = kQcChartSize);

} // namespace quvo
