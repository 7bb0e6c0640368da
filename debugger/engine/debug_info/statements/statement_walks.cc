#include "debugger/engine/debug_info/statements/statement_walks.h"

#include <cstring>
#include <initializer_list>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/debug_info/statements/statement_table.h"

namespace debugengine {
namespace {

constexpr uint8_t kProgramSwitch = 4;
constexpr uint8_t kScopeMarker = 5;
constexpr uint8_t kIncludedBit = 0x40;  // entry byte 0: the statement lies in included text
constexpr uint8_t kNoStopPoint = 0x04;  // stmt_pos::attr

bool is_switch(const uint8_t* e) { return rec_is_control(e) && rec_control_kind(e) == kProgramSwitch; }
bool is_end(const uint8_t* e) { return (e[0] & kEndFlag) != 0; }
bool is_marker(const uint8_t* e) { return rec_is_control(e) && rec_control_kind(e) == kScopeMarker; }
int16_t switch_id(const uint8_t* e) { return get_s16(e + 2); }

uint32_t number_of(prg_node* node, dbi_ref ref) { return rec_entry_index(prg_root(node)->stmt_ref, ref); }

bool is_inclusion(uint16_t kind) {
  return kind == 120 || kind == 250 || kind == 450 || kind == 476 || kind == 478 || kind == 1010;
}

prg_node* child_with_id(prg_node* node, int16_t id) {
  for (prg_node* child = node->first_child; child != nullptr; child = child->next)
    if (child->id == id) return child;
  return node;
}

// A copy of `position` in the kept pool with its own names; null when
// there is no memory.
stmt_pos* kept_copy(const stmt_pos& position) {
  auto* copy = static_cast<stmt_pos*>(svc_alloc(sizeof(stmt_pos), kSessionPool, 0, 0));
  if (copy == nullptr) return nullptr;
  *copy = position;
  copy->route_next = nullptr;
  copy->section_name = copy->paragraph_name = nullptr;
  if ((position.section_name != nullptr &&
       svc_copy_name(position.section_name, kSessionPool, &copy->section_name) != 0) ||
      (position.paragraph_name != nullptr &&
       svc_copy_name(position.paragraph_name, kSessionPool, &copy->paragraph_name) != 0)) {
    pos_free_chain(copy);
    return nullptr;
  }
  return copy;
}

}  // namespace

int rec_within_program(prg_node* program, const stmt_pos* position) {
  for (auto* at = static_cast<prg_node*>(position->program); at != nullptr; at = at->level == 0 ? nullptr : at->parent)
    if (at == program) return 0;
  return 8;
}

int rec_following_statement(prg_node* program, stmt_pos* position) {
  for (uint32_t n = number_of(program, program->stmt_ref) + 1;; ++n) {
    const uint8_t* e = rec_stmt_entry(program, n);
    if (e == nullptr) return 0;
    if (is_marker(e)) continue;
    if (rec_is_control(e)) return 0;
    return rec_get_statement(program, n, position);
  }
}

int rec_prev_statement(prg_node* program, stmt_pos* position) {
  int depth = 0;
  for (uint32_t n = number_of(program, program->stmt_end_ref) - 1; n >= 1; --n) {
    const uint8_t* e = rec_stmt_entry(program, n);
    if (e == nullptr) return 0;
    if (rec_is_control(e)) {
      if (is_switch(e)) depth += is_end(e) ? 1 : -1;
      else if (!is_marker(e)) return 0;  // the table's start
      continue;
    }
    if (depth < 0) return 0;
    if (depth == 0 && rec_entry_kind(e) < 1000) return rec_get_statement(program, n, position);
  }
  return 0;
}

int rec_real_statement_before(const stmt_pos* position, stmt_pos* found) {
  auto* program = static_cast<prg_node*>(position->program);
  if (program == nullptr) svc_abort(17070);
  int count = 0;
  for (uint32_t n = position->stmt_no - 1; n >= 1 && n < position->stmt_no; --n) {
    const uint8_t* e = rec_stmt_entry(program, n);
    if (e == nullptr) return 0;
    if (is_switch(e)) {
      count += is_end(e) ? 1 : -1;
      if (count < 0) svc_abort(17090);
      continue;
    }
    if (rec_is_control(e) || count != 0) continue;
    stmt_pos candidate{};
    rec_get_statement(program, n, &candidate);
    if (candidate.kind == 475 || candidate.kind == 1011 || (candidate.attr & kNoStopPoint) == 0) {
      *found = candidate;
      return 1;
    }
  }
  return 0;
}

int rec_copy_position(const stmt_pos* position, stmt_pos** first) {
  if (position->route_next != nullptr) svc_abort(17060);
  if (position->stmt_no == 0) svc_abort(17061);
  stmt_pos* chain = kept_copy(*position);
  if (chain == nullptr) return 100;
  auto* program = static_cast<prg_node*>(position->program);
  const uint8_t* own = rec_stmt_entry(program, position->stmt_no);
  if (own != nullptr && (own[0] & kIncludedBit) != 0) {
    int depth = 0;
    for (uint32_t n = position->stmt_no - 1; n >= 1; --n) {
      const uint8_t* e = rec_stmt_entry(program, n);
      if (e == nullptr) break;
      if (is_switch(e)) {
        program = is_end(e) ? child_with_id(program, switch_id(e)) : (program->level == 0 ? program : program->parent);
        continue;
      }
      if (rec_is_control(e)) continue;
      uint16_t kind = rec_entry_kind(e);
      if (kind == 1003) {
        ++depth;
      } else if (is_inclusion(kind)) {
        if (depth > 0) {
          --depth;
          continue;
        }
        stmt_pos including{};
        rec_get_statement(program, n, &including);
        stmt_pos* link = kept_copy(including);
        if (link == nullptr) {
          pos_free_chain(chain);
          return 100;
        }
        link->route_next = chain;
        chain = link;
      } else if ((e[0] & kIncludedBit) == 0) {
        break;
      }
    }
  }
  *first = chain;
  return 0;
}

int rec_paragraph_name(const stmt_pos* position, int exact, uint8_t out[16]) {
  constexpr uint32_t kScopeRecord = 16;
  auto* program = static_cast<prg_node*>(position->program);
  const uint8_t* best = nullptr;
  dbi_ref ref = program->sec13_ref;
  for (;;) {
    const uint8_t* record = ref == 0 ? nullptr : dbi_area_span(program, ref, kScopeRecord);
    if (record == nullptr) break;
    if (is_marker(record)) {
      ref += 20;
      continue;
    }
    if (rec_is_control(record)) break;
    uint32_t first = get_u32(record + 4), last = get_u32(record + 8);
    auto depth = static_cast<int8_t>(record[1]);
    if (exact != 0) {
      if (first == position->stmt_no) {
        best = record;
        break;
      }
    } else if (first < position->stmt_no && last >= position->stmt_no && depth > 0 &&
               (best == nullptr || depth > static_cast<int8_t>(best[1]))) {
      best = record;
    }
    ref += kScopeRecord;
  }
  if (best == nullptr) return 0;
  std::memcpy(out, best, kScopeRecord);
  return 1;
}

int rec_source_file(prg_node* program, int32_t n, uint8_t** record) {
  *record = nullptr;
  if (n <= 0) return 1;
  dbi_ref ref = program->sec10_ref;
  for (int32_t i = 1; ref != 0; ++i) {
    const uint8_t* at = dbi_area_span(program, ref, 10);
    if (at == nullptr || (rec_is_control(at) && !is_marker(at))) return 1;
    uint32_t length = is_marker(at) ? 20 : get_u16(at + 8);
    if (length == 0 || dbi_area_span(program, ref, length) == nullptr) return 1;  // damage: no such record
    if (is_marker(at)) {
      --i;
    } else if (i == n) {
      auto* copy = static_cast<uint8_t*>(svc_alloc(length, kSessionPool, 0, 0));
      if (copy == nullptr) return 100;
      std::memcpy(copy, at, length);
      *record = copy;
      return 0;
    }
    ref += length;
  }
  return 1;
}

int rec_code_range(prg_node* program, int16_t section, uint32_t offset, uint8_t** entry) {
  constexpr uint32_t kEntry = 32, kHead = 8;
  *entry = nullptr;
  dbi_ref ref = program->sec16_ref;
  while (ref != 0) {
    const uint8_t* record = dbi_area_span(program, ref, kHead);
    if (record == nullptr) return 0;
    if (is_marker(record)) {
      ref += 20;
      continue;
    }
    if (rec_is_control(record)) return 0;
    uint32_t length = get_u16(record + 2), count = get_u16(record + 4);
    if (length < kHead + count * kEntry || dbi_area_span(program, ref, length) == nullptr) return 0;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = record + kHead + i * kEntry;
      for (const uint8_t* range : {e, e + 16}) {
        if (get_s16(range) != section || get_s16(range + 2) != section) continue;
        if (get_u32(range + 4) > offset || offset >= get_u32(range + 8)) continue;
        auto* copy = static_cast<uint8_t*>(svc_alloc(kEntry, kSessionPool, 0, 0));
        if (copy == nullptr) return 100;
        std::memcpy(copy, e, kEntry);
        *entry = copy;
        return 0;
      }
    }
    ref += length;
  }
  return 0;
}

}  // namespace debugengine
