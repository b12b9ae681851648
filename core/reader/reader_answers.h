#pragma once

#include "core/calc/calc_window_state.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quvo {

// The values of ExchangeState.
inline constexpr std::string_view kWaitingForData = "ОжиданиеДанных";
inline constexpr std::string_view kDataReceived = "ПолученыДанные";

// The connection label of Ras (Label2).
struct ConnectionLabel {
    std::string text;
    LabelColor color = LabelColor::Red;

    friend bool operator==(const ConnectionLabel&, const ConnectionLabel&) = default;
};

inline ConnectionLabel ConnectedLabel() { return {"Установлено", LabelColor::Green}; }
inline ConnectionLabel NotConnectedLabel() { return {"Нет", LabelColor::Red}; }

// Every byte in decimal, one after another: "0" CR LF "OK" CR LF gives "48131079751310".
std::string CodeString(std::span<const std::uint8_t> block);

// The bytes after the first one, without CR and LF, as text (the bytes are Windows-1251).
// The first byte of a block never enters it.
std::string PlainText(std::span<const std::uint8_t> block);

// What one received block does to the exchange (OnRead).
struct AnswerOutcome {
    std::vector<std::string> logLiterals; // each follows the current time in the log
    bool answerRecognised = false;        // ExchangeState becomes "ПолученыДанные"
    bool connected = false;               // the connection label shows "Установлено"

    friend bool operator==(const AnswerOutcome&, const AnswerOutcome&) = default;
};

// Recognises one block: the reader's initialisation answer, a command's "OK", or data,
// which are appended to readText until readText holds "OK".
AnswerOutcome RecogniseAnswer(std::span<const std::uint8_t> block, std::string& readText);

} // namespace quvo
