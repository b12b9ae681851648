#pragma once

namespace quvo {
struct ProtocolContext;
}

namespace quvo::gui {

// The lab's name and address from "Настройки → Лаборатория ..." into the context the PDF
// protocol and its print are made from.
void FillLabContext(quvo::ProtocolContext& context);

} // namespace quvo::gui
