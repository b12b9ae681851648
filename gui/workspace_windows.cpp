/*
 * Gathers and applies a workspace through the windows that Windows() returns. Also reports the
 * locale's decimal separator as one character.
 */
#include "gui/workspace_windows.h"

#include "gui/program_windows.h"
#include "gui/ras_window.h"
#include "gui/rosp_window.h"
#include "gui/prop_window.h"
#include "gui/log_window.h"

#include <QLocale>

namespace quvo::gui {

char LocaleDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    // toLatin1 yields '\0' for a character it cannot represent, so an empty separator, or one
    // outside Latin-1, falls back to '.'; a comma locale yields ','.
    const char separator = point.isEmpty() ? '\0' : point.front().toLatin1();
    // A separator outside ASCII cannot appear in the project file's numbers.
    return separator != '\0' ? separator : '.';
}

quvo::Workspace GatherWorkspace()
{
    // Each Workspace field is read from one window; the log window's lines are converted to
    // std::string one by one.
    const ProgramWindows& windows = Windows();
    quvo::Workspace workspace;
    workspace.prop = windows.Prop->parameters();
    workspace.rosp = windows.Rosp->plateLayout();
    workspace.ras = windows.Ras->calcState();
    for (const QString& line : windows.Form5->lines())
        workspace.readerLog.push_back(line.toStdString());
    return workspace;
}

void ApplyWorkspace(const quvo::Workspace& workspace)
{
    const ProgramWindows& windows = Windows();
    windows.Prop->setParameters(workspace.prop);
    windows.Rosp->setPlateLayout(workspace.rosp);
    windows.Ras->setCalcState(workspace.ras);
    QStringList log;
    for (const std::string& line : workspace.readerLog)
        log << QString::fromStdString(line);
    // The log only grows; rewriting it unchanged would just cost time.
    if (log != windows.Form5->lines())
        windows.Form5->setLines(log);
}

} // namespace quvo::gui
