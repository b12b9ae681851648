#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace quvo::gui {

// What a printout draws on the printer it is given, once per preview refresh or print.
using PrintPainter = std::function<void(QPrinter& printer)>;

// The print preview with the system's print dialog one click away. Tests put a function of
// their own in its place (an empty one restores the dialog), so that nothing waits for an
// operator.
using PrintPreview = std::function<void(QWidget* parent, QPrinter& printer, const PrintPainter& paint)>;

void ShowPrintPreview(QWidget* parent, QPrinter& printer, const PrintPainter& paint);
void SetPrintPreview(PrintPreview preview);

} // namespace quvo::gui
