// The debugger engine's debug information reader and services, run inside
// the report program: the program plays the engine's front end with a
// session of its own. The engine's messages become lines of the report,
// nothing is ever asked, an internal error of the engine code ends the run
// through the program's fatal path ("INTERNAL ERROR=<code>") and a memory
// shortage ends it with result -3 and no message.
#pragma once

#include <utility>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/session/entry_frame.h"
#include "debugger/engine/session/session_block.h"

namespace faultreport {

// The session the engine code runs in, made current.
debugengine::dbq_session& engine_session();

// Ends the run after the engine code left through its exit.
[[noreturn]] void engine_left(int16_t status);

// Runs `work` in the engine session; an exit of the engine code ends the
// run (engine_left).
template <typename Work>
decltype(auto) run_engine(Work&& work) {
  engine_session();
  try {
    return std::forward<Work>(work)();
  } catch (const debugengine::engine_exit&) {
    engine_left(debugengine::current_session()->services.status);
  }
}

// Frees every pool of the engine session (the units are gone with them).
void release_engine_session();

}  // namespace faultreport
