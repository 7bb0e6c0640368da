#include "debugger/engine/program_model/data/data_records.h"

#include <cstring>

#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint8_t kScopeMarker = 5;

// The part at the offset stored at `field`, when `size` bytes of it lie
// inside the record.
const uint8_t* part(const uint8_t* r, uint32_t field, uint32_t size) {
  const uint16_t at = get_u16(r + field);
  if (at == 0 || uint32_t{at} + size > dd_length(r)) return nullptr;
  return r + at;
}


// The first reference at or after `at` that is not a local-scope marker;
// 0 when a marker reaches past the area.
dbi_ref past_markers(prg_node* node, dbi_ref at) {
  for (;;) {
    const uint8_t* head = dbi_area_span(node, at, 1);
    if (head == nullptr || (head[0] & kControlBit) == 0 || control_class(head[0]) != kScopeMarker) return at;
    if (dbi_area_span(node, at, kScopeMarkerLength) == nullptr || at + kScopeMarkerLength < at) return 0;
    at += kScopeMarkerLength;
  }
}

// The ordinary record at or after `at` past scope markers, with *ref at it.
const uint8_t* at_record(prg_node* node, dbi_ref at, dbi_ref* ref) {
  at = at == 0 ? 0 : past_markers(node, at);
  const uint8_t* record = dd_record(node, at);
  if (record != nullptr) *ref = at;
  return record;
}

}  // namespace

const uint8_t* dd_storage(const uint8_t* r) { return part(r, 38, kStoragePart); }
const uint8_t* dd_occurs(const uint8_t* r) { return part(r, 46, kOccursPart); }
uint16_t dd_attribute(const uint8_t* r) {
  const uint8_t* attribute = part(r, 50, 2);
  return attribute == nullptr ? 0 : get_u16(attribute);
}

const uint8_t* dd_record(prg_node* node, dbi_ref ref) {
  if (ref == 0) return nullptr;
  const uint8_t* head = dbi_area_span(node, ref, 1);
  if (head == nullptr || (head[0] & kControlBit) != 0) return nullptr;
  head = dbi_area_span(node, ref, kDataHead);
  if (head == nullptr) return nullptr;
  const uint16_t length = dd_length(head);
  if (length < kDataHead + uint32_t{dd_name_length(head)}) return nullptr;
  return dbi_area_span(node, ref, length);
}

const uint8_t* dd_next(prg_node* node, dbi_ref* ref) {
  const uint8_t* current = dd_record(node, *ref);
  if (current == nullptr) return nullptr;
  const dbi_ref after = *ref + dd_length(current);
  if (after < *ref) return nullptr;  // the reference would wrap
  return at_record(node, after, ref);
}

const uint8_t* dd_first(prg_node* program, dbi_ref* ref) { return at_record(program, program->sec3_ref, ref); }

const uint8_t* dd_list_record(prg_node* node, dbi_ref at, dbi_ref* ref, uint32_t head, uint32_t length_field) {
  at = at == 0 ? 0 : past_markers(node, at);
  const uint8_t* record = at == 0 ? nullptr : dbi_area_span(node, at, head);
  if (record == nullptr || (record[0] & kControlBit) != 0 || get_u16(record + length_field) < head) return nullptr;
  *ref = at;
  return dbi_area_span(node, at, get_u16(record + length_field));
}

uint32_t dd_most_records(prg_node* node, dbi_ref ref) {
  prg_node* root = prg_root(node);
  const uint32_t index = (ref & kAreaZeroBit) != 0 ? 0 : 1;
  if (root->areas == nullptr || index >= dbi_area_entries(root)) return 0;
  return root->areas[index].last_index / kDataHead + 1;
}

uint8_t* dd_copy(const uint8_t* r) {
  auto* copy = static_cast<uint8_t*>(svc_alloc(dd_length(r), kSessionPool, 0, 0));
  if (copy != nullptr) std::memcpy(copy, r, dd_length(r));
  return copy;
}

}  // namespace debugengine
