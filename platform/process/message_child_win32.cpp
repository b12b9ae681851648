// A child program on Windows: two anonymous pipes for its standard input and output,
// CreateProcessW with only those (and the standard error) inherited.
#include "platform/process/message_child.h"

#include "core/archive/run_wire.h"
#include "platform/locale/utf16_win32.h"
#include "platform/process/process_start_win32.h"

#include <algorithm>
#include <memory>

namespace quvo {
namespace {

// How long a child whose input has ended may take to leave before it is ended.
constexpr DWORD kLeaveTimeoutMs = 10'000;

void Close(HANDLE& handle)
{
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle);
    handle = nullptr;
}

} // namespace

struct MessageChild::Handles {
    HANDLE toChild = nullptr;   // the write end of the child's standard input
    HANDLE fromChild = nullptr; // the read end of its standard output
    HANDLE process = nullptr;
    std::string name;

    ~Handles()
    {
        Close(toChild);
        Close(fromChild);
        Close(process);
    }
};

std::string SiblingProgramPath(const std::string& program)
{
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (length == 0)
            throw ChildProcessError("cannot find this program's folder: " + SystemErrorText(::GetLastError()));
        // A full buffer may hold a cut name: try again with a larger one.
        if (length < self.size()) {
            self.resize(length);
            break;
        }
        self.resize(self.size() * 2);
    }
    const std::string folder = Utf8FromUtf16(self.substr(0, self.find_last_of(L"\\/") + 1));
    const std::size_t dot = program.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && program.find_first_of("\\/", dot) == std::string::npos;
    return folder + program + (hasExtension ? "" : ".exe");
}


MessageChild::MessageChild(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::pair<std::string, std::string>>& environment)
    : m_handles(nullptr)
{
    auto handles = std::make_unique<Handles>();
    handles->name = program;
    const std::string path = SiblingProgramPath(program);
    // Neither end is inheritable: StartProgram hands copies of the child's two ends to the
    // child alone. The child's ends are closed here once it has them, so that its leaving
    // ends our reads and our closing ends its input.
    HANDLE childInput = nullptr;
    HANDLE childOutput = nullptr;
    if (!::CreatePipe(&childInput, &handles->toChild, nullptr, 0))
        throw ChildProcessError("cannot start " + path + ": " + SystemErrorText(::GetLastError()));
    if (!::CreatePipe(&handles->fromChild, &childOutput, nullptr, 0)) {
        const DWORD error = ::GetLastError();
        Close(childInput);
        throw ChildProcessError("cannot start " + path + ": " + SystemErrorText(error));
    }
    StartedProcess started;
    try {
        // No console window of its own when the desktop program starts it.
        started = StartProgram(path, arguments, childInput, childOutput, ::GetStdHandle(STD_ERROR_HANDLE),
                               CREATE_NO_WINDOW, environment);
    } catch (const ChildProcessError&) {
        Close(childInput);
        Close(childOutput);
        throw;
    }
    Close(childInput);
    Close(childOutput);
    Close(started.thread);
    handles->process = started.process;
    m_handles = handles.release();
}

MessageChild::~MessageChild()
{
    // The child reads the end of its input and leaves; one that does not is ended.
    Close(m_handles->toChild);
    Close(m_handles->fromChild);
    if (::WaitForSingleObject(m_handles->process, kLeaveTimeoutMs) != WAIT_OBJECT_0) {
        ::TerminateProcess(m_handles->process, 1);
        ::WaitForSingleObject(m_handles->process, INFINITE);
    }
    delete m_handles;
}

std::string MessageChild::exchange(const std::string& message)
{
    const HANDLE toChild = m_handles->toChild;
    const HANDLE fromChild = m_handles->fromChild;
    const std::string& name = m_handles->name;
    const std::string framed = MessageLengthPrefix(message.size()) + message;
    for (std::size_t sent = 0; sent < framed.size();) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(framed.size() - sent, 1u << 20));
        DWORD count = 0;
        // A pipe whose reader has gone fails the write (no signal as on POSIX).
        if (!::WriteFile(toChild, framed.data() + sent, piece, &count, nullptr))
            throw ChildProcessError(name + " has gone: " + SystemErrorText(::GetLastError()));
        sent += count;
    }
    // Grown as the bytes arrive, so that a length read from garbage costs no memory.
    const auto receive = [fromChild, &name](std::size_t size) {
        std::string bytes;
        char buffer[65536];
        while (bytes.size() < size) {
            DWORD count = 0;
            if (!::ReadFile(fromChild, buffer, static_cast<DWORD>(std::min(sizeof buffer, size - bytes.size())),
                            &count, nullptr)) {
                const DWORD error = ::GetLastError();
                if (error == ERROR_BROKEN_PIPE)
                    throw ChildProcessError(name + " has ended");
                throw ChildProcessError(name + " does not answer: " + SystemErrorText(error));
            }
            bytes.append(buffer, count);
        }
        return bytes;
    };
    const std::size_t length = ReadMessageLength(receive(kMessageLengthSize));
    if (length > kMaxMessageLength)
        throw ChildProcessError(name + " sent no answer that can be read");
    return receive(length);
}

} // namespace quvo
