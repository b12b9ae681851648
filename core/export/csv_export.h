#pragma once

#include "core/calc/calc_run.h"
#include "core/export/used_wells.h"
#include "core/project/workspace.h"

#include <string>
#include <string_view>
#include <vector>

namespace quvo {

// A field as the table writes it: quoted, with quotes doubled, only when it holds ";",
// a quote, CR or LF.
std::string CsvField(std::string_view text);

// Everything the table holds, as plain data.
struct CsvExportData {
    std::string kitText;
    std::string operatorName;
    bool valid = true;
    std::vector<UsedWell> wells;
};

// The table's bytes: UTF-8 with a byte-order mark, ";" between fields, CR LF after every
// line; a header line, then one line per used well.
std::string CsvExportBytes(const CsvExportData& data);

// The table for a workspace after "Расчет" ran as `run` says. Call it only when
// ExportRefusal(run) has nothing to say.
std::string ExportCsv(const Workspace& workspace, const CalcRun& run);

} // namespace quvo
