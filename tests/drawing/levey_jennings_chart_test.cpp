/*
 * Tests the quality-control chart drawing. It checks the SVG's title, mean line, SD labels,
 * broken-rule names and run dates, the notice shown when there is no baseline, the layout that
 * keeps rule flags and date labels apart, and the PNG's size and marking colour. Charts are built
 * with MakeQcChart from points of id, timestamp, value and a flag. Points whose flag is false stay
 * out of the baseline, so the mean and SD come from the flagged runs only.
 */
#include "drawing/levey_jennings_chart.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quvo {
namespace {

// The program's main starts the QGuiApplication the drawing needs.

// The words an SVG shows, joined: the generator writes a line of text in several pieces.
QString SvgText(const QString& svg)
{
    QString text;
    // The pattern captures the text between the last '>' and "</text>". It is static, so it is
    // compiled once for all calls.
    static const QRegularExpression piece(QStringLiteral(">([^<]*)</text>"));
    for (auto match = piece.globalMatch(svg); match.hasNext();)
        text += match.next().captured(1) + QLatin1Char('|');
    // A '|' follows each piece, and " |" then becomes " ", joining a piece that ends in a blank to
    // the next one. For example "a|b |c|" becomes "a|b c|": a line split into pieces reads whole,
    // while separate labels stay apart.
    return text.replace(QStringLiteral(" |"), QStringLiteral(" "));
}

// Mean 10, sd 1 from three valid runs, then a point at z 3.5.
QcChart ChartWithARuleBroken()
{
    // The values 9, 10 and 11 give a mean of 10 and a sample SD of 1. The point 13.5 then has z =
    // (13.5 - 10) / 1 = 3.5, beyond both 2 and 3 SD.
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
    // The rule names are stacked one per line above the point, so they reach SvgText as separate
    // pieces joined by '|'.
    EXPECT_TRUE(text.contains("|1-2s|1-3s|")) << "one name a line over the point";
    EXPECT_TRUE(text.contains("|+3SD|"));
    EXPECT_TRUE(text.contains("n = 3, среднее = 10, SD = 1|"));
    // "04.01" is the day and month of the fourth run's timestamp.
    EXPECT_TRUE(text.contains("|04.01|")) << "the run's date under its point";
    EXPECT_FALSE(text.contains("нет базовой линии"));
}

TEST(QcChartDrawing, WithoutBaselineTheChartSaysSo)
{
    // Two equal values give an SD of 0, so no baseline can be formed, and the default chart has no
    // points at all; both must show the notice and no mean.
    const QcChart flat = MakeQcChart({{1, "2026-01-01T09:00:00", 2, true}, {2, "2026-01-02T09:00:00", 2, true}});
    for (const QcChart& chart : {flat, QcChart{}}) {
        const QString text = SvgText(QString::fromUtf8(QcChartSvg(chart, {QStringLiteral("s0"), ','})));
        EXPECT_TRUE(text.contains("нет базовой линии|")) << text.toStdString();
        EXPECT_FALSE(text.contains("среднее"));
    }
}

// Mean 10, sd 1, then a long run far above (runs that showed a message, so the baseline
// keeps its three): every later point breaks several rules at once.
QcChart ChartWithManyRulesBroken(int outliers)
{
    std::vector<QcPoint> points{{1, "2026-01-01T09:00:00", 9, true},
                                {2, "2026-01-02T09:00:00", 10, true},
                                {3, "2026-01-03T09:00:00", 11, true}};
    for (int i = 0; i < outliers; ++i) {
        char at[32];
        // Each outlier is one day later within 28-day months. Example: i = 30 gives month 3, day
        // 3. With 300 outliers the last is i = 299, which gives month 12, day 20, so every
        // timestamp stays a valid date.
        std::snprintf(at, sizeof at, "2026-%02d-%02dT09:00:00", 2 + i / 28, 1 + i % 28);
        // Values rise by 0.01 per point, so no two points are equal, and all lie 4 SD or more
        // above the mean of 10.
        points.push_back({4 + i, at, 14.0 + 0.01 * i, false}); // out of the baseline
    }
    return MakeQcChart(points);
}

TEST(QcChartDrawing, FlagsAndDatesNeverOverlap)
{
    // 12, 40 and 300 points at two sizes crowd the labels more and more, which forces the layout
    // to thin them.
    for (const int outliers : {12, 40, 300}) {
        for (const QSize size : {kQcChartSize, QSize(400, 250)}) {
            SCOPED_TRACE(std::to_string(outliers) + " points over " + std::to_string(size.width()));
            const QcChart chart = ChartWithManyRulesBroken(outliers);
            QImage image(size, QImage::Format_RGB32);
            QPainter painter(&image);
            // The layout takes a painter, so one is opened on an image of the chart's size and
            // closed once the labels are computed.
            const QcChartLabels labels = LayOutQcChartLabels(painter, QRectF(QPointF(0, 0), size), chart, {"s0", ','});
            painter.end();

            ASSERT_FALSE(labels.flags.empty());
            for (std::size_t a = 0; a < labels.flags.size(); ++a) {
                const QcChartLabels::Flag& flag = labels.flags[a];
                const std::vector<std::string>& rules = chart.points[flag.point].rules;
                // Up to three names, then the count of the others.
                ASSERT_FALSE(rules.empty());
                const std::size_t names = std::min<std::size_t>(rules.size(), kQcFlagNames);
                // With at most kQcFlagNames names per flag: five broken rules give three names
                // plus "+2", four lines in all.
                ASSERT_EQ(static_cast<std::size_t>(flag.lines.size()), names + (rules.size() > names ? 1 : 0));
                for (std::size_t r = 0; r < names; ++r)
                    EXPECT_EQ(flag.lines[static_cast<qsizetype>(r)].toStdString(), rules[r]);
                if (rules.size() > names) {
                    EXPECT_EQ(flag.lines.back(), QStringLiteral("+%1").arg(rules.size() - names));
                }
                // Every flag box must lie inside the chart, and every pair of flags is checked for
                // overlap.
                EXPECT_TRUE(QRectF(QPointF(0, 0), size).contains(flag.box));
                for (std::size_t b = a + 1; b < labels.flags.size(); ++b)
                    EXPECT_FALSE(flag.box.intersects(labels.flags[b].box)) << flag.point << " and " << labels.flags[b].point;
            }
            ASSERT_FALSE(labels.dates.empty());
            // Each date is compared with the next one only.
            for (std::size_t a = 0; a + 1 < labels.dates.size(); ++a)
                EXPECT_FALSE(labels.dates[a].box.intersects(labels.dates[a + 1].box)) << labels.dates[a].point;
            // Thinned, not dropped: the dates still reach across the chart.
            EXPECT_GT(labels.dates.back().point, chart.points.size() * 3 / 4);
        }
    }
    // A point with more than three rules broken shows "+N".
    bool counted = false;
    for (const QcChartPoint& point : ChartWithManyRulesBroken(12).points)
        counted = counted || point.rules.size() > static_cast<std::size_t>(kQcFlagNames);
    EXPECT_TRUE(counted) << "the chart above has no point breaking four rules";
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
