/*
 * Checks two parts of the quality-control chart code: FigureValue, which reads a number out of a
 * result label, and MakeQcChart, which orders points by time, builds a baseline from valid points
 * and marks the Westgard rules each point breaks. The rule tests put a fixed baseline of 9, 10 and
 * 11 in front of invalid points whose values are 10 plus a z score. Each z score is therefore the
 * point's distance from the mean in sds, and only the last point's rule list is checked.
 */
#include "core/qc/levey_jennings.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace quvo {
namespace {

// One label and the number FigureValue must give for it; an empty optional means the label holds
// no figure.
struct FigureCase {
    const char* name;
    const char* label;
    std::optional<double> value;
};

void PrintTo(const FigureCase& c, std::ostream* os) { *os << c.name; }

class Figure : public testing::TestWithParam<FigureCase> {};

TEST_P(Figure, IsTheNumberAfterTheLastEquals)
{
    EXPECT_EQ(FigureValue(GetParam().label), GetParam().value);
}

// A comma and a point both count as decimal separators. A question mark, a dash, an empty label or
// an equals sign not followed by a blank all give no figure.
INSTANTIATE_TEST_SUITE_P(QcFigure, Figure, testing::Values(
    FigureCase{"Comma", "C+  = 1,234", 1.234},
    FigureCase{"Point", "C+  = 1.234", 1.234},
    FigureCase{"LastEqualsWins", "(C-)/(S+) = 4 = 4,8119", 4.8119},
    FigureCase{"Negative", "d = -0,5", -0.5},
    FigureCase{"Question", "d(C-)  = ?", std::nullopt},
    FigureCase{"NotYetCalculated", "-", std::nullopt},
    FigureCase{"NoBlankAfterEquals", "C+ =1,2", std::nullopt},
    FigureCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Time text for the index-th run, one day apart: index 0 gives day 01 and index 24 gives day 25,
// so text order matches index order while the day stays two digits.
std::string At(int index)
{
    char text[32];
    std::snprintf(text, sizeof text, "2026-01-%02dT10:00:00", index + 1);
    return text;
}

// A baseline of exactly mean 10 and sd 1 (9, 10, 11), then the given z scores as points of
// invalid runs, so that they stay out of the baseline.
std::vector<QcPoint> AfterBaseline(const std::vector<double>& z)
{
    // Mean 10 and sd 1 hold only with the n - 1 divisor: the squared deviations 1, 0 and 1 sum to
    // 2, and 2 / (3 - 1) = 1.
    std::vector<QcPoint> points{{1, At(0), 9, true}, {2, At(1), 10, true}, {3, At(2), 11, true}};
    for (std::size_t i = 0; i < z.size(); ++i)
        points.push_back({static_cast<std::int64_t>(4 + i), At(static_cast<int>(3 + i)), 10 + z[i], false});
    return points;
}

struct RuleCase {
    const char* name;
    std::vector<double> z;           // after the baseline
    std::vector<std::string> rules;  // broken by the last point
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class Westgard : public testing::TestWithParam<RuleCase> {};

TEST_P(Westgard, LastPointBreaksExactlyTheseRules)
{
    const QcChart chart = MakeQcChart(AfterBaseline(GetParam().z));
    ASSERT_TRUE(chart.baseline.has_value());
    EXPECT_EQ(chart.baseline->n, 3);
    EXPECT_DOUBLE_EQ(chart.baseline->mean, 10);
    EXPECT_DOUBLE_EQ(chart.baseline->sd, 1);
    // The whole vector is compared, so the rules must come back in the order these lists give
    // them, not just as the same set.
    EXPECT_EQ(chart.points.back().rules, GetParam().rules);
}

// A z of exactly 2 breaks nothing, so the limits are strict, and 1-3s always comes with 1-2s. Two
// points beyond 2 sd on one side give 2-2s, and on opposite sides R-4s. Four beyond 1 sd on one
// side give 4-1s; the baseline's 11 has z 1, not beyond it, so it never completes one. Ten on one
// side of the mean give 10-x, which a z of 0 interrupts.
INSTANTIATE_TEST_SUITE_P(QcChart, Westgard, testing::Values(
    RuleCase{"InControl", {0.5}, {}},
    RuleCase{"TwoIsNotBeyondTwo", {2.0}, {}},
    RuleCase{"OneTwoS", {-2.5}, {"1-2s"}},
    RuleCase{"OneThreeS", {3.5}, {"1-2s", "1-3s"}},
    RuleCase{"TwoTwoSAbove", {2.5, 2.5}, {"1-2s", "2-2s"}},
    RuleCase{"TwoTwoSBelow", {-2.5, -2.5}, {"1-2s", "2-2s"}},
    RuleCase{"TwoSidesAreNotTwoTwoS", {2.5, -2.5}, {"1-2s", "R-4s"}},
    RuleCase{"RFourSOtherWay", {-2.5, 2.5}, {"1-2s", "R-4s"}},
    RuleCase{"FourOneS", {1.5, 1.5, 1.5, 1.5}, {"4-1s"}},
    RuleCase{"ThreeAboveOneIsNotFourOneS", {0.5, 1.5, 1.5, 1.5}, {}},
    RuleCase{"FourOneSBelow", {-1.5, -1.5, -1.5, -1.5}, {"4-1s"}},
    RuleCase{"TenX", {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, {"10-x"}},
    RuleCase{"TenthBackAtTheMeanIsNotTenX", {0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, {}},
    RuleCase{"TenXBelowWithFourOneS", {-0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -1.5, -1.5, -1.5, -1.5}, {"4-1s", "10-x"}},
    RuleCase{"EverythingAtOnce", {2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 3.5},
             {"1-2s", "1-3s", "2-2s", "4-1s", "10-x"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QcChart, BaselineTakesTheFirstTwentyValidPointsInTimeOrder)
{
    // Runs 1 to 20 alternate 9 and 11 (run 1 is 9), runs 21 to 25 are 100, and all of them are
    // valid.
    std::vector<QcPoint> points;
    // Given out of order: the chart sorts by time, equal times by run.
    for (int i = 24; i >= 0; --i)
        points.push_back({i + 1, At(i), i < 20 ? 10.0 + (i % 2 ? 1 : -1) : 100.0, true});
    points.push_back({99, At(3), 50, false}); // invalid: charted, not in the baseline
    points.push_back({98, At(3), 10, true});  // same time as run 4: after it, by run
    const QcChart chart = MakeQcChart(points);
    ASSERT_TRUE(chart.baseline.has_value());
    // The twentieth valid point in time order is run 19, because run 98 takes a place at the
    // fourth time; run 20 and the 100s of runs 21 to 25 stay out.
    EXPECT_EQ(chart.baseline->n, 20);
    // Time order: runs 1..3, then at the fourth time run 4, run 98, run 99.
    ASSERT_EQ(chart.points.size(), 27u);
    EXPECT_EQ(chart.points[3].point.run, 4);
    EXPECT_EQ(chart.points[4].point.run, 98);
    EXPECT_EQ(chart.points[5].point.run, 99);
    // The baseline holds only values of 9, 10 and 11, so its sd is near 1 and the last point, run
    // 25 with 100, lies about 90 sds out.
    EXPECT_GT(chart.points.back().z.value(), 10); // the late 100s stand far out
}

TEST(QcChart, NoBaselineWithoutTwoPointsOrWithoutSpread)
{
    // Three inputs: no points, a single valid point, and two equal valid values whose sd is 0.
    // Invalid points are still charted, which is why every charted point is checked for no z and
    // no rules.
    for (const auto& points : {std::vector<QcPoint>{}, std::vector<QcPoint>{{1, At(0), 1, true}, {2, At(1), 2, false}},
                               std::vector<QcPoint>{{1, At(0), 1, true}, {2, At(1), 1, true}, {3, At(2), 5, false}}}) {
        const QcChart chart = MakeQcChart(points);
        EXPECT_FALSE(chart.baseline.has_value());
        for (const auto& point : chart.points) {
            EXPECT_FALSE(point.z.has_value());
            EXPECT_TRUE(point.rules.empty());
        }
    }
}

} // namespace
} // namespace quvo
