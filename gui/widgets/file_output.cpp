#include "gui/widgets/file_output.h"

#include "gui/widgets/dialogs.h"
#include "platform/files/file_io.h"

namespace quvo::gui {

bool WriteFileOrShowError(QWidget* parent, const QString& path, std::string_view bytes)
{
    // The platform layer takes names as UTF-8 (on Windows it opens them through the wide
    // calls): not QFile::encodeName's local code page, which lacks most letters there.
    if (const auto error = quvo::WriteFileAtomically(path.toStdString(), bytes)) {
        Dialogs::error(parent, QString::fromStdString(*error));
        return false;
    }
    return true;
}

} // namespace quvo::gui
