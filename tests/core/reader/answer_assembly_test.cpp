/*
 * Tests the helpers that turn reader bytes into text, and AnswerAssembly, which gathers the pieces
 * of each answer begun by beginAnswer. Each addPiece returns the log literals for that piece,
 * whether the answer was recognised as a known code and whether it showed a connection. readText
 * keeps the data text without the answer's first byte and line ends, and receivedLines keeps the
 * same bytes with their line ends. The parameterised cases cut answers at awkward places and trace
 * what each piece adds.
 */
#include "core/reader/answer_assembly.h"

#include "tests/support/pty_support.h"

#include <gtest/gtest.h>

namespace quvo {
namespace {

using test::Bytes;

TEST(CodeString, EveryByteInDecimal)
{
    // Each byte is written as its decimal number with no separator: '0' is 48, \r 13, \n 10, 'O'
    // 79 and 'K' 75.
    EXPECT_EQ(CodeString(Bytes("0\r\nOK\r\n")), "48131079751310");
    EXPECT_EQ(CodeString(Bytes("OK\r\n")), "79751310");
    // 0xFF gives 255, so bytes count as unsigned.
    EXPECT_EQ(CodeString(Bytes("\xFF")), "255");
}

TEST(PlainText, LeavesOutTheFirstByteAndLineEnds)
{
    EXPECT_EQ(PlainText(Bytes("0")), "");
    EXPECT_EQ(PlainText(Bytes("\r\nOK\r\n")), "OK");
    // Only the very first byte goes, plus every \r and \n wherever they stand; a tab is kept.
    EXPECT_EQ(PlainText(Bytes("AB\rC\nD\tE")), "BCD\tE");
    // The reader's bytes are Windows-1251.
    EXPECT_EQ(PlainText(Bytes("\n\xC4\xE0")), "Да");
}

// Answers (each begun by a command) cut into pieces, and what the exchange sees.
struct AnswerCase {
    const char* name;
    std::vector<std::vector<std::string>> answers; // the pieces of each answer
    std::vector<std::string> log;
    std::string readText;
    std::string receivedLines;
    int recognised; // answers recognised
    // Whether any piece reported a connection.
    bool connected;
};

void PrintTo(const AnswerCase& answer, std::ostream* out) { *out << answer.name; }

class AnswerAssemblyTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerAssemblyTest, LogsRecognisesAndCollects)
{
    const AnswerCase& answer = GetParam();
    AnswerAssembly assembly;
    std::vector<std::string> log;
    int recognised = 0;
    bool connected = false;
    for (const auto& pieces : answer.answers) {
        // Every answer starts with beginAnswer, so the byte left out is the first byte of that
        // answer, not of each piece.
        assembly.beginAnswer();
        for (const auto& piece : pieces) {
            const PieceOutcome outcome = assembly.addPiece(Bytes(piece));
            log.insert(log.end(), outcome.logLiterals.begin(), outcome.logLiterals.end());
            // answerRecognised is added as 0 or 1, so recognised counts the pieces that recognised
            // an answer.
            recognised += outcome.answerRecognised;
            connected = connected || outcome.connected;
        }
    }
    EXPECT_EQ(log, answer.log);
    EXPECT_EQ(assembly.readText(), answer.readText);
    // receivedLines differs from readText by keeping line ends. In the three-piece case the \n
    // that opens the third piece is still there, since only the answer's first byte is dropped.
    EXPECT_EQ(assembly.receivedLines(), answer.receivedLines);
    EXPECT_EQ(recognised, answer.recognised);
    EXPECT_EQ(connected, answer.connected);
}

// A whole known code is logged by its meaning alone and shows no connection; a piece that is not
// yet a code is logged as received data and does show one. Volume counts every byte of the answer,
// first byte and line ends too: "\n 0.123 O" (9) and "K\r\n" (3) give 12, and the longest case
// gives 5 + 8 + 13 = 26.
INSTANTIATE_TEST_SUITE_P(
    Pieces, AnswerAssemblyTest,
    testing::Values(
        AnswerCase{"InitialisedInOnePiece", {{"0\r\nOK\r\n"}}, {" Инициализация успешно ..."}, "", "", 1, false},
        // One line per piece; the answer is recognised once its bytes so far are the code.
        AnswerCase{"InitialisedInTwoPieces",
                   {{"0", "\r\nOK\r\n"}},
                   {" Получены данные : ", " Инициализация успешно ..."},
                   "",
                   "",
                   1,
                   true},
        AnswerCase{"CommandDone", {{"OK\r\n"}}, {" Команда выполнена прибором ..."}, "", "", 1, false},
        AnswerCase{"CommandDoneSplitBetweenOAndK",
                   {{"O", "K\r\n"}},
                   {" Получены данные : ", " Команда выполнена прибором ..."},
                   "",
                   "",
                   1,
                   true},
        AnswerCase{"OneByteContributesNothing", {{"7"}}, {" Получены данные : "}, "", "", 0, true},
        AnswerCase{"AnswerWithAnExtraByteIsData",
                   {{"0\r\nOK\r\nX"}},
                   {" Получены данные : OKX", " Данные к обработке : OKX", " Объем : 8 байт"},
                   "OKX",
                   "\r\nOK\r\nX",
                   1,
                   true},
        // A code answer that goes on is data after all, and counts as in one piece.
        AnswerCase{"ExtraBytesAfterACodeInALaterPiece",
                   {{"0\r\nOK\r\n", "X"}},
                   {" Инициализация успешно ...", " Получены данные : X"},
                   "OKX",
                   "\r\nOK\r\nX",
                   1,
                   true},
        AnswerCase{"OkSplitBetweenPiecesIsSeen",
                   {{"\n 0.123 O", "K\r\n"}},
                   {" Получены данные :  0.123 O", " Получены данные : K", " Данные к обработке :  0.123 OK",
                    " Объем : 12 байт"},
                   " 0.123 OK",
                   " 0.123 OK\r\n",
                   1,
                   true},
        AnswerCase{"OStartingALaterPieceIsKept",
                   {{"\n 1.234\r\n", "OK\r\n"}},
                   {" Получены данные :  1.234", " Получены данные : OK", " Данные к обработке :  1.234OK",
                    " Объем : 13 байт"},
                   " 1.234OK",
                   " 1.234\r\nOK\r\n",
                   1,
                   true},
        AnswerCase{"OnlyTheAnswersFirstByteIsLeftOut",
                   {{"\n 0.1", "23 0.456", "\n 0.789\r\nOK\r\n"}},
                   {" Получены данные :  0.1", " Получены данные : 23 0.456", " Получены данные :  0.789OK",
                    " Данные к обработке :  0.123 0.456 0.789OK", " Объем : 26 байт"},
                   " 0.123 0.456 0.789OK",
                   " 0.123 0.456\n 0.789\r\nOK\r\n",
                   1,
                   true},
        // The data stop growing with the answer after the one that brought "OK".
        AnswerCase{"NothingIsAddedOnceOkIsThere",
                   {{"\n 0.123\r\nOK\r\n"}, {"\n 0.456\r\nOK\r\n"}},
                   {" Получены данные :  0.123OK", " Данные к обработке :  0.123OK", " Объем : 13 байт",
                    " Получены данные :  0.456OK", " Данные к обработке :  0.123OK", " Объем : 13 байт"},
                   " 0.123OK",
                   " 0.123\r\nOK\r\n",
                   2,
                   true}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST(AnswerAssembly, ClearedDataDropTheCurrentAnswersShareSoFar)
{
    AnswerAssembly assembly;
    assembly.beginAnswer();
    // The answer's first byte, \n, is dropped, leaving " 0.123OK".
    assembly.addPiece(Bytes("\n 0.123OK"));
    EXPECT_EQ(assembly.readText(), " 0.123OK");
    assembly.clearData();
    EXPECT_EQ(assembly.readText(), "");
    // This piece is not the answer's first, so its leading blank stays, and neither readText nor
    // receivedLines keeps anything from before clearData.
    assembly.addPiece(Bytes(" 0.456"));
    EXPECT_EQ(assembly.readText(), " 0.456");
    EXPECT_EQ(assembly.receivedLines(), " 0.456");
}

} // namespace
} // namespace quvo
