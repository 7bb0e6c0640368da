#include "debugger/engine/program_model/data/name_resolution.h"

#include <cstring>
#include <initializer_list>

#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/program_model/data/name_lookup.h"
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/debug_info/statements/statement_table.h"

namespace debugengine {
namespace {

constexpr uint32_t kLocalExceptionVersion = 20u << 16 | 2;  // 20.2
constexpr uint8_t kScopeMarker = 5;
constexpr uint8_t kClosing = 0x40;  // byte 0 bit 6 of a marker or switch

bool is_exception_object(const uint8_t* bytes, uint32_t length) {
  return length == kExceptionObjectNameLength && std::memcmp(bytes, kExceptionObjectName, kExceptionObjectNameLength) == 0;
}
bool named(const uint8_t* r, const name_record* name) {
  return dd_name_length(r) == name->length && std::memcmp(dd_name(r), name_bytes(name), name->length) == 0;
}

const data_ref_node* leftmost(const data_ref_node* node) {
  while ((node->kind == kQualifiedOf || node->kind == kQualifiedIn) && node->left != nullptr) node = node->left;
  return node;
}

// The container of a record: its parent group, or for a record without
// parent of kind 8 the item it belongs to; always before the record.
const uint8_t* container(prg_node* program, const uint8_t* r) {
  dbi_ref up = 0;
  if (dd_has_parent(r)) up = dd_parent(r);
  else if (dd_kind(r) == 8) up = get_u32(r + 24);
  return up != 0 && up < dd_self(r) ? dd_record(program, up) : nullptr;
}

// Whether every qualifier, innermost first, names a container further up.
bool qualified(prg_node* program, const uint8_t* candidate, const data_ref_node* leaf) {
  const uint8_t* at = candidate;
  for (const data_ref_node* node = leaf->parent; node != nullptr; node = node->parent) {
    if (node->kind != kQualifiedOf && node->kind != kQualifiedIn) continue;
    if (node->right == nullptr) return false;
    const name_record* qualifier = leftmost(node->right)->name;
    if (qualifier == nullptr) return false;
    do at = container(program, at);
    while (at != nullptr && !named(at, qualifier));
    if (at == nullptr) return false;
  }
  return true;
}

bool kind_in(uint8_t kind, std::initializer_list<uint8_t> kinds) {
  for (uint8_t k : kinds)
    if (kind == k) return true;
  return false;
}

// Selector 0's judgement of a later candidate of the kept one's program:
// 0 passed over, 1 replaces the kept one, 12 ambiguous.
uint16_t judge_data_name(uint8_t kept, uint8_t later) {
  if (later == 14) return 12;
  if (kind_in(later, {16, 17, 25})) return kind_in(kept, {14, 16, 17, 25}) ? 12 : 0;
  return kind_in(kept, {16, 17}) ? 1 : 12;
}

constexpr uint8_t kSelectorKinds[] = {13, 14, 15, 16, 17, 19, 21, 25};

}  // namespace

uint16_t rec_exception_object_default(prg_node* program, prg_node** found_program) {
  *found_program = nullptr;
  name_record* name = svc_make_name(kExceptionObjectNameLength, 0, kExceptionObjectName, 0);
  if (name == nullptr) return 100;
  uint16_t bucket = 0;
  const uint8_t* hit = nullptr;
  prg_node* owner = nullptr;
  const uint16_t found = rec_find_data_name(program, name, nullptr, &bucket, &hit, &owner);
  nam_free(name);
  if (found == 100) return 100;
  if (found != 0 || owner != program) return 8;
  *found_program = program;
  return 14;
}

uint16_t rec_exception_object(prg_node* program, const frm_frame* frame, uint32_t thread, const uint8_t** record,
                              prg_node** found_program) {
  *record = nullptr;
  prg_node* at_program = nullptr;
  int16_t section = 0;
  uint32_t offset = 0;
  stmt_pos position{};
  uint32_t scope = 0;  // the ordinal of the scope among the program's
  if (frame != nullptr && frm_position(thread, frame, &at_program, &section, &offset) == 0 && at_program == program &&
      rec_stmt_by_offset(program, section, offset, &position) == 0) {
    uint32_t n = position.stmt_no;
    const uint8_t* entry = nullptr;
    while (n >= 1 && (entry = rec_stmt_entry(program, n)) != nullptr && !rec_is_control(entry)) --n;
    if (entry != nullptr && n >= 1 && rec_control_kind(entry) == kScopeMarker && (entry[0] & kClosing) == 0) {
      int depth = 0;
      for (uint32_t k = n; k >= 1; --k) {
        const uint8_t* e = rec_stmt_entry(program, k);
        if (e == nullptr || !rec_is_control(e)) continue;
        const uint8_t kind = rec_control_kind(e);
        if (kind == kProgramSwitch) {
          const bool begin = (e[0] & kClosing) == 0;
          if (begin && depth == 0 && get_s16(e + 2) == program->id) break;
          depth += begin ? -1 : 1;
        } else if (kind == kScopeMarker && (e[0] & kClosing) == 0 && depth == 0) {
          ++scope;
        }
      }
    }
    svc_free_position(&position);
  }
  if (scope != 0) {
    // The scope's data: after its marker in the program's list, up to the
    // marker that closes it.
    uint32_t opened = 0;
    for (dbi_ref ref = program->sec3_ref; ref != 0;) {
      const uint8_t* head = dbi_area_span(program, ref, 1);
      if (head == nullptr) break;
      uint32_t length = kScopeMarkerLength;
      if (dd_is_control(head)) {
        if (control_class(head[0]) != kScopeMarker) {
          if (opened < scope) svc_abort(17170);
          break;
        }
        if (dbi_area_span(program, ref, kScopeMarkerLength) == nullptr) break;
        if ((head[0] & kClosing) == 0) ++opened;
        else if (opened == scope) break;
      } else {
        const uint8_t* r = dd_record(program, ref);
        if (r == nullptr) break;
        length = dd_length(r);
        if (opened == scope && is_exception_object(dd_name(r), dd_name_length(r))) {
          *record = r;
          *found_program = program;
          return 0;
        }
      }
      if (ref + length < ref) break;
      ref += length;
    }
  }
  return rec_exception_object_default(program, found_program);
}

uint16_t rec_resolve_name(prg_node* program, const data_ref_node* reference, uint16_t selector, const frm_frame* frame,
                          uint32_t thread, uint8_t** copy, prg_node** found_program) {
  *copy = nullptr;
  const data_ref_node* leaf = leftmost(reference);
  const name_record* name = leaf->name;
  if (name == nullptr) return 8;
  if (is_exception_object(reinterpret_cast<const uint8_t*>(name_bytes(name)), name->length) &&
      program->version >= kLocalExceptionVersion) {
    const uint8_t* record = nullptr;
    const uint16_t answer = rec_exception_object(program, frame, thread, &record, found_program);
    if (answer != 0) return answer;
    *copy = dd_copy(record);
    return *copy == nullptr ? 100 : 0;
  }
  const uint8_t* kept = nullptr;
  prg_node* kept_program = nullptr;
  uint16_t bucket = 0;
  const uint8_t* hit = nullptr;
  prg_node* owner = nullptr;
  uint16_t search = 0;
  while ((search = rec_find_data_name(program, name, hit, &bucket, &hit, &owner)) == 0) {
    if (!qualified(owner, hit, leaf)) continue;
    const uint8_t kind = dd_kind(hit);
    if (selector == 0) {
      if (kind_in(kind, {13, 15, 18, 19, 21, 22})) continue;
      if (kept == nullptr) {
        kept = hit;
        kept_program = owner;
        continue;
      }
      if (owner != kept_program) continue;
      const uint16_t judged = judge_data_name(dd_kind(kept), kind);
      if (judged == 12) return 12;
      if (judged == 1) kept = hit;
    } else if (selector <= 8 && kind == kSelectorKinds[selector - 1]) {
      if (kept != nullptr) return 12;
      kept = hit;
      kept_program = owner;
    }
  }
  if (search == 100) return 100;
  if (kept == nullptr) return 8;
  *copy = dd_copy(kept);
  if (*copy == nullptr) return 100;
  *found_program = kept_program;
  return 0;
}

uint16_t rec_resolve_in_frame(prg_node* program, const name_record* name, const frm_frame* frame, uint32_t thread,
                              uint8_t** copy, prg_node** found_program) {
  *copy = nullptr;
  data_ref_node leaf{0, nullptr, nullptr, nullptr, name};
  uint8_t* item = nullptr;
  prg_node* owner = nullptr;
  const uint16_t resolved = rec_resolve_name(program, &leaf, 0, frame, thread, &item, &owner);
  if (resolved == 8) return 10;
  if (resolved != 0) return resolved;
  const dbi_ref own = dd_self(item);
  svc_free(item);
  // The frame data records: u32 length at bytes 4-7, the item's reference
  // at bytes 8-11; control records as in the other lists.
  for (dbi_ref ref = owner->sec12_ref; ref != 0;) {
    const uint8_t* head = dbi_area_span(owner, ref, 12);
    if (head == nullptr) break;
    uint32_t length = kScopeMarkerLength;
    if ((head[0] & kControlBit) != 0) {
      if (control_class(head[0]) != kScopeMarker) break;
    } else {
      length = get_u32(head + 4);
      const uint8_t* whole = length < 12 ? nullptr : dbi_area_span(owner, ref, length);
      if (whole == nullptr) break;
      if (get_u32(whole + 8) == own) {
        *copy = static_cast<uint8_t*>(svc_alloc(length, kSessionPool, 0, 0));
        if (*copy == nullptr) return 100;
        std::memcpy(*copy, whole, length);
        *found_program = owner;
        return 0;
      }
    }
    if (ref + length <= ref) break;
    ref += length;
  }
  return 8;
}

}  // namespace debugengine
