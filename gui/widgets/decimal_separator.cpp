#include "gui/widgets/decimal_separator.h"

#include <QLocale>

namespace quvo::gui {

char LocaleDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    const char separator = point.isEmpty() ? '\0' : point.front().toLatin1();
    // A separator outside ASCII cannot appear in the project file's numbers.
    return separator != '\0' ? separator : '.';
}

} // namespace quvo::gui
