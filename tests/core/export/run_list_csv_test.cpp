#include "core/export/run_list_csv.h"

#include <gtest/gtest.h>

namespace quvo {
namespace {

TEST(RunListCsv, OneLinePerRunWithFieldsQuotedWhereNeeded)
{
    RunSummary plain;
    plain.run = 3;
    plain.at = "2026-02-01T08:30:00";
    plain.kit = 4;
    plain.material = "serum";
    plain.operatorName = "Сидоров";
    plain.file = "плашка.qdn";
    plain.samples = {"Корова 1", "Корова 2"};
    RunSummary awkward = plain;
    awkward.run = 12;
    awkward.kit = 1;
    awkward.material = "milk";
    awkward.lot = "L-7";
    awkward.valid = false;
    awkward.excluded = true;
    awkward.operatorName = "Иванов; \"старший\"";
    awkward.file = "";
    awkward.samples = {};
    EXPECT_EQ(RunListCsv({plain, awkward}),
              "\xEF\xBB\xBFПрогон;Время;Набор;Материал;Серия;Оператор;Достоверен;Исключен;Файл;Пробы\r\n"
              "3;2026-02-01T08:30:00;04;serum;;Сидоров;да;нет;плашка.qdn;Корова 1, Корова 2\r\n"
              "12;2026-02-01T08:30:00;01;milk;L-7;\"Иванов; \"\"старший\"\"\";нет;да;;\r\n");
    EXPECT_EQ(RunListCsv({}), "\xEF\xBB\xBFПрогон;Время;Набор;Материал;Серия;Оператор;Достоверен;Исключен;Файл;Пробы\r\n");
}

} // namespace
} // namespace quvo
