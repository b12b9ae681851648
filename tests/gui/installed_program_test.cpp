// The program from the folder it was installed into, as a lab uses it first: a project
// opened from a folder and file with Cyrillic names, "Расчет" into the run archive, the
// text report, the CSV table, the PDF protocol and the project saved again. On Windows the
// test is run from the installed folder (its Qt DLLs, plugins, fonts and quvo-cli.exe),
// and the files it leaves in $QUVO_SMOKE_OUT are compared with the Linux programs' there.

#include "tests/gui/program_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <optional>

using quvo::gui::Dialogs;
using quvo::test::Component;

class InstalledProgramTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString out = qEnvironmentVariable("QUVO_SMOKE_OUT");
        if (out.isEmpty()) {
            m_temporary = std::make_unique<QTemporaryDir>();
            out = m_temporary->path();
        }
        m_out = QDir(out);
        QVERIFY(m_out.mkpath(QStringLiteral("Проекты лаборатории")));
        m_project = m_out.filePath(QStringLiteral("Проекты лаборатории/проба №1.qdn"));
        QFile::remove(m_project);
        QVERIFY(QFile::copy(QStringLiteral(QUVO_TEST_DATA "/project_kit04_comma.qdn"), m_project));
        // The archive in a folder with a Cyrillic name too, as a lab's user folder would be.
        QVERIFY(m_out.mkpath(QStringLiteral("Архив")));
        const QString archive = m_out.filePath(QStringLiteral("Архив/archive.sqlite"));
#ifdef Q_OS_WIN
        // qputenv takes the ANSI code page there, which has no Cyrillic letters.
        _wputenv_s(L"QUVO_ARCHIVE", reinterpret_cast<const wchar_t*>(archive.utf16()));
#else
        qputenv("QUVO_ARCHIVE", archive.toUtf8());
#endif
        quvo::test::UseTestSettings();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        Dialogs::startRecording();
    }

    void opensCalculatesWritesAndRecords()
    {
        quvo::gui::MainWindow frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.commands().openProjectFile(m_project);
        QVERIFY(Dialogs::takeShown().isEmpty());
        QVERIFY(frame.workspace().parameters.kitText.starts_with("04"));

        QVERIFY(frame.commands().calculate());
        auto* status = Component<QStatusBar>(&frame, "StatusBar1");
        QTRY_COMPARE_WITH_TIMEOUT(status->currentMessage(), QStringLiteral("Сохранено в архиве: запуск 1"), 60000);

        QDir::setCurrent(m_out.path());
        frame.commands().writeReport();
        Dialogs::setNextFileName(m_out.filePath(QStringLiteral("проба №1.csv")));
        Component<QAction>(&frame, "ExportCsvAction")->trigger();
        Dialogs::setNextFileName(m_out.filePath(QStringLiteral("проба №1.pdf")));
        Component<QAction>(&frame, "ProtocolPdfAction")->trigger();
        // Written once the archive has said which run the plate is.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(m_out.filePath(QStringLiteral("проба №1.pdf"))).size() > 0, 60000);
        Dialogs::setNextFileName(m_out.filePath(QStringLiteral("проба №1 сохранена.qdn")));
        QVERIFY(frame.commands().saveProject());
        QVERIFY(Dialogs::takeShown().isEmpty());

        const QStringList reports = m_out.entryList({QStringLiteral("*.txt")}, QDir::Files);
        QCOMPARE(reports.size(), 1);
        for (const QString& written : {QStringLiteral("проба №1.csv"), QStringLiteral("проба №1.pdf"),
                                       QStringLiteral("проба №1 сохранена.qdn"), QStringLiteral("Архив/archive.sqlite")})
            QVERIFY2(QFileInfo(m_out.filePath(written)).size() > 0, qPrintable(written));
        QVERIFY(frame.close());
    }

private:
    std::unique_ptr<QTemporaryDir> m_temporary;
    QDir m_out;
    QString m_project;
};

QTEST_MAIN(InstalledProgramTest)
#include "installed_program_test.moc"
