#pragma once

#include "core/calc/result_figures.h" // FigureValue

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quvo {

// One run's value of the charted figure.
struct QcPoint {
    std::int64_t run = 0;
    std::string at; // YYYY-MM-DDTHH:MM:SS, local time
    double value = 0;
    bool valid = true; // the run's calculation showed no message
};

// Mean and sample standard deviation (n - 1) of the first points of valid runs.
struct QcBaseline {
    int n = 0;
    double mean = 0;
    double sd = 0;
};

struct QcChartPoint {
    QcPoint point;
    std::optional<double> z;        // none without a baseline
    std::vector<std::string> rules; // the Westgard rules this point breaks, in a fixed order
};

struct QcChart {
    std::optional<QcBaseline> baseline; // none: fewer than 2 baseline points, or no spread
    std::vector<QcChartPoint> points;   // in time order, equal times by run
};

// How many valid points, from the first, make the baseline.
inline constexpr int kBaselinePoints = 20;

// The Levey-Jennings chart of the points: the baseline, every point's z score and the rules
// it breaks. The rules, each with strict comparisons over the sequence of all points:
// 1-2s |z| > 2; 1-3s |z| > 3; 2-2s this and the previous both > 2 or both < -2; R-4s this and
// the previous beyond 2 on opposite sides; 4-1s this and the 3 before all > 1 or all < -1;
// 10-x this and the 9 before all > 0 or all < 0.
QcChart MakeQcChart(std::vector<QcPoint> points);

} // namespace quvo
