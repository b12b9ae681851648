/*
 * RunListCsv turns a list of run summaries into the run-list table: the byte order mark, a
 * ten-field header, then one CRLF-ended line per run in the order given. Fields are quoted only
 * where they hold a separator or quote, as in the well export.
 */
#include "core/export/run_list_csv.h"

#include <gtest/gtest.h>

namespace quvo {
namespace {

TEST(RunListCsv, OneLinePerRunWithFieldsQuotedWhereNeeded)
{
    RunSummary plain;
    plain.run = 3;
    plain.facts.at = "2026-02-01T08:30:00";
    plain.facts.kit = 4;
    plain.facts.material = "serum";
    plain.facts.operatorName = "Сидоров";
    plain.facts.file = "плашка.qdn";
    plain.facts.samples = {"Корова 1", "Корова 2"};
    // The second run copies the first and then changes the fields that exercise padding, flags,
    // quoting and empty values.
    RunSummary awkward = plain;
    awkward.run = 12;
    awkward.facts.kit = 1;
    awkward.facts.material = "milk";
    awkward.facts.lot = "L-7";
    awkward.facts.valid = false;
    awkward.excluded = true;
    awkward.facts.operatorName = "Иванов; \"старший\"";
    awkward.facts.file = "";
    awkward.facts.samples = {};
    // The kit is written as two digits (4 becomes "04"), and valid and excluded become да/нет.
    // Samples are joined with ", ", and an unset lot, an empty file and no samples give empty
    // fields.
    EXPECT_EQ(RunListCsv({plain, awkward}),
              "\xEF\xBB\xBFПрогон;Время;Набор;Материал;Серия;Оператор;Достоверен;Исключен;Файл;Пробы\r\n"
              "3;2026-02-01T08:30:00;04;serum;;Сидоров;да;нет;плашка.qdn;Корова 1, Корова 2\r\n"
              "12;2026-02-01T08:30:00;01;milk;L-7;\"Иванов; \"\"старший\"\"\";нет;да;;\r\n");
    // An empty list still gives the header.
    EXPECT_EQ(RunListCsv({}), "\xEF\xBB\xBFПрогон;Время;Набор;Материал;Серия;Оператор;Достоверен;Исключен;Файл;Пробы\r\n");
}

} // namespace
} // namespace quvo
