/*
 * Lists the archive's runs, filtered, in a table, and sends the operator's actions on the selected
 * run to the archive. The constructor builds the filters, table, head label and buttons, and
 * connects each filter change to refresh. refresh sends one request through m_requests that reads
 * the matching runs and then the archive head. showRuns keeps the answer in m_runs, oldest first,
 * and fills the table newest first through runIndex. Exclude, include and open all start from
 * selectedRun and send their change through m_requests->act; exclude and include call refresh
 * after an answer or an error, so the table shows the new state.
 */
#include "gui/archive_window.h"

#include "core/archive/run_record.h"
#include "core/export/run_list_csv.h"
#include "core/kits/kit.h"
#include "gui/archive_requests.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/file_output.h"
#include "platform/locale/system_locale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quvo::gui {

namespace {

// The order must match the header labels set on the table and the texts array in showRuns;
// ColumnCount sizes both.
enum Column {
    RunColumn,
    TimeColumn,
    KitColumn,
    OperatorColumn,
    ValidColumn,
    SamplesColumn,
    DensitiesColumn,
    ExclusionColumn,
    ColumnCount
};

// An archive time (YYYY-MM-DDTHH:MM:SS) as the lab writes it: dd.MM.yyyy HH:mm.
QString LabTime(const std::string& at)
{
    // A text that does not parse as an ISO date-time, an empty one included, is shown as stored
    // rather than as a blank cell.
    const QDateTime time = QDateTime::fromString(QString::fromStdString(at), Qt::ISODate);
    return time.isValid() ? time.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString::fromStdString(at);
}

QString ExclusionText(const quvo::RunSummary& run)
{
    // A run without an exclusion leaves the column empty; otherwise it shows "time: reason" in the
    // lab's time format.
    if (!run.exclusion)
        return {};
    return LabTime(run.exclusion->at) + QStringLiteral(": ") + QString::fromStdString(run.exclusion->reason);
}

QString Joined(const std::vector<std::string>& names)
{
    // The names are joined with ", "; an empty vector gives an empty string.
    QStringList list;
    for (const std::string& name : names)
        list << QString::fromStdString(name);
    return list.join(QStringLiteral(", "));
}

// Where the run's densities came from, short enough for a column.
QString DensitiesText(const quvo::RunSummary& run)
{
    // A reader run lists its corrected wells only when there are any. Unknown, and any value the
    // switch does not name, fall through to "неизвестно".
    switch (run.densities) {
    case quvo::DensitySource::Reader:
        if (run.corrected.empty())
            return QStringLiteral("ридер");
        return QStringLiteral("ридер, исправлены: ") + Joined(run.corrected);
    case quvo::DensitySource::Typed: return QStringLiteral("вручную");
    case quvo::DensitySource::File: return QStringLiteral("из файла");
    case quvo::DensitySource::Unknown: break;
    }
    return QStringLiteral("неизвестно");
}

} // namespace

ArchiveWindow::ArchiveWindow(ArchiveAccess archive, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName("ArchiveWindow");
    setWindowTitle(QStringLiteral("Архив"));
    resize(820, 480);

    m_kit = new QComboBox(this);
    m_kit->setObjectName("ArchiveKit");
    // The first item carries no data, so filter() sets no kit for it. Each kit item carries
    // kit.number as data and shows it padded to two digits, so kit 3 reads "Набор 03".
    m_kit->addItem(QStringLiteral("Все наборы"));
    for (const quvo::Kit& kit : quvo::kKits)
        m_kit->addItem(QStringLiteral("Набор %1").arg(kit.number, 2, 10, QLatin1Char('0')), kit.number);
    m_sample = new QLineEdit(this);
    m_sample->setObjectName("ArchiveSample");
    m_sample->setPlaceholderText(QStringLiteral("Проба"));
    m_sample->setClearButtonEnabled(true);
    m_byDate = new QCheckBox(QStringLiteral("с"), this);
    m_byDate->setObjectName("ArchiveByDate");
    // The range starts at one month back to today, and both edits stay disabled until the date box
    // is checked.
    m_from = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    m_from->setObjectName("ArchiveFrom");
    m_to = new QDateEdit(QDate::currentDate(), this);
    m_to->setObjectName("ArchiveTo");
    for (QDateEdit* edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // A typed date counts once it is whole (Enter or leaving the field), not at every
        // digit: "1" on the way to "15" would query the archive and move the other date.
        edit->setKeyboardTracking(false);
        edit->setEnabled(false);
    }

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName("ArchiveRuns");
    m_table->setHorizontalHeaderLabels({QStringLiteral("Прогон"), QStringLiteral("Время"), QStringLiteral("Набор"),
                                        QStringLiteral("Оператор"), QStringLiteral("Достоверен"), QStringLiteral("Пробы"),
                                        QStringLiteral("Плотности"), QStringLiteral("Исключен из контроля")});
    // The table is read-only and selects single rows, so selectedRun has at most one current row
    // to turn into a run.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto* openButton = new QPushButton(QStringLiteral("Открыть как проект"), this);
    openButton->setObjectName("ArchiveOpenRun");
    auto* exportButton = new QPushButton(QStringLiteral("Экспорт CSV…"), this);
    exportButton->setObjectName("ArchiveExport");
    auto* excludeButton = new QPushButton(QStringLiteral("Исключить из контроля…"), this);
    excludeButton->setObjectName("ArchiveExcludeRun");
    auto* includeButton = new QPushButton(QStringLiteral("Вернуть в контроль…"), this);
    includeButton->setObjectName("ArchiveIncludeRun");
    auto* refreshButton = new QPushButton(QStringLiteral("Обновить"), this);
    refreshButton->setObjectName("ArchiveRefresh");
    m_status = new QLabel(this);
    m_status->setObjectName("ArchiveStatus");
    m_status->setWordWrap(true);
    // The request object writes the status label; showError also goes through it, so the request's
    // own messages and the window's share one line.
    m_requests = new ArchiveRequests(std::move(archive), m_status, this);
    // What an operator notes down to check later that no run was removed since.
    m_head = new QLabel(this);
    m_head->setObjectName("ArchiveHead");
    m_head->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* filters = new QHBoxLayout;
    filters->addWidget(m_kit);
    filters->addWidget(m_sample, 1);
    filters->addWidget(m_byDate);
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("по"), this));
    filters->addWidget(m_to);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(refreshButton);
    buttons->addWidget(exportButton);
    buttons->addWidget(excludeButton);
    buttons->addWidget(includeButton);
    buttons->addWidget(openButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_head);
    layout->addLayout(buttons);

    // Every filter control starts a new query as soon as it changes, and the date box also enables
    // the two date edits.
    connect(m_kit, &QComboBox::currentIndexChanged, this, &ArchiveWindow::refresh);
    connect(m_sample, &QLineEdit::textChanged, this, &ArchiveWindow::refresh);
    connect(m_byDate, &QCheckBox::toggled, this, [this](bool on) {
        m_from->setEnabled(on);
        m_to->setEnabled(on);
        refresh();
    });
    // "по" is never before "с": the date set last moves the other one with it.
    connect(m_from, &QDateEdit::dateChanged, this, [this](QDate from) {
        // Moving m_to here fires its own dateChanged handler. That handler leaves m_from alone,
        // since the two dates are now equal, and calls refresh itself, so one change can start two
        // queries.
        if (m_to->date() < from)
            m_to->setDate(from);
        refresh();
    });
    connect(m_to, &QDateEdit::dateChanged, this, [this](QDate to) {
        if (to < m_from->date())
            m_from->setDate(to);
        refresh();
    });
    connect(refreshButton, &QPushButton::clicked, this, &ArchiveWindow::refresh);
    connect(exportButton, &QPushButton::clicked, this, &ArchiveWindow::exportShownRuns);
    connect(openButton, &QPushButton::clicked, this, &ArchiveWindow::openSelectedRun);
    connect(excludeButton, &QPushButton::clicked, this, &ArchiveWindow::excludeSelectedRun);
    connect(includeButton, &QPushButton::clicked, this, &ArchiveWindow::includeSelectedRun);
    // The clicked cell's row and column are not passed on: openSelectedRun reads the table's
    // current row, which the click has just set.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &ArchiveWindow::openSelectedRun);
}

void ArchiveWindow::showEvent(QShowEvent* event)
{
    // Runs recorded since the window was last open belong in it.
    refresh();
    // The list is read again each time the window is shown.
    QWidget::showEvent(event);
}

quvo::RunFilter ArchiveWindow::filter() const
{
    quvo::RunFilter filter;
    // Only the kit items carry data, so "all kits" sets no kit.
    if (m_kit->currentData().isValid())
        filter.kit = m_kit->currentData().toInt();
    // A sample made only of spaces counts as no sample; any other sample is passed on trimmed.
    if (!m_sample->text().trimmed().isEmpty())
        filter.sample = m_sample->text().trimmed().toStdString();
    if (m_byDate->isChecked()) {
        // Dates go to the archive as ISO yyyy-MM-dd, and only while the date box is checked.
        filter.from = m_from->date().toString(Qt::ISODate).toStdString();
        filter.to = m_to->date().toString(Qt::ISODate).toStdString();
    }
    return filter;
}

void ArchiveWindow::showError(const QString& message)
{
    m_requests->setStatus(message);
}

std::size_t ArchiveWindow::runIndex(int row) const
{
    // Newest first on screen; m_runs stays oldest first, as listed and exported.
    return m_runs.size() - 1 - static_cast<std::size_t>(row);
}

void ArchiveWindow::refresh()
{
    // Carries both results from the store back to the answer callback in one value.
    struct Listing {
        std::vector<quvo::RunSummary> runs;
        std::optional<quvo::ArchiveHead> head;
        QString error; // the head's, when the runs were read
    };
    m_requests->show(
        [filter = filter()](quvo::RunStore& store) {
            // Only the head's read is caught here. A failing runs() leaves this lambda and ends
            // the request, while a failing head still lets the runs show, with its message in
            // place of the run count.
            Listing listing{store.runs(filter), std::nullopt, {}};
            try {
                listing.head = store.head();
            } catch (const quvo::ArchiveError& error) {
                listing.error = QString::fromStdString(error.what());
            }
            return listing;
        },
        [this](Listing listing) {
            const std::size_t count = listing.runs.size();
            showRuns(std::move(listing.runs), listing.head);
            // The count is taken before the runs are moved into showRuns.
            showError(listing.error.isEmpty() ? QStringLiteral("Прогонов: %1").arg(count) : listing.error);
        },
        [this](const QString& message) {
            // On failure the table is emptied, so rows from an earlier query never appear beside
            // the error.
            showRuns({}, std::nullopt);
            showError(message);
        });
}

void ArchiveWindow::showRuns(std::vector<quvo::RunSummary> runs, const std::optional<quvo::ArchiveHead>& head)
{
    m_runs = std::move(runs);
    // The head label is cleared first, so a head that could not be read leaves it blank; an empty
    // hash reads "нет".
    m_head->clear();
    if (head)
        m_head->setText(QStringLiteral("В архиве прогонов: %1; последняя запись цепочки: %2")
                            .arg(head->runs)
                            .arg(head->hash.empty() ? QStringLiteral("нет") : QString::fromStdString(head->hash)));
    // The row count is set to the new list's size first, then every cell of every row gets a new
    // item.
    m_table->setRowCount(static_cast<int>(m_runs.size()));
    for (int row = 0; row < static_cast<int>(m_runs.size()); ++row) {
        const quvo::RunSummary& run = m_runs[runIndex(row)];
        // The kit is shown with a leading zero, so kit 3 reads "03". The validity column also
        // notes an exclusion.
        const QString texts[ColumnCount] = {
            QString::number(run.run),
            LabTime(run.facts.at),
            QStringLiteral("0%1").arg(run.facts.kit),
            QString::fromStdString(run.facts.operatorName),
            (run.facts.valid ? QStringLiteral("да") : QStringLiteral("нет"))
                + (run.excluded ? QStringLiteral(" (исключен из контроля)") : QString()),
            Joined(run.facts.samples),
            DensitiesText(run),
            ExclusionText(run),
        };
        for (int column = 0; column < ColumnCount; ++column)
            m_table->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    m_table->resizeColumnsToContents();
}

std::optional<std::int64_t> ArchiveWindow::selectedRun()
{
    // currentRow is -1 with nothing selected; the upper bound also keeps runIndex from being
    // called with a row past m_runs.
    const int row = m_table->currentRow();
    if (row < 0 || row >= static_cast<int>(m_runs.size())) {
        Dialogs::message(this, QStringLiteral("Выберите прогон в таблице."));
        return std::nullopt;
    }
    return m_runs[runIndex(row)].run;
}

void ArchiveWindow::excludeSelectedRun()
{
    // Cancelling the reason dialog returns silently, and a reason of only spaces is refused with a
    // message. The time is taken when the operator confirms, not when the store runs the change.
    const auto id = selectedRun();
    if (!id)
        return;
    const auto reason = Dialogs::askText(this, QStringLiteral("Причина исключения прогона %1 из контроля качества:").arg(*id));
    if (!reason)
        return;
    if (reason->trimmed().isEmpty()) {
        Dialogs::message(this, QStringLiteral("Без причины прогон не исключается."));
        return;
    }
    m_requests->act(
        [run = *id, why = reason->trimmed().toStdString(), at = quvo::ArchiveTime(quvo::CurrentLocalDateTime())](
            quvo::RunStore& store) { return store.exclude(run, why, at); },
        [this, run = *id](quvo::ExcludeOutcome outcome) {
            // Only AlreadyExcluded gets a message; in every case the list is read again so the
            // table shows the archive's state.
            if (outcome == quvo::ExcludeOutcome::AlreadyExcluded)
                Dialogs::message(this, QStringLiteral("Прогон %1 уже исключен из контроля.").arg(run));
            refresh();
        },
        [this](const QString& message) {
            // After an error the list is also read again, since the archive may differ from what
            // the table shows.
            Dialogs::error(this, message);
            refresh();
        });
}

void ArchiveWindow::includeSelectedRun()
{
    // This mirrors excludeSelectedRun: the same cancel, blank-reason and time rules, with
    // store.include and NotExcluded as the reported outcome.
    const auto id = selectedRun();
    if (!id)
        return;
    const auto reason =
        Dialogs::askText(this, QStringLiteral("Причина возврата прогона %1 в контроль качества:").arg(*id));
    if (!reason)
        return;
    if (reason->trimmed().isEmpty()) {
        Dialogs::message(this, QStringLiteral("Без причины прогон не возвращается."));
        return;
    }
    m_requests->act(
        [run = *id, why = reason->trimmed().toStdString(), at = quvo::ArchiveTime(quvo::CurrentLocalDateTime())](
            quvo::RunStore& store) { return store.include(run, why, at); },
        [this, run = *id](quvo::IncludeOutcome outcome) {
            // NotExcluded is the one outcome reported to the operator; the refresh that follows
            // shows the run's current state.
            if (outcome == quvo::IncludeOutcome::NotExcluded)
                Dialogs::message(this, QStringLiteral("Прогон %1 не исключен из контроля.").arg(run));
            refresh();
        },
        [this](const QString& message) {
            Dialogs::error(this, message);
            refresh();
        });
}

void ArchiveWindow::openSelectedRun()
{
    const auto selected = selectedRun();
    if (!selected)
        return;
    // An empty answer means the archive has no run with this number, for example one that is no
    // longer there since the list was read; it goes to the status line.
    m_requests->act([run = *selected](quvo::RunStore& store) { return store.run(run); },
                    [this, run = *selected](std::optional<quvo::StoredRun> stored) {
                        if (!stored) {
                            showError(QStringLiteral("Прогона %1 нет в архиве.").arg(run));
                            return;
                        }
                        // The stored project bytes go out with the run number; this window opens
                        // nothing itself.
                        emit openRunRequested(QByteArray::fromStdString(stored->project), run);
                    },
                    [this](const QString& message) { Dialogs::error(this, message); });
}

void ArchiveWindow::exportShownRuns()
{
    // An empty name means the dialog was cancelled.
    const QString chosen = Dialogs::saveFileName(this, QStringLiteral("CSV (*.csv)"));
    if (chosen.isEmpty())
        return;
    // Exports m_runs, oldest first: the runs of the last answer shown, not of filters changed
    // since.
    WriteFileOrShowError(this, chosen, quvo::RunListCsv(m_runs));
}

} // namespace quvo::gui
