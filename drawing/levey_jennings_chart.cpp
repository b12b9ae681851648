/*
 * Draws a Levey-Jennings control chart with Qt. The points run in order along the x axis, joined
 * by a line. They lie over the mean and the ±1 to ±3 SD zones of a baseline when the chart has
 * one, or over plain value ticks when it has none. ChartPainter's constructor sets the font and
 * the line height, the title and plot rectangles, and the value range, and both painting and label
 * layout read these. PaintQcChart draws into any painter, and LayOutQcChartLabels only returns
 * where the flags and dates would go. QcChartSvg and QcChartPng render the chart into bytes.
 */
#include "drawing/levey_jennings_chart.h"

#include "drawing/protocol_painter.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#ifdef QUVO_DRAWING_HAS_SVG
#include <QSvgGenerator>
#endif

#include <algorithm>
#include <cmath>

namespace quvo {
namespace {

const QColor kMeanColor(0x1f, 0x4e, 0x99);
const QColor kRuleColor(0xc0, 0x18, 0x18);
const QColor kPointColor(0x20, 0x20, 0x20);
const QColor kLimitColor(0x80, 0x80, 0x80);
// Bands from the mean outwards: within 1, 2 and 3 standard deviations.
const QColor kBandColors[] = {QColor(0xe3, 0xf2, 0xe1), QColor(0xfb, 0xf3, 0xd5), QColor(0xfb, 0xe2, 0xd5)};

QString Number(double value, char decimalSeparator)
{
    // Formats with five significant digits and then swaps the point for the caption's separator:
    // 0.12345 with ',' gives "0,12345".
    QString text = QString::number(value, 'g', 5);
    if (decimalSeparator != '.')
        text.replace(QLatin1Char('.'), QLatin1Char(decimalSeparator));
    return text;
}

// "2026-03-14T09:30:00" as "14.03".
QString DayMonth(const std::string& at)
{
    // A stamp shorter than a date is shown as it stands.
    if (at.size() < 10)
        return QString::fromStdString(at);
    return QString::fromStdString(at.substr(8, 2) + "." + at.substr(5, 2));
}

// Holds the values at the bottom and top edges of the plot; y() maps between them linearly.
struct ValueRange {
    double low = 0;
    double high = 1;
};

ValueRange RangeOf(const QcChart& chart)
{
    double low = 0;
    double high = 0;
    bool any = false;
    for (const QcChartPoint& charted : chart.points) {
        low = any ? std::min(low, charted.point.value) : charted.point.value;
        high = any ? std::max(high, charted.point.value) : charted.point.value;
        any = true;
    }
    if (chart.baseline) {
        // Always the whole ±3 SD, a little more for points beyond it.
        const double mean = chart.baseline->mean;
        // The reach is the largest of 3.5 SD and the distance from the mean to the farthest point,
        // and it is then widened by 5%. For example, mean 10, SD 1 and all points within ±3.5 give
        // a range of 6.325 to 13.675.
        const double reach = std::max({3.5 * chart.baseline->sd, any ? mean - low : 0.0, any ? high - mean : 0.0});
        return {mean - reach * 1.05, mean + reach * 1.05};
    }
    if (!any)
        return {0, 1};
    // Without a baseline the range is the span of the data plus 10% on each side. A single value,
    // or all values equal, gets 10% of its size but at least 1: 5 gives a range of 4 to 6.
    const double pad = high > low ? (high - low) * 0.1 : std::max(std::abs(high) * 0.1, 1.0);
    return {low - pad, high + pad};
}

class ChartPainter {
public:
    ChartPainter(QPainter& painter, const QRectF& area, const QcChart& chart, const QcChartCaption& caption)
        : m_painter(painter), m_chart(chart), m_caption(caption), m_range(RangeOf(chart))
    {
        m_area = area;
        QFont font(kProtocolFontFamily);
        // The font's pixel size is a fortieth of the area's height, held between 9 and 14. The
        // line height that results from it scales every margin below.
        font.setPixelSize(std::clamp(static_cast<int>(area.height() / 40), 9, 14));
        m_painter.setFont(font);
        const QFontMetricsF metrics(font, m_painter.device());
        m_line = metrics.height();
        const QRectF inner = area.adjusted(m_line / 2, m_line / 2, -m_line / 2, -m_line / 2);
        m_title = QRectF(inner.left(), inner.top(), inner.width(), 2.2 * m_line);
        // The left margin fits a value label as wide as "-0,00000", and the right margin fits the
        // widest band name; each adds one line height.
        const qreal left = metrics.horizontalAdvance(QStringLiteral("-0,00000")) + m_line;
        const qreal right = metrics.horizontalAdvance(QStringLiteral("среднее")) + m_line;
        // The plot starts half a line below the two-line title. The height it leaves out below the
        // plot gives room for the row of dates.
        m_plot = QRectF(inner.left() + left, m_title.bottom() + 0.5 * m_line,
                        inner.width() - left - right, inner.height() - m_title.height() - 2.5 * m_line);
    }

    // The flags over or under the broken points, each where it meets no earlier one, and
    // the dates of every k-th point, k as small as lets the widest date keep its distance.
    QcChartLabels labels() const
    {
        QcChartLabels labels;
        const std::size_t count = m_chart.points.size();
        if (count == 0)
            return labels;
        const QFontMetricsF metrics(m_painter.font(), m_painter.device());
        const qreal radius = markerRadius();
        for (std::size_t i = 0; i < count; ++i) {
            const QcChartPoint& charted = m_chart.points[i];
            if (charted.rules.empty())
                continue;
            QStringList lines;
            // At most kQcFlagNames rule names are listed, and the rest are counted on one "+n"
            // line. For example, five rules with a limit of three give three names and "+2".
            for (std::size_t r = 0; r < charted.rules.size() && r < static_cast<std::size_t>(kQcFlagNames); ++r)
                lines << QString::fromStdString(charted.rules[r]);
            if (charted.rules.size() > static_cast<std::size_t>(kQcFlagNames))
                lines << QStringLiteral("+%1").arg(charted.rules.size() - kQcFlagNames);
            qreal width = 0;
            for (const QString& line : lines)
                width = std::max(width, metrics.horizontalAdvance(line));
            width += 0.4 * m_line;
            const qreal height = m_line * static_cast<qreal>(lines.size());
            const QPointF at(x(i), y(charted.point.value));
            // The box is centred on its point but kept inside the plot horizontally. A box wider
            // than the plot starts at the plot's left edge.
            const qreal left = std::clamp(at.x() - width / 2, m_plot.left(), std::max(m_plot.left(), m_plot.right() - width));
            // The gap clears the enlarged marker of a broken point, which paintPoints draws at 1.6
            // times the radius.
            const qreal gap = radius * 1.6 + 0.2 * m_line;
            // Nearest first: right over the point, right under it, then a step further out.
            for (int step = 0; step < 3; ++step) {
                bool placed = false;
                for (const bool above : {true, false}) {
                    // Step 0 puts the box just above or just below the point, and each further
                    // step moves it one box height farther out.
                    const qreal top = above ? at.y() - gap - height * (step + 1) : at.y() + gap + height * step;
                    const QRectF box(left, top, width, height);
                    // A box that leaves the plot vertically, or meets an earlier flag, is skipped.
                    // A flag that finds no free place in its six tries is not drawn at all.
                    if (box.top() < m_plot.top() || box.bottom() > m_plot.bottom() || meetsAFlag(labels.flags, box))
                        continue;
                    labels.flags.push_back({i, lines, box});
                    placed = true;
                    break;
                }
                if (placed)
                    break;
            }
        }

        qreal widest = 0;
        for (const QcChartPoint& charted : m_chart.points)
            widest = std::max(widest, metrics.horizontalAdvance(DayMonth(charted.point.at)));
        const qreal room = widest + 0.6 * m_line;
        const qreal step = m_plot.width() / static_cast<qreal>(count);
        // every is the number of point slots one date needs: a room of 40 over slots 15 wide gives
        // ceil(2.67) = 3, so every third point gets a date, starting with the first.
        const auto every = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(room / step)));
        for (std::size_t i = 0; i < count; i += every)
            labels.dates.push_back({i, DayMonth(m_chart.points[i].point.at),
                                    QRectF(x(i) - room / 2, m_plot.bottom() + 0.3 * m_line, room, m_line)});
        return labels;
    }

    void paint()
    {
        // Layers are drawn background first and markers last, so later ones paint over earlier
        // ones. The save and restore give the caller back the painter's pen, brush and hints.
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.fillRect(m_area, Qt::white);
        paintTitle();
        if (m_chart.baseline)
            paintBands();
        else
            paintValueTicks();
        m_painter.setPen(QPen(kLimitColor, 1));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(m_plot);
        paintPoints();
        m_painter.restore();
    }

private:
    qreal y(double value) const
    {
        // Maps a value to a vertical position: the low value sits at the plot's bottom and the
        // high value at its top.
        return m_plot.bottom() - (value - m_range.low) / (m_range.high - m_range.low) * m_plot.height();
    }

    qreal x(std::size_t index) const
    {
        // Each point gets an equal slot and sits at the slot's centre: four points on a plot 400
        // wide lie 50, 150, 250 and 350 from its left edge.
        return m_plot.left() + (static_cast<qreal>(index) + 0.5) * m_plot.width() / static_cast<qreal>(m_chart.points.size());
    }

    void paintTitle()
    {
        m_painter.setPen(Qt::black);
        m_painter.drawText(QRectF(m_title.left(), m_title.top(), m_title.width(), m_line), Qt::AlignLeft | Qt::AlignVCenter,
                           m_caption.title);
        QString baseline = QStringLiteral("нет базовой линии");
        if (m_chart.baseline)
            baseline = QStringLiteral("Базовая линия: n = %1, среднее = %2, SD = %3")
                           .arg(m_chart.baseline->n)
                           .arg(Number(m_chart.baseline->mean, m_caption.decimalSeparator),
                                Number(m_chart.baseline->sd, m_caption.decimalSeparator));
        m_painter.drawText(QRectF(m_title.left(), m_title.top() + m_line, m_title.width(), m_line),
                           Qt::AlignLeft | Qt::AlignVCenter, baseline);
    }

    // The zones at 1, 2 and 3 SD, their limits named on the right and valued on the left.
    void paintBands()
    {
        const double mean = m_chart.baseline->mean;
        const double sd = m_chart.baseline->sd;
        m_painter.setPen(Qt::NoPen);
        // The widest band is painted first, so the narrower bands cover its middle and each zone
        // keeps its own colour.
        for (int k = 3; k >= 1; --k) {
            const QRectF band(QPointF(m_plot.left(), std::max(y(mean + k * sd), m_plot.top())),
                              QPointF(m_plot.right(), std::min(y(mean - k * sd), m_plot.bottom())));
            m_painter.fillRect(band, kBandColors[k - 1]);
        }
        // Seven lines from −3 to +3 SD are drawn. The mean is solid, in the mean colour and twice
        // as thick; ±3 are solid and ±1 and ±2 are dashed.
        for (int k = -3; k <= 3; ++k) {
            const double value = mean + k * sd;
            const qreal at = y(value);
            const bool isMean = k == 0;
            QPen pen(isMean ? kMeanColor : kLimitColor, isMean ? 2 : 1);
            if (!isMean)
                pen.setStyle(std::abs(k) == 3 ? Qt::SolidLine : Qt::DashLine);
            m_painter.setPen(pen);
            m_painter.drawLine(QPointF(m_plot.left(), at), QPointF(m_plot.right(), at));
            // Negative limits are written with the character "−", not "-".
            const QString name = isMean ? QStringLiteral("среднее") : QStringLiteral("%1%2SD").arg(k > 0 ? "+" : "−").arg(std::abs(k));
            m_painter.setPen(isMean ? kMeanColor : Qt::black);
            m_painter.drawText(QRectF(m_plot.right() + 0.4 * m_line, at - m_line / 2, 10 * m_line, m_line),
                               Qt::AlignLeft | Qt::AlignVCenter, name);
            paintValueLabel(value, at);
        }
    }

    void paintValueTicks()
    {
        // Five light grid lines are drawn: at the bottom of the range, at its quarters, and at its
        // top.
        for (int step = 0; step <= 4; ++step) {
            const double value = m_range.low + (m_range.high - m_range.low) * step / 4;
            m_painter.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), 1));
            m_painter.drawLine(QPointF(m_plot.left(), y(value)), QPointF(m_plot.right(), y(value)));
            paintValueLabel(value, y(value));
        }
    }

    void paintValueLabel(double value, qreal at)
    {
        m_painter.setPen(Qt::black);
        // The box ends 0.4 line left of the plot and reaches 20 lines further left, so a long
        // number fits inside it.
        m_painter.drawText(QRectF(m_plot.left() - 20 * m_line, at - m_line / 2, 20 * m_line - 0.4 * m_line, m_line),
                           Qt::AlignRight | Qt::AlignVCenter, Number(value, m_caption.decimalSeparator));
    }

    void paintPoints()
    {
        const std::size_t count = m_chart.points.size();
        // With no points, only a notice is drawn in the middle of the plot.
        if (count == 0) {
            m_painter.setPen(Qt::black);
            m_painter.drawText(m_plot, Qt::AlignCenter, QStringLiteral("нет точек"));
            return;
        }
        m_painter.setPen(QPen(kPointColor, 1));
        QPainterPath path;
        for (std::size_t i = 0; i < count; ++i) {
            const QPointF at(x(i), y(m_chart.points[i].point.value));
            if (i == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawPath(path);

        const qreal radius = markerRadius();
        for (std::size_t i = 0; i < count; ++i) {
            const QcChartPoint& charted = m_chart.points[i];
            const QPointF at(x(i), y(charted.point.value));
            const bool broken = !charted.rules.empty();
            m_painter.setPen(QPen(broken ? kRuleColor : kPointColor, 1));
            // A run whose calculation showed a message stays hollow: charted, not trusted. A
            // broken rule outweighs that.
            m_painter.setBrush(broken ? QBrush(kRuleColor) : charted.point.valid ? QBrush(kPointColor) : QBrush(Qt::white));
            // A broken point's marker is 1.6 times the radius, which is the size labels() allows
            // for in its gap.
            m_painter.drawEllipse(at, broken ? radius * 1.6 : radius, broken ? radius * 1.6 : radius);
        }

        // The layout is worked out again here with the same font and rectangles, which is the same
        // computation LayOutQcChartLabels runs.
        const QcChartLabels placed = labels();
        m_painter.setPen(kRuleColor);
        for (const QcChartLabels::Flag& flag : placed.flags)
            for (qsizetype line = 0; line < flag.lines.size(); ++line)
                m_painter.drawText(QRectF(flag.box.left(), flag.box.top() + m_line * static_cast<qreal>(line),
                                          flag.box.width(), m_line),
                                   Qt::AlignHCenter | Qt::AlignVCenter, flag.lines[line]);
        m_painter.setPen(Qt::black);
        for (const QcChartLabels::Date& date : placed.dates)
            m_painter.drawText(date.box, Qt::AlignHCenter | Qt::AlignTop, date.text);
    }

    qreal markerRadius() const
    {
        // A third of a point's slot width, held between 1.5 and a quarter of a line: with a
        // 16-pixel line and 30-pixel slots, 10 is cut to 4.
        return std::clamp(m_plot.width() / static_cast<qreal>(std::max<std::size_t>(1, m_chart.points.size())) / 3, 1.5,
                          m_line / 4);
    }

    // Whether the box meets a flag already placed. Flags are placed left to right, so only
    // the last few can reach it.
    static bool meetsAFlag(const std::vector<QcChartLabels::Flag>& flags, const QRectF& box)
    {
        for (auto flag = flags.rbegin(); flag != flags.rend(); ++flag) {
            if (flag->box.intersects(box))
                return true;
            // The search stops at the first flag that ends more than four of this box's widths to
            // its left.
            if (flag->box.right() < box.left() - 4 * box.width())
                break;
        }
        return false;
    }

    QPainter& m_painter;
    // The chart and the caption are held by reference, so they must outlive the painter object;
    // each caller below keeps it for a single call.
    const QcChart& m_chart;
    const QcChartCaption& m_caption;
    ValueRange m_range;
    // The constructor always replaces this default with the font's height.
    qreal m_line = 12;
    QRectF m_area;
    QRectF m_title;
    QRectF m_plot;
};

} // namespace

void PaintQcChart(QPainter& painter, const QRectF& area, const QcChart& chart, const QcChartCaption& caption)
{
    ChartPainter(painter, area, chart, caption).paint();
}

QcChartLabels LayOutQcChartLabels(QPainter& painter, const QRectF& area, const QcChart& chart,
                                  const QcChartCaption& caption)
{
    // Save and restore undo the font the constructor sets, since this call draws nothing.
    painter.save();
    QcChartLabels labels = ChartPainter(painter, area, chart, caption).labels();
    painter.restore();
    return labels;
}

QByteArray QcChartSvg(const QcChart& chart, const QcChartCaption& caption, QSize size)
{
#ifndef QUVO_DRAWING_HAS_SVG
    // Without SVG support the result is an empty array.
    Q_UNUSED(chart);
    Q_UNUSED(caption);
    Q_UNUSED(size);
    return {};
#else
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    // The view box equals the size, so the chart's coordinates map one to one onto the SVG's
    // units.
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(caption.title);
    {
        // The painter ends when its scope closes, which finishes the SVG document before the bytes
        // are returned.
        QPainter painter(&generator);
        PaintQcChart(painter, QRectF(QPointF(0, 0), size), chart, caption);
    }
    return bytes;
#endif
}

QByteArray QcChartPng(const QcChart& chart, const QcChartCaption& caption, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // Filled white first, since a new QImage's pixels are uninitialised.
    image.fill(Qt::white);
    {
        // The painter's scope closes before the save, so painting is finished before the image is
        // encoded.
        QPainter painter(&image);
        PaintQcChart(painter, QRectF(QPointF(0, 0), size), chart, caption);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace quvo
