#include "core/export/run_list_csv.h"

#include "core/export/csv_export.h"

namespace quvo {

std::string RunListCsv(const std::vector<RunSummary>& runs)
{
    std::string out = "\xEF\xBB\xBF"
                      "Прогон;Время;Набор;Материал;Серия;Оператор;Достоверен;Исключен;Файл;Пробы\r\n";
    for (const RunSummary& run : runs) {
        std::string samples;
        for (const std::string& name : run.samples)
            samples += (samples.empty() ? "" : ", ") + name;
        out += std::to_string(run.run) + ";" + CsvField(run.at) + ";0" + std::to_string(run.kit) + ";"
               + CsvField(run.material) + ";" + CsvField(run.lot.value_or("")) + ";" + CsvField(run.operatorName) + ";"
               + (run.valid ? "да" : "нет") + ";" + (run.excluded ? "да" : "нет") + ";" + CsvField(run.file) + ";"
               + CsvField(samples) + "\r\n";
    }
    return out;
}

} // namespace quvo
