/*
 * Finds the description of a data item, places it in one machine frame and reads the 8-byte word
 * stored there. Both entry points obtain an allocated copy of the item's record and hand it to one
 * helper, which frees it on success and failure alike.
 */
#include "debugger/engine/program_model/data/frame_items.h"

#include "debugger/engine/program_model/data/data_access.h"
#include "debugger/engine/program_model/data/data_items.h"
#include "debugger/engine/program_model/frames/frame_record.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

// The 8-byte value of the item (an allocated copy, freed here) in the
// machine frame of `program` at `frame_address`.
int item_value(prg_node* program, uint8_t* item, uint64_t frame_address, uint64_t* value) {
  frm_frame frame{};
  frame.kind = kProgramFrame;
  frame.program = program;
  frame.frame_address = frame_address;
  uint64_t at = 0;
  const bool placed = rec_item_address(program, &frame, item, nullptr, &at) == kDataDone;
  svc_free(item);
  return placed && at != 0 && nam_read_word(at, program, value) == 0 ? 1 : 0;
}

}  // namespace

int rec_return_item_value(prg_node* program, uint64_t frame_address, uint64_t* address) {
  uint8_t* item = nullptr;
  if (rec_program_item(program, &item) != 0) return 0;
  return item_value(program, item, frame_address, address);
}

int rec_range_item_value(prg_node* program, const uint8_t* range, uint64_t frame_address, uint64_t* value) {
  prg_node* owner = nullptr;
  uint8_t* item = nullptr;
  const dbi_ref reference = get_u32(range + 12);
  // Reference 0 means the range has no item. The item may belong to an enclosing program, so it is
  // placed through `owner` and not through `program`.
  if (reference == 0 || rec_depending_item(program, nullptr, reference, false, &owner, &item) != 0) return 0;
  return item_value(owner, item, frame_address, value);
}

}  // namespace debugengine
