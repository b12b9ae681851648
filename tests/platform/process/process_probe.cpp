// A child program for the process tests, started from the tests' folder:
//   quvo-process-probe serve ARGS...    answers messages on standard input and output
//   quvo-process-probe exit N           leaves at once with exit code N
//   quvo-process-probe hand-over PROGRAM MODE ARGS...
//                                       hands itself over to PROGRAM MODE ARGS... with
//                                       ExecSiblingProgram; when that fails, answers the first
//                                       message with the reason and exits with 99
// `serve` answers "arguments" with its ARGS, each closed by a zero byte; "environment NAME"
// with the variable's value ("unset" when it has none); "end-file PATH" with "ok", and it
// writes PATH once its input has ended (so a test sees that it left by itself); anything
// else with the same bytes.
#include "core/archive/run_wire.h"
#include "platform/files/file_io.h"
#include "platform/process/environment.h"
#include "platform/process/program_arguments.h"
#include "platform/process/sibling_program.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

bool ReadExactly(std::string& bytes, std::size_t size)
{
    bytes.resize(size);
    return std::fread(bytes.data(), 1, size, stdin) == size;
}

bool Send(const std::string& message)
{
    const std::string framed = quvo::MessageLengthPrefix(message.size()) + message;
    return std::fwrite(framed.data(), 1, framed.size(), stdout) == framed.size() && std::fflush(stdout) == 0;
}

int Serve(const std::vector<std::string>& arguments)
{
    std::string endFile;
    std::string prefix;
    std::string message;
    while (ReadExactly(prefix, quvo::kMessageLengthSize)) {
        if (!ReadExactly(message, quvo::ReadMessageLength(prefix)))
            return 3;
        std::string answer = message;
        if (message == "arguments") {
            answer.clear();
            for (const std::string& argument : arguments)
                answer += argument + '\0';
        } else if (message.starts_with("environment ")) {
            answer = quvo::EnvironmentVariable(message.substr(12).c_str()).value_or("unset");
        } else if (message.starts_with("end-file ")) {
            endFile = message.substr(9);
            answer = "ok";
        }
        if (!Send(answer))
            return 4;
    }
    if (!endFile.empty() && quvo::WriteFileAtomically(endFile, "ended"))
        return 5;
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const std::vector<std::string> words = quvo::ProgramArguments(argc, argv);
    if (words.size() >= 2 && words[1] == "serve")
        return Serve({words.begin() + 2, words.end()});
    if (words.size() == 3 && words[1] == "exit")
        return std::atoi(words[2].c_str());
    if (words.size() >= 4 && words[1] == "hand-over") {
        // This program's name, then the rest after the program handed over to.
        std::vector<std::string> kept{words[0]};
        kept.insert(kept.end(), words.begin() + 3, words.end());
        std::vector<char*> handed;
        for (std::string& word : kept)
            handed.push_back(word.data());
        handed.push_back(nullptr);
        const std::string failure = quvo::ExecSiblingProgram(words[2], handed.data());
        // The answer to the first message, so that the test's request finds a reader.
        std::string prefix;
        std::string request;
        if (ReadExactly(prefix, quvo::kMessageLengthSize))
            ReadExactly(request, quvo::ReadMessageLength(prefix));
        Send(failure);
        return 99;
    }
    std::fputs("usage: quvo-process-probe serve ARGS... | exit N | hand-over PROGRAM MODE ARGS...\n", stderr);
    return 2;
}
