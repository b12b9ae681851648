#pragma once

#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace quvo::gui {

// Opens a written report (absolute path) in the desktop's text viewer and says whether it
// could. Tests replace it; an empty function restores the default. QUVO_NO_VIEWER=1 skips
// opening altogether.
using ReportViewer = std::function<bool(const QString& absolutePath)>;
void SetReportViewer(ReportViewer viewer);

// The report in the desktop's viewer, or where there is none, in a read-only window of
// the program's own (Windows-1251 bytes as written).
void OpenReport(QWidget* parent, const QString& path, const std::string& bytes);

} // namespace quvo::gui
