/*
 * Copies each panel's part of a workspace into a Workspace value, and writes such a value back
 * into the panels. The reader log is converted line by line between QString and std::string.
 */
#include "gui/workspace_view.h"

#include "gui/calculation_panel.h"
#include "gui/parameters_panel.h"
#include "gui/plate_layout_panel.h"
#include "gui/reader_log_window.h"

namespace quvo::gui {

quvo::Workspace WorkspaceView::gather() const
{
    quvo::Workspace workspace;
    workspace.parameters = parameters.parameters();
    workspace.layout = plateLayout.plateLayout();
    workspace.calculation = calculation.calcState();
    for (const QString& line : readerLog.lines())
        workspace.readerLog.push_back(line.toStdString());
    return workspace;
}

void WorkspaceView::apply(const quvo::Workspace& workspace) const
{
    parameters.setParameters(workspace.parameters);
    plateLayout.setPlateLayout(workspace.layout);
    calculation.setCalcState(workspace.calculation);
    QStringList log;
    // The log is built in full first so it can be compared with what the window already shows.
    for (const std::string& line : workspace.readerLog)
        log << QString::fromStdString(line);
    // The log only grows; rewriting it unchanged would just cost time.
    if (log != readerLog.lines())
        readerLog.setLines(log);
}

} // namespace quvo::gui
