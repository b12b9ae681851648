#include "platform/locale/system_locale.h"

#include <clocale>
#include <ctime>
#include <langinfo.h>

namespace quvo {

char SystemDecimalSeparator()
{
    const std::lconv* conventions = std::localeconv();
    if (conventions && conventions->decimal_point && conventions->decimal_point[0] != '\0')
        return conventions->decimal_point[0];
    return '.';
}

DateTimeFormats SystemDateTimeFormats()
{
    const char* name = std::setlocale(LC_TIME, nullptr);
    if (name && std::string_view(name).substr(0, 2) == "ru")
        return RussianDateTimeFormats();
    return {PatternFromStrftime(nl_langinfo(D_FMT)), PatternFromStrftime(nl_langinfo(T_FMT))};
}

LocalDateTime CurrentLocalDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::string LongTimeNow()
{
    return FormatDateTime(CurrentLocalDateTime(), SystemDateTimeFormats().longTime);
}

} // namespace quvo
