#pragma once

#include "core/calc/calculation.h"
#include "core/plate/plate.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quvo::testing_calc {

// One well of a test plate: its name ("A1"), plate-map code and density text.
struct Well {
    std::string_view name;
    std::string_view code;
    std::string_view density;
};

// A plate-layout and calculation window pair; every well " - " without a density unless listed.
struct Bench {
    PlateLayout layout;
    CalcWindowState calculation;

    std::string& code(std::string_view well) { return at(layout.plateMap, well); }
    std::string& density(std::string_view well) { return at(calculation.densities, well); }
    const std::string& result(std::string_view well) const { return at(calculation.results, well); }
    const ResultLabel& label(LabelId id) const { return calculation.labels[id]; }
    double plateValue(std::string_view well) const
    {
        const auto [column, row] = Position(well);
        return calculation.plateValues[column - 1][row - 1];
    }

    static std::pair<int, int> Position(std::string_view well)
    {
        const int row = static_cast<int>(kRowLetters.find(well.front())) + 1;
        const int column = std::stoi(std::string(well.substr(1)));
        EXPECT_TRUE(IsWell(column, row)) << well;
        return {column, row};
    }
    static std::string& at(TextGrid& grid, std::string_view well)
    {
        const auto [column, row] = Position(well);
        return grid.cell(column, row);
    }
    static const std::string& at(const TextGrid& grid, std::string_view well)
    {
        const auto [column, row] = Position(well);
        return grid.cell(column, row);
    }
};

inline Bench Plate(std::initializer_list<Well> wells, Orientation orientation = Orientation::Vertical,
                   int material = kMaterialSerum)
{
    Bench bench;
    bench.layout.plateMap = MakePlateGrid();
    WriteGridHeaders(bench.layout.plateMap);
    bench.layout.plateMap.setCell(0, 0, std::string(kEmptyWell));
    ForEachWell([&](int column, int row) { bench.layout.plateMap.setCell(column, row, std::string(kEmptyWell)); });
    bench.layout.orientation = orientation;
    bench.layout.material = material;
    for (const Well& well : wells) {
        bench.code(well.name) = std::string(well.code);
        bench.density(well.name) = std::string(well.density);
    }
    return bench;
}

// "Расчет" for the kit with this digit, "," as the decimal separator.
inline CalcRun Calc(Bench& bench, char kitDigit)
{
    const std::string kitText = std::string("0") + kitDigit + " тестовый набор";
    return Calculate(kitText, bench.layout, bench.calculation, ',');
}

// An expected label: text and colour.
struct LabelIs {
    LabelId id;
    std::string_view text;
    LabelColor color;
};

inline void ExpectLabels(const Bench& bench, const std::vector<LabelIs>& labels)
{
    for (const LabelIs& expected : labels) {
        const ResultLabel& label = bench.label(expected.id);
        EXPECT_EQ(label.text, expected.text) << kLabelNames[expected.id];
        EXPECT_EQ(label.color, expected.color) << kLabelNames[expected.id];
    }
}

// An expected result cell.
struct CellIs {
    std::string_view well;
    std::string_view text;
};

inline void ExpectCells(const Bench& bench, const std::vector<CellIs>& cells)
{
    for (const CellIs& expected : cells)
        EXPECT_EQ(bench.result(expected.well), expected.text) << expected.well;
}

// The fixed failure texts: three lines joined by LF CR.
inline std::string Check(std::string_view first, std::string_view second)
{
    return std::string(first) + "\n\r" + std::string(second) + "\n\r Результат не действителен.";
}

// One calculation and everything it must leave behind. Labels and cells not listed are
// not checked; `messages`, `log` and `error` are compared whole.
struct KitCase {
    std::string_view name;
    char kit;
    std::vector<Well> wells{};
    std::vector<LabelIs> labels{};
    std::vector<CellIs> cells{};
    std::vector<std::string> messages{};
    std::optional<std::string> error{};
    std::vector<std::string> log{};
    Orientation orientation = Orientation::Vertical;
    int material = kMaterialSerum;
};

inline void PrintTo(const KitCase& c, std::ostream* out) { *out << "kit 0" << c.kit << ": " << c.name; }

// Runs a KitCase; the cases are instantiated next to the kits they test.
class KitRun : public ::testing::TestWithParam<KitCase> {};

inline std::string CaseName(const ::testing::TestParamInfo<KitCase>& info) { return std::string(info.param.name); }

} // namespace quvo::testing_calc

namespace quvo {
inline void PrintTo(LabelColor color, std::ostream* out)
{
    static constexpr const char* kNames[] = {"Black", "Green", "Red"};
    *out << kNames[static_cast<int>(color)];
}
} // namespace quvo
