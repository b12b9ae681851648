#pragma once

#include "gui/widgets/dialogs.h"

#include <exception>

namespace quvo::gui {

// Runs an operator's command. An exception that would leave it is shown in the standard
// error box, and the program goes on; Qt must never see it.
template <typename Command>
void RunCommand(QWidget* parent, Command&& command) noexcept
{
    try {
        command();
    } catch (const std::exception& error) {
        Dialogs::error(parent, QString::fromUtf8(error.what()));
    }
}

} // namespace quvo::gui
