#pragma once

#include "core/plate/plate_layout.h"

#include <optional>
#include <string>
#include <string_view>

namespace quvo {

// The outcome of reading a sample list from a spreadsheet file: the new list, or the
// operator's message saying why the file was refused.
struct SampleImport {
    std::optional<SampleList> samples;
    std::string error;
};

// The most sample rows a project file can hold (10,000 grid rows, header included).
inline constexpr int kMaxImportedSamples = 9999;

// The refusal of a file that is no text: a NUL or another control character than TAB, CR
// and LF, or (read as Windows-1251) the byte 0x98, which that code page leaves undefined.
inline constexpr std::string_view kNotASampleList = "Файл не похож на список проб.";

// Reads a sample list from the bytes of a CSV or tab-separated file: UTF-8 with or without
// a byte-order mark, otherwise Windows-1251. Field 1 is the name, field 2 the count (1 when
// missing). A first row whose count is present but no whole number is a header and skipped.
// The list comes back whole: header "№", "Проба ", "Кол-во", rows numbered from 1, counts
// as plain digits, nothing past the end.
SampleImport ImportSampleList(std::string_view bytes);

} // namespace quvo
