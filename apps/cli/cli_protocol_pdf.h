#pragma once

#include "core/export/protocol_data.h"

#include <string>

namespace quvo::cli {

// The protocol as a PDF file's bytes. Starts Qt Gui for the drawing only, on the offscreen
// platform when no display is set, so the other commands never pay for it.
// Linked into quvo-cli-draw alone (see Drawing in apps/cli/cli.h).
std::string ProtocolPdfBytes(const ProtocolData& data);

} // namespace quvo::cli
