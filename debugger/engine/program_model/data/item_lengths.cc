// Current lengths, occurrence counts and table offsets of items whose
// groups hold tables of variable size.
#include <limits>

#include "debugger/engine/program_model/data/data_access.h"
#include "debugger/engine/program_model/data/data_items.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint8_t kOrdinaryLevels = 50;  // 1-49
constexpr uint8_t kIndependentLevel = 77;

bool fits(uint64_t value) { return value <= std::numeric_limits<uint32_t>::max(); }

bool no_own_storage(const uint8_t* r) { return dd_kind(r) == 6 || dd_kind(r) == 8; }

// The length one element of the item takes in bytes: bit lengths rounded
// down to bytes.
uint32_t byte_length(const uint8_t* record, const uint8_t* storage) {
  // Only attribute 136 counts bits: a stored 12 gives (12 + 7) / 8 = 2 bytes.
  const uint32_t stored = dd_stored_length(storage);
  return dd_attribute(record) == kBitLength ? static_cast<uint32_t>((uint64_t{stored} + 7) / 8) : stored;
}

// What one direct member of a group takes less than its stored size.
uint16_t member_shrink(prg_node* program, const uint8_t* member, const void* subscripts, uint64_t* amount) {
  *amount = 0;
  const uint8_t* storage = dd_storage(member);
  const uint8_t* occurs = dd_occurs(member);
  const bool group = dd_attribute(member) == kGroupItem;
  // Only groups and tables with DEPENDING ON can vary; every other member keeps amount 0.
  if (storage == nullptr || (!group && !dd_depending(occurs))) return kDataDone;
  const uint64_t stored = group ? dd_stored_length(storage) : byte_length(member, storage);
  uint64_t missing = 0;  // L - current length of one element
  if (group) {
    uint32_t current = 0;
    const uint16_t answer = rec_item_length(program, member, subscripts, &current);
    if (answer != kDataDone) return answer;
    // This cannot go below zero: rec_item_length answers kDataDone only when the shrink fits in
    // the stored length.
    missing = stored - current;
  }
  if (!dd_depending(occurs)) {
    *amount = missing * (dd_is_table(occurs) ? dd_max_occurs(occurs) : 1);
    return kDataDone;
  }
  // The amount has two parts: absent occurrences lose their full stored size, present ones only
  // what their contents lack. With stored length 10, current length 8, maximum 5 and count 3 it is
  // 2 * 10 + 2 * 3 = 26, and 50 - 26 leaves 3 * 8 = 24. A count that answers kDataDone never
  // exceeds the maximum, so the subtraction cannot wrap.
  uint32_t count = 0;
  const uint16_t answer = rec_occurs_count(program, member, subscripts, &count);
  if (answer != kDataDone) return answer;
  *amount = (uint64_t{dd_max_occurs(occurs)} - count) * stored + missing * count;
  return kDataDone;
}

// The record as it lies at its own reference in the program's area.
const uint8_t* in_place(prg_node* program, const uint8_t* record) {
  return dd_record(program, dd_self(record));
}

}  // namespace

// Walks the records after the group and adds up only its direct members; deeper ones are reached
// through member_shrink, which calls rec_item_length, which comes back here. A group with a 4-byte
// table of at most 10 occurrences, 3 of them in use, shrinks by 7 * 4 = 28.
uint16_t rec_variable_shrink(prg_node* program, const uint8_t* record, const void* subscripts, uint32_t* amount) {
  *amount = 0;
  const uint8_t level = dd_level(record);
  dbi_ref ref = dd_self(record);
  if (dd_record(program, ref) == nullptr) return kDataNotAvailable;
  uint64_t sum = 0;
  for (const uint8_t* at = dd_next(program, &ref); at != nullptr; at = dd_next(program, &ref)) {
    const uint8_t l = dd_level(at);
    const bool inside = (l > level && l < kOrdinaryLevels) || l == 0 || l == kIndependentLevel;
    // The first record that is not inside ends the group, unless it is of kind 6 or 8 or marked as
    // passed over; those are stepped across without adding anything.
    if (!inside && !no_own_storage(at) && !dd_passed_over(at)) break;
    if (l != level + 1 || no_own_storage(at) || dd_passed_over(at)) continue;
    uint64_t part = 0;
    const uint16_t answer = member_shrink(program, at, subscripts, &part);
    if (answer != kDataDone) return answer;
    sum += part;
    // Testing after each part also keeps the 64-bit sum from wrapping: one part is at most (2^32 -
    // 1) squared, and the sum before it is below 2^32.
    if (!fits(sum)) return kDataNotAvailable;
  }
  *amount = static_cast<uint32_t>(sum);
  return kDataDone;
}

uint16_t rec_item_length(prg_node* program, const uint8_t* record, const void* subscripts, uint32_t* length) {
  const uint8_t* storage = dd_storage(record);
  if (storage == nullptr) return kDataNoStorage;
  uint32_t shrink = 0;
  const uint16_t answer = rec_variable_shrink(program, record, subscripts, &shrink);
  if (answer != kDataDone) return answer;
  if (shrink > dd_stored_length(storage)) return kDataNotAvailable;
  *length = dd_stored_length(storage) - shrink;
  return kDataDone;
}

uint16_t rec_element_length(prg_node* program, const uint8_t* record, const void* subscripts, uint32_t* length) {
  const uint8_t* storage = dd_storage(record);
  if (storage == nullptr) return kDataNoStorage;
  if (dd_attribute(record) == kGroupItem) return rec_item_length(program, record, subscripts, length);
  *length = byte_length(record, storage);
  return kDataDone;
}

uint16_t rec_table_length(prg_node* program, const uint8_t* record, const void* subscripts, uint32_t* length) {
  const uint8_t* storage = dd_storage(record);
  if (storage == nullptr) return kDataNoStorage;
  uint32_t count = 0;
  uint16_t answer = rec_occurs_count(program, record, subscripts, &count);
  if (answer != kDataDone) return answer;
  uint32_t element = 0;
  answer = rec_element_length(program, record, subscripts, &element);
  if (answer != kDataDone) return answer;
  const uint64_t total = uint64_t{count} * element;
  if (!fits(total)) return kDataNotAvailable;
  *length = static_cast<uint32_t>(total);
  return kDataDone;
}

uint16_t rec_occurs_count(prg_node* program, const uint8_t* record, const void* subscripts, uint32_t* count) {
  const uint8_t* occurs = dd_occurs(record);
  if (occurs == nullptr) return kDataNotAvailable;
  prg_node* owner = nullptr;
  uint8_t* item = nullptr;
  // Bytes 8-11 hold the reference, and bit 0x10 of byte 6 tells whether it counts records or is an
  // absolute place.
  const uint16_t found = rec_depending_item(program, record, get_u32(occurs + 8), (occurs[6] & 0x10) != 0, &owner, &item);
  if (found == 1) svc_abort(17003);
  if (found != 0) return kDataNoMemory;
  uint32_t value = 0;
  const int read = cnv_compare_items(owner, item, subscripts, &value);
  svc_free(item);
  if (read == 1) return kDataCountUnreadable;
  if (read == 100) return kDataNoMemory;
  if (read != 0) svc_abort(17005);
  *count = value;
  // The count is handed out even with kDataCountOutOfRange. A negative item value arrives as a
  // large unsigned number, -1 as 4294967295, and so fails the upper bound unless the maximum is
  // that large.
  return value < dd_min_occurs(occurs) || value > dd_max_occurs(occurs) ? kDataCountOutOfRange : kDataDone;
}

// Climbs from the item to its outermost group. In each parent it adds the current size of the
// tables and groups that lie before the item, so a preceding table of 4-byte elements with 3 in
// use adds 12. Direct members that are neither DEPENDING ON tables nor groups add nothing.
uint16_t rec_occurs_offset(prg_node* program, const uint8_t* record, const void* subscripts, uint32_t* offset) {
  *offset = 0;
  const uint8_t* current = in_place(program, record);
  if (current == nullptr) return kDataNotAvailable;
  uint64_t sum = 0;
  while (dd_has_parent(current)) {
    const dbi_ref current_ref = dd_self(current);
    const dbi_ref parent_ref = dd_parent(current);
    // A parent lies before its members: anything else is a damaged chain.
    const uint8_t* parent = parent_ref < current_ref ? dd_record(program, parent_ref) : nullptr;
    if (parent == nullptr || dd_self(parent) != parent_ref) return kDataNotAvailable;
    dbi_ref ref = parent_ref;
    // Members from `current` onward cannot shift the item, so the walk ends on reaching it.
    for (const uint8_t* at = dd_next(program, &ref); at != nullptr && ref < current_ref; at = dd_next(program, &ref)) {
      if (dd_level(at) != dd_level(parent) + 1) continue;
      const uint8_t* occurs = dd_occurs(at);
      uint32_t length = 0;
      uint64_t part = 0;
      if (dd_depending(occurs)) {
        const uint16_t answer = rec_table_length(program, at, subscripts, &length);
        if (answer != kDataDone) return answer;
        part = length;
      } else if (dd_attribute(at) == kGroupItem) {
        const uint16_t answer = rec_item_length(program, at, subscripts, &length);
        if (answer != kDataDone) return answer;
        part = uint64_t{length} * (dd_is_table(occurs) ? dd_max_occurs(occurs) : 1);
      }
      sum += part;
      if (!fits(sum)) return kDataNotAvailable;
    }
    current = parent;
  }
  *offset = static_cast<uint32_t>(sum);
  return kDataDone;
}

// Answers 0 with an allocated copy the caller frees, 1 when no ordinary record is found, or
// kDataNoMemory. `record` is read only for a relative reference, so callers with an absolute one
// may pass null.
uint16_t rec_depending_item(prg_node* program, const uint8_t* record, uint32_t reference, bool relative,
                            prg_node** found_program, uint8_t** copy) {
  *copy = nullptr;
  *found_program = program;
  const uint8_t* found = nullptr;
  if (relative) {
    dbi_ref at = dd_self(record);
    // The reference counts records, starting with `record` itself, and a scope marker counts as
    // one: with 2 and a marker right behind the record, the result is the record after the marker.
    for (uint32_t step = 0; step < reference; ++step) {
      const uint8_t* head = dbi_area_span(program, at, 1);
      if (head == nullptr) return 1;
      uint32_t length = 0;
      if (dd_is_control(head)) {
        if (control_class(head[0]) != 5) return 1;  // the end of the list, or another control record
        length = kScopeMarkerLength;
      } else {
        const uint8_t* r = dd_record(program, at);
        if (r == nullptr) return 1;
        length = dd_length(r);
      }
      if (at + length < at) return 1;
      at += length;
    }
    found = dd_record(program, at);
  } else {
    // An enclosing program's items lie before the program's own list.
    while (reference < program->sec3_ref) {
      // With sec3_ref 0x500 here and 0x200 in the parent, reference 0x240 belongs to the parent.
      // Level 0 has no parent to climb to, so a reference below its list aborts.
      if (program->level == 0) svc_abort(17010);
      program = program->parent;
    }
    *found_program = program;
    found = dd_record(program, reference);
  }
  if (found == nullptr) return 1;
  *copy = dd_copy(found);
  return *copy == nullptr ? kDataNoMemory : 0;
}

// Answers 0 when the item that controls one of the group's tables lies in the group itself, as
// when group G holds both N and a table depending on N, and 1 when no such table is found.
uint16_t rec_check_variable(prg_node* program, const uint8_t* group) {
  const uint8_t level = dd_level(group);
  const dbi_ref group_ref = dd_self(group);
  dbi_ref ref = group_ref;
  if (dd_record(program, ref) == nullptr) return 1;
  for (const uint8_t* at = dd_next(program, &ref); at != nullptr; at = dd_next(program, &ref)) {
    const uint8_t l = dd_level(at);
    if (l == 0) continue;
    if (l <= level || l >= kOrdinaryLevels) return 1;
    const uint8_t* occurs = dd_occurs(at);
    if (!dd_depending(occurs)) continue;
    prg_node* owner = nullptr;
    uint8_t* item = nullptr;
    const uint16_t found = rec_depending_item(program, at, get_u32(occurs + 8), (occurs[6] & 0x10) != 0, &owner, &item);
    if (found == 1) svc_abort(17004);
    if (found != 0) return kDataNoMemory;
    bool inside = false;
    if (owner == program) {
      // The depending item or one of its parent groups has the group as
      // parent; parents lie before their members, so the climb ends.
      const uint8_t* climb = item;
      while (climb != nullptr && dd_has_parent(climb) && !inside) {
        const dbi_ref parent = dd_parent(climb);
        inside = parent == group_ref;
        climb = parent < dd_self(climb) ? dd_record(program, parent) : nullptr;
      }
    }
    svc_free(item);
    if (owner != program) return 1;
    if (inside) return 0;
  }
  return 1;
}

}  // namespace debugengine
