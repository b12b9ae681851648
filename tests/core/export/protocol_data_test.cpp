/*
 * These tests check the data behind the printed protocol. MakeProtocolData combines a Finished
 * workspace and run with page facts (date, file, archive stamp, density source, lab, time).
 * ProtocolMessageText, ProtocolWellMark, ProtocolResultWord and ProtocolTimeText turn messages,
 * classes and times into what the page shows. Validity follows the run's messages: any message
 * makes the run invalid, and then samples lose their verdict while controls keep theirs.
 */
#include "core/export/protocol_data.h"

#include "tests/core/export/export_test_support.h"

#include <gtest/gtest.h>

namespace quvo {
namespace {

using testing_export::Finished;

TEST(ProtocolMessageText, TurnsMessageBoxBreaksIntoLines)
{
    // Each "\n\r" becomes one "\n", and the blank that follows it is dropped: "\n\r Результат"
    // becomes "\nРезультат".
    EXPECT_EQ(ProtocolMessageText("Не верное отношение коэффициентов.\n\r(C-)/(S+)<2.\n\r Результат не действителен."),
              "Не верное отношение коэффициентов.\n(C-)/(S+)<2.\nРезультат не действителен.");
    EXPECT_EQ(ProtocolMessageText("one line"), "one line");
    EXPECT_EQ(ProtocolMessageText(""), "");
}

TEST(MakeProtocolData, CarriesWhatThePageShows)
{
    Finished f;
    f.well("A1", "C+", "1,2", "1,2", WellClass::Control);
    f.well("B1", "1.1", "0,9", "0,9", WellClass::Positive);
    f.well("C1", "1.2", "0,1", "0,1 ", WellClass::Negative);
    f.well("D1", "2.1", "0,4", "(0,4)", WellClass::Doubtful);
    auto& labels = f.workspace.calculation.labels;
    // Only visible labels whose text is not "-" are carried, so of the four set here only s0 and
    // dC1 reach data.labels.
    labels[s0].text = "C+  = 1,2";
    labels[s1].text = "-";        // left as it was: not shown
    labels[s2].text = "Cut = 0,5";
    labels[s2].visible = false;   // hidden by the kit: not shown
    labels[dC1].text = "dC = 0,3";
    f.run.messages = {"Не верное значение коэффициента (C+).\n\r(C+)<0.3.\n\r Результат не действителен."};

    // The third argument holds the date, the file name, the archive stamp (run 17 and its hash), a
    // reader source with wells A3 and B5 corrected by hand, then lab name, lab address and
    // calculation time.
    const ProtocolData data = MakeProtocolData(f.workspace, f.run, {"08.12.2026", "plate.qdn", ArchiveStamp{"17", "abc123"}, {DensitySource::Reader, {"A3", "B5"}, "0 > E"},
                                                                    "Ветлаборатория №2", "г. Тверь, ул. Лесная, 5", "07.12.2026 9:15:02"});
    EXPECT_EQ(data.labName, "Ветлаборатория №2");
    EXPECT_EQ(data.labAddress, "г. Тверь, ул. Лесная, 5");
    EXPECT_EQ(data.calculatedAt, "07.12.2026 9:15:02");
    EXPECT_EQ(data.kitText, "01 Набор");
    EXPECT_EQ(data.operatorName, "Иванова");
    EXPECT_EQ(data.date, "08.12.2026");
    EXPECT_EQ(data.fileName, "plate.qdn");
    // A reader source lists the hand-corrected wells after the source's name.
    EXPECT_EQ(data.densities, "ридер, исправлены вручную: A3, B5");
    EXPECT_EQ(data.labels, (std::vector<std::string>{"C+  = 1,2", "dC = 0,3"}));
    EXPECT_EQ(data.messages,
              (std::vector<std::string>{"Не верное значение коэффициента (C+).\n(C+)<0.3.\nРезультат не действителен."}));
    EXPECT_FALSE(data.valid);
    EXPECT_EQ(data.verdict, "Результат не действителен");
    // The archive stamp becomes one line naming the run and its SHA-256.
    EXPECT_EQ(data.archiveLine, "Архив: запуск 17, SHA-256 abc123");
    // The plate is indexed [column-1][row-1]: [11][7] is H12, which Finished left as " - ".
    EXPECT_EQ(data.plate[0][0], (ProtocolWell{"C+", WellClass::Control}));
    EXPECT_EQ(data.plate[0][3], (ProtocolWell{"2.1", WellClass::Doubtful}));
    EXPECT_EQ(data.plate[11][7], (ProtocolWell{" - ", WellClass::Empty}));
    // Only the four laid-out wells are listed, in plate order A1, B1, C1, D1.
    ASSERT_EQ(data.wells.size(), 4u);
    // A run that is not valid gives its samples no verdict; a control stays one.
    EXPECT_EQ(data.wells[0].resultWord, "контроль");
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(data.wells[i].resultWord, "не действителен") << data.wells[i].well;

    f.run.messages.clear();
    // With no messages and default options there is no archive line, densities read "из файла",
    // and the lab and time fields are empty.
    const ProtocolData valid = MakeProtocolData(f.workspace, f.run, {});
    EXPECT_TRUE(valid.valid);
    EXPECT_EQ(valid.verdict, "Результат действителен");
    EXPECT_EQ(valid.archiveLine, std::nullopt);
    EXPECT_EQ(valid.densities, "из файла") << "densities are the file's unless told";
    // wells[2] is C1, the negative sample, now with its verdict.
    EXPECT_EQ(valid.wells[2].resultWord, "отрицательный");
    EXPECT_EQ(valid.labName, "");
    EXPECT_EQ(valid.calculatedAt, "");
}

TEST(ProtocolWellMark, MarksTheVerdictOfAValidRunOnly)
{
    // For each class: the mark and word in a valid run, then in an invalid one. Only Control keeps
    // both when the run is invalid, and Empty has neither.
    const struct {
        WellClass wellClass;
        std::string_view valid;
        std::string_view invalid;
        std::string_view validWord;
        std::string_view invalidWord;
    } cases[]{
        {WellClass::Positive, "+", "", "положительный", "не действителен"},
        {WellClass::Negative, "\u2212", "", "отрицательный", "не действителен"},
        {WellClass::Doubtful, "?", "", "сомнительный", "не действителен"},
        {WellClass::Control, "К", "К", "контроль", "контроль"},
        {WellClass::NoData, "", "", "нет данных", "не действителен"},
        {WellClass::Empty, "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WellClassName(c.wellClass));
        EXPECT_EQ(ProtocolWellMark(c.wellClass, true), c.valid);
        EXPECT_EQ(ProtocolWellMark(c.wellClass, false), c.invalid);
        EXPECT_EQ(ProtocolResultWord(c.wellClass, true), c.validWord);
        EXPECT_EQ(ProtocolResultWord(c.wellClass, false), c.invalidWord);
    }
}

TEST(ProtocolTimeText, IsTheLocalesDateAndTime)
{
    // Day and month are zero-padded, the hour is not, minutes and seconds are: {2026, 12, 8, 9, 5,
    // 7} gives "08.12.2026 9:05:07".
    EXPECT_EQ(ProtocolTimeText({2026, 12, 8, 9, 5, 7}, RussianDateTimeFormats()), "08.12.2026 9:05:07");
}

} // namespace
} // namespace quvo
