// Where an item lies in the debuggee.
#include <cstring>
#include <limits>

#include "debugger/engine/program_model/data/data_access.h"
#include "debugger/engine/program_model/data/data_items.h"
#include "debugger/engine/debug_info/reader/program_tree.h"
#include "debugger/engine/program_model/frames/frame_record.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/debug_info/statements/section_table.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

// Storage byte 2.
constexpr uint8_t kObjectBaseOne = 0x04;
constexpr uint8_t kObjectData = 0x08;
constexpr uint8_t kOccursCompleted = 0x20;
constexpr uint8_t kStorageFrame = 0x40;
constexpr uint8_t kBased = 0x80;

constexpr uint8_t kAddressableWithoutFrame = 13;
// Pointer items lead to pointer items only so deep; a chain that loops
// back reaches the limit.
constexpr int kPointerDepth = 16;

// Declared ahead because placing an item and reading a pointer call each other: a based item needs
// its pointer's value, and that pointer is itself an item to be placed.
uint16_t address_of(prg_node* program, const frm_frame* frame, const uint8_t* record, const void* subscripts,
                    uint64_t* address, int depth);

// Whether the item's storage needs a frame by the record's marks.
bool needs_frame(const prg_node* program, const uint8_t* record, const uint8_t* storage) {
  // Kind 13 is decided first, so it passes without a frame even when a later mark is set. A record
  // that passes here can still fail in storage_base, whose frame kinds test the frame again.
  if (dd_kind(record) == kAddressableWithoutFrame) return false;
  if ((record[0] & 0x20) != 0) return true;
  if (program->language == 1) return (record[3] & 0x40) != 0 || (record[2] & 0x02) != 0 || (storage[2] & kStorageFrame) != 0;
  // Here the top three bits of byte 2 decide: 0x20 gives class 1 and 0x40 class 2, which need a
  // frame, while 0x60 gives 3 and does not.
  if (program->language == 2) {
    const uint8_t storage_class = record[2] >> 5;
    return storage_class == 1 || storage_class == 2;
  }
  return false;
}

// base -/+ the storage offset: 0, or 8 when it would wrap.
uint16_t displaced(uint64_t base, const uint8_t* storage, uint64_t* address) {
  // With base 0x1000 and offset 0x10 the result is 0x1010, or 0xFF0 for downward storage. On a
  // wrap *address stays as it was.
  const uint64_t offset = dd_storage_offset(storage);
  if (dd_downward(storage)) {
    if (base < offset) return kDataNotAvailable;
    *address = base - offset;
  } else {
    if (base > std::numeric_limits<uint64_t>::max() - offset) return kDataNotAvailable;
    *address = base + offset;
  }
  return kDataDone;
}

// The pointer value stored at the address of the pointer item `pointer`.
uint16_t pointer_value(prg_node* program, const frm_frame* frame, const uint8_t* pointer, const void* subscripts,
                       uint64_t* value, int depth) {
  uint64_t at = 0;
  // The depth grows by one for each pointer followed, which is what makes a looping chain reach
  // kPointerDepth.
  const uint16_t placed = address_of(program, frame, pointer, subscripts, &at, depth + 1);
  if (placed != kDataDone) return placed;
  const int read = nam_read_word(at, program, value);
  return read == 0 ? kDataDone : read == 1 ? kDataTargetFailed : kDataNoMemory;
}

// The nearest enclosing program of kind 1 of a nested program.
prg_node* object_data_node(prg_node* program) {
  prg_node* node = program;
  // A program that is not nested is its own answer. The climb below also stops at level 0,
  // whatever kind is found there.
  if (node->prg_kind != kNestedProgram) return node;
  while (node->level != 0 && node->prg_kind != kProgram) node = node->parent;
  return node;
}

uint16_t object_data_base(prg_node* program, const frm_frame* frame, const uint8_t* storage, uint64_t* base,
                          int depth) {
  // An active data-access context replaces program and frame as a pair, so the object data is
  // looked up and its pointer placed in the same context.
  if (const data_access_context* context = ses_operand().data_access; context != nullptr) {
    program = context->program;
    frame = context->frame;
  }
  // Byte 3 outranks the mark in byte 2: when its top two bits are 01, as in 0x40, the kind is 2
  // whatever byte 2 holds.
  const uint8_t base_kind = (storage[3] >> 6) == 1 ? 2 : (storage[2] & kObjectBaseOne) != 0 ? 1 : 0;
  prg_node* node = object_data_node(program);
  const uint8_t* pointer = nullptr;
  const uint16_t found = rec_object_data_item(node, base_kind, &pointer);
  if (found == kDataNoMemory) return kDataNoMemory;
  if (found != 0) svc_abort(18228);
  return pointer_value(node, frame, pointer, nullptr, base, depth);
}

uint16_t based_base(prg_node* program, const frm_frame* frame, const uint8_t* record, const uint8_t* storage,
                    const void* subscripts, uint64_t* base, int depth) {
  prg_node* owner = nullptr;
  uint8_t* pointer = nullptr;
  // The pointer's reference is absolute, so an enclosing program may own it; from here on `owner`
  // places it. The record is an allocated copy and is freed once its value has been read.
  const uint16_t found = rec_depending_item(program, record, get_u32(storage + 8), false, &owner, &pointer);
  if (found == 1) svc_abort(17002);
  if (found != 0) return kDataNoMemory;
  const uint16_t answer = pointer_value(owner, frame, pointer, subscripts, base, depth);
  svc_free(pointer);
  return answer;
}

// The address of a place in a named program section.
uint16_t section_address(prg_node* program, counted_text* section, uint32_t offset, uint64_t* address) {
  tgt_location location{};
  prg_module_name(program, &location);  // the module's own text: not freed here
  location.section = section;
  location.offset = offset;
  const int answer = eng_location_to_address(&location);
  if (answer == 0) *address = location.address;
  return answer == 0 ? kDataDone : answer == 1 ? kDataTargetFailed : kDataNoMemory;
}

uint16_t storage_base(prg_node* program, const frm_frame* frame, const uint8_t* storage, uint64_t* address) {
  counted_text* name = nullptr;
  const uint16_t kind = rec_storage_entry(program, static_cast<int16_t>(get_u16(storage)), &name, nullptr);
  uint16_t answer = kDataNotAvailable;  // kinds that give no base address
  if (kind == kNoStorageEntry) svc_abort(17000);
  if (kind == kStorageNoMemory) return kDataNoMemory;
  // Kinds 5 and 15 count from the frame address and honour the downward mark; kinds 11 to 14 take
  // the offset as a place in the named section.
  if (kind == 5 || kind == 15) {
    if (frame != nullptr && frame->frame_address != 0) answer = displaced(frame->frame_address, storage, address);
  } else if (kind >= 11 && kind <= 14 && name != nullptr) {
    answer = section_address(program, name, dd_storage_offset(storage), address);
  }
  if (name != nullptr) txt_free(name);
  return answer;
}

uint16_t address_of(prg_node* program, const frm_frame* frame, const uint8_t* record, const void* subscripts,
                    uint64_t* address, int depth) {
  const uint8_t* storage = dd_storage(record);
  if (storage == nullptr) return kDataNoStorage;
  // The first item has depth 0, so sixteen pointers can be followed and a seventeenth is refused.
  if (depth > kPointerDepth) return kDataNotAvailable;
  if (program->points_lifted) return kDataNotAvailable;
  if (frame == nullptr && needs_frame(program, record, storage)) return kDataNotAvailable;
  uint64_t at = 0;
  uint16_t answer = kDataDone;
  // Object data wins when both marks are set. Either way the base is a pointer value read from the
  // debuggee, and this item's storage offset is applied to it afterwards.
  if ((storage[2] & kObjectData) != 0 || (storage[2] & kBased) != 0) {
    uint64_t base = 0;
    answer = (storage[2] & kObjectData) != 0 ? object_data_base(program, frame, storage, &base, depth)
                                             : based_base(program, frame, record, storage, subscripts, &base, depth);
    if (answer == kDataDone) answer = displaced(base, storage, &at);
  } else {
    answer = storage_base(program, frame, storage, &at);
  }
  if (answer != kDataDone) return answer;
  // The table offset is added upward even for downward storage, once the base is complete.
  // *address is written only at the end, so a failure leaves it unchanged.
  if ((storage[2] & kOccursCompleted) != 0) {
    uint32_t offset = 0;
    answer = rec_occurs_offset(program, record, subscripts, &offset);
    if (answer != kDataDone) return answer;
    if (at > std::numeric_limits<uint64_t>::max() - offset) return kDataNotAvailable;
    at += offset;
  }
  *address = at;
  return kDataDone;
}

}  // namespace

uint16_t rec_item_address(prg_node* program, const frm_frame* frame, const uint8_t* record, const void* subscripts,
                          uint64_t* address) {
  return address_of(program, frame, record, subscripts, address, 0);
}

// Undoes what displaced() does: downward storage with offset 0x10 and address 0xFF0 gives back
// base 0x1000. The answer 1 means no storage part or a result that would wrap.
uint16_t rec_extension_offset(prg_node*, const uint8_t* record, uint64_t address, uint64_t* base) {
  const uint8_t* storage = dd_storage(record);
  if (storage == nullptr) return 1;
  const uint64_t offset = dd_storage_offset(storage);
  if (dd_downward(storage)) {
    if (address > std::numeric_limits<uint64_t>::max() - offset) return 1;
    *base = address + offset;
  } else {
    if (address < offset) return 1;
    *base = address - offset;
  }
  return 0;
}

uint16_t rec_stmt_address(prg_node* program, uint32_t n, uint64_t* address) {
  stmt_pos position{};
  if (rec_get_statement(program, n, &position) == 0) return 1;
  counted_text* name = nullptr;
  const uint16_t kind = rec_storage_entry(program, position.code_section, &name, nullptr);
  if (kind == kStorageNoMemory) return kDataNoMemory;
  // A statement's section must be of storage kind 2 or 11 and have a name; anything else aborts
  // with 17020 after the name is freed.
  if ((kind != 2 && kind != 11) || name == nullptr) {
    if (name != nullptr) txt_free(name);
    svc_abort(17020);
  }
  const uint16_t answer = section_address(program, name, position.code_offset, address);
  txt_free(name);
  // A failed target call becomes 1, the same answer as for a statement that was not found, so a
  // caller can pass over both alike.
  return answer == kDataTargetFailed ? 1 : answer;
}

uint16_t rec_root_address(prg_node* program, dbi_ref reference, uint8_t** address) {
  *address = dbi_area_address(program, reference);
  return 0;
}

}  // namespace debugengine
