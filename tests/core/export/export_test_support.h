#pragma once

#include "core/calc/calc_run.h"
#include "core/plate/plate.h"
#include "core/project/workspace.h"

#include <string>

namespace quvo::testing_export {

// A workspace with every well empty but the ones a test lays out, and a run whose typed
// results the test sets: what a finished "Расчет" leaves, without a kit's arithmetic.
struct Finished {
    Workspace workspace;
    CalcRun run;

    Finished()
    {
        workspace.parameters.kitText = "01 Набор";
        workspace.parameters.operatorName = "Иванова";
        workspace.layout.samples.rows = {{"1", "Зорька", "2"}, {"2", "Бурёнка", "1"}};
        ForEachWell([&](int column, int row) { workspace.layout.plateMap.setCell(column, row, std::string(kEmptyWell)); });
        run.wells.emplace();
    }

    // Lays out well "A1".."H12" with its code, density, result text and class.
    void well(std::string_view name, std::string code, std::string density, std::string result, WellClass wellClass)
    {
        const int row = 1 + static_cast<int>(kRowLetters.find(name[0]));
        const int column = std::stoi(std::string(name.substr(1)));
        workspace.layout.plateMap.setCell(column, row, std::move(code));
        workspace.calculation.densities.setCell(column, row, std::move(density));
        workspace.calculation.results.setCell(column, row, result);
        (*run.wells)[static_cast<std::size_t>(column - 1)][static_cast<std::size_t>(row - 1)] = {wellClass, 0, result};
    }
};

} // namespace quvo::testing_export
