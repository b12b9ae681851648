#pragma once

#include "core/project/workspace.h"
#include "core/text/date_time_text.h"

#include <optional>
#include <string>

namespace quvo {

struct ReportText {
    std::string bytes;                   // Windows-1251, CR LF after every line
    std::optional<std::string> error;    // a conversion error: then there is no report
};

// The test report of "Протокол", built whole in memory.
ReportText BuildReport(const Workspace& workspace);

// "result-" + stamp + ".txt" for the given moment and the locale's formats.
std::string ReportFileName(const LocalDateTime& when, const DateTimeFormats& formats);

} // namespace quvo
