#pragma once

// The real program for a window test: the main window creates every other window, as at start-up.

#include "gui/commands/project_commands.h"
#include "gui/document/project_document.h"
#include "gui/main_window.h"
#include "gui/report_window.h"
#include "gui/widgets/string_grid.h"
#include "gui/widgets/dialogs.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace quvo::test {

// Every "Расчет" goes into the run archive: a test's go into a fresh file of its own in a
// temporary folder, never into the user's. Returns the file's path.
inline QString UseTemporaryArchive()
{
    static QTemporaryDir folder;
    static int count = 0;
    const QString path = folder.filePath(QStringLiteral("archive-%1.sqlite").arg(++count));
    qputenv("QUVO_ARCHIVE", QFile::encodeName(path));
    return path;
}

// What the program remembers between runs goes, in a test, to a folder of this test
// program's own: never the user's settings, nor another test program's running beside it.
// Call before anything reads or writes settings.
inline void UseTestSettings()
{
    static QTemporaryDir folder;
    static const bool done = [] {
        QStandardPaths::setTestModeEnabled(true);
        // A file, not Windows' registry, which setPath cannot move: a test never touches
        // the settings of the user who runs it.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
        return true;
    }();
    (void)done;
    QApplication::setOrganizationName("Quvo");
    QApplication::setApplicationName("Quvo");
}

// Every test starts with nothing remembered.
inline void ForgetSettings()
{
    UseTestSettings();
    QSettings().clear();
}

class Program final {
public:
    // Message boxes and file dialogs are recorded, never shown; numbers use "."; nothing
    // is remembered from an earlier program.
    void start()
    {
        ForgetSettings();
        launch();
    }

    // A later run of the program: what the last one remembered stays.
    void restart()
    {
        stop();
        launch();
    }

    void stop() { m_frame.reset(); }

    bool exposed() const { return m_exposed; }
    gui::MainWindow* frame() const { return m_frame.get(); }
    // The run archive this program records into.
    const QString& archive() const { return m_archive; }

private:
    void launch()
    {
        UseTestSettings();
        QLocale::setDefault(QLocale::c());
        gui::Dialogs::startRecording();
        m_archive = UseTemporaryArchive();
        m_frame = std::make_unique<gui::MainWindow>();
        m_frame->show();
        m_exposed = QTest::qWaitForWindowExposed(m_frame.get());
    }

    QString m_archive;
    std::unique_ptr<gui::MainWindow> m_frame;
    bool m_exposed = false;
};

// A component of a window by its name; a test that names a missing one fails at once.
template <typename T>
T* Component(const QObject* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("No component %s in %s", name, qPrintable(window->objectName()));
    return found;
}

// Types the text key by key, Cyrillic included (QTest::keyClicks knows ASCII keys only).
inline void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar character : text) {
        if (character.unicode() < 0x80)
            QTest::keyClick(widget, character.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

} // namespace quvo::test
