/*
 * Holds the six kits and the lookups that turn a kit number, a kit text or a digit into a kit or
 * its layout generator. FindKit indexes kKits by number. ReadKitDigit finds the second UTF-8
 * character of a kit text; KitNumber reads it as is, while LayoutKit also requires a one-byte
 * first character.
 */
#include "core/kits/kit.h"

#include "core/calc/kit_routines.h"

namespace quvo {

const std::array<Kit, kKitCount> kKits{{
    {1, "01 - ИФА-набор для выявления антител (парный антиген)", N01Goriz, N01Vert, calc::CalcKit01, false, true},
    {2, "02 - ИФА-набор для выявления антител (блокирующий)", N02Goriz, N02Vert, calc::CalcKit02, false, true},
    {3, "03 - ИФА-набор для выявления антигена", N03Goriz, N03Vert, calc::CalcKit03, false, true},
    {4, "04 - ИФА-набор для сыворотки и молока", N04Goriz, N04Vert, calc::CalcKit04, true, true},
    {5, "05 - ИФА-набор для сыворотки и молока (парный антиген)", N05Goriz, N05Vert, calc::CalcKit05, true, false},
    {6, "06 - ИФА-набор для выявления антител (непрямой)", N06Goriz, N06Vert, calc::CalcKit06, false, true},
}};

// Defined after kKits in this file, so kKits is already initialized when its entries are copied
// here.
const std::array<std::string, kKitCount> kKitEntries = [] {
    std::array<std::string, kKitCount> entries;
    for (std::size_t i = 0; i < kKits.size(); ++i)
        entries[i] = std::string(kKits[i].entry);
    return entries;
}();

const Kit* FindKit(int number)
{
    // Kit n sits at index n-1; 0, negatives and anything above 6 give nullptr.
    return number >= 1 && number <= kKitCount ? &kKits[static_cast<std::size_t>(number - 1)] : nullptr;
}

std::optional<int> KitTextDigit::number() const
{
    if (character.size() != 1 || character[0] < '0' || character[0] > '9')
        return std::nullopt;
    return character[0] - '0';
}

KitTextDigit ReadKitDigit(std::string_view kitText)
{
    const auto isContinuation = [&](std::size_t i) {
        return (static_cast<unsigned char>(kitText[i]) & 0xC0) == 0x80;
    };
    // Skipping continuation bytes from byte 1 lands on the second character's lead byte: "01 -
    // ..." gives begin 1 and "1", while a two-byte first character gives begin 2 and atSecondByte
    // false.
    std::size_t begin = 1;
    while (begin < kitText.size() && isContinuation(begin))
        ++begin;
    std::size_t end = begin + 1;
    while (end < kitText.size() && isContinuation(end))
        ++end;
    KitTextDigit digit;
    // A text of one character or none leaves begin at or past its end, so the character is empty
    // and number() yields nothing.
    digit.character = begin < kitText.size() ? kitText.substr(begin, end - begin) : std::string_view{};
    digit.atSecondByte = begin == 1;
    return digit;
}

std::optional<int> KitNumber(std::string_view kitText) { return ReadKitDigit(kitText).number(); }

const Kit* LayoutKit(std::string_view kitText)
{
    const KitTextDigit digit = ReadKitDigit(kitText);
    if (!digit.atSecondByte)
        return nullptr;
    const auto number = digit.number();
    return number ? FindKit(*number) : nullptr;
}

LayoutGenerator GeneratorFor(char kitDigit, Orientation orientation)
{
    // '0' reaches FindKit(0) and so yields nullptr like any non-digit.
    const Kit* kit = kitDigit >= '0' && kitDigit <= '9' ? FindKit(kitDigit - '0') : nullptr;
    return kit ? kit->generator(orientation) : nullptr;
}

} // namespace quvo
