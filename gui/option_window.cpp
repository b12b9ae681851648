/*
 * Builds an empty options window: it has an object name, a title and a size, and nothing else.
 */
#include "gui/option_window.h"

TOption::TOption(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("Option");
    setWindowTitle("Опции");
    resize(730, 247);
}
