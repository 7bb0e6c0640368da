// The distribution control block `ZQDisCtl`: the handle a caller of the
// print API gets for a job that goes to one or more destinations. Both
// distribution layers (`printapi` over its destinations, `formengine` over
// its sessions) use it. A handle is honoured only while its block is in the
// set of live blocks, so a wild, freed or closed handle is refused without
// being read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/engine/print_api_records.h"
#include "forms/platform/printplatform.h"

namespace distribution {

inline constexpr char kDisEyeCatcher[8] = {'Z', 'Q', 'D', 'i', 's', 'C', 't', 'l'};
inline constexpr uint32_t kDataBuffer = 65535;

// One destination: its handle and, in `printapi`, its kind (3 the engine,
// 0 a single destination routed by `webprintapi`, 1 an "L" entry, 2 a "W"
// entry). The engine's own blocks hold kind 3 throughout.
struct Destination {
  intptr_t handle;
  uint8_t kind;
};

struct ZQDisCtl {
  char eye_catcher[8];
  MemHandle allocation;
  uint16_t count;
  forms::ZelpOpenBlk open_work;
  forms::ZelpOpenBlk open_last;
  forms::ZelpCtlRec control_work;
  forms::ZelpCtlRec control_failure;
  forms::ZelpCtlRec control_cancelled;
  uint8_t* data_work;
  uint8_t* data_failure;
  Destination* destinations;
  // Buffers grown past 64 KB for a longer record, and their size.
  MemHandle grown;
  uint32_t buffer_size;
  bool busy;
};

// A new block for `count` destinations, registered as live; null when the
// memory cannot be had (`error` gets the platform's error).
ZQDisCtl* allocate_block(uint16_t count, uint32_t* error);
// Unregisters the block, clears its eye-catcher and frees it.
void free_block(ZQDisCtl* block);

enum class HandleCheck { kBlock, kNullHandle, kNotBlock, kBusy };
// Looks the handle up among the live blocks and marks the block busy for
// the call; `leave_block` ends the call.
HandleCheck enter_block(intptr_t handle, ZQDisCtl** block);
// Ends the call on the block: clears its busy mark.
void leave_block(ZQDisCtl* block);
// Whether the handle is a live block, without entering it.
bool is_live_block(intptr_t handle);

// Makes both data buffers hold at least `length` bytes; false when the
// memory cannot be had.
bool ensure_buffers(ZQDisCtl* block, uint32_t length);

// The record length of a control record (stored offset 92).
uint32_t record_length(forms::ZelpCtlRec& control);
// The destination index of an open block (stored offset 36).
void set_destination_index(forms::ZelpOpenBlk& open, int32_t index);
// The destination index the open block holds (stored offset 36).
int32_t destination_index(forms::ZelpOpenBlk& open);

}  // namespace distribution
