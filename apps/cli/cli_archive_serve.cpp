#include "apps/cli/cli_archive.h"
#include "apps/cli/cli_support.h"

#include "core/archive/run_wire.h"
#include "platform/store/archive_location.h"

#include <cstdio>
#include <memory>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace quvo::cli {
namespace {

// Reads exactly `size` bytes of standard input; false at its end.
bool ReadExactly(std::string& bytes, std::size_t size)
{
    bytes.resize(size);
    return std::fread(bytes.data(), 1, size, stdin) == size;
}

// The archive for another process (the desktop program): requests on standard input, one
// answer each on standard output, until the input ends. This process alone holds the
// database open, so nothing the other does with its files can drop this one's locks.
int ServeArchive(const Context& context, const CommandLine& line)
{
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // Opened on the first request, again after a failure: an archive that comes back (a
    // freed disk) is used without a restart.
    std::unique_ptr<RunStore> store;
    std::string prefix;
    std::string request;
    while (ReadExactly(prefix, kMessageLengthSize)) {
        const std::size_t length = ReadMessageLength(prefix);
        if (length > kMaxMessageLength || !ReadExactly(request, length)) {
            context.err << "quvo-cli archive-serve: a request broke off\n";
            return kExitError;
        }
        std::string answer;
        try {
            if (!store)
                store = OpenArchiveAt(context, ArchivePath(line.option("archive")));
            answer = ServeRunStoreRequest(*store, request);
        } catch (const ArchiveError& error) {
            store.reset();
            answer = RunStoreErrorResponse(error.what());
        }
        const std::string framed = MessageLengthPrefix(answer.size()) + answer;
        if (std::fwrite(framed.data(), 1, framed.size(), stdout) != framed.size() || std::fflush(stdout) != 0)
            return kExitError;
    }
    return kExitOk;
}

} // namespace

const CommandSpec& ArchiveServeCommand()
{
    static const CommandSpec command{
        .name = "archive-serve", .usage = "[--archive=DB]", .output = OutputFile::Forbidden, .extraFiles = {},
        .options = {"archive"}, .checkOptions = nullptr, .run = nullptr, .runWithoutProject = ServeArchive};
    return command;
}

} // namespace quvo::cli
