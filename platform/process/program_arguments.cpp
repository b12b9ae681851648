/*
 * Returns the command-line arguments as UTF-8. On Windows they are parsed from the wide command
 * line. Where that parsing fails, and on every other platform, argv is copied as it is.
 */
#include "platform/process/program_arguments.h"

#ifdef _WIN32
#include "platform/locale/utf16_win32.h"

#include <windows.h>
#include <shellapi.h>
#endif

namespace quvo {

std::vector<std::string> ProgramArguments(int argc, char* argv[])
{
#ifdef _WIN32
    int count = 0;
    if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        std::vector<std::string> arguments;
        for (int i = 0; i < count; ++i)
            arguments.push_back(Utf8FromUtf16(wide[i]));
        ::LocalFree(wide);
        return arguments;
    }
#endif
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace quvo
