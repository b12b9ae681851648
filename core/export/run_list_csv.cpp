#include "core/export/run_list_csv.h"

#include "core/export/csv_export.h"

namespace quvo {

std::string RunListCsv(const std::vector<RunSummary>& runs)
{
    // The byte-order mark comes before the header line, as in CsvExportBytes.
    std::string out = "\xEF\xBB\xBF"
                      "Прогон;Время;Набор;Материал;Серия;Оператор;Достоверен;Исключен;Файл;Пробы\r\n";
    for (const RunSummary& run : runs) {
        const RunFacts& facts = run.facts;
        std::string samples;
        // Names {"A", "B"} join as "A, B". CsvField then quotes the joined text only if it holds
        // ";", a quote, CR or LF.
        for (const std::string& name : facts.samples)
            samples += (samples.empty() ? "" : ", ") + name;
        // The kit number gets a leading "0", so kit 3 is written as "03". A missing lot gives an
        // empty field.
        out += std::to_string(run.run) + ";" + CsvField(facts.at) + ";0" + std::to_string(facts.kit) + ";"
               + CsvField(facts.material) + ";" + CsvField(facts.lot.value_or("")) + ";" + CsvField(facts.operatorName)
               + ";" + (facts.valid ? "да" : "нет") + ";" + (run.excluded ? "да" : "нет") + ";" + CsvField(facts.file)
               + ";" + CsvField(samples) + "\r\n";
    }
    return out;
}

} // namespace quvo
