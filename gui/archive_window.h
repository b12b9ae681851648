#pragma once

#include "gui/archive_access.h"

#include <QByteArray>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace quvo::gui {

class ArchiveRequests;

// "Архив": the archived runs in a table, newest first, filtered by kit, sample and days; a
// run opens as a copy of its project, and the runs on show leave as a CSV table (oldest
// first, as `quvo-cli runs` lists them). Below the table the archive's run count and head
// hash, for the operator to note down. Every query runs on the archive's thread; the status
// line says "Запрос к архиву…" until its answer is on show.
class ArchiveWindow final : public QWidget {
    Q_OBJECT

public:
    explicit ArchiveWindow(ArchiveAccess archive, QWidget* parent = nullptr);

    // Oldest first, as exported; the table shows them the other way round.
    const std::vector<quvo::RunSummary>& shownRuns() const { return m_runs; }

public slots:
    // Reads the runs again as the filters select them.
    void refresh();
    // The selected run's project, asked of the main window through openRunRequested.
    void openSelectedRun();
    void exportShownRuns();
    // Takes the selected run out of quality control, with the reason the operator gives; it
    // stays in the archive and its chain.
    void excludeSelectedRun();
    // Withdraws the selected run's exclusion, with the operator's reason: a new entry of
    // the chain; the exclusion stays in it.
    void includeSelectedRun();

signals:
    // The stored project bytes of a run, to be shown as a new, unsaved project.
    void openRunRequested(const QByteArray& project, qint64 run);

protected:
    void showEvent(QShowEvent* event) override;

private:
    quvo::RunFilter filter() const;
    // The run of the selected row; none (and a message) without a selection.
    std::optional<std::int64_t> selectedRun();
    // The run in m_runs that a table row shows.
    std::size_t runIndex(int row) const;
    void showError(const QString& message);
    // The runs listed and the chain's head (none when it could not be read).
    void showRuns(std::vector<quvo::RunSummary> runs, const std::optional<quvo::ArchiveHead>& head);

    ArchiveRequests* m_requests = nullptr;
    QComboBox* m_kit = nullptr;
    QLineEdit* m_sample = nullptr;
    QCheckBox* m_byDate = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_head = nullptr;
    std::vector<quvo::RunSummary> m_runs;
};

} // namespace quvo::gui
