#include "gui/archive_requests.h"

#include <QLabel>
#include <QPointer>

namespace quvo::gui {

ArchiveRequests::ArchiveRequests(ArchiveAccess access, QLabel* status, QObject* parent)
    : QObject(parent)
    , m_access(std::move(access))
    , m_status(status)
{
}

void ArchiveRequests::setStatus(const QString& text)
{
    m_text = text;
    showStatus();
}

void ArchiveRequests::showStatus()
{
    m_status->setText(m_pending > 0 ? kWaiting : m_text);
}

void ArchiveRequests::submit(Work work, bool superseding)
{
    // Tickets start at 1: 0 marks a request nothing supersedes.
    const quint64 ticket = superseding ? ++*m_newest : 0;
    const auto current = [newest = m_newest, ticket] { return ticket == 0 || *newest == ticket; };
    ++m_pending;
    showStatus();
    m_access([work = std::move(work), current, self = QPointer(this)](quvo::RunStore& store) -> ArchiveAnswer {
        std::function<void()> outcome;
        if (current())
            outcome = work(store);
        return [self, current, outcome = std::move(outcome)] {
            if (self)
                self->finish(current() ? outcome : nullptr);
        };
    });
}

void ArchiveRequests::finish(const std::function<void()>& outcome)
{
    // Counted until the outcome is applied: a request it makes keeps the status line waiting.
    if (outcome)
        outcome();
    --m_pending;
    showStatus();
}

} // namespace quvo::gui
