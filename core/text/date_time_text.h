#pragma once

#include <string>
#include <string_view>

namespace quvo {

struct LocalDateTime {
    int year = 0;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool isMidnight() const { return hour == 0 && minute == 0 && second == 0; }
};

// The locale's short date and long time formats as patterns of the regional settings:
// d dd M MM yy yyyy h hh (12-hour) H HH m mm s ss tt, text in '...' taken literally,
// every other character as it stands.
struct DateTimeFormats {
    std::string shortDate;
    std::string longTime;
};

// Russian regional formats: 08.12.2026 and 5:41:46.
DateTimeFormats RussianDateTimeFormats();

// Converts a strftime format (as nl_langinfo gives) into a pattern of the kind above.
std::string PatternFromStrftime(std::string_view format);

std::string FormatDateTime(const LocalDateTime& when, std::string_view pattern);

} // namespace quvo
