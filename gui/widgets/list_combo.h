#pragma once

class QComboBox;
class QString;

namespace quvo::gui {

// A combo box whose value must come from its list: a typed character (Backspace
// included) is discarded, so a letter or digit never jumps to an entry or lands in the
// edit field. Cursor keys, Delete, Tab and shortcuts such as paste still work.
void DiscardTypedCharacters(QComboBox* combo);

// Shows the text in an editable combo box: the matching entry is selected when there is
// one, otherwise the text stands in the edit field alone (a project file may carry any).
void SetComboText(QComboBox* combo, const QString& text);

} // namespace quvo::gui
