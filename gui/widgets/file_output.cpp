#include "gui/widgets/file_output.h"

#include "gui/widgets/dialogs.h"
#include "platform/files/file_io.h"

#include <QFile>

namespace quvo::gui {

bool WriteFileOrShowError(QWidget* parent, const QString& path, std::string_view bytes)
{
    if (const auto error = quvo::WriteFileAtomically(QFile::encodeName(path).toStdString(), bytes)) {
        Dialogs::error(parent, QString::fromStdString(*error));
        return false;
    }
    return true;
}

} // namespace quvo::gui
