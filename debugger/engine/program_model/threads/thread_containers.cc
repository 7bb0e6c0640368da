/*
 * Keeps thread nodes in chains, one per bucket, from the highest priority to the lowest. The
 * thread number modulo the bucket count picks the chain, so 9 goes to bucket 1 of 8. The chains
 * link the nodes themselves and allocate nothing, and a node may be in only one chain at a time
 * because it has a single next pointer.
 */
#include "debugger/engine/program_model/threads/thread_containers.h"

#include <cstddef>

#include "debugger/engine/services/memory_pools.h"

namespace debugengine {

thr_container* container_new(uint16_t pool, uint32_t buckets) {
  const size_t size = offsetof(thr_container, buckets) + buckets * sizeof(thr_node*);
  auto* container = static_cast<thr_container*>(svc_alloc(static_cast<uint32_t>(size), pool, 1, 0));
  if (container != nullptr) container->bucket_count = buckets;
  return container;
}

thr_node*& container_bucket(thr_container* container, uint32_t thread) {
  return container->buckets[thread % container->bucket_count];
}

void container_link(thr_container* container, thr_node* node) {
  const int32_t priority = thr_priority(&node->entry);
  // Walking the links rather than the nodes makes the head no special case. An equal priority ends
  // the search, so the newest node comes first among equals.
  thr_node** link = &container_bucket(container, node->entry.thread);
  while (*link != nullptr && thr_priority(&(*link)->entry) > priority) link = &(*link)->next;
  node->next = *link;
  *link = node;
}

bool container_unlink(thr_container* container, thr_node* node) {
  for (thr_node** link = &container_bucket(container, node->entry.thread); *link != nullptr; link = &(*link)->next) {
    if (*link != node) continue;
    *link = node->next;
    node->next = nullptr;
    return true;
  }
  return false;
}

thr_node* container_find(thr_container* container, uint32_t thread) {
  for (thr_node* node = container_bucket(container, thread); node != nullptr; node = node->next)
    if (node->entry.thread == thread) return node;
  return nullptr;
}

}  // namespace debugengine
