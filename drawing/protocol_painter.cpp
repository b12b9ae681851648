#include "drawing/protocol_painter.h"

#include "drawing/plate_picture.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <algorithm>
#include <vector>

namespace quvo {
namespace {

// The page in millimetres: A4 with 15 mm margins.
constexpr qreal kPageWidth = 210;
constexpr qreal kPageHeight = 297;
constexpr qreal kMargin = 15;
constexpr qreal kContentWidth = kPageWidth - 2 * kMargin;
constexpr qreal kPlateWidth = 156;
constexpr qreal kPlateHeight = kPlateWidth * (kPlateRows + 1) / (kPlateColumns + 1);
// The signature, the archive line and the page number keep the foot of the last page.
constexpr qreal kFootHeight = 18;

// The wells' list runs in two blocks side by side.
constexpr qreal kBlockGap = 6;
constexpr qreal kBlockWidth = (kContentWidth - kBlockGap) / 2;
constexpr std::array<qreal, 5> kColumnWidths{12, 12, 26, 13, 24};
constexpr std::size_t kNameColumn = 2;
constexpr qreal kRowHeight = 4.2;
constexpr qreal kTablePoints = 7.5;
// A sample name too long for its column is drawn smaller, down to this, before it is cut.
constexpr qreal kSmallestNamePoints = 6;

// The head of the first page, from the top: the lab, the title, the heading lines, the
// plate's caption and the plate.
constexpr qreal kLabNameLine = 5;
constexpr qreal kLabAddressLine = 4.5;
constexpr qreal kHeadingLine = 4.8;

struct PageHead {
    qreal titleTop = kMargin;
    qreal headingTop = 0;
    qreal plateTop = 0;
};

PageHead PlanHead(const ProtocolData& data)
{
    PageHead head;
    qreal y = kMargin;
    if (!data.labName.empty())
        y += kLabNameLine;
    if (!data.labAddress.empty())
        y += kLabAddressLine;
    if (y > kMargin)
        y += 1.5;
    head.titleTop = y;
    head.headingTop = y + 11;
    const int lines = 5 + (data.calculatedAt.empty() ? 0 : 1);
    head.plateTop = head.headingTop + kHeadingLine * lines + 8;
    return head;
}

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Draws in millimetres from the page's top-left corner on any device resolution.
class Page final {
public:
    Page(QPainter& painter, QPagedPaintDevice& device) : m_painter(painter)
    {
        const QPageLayout layout = device.pageLayout();
        const QRectF full = layout.fullRect(QPageLayout::Millimeter);
        const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
        m_origin = paint.topLeft() - full.topLeft();
        m_scale = device.logicalDpiX() / 25.4;
        m_pointScale = device.logicalDpiY() / 72.0;
    }

    QPainter& painter() { return m_painter; }

    QRectF rect(qreal x, qreal y, qreal width, qreal height) const
    {
        return {(x - m_origin.x()) * m_scale, (y - m_origin.y()) * m_scale, width * m_scale, height * m_scale};
    }

    // `literal`: every character as it is, no ligatures, for text that is copied out of the
    // page (a hash, where the font would otherwise join "ff" into one glyph).
    void setFont(qreal points, bool bold = false, bool literal = false)
    {
        QFont font(kProtocolFontFamily);
        font.setPixelSize(std::max(1, qRound(points * m_pointScale)));
        font.setBold(bold);
        if (literal)
            font.setStyleStrategy(QFont::PreferNoShaping);
        m_painter.setFont(font);
    }

    // One line of text in a box, cut with "…" only when it cannot fit.
    void text(qreal x, qreal y, qreal width, qreal height, std::string_view text, int flags = Qt::AlignLeft)
    {
        const QRectF box = rect(x, y, width, height);
        const QFontMetricsF metrics(m_painter.font(), m_painter.device());
        const QString elided = metrics.elidedText(Text(text), Qt::ElideRight, box.width());
        m_painter.drawText(box, flags | Qt::AlignVCenter | Qt::TextSingleLine, elided);
    }

    // The text's width at the current font, in millimetres.
    qreal width(std::string_view text) const
    {
        const QFontMetricsF metrics(m_painter.font(), m_painter.device());
        return metrics.horizontalAdvance(Text(text)) / m_scale;
    }

    // One line at the largest size from `points` down to `smallest` at which it fits the
    // box; cut only below that.
    void fittedText(qreal x, qreal y, qreal width, qreal height, std::string_view text, qreal points, qreal smallest)
    {
        setFont(points);
        while (points > smallest && this->width(text) > width) {
            points = std::max(smallest, points - 0.5);
            setFont(points);
        }
        this->text(x, y, width, height, text);
    }

    void line(qreal x1, qreal y1, qreal x2, qreal y2, qreal widthMm = 0.2)
    {
        m_painter.setPen(QPen(Qt::black, widthMm * m_scale));
        m_painter.drawLine(rect(x1, y1, 0, 0).topLeft(), rect(x2, y2, 0, 0).topLeft());
    }

    qreal scale() const { return m_scale; }

private:
    QPainter& m_painter;
    QPointF m_origin;
    qreal m_scale = 1;
    qreal m_pointScale = 1;
};

// A block of the wells' list: where it starts and how many rows it takes.
struct TableBlock {
    int page;
    qreal x;
    qreal top;
    std::size_t first;
    std::size_t count;
    qreal width = kBlockWidth;
};

std::array<const std::string*, 5> Fields(const UsedWell& well)
{
    return {&well.well, &well.code, &well.sampleName, &well.density, &well.resultWord};
}

// The columns of a block: every column but the name's as wide as its widest text needs (at
// least its usual width), the name's whatever is left. A wider block (a list that fits in
// one) leaves more to the names.
std::array<qreal, 5> ColumnWidths(Page& page, const TableBlock& block, const std::vector<UsedWell>& wells)
{
    std::array<qreal, 5> widths = kColumnWidths;
    page.setFont(kTablePoints, true);
    for (std::size_t i = 0; i < widths.size(); ++i)
        widths[i] = std::max(widths[i], page.width(kProtocolWellColumns[i]) + 1.5);
    page.setFont(kTablePoints);
    for (std::size_t k = 0; k < block.count; ++k) {
        const auto fields = Fields(wells[block.first + k]);
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (i != kNameColumn)
                widths[i] = std::max(widths[i], page.width(*fields[i]) + 1.5);
    }
    qreal others = 0;
    for (std::size_t i = 0; i < widths.size(); ++i)
        if (i != kNameColumn)
            others += widths[i];
    widths[kNameColumn] = std::max(kColumnWidths[kNameColumn] / 2, block.width - others);
    return widths;
}

void DrawTableBlock(Page& page, const TableBlock& block, const std::vector<UsedWell>& wells)
{
    const std::array<qreal, 5> widths = ColumnWidths(page, block, wells);
    page.setFont(kTablePoints, true);
    page.painter().setPen(Qt::black);
    qreal x = block.x;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        page.text(x + 0.5, block.top, widths[i] - 1, kRowHeight, kProtocolWellColumns[i]);
        x += widths[i];
    }
    page.line(block.x, block.top + kRowHeight, block.x + block.width, block.top + kRowHeight);
    page.painter().setPen(Qt::black);
    for (std::size_t k = 0; k < block.count; ++k) {
        const auto fields = Fields(wells[block.first + k]);
        const qreal y = block.top + kRowHeight * static_cast<qreal>(k + 1);
        x = block.x;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i == kNameColumn) {
                page.fittedText(x + 0.5, y, widths[i] - 1, kRowHeight, *fields[i], kTablePoints, kSmallestNamePoints);
            } else {
                page.setFont(kTablePoints);
                page.text(x + 0.5, y, widths[i] - 1, kRowHeight, *fields[i]);
            }
            x += widths[i];
        }
    }
}

// Lays the list out in blocks: two on what is left of the first page, two on each
// further page.
std::vector<TableBlock> PlanTable(std::size_t rows, qreal firstTop)
{
    std::vector<TableBlock> blocks;
    std::size_t next = 0;
    int pageIndex = 0;
    qreal top = firstTop;
    while (next < rows) {
        const qreal bottom = kPageHeight - kMargin - kFootHeight;
        const auto fit = static_cast<std::size_t>(std::max(0.0, (bottom - top) / kRowHeight - 1));
        // A block with fewer than three rows on the first page reads badly: start over on the next.
        if (fit >= 3 || pageIndex > 0) {
            // A list that fits in one block takes the page's whole width.
            if (pageIndex == 0 && rows <= fit) {
                blocks.push_back({pageIndex, kMargin, top, 0, rows, kContentWidth});
                break;
            }
            for (int side = 0; side < 2 && next < rows; ++side) {
                const std::size_t count = std::min(fit, rows - next);
                blocks.push_back({pageIndex, kMargin + side * (kBlockWidth + kBlockGap), top, next, count});
                next += count;
            }
        }
        ++pageIndex;
        top = kMargin;
    }
    return blocks;
}

// The key of the picture: each class's colour with its mark, and its word. A run that is
// not valid shows neither, and says so in place of the key.
void DrawLegend(Page& page, qreal y, bool valid)
{
    if (!valid) {
        page.setFont(7.5);
        page.painter().setPen(Qt::black);
        page.text(kMargin, y, kContentWidth, 4, kProtocolNoClassesCaption);
        return;
    }
    qreal x = kMargin;
    for (WellClass wellClass : {WellClass::Positive, WellClass::Negative, WellClass::Doubtful, WellClass::Control,
                                WellClass::NoData}) {
        QPainter& painter = page.painter();
        const QColor fill = WellFillColor(wellClass);
        painter.setPen(QPen(Qt::black, 0.15 * page.scale()));
        painter.setBrush(fill);
        painter.drawEllipse(page.rect(x, y, 4, 4));
        painter.setBrush(Qt::NoBrush);
        page.setFont(6.5, true);
        painter.setPen(qGray(fill.rgb()) < 160 ? Qt::white : Qt::black);
        page.text(x, y, 4, 4, ProtocolWellMark(wellClass, true), Qt::AlignHCenter);
        page.setFont(7.5);
        painter.setPen(Qt::black);
        page.text(x + 5, y, 30, 4, ResultWord(wellClass));
        x += 36;
    }
}

} // namespace

QRectF ProtocolPlateAreaMm(const ProtocolData& data)
{
    return {kMargin, PlanHead(data).plateTop, kPlateWidth, kPlateHeight};
}

void PaintProtocol(QPainter& painter, QPagedPaintDevice& device, const ProtocolData& data)
{
    Page page(painter, device);
    painter.setPen(Qt::black);
    const PageHead head = PlanHead(data);

    // The lab heads the page, above the title.
    qreal y = kMargin;
    if (!data.labName.empty()) {
        page.setFont(11, true);
        page.text(kMargin, y, kContentWidth, kLabNameLine, data.labName, Qt::AlignHCenter);
        y += kLabNameLine;
    }
    if (!data.labAddress.empty()) {
        page.setFont(9);
        page.text(kMargin, y, kContentWidth, kLabAddressLine, data.labAddress, Qt::AlignHCenter);
    }

    page.setFont(16, true);
    page.text(kMargin, head.titleTop, kContentWidth, 9, data.title, Qt::AlignHCenter);

    // The heading lines between the title and the plate's caption; the calculation's time
    // after the date when it is known.
    y = head.headingTop;
    std::vector<std::pair<std::string_view, const std::string*>> heading{{kProtocolKitCaption, &data.kitText},
                                                                         {kProtocolOperatorCaption, &data.operatorName},
                                                                         {kProtocolDateCaption, &data.date}};
    if (!data.calculatedAt.empty())
        heading.emplace_back(kProtocolCalculatedCaption, &data.calculatedAt);
    heading.emplace_back(kProtocolFileCaption, &data.fileName);
    heading.emplace_back(kProtocolDensitiesCaption, &data.densities);
    for (const auto& [caption, value] : heading) {
        page.setFont(10, true);
        page.text(kMargin, y, 48, kHeadingLine, caption);
        page.setFont(10);
        page.text(kMargin + 48, y, kContentWidth - 48, kHeadingLine, *value);
        y += kHeadingLine;
    }

    page.setFont(11, true);
    page.text(kMargin, head.plateTop - 7, kContentWidth, 6, kProtocolPlateCaption);
    page.setFont(10);
    const QRectF plateMm = ProtocolPlateAreaMm(data);
    DrawPlatePicture(painter, page.rect(plateMm.x(), plateMm.y(), plateMm.width(), plateMm.height()), data);
    y = plateMm.bottom() + 2;
    DrawLegend(page, y, data.valid);
    y += 7;

    if (!data.labels.empty()) {
        page.setFont(11, true);
        page.text(kMargin, y, kContentWidth, 6, kProtocolLabelsCaption);
        y += 6;
        page.setFont(9);
        // Two columns, filled down first.
        const std::size_t perColumn = (data.labels.size() + 1) / 2;
        for (std::size_t i = 0; i < data.labels.size(); ++i) {
            const qreal x = kMargin + (i < perColumn ? 0 : kContentWidth / 2);
            page.text(x, y + 4.5 * static_cast<qreal>(i % perColumn), kContentWidth / 2, 4.5, data.labels[i]);
        }
        y += 4.5 * static_cast<qreal>(perColumn) + 2;
    }

    if (!data.messages.empty()) {
        page.setFont(11, true);
        page.text(kMargin, y, kContentWidth, 6, kProtocolMessagesCaption);
        y += 6;
        page.setFont(9);
        for (const std::string& message : data.messages) {
            std::size_t begin = 0;
            while (begin <= message.size()) {
                const std::size_t end = std::min(message.find('\n', begin), message.size());
                page.text(kMargin, y, kContentWidth, 4.5, std::string_view(message).substr(begin, end - begin));
                y += 4.5;
                begin = end + 1;
            }
            y += 1;
        }
    }

    page.setFont(12, true);
    painter.setPen(data.valid ? QColor(0, 128, 0) : QColor(255, 0, 0));
    page.text(kMargin, y + 1, kContentWidth, 7, data.verdict);
    painter.setPen(Qt::black);
    y += 10;

    page.setFont(11, true);
    const std::vector<TableBlock> blocks = PlanTable(data.wells.size(), y + 6);
    const int pages = blocks.empty() ? 1 : blocks.back().page + 1;
    int current = 0;
    const auto pageNumber = [&] {
        if (pages == 1)
            return;
        page.setFont(7.5);
        page.painter().setPen(Qt::black);
        page.text(kMargin, kPageHeight - kMargin - 4.5, kContentWidth, 4.5,
                  std::to_string(current + 1) + "/" + std::to_string(pages), Qt::AlignRight);
    };
    const auto nextPage = [&] {
        pageNumber();
        device.newPage();
        ++current;
    };
    bool captioned = false;
    for (const TableBlock& block : blocks) {
        while (current < block.page)
            nextPage();
        if (!captioned) {
            page.setFont(11, true);
            page.text(kMargin, block.top - 6, kContentWidth, 6, kProtocolWellsCaption);
            captioned = true;
        }
        DrawTableBlock(page, block, data.wells);
    }
    while (current < pages - 1)
        nextPage();

    const qreal foot = kPageHeight - kMargin - kFootHeight + 2;
    page.setFont(10);
    page.text(kMargin, foot, kContentWidth, 6,
              std::string(kProtocolSignatureCaption) + ": ______________________________ / " + data.operatorName + " /");
    if (data.archiveLine) {
        // The run's hash is typed into verify-archive --expect: every digit as itself.
        page.setFont(7.5, false, true);
        page.text(kMargin, foot + 7, kContentWidth, 4.5, *data.archiveLine);
    }
    pageNumber();
}

QByteArray ProtocolPdf(const ProtocolData& data)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setResolution(600);
        writer.setTitle(Text(data.title));
        writer.setCreator(QStringLiteral("Quvo"));
        QPainter painter(&writer);
        PaintProtocol(painter, writer, data);
    }
    return bytes;
}

} // namespace quvo
