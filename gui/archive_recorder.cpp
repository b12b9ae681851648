#include "gui/archive_recorder.h"

#include "core/archive/run_record.h"
#include "core/archive/run_wire.h"
#include "core/calc/calc_json.h"
#include "core/project/project_file.h"
#include "platform/locale/system_locale.h"
#include "platform/process/message_child.h"
#include "platform/store/archive_location.h"

#include <QFileInfo>
#include <QPointer>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace quvo::gui {
namespace {

// One run to write, with how the operator names its plate.
struct Job {
    quvo::NewRun run;
    QString plate;
};

QString PlateName(const quvo::Workspace& workspace, const QString& projectPath, const std::string& at)
{
    QString name = QString::fromStdString(workspace.layout.plateName);
    if (!projectPath.isEmpty())
        name += " (" + QFileInfo(projectPath).fileName() + ")";
    return name + QStringLiteral(", расчет ") + QString::fromStdString(at).replace('T', ' ');
}

} // namespace

// The archive process and the thread that writes the queued runs. The process is started
// on first use and again after it failed; one call at a time goes to it.
struct ArchiveRecorder::Worker {
    explicit Worker(ArchiveRecorder& owner)
        : owner(owner)
        , client(quvo::MakeRunStoreClient([this](const std::string& request) { return exchange(request); }))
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

    std::string exchange(const std::string& request)
    {
        std::lock_guard lock(childMutex);
        try {
            if (!child)
                child = std::make_unique<quvo::MessageChild>(
                    "quvo-cli", std::vector<std::string>{"archive-serve", "--archive=" + quvo::ArchivePath()});
            return child->exchange(request);
        } catch (const quvo::ChildProcessError& error) {
            child.reset();
            throw quvo::ArchiveError(std::string("Архив недоступен: ") + error.what());
        }
    }

    void run()
    {
        std::unique_lock lock(queueMutex);
        while (true) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty())
                return;
            Job job = std::move(queue.front());
            queue.pop_front();
            busy = true;
            lock.unlock();
            std::optional<quvo::RecordOutcome> outcome;
            QString failure;
            try {
                outcome = client->record(job.run);
            } catch (const quvo::ArchiveError& error) {
                failure = QString::fromStdString(error.what());
            }
            lock.lock();
            busy = false;
            if (!outcome)
                failed.push_back(std::move(job));
            QMetaObject::invokeMethod(
                &owner,
                [owner = QPointer(&owner), outcome, failure] {
                    if (!owner)
                        return;
                    if (outcome)
                        emit owner->recorded(outcome->run, outcome->added);
                    else
                        emit owner->notRecorded(failure);
                },
                Qt::QueuedConnection);
            idle.notify_all();
        }
    }

    ArchiveRecorder& owner;
    std::mutex childMutex;
    std::unique_ptr<quvo::MessageChild> child;
    std::unique_ptr<quvo::RunStore> client;

    mutable std::mutex queueMutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> queue;
    std::deque<Job> failed;
    bool busy = false;
    bool stopping = false;

    std::thread thread; // last: starts once everything it uses is there
};

ArchiveRecorder::ArchiveRecorder(QObject* parent)
    : QObject(parent)
    , m_worker(std::make_unique<Worker>(*this))
{
    using namespace std::chrono_literals;
    m_retry.setInterval(30s);
    connect(&m_retry, &QTimer::timeout, this, &ArchiveRecorder::retryUnrecorded);
    connect(this, &ArchiveRecorder::notRecorded, this, [this] { m_retry.start(); });
}

ArchiveRecorder::~ArchiveRecorder() = default;

quvo::RunStore& ArchiveRecorder::store()
{
    return *m_worker->client;
}

void ArchiveRecorder::record(const quvo::Workspace& workspace, const quvo::CalcRun& run, const QString& projectPath,
                             const quvo::DensityProvenance& densities)
{
    quvo::RunOrigin origin;
    if (!projectPath.isEmpty())
        origin.file = QFileInfo(projectPath).fileName().toStdString();
    origin.at = quvo::ArchiveTime(quvo::CurrentLocalDateTime());
    origin.densities = densities;
    Job job{quvo::MakeNewRun(workspace, run, origin), PlateName(workspace, projectPath, origin.at)};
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
    return m_worker->idle.wait_for(lock, timeout, [this] { return m_worker->queue.empty() && !m_worker->busy; });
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
        if (m_worker->failed.empty()) {
            m_retry.stop();
            return;
        }
        for (Job& job : m_worker->failed)
            m_worker->queue.push_back(std::move(job));
        m_worker->failed.clear();
    }
    m_worker->wake.notify_all();
}

std::optional<quvo::ArchiveStamp> ArchiveRecorder::stamp(const quvo::Workspace& workspace, const quvo::CalcRun& run)
{
    using namespace std::chrono_literals;
    // A record of this plate may still be on its way: the protocol names its run.
    waitForRecords(30s);
    try {
        const auto stored = store().findByContent(quvo::SaveProjectFile(workspace),
                                                  quvo::CalcJsonText(workspace.parameters.kitText, run, workspace.calculation));
        if (!stored)
            return std::nullopt;
        return quvo::ArchiveStamp{std::to_string(stored->summary.run), stored->hash, stored->summary.facts.at};
    } catch (const quvo::ArchiveError&) {
        return std::nullopt;
    }
}

} // namespace quvo::gui
