// The front end's procedures as the engine's fuzz targets play them: an
// allocator whose blocks are kept and given back after each input, and a
// message procedure that drops what it is told.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/entries/session/session_blocks.h"
#include "debugger/engine/entries/session/caller_procedures.h"

namespace debugengine::fuzzing {

inline std::vector<void*> handed_out;

inline void* allocate(uint32_t size) {
  void* block = std::malloc(size);
  handed_out.push_back(block);
  return block;
}
inline void ignore_message(uint16_t, uintptr_t) {}

// A session with these procedures, made current (the caller adds what
// else it needs through the session's accessors).
inline owned_session_block fuzz_session() {
  owned_session_block session(ses_make_block());
  ses_enter(session.get());
  ses_caller().alloc = allocate;
  ses_caller().message = ignore_message;
  return session;
}

// After an input: the session's pools and the front end's blocks.
inline void release_input() {
  svc_free_all_pools();
  for (void* block : handed_out) std::free(block);
  handed_out.clear();
}

}  // namespace debugengine::fuzzing
