#pragma once

#include "core/archive/run_store.h"

#include <string>
#include <vector>

namespace quvo {

// The archive's runs as a table for a spreadsheet, as the CSV export writes tables: UTF-8
// with a byte-order mark, ";" between fields, CR LF; a header line, then one line per run
// with its sample names joined by ", ".
std::string RunListCsv(const std::vector<RunSummary>& runs);

} // namespace quvo
