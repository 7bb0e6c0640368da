// LINK's work: the area allocated in the debuggee (or the entry's reused
// or grown), the base's pointer cell set so that the item starts at it,
// the length item set from LENGTH, the entry kept for the activation.
// Everything is read before anything is written, and a failure after a
// write takes it back.
#include <cstring>
#include <string>

#include "debugger/engine/program_model/data/data_items.h"
#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/program_model/linkage/link_state.h"
#include "debugger/engine/program_model/linkage/linkage.h"
#include "debugger/engine/operands/operand_checks/tree_sides.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoOperand = 27911;
constexpr uint16_t kNotBased = 27912;
constexpr uint16_t kNoBase = 27913;
constexpr uint16_t kNoFrame = 27914;
constexpr uint16_t kNoPointer = 27915;
constexpr uint16_t kTargetRefused = 27916;
constexpr uint16_t kLengthRefused = 27917;
constexpr uint16_t kNoDebuggeeMemory = 196;
constexpr uint8_t kBased = 0x80;
constexpr uint8_t kHasLengthItem = 0x02;
constexpr uint32_t kBaseLink = 8;
constexpr uint16_t kBitType = 136;

// What LINK works on: the item, its base and their frames.
struct link_target {
  const data_ref* ref;
  const uint8_t* item;
  prg_node* program;
  uint8_t* base;
  prg_node* base_program;
  frm_frame* frame;
  uint8_t key[8];
  uint32_t size;
  bool with_length;
  data_ref* length_ref = nullptr;
  item_desc* length_chain = nullptr;
};

frm_frame* latest_frame(uint32_t thread, const prg_node* program) {
  frm_frame* frame = nullptr;
  if (frm_find_generation(thread, program, 0, nullptr, &frame) != 0 || frame == nullptr) svc_abort(kNoFrame);
  return frame;
}

uint32_t item_size(const parsed_cmd* operand, const uint8_t* item) {
  if ((operand->operand_flags & kOperandLengthGiven) != 0) return operand->length;
  const uint8_t* storage = dd_storage(item);
  const uint32_t length = dd_stored_length(storage);
  return dd_attribute(item) == kBitType ? (length + 7) / 8 : length;
}

int16_t no_debuggee_memory(uint32_t size) {
  svc_add_message(kNoDebuggeeMemory, "%6s%u", "LENGTH", size);
  return 1;
}

// A new area of the size: 0 with its address, or LINK's answer.
int16_t allocate(uint32_t size, uint64_t* area) {
  uint16_t reason = 0;
  *area = eng_alloc_target(size, &reason);
  if (*area != 0) return 0;
  if (reason == 0) return no_debuggee_memory(size);
  svc_abort(kTargetRefused);
}

link_entry* find_entry(const link_target& target) {
  for (link_entry* entry = ses_link().entries; entry != nullptr; entry = entry->next)
    if (entry->frame == target.frame && std::memcmp(entry->key, target.key, sizeof target.key) == 0) return entry;
  return nullptr;
}

int16_t shortage_freeing(uint64_t area) {
  if (area != 0) eng_free_target(area);
  return -3;
}

// An entry's area reused (cleared) or replaced by a larger one.
int16_t relink(link_entry* entry, const link_target& target) {
  if (entry->size < target.size) {
    uint64_t area = 0;
    if (const int16_t refused = allocate(target.size, &area); refused != 0) return refused;
    uint64_t pointer = 0;
    if (!link_pointer_for(target.program, target.item, area, &pointer)) {
      eng_free_target(area);
      svc_abort(kNoPointer);
    }
    const uint16_t written = link_write_pointer(target.base_program, target.frame, target.base, pointer);
    if (written == 100) return shortage_freeing(area);
    if (written != 0) svc_abort(kTargetRefused);
    eng_free_target(entry->area);
    entry->area = area;
    entry->size = target.size;
  } else if (link_clear_area(entry) == 100) {
    return -3;
  }
  if (target.with_length) {
    const uint16_t stored = link_store_length(target.length_ref, target.length_chain, static_cast<int32_t>(target.size));
    if (stored == 100) return -3;
    if (stored != 0) svc_abort(kLengthRefused);
    entry->linked_length = target.size;
  }
  return 0;
}

// A first LINK of the base in this activation.
int16_t first_link(const link_target& target) {
  link_state& links = ses_link();
  uint64_t old_pointer = 0;
  const uint16_t read = link_read_pointer(target.base_program, target.frame, target.base, &old_pointer);
  if (read == 100) return -3;
  if (read != 0) svc_abort(kTargetRefused);
  int32_t old_length = 0;
  if (target.with_length) {
    const uint16_t fetched = link_fetch_length(target.length_ref, target.length_chain, &old_length);
    if (fetched == 100) return -3;
    if (fetched != 0) svc_abort(kLengthRefused);
  }
  auto* entry = static_cast<link_entry*>(svc_alloc(sizeof(link_entry), kKeptPool, 1, 0));
  if (entry == nullptr) return -3;
  uint64_t area = 0;
  if (const int16_t refused = allocate(target.size, &area); refused != 0) {
    svc_free(entry);
    return refused;
  }
  uint64_t pointer = 0;
  if (!link_pointer_for(target.program, target.item, area, &pointer)) {
    eng_free_target(area);
    svc_abort(kNoPointer);
  }
  if (target.with_length) {
    const uint16_t stored = link_store_length(target.length_ref, target.length_chain, static_cast<int32_t>(target.size));
    if (stored != 0) {
      svc_free(entry);
      if (stored == 100) return shortage_freeing(area);
      eng_free_target(area);
      svc_abort(kLengthRefused);
    }
  }
  const uint16_t written = link_write_pointer(target.base_program, target.frame, target.base, pointer);
  if (written != 0) {
    // The length goes back as it was before the call.
    if (target.with_length) link_store_length(target.length_ref, target.length_chain, old_length);
    svc_free(entry);
    if (written == 100) return shortage_freeing(area);
    eng_free_target(area);
    svc_abort(kTargetRefused);
  }
  entry->frame = target.frame;
  entry->program = target.base_program;
  entry->item_program = target.program;
  entry->old_pointer = old_pointer;
  entry->area = area;
  entry->size = target.size;
  entry->linked_length = target.size;
  entry->item = dd_self(target.item);
  entry->base = dd_self(target.base);
  std::memcpy(entry->key, target.key, sizeof entry->key);
  entry->with_length = target.with_length;
  entry->old_length = old_length;
  if (links.entries == nullptr) ses_set_check_hook(kLinkCategory, link_check_hook, 2);
  entry->next = links.entries;
  links.entries = entry;
  return 0;
}

}  // namespace

int16_t link_set_storage(const parsed_cmd* operand) {
  if (operand == nullptr || operand->condition == nullptr || operand->condition->right == nullptr) svc_abort(kNoOperand);
  const operand_rec* resolved = operand->condition->right->operand;
  const data_ref* ref = resolved != nullptr ? opr_operand_ref(resolved) : nullptr;
  if (ref == nullptr || ref->description == nullptr || ref->program == nullptr) svc_abort(kNoOperand);
  link_target target{};
  target.ref = ref;
  target.item = static_cast<const uint8_t*>(ref->description);
  target.program = ref->program;
  const uint8_t* storage = dd_storage(target.item);
  if (storage == nullptr || (storage[2] & kBased) == 0) svc_abort(kNotBased);
  const uint16_t found = rec_depending_item(target.program, target.item, get_u32(storage + kBaseLink), false,
                                            &target.base_program, &target.base);
  if (found == 100) return -3;
  if (found != 0) svc_abort(kNoBase);
  target.size = item_size(operand, target.item);
  target.with_length = (operand->operand_flags & kOperandLengthGiven) != 0;
  const uint32_t thread = thr_selected();
  if (target.with_length) {
    if ((target.item[3] & kHasLengthItem) == 0) svc_abort(kLengthRefused);
    prg_node* length_program = target.program;
    const uint16_t resolved_length = link_length_item(target.program, target.item, latest_frame(thread, length_program),
                                                      &target.length_ref, &target.length_chain);
    if (resolved_length == 100) return -3;
    if (resolved_length != 0) svc_abort(kLengthRefused);
  }
  target.frame = latest_frame(thread, target.base_program);
  const uint8_t* base_storage = dd_storage(target.base);
  if (base_storage == nullptr) svc_abort(kNoBase);
  const uint16_t key_length = 6;
  std::memcpy(target.key, &key_length, 2);
  const uint32_t offset = dd_storage_offset(base_storage);
  std::memcpy(target.key + 2, &offset, 4);
  std::memcpy(target.key + 6, base_storage, 2);
  link_entry* entry = find_entry(target);
  return entry != nullptr ? relink(entry, target) : first_link(target);
}

}  // namespace debugengine
