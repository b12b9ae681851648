#pragma once

#include "core/text/date_time_text.h"

#include <string>

namespace quvo {

// The decimal separator of the C library's current LC_NUMERIC locale.
char SystemDecimalSeparator();

// The formats of the C library's current LC_TIME locale. A Russian locale gets the
// Russian regional formats; any other is converted from its strftime formats.
DateTimeFormats SystemDateTimeFormats();

LocalDateTime CurrentLocalDateTime();

// The current time in the locale's long time format: what starts every reader-log line.
std::string LongTimeNow();

} // namespace quvo
