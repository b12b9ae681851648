#include "tests/core/calc/calc_test_support.h"

namespace quvo::testing_calc {
namespace {

TEST_P(KitRun, LeavesTheDescribedLabelsCellsAndMessages)
{
    const KitCase& c = GetParam();
    Bench bench = Plate({}, c.orientation, c.material);
    for (const Well& well : c.wells) {
        bench.code(well.name) = std::string(well.code);
        bench.density(well.name) = std::string(well.density);
    }

    const CalcRun run = Calc(bench, c.kit);

    EXPECT_TRUE(run.complete);
    EXPECT_EQ(run.error, c.error);
    EXPECT_EQ(run.messages, c.messages);
    EXPECT_EQ(run.log, c.log);
    // The window keeps what the run showed, for the report: the messages and the error alike.
    EXPECT_EQ(bench.calculation.messages, c.messages);
    EXPECT_EQ(bench.calculation.error, c.error);
    ExpectLabels(bench, c.labels);
    ExpectCells(bench, c.cells);
}

} // namespace
} // namespace quvo::testing_calc
