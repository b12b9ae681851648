/*
 * Builds the program's main window and, through it, every other window. The constructor registers
 * the frame in Windows() and then creates the menus, the tool bar, the status bar, the MDI client
 * area, the hidden reader test controls and the reader link. Last, createWindows places three MDI
 * children and four separate windows, and records them in Windows() as well. The destructor clears
 * Windows() again. Menu and tool bar actions go to the NxClick slots, and "Открыть" and
 * "Сохранить" read and write a workspace gathered from the windows. Closing a child only minimizes
 * it, and closing the frame during an acquisition waits for the acquisition to end.
 */
#include "gui/frame_window.h"

#include "gui/about_window.h"
#include "gui/widgets/command_guard.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/glyphs.h"
#include "gui/option_window.h"
#include "gui/program_state.h"
#include "gui/program_windows.h"
#include "gui/workspace_windows.h"
#include "gui/ras_window.h"
#include "core/text/cp1251.h"
#include "platform/files/file_io.h"
#include "gui/rosp_window.h"
#include "core/project/project_file.h"
#include "gui/prop_window.h"
#include "gui/log_window.h"
#include "gui/reader/reader_link_host.h"
#include "gui/reader_settings_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <utility>

using quvo::gui::Dialogs;
using quvo::gui::Windows;

namespace {

// Qt filter syntax: a description followed by the pattern in parentheses, so both file dialogs
// list only *.qdn files.
const QString kProjectFilter = QStringLiteral("Файлы проекта (*.qdn)");

// Adds the item and gives it an object name so that findChild can reach it by that name; the
// caller keeps the returned pointer in the matching member.
QAction* menuItem(QMenu* menu, const QString& name, const QString& text)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent)
{
    // The windows created below reach the frame through this reference while it is built.
    Windows().Form1 = this;
    setObjectName("Form1");
    setWindowTitle("Проект [Новый]");
    resize(1132, 672);
    // For a 1920 x 1040 available area at the origin, the area's centre is (959, 519) and the
    // window's own rect centre is (565, 335), so the frame moves to (394, 184). With no primary
    // screen the frame is not moved.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    createMenus();
    createToolBar();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setFixedHeight(19);
    setStatusBar(StatusBar1);
    ClientArea = new QMdiArea(this);
    ClientArea->setObjectName("ClientArea");
    setCentralWidget(ClientArea);
    createTestControls();

    // readerLink() dereferences this pointer, so it must be set before FormCreate and
    // createWindows run.
    m_readerLink = std::make_unique<quvo::gui::ReaderLinkHost>();
    // Queued: the close runs once the acquisition's click handler has returned.
    connect(m_readerLink.get(), &quvo::gui::ReaderLinkHost::acquisitionEnded, this, [this] {
        // std::exchange returns the flag and clears it, so only a close asked for in closeEvent is
        // carried out, and only once; close() runs closeEvent again, which checks acquiring()
        // anew.
        if (std::exchange(m_closeAfterAcquisition, false))
            close();
    }, Qt::QueuedConnection);

    FormCreate();
    createWindows();
}

TForm1::~TForm1()
{
    // The other windows die with the frame; nobody may reach them afterwards.
    Windows() = {};
}

void TForm1::FormCreate()
{
    // Resets the shared port number to 0 on every frame creation, before any window is made.
    quvo::PortNumber() = 0;
}

void TForm1::createMenus()
{
    // QMainWindow::menuBar creates the bar on its first call and returns that same bar afterwards.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");

    N1 = MainMenu1->addMenu("Файл");
    N1->setObjectName("N1");
    N4 = menuItem(N1, "N4", "Новый");
    N5 = menuItem(N1, "N5", "Открыть ...");
    N5->setIcon(quvo::gui::OpenGlyph());
    N6 = menuItem(N1, "N6", "Сохранить ...");
    N6->setIcon(quvo::gui::SaveGlyph());

    N2 = MainMenu1->addMenu("Настройки");
    N2->setObjectName("N2");
    N7 = menuItem(N2, "N7", "РИДЕР ...");
    N8 = menuItem(N2, "N8", "Параметры");
    // Starts disabled; the slot is still connected below, so enabling the item elsewhere is enough
    // to make it work.
    N8->setEnabled(false);

    N3 = MainMenu1->addMenu("Помощь");
    N3->setObjectName("N3");
    N9 = menuItem(N3, "N9", "О программе ...");

    connect(N4, &QAction::triggered, this, &TForm1::N4Click);
    connect(N5, &QAction::triggered, this, &TForm1::N5Click);
    connect(N6, &QAction::triggered, this, &TForm1::N6Click);
    connect(N7, &QAction::triggered, this, &TForm1::N7Click);
    connect(N8, &QAction::triggered, this, &TForm1::N8Click);
    connect(N9, &QAction::triggered, this, &TForm1::N9Click);
}

void TForm1::createToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setFixedHeight(40);
    // The main window's context menu lists each tool bar's toggle view action; disabling it keeps
    // the operator from hiding the tool bar that way.
    ToolBar1->toggleViewAction()->setEnabled(false);
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    MenuItem3 = new QAction(quvo::gui::OpenGlyph(), "Открыть ...", this);
    MenuItem3->setObjectName("MenuItem3");
    MenuItem4 = new QAction(quvo::gui::SaveGlyph(), "Сохранить ...", this);
    MenuItem4->setObjectName("MenuItem4");
    for (QAction* action : {MenuItem3, MenuItem4}) {
        // Qt would drop the " ..." from a tool button's caption.
        action->setIconText(action->text());
        ToolBar1->addAction(action);
        // 72 x 36, wider only where the platform's font needs it for the whole caption.
        QWidget* button = ToolBar1->widgetForAction(action);
        // A button whose size hint is 60 wide gets 72; one whose hint is 85 wide keeps 85. The
        // height is always 36.
        button->setFixedSize(std::max(72, button->sizeHint().width()), 36);
    }
    // The tool bar does exactly what the menu items of the same names do.
    connect(MenuItem3, &QAction::triggered, this, &TForm1::N5Click);
    connect(MenuItem4, &QAction::triggered, this, &TForm1::N6Click);
}

void TForm1::createTestControls()
{
    // Created as children of the frame but hidden; they carry object names so that findChild can
    // reach them.
    Button1 = new QPushButton("Инициализация", this);
    Button1->setObjectName("Button1");
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    Button2 = new QPushButton("тест", this);
    Button2->setObjectName("Button2");
    Button2->hide();
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    // The field's initial text is the literal "edtWrite", and that is what Button2Click sends
    // unless something sets another text.
    edtWrite = new QLineEdit("edtWrite", this);
    edtWrite->setObjectName("edtWrite");
    edtWrite->hide();
}

QMdiSubWindow* TForm1::addChild(QWidget* child, Qt::WindowFlags flags)
{
    // addSubWindow wraps the child in a new QMdiSubWindow, which takes ownership of the child.
    QMdiSubWindow* sub = ClientArea->addSubWindow(child, flags);
    // A child named "Form2" gets a frame named "Form2Frame".
    sub->setObjectName(child->objectName() + "Frame");
    sub->setWindowIcon(quvo::gui::BlankGlyph());
    // Sized to its hint before the callers position it, so their move() offsets use the final
    // frame size.
    sub->resize(sub->sizeHint());
    // A child closed by its title bar would be gone for the rest of the run.
    sub->installEventFilter(this);
    sub->show();
    return sub;
}

void TForm1::createWindows()
{
    // The order is load-bearing: Prop sets this caption, Rosp fills for Prop's kit and
    // stands below Prop, Ras stands to its right.
    auto& windows = Windows();
    // CustomizeWindowHint switches off the default decorations: these frames get a title bar, a
    // system menu and a minimize button, but no maximize button. Any Close that still arrives is
    // caught in eventFilter.
    const Qt::WindowFlags framed = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;

    windows.Prop = new TProp;
    // The first child has no frame and sits at the top-left corner of the client area.
    QMdiSubWindow* propFrame = addChild(windows.Prop, Qt::SubWindow | Qt::FramelessWindowHint);
    propFrame->move(0, 0);

    windows.Rosp = new TRosp;
    // Placed directly below the first child; if that frame is 400 pixels high, this one goes to
    // (0, 400).
    addChild(windows.Rosp, framed)->move(0, propFrame->height());

    windows.Ras = new TRas;
    // Placed to the right of the first child, at its frame width on the top edge.
    addChild(windows.Ras, framed)->move(propFrame->width(), 0);

    // These four are parented to the frame rather than put in the MDI area, so Qt deletes them
    // together with the frame.
    windows.Form5 = new TForm5(this);
    windows.Form7 = new TForm7(this);
    windows.Option = new TOption(this);
    windows.Form9 = new TForm9(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // addChild installs this filter on each sub-window it creates; a Close sent to any of them is
    // turned into a minimize.
    if (event->type() == QEvent::Close && qobject_cast<QMdiSubWindow*>(watched)) {
        event->ignore();
        static_cast<QMdiSubWindow*>(watched)->showMinimized();
        // Ignoring the event and returning true stops it, so the sub-window stays alive and can be
        // restored later.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::N4Click()
{
    // "Новый" does no more than call Ras's resetLabels; the title and the other windows stay as
    // they are.
    Windows().Ras->resetLabels();
}

void TForm1::N5Click()
{
    const QString name = Dialogs::openFileName(this, kProjectFilter);
    // An empty name is taken as a cancelled dialog, and nothing happens.
    if (name.isEmpty())
        return;
    quvo::gui::RunCommand(this, [&] {
        std::string bytes;
        // QFile::encodeName turns the Qt file name into the local 8-bit encoding that the
        // std::string file API expects.
        if (const auto error = quvo::ReadWholeFile(QFile::encodeName(name).toStdString(), bytes)) {
            Dialogs::error(this, QString::fromStdString(*error));
            return;
        }
        // The file is applied to a copy: a refused file leaves every window as it was.
        quvo::Workspace workspace = quvo::gui::GatherWorkspace();
        // The locale's decimal separator is passed with the bytes. On failure, workspace is
        // discarded and the error is shown.
        if (const auto error = quvo::OpenProjectFile(bytes, quvo::gui::LocaleDecimalSeparator(), workspace)) {
            Dialogs::error(this, QString::fromStdString(*error));
            return;
        }
        quvo::gui::ApplyWorkspace(workspace);
        // The title comes from the opened workspace's kit text, so it matches the loaded project.
        setWindowTitle(QString::fromStdString(quvo::FrameCaption(workspace.prop.kitText)));
    });
}

void TForm1::N6Click()
{
    const QString chosen = Dialogs::saveFileName(this, kProjectFilter);
    if (chosen.isEmpty())
        return;
    quvo::gui::RunCommand(this, [&] {
        const std::string path = quvo::ProjectSaveName(QFile::encodeName(chosen).toStdString());
        // The workspace is gathered at the moment of saving. A failed write shows its error and
        // changes no window.
        if (const auto error = quvo::WriteFileAtomically(path, quvo::SaveProjectFile(quvo::gui::GatherWorkspace())))
            Dialogs::error(this, QString::fromStdString(*error));
    });
}

void TForm1::N7Click()
{
    // Modal: exec returns only after the dialog is closed.
    Windows().Form7->exec();
}

void TForm1::N8Click()
{
    Windows().Option->exec();
}

void TForm1::N9Click()
{
    Windows().Form9->exec();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (m_readerLink->acquiring()) {
        // The acquisition waits further down this thread's stack: end it as "Прервать"
        // does and close once it has let go of the port and returned.
        m_closeAfterAcquisition = true;
        // event->ignore() keeps the frame open for now; acquisitionEnded re-issues close() later
        // through the lambda in the constructor.
        m_readerLink->link().requestStop();
        event->ignore();
        return;
    }
    // No acquisition is running, so the base class accepts the close.
    QMainWindow::closeEvent(event);
}

void TForm1::Button1Click()
{
    // The open port belongs to a running acquisition; replacing it would cut the exchange.
    if (m_readerLink->acquiring())
        return;
    quvo::gui::RunCommand(this, [this] {
        if (const auto error = m_readerLink->link().Button1Click())
            Dialogs::error(this, QString::fromStdString(*error));
    });
}

void TForm1::Button2Click()
{
    quvo::gui::RunCommand(this, [this] {
        // The command is converted to CP1251 before it is sent: "тест" is 8 bytes in UTF-8 and 4
        // in CP1251.
        const std::string text = quvo::Utf8ToCp1251(edtWrite->text().toStdString());
        if (const auto error = m_readerLink->link().Button2Click(text))
            Dialogs::error(this, QString::fromStdString(*error));
    });
}
