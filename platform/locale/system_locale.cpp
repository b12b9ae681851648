#include "platform/locale/system_locale.h"

#include <clocale>
#include <ctime>

#ifdef _WIN32
#include "platform/locale/utf16_win32.h"

#include <iterator>
#include <windows.h>
#else
#include <langinfo.h>
#endif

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
#ifdef _WIN32
    // The C library names its locales after the language ("Russian_Russia.1251"), and the
    // user's own formats come from the regional settings, already in the pattern form.
    if (name && std::string_view(name).starts_with("Russian"))
        return RussianDateTimeFormats();
    // Through the wide call: a pattern may quote letters of its language ("d.M.yyyy 'г.'"),
    // which the ANSI version would hand over in the code page instead of UTF-8.
    auto setting = [](LCTYPE type, const char* fallback) {
        wchar_t pattern[80];
        const int size = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, pattern, std::size(pattern));
        return size > 1 ? Utf8FromUtf16(std::wstring_view(pattern, static_cast<std::size_t>(size - 1)))
                        : std::string(fallback);
    };
    return {setting(LOCALE_SSHORTDATE, "dd.MM.yyyy"), setting(LOCALE_STIMEFORMAT, "H:mm:ss")};
#else
    if (name && std::string_view(name).substr(0, 2) == "ru")
        return RussianDateTimeFormats();
    return {PatternFromStrftime(nl_langinfo(D_FMT)), PatternFromStrftime(nl_langinfo(T_FMT))};
#endif
}

LocalDateTime CurrentLocalDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::string LongTimeNow()
{
    return FormatDateTime(CurrentLocalDateTime(), SystemDateTimeFormats().longTime);
}

} // namespace quvo
