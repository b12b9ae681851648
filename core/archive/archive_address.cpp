/*
 * Tells a server URI from a file path and builds the form of a location that may be shown.
 * ArchiveDisplayName relies on IsServerArchive: only a server URI is taken apart, into scheme,
 * authority, path and query. It is then rebuilt with the password dropped from the user part and
 * from the query parameters; any other location passes through unchanged.
 */
#include "core/archive/archive_address.h"

#include <array>

namespace quvo {

bool IsServerArchive(std::string_view location)
{
    constexpr std::array<std::string_view, 2> kSchemes{"postgresql://", "postgres://"};
    for (const std::string_view scheme : kSchemes)
        if (location.starts_with(scheme))
            return true;
    return false;
}

namespace {

// The query without its password parameters ("a=1&password=x&b=2" gives "a=1&b=2").
std::string WithoutPasswordParameter(std::string_view query)
{
    std::string kept;
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view parameter = query.substr(0, end);
        // A bare "password" with no value is dropped too, while "passwords=1" stays, since it does
        // not begin with "password=".
        if (!parameter.starts_with("password=") && parameter != "password") {
            if (!kept.empty())
                kept += '&';
            kept += parameter;
        }
        if (end == std::string_view::npos)
            break;
        query.remove_prefix(end + 1);
    }
    return kept;
}

} // namespace

std::string ArchiveDisplayName(std::string_view location)
{
    if (!IsServerArchive(location))
        return std::string(location);
    // IsServerArchive has already found one of the two schemes at the start, so "://" is present
    // and the find cannot miss.
    const std::size_t schemeEnd = location.find("://") + 3;
    std::string_view rest = location.substr(schemeEnd);
    std::string_view query;
    if (const std::size_t mark = rest.find('?'); mark != std::string_view::npos) {
        query = rest.substr(mark + 1);
        rest = rest.substr(0, mark);
    }
    // The authority ends at the first '/'; its user part at the last '@' in it, so that an
    // '@' typed into a password unencoded still hides the whole password.
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    const std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    std::string shown(location.substr(0, schemeEnd));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view user = authority.substr(0, at);
        // Only the name before the first ':' is kept, so "u:a@b@host/db" shows as "u@host/db";
        // with no ':' the whole user part stays.
        shown += user.substr(0, user.find(':'));
        shown += '@';
        authority.remove_prefix(at + 1);
    }
    shown += authority;
    shown += path;
    if (const std::string kept = WithoutPasswordParameter(query); !kept.empty())
        shown += '?' + kept;
    return shown;
}

} // namespace quvo
