// The per-process cache of the type library each registered class
// identifier is described by (pcb->typelib_cache): 128 chains chosen by the
// identifier's first byte, new nodes at the end. Writers hold process lock
// 40 in a multithread run; readers walk the chains without it, so each node
// is published whole (its fields written before a release store of the
// link to it, read after an acquire load). A node's library is replaced,
// and a lookup takes its reference, under the cache's own library lock, so
// a lookup never holds a library that a replacement released. The cache
// lives until the process ends.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/com/com_objects.h"
#include "runtime/core/runcore.h"

namespace comserver {

struct TypeLibNode {
  platform::com::Guid* id;              // a 16-byte copy
  std::atomic<platform::com::TypeLib*> library;  // one reference held
  std::atomic<TypeLibNode*> next;
};
inline constexpr uint32_t kTypeLibChains = 128;
struct TYPELIB_CACHE {
  std::atomic<TypeLibNode*> chains[kTypeLibChains];
};

// Stores the pair (a later registration of the identifier replaces its
// library): 0, or -1 when storage is short.
int32_t register_type_library(PCB* pcb, const platform::com::Guid& id, platform::com::TypeLib* library);
// The identifier's library with a new reference: 0, or -1 when the cache or
// the identifier is not there.
int32_t find_type_library(PCB* pcb, const platform::com::Guid& id, platform::com::TypeLib** out);

}  // namespace comserver
