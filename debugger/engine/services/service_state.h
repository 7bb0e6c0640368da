// The services' state: the current call's messages and result, and the
// session's clean-up list and memory pools.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct msg_item;
struct cleanup_node;

class work_memory_scope;
inline constexpr int kChunkPools = 5;  // pools 0-4; pool 5 is the caller's allocator

struct service_state {
  // Per call.
  msg_item* messages;  // queued messages, oldest first
  int16_t status;      // result when a call ends by the exit
  // Session lifetime.
  cleanup_node* cleanup;              // newest first
  unsigned char* pools[kChunkPools];  // newest chunk first
  work_memory_scope* work_scopes;     // the open work scopes, innermost first (services/memory_pools.h)
};
// The current session's.
service_state& ses_services();

}  // namespace debugengine
