#pragma once

namespace quvo {

// The colour a label's text is drawn in: the calculation's result labels and the reader's
// connection label share it, and the desktop program maps it to one palette.
enum class LabelColor { Black, Green, Red };

} // namespace quvo
