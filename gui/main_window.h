#pragma once

#include "core/project/workspace.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;

namespace quvo::gui {

class AboutDialog;
class ArchiveWindow;
class ArchiveRecorder;
class CalculationPanel;
class LabDialog;
class OptionsDialog;
class ParametersPanel;
class PlateLayoutPanel;
class ProjectCommands;
class ProjectDocument;
class QcWindow;
class ReaderLinkHost;
class ReaderLogWindow;
class ReaderSettingsDialog;
class RecentProjectsMenu;
class UserGuideWindow;

// The frame: menus, tool bar and the three panels side by side. It owns the project
// document, the commands on it, every other window of the program and the reader link,
// creates them in the program's fixed order and wires them to one another.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    ReaderLinkHost& readerLink() { return *m_readerLink; }
    ProjectDocument& document() { return *m_document; }
    ProjectCommands& commands() { return *m_commands; }

    ParametersPanel* parametersPanel() const { return m_parameters; }
    PlateLayoutPanel* plateLayoutPanel() const { return m_plateLayout; }
    CalculationPanel* calculationPanel() const { return m_calculation; }
    ReaderLogWindow* readerLog() const { return m_readerLog; }
    ReaderSettingsDialog* readerSettingsDialog() const { return m_readerSettings; }
    OptionsDialog* optionsDialog() const { return m_options; }
    AboutDialog* aboutDialog() const { return m_about; }
    LabDialog* labDialog() const { return m_lab; }
    UserGuideWindow* userGuide() const { return m_guide; }
    ArchiveWindow* archiveWindow() const { return m_archiveWindow; }
    QcWindow* qcWindow() const { return m_qcWindow; }
    // The run archive: every completed "Расчет" goes in; the archive's windows read it.
    ArchiveRecorder& archiveRecorder() { return *m_archive; }

    // The open project, as a project file would save it.
    const quvo::Workspace& workspace() const;

public slots:
    void showReaderSettings();
    // The reader log as a window of its own.
    void showReaderLog();
    void showOptions();
    void showAbout();
    // "Настройки → Лаборатория ...": the lab's name and address for the protocol.
    void showLab();
    // F1: the user guide in a window of its own.
    void showUserGuide();
    // Ctrl+1, Ctrl+2, Ctrl+3: the child window to the front, its first control focused.
    void focusParameters();
    void focusPlateLayout();
    void focusCalculation();
    // The archive's windows: the runs, and the quality-control charts over them.
    void showArchive();
    void showQualityControl();
    // The hidden reader test controls: "Инициализация" opens port 1, "тест" sends edtWrite's
    // text as a command line.
    void openTestPort();
    void sendTestCommand();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createMenus();
    void createToolBar();
    void createWindowKeys();
    void createFileField();
    void createTestControls();
    void createPanelsAndDialogs();
    void wirePanels();
    QMdiSubWindow* addChild(QWidget* child, Qt::WindowFlags flags);
    void showKitInTitle(const QString& kitText);
    void showStatus(const QString& text);
    // The permanent status-bar field: the project's file name, and "изменён" while unsaved.
    void showProjectFile();
    void focusChild(QMdiSubWindow* frame);
    // Ctrl+Tab and Ctrl+Shift+Tab typed in this window: the next or previous child window.
    bool cycleChildren(QObject* receiver, const QKeyEvent& key);
    // The frame's and the child windows' places from the last run, and back at the close.
    void restorePlaces();
    void savePlaces() const;

    QMdiArea* m_clientArea = nullptr;
    QLineEdit* m_testCommand = nullptr;
    QLabel* m_fileField = nullptr;
    RecentProjectsMenu* m_recent = nullptr;
    QMdiSubWindow* m_parametersFrame = nullptr;
    QMdiSubWindow* m_plateLayoutFrame = nullptr;
    QMdiSubWindow* m_calculationFrame = nullptr;

    std::unique_ptr<ReaderLinkHost> m_readerLink;
    std::unique_ptr<ArchiveRecorder> m_archive;
    ProjectDocument* m_document = nullptr;
    ProjectCommands* m_commands = nullptr;
    ParametersPanel* m_parameters = nullptr;
    PlateLayoutPanel* m_plateLayout = nullptr;
    CalculationPanel* m_calculation = nullptr;
    ReaderLogWindow* m_readerLog = nullptr;
    ReaderSettingsDialog* m_readerSettings = nullptr;
    OptionsDialog* m_options = nullptr;
    AboutDialog* m_about = nullptr;
    LabDialog* m_lab = nullptr;
    UserGuideWindow* m_guide = nullptr;
    ArchiveWindow* m_archiveWindow = nullptr;
    QcWindow* m_qcWindow = nullptr;

    bool m_closeAfterAcquisition = false;
    bool m_modified = false;
    bool m_focusedAtStart = false;
};

} // namespace quvo::gui
