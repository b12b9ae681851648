// What the archive's hash covers and how --at, --from, --to, --kit and --sample are read.

#include "core/archive/run_query.h"
#include "core/archive/run_record.h"
#include "core/calc/calculation.h"

#include <gtest/gtest.h>

namespace quvo {
namespace {

NewRun Plain()
{
    NewRun run;
    run.project = "p";
    run.calcJson = "{}";
    run.kit = 1;
    run.material = "serum";
    run.operatorName = "ab";
    run.file = "c";
    run.at = "2026-03-01T10:00:00";
    run.samples = {"a", "b"};
    return run;
}

// Fields moved across a boundary, an absent lot against an empty one, a list split
// differently: each gives other bytes, so no change can keep the hash.
TEST(RunEntryBytes, NoTwoEntriesShareTheirBytes)
{
    const std::string plain = RunEntryBytes(1, Plain(), "h", "prev");
    struct Case {
        const char* name;
        void (*edit)(NewRun&);
    };
    const Case cases[] = {
        {"boundary between fields", [](NewRun& r) { r.operatorName = "a"; r.file = "bc"; }},
        {"empty lot", [](NewRun& r) { r.lot = ""; }},
        {"samples joined", [](NewRun& r) { r.samples = {"ab"}; }},
        {"valid", [](NewRun& r) { r.valid = false; }},
        {"transcript", [](NewRun& r) { r.transcript = "x"; }},
    };
    for (const Case& c : cases) {
        NewRun edited = Plain();
        c.edit(edited);
        EXPECT_NE(RunEntryBytes(1, edited, "h", "prev"), plain) << c.name;
    }
    EXPECT_NE(RunEntryBytes(2, Plain(), "h", "prev"), plain);
    EXPECT_NE(RunEntryBytes(1, Plain(), "h", "other"), plain);
    EXPECT_NE(ExclusionEntryBytes(1, "ab", "c", ""), ExclusionEntryBytes(1, "a", "bc", ""));
    EXPECT_NE(ContentBytes("ab", "c"), ContentBytes("a", "bc"));
}

TEST(TextList, RoundTripsAndRefusesBrokenBytes)
{
    const std::vector<std::string> texts{"Проба №1", "", std::string("a\0b", 3)};
    EXPECT_EQ(DecodeTextList(EncodeTextList(texts)), texts);
    EXPECT_EQ(DecodeTextList(""), std::vector<std::string>{});
    const std::string bytes = EncodeTextList({"abc"});
    EXPECT_EQ(DecodeTextList(bytes.substr(0, bytes.size() - 1)), std::nullopt);
    EXPECT_EQ(DecodeTextList(bytes.substr(0, 5)), std::nullopt);
}

TEST(MakeNewRun, TakesThePlateAndTheCalculation)
{
    Workspace workspace = StartupWorkspace();
    workspace.parameters.operatorName = "Сидоров";
    workspace.layout.samples.rows.push_back({"2", "Корова 7", "1"});
    workspace.layout.material = kMaterialMilk;
    const CalcRun run{.complete = true, .messages = {"Контроль не прошел"}, .error = {}, .log = {}, .wells = {}};
    const NewRun stored = MakeNewRun(workspace, run, {"plate.qdn", "2026-03-01T10:00:00", "L1", "t"});
    EXPECT_EQ(stored.kit, 1);
    EXPECT_EQ(stored.material, "milk");
    EXPECT_EQ(stored.operatorName, "Сидоров");
    EXPECT_FALSE(stored.valid);
    EXPECT_EQ(stored.samples, (std::vector<std::string>{"Проба №1", "Корова 7"}));
    EXPECT_EQ(stored.lot, "L1");
    EXPECT_EQ(stored.file, "plate.qdn");
    EXPECT_EQ(stored.transcript, "t");
    EXPECT_FALSE(stored.project.empty());
    EXPECT_TRUE(stored.calcJson.starts_with(R"({"kit":1,)")) << stored.calcJson;
}

TEST(FoldCase, LatinAndCyrillicCapitalsOnly)
{
    EXPECT_EQ(FoldCase("ABC xyz АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ Її №1"),
              "abc xyz абвгдеёжзийклмнопрстуфхцчшщъыьэюя її №1");
    EXPECT_TRUE(SampleMatches({"Бык", "Корова ЁЛКА"}, "ёлка"));
    EXPECT_FALSE(SampleMatches({"Корова ЁЛКА"}, "елка"));
    EXPECT_FALSE(SampleMatches({}, "a"));
}

TEST(ArchiveOptions, TimesDaysAndKits)
{
    struct Case {
        const char* text;
        bool time;
        bool day;
    };
    const Case cases[] = {
        {"2026-03-01T10:00:00", true, false}, {"2024-02-29T23:59:59", true, false},
        {"2026-02-29T10:00:00", false, false}, {"2026-03-01T24:00:00", false, false},
        {"2026-03-01 10:00:00", false, false}, {"2026-03-01T10:00", false, false},
        {"2026-03-01", false, true},          {"2026-13-01", false, false},
        {"2026-04-31", false, false},         {"2026-3-01", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsArchiveTime(c.text), c.time) << c.text;
        EXPECT_EQ(IsArchiveDay(c.text), c.day) << c.text;
    }
    EXPECT_EQ(ParseKitOption("4"), 4);
    EXPECT_EQ(ParseKitOption("04"), 4);
    EXPECT_EQ(ParseKitOption("6"), 6);
    for (const char* bad : {"0", "7", "004", "", "a", "14", "4 "})
        EXPECT_EQ(ParseKitOption(bad), std::nullopt) << bad;
    EXPECT_EQ(ArchiveTime({2026, 3, 1, 7, 5, 9}), "2026-03-01T07:05:09");
}

} // namespace
} // namespace quvo
