/*
 * Recognises one whole answer block from the reader in a single call: exact matches of the
 * initialisation and command codes are logged and recognised, anything else is logged as data and
 * recognised once its own text holds "OK". The caller owns readText across blocks.
 */
#include "core/reader/reader_answers.h"

#include "core/text/cp1251.h"

namespace quvo {
namespace {

// "0" CR LF "OK" CR LF: the answer to "E".
constexpr std::string_view kInitialisedCode = "48131079751310";
// "OK" CR LF: the answer to a command.
constexpr std::string_view kCommandDoneCode = "79751310";

} // namespace

std::string CodeString(std::span<const std::uint8_t> block)
{
    std::string code;
    for (const std::uint8_t byte : block)
        code += std::to_string(byte);
    return code;
}

std::string PlainText(std::span<const std::uint8_t> block)
{
    std::string bytes;
    for (std::size_t i = 1; i < block.size(); ++i)
        if (block[i] != '\r' && block[i] != '\n')
            bytes += static_cast<char>(block[i]);
    return Cp1251ToUtf8(bytes);
}

AnswerOutcome RecogniseAnswer(std::span<const std::uint8_t> block, std::string& readText)
{
    AnswerOutcome outcome;
    // Only a whole block can match a code: a block split apart or carrying extra bytes is treated
    // as data.
    const std::string code = CodeString(block);
    if (code == kInitialisedCode) {
        outcome.logLiterals.push_back(" Инициализация успешно ...");
        outcome.answerRecognised = true;
        return outcome;
    }
    if (code == kCommandDoneCode) {
        outcome.logLiterals.push_back(" Команда выполнена прибором ...");
        outcome.answerRecognised = true;
        return outcome;
    }

    const std::string plain = PlainText(block);
    outcome.logLiterals.push_back(" Получены данные : " + plain);
    // The test comes before the append, so the block that brings "OK" is still added whole and
    // later blocks are not.
    if (readText.find("OK") == std::string::npos)
        readText += plain;
    outcome.connected = true;
    if (plain.find("OK") != std::string::npos) {
        outcome.answerRecognised = true;
        outcome.logLiterals.push_back(" Данные к обработке : " + readText);
        outcome.logLiterals.push_back(" Объем : " + std::to_string(block.size()) + " байт");
    }
    return outcome;
}

} // namespace quvo
