#include "gui/main_window.h"

#include "core/export/csv_export.h"
#include "core/export/used_wells.h"
#include "core/project/project_file.h"
#include "core/text/cp1251.h"
#include "gui/about_dialog.h"
#include "gui/archive_window.h"
#include "gui/archive_recorder.h"
#include "gui/calculation_panel.h"
#include "gui/options_dialog.h"
#include "gui/parameters_panel.h"
#include "gui/plate_layout_panel.h"
#include "gui/qc_window.h"
#include "gui/reader/reader_link_host.h"
#include "gui/reader_log_window.h"
#include "gui/reader_settings_dialog.h"
#include "gui/widgets/command_guard.h"
#include "gui/widgets/decimal_separator.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/glyphs.h"
#include "gui/widgets/print_preview.h"
#include "gui/workspace_view.h"
#include "drawing/protocol_painter.h"
#include "platform/files/file_io.h"
#include "platform/locale/system_locale.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace quvo::gui {

namespace {

const QString kProjectFilter = QStringLiteral("Файлы проекта (*.qdn)");
const QString kCsvFilter = QStringLiteral("CSV (*.csv)");
const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");

QAction* menuItem(QMenu* menu, const QString& name, const QString& text, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

// The part of a workspace that is the operator's work: results are computed again by
// "Расчет" and the reader log is only a record.
quvo::Workspace WorkOnly(quvo::Workspace workspace)
{
    workspace.calculation.results = quvo::MakeEmptyDataGrid();
    workspace.calculation.labels = {};
    workspace.calculation.plateValues = {};
    workspace.calculation.messages.clear();
    workspace.calculation.error.reset();
    workspace.readerLog.clear();
    return workspace;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("Form1");
    setWindowTitle("Проект [Новый]");
    resize(1132, 672);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    createMenus();
    createToolBar();
    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName("StatusBar1");
    statusBar->setFixedHeight(19);
    setStatusBar(statusBar);
    m_clientArea = new QMdiArea(this);
    m_clientArea->setObjectName("ClientArea");
    setCentralWidget(m_clientArea);
    createTestControls();

    m_readerLink = std::make_unique<ReaderLinkHost>();
    m_archive = std::make_unique<ArchiveRecorder>();
    // Queued: the close runs once the acquisition's click handler has returned.
    connect(m_readerLink.get(), &ReaderLinkHost::acquisitionEnded, this, [this] {
        if (std::exchange(m_closeAfterAcquisition, false))
            close();
    }, Qt::QueuedConnection);

    createPanelsAndDialogs();
    wirePanels();
    markSaved();
}

MainWindow::~MainWindow()
{
    // Closing the port on the way out must not reach windows that are going.
    m_readerLink->disconnect();
    // An open cell editor commits as it goes, which must not reach the status bar.
    m_calculation->disconnect(this);
    m_plateLayout->disconnect(this);
}

void MainWindow::createMenus()
{
    QMenuBar* menus = menuBar();
    menus->setObjectName("MainMenu1");

    // "&" marks the access key (Alt+Ф ...); Qt shows the texts without it.
    QMenu* fileMenu = menus->addMenu("&Файл");
    fileMenu->setObjectName("N1");
    QAction* newAction = menuItem(fileMenu, "N4", "&Новый", QKeySequence::New);
    QAction* openAction = menuItem(fileMenu, "N5", "&Открыть ...", QKeySequence::Open);
    openAction->setIcon(OpenGlyph());
    QAction* saveAction = menuItem(fileMenu, "N6", "&Сохранить ...", QKeySequence::Save);
    saveAction->setIcon(SaveGlyph());
    fileMenu->addSeparator();
    QAction* exportCsvAction = menuItem(fileMenu, "ExportCsvAction", "&Экспорт CSV…");
    QAction* protocolPdfAction = menuItem(fileMenu, "ProtocolPdfAction", "Протокол (PD&F)…");
    // Ctrl+P is "Протокол"'s; printing takes Ctrl+Shift+P so that neither shortcut is ambiguous.
    QAction* printAction = menuItem(fileMenu, "PrintAction", "&Печать…", QKeySequence("Ctrl+Shift+P"));

    QMenu* settingsMenu = menus->addMenu("&Настройки");
    settingsMenu->setObjectName("N2");
    QAction* readerSettingsAction = menuItem(settingsMenu, "N7", "&РИДЕР ...");
    QAction* optionsAction = menuItem(settingsMenu, "N8", "&Параметры");
    optionsAction->setEnabled(false);
    settingsMenu->addSeparator();
    QAction* readerLogAction = menuItem(settingsMenu, "ReaderLogAction", "&Журнал ридера");
    QAction* transcriptAction = menuItem(settingsMenu, "SaveTranscriptAction", "Сохранить &запись обмена ...");

    QMenu* archiveMenu = menus->addMenu("&Архив");
    archiveMenu->setObjectName("ArchiveMenu");
    QAction* archiveAction = menuItem(archiveMenu, "ArchiveAction", "&Архив…");
    QAction* qcAction = menuItem(archiveMenu, "QcAction", "&Контроль качества…");

    QMenu* helpMenu = menus->addMenu("По&мощь");
    helpMenu->setObjectName("N3");
    QAction* aboutAction = menuItem(helpMenu, "N9", "&О программе ...", QKeySequence(Qt::Key_F1));

    connect(newAction, &QAction::triggered, this, &MainWindow::newProject);
    connect(openAction, &QAction::triggered, this, &MainWindow::openProject);
    connect(saveAction, &QAction::triggered, this, &MainWindow::saveProject);
    connect(exportCsvAction, &QAction::triggered, this, &MainWindow::exportCsv);
    connect(protocolPdfAction, &QAction::triggered, this, &MainWindow::saveProtocolPdf);
    connect(printAction, &QAction::triggered, this, &MainWindow::printProtocol);
    connect(readerSettingsAction, &QAction::triggered, this, &MainWindow::showReaderSettings);
    connect(optionsAction, &QAction::triggered, this, &MainWindow::showOptions);
    connect(readerLogAction, &QAction::triggered, this, &MainWindow::showReaderLog);
    connect(transcriptAction, &QAction::triggered, this, &MainWindow::saveReaderTranscript);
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
    connect(openAction, &QAction::triggered, this, &MainWindow::openProject);
    connect(saveAction, &QAction::triggered, this, &MainWindow::saveProject);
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

    m_parameters = new ParametersPanel;
    showKitInTitle(QString::fromStdString(m_parameters->parameters().kitText));
    QMdiSubWindow* parametersFrame = addChild(m_parameters, Qt::SubWindow | Qt::FramelessWindowHint);
    parametersFrame->move(0, 0);

    m_plateLayout = new PlateLayoutPanel([this] { return m_parameters->parameters().kitText; });
    addChild(m_plateLayout, framed)->move(0, parametersFrame->height());

    m_calculation = new CalculationPanel(*m_readerLink, {
        [this] { return m_parameters->parameters(); },
        [this] { return m_plateLayout->plateLayout(); },
        [this](int column, int row) { return m_plateLayout->wellCode(column, row); },
        [this] { return workspace(); },
    });
    addChild(m_calculation, framed)->move(parametersFrame->width(), 0);

    m_readerLog = new ReaderLogWindow(this);
    m_readerSettings = new ReaderSettingsDialog(*m_readerLink, this);
    m_options = new OptionsDialog(this);
    m_about = new AboutDialog(this);
    const ArchiveAccess archive = [this]() -> quvo::RunStore& { return m_archive->store(); };
    m_archiveWindow = new ArchiveWindow(archive, this);
    m_qcWindow = new QcWindow(archive, this);
    connect(m_archiveWindow, &ArchiveWindow::openRunRequested, this, &MainWindow::openArchivedRun);
}

void MainWindow::wirePanels()
{
    // A kit change names the kit in the title first, then sets up the plate layout for it.
    connect(m_parameters, &ParametersPanel::kitChanged, this, &MainWindow::showKitInTitle);
    connect(m_parameters, &ParametersPanel::kitChanged, m_plateLayout, &PlateLayoutPanel::applyKitChange);

    // Results computed for the old layout would be read against the new one.
    connect(m_plateLayout, &PlateLayoutPanel::plateFilled, m_calculation, &CalculationPanel::clearResults);
    connect(m_plateLayout, &PlateLayoutPanel::plateFilled, this, [this](const QString& unplaced) {
        if (unplaced.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(unplaced);
    });

    connect(m_plateLayout, &PlateLayoutPanel::statusMessage, this,
            [this](const QString& text) { statusBar()->showMessage(text); });
    connect(m_calculation, &CalculationPanel::statusMessage, this, [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text);
    });
    connect(m_calculation, &CalculationPanel::logLineWritten, m_readerLog, &ReaderLogWindow::appendLine);
    // Every completed "Расчет" into the archive; an archive out of reach is said in the status
    // bar and the plate stays as it is.
    connect(m_calculation, &CalculationPanel::calculationCompleted, this,
            [this](const quvo::CalcRun& run, const quvo::CalcWindowState& state) {
                quvo::Workspace calculated = workspace();
                calculated.calculation = state;
                if (const auto failure = m_archive->record(calculated, run, m_projectPath, m_readerLink->transcript()))
                    statusBar()->showMessage(*failure);
            });
    connect(m_readerLink.get(), &ReaderLinkHost::logLineWritten, m_readerLog, &ReaderLogWindow::appendLine);
    connect(m_readerLink.get(), &ReaderLinkHost::connectionChanged, m_calculation, &CalculationPanel::showConnection);
    connect(m_readerLink.get(), &ReaderLinkHost::controlsChanged, m_calculation,
            &CalculationPanel::showAcquisitionControls);
    connect(m_readerLink.get(), &ReaderLinkHost::acquisitionEnded, m_calculation,
            &CalculationPanel::showAcquisitionEnd);
    connect(m_readerLink.get(), &ReaderLinkHost::progressChanged, this,
            [this](const QString& text) { statusBar()->showMessage(text); });
    connect(m_readerLink.get(), &ReaderLinkHost::acquisitionEnded, statusBar(), &QStatusBar::clearMessage);
}

void MainWindow::showKitInTitle(const QString& kitText)
{
    setWindowTitle(QString::fromStdString(quvo::FrameCaption(kitText.toStdString())));
}

WorkspaceView MainWindow::workspaceView() const
{
    return {*m_parameters, *m_plateLayout, *m_calculation, *m_readerLog};
}

quvo::Workspace MainWindow::workspace() const
{
    return workspaceView().gather();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && qobject_cast<QMdiSubWindow*>(watched)) {
        event->ignore();
        static_cast<QMdiSubWindow*>(watched)->showMinimized();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::markSaved()
{
    m_saved = WorkOnly(workspace());
}

bool MainWindow::hasUnsavedChanges() const
{
    return WorkOnly(workspace()) != m_saved;
}

bool MainWindow::confirmDiscard()
{
    if (!hasUnsavedChanges())
        return true;
    switch (Dialogs::ask(this, QStringLiteral("Сохранить изменения?"))) {
    case Dialogs::Answer::Yes: return saveProject();
    case Dialogs::Answer::No: return true;
    case Dialogs::Answer::Cancel: return false;
    }
    return false;
}

void MainWindow::newProject()
{
    if (!confirmDiscard())
        return;
    m_calculation->resetLabels();
    // Old results beside a new project would go into its report.
    m_calculation->clearResults();
    m_projectPath.clear();
    markSaved();
}

void MainWindow::openProject()
{
    if (!confirmDiscard())
        return;
    const QString name = Dialogs::openFileName(this, kProjectFilter);
    if (name.isEmpty())
        return;
    RunCommand(this, [&] {
        std::string bytes;
        if (const auto error = quvo::ReadWholeFile(QFile::encodeName(name).toStdString(), bytes)) {
            Dialogs::error(this, QString::fromStdString(*error));
            return;
        }
        // The file is applied to a copy: a refused file leaves every window as it was.
        quvo::Workspace opened = workspace();
        if (const auto error = quvo::OpenProjectFile(bytes, LocaleDecimalSeparator(), opened)) {
            Dialogs::error(this, QString::fromStdString(*error));
            return;
        }
        workspaceView().apply(opened);
        showKitInTitle(QString::fromStdString(opened.parameters.kitText));
        m_projectPath = name;
        markSaved();
    });
}

bool MainWindow::saveProject()
{
    const QString chosen = Dialogs::saveFileName(this, kProjectFilter);
    if (chosen.isEmpty())
        return false;
    bool saved = false;
    RunCommand(this, [&] {
        const std::string path = quvo::ProjectSaveName(QFile::encodeName(chosen).toStdString());
        const quvo::Workspace current = workspace();
        if (const auto error = quvo::WriteFileAtomically(path, quvo::SaveProjectFile(current))) {
            Dialogs::error(this, QString::fromStdString(*error));
            return;
        }
        m_saved = WorkOnly(current);
        m_projectPath = QFile::decodeName(QByteArray::fromStdString(path));
        saved = true;
    });
    return saved;
}

std::optional<quvo::CalcRun> MainWindow::calculateForOutput()
{
    std::optional<quvo::CalcRun> run = m_calculation->runCalculation();
    if (!run)
        return std::nullopt;
    if (const auto refusal = quvo::ExportRefusal(*run)) {
        // A failed calculation has shown its error box already; the same box again would
        // only make the operator close it twice.
        if (!run->error)
            Dialogs::error(this, QString::fromStdString(*refusal));
        return std::nullopt;
    }
    return run;
}

quvo::ProtocolData MainWindow::protocolData(const quvo::CalcRun& run) const
{
    quvo::ProtocolContext context;
    context.date = quvo::FormatDateTime(quvo::CurrentLocalDateTime(), quvo::SystemDateTimeFormats().shortDate);
    if (!m_projectPath.isEmpty())
        context.fileName = QFileInfo(m_projectPath).fileName().toStdString();
    const quvo::Workspace current = workspace();
    context.archive = m_archive->stamp(current, run);
    return quvo::MakeProtocolData(current, run, context);
}

void MainWindow::exportCsv()
{
    const std::optional<quvo::CalcRun> run = calculateForOutput();
    if (!run)
        return;
    const QString chosen = Dialogs::saveFileName(this, kCsvFilter);
    if (chosen.isEmpty())
        return;
    RunCommand(this, [&] {
        const std::string bytes = quvo::ExportCsv(workspace(), *run);
        if (const auto error = quvo::WriteFileAtomically(QFile::encodeName(chosen).toStdString(), bytes)) {
            Dialogs::error(this, QString::fromStdString(*error));
            return;
        }
        statusBar()->showMessage(QStringLiteral("Таблица записана: ") + QDir::toNativeSeparators(chosen));
    });
}

void MainWindow::saveProtocolPdf()
{
    const std::optional<quvo::CalcRun> run = calculateForOutput();
    if (!run)
        return;
    const QString chosen = Dialogs::saveFileName(this, kPdfFilter);
    if (chosen.isEmpty())
        return;
    RunCommand(this, [&] {
        const QByteArray pdf = quvo::ProtocolPdf(protocolData(*run));
        if (const auto error = quvo::WriteFileAtomically(QFile::encodeName(chosen).toStdString(),
                                                         std::string_view(pdf.constData(), pdf.size()))) {
            Dialogs::error(this, QString::fromStdString(*error));
            return;
        }
        statusBar()->showMessage(QStringLiteral("Протокол записан: ") + QDir::toNativeSeparators(chosen));
    });
}

void MainWindow::printProtocol()
{
    const std::optional<quvo::CalcRun> run = calculateForOutput();
    if (!run)
        return;
    RunCommand(this, [&] {
        const quvo::ProtocolData data = protocolData(*run);
        QPrinter printer(QPrinter::HighResolution);
        // The printer keeps its own margins; the protocol places itself on the paper around them.
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setDocName(QString::fromStdString(data.title));
        ShowPrintPreview(this, printer, [&data](QPrinter& target) {
            QPainter painter(&target);
            quvo::PaintProtocol(painter, target, data);
        });
    });
}

void MainWindow::showReaderSettings()
{
    m_readerSettings->exec();
}

void MainWindow::showReaderLog()
{
    m_readerLog->setWindowFlag(Qt::Window, true);
    m_readerLog->show();
    m_readerLog->raise();
}

void MainWindow::saveReaderTranscript()
{
    const std::string& transcript = m_readerLink->transcript();
    if (transcript.empty()) {
        Dialogs::message(this, QStringLiteral("Запись обмена пуста: данные с ридера ещё не получались."));
        return;
    }
    const QString chosen = Dialogs::saveFileName(this, QStringLiteral("Запись обмена (*.txt)"));
    if (chosen.isEmpty())
        return;
    if (const auto error = quvo::WriteFileAtomically(QFile::encodeName(chosen).toStdString(), transcript))
        Dialogs::error(this, QString::fromStdString(*error));
}

void MainWindow::showOptions()
{
    m_options->exec();
}

void MainWindow::showAbout()
{
    m_about->exec();
}

void MainWindow::showArchive()
{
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

void MainWindow::openArchivedRun(const QByteArray& project, qint64 run)
{
    if (!confirmDiscard())
        return;
    RunCommand(this, [&] {
        quvo::Workspace opened = workspace();
        if (const auto error = quvo::OpenProjectFile(project.toStdString(), LocaleDecimalSeparator(), opened)) {
            Dialogs::error(this, QString::fromStdString(*error));
            return;
        }
        workspaceView().apply(opened);
        showKitInTitle(QString::fromStdString(opened.parameters.kitText));
        // Untitled and not marked saved: "Сохранить ..." asks for a new name, closing asks first.
        m_projectPath.clear();
        statusBar()->showMessage(QStringLiteral("Прогон %1 из архива открыт как новый проект").arg(run));
        raise();
        activateWindow();
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_readerLink->acquiring()) {
        // The acquisition waits further down this thread's stack: end it as "Прервать"
        // does and close once it has let go of the port and returned.
        m_closeAfterAcquisition = true;
        m_readerLink->stop();
        event->ignore();
        return;
    }
    if (!confirmDiscard()) {
        event->ignore();
        return;
    }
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
        const std::string text = quvo::Utf8ToCp1251(m_testCommand->text().toStdString());
        if (const auto error = m_readerLink->sendTestCommand(text))
            Dialogs::error(this, QString::fromStdString(*error));
    });
}

} // namespace quvo::gui
