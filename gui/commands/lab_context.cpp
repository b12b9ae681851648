/*
 * Copies the lab's name and address from the program settings into the protocol context,
 * converting both to std::string.
 */
#include "gui/commands/lab_context.h"

#include "core/export/protocol_data.h"
#include "gui/program_settings.h"

namespace quvo::gui {

void FillLabContext(quvo::ProtocolContext& context)
{
    const ProgramSettings::Lab lab = ProgramSettings::lab();
    context.labName = lab.name.toStdString();
    context.labAddress = lab.address.toStdString();
}

} // namespace quvo::gui
