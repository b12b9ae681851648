#pragma once

#include "gui/archive_access.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

class QLabel;

namespace quvo::gui {

// A window's requests to the run archive. Each is made on the archive's thread, so that a
// server that is slow or out of reach (five seconds to give up connecting, or no answer at
// all) never freezes the program, and its answer is applied on the window's thread when it
// comes. While any is on its way the window's status line says so; then it shows what the
// answers set.
class ArchiveRequests final : public QObject {
    Q_OBJECT

public:
    static inline const QString kWaiting = QStringLiteral("Запрос к архиву…");

    using Failure = std::function<void(const QString& message)>;

    ArchiveRequests(ArchiveAccess access, QLabel* status, QObject* parent);

    // A read for what the window shows; `apply` gets what `read` returned (on the archive's
    // thread, from the store), `fail` the message of what it threw (an ArchiveError). A newer read supersedes
    // it: its answer is dropped, and it is not made at all when the newer one came before
    // it started.
    template <typename Read, typename Apply>
    void show(Read read, Apply apply, Failure fail)
    {
        submit(Answered(std::move(read), std::move(apply), std::move(fail)), true);
    }

    // What the operator asked done (exclude a run, open one): always made and answered.
    template <typename Call, typename Apply>
    void act(Call call, Apply apply, Failure fail)
    {
        submit(Answered(std::move(call), std::move(apply), std::move(fail)), false);
    }

    // The status line's text once nothing is on its way.
    void setStatus(const QString& text);
    bool busy() const { return m_pending > 0; }

private:
    // Made on the archive's thread; what it returns applies the outcome on this one.
    using Work = std::function<std::function<void()>(quvo::RunStore&)>;

    template <typename Read, typename Apply>
    static Work Answered(Read read, Apply apply, Failure fail)
    {
        return [read = std::move(read), apply = std::move(apply),
                fail = std::move(fail)](quvo::RunStore& store) -> std::function<void()> {
            try {
                auto result = std::make_shared<decltype(read(store))>(read(store));
                return [apply, result] { apply(std::move(*result)); };
            } catch (const std::exception& error) {
                // ArchiveError as a rule; anything else must not leave the window waiting.
                return [fail, message = QString::fromStdString(error.what())] { fail(message); };
            }
        };
    }

    void submit(Work work, bool superseding);
    void finish(const std::function<void()>& outcome);
    void showStatus();

    ArchiveAccess m_access;
    QLabel* m_status;
    QString m_text;
    int m_pending = 0;
    // The newest read's ticket; read on the archive's thread too.
    std::shared_ptr<std::atomic<quint64>> m_newest = std::make_shared<std::atomic<quint64>>(0);
};

} // namespace quvo::gui
