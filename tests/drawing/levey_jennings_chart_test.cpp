#include "drawing/levey_jennings_chart.h"

#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace quvo {
namespace {

// The program's main starts the QGuiApplication the drawing needs.

// The words an SVG shows, joined: the generator writes a line of text in several pieces.
QString SvgText(const QString& svg)
{
    QString text;
    static const QRegularExpression piece(QStringLiteral(">([^<]*)</text>"));
    for (auto match = piece.globalMatch(svg); match.hasNext();)
        text += match.next().captured(1) + QLatin1Char('|');
    return text.replace(QStringLiteral(" |"), QStringLiteral(" "));
}

// Mean 10, sd 1 from three valid runs, then a point at z 3.5.
QcChart ChartWithARuleBroken()
{
    return MakeQcChart({{1, "2026-01-01T09:00:00", 9, true},
                        {2, "2026-01-02T09:00:00", 10, true},
                        {3, "2026-01-03T09:00:00", 11, true},
                        {4, "2026-01-04T09:00:00", 13.5, false}});
}

TEST(QcChartDrawing, SvgHasTheMeanLineAndNamesTheBrokenRules)
{
    const QString svg = QString::fromUtf8(QcChartSvg(ChartWithARuleBroken(), {QStringLiteral("Набор 04, s0: C+"), ','}));
    EXPECT_TRUE(svg.startsWith("<?xml")) << svg.left(80).toStdString();
    const QString text = SvgText(svg);
    EXPECT_TRUE(text.contains("Набор 04, s0: C+|")) << text.toStdString();
    EXPECT_TRUE(text.contains("|среднее|"));
    EXPECT_TRUE(svg.contains("stroke=\"#1f4e99\"")) << "the mean line";
    EXPECT_TRUE(text.contains("1-2s 1-3s|"));
    EXPECT_TRUE(text.contains("|+3SD|"));
    EXPECT_TRUE(text.contains("n = 3, среднее = 10, SD = 1|"));
    EXPECT_TRUE(text.contains("|04.01|")) << "the run's date under its point";
    EXPECT_FALSE(text.contains("нет базовой линии"));
}

TEST(QcChartDrawing, WithoutBaselineTheChartSaysSo)
{
    const QcChart flat = MakeQcChart({{1, "2026-01-01T09:00:00", 2, true}, {2, "2026-01-02T09:00:00", 2, true}});
    for (const QcChart& chart : {flat, QcChart{}}) {
        const QString text = SvgText(QString::fromUtf8(QcChartSvg(chart, {QStringLiteral("s0"), ','})));
        EXPECT_TRUE(text.contains("нет базовой линии|")) << text.toStdString();
        EXPECT_FALSE(text.contains("среднее"));
    }
}

TEST(QcChartDrawing, PngHasTheGivenSizeAndColour)
{
    for (const QSize size : {kQcChartSize, QSize(400, 250)}) {
        QImage image;
        ASSERT_TRUE(image.loadFromData(QcChartPng(ChartWithARuleBroken(), {QStringLiteral("s0"), '.'}, size), "PNG"));
        EXPECT_EQ(image.size(), size);
        bool red = false;
        for (int y = 0; y < image.height() && !red; ++y)
            for (int x = 0; x < image.width() && !red; ++x)
                red = image.pixelColor(x, y) == QColor(0xc0, 0x18, 0x18);
        EXPECT_TRUE(red) << "the marked point";
    }
}

} // namespace
} // namespace quvo
