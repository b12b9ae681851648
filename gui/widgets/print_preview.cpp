/*
 * Opens a print preview dialog whose pages come from the given painter, unless a replacement set
 * by SetPrintPreview takes the call instead.
 */
#include "gui/widgets/print_preview.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

#include <utility>

namespace quvo::gui {

namespace {

PrintPreview& replacement()
{
    static PrintPreview preview;
    return preview;
}

} // namespace

void ShowPrintPreview(QWidget* parent, QPrinter& printer, const PrintPainter& paint)
{
    if (replacement()) {
        replacement()(parent, printer, paint);
        return;
    }
    QPrintPreviewDialog dialog(&printer, parent);
    // The lambda holds paint by reference, which stays valid because exec blocks until the dialog
    // closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter* target) {
        paint(*target);
    });
    dialog.exec();
}

void SetPrintPreview(PrintPreview preview)
{
    replacement() = std::move(preview);
}

} // namespace quvo::gui
