/*
 * Tests for quality-control figures taken from archived calculations. The code reads label texts
 * from a calculation JSON, takes the last number of each shown label as a figure, collects one
 * point per run, and writes charts as JSON and CSV. CalcJsonWith builds the JSON and Archived
 * wraps it with run facts in the form FigurePoints receives. Figures are keyed by label ids, and
 * FigureLabel maps names to those ids. Damaged input must give missing or empty values, never an
 * exception.
 */
#include "core/qc/figure_points.h"
#include "core/qc/qc_output.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

namespace quvo {
namespace {

using Json = nlohmann::ordered_json;

// A calculation JSON as `quvo-cli calc` writes it, with the given label texts ("-" elsewhere).
std::string CalcJsonWith(const std::map<std::string, std::string>& texts)
{
    // Each name in kLabelNames gets an entry; a text not given reads "-", as for a label never
    // calculated.
    Json labels = Json::object();
    for (std::string_view name : kLabelNames) {
        const auto text = texts.find(std::string(name));
        labels[std::string(name)] = {{"text", text == texts.end() ? "-" : text->second}, {"color", "black"}, {"visible", true}};
    }
    // "results" and "log" hold texts shaped like label texts, so a reader that looked outside
    // "labels" would pick them up.
    Json json{{"kit", 4}, {"complete", true}, {"messages", Json::array()}, {"error", nullptr}, {"labels", labels},
              {"results", {{"A1", "0,1 = 1 = 2"}, {"text", "C+ = 9"}}}, {"log", {"s0 = 7"}}};
    return json.dump();
}

// A run as the archive gives it to quality control: its figures taken from these labels.
ArchivedFigures Archived(std::int64_t id, std::string at, std::string s0Text, bool valid = true, bool excluded = false)
{
    RunSummary summary;
    summary.run = id;
    summary.facts.at = std::move(at);
    summary.facts.kit = 4;
    summary.facts.valid = valid;
    summary.excluded = excluded;
    // Every run gets the same dC1 text, so dC1 gives a point for each run that is not excluded.
    return {summary, CalcJsonFigures(CalcJsonWith({{"s0", s0Text}, {"dC1", "d(C-) = 0,25"}}))};
}

TEST(QcFigureLabel, NamesTheTenLabels)
{
    EXPECT_EQ(FigureLabel("s0"), s0);
    EXPECT_EQ(FigureLabel("ot2"), ot2);
    EXPECT_EQ(FigureLabel("dC1"), dC1);
    // Names must match exactly; case and trailing blanks count, and "s6" is not a label.
    for (const char* wrong : {"", "S0", "s6", "dc1", "s0 "})
        EXPECT_EQ(FigureLabel(wrong), std::nullopt) << wrong;
}

TEST(QcLabelTexts, ReadsTheLabelsAndIgnoresLookalikesElsewhere)
{
    const LabelTexts texts = CalcJsonLabelTexts(CalcJsonWith({{"s0", "C+  = 1,5"}, {"ot2", "OD = ?"}}));
    EXPECT_EQ(texts[s0], "C+  = 1,5");
    EXPECT_EQ(texts[ot2], "OD = ?");
    EXPECT_EQ(texts[s1], "-");
    // A damaged or foreign JSON gives what it holds, never a throw.
    for (const char* broken : {"", "{", "[1,2]", R"({"labels":{"s0":{"text":"C+ = 1"}},)", R"({"labels":5})"})
        EXPECT_NO_THROW(CalcJsonLabelTexts(broken)) << broken;
    // A truncated document still gives the labels read before the cut.
    EXPECT_EQ(CalcJsonLabelTexts(R"({"labels":{"s0":{"text":"C+ = 1"}},)")[s0], "C+ = 1");
    // An array at the root has no labels, so every text is missing.
    EXPECT_EQ(CalcJsonLabelTexts("[1,2]")[s0], std::nullopt);
}

TEST(QcFigurePoints, TakeRunsWithANumberAndLeaveOutExcludedOnes)
{
    const std::vector<ArchivedFigures> runs{
        Archived(1, "2026-01-01T09:00:00", "C+  = 1,25"),
        Archived(2, "2026-01-02T09:00:00", "C+  = ?"),                    // no number
        Archived(3, "2026-01-03T09:00:00", "C+  = 2.5", false),           // invalid run: a point
        Archived(4, "2026-01-04T09:00:00", "C+  = 3", true, true),        // excluded
        Archived(5, "2026-01-05T09:00:00", "-"),                          // never calculated
        Archived(6, "2026-01-06T09:00:00", "(C-)/(S+) = 4 = -0,5"),
    };
    // Run 2 has no number, run 5 was never calculated and run 4 is excluded, leaving three points.
    // Run 3 stays as a point marked invalid. The figure is the text's last number, so "= 4 = -0,5"
    // gives -0.5, and both comma and point are read.
    const std::vector<QcPoint> points = FigurePoints(runs, s0);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].run, 1);
    EXPECT_EQ(points[0].value, 1.25);
    EXPECT_EQ(points[1].run, 3);
    EXPECT_FALSE(points[1].valid);
    EXPECT_EQ(points[2].run, 6);
    EXPECT_EQ(points[2].at, "2026-01-06T09:00:00");
    EXPECT_EQ(points[2].value, -0.5);
    // dC1 has a number in all six runs; only the excluded run 4 drops out, leaving 5.
    EXPECT_EQ(FigurePoints(runs, dC1).size(), 5u);
    // s3 is "-" in every run.
    EXPECT_TRUE(FigurePoints(runs, s3).empty());
}

// The figures of the shown labels that print a number, the same from the calculation's
// labels and from its JSON; their text reads back to the same numbers.
TEST(ResultFiguresTest, ShownLabelsWithANumber)
{
    ResultLabels labels;
    labels[s0] = {"C+  = 1,25", LabelColor::Green, true};
    labels[s1] = {"C-  = 0.1", LabelColor::Black, true};
    // A hidden label, or one whose value is "?", gives no figure.
    labels[s2] = {"S+  = 7", LabelColor::Black, false}; // hidden
    labels[ot1] = {"d(C-)  = ?", LabelColor::Black, true};
    labels[dC1] = {"(C-)/(S+) = 4 = 4,8119", LabelColor::Red, true};
    ResultFigures expected;
    expected[s0] = 1.25;
    expected[s1] = 0.1;
    expected[dC1] = 4.8119;
    EXPECT_EQ(LabelFigures(labels), expected);
    // Figures are listed in label order, each with its shortest number text.
    EXPECT_EQ(FiguresJsonText(expected), R"({"s0":1.25,"s1":0.1,"dC1":4.8119})");
    EXPECT_EQ(ParseFiguresJson(FiguresJsonText(expected)), expected);
    EXPECT_EQ(FiguresJsonText(ResultFigures{}), "{}");

    Json json = Json::parse(CalcJsonWith({{"s0", "C+  = 1,25"}, {"s1", "C-  = 0.1"}, {"s2", "S+  = 7"},
                                          {"ot1", "d(C-)  = ?"}, {"dC1", "(C-)/(S+) = 4 = 4,8119"}}));
    // Hiding s2 in the JSON mirrors the hidden label above, so both paths must give the same
    // figures.
    json["labels"]["s2"]["visible"] = false;
    EXPECT_EQ(CalcJsonFigures(json.dump()), expected);
    // An unparsable JSON gives no figures.
    EXPECT_EQ(CalcJsonFigures("{"), ResultFigures{});
}

TEST(ResultFiguresTest, TextsThatAreNoFiguresAreRefused)
{
    // Values must be numbers under known label names in a complete object. A string value, null,
    // an unknown name or truncated text each gives nullopt.
    for (const char* text : {"", "x", "[]", R"({"s0":"1,5"})", R"({"s9":1})", R"({"s0":null})", R"({"s0":1)"})
        EXPECT_EQ(ParseFiguresJson(text), std::nullopt) << text;
}

TEST(QcJson, HasTheShapeAndNumbersReadBackExactly)
{
    // 0.1 + 0.2 is not exactly 0.3; the JSON must carry 0.30000000000000004 so that the double
    // reads back bit for bit.
    const double awkward = 0.1 + 0.2;
    const QcChart chart = MakeQcChart({{7, "2026-01-01T09:00:00", 1.0, true},
                                       {8, "2026-01-02T09:00:00", awkward, true},
                                       {9, "2026-01-03T09:00:00", 1e-7, false}});
    const std::string text = QcChartJson(4, "s0", chart);
    EXPECT_EQ(text.back(), '\n');
    const Json json = Json::parse(text);
    ASSERT_EQ(json.size(), 4u);
    EXPECT_EQ(json.begin().key(), "kit");
    EXPECT_EQ(json["kit"], 4);
    EXPECT_EQ(json["figure"], "s0");
    // Run 9 is invalid, so the baseline counts only the first two points, yet run 9 still gets a
    // z.
    EXPECT_EQ(json["baseline"]["n"], 2);
    EXPECT_EQ(json["baseline"]["mean"].get<double>(), chart.baseline->mean);
    EXPECT_EQ(json["baseline"]["sd"].get<double>(), chart.baseline->sd);
    ASSERT_EQ(json["points"].size(), 3u);
    const Json& last = json["points"][2];
    EXPECT_EQ(last.dump(), R"({"run":9,"at":"2026-01-03T09:00:00","value":1e-07,"z":)"
                               + ShortestNumber(*chart.points[2].z) + R"(,"rules":[]})");
    EXPECT_EQ(json["points"][1]["value"].get<double>(), awkward);
    EXPECT_NE(text.find("0.30000000000000004"), std::string::npos);
}

TEST(QcJson, WithoutBaselineHasNullsAndNoRules)
{
    // No baseline forms from these two equal values, so z is null and no rule is checked.
    const QcChart chart = MakeQcChart({{1, "2026-01-01T09:00:00", 2, true}, {2, "2026-01-02T09:00:00", 2, true}});
    EXPECT_EQ(QcChartJson(1, "dC0", chart),
              R"({"kit":1,"figure":"dC0","baseline":null,"points":[)"
              R"({"run":1,"at":"2026-01-01T09:00:00","value":2.0,"z":null,"rules":[]},)"
              R"({"run":2,"at":"2026-01-02T09:00:00","value":2.0,"z":null,"rules":[]}]})" "\n");
    EXPECT_EQ(QcChartJson(6, "s1", QcChart{}), R"({"kit":6,"figure":"s1","baseline":null,"points":[]})" "\n");
}

TEST(QcCsv, OneLinePerPointWithTheSeparatorAndRules)
{
    // Baseline 9, 10, 11 (mean 10, sd 1), then 13.5: z 3.5 breaks 1-2s and 1-3s.
    const QcChart chart = MakeQcChart({{1, "2026-01-01T09:00:00", 9, true},
                                       {2, "2026-01-02T09:00:00", 10, true},
                                       {3, "2026-01-03T09:00:00", 11, true},
                                       {4, "2026-01-04T09:00:00", 13.5, false}});
    // Fields are separated by semicolons and the ',' argument replaces the decimal point. Whole
    // numbers get one decimal, broken rules are joined by spaces, and the text starts with a byte
    // order mark, every line ending in CR LF.
    EXPECT_EQ(QcChartCsv(chart, ','),
              "\xEF\xBB\xBFrun;at;value;z;rules\r\n"
              "1;2026-01-01T09:00:00;9,0;-1,0;\r\n"
              "2;2026-01-02T09:00:00;10,0;0,0;\r\n"
              "3;2026-01-03T09:00:00;11,0;1,0;\r\n"
              "4;2026-01-04T09:00:00;13,5;3,5;1-2s 1-3s\r\n");
    const QcChart flat = MakeQcChart({{1, "2026-01-01T09:00:00", 0.25, true}});
    // A single point has no baseline, so its z and rules fields stay empty.
    EXPECT_EQ(QcChartCsv(flat, '.'), "\xEF\xBB\xBFrun;at;value;z;rules\r\n1;2026-01-01T09:00:00;0.25;;\r\n");
}

TEST(QcLabelName, IsTheTextBeforeItsValue)
{
    const struct {
        std::optional<std::string> text;
        std::optional<std::string> name;
    } cases[]{
        {"S+  = 0,303", "S+"},
        {"d(C-)  = ?", "d(C-)"},
        {"Порог", "Порог"},
        {"-", std::nullopt},
        {" = 0,5", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    // The name is the text before " = " with blanks dropped, and a text without " = " is its own
    // name. "-", an empty name and a missing text give nullopt.
    for (const auto& c : cases)
        EXPECT_EQ(LabelNameOfText(c.text), c.name) << c.text.value_or("(none)");
}

TEST(QcFigureList, TenFiguresWithTextsOrNull)
{
    LabelTexts texts;
    texts[s0] = "C+  = 1,5";
    texts[dC1] = "d(C-) = ?";
    // One entry per label in label order, so index 6 is ot1 and index 9 is dC1; labels without a
    // text carry null.
    const Json list = Json::parse(FigureListJson(texts));
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0].dump(), R"({"figure":"s0","text":"C+  = 1,5"})");
    EXPECT_EQ(list[1].dump(), R"({"figure":"s1","text":null})");
    EXPECT_EQ(list[6]["figure"], "ot1");
    EXPECT_EQ(list[9].dump(), R"({"figure":"dC1","text":"d(C-) = ?"})");
}

} // namespace
} // namespace quvo
