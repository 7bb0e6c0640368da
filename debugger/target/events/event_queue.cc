/*
 * Keeps events with their values in a linked list held by tgtstate, added at the tail and taken
 * from the head.
 */
#include "debugger/target/events/event_queue.h"

#include "debugger/target/common/target_memory.h"

namespace dbgtarget {

int32_t tgt_queue_event(tgtstate* state, const debug_event& event, int32_t value) {
  auto* node = allocate_record<queued_event>();
  if (node == nullptr) return kTgtNoMemory;
  node->event = event;
  node->value = value;
  if (state->queue_tail == nullptr)
    state->queue_head = node;
  else
    state->queue_tail->next = node;
  state->queue_tail = node;
  return kTgtOk;
}

bool tgt_take_event(tgtstate* state, debug_event* event, int32_t* value) {
  queued_event* node = state->queue_head;
  if (node == nullptr) return false;
  *event = node->event;
  *value = node->value;
  state->queue_head = node->next;
  // Taking the last node must clear the tail too, or the next tgt_queue_event would append to a
  // released node.
  if (state->queue_head == nullptr) state->queue_tail = nullptr;
  release(node);
  return true;
}

void tgt_free_queue(tgtstate* state) {
  debug_event event{};
  int32_t value = 0;
  // Taking an event releases its node, so the body stays empty.
  while (tgt_take_event(state, &event, &value)) {
  }
}

}  // namespace dbgtarget
