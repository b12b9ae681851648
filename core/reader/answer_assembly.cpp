#include "core/reader/answer_assembly.h"

#include "core/text/cp1251.h"

#include <string_view>

namespace quvo {
namespace {

// "0" CR LF "OK" CR LF: the answer to "E".
constexpr std::string_view kInitialisedCode = "48131079751310";
// "OK" CR LF: the answer to a command.
constexpr std::string_view kCommandDoneCode = "79751310";
// Every byte gives at least one digit: a longer answer cannot match a code.
constexpr std::size_t kLongestCode = kInitialisedCode.size();

} // namespace

std::string CodeString(std::span<const std::uint8_t> bytes)
{
    std::string code;
    for (const std::uint8_t byte : bytes)
        code += std::to_string(byte);
    return code;
}

std::string PlainText(std::span<const std::uint8_t> answer)
{
    std::string bytes;
    for (std::size_t i = 1; i < answer.size(); ++i)
        if (answer[i] != '\r' && answer[i] != '\n')
            bytes += static_cast<char>(answer[i]);
    return Cp1251ToUtf8(bytes);
}

void AnswerAssembly::beginAnswer()
{
    m_answer.clear();
    m_plainBytes.clear();
    m_lineBytes.clear();
    m_plainCountedFrom = 0;
    m_linesCountedFrom = 0;
    m_recognised = false;
    m_collecting = m_readText.find("OK") == std::string::npos;
    m_readTextBase = m_readText.size();
    m_linesBase = m_lines.size();
}

void AnswerAssembly::clearData()
{
    m_readText.clear();
    m_lines.clear();
    m_readTextBase = 0;
    m_linesBase = 0;
    m_plainCountedFrom = m_plainBytes.size();
    m_linesCountedFrom = m_lineBytes.size();
    m_collecting = true;
}

void AnswerAssembly::collect(bool data)
{
    // The answer's share is rebuilt from its bytes so far, so that an answer that stops
    // being a code with a later piece contributes what it would have in one piece.
    if (!m_collecting)
        return;
    m_readText.resize(m_readTextBase);
    m_lines.resize(m_linesBase);
    if (!data)
        return;
    m_readText += Cp1251ToUtf8(std::string_view(m_plainBytes).substr(m_plainCountedFrom));
    m_lines += Cp1251ToUtf8(std::string_view(m_lineBytes).substr(m_linesCountedFrom));
}

PieceOutcome AnswerAssembly::addPiece(std::span<const std::uint8_t> piece)
{
    PieceOutcome outcome;
    const std::size_t plainBefore = m_plainBytes.size();
    for (const std::uint8_t byte : piece) {
        // The answer's first byte never enters the text.
        if (!m_answer.empty()) {
            m_lineBytes += static_cast<char>(byte);
            if (byte != '\r' && byte != '\n')
                m_plainBytes += static_cast<char>(byte);
        }
        m_answer.push_back(byte);
    }

    std::string code;
    if (m_answer.size() <= kLongestCode)
        code = CodeString(m_answer);
    if (code == kInitialisedCode || code == kCommandDoneCode) {
        collect(false);
        outcome.logLiterals.push_back(code == kInitialisedCode ? " Инициализация успешно ..."
                                                               : " Команда выполнена прибором ...");
        outcome.answerRecognised = !m_recognised;
        m_recognised = true;
        return outcome;
    }

    outcome.logLiterals.push_back(" Получены данные : " + Cp1251ToUtf8(std::string_view(m_plainBytes).substr(plainBefore)));
    collect(true);
    outcome.connected = true;
    if (!m_recognised && m_plainBytes.find("OK") != std::string::npos) {
        m_recognised = true;
        outcome.answerRecognised = true;
        outcome.logLiterals.push_back(" Данные к обработке : " + m_readText);
        outcome.logLiterals.push_back(" Объем : " + std::to_string(m_answer.size()) + " байт");
    }
    return outcome;
}

} // namespace quvo
