// The debugger engine's debug information reader and services, run inside
// the report program in the engine's reader session: the engine's messages
// become lines of the report, nothing is ever asked, an internal error of
// the engine code ends the run through the program's fatal path ("INTERNAL
// ERROR=<code>") and a memory shortage ends it with result -3 and no
// message.
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/entries/session/reader_session.h"

namespace faultreport {

// The reader session the engine code runs in, made current.
debugengine::dbi_reader_session& engine_session();

// Ends the run after the engine code left through its exit with `status`.
[[noreturn]] void engine_left(int16_t status);

// Runs `work` in the engine session; an exit of the engine code ends the
// run (engine_left).
template <typename Work>
decltype(auto) run_engine(Work&& work) {
  debugengine::dbi_reader_session& session = engine_session();
  using Result = decltype(std::forward<Work>(work)());
  if constexpr (std::is_void_v<Result>) {
    if (!session.run(std::forward<Work>(work))) engine_left(session.status());
  } else {
    std::optional<Result> result;
    if (!session.run([&] { result.emplace(std::forward<Work>(work)()); })) engine_left(session.status());
    Result value = std::move(*result);
    return value;
  }
}

// Frees every pool of the engine session (the units are gone with them).
void release_engine_session();

}  // namespace faultreport
