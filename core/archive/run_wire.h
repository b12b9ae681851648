#pragma once

#include "core/archive/run_store.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quvo {

// The run archive across a process boundary: a RunStore call becomes one request, its
// result (or the ArchiveError it threw) one response. Both are byte strings of
// length-prefixed fields, so any bytes (a Windows-1251 project, a raw transcript) pass
// unchanged. On a pipe each message travels behind its length (8 bytes, big-endian).

// Answers one request with `store`; an ArchiveError becomes an error response. A request
// that cannot be read is answered with an error too.
std::string ServeRunStoreRequest(RunStore& store, std::string_view request);

// The response that says the call failed with `message`, as ServeRunStoreRequest writes
// it for an ArchiveError.
std::string RunStoreErrorResponse(std::string_view message);

// Sends a request and returns the response; throws ArchiveError when the other side
// cannot be reached.
using RunStoreExchange = std::function<std::string(const std::string& request)>;

// A RunStore whose every call is answered through `exchange` by ServeRunStoreRequest on the
// other side. A response that cannot be read throws ArchiveError.
std::unique_ptr<RunStore> MakeRunStoreClient(RunStoreExchange exchange);

// A run as bytes (the fields a record request carries), and back: how a run waits in the
// outbox while its archive is out of reach. Nothing when the bytes are no such run.
std::string EncodeNewRun(const NewRun& run);
std::optional<NewRun> DecodeNewRun(std::string_view bytes);

// The 8-byte length in front of a message on a pipe, and back.
std::string MessageLengthPrefix(std::size_t length);
std::size_t ReadMessageLength(std::string_view prefix); // prefix.size() == 8
inline constexpr std::size_t kMessageLengthSize = 8;
// The largest message either side accepts: far above any plate with its transcript.
inline constexpr std::size_t kMaxMessageLength = std::size_t{1} << 30;

} // namespace quvo
