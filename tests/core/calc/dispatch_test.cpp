// "Расчет": the completeness check and the dispatch on the kit digit.
#include "tests/core/calc/calc_test_support.h"

namespace quvo::testing_calc {
namespace {

const std::vector<std::string> kIncomplete = {"Заполните таблицу оптических плотностей в соответствии с росписью плашки!"};

struct CompletenessCase {
    std::string_view name;
    std::vector<Well> wells;
    bool complete;
};

void PrintTo(const CompletenessCase& c, std::ostream* out) { *out << c.name; }

class DensitiesCompleteFor : public ::testing::TestWithParam<CompletenessCase> {};

TEST_P(DensitiesCompleteFor, EveryCodedWell)
{
    const Bench bench = Plate(std::initializer_list<Well>{});
    Bench plate = bench;
    for (const Well& well : GetParam().wells) {
        plate.code(well.name) = std::string(well.code);
        plate.density(well.name) = std::string(well.density);
    }
    EXPECT_EQ(DensitiesComplete(plate.layout.plateMap, plate.calculation.densities), GetParam().complete);
}

INSTANTIATE_TEST_SUITE_P(Plates, DensitiesCompleteFor,
    ::testing::Values(CompletenessCase{"EmptyPlate", {}, true},
        CompletenessCase{"EveryCodedWellFilled", {{"A1", "C+", "0,8"}, {"H12", "1.1", "0,1"}}, true},
        CompletenessCase{"LoneDigitCountsAsFilled", {{"A1", "C+", "5"}}, true},
        CompletenessCase{"DensityInAnEmptyWellIsNotRequired", {{"A1", "C+", "0,8"}, {"B1", " - ", "0,4"}}, true},
        CompletenessCase{"LastWellMissing", {{"A1", "C+", "0,8"}, {"H12", "1.1", ""}}, false},
        CompletenessCase{"CodeWithOtherBlanksIsNotEmpty", {{"A1", "-", ""}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing is calculated; the message is kept with the results so the report can name it.
TEST(Calculate, IncompleteDensitiesTouchNothingButTheMessages)
{
    Bench bench = Plate({{"A1", "C+", "0,8"}, {"B1", "C-", ""}});
    bench.calculation.labels[s0] = {"C+  = 1", LabelColor::Green, true};
    bench.calculation.labels[s3].visible = true;
    bench.calculation.results.setCell(1, 1, "0,8");
    const CalcWindowState before = bench.calculation;

    const CalcRun run = Calc(bench, '2');

    EXPECT_FALSE(run.complete);
    EXPECT_EQ(run.messages, kIncomplete);
    EXPECT_EQ(run.error, std::nullopt);
    EXPECT_EQ(bench.calculation.messages, kIncomplete);
    CalcWindowState expected = before;
    expected.messages = kIncomplete;
    EXPECT_EQ(bench.calculation, expected);
}

struct KitTextCase {
    std::string_view name;
    std::string_view kitText;
    std::optional<std::string> error;
};

void PrintTo(const KitTextCase& c, std::ostream* out) { *out << c.name; }

class KitTextWithoutARoutine : public ::testing::TestWithParam<KitTextCase> {};

TEST_P(KitTextWithoutARoutine, ShowsS2HidesS3AndStops)
{
    Bench bench = Plate({{"A1", "C+", "0,8"}});
    bench.calculation.labels[s2].visible = false;
    bench.calculation.labels[s3].visible = true;

    const CalcRun run = Calculate(GetParam().kitText, bench.layout, bench.calculation, ',');

    EXPECT_TRUE(run.complete);
    EXPECT_EQ(run.error, GetParam().error);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_TRUE(bench.label(s2).visible);
    EXPECT_FALSE(bench.label(s3).visible);
    EXPECT_EQ(bench.label(s0).text, "-");
    EXPECT_EQ(bench.result("A1"), "");
}

INSTANTIATE_TEST_SUITE_P(Dispatch, KitTextWithoutARoutine,
    ::testing::Values(KitTextCase{"DigitSeven", "07 Другой набор", std::nullopt},
        KitTextCase{"DigitZero", "00", std::nullopt},
        KitTextCase{"LetterIsAConversionError", "0x набор", "'x' is not a valid integer value"},
        KitTextCase{"EmptyTextIsAConversionError", "", "'' is not a valid integer value"},
        KitTextCase{"OneCharacterIsAConversionError", "0", "'' is not a valid integer value"},
        KitTextCase{"CyrillicSecondCharacterIsNamedWhole", "0д набор", "'д' is not a valid integer value"},
        KitTextCase{"CyrillicFirstCharacterIsSkippedWhole", "д7", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct VisibilityCase {
    char kit;
    bool s2Visible;
    bool s3Visible;
};

void PrintTo(const VisibilityCase& c, std::ostream* out) { *out << "kit 0" << c.kit; }

class LabelVisibilityAfter : public ::testing::TestWithParam<VisibilityCase> {};

// A plate every kit can run through without a zero divisor.
Bench AllControls()
{
    return Plate({{"A1", "C+", "1,5"}, {"A2", "C+!", "0,5"}, {"B1", "C++", "1,0"}, {"C1", "C-", "0,2"},
                  {"C2", "C-!", "0,2"}, {"D1", "C--", "0,2"}, {"E1", "S+", "0,5"}, {"F1", "R+!", "0,2"},
                  {"G1", "O", "0,4"}, {"H1", "1.1", "0,9"}});
}

TEST_P(LabelVisibilityAfter, TheKitsRun)
{
    Bench bench = AllControls();
    bench.calculation.labels[s2].visible = false;
    bench.calculation.labels[s3].visible = true;
    const CalcRun run = Calc(bench, GetParam().kit);
    ASSERT_EQ(run.error, std::nullopt);
    EXPECT_EQ(bench.label(s2).visible, GetParam().s2Visible);
    EXPECT_EQ(bench.label(s3).visible, GetParam().s3Visible);
}

INSTANTIATE_TEST_SUITE_P(Dispatch, LabelVisibilityAfter,
    ::testing::Values(VisibilityCase{'1', true, true}, VisibilityCase{'2', true, false},
        VisibilityCase{'3', true, false}, VisibilityCase{'4', false, false}, VisibilityCase{'5', false, false},
        VisibilityCase{'6', true, true}),
    [](const auto& info) { return std::string("Kit0") + info.param.kit; });

TEST(Calculate, LabelsAKitDoesNotWriteKeepTheEarlierKitsText)
{
    Bench bench = AllControls();
    ASSERT_EQ(Calc(bench, '1').error, std::nullopt);
    const ResultLabel ot2AfterKit01 = bench.label(ot2);
    ASSERT_EQ(ot2AfterKit01.text, "(C-!)/(R+!) = 1");
    ASSERT_EQ(ot2AfterKit01.color, LabelColor::Red);

    ASSERT_EQ(Calc(bench, '2').error, std::nullopt);
    EXPECT_EQ(bench.label(ot2), ot2AfterKit01);
    EXPECT_EQ(bench.label(s3).text, "-");
}

TEST(Calculate, EveryRunRewritesEveryResultCell)
{
    Bench bench = AllControls();
    ForEachWell([&](int column, int row) { bench.calculation.results.setCell(column, row, "old"); });
    for (char kit : {'1', '2', '3', '4', '5', '6'}) {
        SCOPED_TRACE(kit);
        ForEachWell([&](int column, int row) { bench.calculation.results.setCell(column, row, "old"); });
        ASSERT_EQ(Calc(bench, kit).error, std::nullopt);
        ForEachWell([&](int column, int row) { EXPECT_NE(bench.calculation.results.cell(column, row), "old"); });
        EXPECT_EQ(bench.calculation.results.cell(1, 0), "1");
        EXPECT_EQ(bench.calculation.results.cell(0, 1), "A");
    }
}

TEST(Calculate, UsesTheGivenDecimalSeparator)
{
    Bench bench = Plate({{"A1", "C+", "0.2"}, {"B1", "C-", "1.5"}, {"C1", "1.1", "1.3"}});
    const CalcRun run = Calculate("02", bench.layout, bench.calculation, '.');
    EXPECT_EQ(run.error, std::nullopt);
    EXPECT_EQ(bench.label(ot1).text, "(C-)/(C+)   = 7.5");
    EXPECT_EQ(bench.result("C1"), "(1.3)");
}

TEST(Calculate, DensityThatIsNoNumberEndsTheKitBeforeAnyLabel)
{
    Bench bench = Plate({{"A1", "C+", "0,2"}, {"B1", "C-", "1,5"}, {"C1", "1.1", "0,5,"}});
    const CalcRun run = Calc(bench, '2');
    EXPECT_EQ(run.error, "'0,5,' is not a valid floating point value");
    EXPECT_EQ(bench.label(s0).text, "-");
    EXPECT_EQ(bench.label(s0).color, LabelColor::Black);
    EXPECT_EQ(bench.result("A1"), "");
}

} // namespace
} // namespace quvo::testing_calc
