/*
 * Builds the program's main window. The constructor first creates the reader link, the archive
 * recorder, the project document and the commands on them. It then builds menus, tool bar, status
 * bar and client area, creates the three panels and the dialogs, connects them, and restores saved
 * places. The status bar is the one place where the panels, the commands, the reader link and the
 * archive recorder report progress. eventFilter sits on the whole application, turning a child's
 * close into a minimize and routing key presses to cycleChildren. Closing the frame waits for a
 * running acquisition, then asks the commands to confirm before saving places.
 */
#include "gui/main_window.h"

#include "core/text/cp1251.h"
#include "gui/about_dialog.h"
#include "gui/archive_window.h"
#include "gui/archive_recorder.h"
#include "gui/calculation_panel.h"
#include "gui/commands/project_commands.h"
#include "gui/document/project_document.h"
#include "gui/lab_dialog.h"
#include "gui/options_dialog.h"
#include "gui/parameters_panel.h"
#include "gui/plate_layout_panel.h"
#include "gui/program_settings.h"
#include "gui/qc_window.h"
#include "gui/reader/reader_link_host.h"
#include "gui/reader_log_window.h"
#include "gui/reader_settings_dialog.h"
#include "gui/recent_projects_menu.h"
#include "gui/user_guide_window.h"
#include "gui/widgets/command_guard.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/glyphs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QUndoStack>
#include <QScreen>
#include <QStatusBar>

#include <utility>

namespace quvo::gui {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("Form1");
    setWindowTitle("Проект [Новый]");
    resize(1132, 672);
    // Centred on the primary screen's available area the same way as TForm1, and left in place
    // when there is none.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_readerLink = std::make_unique<ReaderLinkHost>();
    // The port from the program settings is set before any control can open the link.
    m_readerLink->setPortNumber(ProgramSettings::readerPort());
    m_archive = std::make_unique<ArchiveRecorder>();
    // showMessage without a timeout keeps each message until the next one replaces it.
    connect(m_archive.get(), &ArchiveRecorder::recorded, this, [this](qint64 run) {
        statusBar()->showMessage(QStringLiteral("Сохранено в архиве: запуск %1").arg(run));
    });
    connect(m_archive.get(), &ArchiveRecorder::notRecorded, this, [this](const QString& reason) {
        statusBar()->showMessage(QStringLiteral("Расчет не записан в архив: ") + reason);
    });
    // Not an error: the run waits in this workstation's outbox and goes in later.
    connect(m_archive.get(), &ArchiveRecorder::queued, this, [this](qint64 waiting) {
        statusBar()->showMessage(QStringLiteral("нет связи с архивом: %1 в очереди").arg(waiting));
    });
    connect(m_archive.get(), &ArchiveRecorder::delivered, this, [this](qint64 count) {
        statusBar()->showMessage(QStringLiteral("В архив передано из очереди: %1").arg(count));
    });
    connect(m_archive.get(), &ArchiveRecorder::notDelivered, this, [this](const QString& reason) {
        statusBar()->showMessage(QStringLiteral("Очередь не передана в архив: ") + reason);
    });
    m_document = new ProjectDocument(this);
    // The commands take references to the document, the archive recorder and the reader link, so
    // all three must exist first.
    m_commands = new ProjectCommands(*m_document, *m_archive, *m_readerLink, this);
    createMenus();
    createToolBar();
    createWindowKeys();
    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName("StatusBar1");
    statusBar->setFixedHeight(19);
    setStatusBar(statusBar);
    m_clientArea = new QMdiArea(this);
    m_clientArea->setObjectName("ClientArea");
    // Ctrl+Tab goes round the child windows in their fixed order, each press one further;
    // this filter comes before the client area's own, which only flips between the last two
    // on quick presses.
    m_clientArea->setActivationOrder(QMdiArea::CreationOrder);
    // Installed on the whole application, so every event of every object passes through
    // eventFilter; both of its branches test the event type first.
    qApp->installEventFilter(this);
    setCentralWidget(m_clientArea);
    createTestControls();

    // Queued: the close runs once everything the acquisition's end set off has run.
    connect(m_readerLink.get(), &ReaderLinkHost::acquisitionEnded, this, [this] {
        // std::exchange clears the flag, so only the close asked for in closeEvent is carried out,
        // and only once; close() re-runs closeEvent.
        if (std::exchange(m_closeAfterAcquisition, false))
            close();
    }, Qt::QueuedConnection);

    // wirePanels connects to the panels, so it must follow createPanelsAndDialogs.
    createPanelsAndDialogs();
    wirePanels();
    createFileField();
    restorePlaces();
}

MainWindow::~MainWindow()
{
    // Closing the port on the way out must not reach windows that are going.
    m_readerLink->disconnect();
    // An open cell editor commits as it goes, which must not reach the status bar.
    m_calculation->disconnect(this);
    // Each of these senders is cut from the frame for the same reason, before its signals could
    // reach members that are being destroyed.
    m_plateLayout->disconnect(this);
    m_commands->disconnect(this);
    m_document->disconnect(this);
}

void MainWindow::createTestControls()
{
    auto* initializeButton = new QPushButton("Инициализация", this);
    initializeButton->setObjectName("Button1");
    initializeButton->hide();
    connect(initializeButton, &QPushButton::clicked, this, &MainWindow::openTestPort);
    auto* testButton = new QPushButton("тест", this);
    testButton->setObjectName("Button2");
    testButton->hide();
    connect(testButton, &QPushButton::clicked, this, &MainWindow::sendTestCommand);
    m_testCommand = new QLineEdit("edtWrite", this);
    m_testCommand->setObjectName("edtWrite");
    m_testCommand->hide();
}

QMdiSubWindow* MainWindow::addChild(QWidget* child, Qt::WindowFlags flags)
{
    QMdiSubWindow* sub = m_clientArea->addSubWindow(child, flags);
    sub->setObjectName(child->objectName() + "Frame");
    sub->setWindowIcon(BlankGlyph());
    sub->resize(sub->sizeHint());
    // A child closed by its title bar would be gone for the rest of the run.
    sub->installEventFilter(this);
    sub->show();
    return sub;
}

void MainWindow::createPanelsAndDialogs()
{
    // The order is load-bearing: the title names the kit chosen first, the plate layout
    // fills for it and stands below the parameters, the calculation stands to their right.
    const Qt::WindowFlags framed = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;

    m_parameters = new ParametersPanel(*m_document);
    // Sets the title from the document's kit before the panels appear; after that, the kitChanged
    // connection in wirePanels keeps it up to date.
    showKitInTitle(QString::fromStdString(m_document->workspace().parameters.kitText));
    // Frameless, at the top-left corner; the other two panels are placed relative to this frame.
    m_parametersFrame = addChild(m_parameters, Qt::SubWindow | Qt::FramelessWindowHint);
    m_parametersFrame->move(0, 0);

    m_plateLayout = new PlateLayoutPanel(*m_document);
    m_plateLayoutFrame = addChild(m_plateLayout, framed);
    // Placed directly below the parameters frame, at its height.
    m_plateLayoutFrame->move(0, m_parametersFrame->height());

    m_calculation = new CalculationPanel(*m_document);
    m_calculationFrame = addChild(m_calculation, framed);
    // Placed to the right of the parameters frame, at its width.
    m_calculationFrame->move(m_parametersFrame->width(), 0);

    // Parented to the frame, so Qt deletes them together with it.
    m_readerLog = new ReaderLogWindow(this);
    m_readerSettings = new ReaderSettingsDialog(*m_readerLink, this);
    m_options = new OptionsDialog(this);
    m_about = new AboutDialog(this);
    m_lab = new LabDialog(this);
    m_guide = new UserGuideWindow(this);
    connect(m_options, &OptionsDialog::archiveLocationChanged, this, [this] {
        // A new archive location makes the recorder check its waiting runs again.
        m_archive->checkWaiting();
        // An open archive window shows the archive chosen now.
        if (m_archiveWindow->isVisible())
            m_archiveWindow->refresh();
        if (m_qcWindow->isVisible())
            m_qcWindow->refresh();
    });
    // Both archive windows reach the archive through this one function, which hands each call to
    // the same recorder.
    const ArchiveAccess archive = [this](ArchiveCall call) { m_archive->ask(std::move(call)); };
    m_archiveWindow = new ArchiveWindow(archive, this);
    m_qcWindow = new QcWindow(archive, this);
    connect(m_archiveWindow, &ArchiveWindow::openRunRequested, this, [this](const QByteArray& project, qint64 run) {
        // After the run is opened, the frame is raised and activated, so the loaded project
        // appears in front of the archive window.
        m_commands->openArchivedRun(project, run);
        raise();
        activateWindow();
    });
}

void MainWindow::wirePanels()
{
    connect(m_document, &ProjectDocument::kitChanged, this, &MainWindow::showKitInTitle);
    connect(m_document, &ProjectDocument::logChanged, this, [this] {
        // The log window is rebuilt from the document's whole readerLog each time the log changes.
        QStringList lines;
        for (const std::string& line : m_document->workspace().readerLog)
            lines << QString::fromStdString(line);
        m_readerLog->setLines(lines);
    });

    connect(m_plateLayout, &PlateLayoutPanel::plateFilled, this, &MainWindow::showStatus);
    connect(m_plateLayout, &PlateLayoutPanel::statusMessage, this, &MainWindow::showStatus);
    connect(m_calculation, &CalculationPanel::statusMessage, this, &MainWindow::showStatus);
    connect(m_commands, &ProjectCommands::statusMessage, this, &MainWindow::showStatus);
    connect(m_commands, &ProjectCommands::statusMessageDone, this, [this](const QString& text) {
        // Clears only if the bar still shows this text: if "Чтение" is done but a newer message is
        // showing, the newer message stays.
        if (statusBar()->currentMessage() == text)
            statusBar()->clearMessage();
    });
    connect(m_commands, &ProjectCommands::projectFileUsed, m_recent, &RecentProjectsMenu::refresh);

    // The panel's buttons go to the commands, except "stop", which goes straight to the reader
    // link.
    connect(m_calculation, &CalculationPanel::calculateRequested, m_commands, &ProjectCommands::calculate);
    connect(m_calculation, &CalculationPanel::reportRequested, m_commands, &ProjectCommands::writeReport);
    connect(m_calculation, &CalculationPanel::acquireRequested, m_commands, &ProjectCommands::acquireDensities);
    connect(m_calculation, &CalculationPanel::stopRequested, m_readerLink.get(), &ReaderLinkHost::stop);
    connect(m_commands, &ProjectCommands::densityToShow, m_calculation, &CalculationPanel::selectDensity);

    connect(m_readerLink.get(), &ReaderLinkHost::logLineWritten, this,
            [this](const QString& line) { m_document->appendLogLines(line.toStdString()); });
    connect(m_readerLink.get(), &ReaderLinkHost::connectionChanged, m_calculation, &CalculationPanel::showConnection);
    connect(m_readerLink.get(), &ReaderLinkHost::controlsChanged, m_calculation,
            &CalculationPanel::showAcquisitionControls);
    connect(m_readerLink.get(), &ReaderLinkHost::acquisitionEnded, m_commands, &ProjectCommands::showAcquisitionEnd);
    connect(m_readerLink.get(), &ReaderLinkHost::progressChanged, this, &MainWindow::showStatus);
    connect(m_document, &ProjectDocument::entryRefused, this, &MainWindow::showStatus);

    // Ctrl+Z / Ctrl+Y anywhere in the window: density edits, "Очистить данные", a reading
    // and a sample-list import. A cell being typed in undoes its own text first.
    QAction* undo = m_document->undoStack()->createUndoAction(this, QStringLiteral("Отменить"));
    undo->setObjectName("UndoAction");
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = m_document->undoStack()->createRedoAction(this, QStringLiteral("Повторить"));
    redo->setObjectName("RedoAction");
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // Added to the frame, so the shortcuts work anywhere in the frame window.
    addActions({undo, redo});
}

void MainWindow::showStatus(const QString& text)
{
    // An empty text clears the bar rather than showing a blank message.
    if (text.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(text);
}

void MainWindow::showKitInTitle(const QString& kitText)
{
    setWindowTitle(QString::fromStdString(quvo::FrameCaption(kitText.toStdString())));
}

const quvo::Workspace& MainWindow::workspace() const
{
    return m_document->workspace();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Same as TForm1: a Close on a child sub-window becomes a minimize and goes no further.
    if (event->type() == QEvent::Close && qobject_cast<QMdiSubWindow*>(watched)) {
        event->ignore();
        static_cast<QMdiSubWindow*>(watched)->showMinimized();
        return true;
    }
    // cycleChildren returning true consumes the key press; any other key goes on as usual.
    if (event->type() == QEvent::KeyPress && cycleChildren(watched, *static_cast<QKeyEvent*>(event)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showReaderSettings()
{
    // Modal: exec returns only after the dialog is closed.
    m_readerSettings->exec();
}

void MainWindow::showReaderLog()
{
    // Setting the window flag makes the log a separate top-level window rather than a child drawn
    // inside the frame; setWindowFlag hides it, so show() follows.
    m_readerLog->setWindowFlag(Qt::Window, true);
    m_readerLog->show();
    m_readerLog->raise();
}

void MainWindow::showOptions()
{
    // Modal to the frame, but nothing here waits in a nested event loop for the operator.
    m_options->open();
}

void MainWindow::showAbout()
{
    m_about->exec();
}

void MainWindow::showArchive()
{
    // Calling show, raise and activate also brings an already open window to the front.
    m_archiveWindow->show();
    m_archiveWindow->raise();
    m_archiveWindow->activateWindow();
}

void MainWindow::showQualityControl()
{
    m_qcWindow->show();
    m_qcWindow->raise();
    m_qcWindow->activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_readerLink->acquiring()) {
        // End the running acquisition as "Прервать" does, and close once it has let go of
        // the port and told how it ended.
        m_closeAfterAcquisition = true;
        // event->ignore() keeps the frame open; acquisitionEnded re-issues close() through the
        // queued lambda in the constructor.
        m_readerLink->stop();
        event->ignore();
        return;
    }
    // confirmArchived is asked only after confirmDiscard agrees; if either refuses, the frame
    // stays open.
    if (!m_commands->confirmDiscard() || !m_commands->confirmArchived()) {
        event->ignore();
        return;
    }
    // Places are saved only when the close actually goes ahead.
    savePlaces();
    QMainWindow::closeEvent(event);
}

void MainWindow::openTestPort()
{
    // The open port belongs to a running acquisition; replacing it would cut the exchange.
    if (m_readerLink->acquiring())
        return;
    RunCommand(this, [this] {
        if (const auto error = m_readerLink->openTestPort())
            Dialogs::error(this, QString::fromStdString(*error));
    });
}

void MainWindow::sendTestCommand()
{
    RunCommand(this, [this] {
        // Converted to CP1251 before sending: "тест" is 8 bytes in UTF-8 and 4 in CP1251.
        const std::string text = quvo::Utf8ToCp1251(m_testCommand->text().toStdString());
        if (const auto error = m_readerLink->sendTestCommand(text))
            Dialogs::error(this, QString::fromStdString(*error));
    });
}

} // namespace quvo::gui
