#pragma once

#include "core/text/date_time_text.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quvo {

// The text with Latin and Cyrillic capitals (Ё included) made small, byte for byte
// otherwise: sample names compare through it, case ignored.
std::string FoldCase(std::string_view utf8);

// Whether `part` occurs in any of the names, case ignored as FoldCase does.
bool SampleMatches(const std::vector<std::string>& names, std::string_view part);

// The folded names, each followed by a 0 byte: a folded part found in it (never holding a
// 0 byte itself) lies inside one name. The store keeps it to match without decoding.
std::string SampleSearchKey(const std::vector<std::string>& names);

// A time as --at gives it, YYYY-MM-DDTHH:MM:SS with a date that exists.
bool IsArchiveTime(std::string_view text);
// The time such a text names; none when IsArchiveTime says no.
std::optional<LocalDateTime> ParseArchiveTime(std::string_view text);
// A day as --from and --to give it, YYYY-MM-DD with a date that exists.
bool IsArchiveDay(std::string_view text);
// A kit number as --kit gives it: a kit of the table, with or without a leading 0 ("04").
std::optional<int> ParseKitOption(std::string_view text);

} // namespace quvo
