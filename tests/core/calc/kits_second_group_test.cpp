// Kits 03, 04 and 05, and the pair difference of kit 05.
#include "core/calc/kit_routines_shared.h"
#include "tests/core/calc/calc_test_support.h"

namespace quvo::testing_calc {
namespace {

using enum LabelColor;

// Kit 03 needs C+ above 0,3: 0,3 fails and 0,31 passes.
const std::string kKit03CPlus = Check("Не верное значение коэффициента (C+).", "(C+)<0.3.");
// The ratio here is C+/C- and must reach 5: 1,25/0,25 = 5 passes and 1,0/0,25 = 4 fails. When both
// checks fail, the C+ message comes first.
const std::string kKit03Ratio = Check("Не верное отношение коэффициентов.", "(C+)/(C-)<5.");

// Samples are classed by density divided by O. With O = 0,5, a density of 0,5 gives 1 and is
// negative (trailing space); 0,6 gives 1,2 and is doubtful (in parentheses); 0,65 gives the double
// 1,3 and is positive. An R+ well is classed like a sample: 0,61234/0,5 ≈ 1,22, shown as (0,612).
// Without an O well the run stops with the D/(O) error at the first sample. A plate whose only
// sample is a lone digit, read as 0, finishes without that error.
const KitCase kKit03Cases[] = {
    {.name = "ValidPlateClassifiesAgainstO",
     .kit = '3',
     .wells = {{"A1", "C+", "1,5"}, {"B1", "C-", "0,2"}, {"C1", "O", "0,5"},
               // k = 1: negative; 1,2: doubtful; the double 1,3: positive
               {"D1", "1.1", "0,5"}, {"E1", "1.2", "0,6"}, {"F1", "1.3", "0,65"},
               // R does not make a control in kit 03
               {"G1", "R+", "0,61234"}, {"H1", "1.4", "5"}, {"A2", " - ", ""}},
     .labels = {{s0, "C+  = 1,5", Green}, {s1, "C- = 0,2", Green}, {s2, "O  = 0,5", Black},
                {s3, "-", Black}, {s4, "-", Black}, {s5, "-", Black}, {ot1, "(C+)/(C-)   = 7,5", Green},
                {ot2, "-", Black}, {dC0, "", Black}, {dC1, "", Black}},
     .cells = {{"A1", "1,5"}, {"C1", "0,5"}, {"D1", "0,5 "}, {"E1", "(0,6)"}, {"F1", "0,65"},
               {"G1", "(0,612)"}, {"H1", "0"}, {"A2", "0"}}},
    {.name = "CPlusOf03Fails",
     .kit = '3',
     .wells = {{"A1", "C+", "0,3"}, {"B1", "C-", "0,05"}, {"C1", "O", "0,5"}},
     .labels = {{s0, "C+  = 0,3", Red}, {ot1, "(C+)/(C-)   = 6", Green}},
     .messages = {kKit03CPlus}},
    {.name = "CPlusOf031Passes",
     .kit = '3',
     .wells = {{"A1", "C+", "0,31"}, {"B1", "C-", "0,05"}, {"C1", "O", "0,5"}},
     .labels = {{s0, "C+  = 0,31", Green}, {ot1, "(C+)/(C-)   = 6,2", Green}}},
    {.name = "RatioBelow5Fails",
     .kit = '3',
     .wells = {{"A1", "C+", "1,0"}, {"B1", "C-", "0,25"}, {"C1", "O", "0,5"}},
     .labels = {{ot1, "(C+)/(C-) = 4", Red}, {dC0, "", Black}},
     .messages = {kKit03Ratio}},
    {.name = "RatioOfExactly5Passes",
     .kit = '3',
     .wells = {{"A1", "C+", "1,25"}, {"B1", "C-", "0,25"}, {"C1", "O", "0,5"}},
     .labels = {{ot1, "(C+)/(C-)   = 5", Green}}},
    {.name = "BothChecksFailInStepOrder",
     .kit = '3',
     .wells = {{"A1", "C+", "0,2"}, {"B1", "C-", "0,25"}, {"C1", "O", "0,5"}},
     .messages = {kKit03CPlus, kKit03Ratio}},
    {.name = "NoNegativeControlIsAZeroDivisor",
     .kit = '3',
     .wells = {{"A1", "C+", "1,5"}, {"C1", "O", "0,5"}, {"D1", "1.1", "0,5"}},
     .labels = {{s0, "C+  = 1,5", Green}, {s2, "O  = 0,5", Black}, {ot1, "-", Black}},
     .cells = {{"D1", ""}},
     .error = "Деление на ноль: (C+)/(C-)"},
    {.name = "NoOIsAZeroDivisorAtTheFirstSample",
     .kit = '3',
     .wells = {{"A1", "C+", "1,5"}, {"B1", "C-", "0,2"}, {"D1", "1.1", "0,5"}},
     .labels = {{ot1, "(C+)/(C-)   = 7,5", Green}},
     .cells = {{"A1", ""}, {"D1", ""}},
     .error = "Деление на ноль: D/(O)"},
    {.name = "NoOIsHarmlessWithoutSampleDensities",
     .kit = '3',
     .wells = {{"A1", "C+", "1,5"}, {"B1", "C-", "0,2"}, {"D1", "1.1", "7"}},
     .cells = {{"A1", "1,5"}, {"D1", "0"}}},
};

INSTANTIATE_TEST_SUITE_P(Kit03, KitRun, ::testing::ValuesIn(kKit03Cases), CaseName);

// Both materials fail a positive mean of 0,4. The negative mean may be at most 0,3 for serum (0,31
// fails) and at most 0,25 for milk (0,26 fails).
const std::string kKit04SerumCPlus = Check("Не верное значение коэффициента ((C+)+(C+))/2.", "(C+)<0.5.");
const std::string kKit04SerumCMinus = Check("Не верное значение коэффициента ((C-)+(C-))/2.", "(C-)>0.3.");
const std::string kKit04MilkCPlus = Check("Не верное значение коэффициента (C+).", "(C+)<0.5.");
const std::string kKit04MilkCMinus = Check("Не верное значение коэффициента (C-).", "(C-)>0.25.");
// The milk ratio must reach 5: 1/0,2 = 5 passes and 1/0,26 ≈ 3,85 fails.
const std::string kKit04Ratio5 = Check("Не верное отношение коэффициентов.", "(C+)/(C-)<5.");
// The serum ratio must reach only 3: 0,9/0,3 = 3 passes. Cases without a .material expect the
// serum messages.
const std::string kKit04Ratio3 = Check("Не верное отношение коэффициентов.", "(C+)/(C-)<3.");

// Two C+ and two C- wells of equal value, so each label mean equals the given value.
std::vector<Well> Kit04Controls(std::string_view cPlus, std::string_view cMinus)
{
    return {{"A1", "C+", cPlus}, {"B1", "C+", cPlus}, {"C1", "C-", cMinus}, {"D1", "C-", cMinus}};
}

// This is the same helper as in the first group; the anonymous namespace keeps each file's copy
// separate.
std::vector<Well> With(std::vector<Well> wells, std::initializer_list<Well> more)
{
    wells.insert(wells.end(), more);
    return wells;
}

// A sample's class follows its density over the negative mean. With a mean of 0,25, a density of
// 0,625 gives 2,5 and is positive, while 0,6 gives 2,4 and is negative (trailing space). An O well
// is classed like a sample: 0,3/0,2 = 1,5, negative. The positive label divides the sum of the C+
// wells by 2 however many there are, so three wells of 0,4 give 1,2/2 = 0,6. In kit 04 the labels
// s2 to s5 are empty.
const KitCase kKit04Cases[] = {
    {.name = "MilkRatioOfExactly5Passes",
     .kit = '4',
     .wells = With(Kit04Controls("1,0", "0,2"), {{"E1", "1.1", "0,6"}, {"F1", "1.2", "0,4"}, {"G1", "O", "0,3"}}),
     .labels = {{s0, "((C+)+(C+))/2 = 1", Green}, {s1, "((C-)+(C-))/2 = 0,2", Green}, {s2, "", Black},
                {s3, "", Black}, {s4, "", Black}, {s5, "", Black}, {ot1, "(C+)/(C-)   = 5", Green},
                {ot2, "-", Black}, {dC0, "", Black}, {dC1, "", Black}},
     // O is a sample letter in kit 04
     .cells = {{"A1", "1"}, {"C1", "0,2"}, {"E1", "0,6"}, {"F1", "0,4 "}, {"G1", "0,3 "}, {"H1", "0"}},
     .material = kMaterialMilk},
    {.name = "MilkNegMeanOf025PassesAndKOf25IsPositive",
     .kit = '4',
     .wells = With(Kit04Controls("1,5", "0,25"), {{"E1", "1.1", "0,625"}, {"F1", "1.2", "0,6"}}),
     .labels = {{s1, "((C-)+(C-))/2 = 0,25", Green}, {ot1, "(C+)/(C-)   = 6", Green}},
     .cells = {{"E1", "0,625"}, {"F1", "0,6 "}},
     .material = kMaterialMilk},
    {.name = "MilkNegMeanOf026Fails",
     .kit = '4',
     .wells = Kit04Controls("1,0", "0,26"),
     .labels = {{s1, "((C-)+(C-))/2 = 0,26", Red}, {ot1, "(C+)/(C-) = 3,84615384615385", Red}},
     .messages = {kKit04MilkCMinus, kKit04Ratio5},
     .material = kMaterialMilk},
    {.name = "MilkPosMeanBelow05Fails",
     .kit = '4',
     .wells = Kit04Controls("0,4", "0,05"),
     .labels = {{s0, "((C+)+(C+))/2 = 0,4", Red}, {s1, "((C-)+(C-))/2 = 0,05", Green},
                {ot1, "(C+)/(C-)   = 8", Green}},
     .messages = {kKit04MilkCPlus},
     .material = kMaterialMilk},
    {.name = "SerumRatioOfExactly3AndNegMeanOf03Pass",
     .kit = '4',
     .wells = Kit04Controls("0,9", "0,3"),
     .labels = {{s0, "((C+)+(C+))/2 = 0,9", Green}, {s1, "((C-)+(C-))/2 = 0,3", Green},
                {ot1, "(C+)/(C-)   = 3", Green}}},
    {.name = "SerumNegMeanOf031Fails",
     .kit = '4',
     .wells = Kit04Controls("1,5", "0,31"),
     .labels = {{s1, "((C-)+(C-))/2 = 0,31", Red}, {ot1, "(C+)/(C-)   = 4,83870967741935", Green}},
     .messages = {kKit04SerumCMinus}},
    {.name = "SerumEveryCheckFailsInStepOrder",
     .kit = '4',
     .wells = Kit04Controls("0,4", "0,35"),
     .labels = {{s0, "((C+)+(C+))/2 = 0,4", Red}, {s1, "((C-)+(C-))/2 = 0,35", Red}},
     .messages = {kKit04SerumCPlus, kKit04SerumCMinus, kKit04Ratio3}},
    {.name = "ThreePositiveControlsAreStillHalved",
     .kit = '4',
     .wells = With(Kit04Controls("0,4", "0,1"), {{"E1", "C+", "0,4"}}),
     .labels = {{s0, "((C+)+(C+))/2 = 0,6", Green}, {ot1, "(C+)/(C-)   = 6", Green}}},
    {.name = "NoNegativeControlIsAZeroDivisor",
     .kit = '4',
     .wells = {{"A1", "C+", "1,0"}, {"B1", "C+", "1,0"}, {"E1", "1.1", "0,6"}},
     .labels = {{s0, "((C+)+(C+))/2 = 1", Green}, {s1, "((C-)+(C-))/2 = 0", Green}, {ot1, "-", Black}},
     .cells = {{"E1", ""}},
     .error = "Деление на ноль: (C+)/(C-)"},
};

INSTANTIATE_TEST_SUITE_P(Kit04, KitRun, ::testing::ValuesIn(kKit04Cases), CaseName);

// The control difference check passes at 0,5 and fails at 0,3.
const std::string kKit05DPos = Check("Не верное значение коэффициента (d(C+)+d(C+))/2", "<0.5.");
// d(C-) fails for serum at 0,5 − 0,3 (≈ 0,2) and passes at 0,18.
const std::string kKit05DNegSerum = Check("Не верное значение коэффициента d(C-) = (C-) - (C-!).", "d(C-)>0.2.");
// For milk, d(C-) fails at 0,2 − 0,1 and passes at 0.
const std::string kKit05DNegMilk = Check("Не верное значение коэффициента d(C-) = (C-) - (C-!).", "d(C-)>0.1.");
// The serum negative mean passes at 0,3 and fails at 0,4.
const std::string kKit05NegMeanSerum = Check("Не верное значение коэффициента ((C-) + (C-!))/2", ">0.3.");
// The milk negative mean passes at 0,25 and fails at 0,3. Messages follow step order: difference,
// d(C-), then mean.
const std::string kKit05NegMeanMilk = Check("Не верное значение коэффициента ((C-) + (C-!))/2", ">0.25.");

// Two C+ / C+! pairs with DPos = 1, and C- / C-! as given.
std::vector<Well> Kit05Controls(std::string_view cMinus, std::string_view cMinusBang)
{
    // DPos = ((1,5 − 0,5) + (1,5 − 0,5))/2 = 1, which passes. Each C+ sits in column 1 with its
    // C+! partner beside it in column 2.
    return {{"A1", "C+", "1,5"}, {"A2", "C+!", "0,5"}, {"B1", "C+", "1,5"}, {"B2", "C+!", "0,5"},
            {"C1", "C-", cMinus}, {"C2", "C-!", cMinusBang}};
}

// d is a label's first density minus the rest, and q is d over the negative mean; for D1/D2 that
// gives d = 0,5 and q = 0,5/0,2 = 2,5. The log has one entry per sample well, going down column 1
// and then column 2 (D1, E1, F1, G1, D2, E2, F2). Each entry shows q, or d where d alone makes the
// well negative (1.2 = 0,15). With three wells, d = 0,9 − 0,4 − 0,3 = 0,2 and q = 1. A second C+
// without its C+! contributes 99,5, so (1 + 99,5)/2 = 50,25. With no C- wells, 1.1 is logged by
// its d of 0,05, and the run stops at the q of 1.2.
const KitCase kKit05Cases[] = {
    {.name = "ValidPlateClassifiesPairs",
     .kit = '5',
     .wells = With(Kit05Controls("0,2", "0,2"),
                   {// d = 0,5, q = 2,5: positive
                    {"D1", "1.1", "0,9"}, {"D2", "1.1", "0,4"},
                    // d = 0,15: negative by d
                    {"E1", "1.2", "0,55"}, {"E2", "1.2", "0,4"},
                    // q = 2: negative
                    {"F1", "1.3", "0,8"}, {"F2", "1.3", "0,4"},
                    // a lone well: d is its density
                    {"G1", "1.4", "0,7"}}),
     .labels = {{s0, "(d(C+)+d(C+))/2 = 1", Green}, {s1, "d(C-) = (C-)-(C-!) = 0", Green}, {s2, "", Black},
                {s3, "", Black}, {s4, "((C-) + (C-!))/2 = 0,2", Green}, {s5, "", Black}, {ot1, "-", Black},
                {ot2, "-", Black}, {dC0, "", Black}, {dC1, "", Black}},
     .cells = {{"A1", "1,5"}, {"A2", "0,5"}, {"C2", "0,2"}, {"D1", "0,9"}, {"D2", "0,4"}, {"E1", "0,55 "},
               {"E2", "0,4 "}, {"F1", "0,8 "}, {"F2", "0,4 "}, {"G1", "0,7"}, {"H1", "0"}},
     .log = {"1.1 = 2,5", "1.2 = 0,15", "1.3 = 2", "1.4 = 3,5", "1.1 = 2,5", "1.2 = 0,15", "1.3 = 2"}},
    {.name = "ThreeWellsOfOneLabelSubtractInPlateOrder",
     .kit = '5',
     .wells = With(Kit05Controls("0,2", "0,2"), {{"D1", "1.1", "0,9"}, {"D2", "1.1", "0,4"}, {"D3", "1.1", "0,3"}}),
     .cells = {{"D1", "0,9 "}, {"D2", "0,4 "}, {"D3", "0,3 "}},
     .log = {"1.1 = 1", "1.1 = 1", "1.1 = 1"}},
    {.name = "MissingSecondPairLeavesHalfTheFirst",
     .kit = '5',
     .wells = {{"A1", "C+", "1,5"}, {"A2", "C+!", "0,5"}, {"C1", "C-", "0,2"}, {"C2", "C-!", "0,2"}},
     .labels = {{s0, "(d(C+)+d(C+))/2 = 0,5", Green}}},
    {.name = "SecondPositiveWithoutItsPartnerCountsTheMarker",
     .kit = '5',
     .wells = {{"A1", "C+", "1,5"}, {"A2", "C+!", "0,5"}, {"B1", "C+", "0,5"}, {"C1", "C-", "0,2"},
               {"C2", "C-!", "0,2"}},
     .labels = {{s0, "(d(C+)+d(C+))/2 = 50,25", Green}}},
    {.name = "ThirdPositiveControlIsIgnored",
     .kit = '5',
     .wells = With(Kit05Controls("0,2", "0,2"), {{"H1", "C+", "3,0"}}),
     .labels = {{s0, "(d(C+)+d(C+))/2 = 1", Green}},
     .cells = {{"H1", "3"}}},
    {.name = "DPosBelow05Fails",
     .kit = '5',
     .wells = {{"A1", "C+", "0,8"}, {"A2", "C+!", "0,5"}, {"B1", "C+", "0,8"}, {"B2", "C+!", "0,5"},
               {"C1", "C-", "0,2"}, {"C2", "C-!", "0,2"}},
     .labels = {{s0, "(d(C+)+d(C+))/2 = 0,3", Red}, {s1, "d(C-) = (C-)-(C-!) = 0", Green}},
     .messages = {kKit05DPos}},
    {.name = "SerumDNegAtTheDoubleNearest02Fails",
     .kit = '5',
     .wells = Kit05Controls("0,5", "0,3"),
     .labels = {{s0, "(d(C+)+d(C+))/2 = 1", Green}, {s1, "d(C-) = (C-)-(C-!) = 0,2", Red},
                {s4, "((C-) + (C-!))/2 = 0,4", Red}},
     .messages = {kKit05DNegSerum, kKit05NegMeanSerum}},
    {.name = "SerumDNegOf018AndNegMeanOf03Pass",
     .kit = '5',
     .wells = Kit05Controls("0,39", "0,21"),
     .labels = {{s1, "d(C-) = (C-)-(C-!) = 0,18", Green}, {s4, "((C-) + (C-!))/2 = 0,3", Green}}},
    {.name = "MilkDNegAtTheDoubleNearest01Fails",
     .kit = '5',
     .wells = Kit05Controls("0,2", "0,1"),
     .labels = {{s1, "d(C-) = (C-)-(C-!) = 0,1", Red}, {s4, "((C-) + (C-!))/2 = 0,15", Green}},
     .messages = {kKit05DNegMilk},
     .material = kMaterialMilk},
    {.name = "MilkNegMeanAbove025Fails",
     .kit = '5',
     .wells = Kit05Controls("0,3", "0,3"),
     .labels = {{s1, "d(C-) = (C-)-(C-!) = 0", Green}, {s4, "((C-) + (C-!))/2 = 0,3", Red}},
     .messages = {kKit05NegMeanMilk},
     .material = kMaterialMilk},
    {.name = "MilkNegMeanOf025Passes",
     .kit = '5',
     .wells = Kit05Controls("0,25", "0,25"),
     .labels = {{s4, "((C-) + (C-!))/2 = 0,25", Green}},
     .material = kMaterialMilk},
    {.name = "EveryCheckFailsInStepOrder",
     .kit = '5',
     .wells = {{"A1", "C+", "0,8"}, {"A2", "C+!", "0,5"}, {"C1", "C-", "0,5"}, {"C2", "C-!", "0,3"}},
     .labels = {{s0, "(d(C+)+d(C+))/2 = 0,15", Red}},
     .messages = {kKit05DPos, kKit05DNegSerum, kKit05NegMeanSerum}},
    {.name = "NoNegativeControlsIsAZeroDivisorAtTheFirstQ",
     .kit = '5',
     .wells = {{"A1", "C+", "1,5"}, {"A2", "C+!", "0,5"}, {"C1", "1.1", "0,5"}, {"C2", "1.1", "0,45"},
               {"D1", "1.2", "0,9"}, {"D2", "1.2", "0,4"}},
     .labels = {{s0, "(d(C+)+d(C+))/2 = 0,5", Green}, {s4, "((C-) + (C-!))/2 = 0", Green}},
     .cells = {{"A1", ""}, {"C1", ""}},
     .error = "Деление на ноль: d/(((C-) + (C-!))/2)",
     .log = {"1.1 = 0,05"}},
};

INSTANTIATE_TEST_SUITE_P(Kit05, KitRun, ::testing::ValuesIn(kKit05Cases), CaseName);

// A completed kit 05 run stores each well's value with a sign: controls and positive samples as
// read, negative samples negated, and wells without a density at 0. A later kit 01 run, or a kit
// 05 run that fails while parsing, leaves those values as they were.
TEST(Kit05, KeepsTheSignedValuesUntilTheNextKit05Run)
{
    Bench bench = Plate({{"A1", "C+", "1,5"}, {"A2", "C+!", "0,5"}, {"C1", "C-", "0,2"}, {"C2", "C-!", "0,2"},
                         {"D1", "1.1", "0,9"}, {"D2", "1.1", "0,4"}, {"E1", "1.2", "0,55"}, {"E2", "1.2", "0,4"}});
    Calc(bench, '5');
    EXPECT_EQ(bench.plateValue("A1"), 1.5);
    EXPECT_EQ(bench.plateValue("D1"), 0.9);
    // The E1/E2 pair is negative by d (0,55 − 0,4 = 0,15), so both of its wells are stored
    // negated.
    EXPECT_EQ(bench.plateValue("E1"), -0.55);
    EXPECT_EQ(bench.plateValue("E2"), -0.4);
    // H12 has no density in this plate and stays at 0.
    EXPECT_EQ(bench.plateValue("H12"), 0.0);

    // This is a copy, so the later comparisons see the state left by the first run.
    const PlateValues kept = bench.calculation.plateValues;
    // This gives kit 01 an S+ control. The kit 01 run's outcome is not checked, only that the
    // stored values stay unchanged.
    bench.code("A1") = "S+";
    Calc(bench, '1');
    EXPECT_EQ(bench.calculation.plateValues, kept);

    // A density that is no number ends the run before the kept values change.
    bench.density("H12") = "1,2,3";
    // A well with no listed code is still parsed, and its failure ends the run before plateValues
    // is written.
    const CalcRun run = Calc(bench, '5');
    EXPECT_EQ(run.error, "'1,2,3' is not a valid floating point value");
    EXPECT_EQ(bench.calculation.plateValues, kept);
}

// One PairDifference input: the wells given code 2.1, their stored values, and the expected
// result.
struct PairCase {
    std::string_view name;
    std::vector<std::pair<std::string_view, double>> wells; // wells coded "2.1" and their values
    double expected;
};

// Lets gtest show a case by its name in failure output.
void PrintTo(const PairCase& c, std::ostream* out) { *out << c.name; }

class PairDifferenceOf : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairDifferenceOf, TheWellsCodedAlike)
{
    Bench bench = Plate({{"A1", "2.10", ""}, {"A2", "1.1", ""}});
    PlateValues values{};
    // A1 is values[0][0]. Giving it 5 means that wrongly counting it would change every expected
    // result.
    values[0][0] = 5; // "2.10" does not count as "2.1"
    for (const auto& [well, value] : GetParam().wells) {
        bench.code(well) = "2.1";
        // Position turns a well name into a 1-based column and row, while the values array is
        // indexed from 0 with the column first.
        const auto [column, row] = Bench::Position(well);
        values[column - 1][row - 1] = value;
    }
    // Codes come from the layout's plate map and values from the given array, not from the bench
    // densities, which are all empty here.
    EXPECT_EQ(calc::PairDifference("2.1", bench.layout.plateMap, values), GetParam().expected);
}

// The expected results match the absolute value of the first well's magnitude minus the others':
// |0,25| − |−1| gives 0,75, |−0,5| − |2| gives 1,5, and 3 − 1 − 0,5 gives 1,5. With no well the
// result is 99, and a single well gives its own value.
INSTANTIATE_TEST_SUITE_P(Kit05, PairDifferenceOf,
    ::testing::Values(PairCase{"NoWell", {}, 99.0}, PairCase{"OneWell", {{"B3", 0.7}}, 0.7},
        PairCase{"TwoWellsWhateverTheirSigns", {{"B3", 0.25}, {"B4", -1.0}}, 0.75},
        PairCase{"SecondLargerGivesTheAbsoluteValue", {{"B3", -0.5}, {"C3", 2.0}}, 1.5},
        PairCase{"ThreeWellsSubtractTheRest", {{"B3", 3.0}, {"B4", 1.0}, {"B5", 0.5}}, 1.5}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quvo::testing_calc
