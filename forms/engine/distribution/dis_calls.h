// The calls of a distributed job: each goes to every destination of the
// block in list order with a private copy of the caller's control record,
// and the results are merged back into the caller's record. The layer
// (`printapi` or `formengine`) supplies how one destination is called.
#pragma once

#include <cstdint>

#include "forms/engine/distribution/dis_block.h"

namespace distribution {

enum class Operation { kRead, kWrite, kPgctl, kChgovl, kLWrite };

struct Layer {
  int32_t (*call)(Operation op, const Destination& destination, forms::ZelpCtlRec* control, void* argument);
  // After destination `index` reported "92": cancels as the layer does.
  void (*cancel)(ZQDisCtl* block, uint16_t index, forms::ZelpCtlRec* control);
  int32_t (*close)(const Destination& destination, forms::ZelpCtlRec* control);
  int32_t (*window)(const Destination& destination, void* window);
  // A result of 99 (page end) counts as success.
  bool page_end_succeeds;
};

// What one destination's open is given: its printer information file (or
// the caller's, with the caller's table) and its index within its list, -1
// when the job is not distributed.
struct OpenTarget {
  const char* file;
  void* table;
  uint8_t kind;
  int32_t index;
};
using OpenCall = intptr_t (*)(const OpenTarget& target, forms::ZelpOpenBlk* open, forms::ZelpCtlRec* control,
                              void* context);

inline constexpr int32_t kPageEnd = 99;

// Whether the control record's two status bytes are status.
bool has_status(forms::ZelpCtlRec& control, const char (&status)[3]);
// Writes status into the control record's two status bytes.
void set_status(forms::ZelpCtlRec& control, const char (&status)[3]);

// Opens every target in order with working copies of the caller's open
// block and control record; the caller's records then show the last open
// attempted. When one fails, the destinations already open are closed
// again, the last first, and false is returned (the block stays for the
// caller to free).
bool open_destinations(ZQDisCtl* block, forms::ZelpOpenBlk* open, forms::ZelpCtlRec* control,
                       const OpenTarget* targets, uint16_t count, OpenCall call, void* context, const Layer& layer);

// A read: the record data travels through the block's buffers; false in
// `buffered` when a record longer than the buffers cannot be had.
int32_t distribute_read(ZQDisCtl* block, forms::ZelpCtlRec* control, void* data, const Layer& layer,
                        bool* buffered);
// Write, page control, overlay change and line write; `page_end` tells
// whether the last destination ended a page without any failure.
int32_t distribute_request(ZQDisCtl* block, Operation op, forms::ZelpCtlRec* control, void* argument,
                           const Layer& layer, bool* page_end);
// Close (a later "92" replaces the first failure) or cancel (the first
// failure wins): every destination is called whatever happens.
int32_t distribute_to_all(ZQDisCtl* block, forms::ZelpCtlRec* control,
                          int32_t (*each)(const Destination&, forms::ZelpCtlRec*), bool cancelled_replaces);
// The window: the first nonzero result, else the last.
int32_t distribute_window(ZQDisCtl* block, void* window, const Layer& layer);
// The window entry of a layer: -1 for a null or -1 handle (and while
// another call runs on the block), 0 for any other handle that is not a
// live block.
int32_t window_entry(intptr_t handle, void* window, const Layer& layer);
// Closes every destination of an entered block and frees it.
int32_t close_and_free(ZQDisCtl* block, forms::ZelpCtlRec* control, const Layer& layer);

}  // namespace distribution
