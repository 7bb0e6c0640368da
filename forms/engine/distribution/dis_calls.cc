// Sending one call to every destination and merging the results.
#include "forms/engine/distribution/dis_calls.h"

#include <cstring>

namespace distribution {
namespace {

// The first failure seen, kept apart from the working copies.
struct FailureKeeper {
  bool kept = false;
  int32_t result = 0;
  // Has to run before the next destination is called, because that call overwrites control_work.
  void keep(ZQDisCtl* block, int32_t value) {
    block->control_failure = block->control_work;
    result = value;
    kept = true;
  }
};

void copy_data(void* to, const void* from, uint32_t length) {
  if (length != 0 && to != nullptr && from != nullptr) std::memcpy(to, from, length);
}

}  // namespace

bool has_status(forms::ZelpCtlRec& control, const char (&status)[3]) {
  // Two bytes are compared, leaving out the literal's terminator; the array type of three makes a
  // status of another length fail to compile.
  return std::memcmp(forms::control_field(control, forms::kControlStatusOffset), status, 2) == 0;
}

void set_status(forms::ZelpCtlRec& control, const char (&status)[3]) {
  std::memcpy(forms::control_field(control, forms::kControlStatusOffset), status, 2);
}

bool open_destinations(ZQDisCtl* block, forms::ZelpOpenBlk* open, forms::ZelpCtlRec* control,
                       const OpenTarget* targets, uint16_t count, OpenCall call, void* context,
                       const Layer& layer) {
  // Counts the successful opens and is also the index of the target being tried, so after a
  // failure it does not include the failed one.
  uint16_t opened = 0;
  bool failed = false;
  for (; opened < count; ++opened) {
    const OpenTarget& target = targets[opened];
    // The index goes into the caller's own open block, from which the working copy is then taken.
    // A negative index leaves that field as it was.
    if (target.index >= 0) set_destination_index(*open, target.index);
    block->open_work = *open;
    block->control_work = *control;
    const intptr_t handle = call(target, &block->open_work, &block->control_work, context);
    block->control_failure = block->control_work;
    block->open_last = block->open_work;
    if (handle == -1 || handle == 0) {
      failed = true;
      break;
    }
    block->destinations[opened] = Destination{handle, target.kind};
  }
  *open = block->open_last;
  *control = block->control_failure;
  if (!failed) return true;
  // The caller's records are already filled in, so the closes may reuse control_work without
  // hiding the open's failure. If the third of three targets fails, opened is 2 and destinations 1
  // and 0 are closed.
  while (opened > 0) {
    --opened;
    layer.close(block->destinations[opened], &block->control_work);
  }
  return false;
}

int32_t distribute_read(ZQDisCtl* block, forms::ZelpCtlRec* control, void* data, const Layer& layer,
                        bool* buffered) {
  // Without data the length is 0, which the buffers already satisfy, and the destinations get a
  // null work pointer.
  const uint32_t length = data != nullptr ? record_length(*control) : 0;
  *buffered = ensure_buffers(block, length);
  // A destination can also return -1, so the caller has to look at buffered to tell the two apart.
  if (!*buffered) return -1;
  void* work = data != nullptr ? block->data_work : nullptr;
  FailureKeeper failure;
  int32_t result = 0;
  for (uint16_t i = 0; i < block->count; ++i) {
    // The caller's record and data are written only on the way out, so each destination starts
    // from the same input whatever the one before it changed.
    block->control_work = *control;
    copy_data(work, data, length);
    result = layer.call(Operation::kRead, block->destinations[i], &block->control_work, work);
    // A "92" ends the loop at once and outranks a failure kept earlier; later destinations do not
    // get the read. The record is saved before the cancel, which is handed the block and a scratch
    // copy, so the caller still sees the record that reported "92".
    if (has_status(block->control_work, "92")) {
      block->control_cancelled = block->control_work;
      forms::ZelpCtlRec scratch = block->control_work;
      layer.cancel(block, i, &scratch);
      *control = block->control_cancelled;
      copy_data(data, work, length);
      return result;
    }
    // The first failure's data moves to the second buffer, because the next destination reuses the
    // first. Later failures are dropped, though the remaining destinations are still called.
    if (result != 0 && !failure.kept) {
      failure.keep(block, result);
      copy_data(block->data_failure, work, length);
    }
  }
  if (failure.kept) {
    *control = block->control_failure;
    copy_data(data, block->data_failure, length);
    return failure.result;
  }
  *control = block->control_work;
  // When all succeed, the caller gets the record and data of the last destination.
  copy_data(data, work, length);
  return 0;
}

int32_t distribute_request(ZQDisCtl* block, Operation op, forms::ZelpCtlRec* control, void* argument,
                           const Layer& layer, bool* page_end) {
  *page_end = false;
  FailureKeeper failure;
  int32_t result = 0;
  for (uint16_t i = 0; i < block->count; ++i) {
    block->control_work = *control;
    // Unlike a read, the argument is passed on uncopied, so all destinations share the caller's
    // pointer.
    result = layer.call(op, block->destinations[i], &block->control_work, argument);
    if (has_status(block->control_work, "92")) {
      block->control_cancelled = block->control_work;
      forms::ZelpCtlRec scratch = block->control_work;
      layer.cancel(block, i, &scratch);
      *control = block->control_cancelled;
      return result;
    }
    // Where the layer does not accept 99, it is kept as a failure like any other nonzero result.
    // Where it does, results 99 then 0 leave page_end false and 0 then 99 set it true, both
    // returning 0.
    const bool page_ended = layer.page_end_succeeds && result == kPageEnd;
    if (result != 0 && !page_ended && !failure.kept) failure.keep(block, result);
  }
  if (failure.kept) {
    *control = block->control_failure;
    return failure.result;
  }
  *control = block->control_work;
  *page_end = layer.page_end_succeeds && block->count > 0 && result == kPageEnd;
  return 0;
}

int32_t distribute_to_all(ZQDisCtl* block, forms::ZelpCtlRec* control,
                          int32_t (*each)(const Destination&, forms::ZelpCtlRec*), bool cancelled_replaces) {
  FailureKeeper failure;
  for (uint16_t i = 0; i < block->count; ++i) {
    block->control_work = *control;
    const int32_t result = each(block->destinations[i], &block->control_work);
    if (result == 0) continue;
    // With results 5, then 7 with status "92", the outcome is 7 if cancelled_replaces is set and 5
    // otherwise. A further "92" replaces an earlier one too.
    if (!failure.kept || (cancelled_replaces && has_status(block->control_work, "92"))) failure.keep(block, result);
  }
  *control = failure.kept ? block->control_failure : block->control_work;
  return failure.kept ? failure.result : 0;
}

int32_t distribute_window(ZQDisCtl* block, void* window, const Layer& layer) {
  int32_t first_nonzero = 0;
  int32_t last = 0;
  for (uint16_t i = 0; i < block->count; ++i) {
    last = layer.window(block->destinations[i], window);
    // The loop goes on after a nonzero result so that every destination gets the window: 0, 3, 5
    // gives 3. An empty block gives 0.
    if (last != 0 && first_nonzero == 0) first_nonzero = last;
  }
  return first_nonzero != 0 ? first_nonzero : last;
}

int32_t window_entry(intptr_t handle, void* window, const Layer& layer) {
  ZQDisCtl* block = nullptr;
  switch (enter_block(handle, &block)) {
    case HandleCheck::kNotBlock: return 0;
    case HandleCheck::kNullHandle:
    case HandleCheck::kBusy: return -1;
    case HandleCheck::kBlock: break;
  }
  const int32_t result = distribute_window(block, window, layer);
  // Without this the block would stay busy and later calls on the handle would be refused.
  leave_block(block);
  return result;
}

int32_t close_and_free(ZQDisCtl* block, forms::ZelpCtlRec* control, const Layer& layer) {
  // The caller has already entered the block, and it stays busy while its destinations close.
  // Freeing it takes the place of leave_block, so the handle is dead on return even if a close
  // failed.
  const int32_t result = distribute_to_all(block, control, layer.close, true);
  free_block(block);
  return result;
}

}  // namespace distribution
