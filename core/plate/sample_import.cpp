#include "core/plate/sample_import.h"

#include "core/text/cp1251.h"

#include <cstdint>
#include <vector>

namespace quvo {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kMaxCount = 9999;

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        std::uint32_t minimum = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1Fu, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0Fu, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07u, minimum = 0x10000;
        } else {
            return false;
        }
        if (bytes.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string DecodeFile(std::string_view bytes, bool utf8)
{
    if (utf8) {
        if (bytes.starts_with(kByteOrderMark))
            bytes.remove_prefix(kByteOrderMark.size());
        return std::string(bytes);
    }
    return Cp1251ToUtf8(bytes);
}

// Text files hold no control characters but the tab and the line ends; Windows-1251 leaves
// 0x98 undefined. A file with any of them is something else (a workbook, a picture) and
// would become one sample named with its bytes.
bool LooksLikeText(std::string_view bytes, bool utf8)
{
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7F)
            return false;
        if (!utf8 && byte == 0x98)
            return false;
    }
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsBlankLine(std::string_view line) { return Trimmed(line).empty(); }

char ChooseSeparator(std::string_view line)
{
    for (char candidate : {';', '\t', ','})
        if (line.find(candidate) != std::string_view::npos)
            return candidate;
    return ';';
}

// One line's fields. A quote opens a quoted field only at its start (blanks before it are
// dropped); inside, "" is a quote; text after the closing quote up to the separator is kept.
// An unclosed quote runs to the end of the line: a field never spans lines.
std::vector<std::string> SplitFields(std::string_view line, char separator)
{
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (true) {
        std::string field;
        std::size_t start = i;
        while (start < line.size() && line[start] == ' ')
            ++start;
        if (start < line.size() && line[start] == '"') {
            i = start + 1;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
        }
        while (i < line.size() && line[i] != separator)
            field += line[i++];
        fields.push_back(std::move(field));
        if (i >= line.size())
            return fields;
        ++i; // the separator
    }
}

// A whole number: optional blanks, an optional sign, at least one digit. Values beyond the
// count range are clamped so that they stay out of it.
std::optional<long> WholeNumber(std::string_view text)
{
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = std::min(value * 10 + (c - '0'), 1'000'000L);
    }
    return negative ? -value : value;
}

// The first character of a UTF-8 name that a Windows-1251 file cannot hold, or empty.
std::string_view UnstorableCharacter(std::string_view name)
{
    std::size_t i = 0;
    while (i < name.size()) {
        std::size_t end = i + 1;
        while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
            ++end;
        const std::string_view character = name.substr(i, end - i);
        if (Cp1251ToUtf8(Utf8ToCp1251(character)) != character)
            return character;
        i = end;
    }
    return {};
}

std::string LineError(std::size_t line, std::string_view what)
{
    return "Строка " + std::to_string(line) + ": " + std::string(what);
}

} // namespace

SampleImport ImportSampleList(std::string_view bytes)
{
    const bool utf8 = IsValidUtf8(bytes);
    if (!LooksLikeText(bytes, utf8))
        return {std::nullopt, std::string(kNotASampleList)};
    const std::string text = DecodeFile(bytes, utf8);

    SampleList list;
    list.rows.clear();
    std::optional<char> separator;
    std::size_t lineNumber = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + begin, end - begin);
        begin = end + 1;
        ++lineNumber;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (IsBlankLine(line))
            continue;

        const bool firstRow = !separator;
        if (firstRow)
            separator = ChooseSeparator(line);
        const std::vector<std::string> fields = SplitFields(line, *separator);

        long count = 1;
        if (fields.size() >= 2) {
            const std::string_view countText = Trimmed(fields[1]);
            const std::optional<long> number = WholeNumber(countText);
            if (!number) {
                if (firstRow)
                    continue; // a header row
                return {std::nullopt, LineError(lineNumber, "количество «" + std::string(countText)
                                                                + "» не является целым числом.")};
            }
            if (*number < 0 || *number > kMaxCount)
                return {std::nullopt, LineError(lineNumber, "количество " + std::string(countText)
                                                                + " вне пределов от 0 до 9999.")};
            count = *number;
        }

        const std::string_view name = Trimmed(fields[0]);
        if (const std::string_view bad = UnstorableCharacter(name); !bad.empty())
            return {std::nullopt, LineError(lineNumber, "символ «" + std::string(bad)
                                                            + "» в названии пробы нельзя сохранить в файле проекта.")};
        if (list.rows.size() == static_cast<std::size_t>(kMaxImportedSamples))
            return {std::nullopt, "В файле больше 9999 проб."};
        list.rows.push_back({std::to_string(list.rows.size() + 1), std::string(name), std::to_string(count)});
    }
    if (list.rows.empty())
        return {std::nullopt, "В файле нет ни одной пробы."};
    return {std::move(list), {}};
}

} // namespace quvo
