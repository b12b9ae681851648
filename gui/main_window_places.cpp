// The frame's keyboard focus, its status-bar file field and the places of its windows
// from one run to the next.

#include "gui/main_window.h"

#include "gui/commands/project_commands.h"
#include "gui/document/project_document.h"
#include "gui/lab_dialog.h"
#include "gui/program_settings.h"
#include "gui/user_guide_window.h"

#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QKeyEvent>
#include <QShowEvent>
#include <QStatusBar>

#include <utility>

namespace quvo::gui {
namespace {

// The first control of a child window the Tab key would reach.
QWidget* FirstControl(QWidget* panel)
{
    // Walks the focus chain onward from the panel and returns the first descendant that takes Tab
    // focus, is visible within the panel and is enabled. If the chain comes round to the panel
    // again without one, it returns nullptr, and the caller then leaves focus where activating the
    // child put it.
    QWidget* widget = panel;
    do {
        widget = widget->nextInFocusChain();
        if (panel->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(panel)
            && widget->isEnabled())
            return widget;
    } while (widget != panel);
    return nullptr;
}

} // namespace

// The file field follows the document. The modified flag is kept in m_modified because only
// modifiedChanged carries it, while the other three signals only redraw the text. The flag is read
// once from hasUnsavedChanges before the first drawing, so the field is right before any signal
// arrives.
void MainWindow::createFileField()
{
    m_fileField = new QLabel(this);
    m_fileField->setObjectName("ProjectFileField");
    statusBar()->addPermanentWidget(m_fileField);
    const auto show = [this] { showProjectFile(); };
    connect(m_document, &ProjectDocument::modifiedChanged, this, [this](bool modified) {
        m_modified = modified;
        showProjectFile();
    });
    connect(m_document, &ProjectDocument::replaced, this, show);
    connect(m_document, &ProjectDocument::calculationChanged, this, show);
    connect(m_commands, &ProjectCommands::projectFileUsed, this, show);
    m_modified = m_document->hasUnsavedChanges();
    showProjectFile();
}

// For example, "/data/run1.quvo" with changes shows "run1.quvo — изменён", and an empty path
// unchanged shows "Новый проект".
void MainWindow::showProjectFile()
{
    const QString& path = m_document->path();
    QString text = path.isEmpty() ? QStringLiteral("Новый проект") : QFileInfo(path).fileName();
    if (m_modified)
        text += QStringLiteral(" — изменён");
    m_fileField->setText(text);
}

void MainWindow::showEvent(QShowEvent* event)
{
    // The base class runs first. std::exchange then returns the old flag and sets it, so only the
    // first show moves focus to the parameters, and later shows leave it where the operator put
    // it.
    QMainWindow::showEvent(event);
    // The operator's name is the first thing typed.
    if (!std::exchange(m_focusedAtStart, true))
        focusParameters();
}

void MainWindow::focusChild(QMdiSubWindow* frame)
{
    // A minimised frame is brought back first, so the control focused below can be seen.
    if (frame->isMinimized())
        frame->showNormal();
    m_clientArea->setActiveSubWindow(frame);
    if (QWidget* first = FirstControl(frame->widget()))
        first->setFocus(Qt::ShortcutFocusReason);
}

// Returns true only for Ctrl+Tab, Ctrl+Shift+Tab or Ctrl+Backtab aimed at a widget of this frame
// while at least one child exists. True tells the caller the key has been used. Any other key, or
// a widget in another window, returns false untouched.
bool MainWindow::cycleChildren(QObject* receiver, const QKeyEvent& key)
{
    const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
    if (!tab || !(key.modifiers() & Qt::ControlModifier))
        return false;
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || widget->window() != this)
        return false;
    const QList<QMdiSubWindow*> children = m_clientArea->subWindowList(QMdiArea::CreationOrder);
    if (children.isEmpty())
        return false;
    // Backtab or Shift steps back one child in creation order; plain Ctrl+Tab steps forward.
    const int step = key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ShiftModifier) ? -1 : 1;
    const int at = static_cast<int>(children.indexOf(m_clientArea->activeSubWindow()));
    const int count = static_cast<int>(children.size());
    // The modulo wraps both ways. With three children, stepping back from 0 gives (-1 % 3 + 3) % 3
    // = 2, and stepping on from 2 gives 0. With no active child (at = -1) the first child is
    // taken.
    focusChild(children[((at < 0 ? 0 : at + step) % count + count) % count]);
    return true;
}

void MainWindow::focusParameters()
{
    focusChild(m_parametersFrame);
}

void MainWindow::focusPlateLayout()
{
    focusChild(m_plateLayoutFrame);
}

void MainWindow::focusCalculation()
{
    focusChild(m_calculationFrame);
}

void MainWindow::showLab()
{
    // exec is modal and returns only when the lab dialog closes.
    m_lab->exec();
}

void MainWindow::showUserGuide()
{
    // Raising and activating as well brings an already open guide to the front instead of leaving
    // it behind the frame.
    m_guide->show();
    m_guide->raise();
    m_guide->activateWindow();
}

void MainWindow::restorePlaces()
{
    const QByteArray geometry = ProgramSettings::windowGeometry();
    // An empty geometry means nothing was saved yet, so the frame keeps its default size.
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    for (QMdiSubWindow* frame : {m_parametersFrame, m_plateLayoutFrame, m_calculationFrame}) {
        // Places are keyed by the frames' object names. A frame with no stored place keeps where
        // it was laid out, and only the top-left is used, so the frame keeps its size.
        const auto place = ProgramSettings::childPlace(frame->objectName());
        if (!place)
            continue;
        frame->move(place->geometry.topLeft());
        if (place->minimized)
            frame->showMinimized();
    }
}

void MainWindow::savePlaces() const
{
    ProgramSettings::setWindowGeometry(saveGeometry());
    for (const QMdiSubWindow* frame : {m_parametersFrame, m_plateLayoutFrame, m_calculationFrame}) {
        // A minimised frame's geometry is its icon's, so the place stored before is kept. If none
        // was stored, the current geometry is written instead.
        ProgramSettings::ChildPlace place{frame->geometry(), frame->isMinimized()};
        // A minimised window's own place is where it goes back to.
        if (place.minimized)
            place.geometry = ProgramSettings::childPlace(frame->objectName()).value_or(place).geometry;
        ProgramSettings::setChildPlace(frame->objectName(), place);
    }
}

} // namespace quvo::gui
