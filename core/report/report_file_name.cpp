#include "core/report/report.h"

#include <string_view>

namespace quvo {
namespace {

void ReplaceFirst(std::string& text, char from, char to)
{
    const auto at = text.find(from);
    if (at != std::string::npos)
        text[at] = to;
}

} // namespace

std::string ReportFileName(const LocalDateTime& when, const DateTimeFormats& formats)
{
    // The default date-and-time text leaves the time out at exactly midnight.
    std::string stamp = FormatDateTime(when, formats.shortDate);
    if (!when.isMidnight())
        stamp += " " + FormatDateTime(when, formats.longTime);

    ReplaceFirst(stamp, ':', '-');
    ReplaceFirst(stamp, ':', '-');
    ReplaceFirst(stamp, '.', '-');
    ReplaceFirst(stamp, '.', '-');
    ReplaceFirst(stamp, ' ', '_');

    // Other regional formats may leave separators that would turn the name into a path
    // (12/8/2026) or that no Windows file name may hold (a third ":"), and more blanks.
    for (char& c : stamp) {
        if (c == '/' || c == '\\' || c == ':')
            c = '-';
        else if (c == ' ')
            c = '_';
    }
    return "result-" + stamp + ".txt";
}

} // namespace quvo
