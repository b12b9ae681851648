#pragma once

// The real program for a window test: the main window creates every other window, as at start-up.

#include "gui/main_window.h"
#include "gui/widgets/dialogs.h"

#include <QApplication>
#include <QLocale>
#include <QTest>

#include <memory>

namespace quvo::test {

class Program final {
public:
    // Message boxes and file dialogs are recorded, never shown; numbers use ".".
    void start()
    {
        QApplication::setApplicationName("Quvo");
        QLocale::setDefault(QLocale::c());
        gui::Dialogs::startRecording();
        m_frame = std::make_unique<gui::MainWindow>();
        m_frame->show();
        m_exposed = QTest::qWaitForWindowExposed(m_frame.get());
    }

    void stop() { m_frame.reset(); }

    bool exposed() const { return m_exposed; }
    gui::MainWindow* frame() const { return m_frame.get(); }

private:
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
