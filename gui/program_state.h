#pragma once

namespace quvo {

// The reader's port number, chosen in "Настройка ридера". It lives in memory only and
// starts at 0 with every run of the program.
int& PortNumber();

} // namespace quvo
