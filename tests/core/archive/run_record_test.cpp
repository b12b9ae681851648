// What the archive's hash covers and how --at, --from, --to, --kit and --sample are read.

#include "core/archive/run_query.h"
#include "core/archive/run_record.h"
#include "core/archive/run_wire.h"
#include "core/calc/calculation.h"
#include "core/kits/kit.h"

#include <gtest/gtest.h>

namespace quvo {
namespace {

NewRun Plain()
{
    NewRun run;
    run.project = "p";
    run.calcJson = "{}";
    run.facts.kit = 1;
    run.facts.material = "serum";
    run.facts.operatorName = "ab";
    run.facts.file = "c";
    run.facts.at = "2026-03-01T10:00:00";
    run.facts.samples = {"a", "b"};
    return run;
}

// Fields moved across a boundary, an absent lot against an empty one, a list split
// differently: each gives other bytes, so no change can keep the hash. The density
// source and the corrected wells count in the second kind of entry only.
TEST(RunEntryBytes, NoTwoEntriesShareTheirBytes)
{
    struct Case {
        const char* name;
        void (*edit)(NewRun&);
        bool firstKindSees;
    };
    const Case cases[] = {
        {"boundary between fields", [](NewRun& r) { r.facts.operatorName = "a"; r.facts.file = "bc"; }, true},
        {"empty lot", [](NewRun& r) { r.facts.lot = ""; }, true},
        {"samples joined", [](NewRun& r) { r.facts.samples = {"ab"}; }, true},
        {"valid", [](NewRun& r) { r.facts.valid = false; }, true},
        {"transcript", [](NewRun& r) { r.densities.transcript = "x"; }, true},
        {"source", [](NewRun& r) { r.densities.source = DensitySource::Typed; }, false},
        {"corrected", [](NewRun& r) { r.densities.corrected = {"A3"}; }, false},
        {"corrected joined", [](NewRun& r) { r.densities.corrected = {"A3B5"}; }, false},
    };
    for (const RunEntryKind kind : {RunEntryKind::BeforeProvenance, RunEntryKind::WithProvenance}) {
        const std::string plain = RunEntryBytes(kind, 1, Plain(), "h", "prev");
        for (const Case& c : cases) {
            NewRun edited = Plain();
            c.edit(edited);
            const bool sees = kind == RunEntryKind::WithProvenance || c.firstKindSees;
            EXPECT_EQ(RunEntryBytes(kind, 1, edited, "h", "prev") != plain, sees)
                << c.name << ", kind " << static_cast<int>(kind);
        }
        EXPECT_NE(RunEntryBytes(kind, 2, Plain(), "h", "prev"), plain);
        EXPECT_NE(RunEntryBytes(kind, 1, Plain(), "h", "other"), plain);
    }
    NewRun split = Plain();
    split.densities.corrected = {"A3", "B5"};
    NewRun joined = Plain();
    joined.densities.corrected = {"A3B5"};
    EXPECT_NE(RunEntryBytes(RunEntryKind::WithProvenance, 1, split, "h", ""),
              RunEntryBytes(RunEntryKind::WithProvenance, 1, joined, "h", ""));
    EXPECT_NE(RunEntryBytes(RunEntryKind::BeforeProvenance, 1, Plain(), "h", "prev"),
              RunEntryBytes(RunEntryKind::WithProvenance, 1, Plain(), "h", "prev"));
    EXPECT_NE(ExclusionEntryBytes(1, "ab", "c", ""), ExclusionEntryBytes(1, "a", "bc", ""));
    EXPECT_NE(ContentBytes("ab", "c"), ContentBytes("a", "bc"));
}

// A copied run's entry covers where it was first recorded, every part of it, and is never
// the bytes of a run recorded here.
TEST(RunEntryBytes, ACopiedRunCoversItsOrigin)
{
    NewRun copied = Plain();
    copied.copiedFrom = CopiedFrom{"head", 7, "hash"};
    const std::string bytes = RunEntryBytes(RunEntryKind::Copied, 1, copied, "h", "prev");
    EXPECT_EQ(EntryKindFor(copied), RunEntryKind::Copied);
    EXPECT_EQ(EntryKindFor(Plain()), kCurrentRunEntryKind);
    EXPECT_NE(bytes, RunEntryBytes(RunEntryKind::WithProvenance, 1, copied, "h", "prev"));
    for (const CopiedFrom& other : {CopiedFrom{"head", 8, "hash"}, CopiedFrom{"hea", 7, "dhash"}, CopiedFrom{"head", 7, "hasH"}}) {
        NewRun edited = Plain();
        edited.copiedFrom = other;
        EXPECT_NE(RunEntryBytes(RunEntryKind::Copied, 1, edited, "h", "prev"), bytes);
    }
}

// How a run waits in the outbox: every field back as it was, a broken entry refused.
TEST(OutboxRun, RoundTripsAndRefusesBrokenBytes)
{
    NewRun run = Plain();
    run.facts.lot = "L-7";
    run.densities = {DensitySource::Reader, {"A3"}, std::string("raw\0bytes", 9)};
    run.copiedFrom = CopiedFrom{"head", 7, "hash"};
    const std::string bytes = EncodeNewRun(run);
    const auto back = DecodeNewRun(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->facts, run.facts);
    EXPECT_EQ(back->project, run.project);
    EXPECT_EQ(back->calcJson, run.calcJson);
    EXPECT_EQ(back->densities, run.densities);
    EXPECT_EQ(back->copiedFrom, run.copiedFrom);
    EXPECT_FALSE(DecodeNewRun(bytes.substr(0, bytes.size() - 1)));
    EXPECT_FALSE(DecodeNewRun(bytes + EncodeTextList({"extra"})));
    EXPECT_FALSE(DecodeNewRun("no run"));
    EXPECT_NE(OutboxEntryBytes(1, "ab", "c", "r", ""), OutboxEntryBytes(1, "a", "bc", "r", ""));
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
    const NewRun stored = MakeNewRun(workspace, run,
                                     {"plate.qdn", "2026-03-01T10:00:00", "L1", {DensitySource::Reader, {"A3"}, "t"}});
    EXPECT_EQ(stored.facts.kit, 1);
    EXPECT_EQ(stored.facts.material, "milk");
    EXPECT_EQ(stored.facts.operatorName, "Сидоров");
    EXPECT_FALSE(stored.facts.valid);
    EXPECT_EQ(stored.facts.samples, (std::vector<std::string>{"Проба №1", "Корова 7"}));
    EXPECT_EQ(stored.facts.lot, "L1");
    EXPECT_EQ(stored.facts.file, "plate.qdn");
    EXPECT_EQ(stored.densities, (DensityProvenance{DensitySource::Reader, {"A3"}, "t"}));
    EXPECT_FALSE(stored.project.empty());
    EXPECT_TRUE(stored.calcJson.starts_with(R"({"kit":1,)")) << stored.calcJson;
}

// A transcript vouches only for densities it produced: any other source keeps neither it
// nor corrected wells, whatever the caller passed along.
TEST(MakeNewRun, KeepsTheTranscriptOnlyForTheReadersDensities)
{
    const Workspace workspace = StartupWorkspace();
    const CalcRun run{.complete = true, .messages = {}, .error = {}, .log = {}, .wells = {}};
    for (const DensitySource source : {DensitySource::File, DensitySource::Typed, DensitySource::Unknown}) {
        const NewRun stored = MakeNewRun(workspace, run, {"p.qdn", "2026-03-01T10:00:00", {}, {source, {"A3"}, "t"}});
        EXPECT_EQ(stored.densities, (DensityProvenance{source, {}, {}})) << DensitySourceKey(source);
    }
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
    EXPECT_EQ(ParseKitOption(std::to_string(kKitCount)), kKitCount);
    for (const char* bad : {"0", "00", "7", "07", "004", "", "a", "14", "4 ", "-4", "+4"})
        EXPECT_EQ(ParseKitOption(bad), std::nullopt) << bad;
    EXPECT_EQ(ArchiveTime({2026, 3, 1, 7, 5, 9}), "2026-03-01T07:05:09");
}

} // namespace
} // namespace quvo
