// The containers of the thread table: bucket chains in priority order.
#pragma once

#include <cstdint>

#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {

// A cleared container of `buckets` chain heads in `pool`; null when there
// is no memory.
thr_container* container_new(uint16_t pool, uint32_t buckets);
thr_node*& container_bucket(thr_container* container, uint32_t thread);
// Puts the node before the first node whose priority is not greater.
void container_link(thr_container* container, thr_node* node);
// Takes the node out of its chain; false when it is not there.
bool container_unlink(thr_container* container, thr_node* node);
thr_node* container_find(thr_container* container, uint32_t thread);

}  // namespace debugengine
