#pragma once

#include <QString>

#include <string_view>

class QWidget;

namespace quvo::gui {

// Writes a whole file atomically (a temporary file, then a rename). A failure is shown in
// the standard error box, naming the file and the reason; returns whether it was written.
bool WriteFileOrShowError(QWidget* parent, const QString& path, std::string_view bytes);

} // namespace quvo::gui
