#pragma once

#include "core/calc/calc_run.h"
#include "core/export/protocol_data.h"
#include "core/project/workspace.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;

namespace quvo::gui {

class AboutDialog;
class ArchiveWindow;
class ArchiveRecorder;
class CalculationPanel;
class OptionsDialog;
class ParametersPanel;
class PlateLayoutPanel;
class QcWindow;
class ReaderLinkHost;
class ReaderLogWindow;
class ReaderSettingsDialog;
struct WorkspaceView;

// The frame: menus, tool bar and the three panels side by side. It owns every other window
// of the program and the reader link, creates them in the program's fixed order and wires
// them to one another.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    ReaderLinkHost& readerLink() { return *m_readerLink; }

    ParametersPanel* parametersPanel() const { return m_parameters; }
    PlateLayoutPanel* plateLayoutPanel() const { return m_plateLayout; }
    CalculationPanel* calculationPanel() const { return m_calculation; }
    ReaderLogWindow* readerLog() const { return m_readerLog; }
    ReaderSettingsDialog* readerSettingsDialog() const { return m_readerSettings; }
    OptionsDialog* optionsDialog() const { return m_options; }
    AboutDialog* aboutDialog() const { return m_about; }
    ArchiveWindow* archiveWindow() const { return m_archiveWindow; }
    QcWindow* qcWindow() const { return m_qcWindow; }
    // The run archive: every completed "Расчет" goes in; the archive's windows read it.
    ArchiveRecorder& archiveRecorder() { return *m_archive; }

    // What the windows hold, as a project file would save it.
    quvo::Workspace workspace() const;

public slots:
    // "Новый": the ten result labels go back to "-" and the results with their messages
    // are cleared; the rest stays.
    void newProject();
    void openProject();
    // Returns false when the operator cancelled or the file could not be written.
    bool saveProject();
    // The results after a fresh "Расчет", out of the program: the table for a LIMS or a
    // spreadsheet, the protocol as a PDF file and on paper. Nothing leaves when the
    // densities are incomplete or the calculation failed.
    void exportCsv();
    void saveProtocolPdf();
    void printProtocol();
    void showReaderSettings();
    // The reader log as a window of its own.
    void showReaderLog();
    // The raw record of the last acquisition, to a file the operator chooses.
    void saveReaderTranscript();
    void showOptions();
    void showAbout();
    // The archive's windows: the runs, and the quality-control charts over them.
    void showArchive();
    void showQualityControl();
    // An archived run's project as a new, untitled project with unsaved changes: a copy to
    // look at or save elsewhere, never written over the file it once came from.
    void openArchivedRun(const QByteArray& project, qint64 run);
    // The hidden reader test controls: "Инициализация" opens port 1, "тест" sends edtWrite's
    // text as a command line.
    void openTestPort();
    void sendTestCommand();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createToolBar();
    void createTestControls();
    void createPanelsAndDialogs();
    void wirePanels();
    QMdiSubWindow* addChild(QWidget* child, Qt::WindowFlags flags);
    void showKitInTitle(const QString& kitText);
    WorkspaceView workspaceView() const;
    // "Расчет" as its button runs it; the run when its results may leave the program.
    std::optional<quvo::CalcRun> calculateForOutput();
    quvo::ProtocolData protocolData(const quvo::CalcRun& run) const;

    // Unsaved work: what a project file keeps, apart from results and the reader log, differs
    // from what was last saved, opened or begun with "Новый".
    void markSaved();
    bool hasUnsavedChanges() const;
    // Asks "Сохранить изменения?" when there are; false when the operator chose to stay.
    bool confirmDiscard();

    QMdiArea* m_clientArea = nullptr;
    QLineEdit* m_testCommand = nullptr;

    std::unique_ptr<ReaderLinkHost> m_readerLink;
    std::unique_ptr<ArchiveRecorder> m_archive;
    ParametersPanel* m_parameters = nullptr;
    PlateLayoutPanel* m_plateLayout = nullptr;
    CalculationPanel* m_calculation = nullptr;
    ReaderLogWindow* m_readerLog = nullptr;
    ReaderSettingsDialog* m_readerSettings = nullptr;
    OptionsDialog* m_options = nullptr;
    AboutDialog* m_about = nullptr;
    ArchiveWindow* m_archiveWindow = nullptr;
    QcWindow* m_qcWindow = nullptr;

    bool m_closeAfterAcquisition = false;
    quvo::Workspace m_saved;
    // The file last opened or saved; empty for a project that has none.
    QString m_projectPath;
};

} // namespace quvo::gui
