#pragma once

#include "core/text/label_color.h"

#include <string>

namespace quvo {

// The connection label of the calculation panel: "Установлено" in green from the first
// data received, "Нет" in red while no acquisition holds the port.
struct ConnectionLabel {
    std::string text;
    LabelColor color = LabelColor::Red;

    friend bool operator==(const ConnectionLabel&, const ConnectionLabel&) = default;
};

inline ConnectionLabel ConnectedLabel() { return {"Установлено", LabelColor::Green}; }
inline ConnectionLabel NotConnectedLabel() { return {"Нет", LabelColor::Red}; }

} // namespace quvo
