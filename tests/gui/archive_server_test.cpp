// The run archive on a server that cannot be reached: a "Расчет" waits in this
// workstation's outbox, the status bar says so and closing asks nothing; a server that
// takes the connection and never answers freezes no window. The address never shows in a
// command line. (What a real server answers is tested with quvo-cli.)

#include "tests/gui/archive_fixture.h"
#include "tests/gui/program_fixture.h"

#include "gui/archive_recorder.h"
#include "gui/calculation_panel.h"
#include "gui/options_dialog.h"
#include "gui/parameters_panel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using quvo::gui::Dialogs;
using quvo::test::Component;

namespace {

const QString kAsking = QStringLiteral("Запрос к архиву…");

// A TCP server on the loopback that takes every connection and never says a word: a
// database server that hangs.
class SilentServer final {
public:
    SilentServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_socket, 16) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            qFatal("No listening socket for the silent server");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~SilentServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_socket);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return m_port; }
    int accepted() const { return m_accepted; }

private:
    void serve()
    {
        std::vector<int> held;
        while (!m_stop) {
            pollfd waiting{m_socket, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int connection = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                held.push_back(connection);
                ++m_accepted;
            }
        }
        for (const int connection : held)
            ::close(connection);
    }

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_accepted = 0;
    std::thread m_thread;
};

// The command lines of this process's children, as the process list shows them.
QStringList ChildCommandLines()
{
    const QByteArray self = QByteArray::number(::getpid());
    QStringList lines;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks, so the fields count from its ")".
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields[1] != self)
            continue;
        QFile commandLine("/proc/" + entry + "/cmdline");
        if (commandLine.open(QIODevice::ReadOnly))
            lines << QString::fromLocal8Bit(commandLine.readAll().replace('\0', ' '));
    }
    return lines;
}

} // namespace

class ArchiveServerTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_data.emplace();
        // The outbox lies beside the default archive: in the test's own folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data->path()));
        m_program.start();
        QVERIFY(m_program.exposed());
        Component<QLineEdit>(m_program.frame()->parametersPanel(), "IspName")->setText("Иванов");
    }
    void cleanup()
    {
        m_program.stop();
        Dialogs::takeShown();
        qunsetenv("XDG_DATA_HOME");
        m_data.reset();
    }

    void unreachableServerQueuesTheRuns_data()
    {
        QTest::addColumn<bool>("chosen"); // in "Опции"; else named by $QUVO_ARCHIVE
        QTest::addColumn<QString>("archive");
        // Nothing listens on port 1: the connection is refused at once.
        QTest::newRow("chosen in Опции") << true << "postgresql://quvo@127.0.0.1:1/quvo";
        QTest::newRow("$QUVO_ARCHIVE with a password") << false << "postgresql://quvo:geheim@127.0.0.1:1/quvo";
    }
    void unreachableServerQueuesTheRuns()
    {
        QFETCH(bool, chosen);
        QFETCH(QString, archive);
        if (chosen) {
            qunsetenv("QUVO_ARCHIVE");
            Component<QAction>(m_program.frame(), "N8")->trigger();
            quvo::gui::OptionsDialog* options = m_program.frame()->optionsDialog();
            Component<QLineEdit>(options, "ArchiveLocation")->setText(archive);
            QTest::mouseClick(Component<QPushButton>(options, "OptionsAccept"), Qt::LeftButton);
            QVERIFY(!options->isVisible());
        } else {
            qputenv("QUVO_ARCHIVE", archive.toUtf8());
        }
        auto* calculate = Component<QPushButton>(m_program.frame()->calculationPanel(), "Button1");
        const QStatusBar* status = m_program.frame()->statusBar();

        quvo::test::SetKit01Densities(m_program.frame()->document(), "0.9");
        QTest::mouseClick(calculate, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(status->currentMessage(), QStringLiteral("нет связи с архивом: 1 в очереди"), 60000);
        quvo::test::SetKit01Densities(m_program.frame()->document(), "0.8");
        QTest::mouseClick(calculate, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(status->currentMessage(), QStringLiteral("нет связи с архивом: 2 в очереди"), 60000);
        QVERIFY(QFile::exists(m_data->filePath("Quvo/outbox.sqlite")));
        QVERIFY(Dialogs::takeShown().isEmpty());

        // The archive process has the address in its environment: no command line shows it.
        const QStringList children = ChildCommandLines();
        QVERIFY2(std::any_of(children.begin(), children.end(),
                             [](const QString& line) { return line.contains("archive-serve"); }),
                 qPrintable(children.join('\n')));
        for (const QString& line : children)
            QVERIFY2(!line.contains("127.0.0.1") && !line.contains("geheim"), qPrintable(line));

        // Kept, not lost: closing asks nothing about them.
        QVERIFY(m_program.frame()->archiveRecorder().unrecorded().isEmpty());
        m_program.frame()->document().markSaved({});
        QVERIFY(m_program.frame()->close());
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void aServerThatNeverAnswersFreezesNoWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<QString>("status");
        QTest::newRow("Архив") << "ArchiveAction" << "ArchiveWindow" << "ArchiveRefresh" << "ArchiveStatus";
        QTest::newRow("Контроль качества") << "QcAction" << "QcWindow" << "QcRefresh" << "QcStatus";
    }
    void aServerThatNeverAnswersFreezesNoWindow()
    {
        QFETCH(QString, action);
        QFETCH(QString, window);
        QFETCH(QString, refresh);
        QFETCH(QString, status);
        SilentServer server;
        // libpq gives up connecting after 5 s unless told; 2 s, its least, keeps the test short.
        const QString archive = QStringLiteral("postgresql://quvo@127.0.0.1:%1/quvo?connect_timeout=2").arg(server.port());
        qputenv("QUVO_ARCHIVE", archive.toUtf8());
        const QLabel* statusLine = nullptr;
        int ticksWhileAsking = 0;
        QTimer ticker;
        ticker.setInterval(10);
        connect(&ticker, &QTimer::timeout, this, [&] {
            if (statusLine && statusLine->text() == kAsking)
                ++ticksWhileAsking;
        });
        ticker.start();

        Component<QAction>(m_program.frame(), action.toLatin1().constData())->trigger();
        auto* shown = Component<QWidget>(m_program.frame(), window.toLatin1().constData());
        QVERIFY(shown->isVisible());
        statusLine = Component<QLabel>(shown, status.toLatin1().constData());
        // Asked and not answered, yet the window is on show and says it waits.
        QCOMPARE(statusLine->text(), kAsking);
        QTest::mouseClick(Component<QPushButton>(shown, refresh.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(statusLine->text(), kAsking);
        // The rest of the program answers meanwhile.
        auto* name = Component<QLineEdit>(m_program.frame()->parametersPanel(), "IspName");
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClick(name, Qt::Key_End);
        quvo::test::TypeText(name, " А.");
        QCOMPARE(name->text(), QStringLiteral("Иванов А."));
        QCOMPARE(statusLine->text(), kAsking);

        QTRY_VERIFY_WITH_TIMEOUT(statusLine->text() != kAsking, 120000);
        const QString expected = QStringLiteral("Нет связи с архивом postgresql://quvo@127.0.0.1:%1/quvo").arg(server.port());
        QVERIFY2(statusLine->text().startsWith(expected), qPrintable(statusLine->text()));
        QVERIFY(ticksWhileAsking > 0);
        QVERIFY(server.accepted() > 0);
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    // The protocol asks the archive which run the plate is; a server that never answers
    // holds up neither the windows nor the protocol, which then goes without the run.
    void protocolWaitsForNoServer()
    {
        SilentServer server;
        qputenv("QUVO_ARCHIVE", QStringLiteral("postgresql://quvo@127.0.0.1:%1/quvo?connect_timeout=2")
                                    .arg(server.port())
                                    .toUtf8());
        quvo::test::SetKit01Densities(m_program.frame()->document(), "0.9");
        const QString protocol = m_data->filePath("протокол.pdf");
        Dialogs::setNextFileName(protocol);
        const QStatusBar* status = m_program.frame()->statusBar();

        Component<QAction>(m_program.frame(), "ProtocolPdfAction")->trigger();

        QCOMPARE(status->currentMessage(), kAsking);
        QVERIFY(!QFile::exists(protocol));
        auto* name = Component<QLineEdit>(m_program.frame()->parametersPanel(), "IspName");
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClick(name, Qt::Key_End);
        quvo::test::TypeText(name, " А.");
        QCOMPARE(name->text(), QStringLiteral("Иванов А."));
        QVERIFY(!QFile::exists(protocol));

        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(protocol).size() > 0, 120000);
        QCOMPARE(status->currentMessage(), QStringLiteral("Протокол записан: ") + QDir::toNativeSeparators(protocol));
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {protocol, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        // The plate as it was asked for: the name typed while waiting is not on it.
        QVERIFY2(text.contains(QStringLiteral("Иванов")) && !text.contains(QStringLiteral("Иванов А.")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Архив: запуск")), qPrintable(text));
        QVERIFY(server.accepted() > 0);
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

private:
    std::optional<QTemporaryDir> m_data;
    quvo::test::Program m_program;
};

QTEST_MAIN(ArchiveServerTest)
#include "archive_server_test.moc"
