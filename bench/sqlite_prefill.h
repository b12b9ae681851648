#pragma once

// Archive files of years of plates for the benchmarks, made in seconds.

#include "core/archive/run_record.h"

#include <functional>
#include <string>

namespace quvo::bench {

// The figures a run's labels give, varied from run to run as a real series would be.
std::string SomeFigures(int number);

// A new archive file holding `count` runs, as `runOf(i)` makes them (the kit 1 + i % `kits`:
// 6 spreads them over the kits, 1 gives them all to kit 1), written straight into its tables
// in one transaction: filling through record() one commit at a time would take minutes and
// measure nothing of interest.
void PrefillSqliteArchive(const std::string& file, int count, int kits, const std::function<NewRun(int)>& runOf);

} // namespace quvo::bench
