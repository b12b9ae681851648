/*
 * Builds a Levey-Jennings chart: points are sorted by time, a mean and sample standard deviation
 * come from the earliest valid points, every point gets a z-score against them, and each is tagged
 * with the control rules broken at that point.
 */
#include "core/qc/levey_jennings.h"

#include "core/text/conversion.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace quvo {

namespace {

std::optional<QcBaseline> Baseline(const std::vector<QcPoint>& points)
{
    std::vector<double> values;
    for (const QcPoint& point : points)
        if (point.valid && values.size() < static_cast<std::size_t>(kBaselinePoints))
            values.push_back(point.value);
    // The sample deviation divides by n - 1, so one value cannot give a baseline.
    if (values.size() < 2)
        return std::nullopt;
    long double sum = 0;
    for (double value : values)
        sum += value;
    const long double mean = sum / values.size();
    long double squares = 0;
    for (double value : values)
        squares += (value - mean) * (value - mean);
    // Values 1, 2, 3: mean 2, squares 1 + 0 + 1 = 2, sd = sqrt(2 / 2) = 1.
    const double sd = static_cast<double>(std::sqrt(squares / (values.size() - 1)));
    // A zero deviation would make every z-score a division by zero, so no baseline is given.
    if (sd == 0)
        return std::nullopt;
    return QcBaseline{static_cast<int>(values.size()), static_cast<double>(mean), sd};
}

// Whether the point at `index` and the `count - 1` points before it all satisfy `holds`.
bool LastAll(const std::vector<double>& z, std::size_t index, std::size_t count, const std::function<bool(double)>& holds)
{
    // Checked first so that index + 1 - count cannot wrap around below zero.
    if (index + 1 < count)
        return false;
    for (std::size_t i = index + 1 - count; i <= index; ++i)
        if (!holds(z[i]))
            return false;
    return true;
}

std::vector<std::string> RulesBroken(const std::vector<double>& z, std::size_t i)
{
    std::vector<std::string> rules;
    const double now = z[i];
    if (std::abs(now) > 2)
        rules.emplace_back("1-2s");
    if (std::abs(now) > 3)
        rules.emplace_back("1-3s");
    // Both this point and the one before lie beyond 2 on the same side.
    if (LastAll(z, i, 2, [](double v) { return v > 2; }) || LastAll(z, i, 2, [](double v) { return v < -2; }))
        rules.emplace_back("2-2s");
    // A jump between consecutive points from below -2 to above 2, or the reverse.
    if (i >= 1 && ((now > 2 && z[i - 1] < -2) || (now < -2 && z[i - 1] > 2)))
        rules.emplace_back("R-4s");
    if (LastAll(z, i, 4, [](double v) { return v > 1; }) || LastAll(z, i, 4, [](double v) { return v < -1; }))
        rules.emplace_back("4-1s");
    // Ten points in a row on one side of the mean; a z of exactly 0 breaks the run.
    if (LastAll(z, i, 10, [](double v) { return v > 0; }) || LastAll(z, i, 10, [](double v) { return v < 0; }))
        rules.emplace_back("10-x");
    return rules;
}

} // namespace

QcChart MakeQcChart(std::vector<QcPoint> points)
{
    std::stable_sort(points.begin(), points.end(), [](const QcPoint& a, const QcPoint& b) {
        // Runs at the same time are ordered by run, and stable sorting keeps the given order of
        // full ties.
        return a.at != b.at ? a.at < b.at : a.run < b.run;
    });
    QcChart chart;
    chart.baseline = Baseline(points);
    std::vector<double> z;
    // Without a baseline z stays empty, and every point is charted with no z-score and no rules.
    if (chart.baseline)
        for (const QcPoint& point : points)
            z.push_back((point.value - chart.baseline->mean) / chart.baseline->sd);
    for (std::size_t i = 0; i < points.size(); ++i) {
        QcChartPoint charted{std::move(points[i]), std::nullopt, {}};
        if (chart.baseline) {
            charted.z = z[i];
            charted.rules = RulesBroken(z, i);
        }
        chart.points.push_back(std::move(charted));
    }
    return chart;
}

} // namespace quvo
