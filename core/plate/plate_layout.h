#pragma once

#include "core/plate/plate.h"
#include "core/plate/text_grid.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quvo {

// One row of the sample list: "№", "Проба ", "Кол-во", each as the operator sees it.
struct SampleRow {
    std::string number;
    std::string name;
    std::string count;

    friend bool operator==(const SampleRow&, const SampleRow&) = default;
};

// The sample list `PlProb`: a header row and one row per sample group.
struct SampleList {
    std::array<std::string, 3> header{"№", "Проба ", "Кол-во"};
    std::vector<SampleRow> rows{{"1", "Проба №1", "1"}};
    // The row one past the last, which the project file carries; normally empty.
    SampleRow pastEnd;

    // The grid's row count, header included (record 11 of the project file).
    int rowCount() const { return static_cast<int>(rows.size()) + 1; }

    friend bool operator==(const SampleList&, const SampleList&) = default;
};

enum class Orientation { Horizontal, Vertical };

// Everything the plate-layout window `Rosp` holds, as plain data.
struct PlateLayout {
    TextGrid plateMap = MakePlateGrid();          // PlData
    SampleList samples;                           // PlProb
    std::string plateName = "Новый";              // Edit1
    std::string firstRow = "A";                   // LunkaX
    std::string firstColumn = "1";                // LunkaY
    Orientation orientation = Orientation::Vertical; // RadioButton1 / RadioButton2
    bool horizontalVisible = true;                // RadioButton1 shown
    std::string controlCount = "1";               // ComboBox3 (hidden)
    std::string replicates = "01";                // ComboBox4
    int material = 1;                             // RG: 0 "Молоко", 1 "Сыворотка"
    bool materialVisible = false;                 // RG shown

    friend bool operator==(const PlateLayout&, const PlateLayout&) = default;
};

inline constexpr int kMaterialMilk = 0;
inline constexpr int kMaterialSerum = 1;

} // namespace quvo
