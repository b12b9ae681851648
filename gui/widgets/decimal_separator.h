#pragma once

namespace quvo::gui {

// The decimal separator the windows show and read numbers with.
char LocaleDecimalSeparator();

} // namespace quvo::gui
