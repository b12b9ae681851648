// Kits 06, 01 and 02.
#include "tests/core/calc/calc_test_support.h"

namespace quvo::testing_calc {
namespace {

using enum LabelColor;

// A kit 06 failure is one entry of messages: this header, then the piece of each failing check in
// step order (mean first, ratio second), then the tail.
const std::string kKit06Invalid = "ОШИБКА.\n\r";
// The mean piece has no line break of its own, so it follows the header's \n\r directly.
const std::string kKit06PosMean = "Среднее значение С+ ниже 0,6.";
// The leading \n\r puts the ratio piece on its own line after the mean piece. When the mean
// passes, the header's \n\r and this one meet and leave the empty line that
// OnlyTheRatioFailsLeavesAnEmptyLine expects.
const std::string kKit06Ratio = "\n\rОтношение между средними величинами С+ и С- меньше 3.";
// Every kit 06 message below ends with this piece, whichever checks failed.
const std::string kKit06Tail = "\n\rРезультат не действителен.";

// In the valid plate the positive mean is (1,2 + 0,8)/2 = 1 and the negative mean is (0,2 + 0,2)/2
// = 0,2, so the ratio label reads 1/0,2 = 5. In the expected cell texts a trailing space marks a
// negative well. The boundary cases show that the mean check fails at exactly 0,6 and the ratio
// check passes at exactly 3. A lone-digit control density reads as 0, so (0 + 1,2)/2 = 0,6 fails.
// After an error, the listed cells expect empty text.
const KitCase kKit06Cases[] = {
    {.name = "ValidPlateClassifiesByTheExtendedThreshold",
     .kit = '6',
     .wells = {{"A1", "C+", "1,2"}, {"B1", "C++", "0,8"}, {"C1", "C-", "0,2"}, {"D1", "C--", "0,2"},
               // k is the double nearest 0.3, below the extended 0.3: negative
               {"E1", "1.1", "0,44"}, {"F1", "1.2", "0,440000008"},
               // a density in an empty-coded well is classified too
               {"G1", " - ", "0,9"},
               // a lone digit counts with its value here
               {"H1", "1.3", "2"}, {"A2", "S+", "0,1"}},
     .labels = {{s0, "C+  = 1,2", Black}, {s1, "C++ = 0,8", Black}, {s2, "C-  = 0,2", Black},
                {s3, "C-- = 0,2", Black}, {s4, "C+ ср = 1", Green}, {s5, "С+ ср/С- ср = 5", Green},
                {ot1, "", Black}, {ot2, "", Black}, {dC0, "-", Black}, {dC1, "-", Black}},
     .cells = {{"A1", "1,2"}, {"B1", "0,8"}, {"C1", "0,2"}, {"D1", "0,2"}, {"E1", "0,44 "},
               {"F1", "0,440000008"}, {"G1", "0,9"}, {"H1", "2"}, {"A2", "0,1 "}, {"B2", "0"}, {"H12", "0"}}},
    {.name = "PosMeanOfExactly06Fails",
     .kit = '6',
     .wells = {{"A1", "C+", "0,6"}, {"B1", "C++", "0,6"}, {"C1", "C-", "0,1"}, {"D1", "C--", "0,1"},
               {"E1", "1.1", "0,5"}},
     .labels = {{s4, "C+ ср = 0,6", Red}, {s5, "С+ ср/С- ср = 6", Green}},
     .cells = {{"E1", "0,5"}},
     .messages = {kKit06Invalid + kKit06PosMean + kKit06Tail}},
    {.name = "OnlyTheRatioFailsLeavesAnEmptyLine",
     .kit = '6',
     .wells = {{"A1", "C+", "1,2"}, {"B1", "C++", "0,8"}, {"C1", "C-", "0,4"}, {"D1", "C--", "0,4"}},
     .labels = {{s4, "C+ ср = 1", Green}, {s5, "С+ ср/С- ср = 2,5", Red}},
     .messages = {kKit06Invalid + kKit06Ratio + kKit06Tail}},
    {.name = "BothChecksFailInOneMessage",
     .kit = '6',
     .wells = {{"A1", "C+", "0,5"}, {"B1", "C++", "0,5"}, {"C1", "C-", "0,4"}, {"D1", "C--", "0,4"}},
     .labels = {{s4, "C+ ср = 0,5", Red}, {s5, "С+ ср/С- ср = 1,25", Red}},
     .messages = {kKit06Invalid + kKit06PosMean + kKit06Ratio + kKit06Tail}},
    {.name = "RatioOfExactly3Passes",
     .kit = '6',
     .wells = {{"A1", "C+", "0,9"}, {"B1", "C++", "0,9"}, {"C1", "C-", "0,3"}, {"D1", "C--", "0,3"}},
     .labels = {{s4, "C+ ср = 0,9", Green}, {s5, "С+ ср/С- ср = 3", Green}}},
    {.name = "LoneDigitControlCountsAsZero",
     .kit = '6',
     .wells = {{"A1", "C+", "1"}, {"B1", "C++", "1,2"}, {"C1", "C-", "0,1"}, {"D1", "C--", "0,1"},
               {"E1", "1.1", "3"}},
     .labels = {{s0, "C+  = 0", Black}, {s4, "C+ ср = 0,6", Red}, {s5, "С+ ср/С- ср = 6", Green}},
     .cells = {{"A1", "1"}, {"E1", "3"}},
     .messages = {kKit06Invalid + kKit06PosMean + kKit06Tail}},
    {.name = "LastWellOfAControlCodeWins",
     .kit = '6',
     .wells = {{"A1", "C+", "0,2"}, {"B1", "C++", "0,8"}, {"C1", "C-", "0,2"}, {"D1", "C--", "0,2"},
               {"A5", "C+", "1,2"}},
     .labels = {{s0, "C+  = 1,2", Black}, {s4, "C+ ср = 1", Green}},
     .cells = {{"A1", "0,2"}, {"A5", "1,2"}}},
    {.name = "SampleTextThatIsNoNumberEndsTheRoutine",
     .kit = '6',
     .wells = {{"A1", "C+", "1,2"}, {"B1", "C++", "0,8"}, {"C1", "C-", "0,2"}, {"D1", "C--", "0,2"},
               {"E1", "1.1", "0,5"}, {"F1", "1.2", ","}, {"G1", "1.3", "0,5"}},
     .labels = {{s4, "C+ ср = 1", Green}, {ot1, "", Black}},
     .cells = {{"E1", "0,5"}, {"F1", ""}, {"G1", ""}},
     .error = "',' is not a valid floating point value"},
    {.name = "NoNegativeControlIsAZeroDivisor",
     .kit = '6',
     .wells = {{"A1", "C+", "1,2"}, {"B1", "C++", "0,8"}, {"E1", "1.1", "0,5"}},
     .labels = {{s0, "C+  = 1,2", Black}, {s2, "C-  = 0", Black}, {s3, "C-- = 0", Black}, {s4, "-", Black}},
     .cells = {{"A1", ""}, {"E1", ""}},
     .error = "Деление на ноль: С+ ср/С- ср"},
    {.name = "EqualMeansAreAZeroDivisorAtTheFirstSample",
     .kit = '6',
     .wells = {{"A1", "C+", "0,5"}, {"B1", "C++", "0,5"}, {"C1", "C-", "0,5"}, {"D1", "C--", "0,5"},
               {"E1", "1.1", "0,7"}, {"F1", "1.2", "0,6"}},
     .labels = {{s4, "C+ ср = 0,5", Red}, {s5, "С+ ср/С- ср = 1", Red}, {ot1, "", Black}},
     .cells = {{"A1", "0,5"}, {"D1", "0,5"}, {"E1", ""}, {"F1", ""}},
     .messages = {kKit06Invalid + kKit06PosMean + kKit06Ratio + kKit06Tail},
     .error = "Деление на ноль: (D - С- ср)/(С+ ср - С- ср)"},
};

// Each kit 06 case becomes one run of the parameterized KitRun test, named by CaseName.
INSTANTIATE_TEST_SUITE_P(Kit06, KitRun, ::testing::ValuesIn(kKit06Cases), CaseName);

// Unlike kit 06's single joined message, kit 01 gives each failing ratio check its own message
// entry, with Q1 before Q2.
const std::string kKit01Q1 = Check("Не верное отношение коэффициентов.", "(C-)/(S+)<2.");
// Q2 compares C-! with R+!. With the default controls it is 0,75/0,25 = 3.
const std::string kKit01Q2 = Check("Не верное отношение коэффициентов.", "(C-!)/(R+!)<2.");

// Cut1 = 1 (C- 1,5), Cut2 = 0,5 (C-! 0,75); Q1 = Q2 = 3.
std::vector<Well> Kit01Controls(std::string_view sPlus = "0,5", std::string_view rPlusBang = "0,25")
{
    // With the defaults, Q1 = 1,5/0,5 = 3 and Q2 = 0,75/0,25 = 3, so both pass. Passing 0,75 and
    // 0,375 brings both to exactly 2, which still passes. Passing 1,0 and 0,5 brings both to 1,5,
    // which fails.
    return {{"A1", "S+", sPlus}, {"B1", "S+!", "0,4"}, {"C1", "R+", "0,6"},
            {"D1", "R+!", rPlusBang}, {"E1", "C-", "1,5"}, {"F1", "C-!", "0,75"}};
}

// The wells are taken by value, so the caller's control list is not changed; the result is the
// controls followed by the extra wells.
std::vector<Well> With(std::vector<Well> wells, std::initializer_list<Well> more)
{
    // Order is kept because it matters: when a control code appears twice, the later well decides
    // its value, as LastWellOfAControlCodeWins shows.
    wells.insert(wells.end(), more);
    return wells;
}

// The vertical case checks column 3 against Cut1 = 1 and column 4 against Cut2 = 0,5. The
// horizontal case checks row A against Cut1 and row B against Cut2, so A5 and A6 at 0,6 are
// positive while B5 at 0,6 is negative. A density at or below its cut-off is positive; above it is
// negative, marked by a trailing space. Cell texts show the parsed number: 1,000 becomes 1 and
// 0,0000012 becomes 1,2E-6. Passing ratio labels pad the '=' with three spaces and failing ones
// with one; a failing ratio shows '?' for its d value.
const KitCase kKit01Cases[] = {
    {.name = "VerticalPlateTakesTheCutOffByColumn",
     .kit = '1',
     .wells = With(Kit01Controls(),
                   {{"A3", "1.1", "1,0"}, {"A4", "1.1", "0,5"}, {"B3", "1.2", "1,01"}, {"B4", "1.2", "0,51"},
                    {"C3", "1.3", "0,6"}, {"C4", "1.3", "0,6"}, {"D3", " - ", ""}, {"E3", "1.5", "7"},
                    {"F3", " - ", "0,7"}}),
     .labels = {{s0, "S+  = 0,5", Black}, {s1, "S+! = 0,4", Black}, {s2, "R+  = 0,6", Black},
                {s3, "R+! = 0,25", Black}, {s4, "C-  = 1,5", Black}, {s5, "C-! = 0,75", Black},
                {ot1, "(C-)/(S+)   = 3", Green}, {ot2, "(C-!)/(R+!) = 3", Green},
                {dC0, "d(C-)  = 1", Black}, {dC1, "d(C-!) = 0,5", Black}},
     // equal to the cut-off is positive; a lone digit and an empty cell read as 0
     .cells = {{"A1", "0,5"}, {"E1", "1,5"}, {"F1", "0,75"}, {"A3", "1"}, {"A4", "0,5"}, {"B3", "1,01 "},
               {"B4", "0,51 "}, {"C3", "0,6"}, {"C4", "0,6 "}, {"D3", "0"}, {"E3", "0"}, {"F3", "0,7"},
               {"H12", "0"}}},
    {.name = "HorizontalPlateTakesTheCutOffByRow",
     .kit = '1',
     .wells = With(Kit01Controls(), {{"A5", "1.1", "0,6"}, {"B5", "1.1", "0,6"}, {"A6", "1.2", "0,6"}}),
     .cells = {{"A5", "0,6"}, {"B5", "0,6 "}, {"A6", "0,6"}},
     .orientation = Orientation::Horizontal},
    {.name = "ResultCellsShowTheNumberTextNotTheTyping",
     .kit = '1',
     .wells = With(Kit01Controls(), {{"A3", "1.1", "1,000"}, {"B3", "1.2", "01,5"}, {"A4", "1.1", "0,510"},
                                     {"B4", "1.2", "1E-6"}, {"C3", "1.3", "0,0000012"}, {"C4", "1.3", "0,55"}}),
     .cells = {{"A3", "1"}, {"B3", "1,5 "}, {"A4", "0,51 "}, {"B4", "1E-6"}, {"C3", "1,2E-6"}, {"C4", "0,55 "}}},
    {.name = "Q1OfExactly2Passes",
     .kit = '1',
     .wells = Kit01Controls("0,75", "0,375"),
     .labels = {{ot1, "(C-)/(S+)   = 2", Green}, {dC0, "d(C-)  = 1", Black},
                {ot2, "(C-!)/(R+!) = 2", Green}, {dC1, "d(C-!) = 0,5", Black}}},
    {.name = "BothRatiosFailQ1First",
     .kit = '1',
     .wells = With(Kit01Controls("1,0", "0,5"), {{"A3", "1.1", "1,2"}, {"A4", "1.1", "0,4"}}),
     .labels = {{ot1, "(C-)/(S+) = 1,5", Red}, {dC0, "d(C-)  = ?", Black},
                {ot2, "(C-!)/(R+!) = 1,5", Red}, {dC1, "d(C-!) = ?", Black}},
     .cells = {{"A3", "1,2 "}, {"A4", "0,4"}},
     .messages = {kKit01Q1, kKit01Q2}},
    {.name = "LastWellOfAControlCodeWins",
     .kit = '1',
     .wells = With(Kit01Controls(), {{"A12", "C-", "3,0"}}),
     .labels = {{s4, "C-  = 3", Black}, {ot1, "(C-)/(S+)   = 6", Green}, {dC0, "d(C-)  = 2", Black}},
     .cells = {{"E1", "1,5"}, {"A12", "3"}}},
    {.name = "NoSPlusIsAZeroDivisor",
     .kit = '1',
     .wells = {{"B1", "S+!", "0,4"}, {"D1", "R+!", "0,25"}, {"E1", "C-", "1,5"}, {"A3", "1.1", "0,5"}},
     .labels = {{s0, "S+  = 0", Black}, {s5, "C-! = 0", Black}, {ot1, "-", Black}, {dC0, "-", Black}},
     .cells = {{"A3", ""}},
     .error = "Деление на ноль: (C-)/(S+)"},
    {.name = "NoRPlusBangIsAZeroDivisor",
     .kit = '1',
     .wells = {{"A1", "S+", "0,5"}, {"E1", "C-", "1,5"}},
     .labels = {{s3, "R+! = 0", Black}, {ot1, "-", Black}, {ot2, "-", Black}},
     .error = "Деление на ноль: (C-!)/(R+!)"},
};

INSTANTIATE_TEST_SUITE_P(Kit01, KitRun, ::testing::ValuesIn(kKit01Cases), CaseName);

// The positive control passes up to 0,3: 0,3 passes and 0,301 fails.
const std::string kKit02CPlus = Check("Не верное значение коэффициента (C+).", "(C+)>0.3.");
// The ratio C-/C+ must exceed 5: 1,5/0,3 = 5 fails and 1,8/0,3 = 6 passes. When both checks fail,
// the C+ message comes first.
const std::string kKit02Ratio = Check("Не верное отношение коэффициентов.", "(C-)/(C+)<5.");

// The expected k values match C+ × 100 / density. For 0,2 × 100 / 1,25 = 16 the well is positive;
// for /1,5 = 13,3 it is negative; for /1,3 = 15,4 it is doubtful, shown in parentheses with at
// most three decimals, so 1,33333 becomes (1,333). A k of exactly 14 is negative (0,21 × 100 /
// 1,5); with 0,301 and 2,15 that outcome relies on 80-bit arithmetic. A lone digit or an empty
// density gives 0.
const KitCase kKit02Cases[] = {
    {.name = "ValidPlateClassifiesByPercentage",
     .kit = '2',
     .wells = {{"A1", "C+", "0,2"}, {"B1", "C-", "1,5"},
               // k = 16: positive; 13,3: negative; 15,4: doubtful, rounded in parentheses
               {"C1", "1.1", "1,25"}, {"D1", "1.2", "1,5"}, {"E1", "1.3", "1,3"}, {"F1", "1.4", "1,33333"},
               {"G1", "1.5", "7"}, {"H1", " - ", ""}, {"A2", "R+", "0,1"}},
     .labels = {{s0, "C+  = 0,2", Green}, {s1, "C- = 1,5", Green}, {s2, "-", Black}, {s3, "-", Black},
                {s4, "-", Black}, {s5, "-", Black}, {ot1, "(C-)/(C+)   = 7,5", Green}, {ot2, "-", Black},
                {dC0, "", Black}, {dC1, "", Black}},
     .cells = {{"A1", "0,2"}, {"B1", "1,5"}, {"C1", "1,25"}, {"D1", "1,5 "}, {"E1", "(1,3)"},
               {"F1", "(1,333)"}, {"G1", "0"}, {"H1", "0"}, {"A2", "0,1"}}},
    {.name = "KOf14IsNegativeIn80BitArithmetic",
     .kit = '2',
     // In plain doubles k would be 14.000000000000002 and the well doubtful.
     .wells = {{"A1", "C+", "0,301"}, {"B1", "C-", "3,01"}, {"C1", "1.1", "2,15"}, {"D1", "1.2", "1,5"}},
     .labels = {{s0, "C+  = 0,301", Red}, {ot1, "(C-)/(C+)   = 10", Green}},
     .cells = {{"C1", "2,15 "}, {"D1", "1,5"}},
     .messages = {kKit02CPlus}},
    {.name = "KOf14WithAPassingControlIsNegative",
     .kit = '2',
     .wells = {{"A1", "C+", "0,21"}, {"B1", "C-", "1,5"}, {"C1", "1.1", "1,5"}},
     .labels = {{s0, "C+  = 0,21", Green}, {ot1, "(C-)/(C+)   = 7,14285714285714", Green}},
     .cells = {{"C1", "1,5 "}}},
    {.name = "CPlusOf03PassesAndRatioAbove5Passes",
     .kit = '2',
     .wells = {{"A1", "C+", "0,3"}, {"B1", "C-", "1,8"}},
     .labels = {{s0, "C+  = 0,3", Green}, {ot1, "(C-)/(C+)   = 6", Green}}},
    {.name = "RatioOfExactly5Fails",
     .kit = '2',
     .wells = {{"A1", "C+", "0,3"}, {"B1", "C-", "1,5"}},
     .labels = {{s0, "C+  = 0,3", Green}, {ot1, "(C-)/(C+) = 5", Red}, {dC0, "", Black}},
     .messages = {kKit02Ratio}},
    {.name = "BothChecksFailCPlusFirst",
     .kit = '2',
     .wells = {{"A1", "C+", "0,301"}, {"B1", "C-", "1,2"}},
     .labels = {{s0, "C+  = 0,301", Red}, {s1, "C- = 1,2", Green}, {ot1, "(C-)/(C+) = 3,98671096345515", Red}},
     .messages = {kKit02CPlus, kKit02Ratio}},
    {.name = "NoPositiveControlIsAZeroDivisor",
     .kit = '2',
     .wells = {{"B1", "C-", "1,5"}, {"C1", "1.1", "0,5"}},
     .labels = {{s0, "C+  = 0", Green}, {s1, "C- = 1,5", Green}, {s2, "-", Black}, {ot1, "-", Black}},
     .cells = {{"C1", ""}},
     .error = "Деление на ноль: (C-)/(C+)"},
};

INSTANTIATE_TEST_SUITE_P(Kit02, KitRun, ::testing::ValuesIn(kKit02Cases), CaseName);

} // namespace
} // namespace quvo::testing_calc
