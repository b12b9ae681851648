/*
 * Builds the quality-control window and keeps its chart in step with the kit, figure, material and
 * lot choices. Each change of a choice calls showChart. showChart takes a snapshot of the query,
 * hands the archive reading to ArchiveRequests and, when the answer arrives, fills the figure
 * names, the status line and the chart. A kit change, the refresh button and every showing of the
 * window first mark the kit's label texts as due, so that the next answer brings them too.
 * drawChart lists the rule-breaking points in the table and passes the chart to the view, and all
 * three exports read from the view.
 */
#include "gui/qc_window.h"

#include "core/kits/kit.h"
#include "core/qc/qc_output.h"
#include "drawing/levey_jennings_chart.h"
#include "gui/archive_requests.h"
#include "gui/widgets/decimal_separator.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/file_output.h"
#include "gui/widgets/qc_chart_view.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quvo::gui {

namespace {

// Formats a table value through ShortestNumber, using the locale's decimal separator.
QString Number(double value)
{
    return QString::fromStdString(quvo::ShortestNumber(value, LocaleDecimalSeparator()));
}

} // namespace

QcWindow::QcWindow(ArchiveAccess archive, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName("QcWindow");
    setWindowTitle(QStringLiteral("Контроль качества"));
    resize(980, 640);

    m_kit = new QComboBox(this);
    m_kit->setObjectName("QcKit");
    for (const quvo::Kit& kit : quvo::kKits)
        m_kit->addItem(QStringLiteral("Набор %1").arg(kit.number, 2, 10, QLatin1Char('0')), kit.number);
    m_figure = new QComboBox(this);
    m_figure->setObjectName("QcFigure");
    m_figure->setMinimumContentsLength(24);
    m_material = new QComboBox(this);
    m_material->setObjectName("QcMaterial");
    // This item has no data, so its currentData is invalid and query leaves the material unset,
    // which means any material.
    m_material->addItem(QStringLiteral("Любой материал"));
    m_material->addItem(QStringLiteral("Сыворотка"), QStringLiteral("serum"));
    m_material->addItem(QStringLiteral("Молоко"), QStringLiteral("milk"));
    m_lot = new QLineEdit(this);
    m_lot->setObjectName("QcLot");
    m_lot->setPlaceholderText(QStringLiteral("Серия набора"));
    m_lot->setClearButtonEnabled(true);

    m_view = new QcChartView(this);
    m_view->setObjectName("QcChart");
    m_violations = new QTableWidget(0, 5, this);
    m_violations->setObjectName("QcViolations");
    m_violations->setHorizontalHeaderLabels({QStringLiteral("Прогон"), QStringLiteral("Время"), QStringLiteral("Значение"),
                                             QStringLiteral("z"), QStringLiteral("Правила")});
    m_violations->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_violations->verticalHeader()->hide();
    m_violations->horizontalHeader()->setStretchLastSection(true);

    auto* pngButton = new QPushButton(QStringLiteral("PNG…"), this);
    pngButton->setObjectName("QcExportPng");
    auto* svgButton = new QPushButton(QStringLiteral("SVG…"), this);
    svgButton->setObjectName("QcExportSvg");
    // A build without Qt's SVG module cannot make one: it offers none.
    svgButton->setVisible(quvo::QcChartSvgAvailable());
    auto* csvButton = new QPushButton(QStringLiteral("CSV…"), this);
    csvButton->setObjectName("QcExportCsv");
    auto* refreshButton = new QPushButton(QStringLiteral("Обновить"), this);
    refreshButton->setObjectName("QcRefresh");
    m_status = new QLabel(this);
    m_status->setObjectName("QcStatus");
    m_status->setWordWrap(true);
    m_requests = new ArchiveRequests(std::move(archive), m_status, this);

    auto* choices = new QHBoxLayout;
    choices->addWidget(m_kit);
    choices->addWidget(m_figure, 1);
    choices->addWidget(m_material);
    choices->addWidget(m_lot);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_view);
    splitter->addWidget(m_violations);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(refreshButton);
    buttons->addWidget(new QLabel(QStringLiteral("Экспорт:"), this));
    buttons->addWidget(pngButton);
    buttons->addWidget(svgButton);
    buttons->addWidget(csvButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    // Only a kit change rereads the label texts, because the figure names belong to the kit. The
    // other choices only redraw.
    connect(m_kit, &QComboBox::currentIndexChanged, this, &QcWindow::refresh);
    connect(m_figure, &QComboBox::currentIndexChanged, this, &QcWindow::showChart);
    connect(m_material, &QComboBox::currentIndexChanged, this, &QcWindow::showChart);
    connect(m_lot, &QLineEdit::textChanged, this, &QcWindow::showChart);
    connect(refreshButton, &QPushButton::clicked, this, &QcWindow::refresh);
    connect(pngButton, &QPushButton::clicked, this, &QcWindow::exportPng);
    connect(svgButton, &QPushButton::clicked, this, &QcWindow::exportSvg);
    connect(csvButton, &QPushButton::clicked, this, &QcWindow::exportCsv);
}

const quvo::QcChart& QcWindow::chart() const
{
    return m_view->chart();
}

void QcWindow::showEvent(QShowEvent* event)
{
    // Each showing of the window rereads the archive, label texts included.
    refresh();
    QWidget::showEvent(event);
}

quvo::QcQuery QcWindow::query() const
{
    quvo::QcQuery query;
    query.kit = m_kit->currentData().toInt();
    // While the figure combo is still empty its data is invalid and reads as 0, so the first
    // figure is asked for. max keeps the index from going below 0.
    query.figure = static_cast<quvo::LabelId>(std::max(0, m_figure->currentData().toInt()));
    if (m_material->currentData().isValid())
        query.material = m_material->currentData().toString().toStdString();
    // A lot of only spaces counts as blank and does not filter.
    if (!m_lot->text().trimmed().isEmpty())
        query.lot = m_lot->text().trimmed().toStdString();
    return query;
}

void QcWindow::refresh()
{
    // The flag stays set until an answer actually brings the texts, so a superseded or failed
    // request leaves it for the next one.
    m_textsDue = true;
    showChart();
}

void QcWindow::showChart()
{
    struct View {
        std::optional<quvo::LabelTexts> texts;
        std::optional<quvo::QcChart> chart;
        QString error;
    };
    // A newer request supersedes this one, so it brings the texts too while they are due.
    m_requests->show(
        [current = query(), texts = m_textsDue](quvo::RunStore& store) {
            View view;
            if (texts) {
                try {
                    view.texts = quvo::LatestLabelTexts(store, current.kit);
                } catch (const quvo::ArchiveUnreachable&) {
                    throw; // the chart would wait as long again for the same answer
                } catch (const quvo::ArchiveError& error) {
                    // Empty texts still count as brought: the figures fall back to their default
                    // names and the texts stop being due. The error is kept for the status line.
                    view.texts = quvo::LabelTexts{};
                    view.error = QString::fromStdString(error.what());
                }
            }
            try {
                // A chart error leaves the chart empty and replaces any earlier error message with
                // its own.
                view.chart = quvo::ArchiveQcChart(store, current);
            } catch (const quvo::ArchiveError& error) {
                view.error = QString::fromStdString(error.what());
            }
            return view;
        },
        [this](View view) {
            if (view.texts) {
                m_textsDue = false;
                showFigures(*view.texts);
            }
            if (view.chart)
                m_requests->setStatus(QStringLiteral("Точек: %1").arg(view.chart->points.size()));
            else
                m_requests->setStatus(view.error);
            // An empty chart is drawn when none came back, so that old points and table rows do
            // not stay on show.
            drawChart(std::move(view.chart).value_or(quvo::QcChart{}));
        },
        [this](const QString& message) {
            // When the request itself fails, its message goes to the status line and the chart is
            // cleared.
            m_requests->setStatus(message);
            drawChart({});
        });
}

void QcWindow::showFigures(const quvo::LabelTexts& texts)
{
    m_texts = texts;
    // The operator picks a figure by the name the kit gives its label ("S+"), not by one
    // project's value; a label the kit leaves unnamed goes by its figure's name.
    const QSignalBlocker blocker(m_figure);
    // The ids are added in the same order each time, so keeping the index keeps the same figure
    // selected. An empty combo's -1 becomes 0.
    const int kept = std::max(0, m_figure->currentIndex());
    m_figure->clear();
    for (int id = 0; id < quvo::kLabelCount; ++id) {
        const auto name = quvo::LabelNameOfText(m_texts[static_cast<std::size_t>(id)]);
        // The item data is the label id, which query reads as the figure.
        m_figure->addItem(name ? QString::fromStdString(*name) : QString::fromUtf8(quvo::kLabelNames[static_cast<std::size_t>(id)]),
                          id);
    }
    m_figure->setCurrentIndex(kept);
}

void QcWindow::drawChart(quvo::QcChart chart)
{
    const quvo::QcQuery current = query();
    // The title comes from the current choices, not from the chart. The figure is a combo id from
    // 0 to kLabelCount - 1, or 0, so it indexes both kLabelNames and m_texts within their range.
    const std::string title = quvo::QcChartTitle(current.kit, quvo::kLabelNames[static_cast<std::size_t>(current.figure)],
                                                 m_texts[static_cast<std::size_t>(current.figure)], current.material,
                                                 current.lot);

    // The table is rebuilt from scratch and only points that carry at least one rule are listed.
    m_violations->setRowCount(0);
    for (const quvo::QcChartPoint& charted : chart.points) {
        if (charted.rules.empty())
            continue;
        QStringList rules;
        for (const std::string& rule : charted.rules)
            rules << QString::fromStdString(rule);
        const int row = m_violations->rowCount();
        m_violations->insertRow(row);
        // The 'T' between the date and the time becomes a space. The z column stays blank for a
        // point without a z value.
        const QString texts[] = {QString::number(charted.point.run),
                                 QString::fromStdString(charted.point.at).replace(QLatin1Char('T'), QLatin1Char(' ')),
                                 Number(charted.point.value), charted.z ? Number(*charted.z) : QString(),
                                 rules.join(QStringLiteral(" "))};
        for (int column = 0; column < 5; ++column)
            m_violations->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    // Column widths are fitted once all rows are in.
    m_violations->resizeColumnsToContents();
    m_view->setChart(std::move(chart), {QString::fromStdString(title), LocaleDecimalSeparator()});
}

std::optional<QString> QcWindow::saveName(const QString& filter)
{
    // An empty name means the dialog was cancelled, so the export does nothing.
    const QString chosen = Dialogs::saveFileName(this, filter);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

void QcWindow::exportPng()
{
    if (const auto name = saveName(QStringLiteral("PNG (*.png)"))) {
        // The export takes the chart and caption the view currently shows; it starts no new query.
        const QByteArray png = quvo::QcChartPng(chart(), m_view->caption());
        WriteFileOrShowError(this, *name, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    }
}

void QcWindow::exportSvg()
{
    if (const auto name = saveName(QStringLiteral("SVG (*.svg)"))) {
        const QByteArray svg = quvo::QcChartSvg(chart(), m_view->caption());
        WriteFileOrShowError(this, *name, std::string_view(svg.constData(), static_cast<std::size_t>(svg.size())));
    }
}

void QcWindow::exportCsv()
{
    if (const auto name = saveName(QStringLiteral("CSV (*.csv)")))
        WriteFileOrShowError(this, *name, quvo::QcChartCsv(chart(), LocaleDecimalSeparator()));
}

} // namespace quvo::gui
