#include "gui/commands/lab_context.h"

#include "core/export/protocol_data.h"
#include "gui/program_settings.h"

namespace quvo::gui {

void FillLabContext(quvo::ProtocolContext& context)
{
    // Nothing to fill yet: ProtocolContext has no place for the lab. Once it has, this
    // becomes, with the field names it gets:
    //     const ProgramSettings::Lab lab = ProgramSettings::lab();
    //     context.labName = lab.name.toStdString();
    //     context.labAddress = lab.address.toStdString();
    (void)context;
}

} // namespace quvo::gui
