#pragma once

#include "core/export/protocol_data.h"

#include <string>

namespace quvo::cli {

// The protocol as a PDF file's bytes. Starts Qt Gui for the drawing only, on the offscreen
// platform when no display is set, so the other commands never pay for it.
// Built only with the drawing library (QUVO_CLI_HAS_PDF).
std::string ProtocolPdfBytes(const ProtocolData& data);

} // namespace quvo::cli
