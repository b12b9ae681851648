// The frame's menus, tool bar and window keys: what each command is called, its access
// key and shortcut, and whom it asks.

#include "gui/main_window.h"

#include "gui/commands/project_commands.h"
#include "gui/recent_projects_menu.h"
#include "gui/widgets/glyphs.h"

#include <QAction>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace quvo::gui {
namespace {

QAction* menuItem(QMenu* menu, const QString& name, const QString& text, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

} // namespace

void MainWindow::createMenus()
{
    QMenuBar* menus = menuBar();
    menus->setObjectName("MainMenu1");

    // "&" marks the access key (Alt+Ф ...); Qt shows the texts without it. The menu titles
    // share their keys with the controls of the child windows, so each is taken once in
    // the whole frame; a menu's items need only differ from one another.
    QMenu* fileMenu = menus->addMenu("&Файл");
    fileMenu->setObjectName("N1");
    QAction* newAction = menuItem(fileMenu, "N4", "&Новый", QKeySequence::New);
    QAction* openAction = menuItem(fileMenu, "N5", "&Открыть ...", QKeySequence::Open);
    openAction->setIcon(OpenGlyph());
    QAction* saveAction = menuItem(fileMenu, "SaveAction", "&Сохранить", QKeySequence("Ctrl+S"));
    QAction* saveAsAction = menuItem(fileMenu, "N6", "Сохр&анить ...", QKeySequence("Ctrl+Shift+S"));
    saveAsAction->setIcon(SaveGlyph());
    m_recent = new RecentProjectsMenu("Пос&ледние проекты", fileMenu);
    fileMenu->addMenu(m_recent);
    fileMenu->addSeparator();
    QAction* exportCsvAction = menuItem(fileMenu, "ExportCsvAction", "&Экспорт CSV…");
    QAction* protocolPdfAction = menuItem(fileMenu, "ProtocolPdfAction", "Протокол (PD&F)…");
    // Ctrl+P is "Протокол"'s; printing takes Ctrl+Shift+P so that neither shortcut is ambiguous.
    QAction* printAction = menuItem(fileMenu, "PrintAction", "&Печать…", QKeySequence("Ctrl+Shift+P"));
    fileMenu->addSeparator();
    // Spelled out: the platform's Quit key is not Ctrl+Q everywhere.
    QAction* exitAction = menuItem(fileMenu, "ExitAction", "&Выход", QKeySequence("Ctrl+Q"));

    QMenu* settingsMenu = menus->addMenu("&Настройки");
    settingsMenu->setObjectName("N2");
    QAction* readerSettingsAction = menuItem(settingsMenu, "N7", "&РИДЕР ...");
    QAction* optionsAction = menuItem(settingsMenu, "N8", "&Параметры");
    QAction* labAction = menuItem(settingsMenu, "LabAction", "&Лаборатория ...");
    settingsMenu->addSeparator();
    QAction* readerLogAction = menuItem(settingsMenu, "ReaderLogAction", "&Журнал ридера");
    QAction* transcriptAction = menuItem(settingsMenu, "SaveTranscriptAction", "Сохранить &запись обмена ...");

    QMenu* archiveMenu = menus->addMenu("&Архив");
    archiveMenu->setObjectName("ArchiveMenu");
    QAction* archiveAction = menuItem(archiveMenu, "ArchiveAction", "&Архив…");
    QAction* qcAction = menuItem(archiveMenu, "QcAction", "&Контроль качества…");

    QMenu* helpMenu = menus->addMenu("По&мощь");
    helpMenu->setObjectName("N3");
    QAction* guideAction = menuItem(helpMenu, "UserGuideAction", "&Руководство пользователя", QKeySequence(Qt::Key_F1));
    QAction* aboutAction = menuItem(helpMenu, "N9", "&О программе ...");

    connect(newAction, &QAction::triggered, m_commands, &ProjectCommands::newProject);
    connect(openAction, &QAction::triggered, m_commands, &ProjectCommands::openProject);
    connect(saveAction, &QAction::triggered, m_commands, &ProjectCommands::save);
    connect(saveAsAction, &QAction::triggered, m_commands, &ProjectCommands::saveProject);
    connect(m_recent, &RecentProjectsMenu::openRequested, m_commands, &ProjectCommands::openProjectFile);
    connect(exportCsvAction, &QAction::triggered, m_commands, &ProjectCommands::exportCsv);
    connect(protocolPdfAction, &QAction::triggered, m_commands, &ProjectCommands::saveProtocolPdf);
    connect(printAction, &QAction::triggered, m_commands, &ProjectCommands::printProtocol);
    connect(exitAction, &QAction::triggered, this, &MainWindow::close);
    connect(readerSettingsAction, &QAction::triggered, this, &MainWindow::showReaderSettings);
    connect(optionsAction, &QAction::triggered, this, &MainWindow::showOptions);
    connect(labAction, &QAction::triggered, this, &MainWindow::showLab);
    connect(readerLogAction, &QAction::triggered, this, &MainWindow::showReaderLog);
    connect(transcriptAction, &QAction::triggered, m_commands, &ProjectCommands::saveReaderTranscript);
    connect(guideAction, &QAction::triggered, this, &MainWindow::showUserGuide);
    connect(aboutAction, &QAction::triggered, this, &MainWindow::showAbout);
    connect(archiveAction, &QAction::triggered, this, &MainWindow::showArchive);
    connect(qcAction, &QAction::triggered, this, &MainWindow::showQualityControl);
}

void MainWindow::createToolBar()
{
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName("ToolBar1");
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(16, 16));
    toolBar->setFixedHeight(40);
    toolBar->toggleViewAction()->setEnabled(false);
    addToolBar(Qt::TopToolBarArea, toolBar);

    auto* openAction = new QAction(OpenGlyph(), "Открыть ...", this);
    openAction->setObjectName("MenuItem3");
    auto* saveAction = new QAction(SaveGlyph(), "Сохранить ...", this);
    saveAction->setObjectName("MenuItem4");
    for (QAction* action : {openAction, saveAction}) {
        // Qt would drop the " ..." from a tool button's caption.
        action->setIconText(action->text());
        toolBar->addAction(action);
        // 72 x 36, wider only where the platform's font needs it for the whole caption.
        QWidget* button = toolBar->widgetForAction(action);
        button->setFixedSize(std::max(72, button->sizeHint().width()), 36);
    }
    // The tool bar does exactly what the menu items of the same names do.
    connect(openAction, &QAction::triggered, m_commands, &ProjectCommands::openProject);
    connect(saveAction, &QAction::triggered, m_commands, &ProjectCommands::saveProject);
}

void MainWindow::createWindowKeys()
{
    // The three child windows by keyboard; Ctrl+Tab (the client area's own) cycles them.
    const struct {
        const char* name;
        const char* key;
        void (MainWindow::*show)();
    } keys[] = {
        {"ShowParametersAction", "Ctrl+1", &MainWindow::focusParameters},
        {"ShowPlateLayoutAction", "Ctrl+2", &MainWindow::focusPlateLayout},
        {"ShowCalculationAction", "Ctrl+3", &MainWindow::focusCalculation},
    };
    for (const auto& key : keys) {
        auto* action = new QAction(this);
        action->setObjectName(key.name);
        action->setShortcut(QKeySequence(QString::fromLatin1(key.key)));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, key.show);
    }
}

} // namespace quvo::gui
