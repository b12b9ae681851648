#include "platform/process/process_start_win32.h"

#include "core/text/command_line.h"
#include "platform/locale/utf16_win32.h"
#include "platform/process/message_child.h"

#include <algorithm>
#include <cwchar>
#include <memory>

namespace quvo {
namespace {

bool Usable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Inheritable copies of the standard handles for one start, closed with this object: the
// originals keep their flags, so a start on another thread never takes them along.
class InheritedHandles final {
public:
    ~InheritedHandles()
    {
        for (const HANDLE handle : m_copies)
            ::CloseHandle(handle);
    }

    // The inheritable copy of handle, or null for none.
    HANDLE add(HANDLE handle)
    {
        HANDLE copy = nullptr;
        if (!Usable(handle)
            || !::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, TRUE,
                                  DUPLICATE_SAME_ACCESS))
            return nullptr;
        m_copies.push_back(copy);
        return copy;
    }

    std::vector<HANDLE>& copies() { return m_copies; }

private:
    std::vector<HANDLE> m_copies;
};

// The attribute list of a start, deleted with this object.
class AttributeList final {
public:
    explicit AttributeList(std::vector<HANDLE>& inherited)
    {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        m_memory = std::make_unique<char[]>(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_memory.get());
        if (!::InitializeProcThreadAttributeList(list, 1, 0, &size))
            return;
        m_list = list;
        if (!::UpdateProcThreadAttribute(m_list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                         inherited.size() * sizeof(HANDLE), nullptr, nullptr))
            m_failed = true;
    }
    ~AttributeList()
    {
        if (m_list)
            ::DeleteProcThreadAttributeList(m_list);
    }
    AttributeList(const AttributeList&) = delete;
    AttributeList& operator=(const AttributeList&) = delete;

    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return m_failed ? nullptr : m_list; }

private:
    std::unique_ptr<char[]> m_memory;
    LPPROC_THREAD_ATTRIBUTE_LIST m_list = nullptr;
    bool m_failed = false;
};

// Environment variables' names are the same whatever their case.
bool SameName(std::wstring_view a, std::wstring_view b)
{
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE)
           == CSTR_EQUAL;
}

std::wstring_view NameOf(std::wstring_view entry)
{
    // "=C:=C:\folder", a drive's current folder, has its name after the first '='.
    return entry.substr(0, entry.find(L'=', 1));
}

// This process's environment with `set` over it, as CreateProcessW takes it: UTF-16
// "NAME=value" entries sorted by name without regard to case, each closed by a zero, and a
// zero after the last.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& set)
{
    std::vector<std::wstring> entries;
    for (const auto& [name, value] : set)
        entries.push_back(Utf16FromUtf8(name) + L"=" + Utf16FromUtf8(value));
    if (wchar_t* own = ::GetEnvironmentStringsW()) {
        for (const wchar_t* entry = own; *entry; entry += std::wcslen(entry) + 1) {
            const std::wstring_view name = NameOf(entry);
            if (std::none_of(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(set.size()),
                             [name](const std::wstring& given) { return SameName(NameOf(given), name); }))
                entries.emplace_back(entry);
        }
        ::FreeEnvironmentStringsW(own);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
        const std::wstring_view left = NameOf(a);
        const std::wstring_view right = NameOf(b);
        return ::CompareStringOrdinal(left.data(), static_cast<int>(left.size()), right.data(),
                                      static_cast<int>(right.size()), TRUE)
               == CSTR_LESS_THAN;
    });
    std::wstring block;
    for (const std::wstring& entry : entries)
        block.append(entry).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

} // namespace

StartedProcess StartProgram(const std::string& path, const std::vector<std::string>& arguments, HANDLE input,
                            HANDLE output, HANDLE error, DWORD flags,
                            const std::vector<std::pair<std::string, std::string>>& environment)
{
    InheritedHandles inherited;
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = inherited.add(input);
    startup.StartupInfo.hStdOutput = inherited.add(output);
    startup.StartupInfo.hStdError = inherited.add(error);

    // An empty list is refused: with nothing to hand over, nothing is inherited at all.
    const bool inherits = !inherited.copies().empty();
    std::unique_ptr<AttributeList> attributes;
    if (inherits) {
        attributes = std::make_unique<AttributeList>(inherited.copies());
        if (!attributes->get())
            throw ChildProcessError("cannot start " + path + ": " + SystemErrorText(::GetLastError()));
        startup.lpAttributeList = attributes->get();
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }

    const std::wstring application = Utf16FromUtf8(path);
    // CreateProcessW may write into the command line: it gets a copy of its own.
    std::wstring commandLine = Utf16FromUtf8(JoinCommandLine(path, arguments));
    // Without variables of its own it inherits this process's environment as it is.
    std::wstring block;
    if (!environment.empty()) {
        block = EnvironmentBlock(environment);
        flags |= CREATE_UNICODE_ENVIRONMENT;
    }
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, inherits, flags,
                          block.empty() ? nullptr : block.data(), nullptr, &startup.StartupInfo, &started))
        throw ChildProcessError("cannot start " + path + ": " + SystemErrorText(::GetLastError()));
    return {started.hProcess, started.hThread};
}

} // namespace quvo
