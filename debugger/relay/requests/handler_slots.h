// A slot of a handler table: the handler and whether the engine in force
// has the entry it calls.
#pragma once

#include "debugger/relay/requests/request_frame.h"
#include "debugger/relay/session/engine_entries.h"

namespace dbgrelay {

struct handler_slot {
  bool (*available)(const engine_entries&);
  request_handler handler;
};

// The slot's handler, or null when its entry is missing.
inline request_handler slot_handler(const handler_slot& slot) {
  return slot.available != nullptr && slot.available(engine()) ? slot.handler : nullptr;
}

// Whether the engine in force has the entry `Entry` (a member of
// engine_entries): a slot's `available`.
template <auto Entry>
bool has(const engine_entries& entries) {
  return entries.*Entry != nullptr;
}

}  // namespace dbgrelay
