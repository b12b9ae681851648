/*
 * Feeds byte blocks straight to ReaderLink::OnRead, with ReadText preset and the exchange waiting
 * for data. It checks the timed log lines, the collected ReadText, whether ExchangeState moved to
 * data received and which connection label was shown. Each block is handled as a whole answer: its
 * first byte is dropped and only that block is matched against the known codes, so codes and OK
 * split across blocks are not seen.
 */
#include "core/reader/acquisition.h"
#include "core/reader/reader_answers.h"

#include "platform/serial/calls_pump.h"
#include "platform/serial/com_port.h"
#include "tests/support/reader_test_support.h"

#include <gtest/gtest.h>

namespace quvo {
namespace {

using test::Bytes;

TEST(CodeString, EveryByteInDecimal)
{
    // Same byte-to-decimal cases as for the assembly helpers: '0' 48, \r 13, \n 10, 'O' 79, 'K'
    // 75, and 0xFF as unsigned 255.
    EXPECT_EQ(CodeString(Bytes("0\r\nOK\r\n")), "48131079751310");
    EXPECT_EQ(CodeString(Bytes("OK\r\n")), "79751310");
    EXPECT_EQ(CodeString(Bytes("\xFF")), "255");
}

TEST(PlainText, LeavesOutTheFirstByteAndLineEnds)
{
    EXPECT_EQ(PlainText(Bytes("0")), "");
    EXPECT_EQ(PlainText(Bytes("\r\nOK\r\n")), "OK");
    EXPECT_EQ(PlainText(Bytes("AB\rC\nD\tE")), "BCD\tE");
    // The reader's bytes are Windows-1251.
    EXPECT_EQ(PlainText(Bytes("\n\xC4\xE0")), "Да");
}

// Blocks handed to OnRead one after another, and what the exchange shows afterwards.
struct AnswerCase {
    const char* name;
    std::string readTextBefore;
    std::vector<std::string> blocks;
    std::vector<std::string> log; // literals after the time
    std::string readText;
    // Whether ExchangeState must end at kDataReceived.
    bool recognised;
    bool connected;
};

void PrintTo(const AnswerCase& answer, std::ostream* out) { *out << answer.name; }

class OnReadTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(OnReadTest, LogsRecognisesAndCollects)
{
    const AnswerCase& answer = GetParam();
    UiThreadCalls calls;
    ReaderLink link(ComPortOpener(calls));
    link.timeText = [] { return std::string("9:05:01"); };
    std::vector<std::string> log;
    std::vector<ConnectionLabel> labels;
    link.view.appendLog = [&](const std::string& line) { log.push_back(line); };
    link.view.showConnection = [&](const ConnectionLabel& label) { labels.push_back(label); };
    // ReadText is preset to stand for data gathered earlier; the last case starts from text that
    // already holds OK.
    link.ReadText = answer.readTextBefore;
    // OnRead is checked in the waiting-for-data state; a recognised answer moves it to
    // kDataReceived.
    link.ExchangeState = std::string(kWaitingForData);

    for (const auto& block : answer.blocks)
        link.OnRead(Bytes(block));

    std::vector<std::string> expected;
    for (const auto& literal : answer.log)
        expected.push_back("9:05:01" + literal);
    EXPECT_EQ(log, expected);
    EXPECT_EQ(link.ReadText, answer.readText);
    EXPECT_EQ(link.ExchangeState, answer.recognised ? kDataReceived : kWaitingForData);
    EXPECT_EQ(link.connection(), answer.connected ? ConnectedLabel() : NotConnectedLabel());
    // A connected case must show the green established label last; otherwise no label is shown at
    // all.
    if (answer.connected)
        EXPECT_EQ(labels.back(), (ConnectionLabel{"Установлено", LabelColor::Green}));
    else
        EXPECT_TRUE(labels.empty());
}

// "\r\nOK\r\n" as a second block loses its \r and becomes data OK; "K\r\n" alone loses its K and
// is empty, and an answer opened by O loses the O. Volume is the length of the block that
// completes the data: 6 for "\r\nOK\r\n", 8 for "0\r\nOK\r\nX". Once ReadText has OK, a later
// block is logged but not added.
INSTANTIATE_TEST_SUITE_P(
    Blocks, OnReadTest,
    testing::Values(
        AnswerCase{"InitialisedInOneBlock", "", {"0\r\nOK\r\n"}, {" Инициализация успешно ..."}, "", true, false},
        AnswerCase{"InitialisedInTwoBlocks",
                   "",
                   {"0", "\r\nOK\r\n"},
                   {" Получены данные : ", " Получены данные : OK", " Данные к обработке : OK", " Объем : 6 байт"},
                   "OK",
                   true,
                   true},
        AnswerCase{"CommandDone", "", {"OK\r\n"}, {" Команда выполнена прибором ..."}, "", true, false},
        AnswerCase{"OneByteContributesNothing", "", {"7"}, {" Получены данные : "}, "", false, true},
        AnswerCase{"AnswerWithAnExtraByteIsData",
                   "",
                   {"0\r\nOK\r\nX"},
                   {" Получены данные : OKX", " Данные к обработке : OKX", " Объем : 8 байт"},
                   "OKX",
                   true,
                   true},
        AnswerCase{"OkSplitBetweenBlocksIsNotSeen",
                   "",
                   {"\r\n0.123 O", "K\r\n"},
                   {" Получены данные : 0.123 O", " Получены данные : "},
                   "0.123 O",
                   false,
                   true},
        AnswerCase{"OAsFirstByteIsLost", "", {"OK 1\r\n"}, {" Получены данные : K 1"}, "K 1", false, true},
        AnswerCase{"ValuesWithBlanks",
                   "",
                   {"\n 0.123 0.456", "\n 0.789\r\nOK\r\n"},
                   {" Получены данные :  0.123 0.456", " Получены данные :  0.789OK",
                    " Данные к обработке :  0.123 0.456 0.789OK", " Объем : 13 байт"},
                   " 0.123 0.456 0.789OK",
                   true,
                   true},
        AnswerCase{"NothingIsAddedOnceOkIsThere",
                   " 0.123OK",
                   {"\n 0.456\r\nOK\r\n"},
                   {" Получены данные :  0.456OK", " Данные к обработке :  0.123OK", " Объем : 13 байт"},
                   " 0.123OK",
                   true,
                   true}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quvo
