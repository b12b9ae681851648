/*
 * Opens a written report through a replaceable viewer function or the desktop's handler for local
 * files, and otherwise shows it in a read-only window of the program's own, with the bytes
 * converted from Windows-1251. One function-local ReportViewer holds what SetReportViewer
 * installs, and OpenReport checks it on each call.
 */
#include "gui/report_window.h"

#include "core/text/cp1251.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace quvo::gui {
namespace {

ReportViewer& viewer()
{
    static ReportViewer installed;
    return installed;
}

void ShowReportWindow(QWidget* parent, const QString& path, const std::string& bytes)
{
    auto* window = new QDialog(parent);
    window->setObjectName("ReportWindow");
    // The window deletes itself when closed and is shown without blocking, so the caller keeps no
    // pointer to it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QFileInfo(path).fileName());
    auto* text = new QPlainTextEdit(window);
    text->setObjectName("ReportText");
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    text->setFont(fixed);
    QString shown = QString::fromStdString(quvo::Cp1251ToUtf8(bytes));
    // Carriage returns are removed before display, leaving LF as the only line break.
    shown.remove(QLatin1Char('\r'));
    text->setPlainText(shown);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(text);
    // Wide enough for 110 fixed-width characters plus 40 pixels of frame: with an 8-pixel 'x' that
    // is 8 × 110 + 40 = 920 pixels.
    window->resize(QFontMetrics(fixed).horizontalAdvance(QLatin1Char('x')) * 110 + 40, 600);
    window->show();
}

} // namespace

void SetReportViewer(ReportViewer replacement)
{
    viewer() = std::move(replacement);
}

void OpenReport(QWidget* parent, const QString& path, const std::string& bytes)
{
    bool opened = false;
    if (viewer()) {
        opened = viewer()(path);
    } else {
        // Only when no replacement is installed, the variable set to exactly "1" skips both the
        // desktop viewer and the fallback window.
        if (qEnvironmentVariable("QUVO_NO_VIEWER") == QLatin1String("1"))
            return;
        // The desktop's viewer for text files, started without a command line.
        opened = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    if (!opened)
        ShowReportWindow(parent, path, bytes);
}

} // namespace quvo::gui
