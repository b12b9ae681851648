#include "gui/archive_recorder.h"

#include "core/archive/archive_address.h"
#include "core/archive/run_record.h"
#include "core/archive/run_wire.h"
#include "gui/program_settings.h"
#include "platform/locale/system_locale.h"
#include "platform/process/environment.h"
#include "platform/process/message_child.h"
#include "platform/store/archive_location.h"

#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <variant>

namespace quvo::gui {
namespace {

// One run to write, with how the operator names its plate and the archive named when it
// was calculated: a run never goes to an archive chosen after it.
struct Job {
    quvo::NewRun run;
    QString plate;
    std::string archive;
};
// The runs waiting in the outbox for a server archive, to be delivered.
struct Delivery {
    std::string archive;
};
// Whether runs wait for a server archive (from an earlier run of the program).
struct WaitingCheck {
    std::string archive;
};
// A window's call.
struct Call {
    std::string archive;
    ArchiveCall call;
};
using Task = std::variant<Job, Delivery, WaitingCheck, Call>;

QString PlateName(const quvo::Workspace& workspace, const QString& projectPath, const std::string& at)
{
    QString name = QString::fromStdString(workspace.layout.plateName);
    if (!projectPath.isEmpty())
        name += " (" + QFileInfo(projectPath).fileName() + ")";
    return name + QStringLiteral(", расчет ") + QString::fromStdString(at).replace('T', ' ');
}

// The archive named now; empty when there is no place for the default file, which the
// archive process then says when asked.
std::string ArchiveOrNone()
{
    try {
        return CurrentArchiveLocation();
    } catch (const quvo::ArchiveError&) {
        return {};
    }
}

} // namespace

std::string CurrentArchiveLocation()
{
    // UTF-8 as the platform layer takes names: qgetenv and QFile::encodeName would give
    // the ANSI code page on Windows.
    if (const auto named = quvo::EnvironmentVariable("QUVO_ARCHIVE"))
        return *named;
    if (const QString chosen = ProgramSettings::archiveLocation(); !chosen.isEmpty())
        return chosen.toStdString();
    return quvo::ArchivePath();
}

// The archive process and the thread that carries out the queued tasks in order. The
// process is started on first use, again after it failed, and again for another archive
// once the call before is answered; one call at a time goes to it.
struct ArchiveRecorder::Worker {
    explicit Worker(ArchiveRecorder& owner)
        : owner(owner)
        , current(quvo::MakeRunStoreClient(
              [this](const std::string& request) { return exchange(request, ArchiveOrNone()); }))
        , thread([this] { run(); })
    {
    }

    ~Worker()
    {
        {
            std::lock_guard lock(queueMutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    std::string exchange(const std::string& request, const std::string& archive)
    {
        std::lock_guard lock(childMutex);
        // Without a place for the default file this throws the reason.
        const std::string location = archive.empty() ? quvo::ArchivePath() : archive;
        try {
            if (child && childArchive != location)
                child.reset();
            if (!child) {
                // In its environment, not its arguments: a server's URI from $QUVO_ARCHIVE may
                // carry a password, and the arguments show in the process list.
                child = std::make_unique<quvo::MessageChild>("quvo-cli", std::vector<std::string>{"archive-serve"},
                                                             std::vector<std::pair<std::string, std::string>>{
                                                                 {"QUVO_ARCHIVE", location}});
                childArchive = location;
            }
            return child->exchange(request);
        } catch (const quvo::ChildProcessError& error) {
            child.reset();
            throw quvo::ArchiveError(std::string("Архив недоступен: ") + error.what());
        }
    }

    std::unique_ptr<quvo::RunStore> clientFor(std::string archive)
    {
        return quvo::MakeRunStoreClient(
            [this, archive = std::move(archive)](const std::string& request) { return exchange(request, archive); });
    }

    // Runs on the owner's thread later; the owner outlives this worker.
    template <typename Then>
    void post(Then then)
    {
        QMetaObject::invokeMethod(&owner, [owner = &owner, then = std::move(then)] { then(*owner); },
                                  Qt::QueuedConnection);
    }

    void run()
    {
        std::unique_lock lock(queueMutex);
        while (true) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            // On the way out the runs queued are still written; nobody waits for the rest.
            if (stopping)
                std::erase_if(queue, [](const Task& task) { return !std::holds_alternative<Job>(task); });
            if (queue.empty())
                return;
            Task task = std::move(queue.front());
            queue.pop_front();
            recording = std::holds_alternative<Job>(task);
            lock.unlock();
            std::visit([this](auto& work) { perform(work); }, task);
            lock.lock();
            recording = false;
            idle.notify_all();
        }
    }

    void perform(Job& job)
    {
        std::optional<quvo::RecordOutcome> outcome;
        QString failure;
        try {
            outcome = clientFor(job.archive)->record(job.run);
        } catch (const quvo::ArchiveError& error) {
            failure = QString::fromStdString(error.what());
        }
        {
            std::lock_guard lock(queueMutex);
            if (!outcome)
                failed.push_back(std::move(job));
            else if (outcome->waiting > 0)
                waitingAt.insert(job.archive);
            else
                waitingAt.erase(job.archive); // what waited went in before this run
        }
        post([outcome, failure](ArchiveRecorder& owner) {
            if (!outcome)
                emit owner.notRecorded(failure);
            else if (outcome->queued)
                emit owner.queued(outcome->waiting);
            else
                emit owner.recorded(outcome->run, outcome->added);
        });
    }

    void perform(Delivery& delivery)
    {
        try {
            const quvo::RunStore::Delivery done = clientFor(delivery.archive)->deliverWaiting();
            if (done.waiting == 0) {
                std::lock_guard lock(queueMutex);
                waitingAt.erase(delivery.archive);
            }
            if (done.delivered > 0)
                post([count = done.delivered](ArchiveRecorder& owner) { emit owner.delivered(count); });
        } catch (const quvo::ArchiveUnreachable&) {
            // Still out of reach: the runs keep waiting, as the status bar said.
        } catch (const quvo::ArchiveError& error) {
            post([reason = QString::fromStdString(error.what())](ArchiveRecorder& owner) {
                emit owner.notDelivered(reason);
            });
        }
    }

    void perform(WaitingCheck& check)
    {
        try {
            if (clientFor(check.archive)->waitingRuns() == 0)
                return;
        } catch (const quvo::ArchiveError&) {
            return;
        }
        {
            std::lock_guard lock(queueMutex);
            waitingAt.insert(check.archive);
        }
        post([](ArchiveRecorder& owner) { owner.m_retry.start(); });
        Delivery delivery{check.archive};
        perform(delivery);
    }

    void perform(Call& call)
    {
        ArchiveAnswer answer;
        try {
            answer = call.call(*clientFor(call.archive));
        } catch (const std::exception&) {
            // A call says its own failures; one that did not must not end this thread.
        }
        if (answer)
            post([answer = std::move(answer)](ArchiveRecorder&) { answer(); });
    }

    void push(Task task)
    {
        {
            std::lock_guard lock(queueMutex);
            queue.push_back(std::move(task));
        }
        wake.notify_all();
    }

    ArchiveRecorder& owner;
    std::mutex childMutex;
    std::unique_ptr<quvo::MessageChild> child;
    std::string childArchive;
    // Calls from the program's thread, on the archive named at each call.
    std::unique_ptr<quvo::RunStore> current;

    mutable std::mutex queueMutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Task> queue;
    std::deque<Job> failed;
    std::set<std::string> waitingAt; // server archives whose runs wait in the outbox
    bool recording = false; // a run is on its way to its archive
    bool stopping = false;

    std::thread thread; // last: starts once everything it uses is there
};

ArchiveRecorder::ArchiveRecorder(QObject* parent)
    : QObject(parent)
    , m_worker(std::make_unique<Worker>(*this))
{
    using namespace std::chrono_literals;
    m_retry.setInterval(30s);
    connect(&m_retry, &QTimer::timeout, this, &ArchiveRecorder::retry);
    const auto keepTrying = [this] {
        if (!m_retry.isActive())
            m_retry.start();
    };
    connect(this, &ArchiveRecorder::notRecorded, this, keepTrying);
    connect(this, &ArchiveRecorder::queued, this, keepTrying);
    checkWaiting();
}

ArchiveRecorder::~ArchiveRecorder() = default;

quvo::RunStore& ArchiveRecorder::store()
{
    return *m_worker->current;
}

void ArchiveRecorder::ask(ArchiveCall call)
{
    m_worker->push(Call{ArchiveOrNone(), std::move(call)});
}

void ArchiveRecorder::record(const quvo::Workspace& workspace, const quvo::CalcRun& run, const QString& projectPath,
                             const quvo::DensityProvenance& densities)
{
    quvo::RunOrigin origin;
    if (!projectPath.isEmpty())
        origin.file = QFileInfo(projectPath).fileName().toStdString();
    origin.at = quvo::ArchiveTime(quvo::CurrentLocalDateTime());
    origin.densities = densities;
    Job job{quvo::MakeNewRun(workspace, run, origin), PlateName(workspace, projectPath, origin.at), ArchiveOrNone()};
    {
        std::lock_guard lock(m_worker->queueMutex);
        // Runs that failed before go first, so that the archive keeps them in their order.
        while (!m_worker->failed.empty()) {
            m_worker->queue.push_back(std::move(m_worker->failed.front()));
            m_worker->failed.pop_front();
        }
        m_worker->queue.push_back(std::move(job));
    }
    m_worker->wake.notify_all();
}

bool ArchiveRecorder::waitForRecords(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_worker->queueMutex);
    // Only the records: closing the program need not wait for a window's query.
    return m_worker->idle.wait_for(lock, timeout, [this] {
        return !m_worker->recording && std::none_of(m_worker->queue.begin(), m_worker->queue.end(), [](const Task& task) {
            return std::holds_alternative<Job>(task);
        });
    });
}

QStringList ArchiveRecorder::unrecorded() const
{
    std::lock_guard lock(m_worker->queueMutex);
    QStringList plates;
    for (const Job& job : m_worker->failed)
        plates << job.plate;
    return plates;
}

void ArchiveRecorder::retryUnrecorded()
{
    {
        std::lock_guard lock(m_worker->queueMutex);
        for (Job& job : m_worker->failed)
            m_worker->queue.push_back(std::move(job));
        m_worker->failed.clear();
    }
    m_worker->wake.notify_all();
}

void ArchiveRecorder::retry()
{
    {
        std::lock_guard lock(m_worker->queueMutex);
        if (m_worker->failed.empty() && m_worker->waitingAt.empty()) {
            m_retry.stop();
            return;
        }
        for (const std::string& archive : m_worker->waitingAt) {
            const bool asked = std::any_of(m_worker->queue.begin(), m_worker->queue.end(), [&archive](const Task& task) {
                const auto* delivery = std::get_if<Delivery>(&task);
                return delivery && delivery->archive == archive;
            });
            if (!asked)
                m_worker->queue.push_back(Delivery{archive});
        }
    }
    retryUnrecorded();
}

void ArchiveRecorder::checkWaiting()
{
    const std::string archive = ArchiveOrNone();
    if (quvo::IsServerArchive(archive))
        m_worker->push(WaitingCheck{archive});
}

} // namespace quvo::gui
