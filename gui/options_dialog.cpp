#include "gui/options_dialog.h"

namespace quvo::gui {

OptionsDialog::OptionsDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("Option");
    setWindowTitle("Опции");
    resize(730, 247);
}

} // namespace quvo::gui
