#pragma once

#include <QIcon>

namespace quvo::gui {

// The 16 x 16 glyphs of "Открыть ..." (an opening folder) and "Сохранить ..." (a disk),
// drawn here so the program carries no image files.
QIcon OpenGlyph();
QIcon SaveGlyph();
// A transparent glyph, for title bars that would otherwise show the toolkit's logo.
QIcon BlankGlyph();

} // namespace quvo::gui
