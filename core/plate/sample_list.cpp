#include "core/plate/sample_list.h"

#include <string>

namespace quvo {

int AddSampleRow(SampleList& list)
{
    const int n = static_cast<int>(list.rows.size()) + 1;
    const std::string number = std::to_string(n);
    list.rows.push_back({number, "Проба №" + number, "1"});
    list.pastEnd = {};
    return n;
}

void DeleteSampleRow(SampleList& list, int currentRow)
{
    const int rowCount = list.rowCount();
    // The header is no sample row, and there is nothing past the last one to delete.
    if (currentRow < 1 || currentRow >= rowCount)
        return;
    list.pastEnd = {};
    if (currentRow == 1 && rowCount == 2) {
        list.rows.front() = {"1", "Проба крови №1", "1"};
        return;
    }
    // Names and counts move up with their rows; only the number follows the position.
    for (int i = currentRow; i <= rowCount - 2; ++i) {
        SampleRow& row = list.rows[static_cast<std::size_t>(i - 1)];
        const SampleRow& next = list.rows[static_cast<std::size_t>(i)];
        row.name = next.name;
        row.count = next.count;
        row.number = std::to_string(i);
    }
    list.rows.pop_back();
}

} // namespace quvo
