// The pieces LINK and its undo work with: the base's pointer cell, the
// pointer that puts the item at an area, the area cleared, the length item
// read and stored.
#include <cstring>

#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/program_model/data/data_access.h"
#include "debugger/engine/program_model/data/data_items.h"
#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/program_model/linkage/linkage.h"
#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoCellAddress = 27901;
constexpr uint16_t kNoLengthItem = 27902;
constexpr uint32_t kClearPiece = 1000;
constexpr uint32_t kPointerCell = 8;  // pointers are 8-byte addresses
constexpr uint32_t kLengthLink = 20;

uint16_t cell_address(prg_node* program, frm_frame* frame, const uint8_t* base, uint64_t* address) {
  const uint16_t placed = rec_item_address(program, frame, base, nullptr, address);
  if (placed == 100) return 100;
  if (placed != 0 || *address == 0) svc_abort(kNoCellAddress);
  return 0;
}

}  // namespace

uint16_t link_read_pointer(prg_node* program, frm_frame* frame, const uint8_t* base, uint64_t* value) {
  uint64_t address = 0;
  if (cell_address(program, frame, base, &address) != 0) return 100;
  const int read = nam_read_word(address, program, value);
  return read == 0 ? 0 : read == 1 ? 1 : 100;
}

uint16_t link_write_pointer(prg_node* program, frm_frame* frame, const uint8_t* base, uint64_t value) {
  uint64_t address = 0;
  if (cell_address(program, frame, base, &address) != 0) return 100;
  uint8_t bytes[kPointerCell];
  for (uint32_t n = 0; n < kPointerCell; ++n) bytes[n] = static_cast<uint8_t>(value >> (8 * n));
  return nam_write_item(address, kPointerCell, program, bytes);
}

bool link_pointer_for(prg_node* program, const uint8_t* item, uint64_t area, uint64_t* pointer) {
  return rec_extension_offset(program, item, area, pointer) == 0;
}

uint16_t link_clear_area(const link_entry* entry) {
  static const uint8_t zeros[kClearPiece] = {};
  for (uint32_t done = 0; done < entry->size;) {
    const uint32_t piece = entry->size - done < kClearPiece ? entry->size - done : kClearPiece;
    const uint16_t written = nam_write_item(entry->area + done, piece, entry->program, zeros);
    if (written == 100) return 100;
    if (written != 0) svc_abort(kNoCellAddress);
    done += piece;
  }
  return 0;
}

uint16_t link_length_item(prg_node* program, const uint8_t* item, frm_frame* frame, data_ref** ref,
                          item_desc** chain) {
  prg_node* owner = nullptr;
  uint8_t* record = nullptr;
  const uint16_t found = rec_depending_item(program, item, get_u32(item + kLengthLink), false, &owner, &record);
  if (found == 100) return 100;
  if (found != 0) svc_abort(kNoLengthItem);
  const uint16_t resolved = cnv_resolve_for_frame(record, owner, frame, ref, chain);
  svc_free(record);
  return resolved;
}

uint16_t link_fetch_length(const data_ref* ref, const item_desc* chain, int32_t* length) {
  void* value = nullptr;
  msg_rec* message = nullptr;
  const uint16_t fetched = nam_fetch_item(chain, ref, 0, &value, &message);
  if (message != nullptr) svc_free_msg_rec(message);
  if (fetched != 0) return fetched == 100 ? 100 : 1;
  const uint32_t kind = *static_cast<const uint32_t*>(value);
  uint16_t answer = 0;
  if (kind == kValueInt32) *length = static_cast<const value_int32*>(value)->value;
  else if (kind == kValueInt64) *length = static_cast<int32_t>(static_cast<const value_int64*>(value)->value);
  else answer = 1;
  svc_free(value);
  return answer;
}

uint16_t link_store_length(const data_ref* ref, const item_desc* chain, int32_t length) {
  value_int32 value{kValueInt32, nullptr, length};
  msg_rec* message = nullptr;
  const uint16_t stored = nam_store_item(chain, ref, &value, &message);
  if (message != nullptr) svc_free_msg_rec(message);
  return stored == 0 ? 0 : stored == 100 ? 100 : 1;
}

}  // namespace debugengine
