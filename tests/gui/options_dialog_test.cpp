// "Опции": where the run archive is. A file's path or a server's URI is kept between runs
// and takes the next record; a password never is; $QUVO_ARCHIVE wins and is only shown.

#include "tests/gui/archive_fixture.h"
#include "tests/gui/program_fixture.h"

#include "core/archive/archive_address.h"
#include "gui/archive_recorder.h"
#include "gui/archive_window.h"
#include "gui/calculation_panel.h"
#include "gui/options_dialog.h"
#include "gui/parameters_panel.h"
#include "gui/program_settings.h"
#include "platform/store/sqlite_run_store.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using quvo::gui::Dialogs;
using quvo::gui::ProgramSettings::archiveLocation;
using quvo::test::Component;

class OptionsDialogTest final : public QObject {
    Q_OBJECT

private:
    // Where the default archive's folder comes from (the test's folder has Latin letters only).
#ifdef Q_OS_WIN
    static constexpr const char* kDataHome = "LOCALAPPDATA";
#else
    static constexpr const char* kDataHome = "XDG_DATA_HOME";
#endif

private slots:
    void init()
    {
        m_data.emplace();
        // The default archive of these tests lies in a folder of their own, never the user's.
        qputenv(kDataHome, QDir::toNativeSeparators(m_data->path()).toLocal8Bit());
        m_program.start();
        QVERIFY(m_program.exposed());
        forgetFixtureArchive();
    }
    void cleanup()
    {
        m_program.stop();
        Dialogs::takeShown();
        qunsetenv(kDataHome);
        m_data.reset();
    }

    void keepsAFileOrAServer_data()
    {
        QTest::addColumn<QString>("typed"); // "DATA" stands for the test's data folder
        QTest::addColumn<QString>("kept");
        QTest::newRow("file") << "DATA/lab/archive.sqlite" << "DATA/lab/archive.sqlite";
        QTest::newRow("server") << "postgresql://quvo@db.lab/quvo" << "postgresql://quvo@db.lab/quvo";
        QTest::newRow("server, short scheme and options") << "postgres://quvo@db.lab:5433/quvo?sslmode=require"
                                                          << "postgres://quvo@db.lab:5433/quvo?sslmode=require";
        QTest::newRow("blanks around") << "  postgresql://db.lab/quvo " << "postgresql://db.lab/quvo";
        QTest::newRow("empty: the default file") << "" << "";
    }
    void keepsAFileOrAServer()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        typed.replace("DATA", m_data->path());
        kept.replace("DATA", m_data->path());
        quvo::gui::ProgramSettings::setArchiveLocation("/before/archive.sqlite");

        quvo::gui::OptionsDialog* dialog = openOptions();
        auto* field = Component<QLineEdit>(dialog, "ArchiveLocation");
        QCOMPARE(Component<QLabel>(dialog, "ArchiveLocationCaption")->text(), QStringLiteral("Архив:"));
        QCOMPARE(field->text(), QStringLiteral("/before/archive.sqlite"));
        QVERIFY(!field->isReadOnly());
        QVERIFY(!Component<QLabel>(dialog, "ArchiveLocationNote")->isVisible());
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        quvo::test::TypeText(field, typed);
        QTest::mouseClick(Component<QPushButton>(dialog, "OptionsAccept"), Qt::LeftButton);

        QVERIFY(!dialog->isVisible());
        QVERIFY(Dialogs::takeShown().isEmpty());
        QCOMPARE(archiveLocation(), kept);
        QCOMPARE(QDir::fromNativeSeparators(QString::fromStdString(quvo::gui::CurrentArchiveLocation())),
                 kept.isEmpty() ? m_data->filePath("Quvo/archive.sqlite") : kept);

        // Kept for the next run of the program, and shown there.
        m_program.restart();
        QVERIFY(m_program.exposed());
        forgetFixtureArchive();
        dialog = openOptions();
        QCOMPARE(Component<QLineEdit>(dialog, "ArchiveLocation")->text(), kept);
        QTest::mouseClick(Component<QPushButton>(dialog, "OptionsCancel"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(archiveLocation(), kept);
    }

    void refusesAPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("user:password@") << "postgresql://quvo:geheim@db.lab/quvo";
        QTest::newRow("password parameter") << "postgresql://quvo@db.lab/quvo?password=geheim";
        QTest::newRow("among other parameters") << "postgres://quvo@db.lab/quvo?sslmode=require&password=geheim";
    }
    void refusesAPassword()
    {
        QFETCH(QString, typed);
        quvo::gui::OptionsDialog* dialog = openOptions();
        auto* field = Component<QLineEdit>(dialog, "ArchiveLocation");
        quvo::test::TypeText(field, typed);
        QTest::mouseClick(Component<QPushButton>(dialog, "OptionsAccept"), Qt::LeftButton);

        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Dialogs::Shown::Message);
        QVERIFY2(shown[0].text.contains("~/.pgpass") && shown[0].text.contains("PGPASSFILE"), qPrintable(shown[0].text));
        // Still open, to be put right.
        QVERIFY(dialog->isVisible());
        QCOMPARE(field->text(), typed);
        QCOMPARE(archiveLocation(), QString());
        QSettings settings;
        for (const QString& key : settings.allKeys())
            QVERIFY2(!settings.value(key).toString().contains("geheim"), qPrintable(key));
        settings.sync();
        QFile file(settings.fileName());
        if (file.open(QIODevice::ReadOnly))
            QVERIFY(!file.readAll().contains("geheim"));

        // Without the password it is kept.
        field->setText(QString::fromStdString(quvo::ArchiveDisplayName(typed.toStdString())));
        QTest::mouseClick(Component<QPushButton>(dialog, "OptionsAccept"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QVERIFY(Dialogs::takeShown().isEmpty());
        QVERIFY(archiveLocation().startsWith("postgres"));
        QVERIFY(!archiveLocation().contains("geheim"));
    }

    void theEnvironmentWinsAndIsOnlyShown_data()
    {
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("shown");
        QTest::newRow("file") << "/srv/quvo/archive.sqlite" << "/srv/quvo/archive.sqlite";
        QTest::newRow("server with a password") << "postgresql://quvo:geheim@db.lab/quvo"
                                                << "postgresql://quvo@db.lab/quvo";
    }
    void theEnvironmentWinsAndIsOnlyShown()
    {
        QFETCH(QString, named);
        QFETCH(QString, shown);
        quvo::gui::ProgramSettings::setArchiveLocation("/chosen/archive.sqlite");
        qputenv("QUVO_ARCHIVE", named.toUtf8());

        quvo::gui::OptionsDialog* dialog = openOptions();
        auto* field = Component<QLineEdit>(dialog, "ArchiveLocation");
        QCOMPARE(field->text(), shown);
        QVERIFY(field->isReadOnly());
        auto* note = Component<QLabel>(dialog, "ArchiveLocationNote");
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("задан переменной QUVO_ARCHIVE"));
        quvo::test::TypeText(field, "x");
        QCOMPARE(field->text(), shown);
        QTest::mouseClick(Component<QPushButton>(dialog, "OptionsAccept"), Qt::LeftButton);

        QVERIFY(!dialog->isVisible());
        QVERIFY(Dialogs::takeShown().isEmpty());
        QCOMPARE(archiveLocation(), QStringLiteral("/chosen/archive.sqlite"));
        QCOMPARE(QString::fromStdString(quvo::gui::CurrentArchiveLocation()), named);
        qunsetenv("QUVO_ARCHIVE");
        QCOMPARE(QString::fromStdString(quvo::gui::CurrentArchiveLocation()), QStringLiteral("/chosen/archive.sqlite"));
    }

    // The next record goes to the archive chosen; one already asked for still goes to the
    // archive it was calculated for, and none is lost on the switch.
    void theChosenArchiveTakesTheNextRecord()
    {
        const QString first = m_data->filePath("first/archive.sqlite");
        const QString second = m_data->filePath("second/archive.sqlite");
        Component<QLineEdit>(m_program.frame()->parametersPanel(), "IspName")->setText("Иванов");
        auto* calculate = Component<QPushButton>(m_program.frame()->calculationPanel(), "Button1");

        choose(first);
        quvo::test::SetKit01Densities(m_program.frame()->document(), "0.9");
        QTest::mouseClick(calculate, Qt::LeftButton);
        choose(second); // at once: the first record may still be on its way
        quvo::test::SetKit01Densities(m_program.frame()->document(), "0.8");
        QTest::mouseClick(calculate, Qt::LeftButton);
        quvo::test::SetKit01Densities(m_program.frame()->document(), "0.7");
        QTest::mouseClick(calculate, Qt::LeftButton);

        QVERIFY(m_program.frame()->archiveRecorder().waitForRecords(std::chrono::seconds(60)));
        QTRY_COMPARE(m_program.frame()->statusBar()->currentMessage(), QStringLiteral("Сохранено в архиве: запуск 2"));
        QCOMPARE(quvo::SqliteRunStore(first.toStdString()).runs({}).size(), std::size_t{1});
        QCOMPARE(quvo::SqliteRunStore(second.toStdString()).runs({}).size(), std::size_t{2});
        QVERIFY(Dialogs::takeShown().isEmpty());

        // The archive's window reads the archive chosen now.
        Component<QAction>(m_program.frame(), "ArchiveAction")->trigger();
        auto* status = Component<QLabel>(m_program.frame()->archiveWindow(), "ArchiveStatus");
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("Прогонов: 2"), 60000);
        choose(first);
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("Прогонов: 1"), 60000);
    }

private:
    // The program fixture names the archive in $QUVO_ARCHIVE, which would win over "Опции".
    static void forgetFixtureArchive() { qunsetenv("QUVO_ARCHIVE"); }

    // "Настройки → Параметры", as the operator opens it.
    quvo::gui::OptionsDialog* openOptions() const
    {
        Component<QAction>(m_program.frame(), "N8")->trigger();
        quvo::gui::OptionsDialog* dialog = m_program.frame()->optionsDialog();
        if (!dialog->isVisible())
            qFatal("Опции did not open");
        return dialog;
    }

    void choose(const QString& location) const
    {
        quvo::gui::OptionsDialog* dialog = openOptions();
        Component<QLineEdit>(dialog, "ArchiveLocation")->setText(location);
        QTest::mouseClick(Component<QPushButton>(dialog, "OptionsAccept"), Qt::LeftButton);
    }

    std::optional<QTemporaryDir> m_data;
    quvo::test::Program m_program;
};

QTEST_MAIN(OptionsDialogTest)
#include "options_dialog_test.moc"
