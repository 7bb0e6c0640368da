#include "debugger/engine/debug_info/statements/statement_table.h"

#include <cstring>
#include <initializer_list>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/debug_info/statements/record_lists.h"
#include "debugger/engine/debug_info/statements/statement_kinds.h"

namespace debugengine {
namespace {


constexpr uint8_t kProgramSwitch = 4;
constexpr uint8_t kScopeMarker = 5;

bool is_switch(const uint8_t* e) { return rec_is_control(e) && rec_control_kind(e) == kProgramSwitch; }
bool is_end_switch(const uint8_t* e) { return is_switch(e) && (e[0] & kEndFlag) != 0; }
bool is_begin_switch(const uint8_t* e) { return is_switch(e) && (e[0] & kEndFlag) == 0; }
bool is_marker(const uint8_t* e) { return rec_is_control(e) && rec_control_kind(e) == kScopeMarker; }

uint32_t entry_number(prg_node* node, dbi_ref ref) { return rec_entry_index(prg_root(node)->stmt_ref, ref); }

// The deepest node whose begin and end entries enclose `ref` strictly.
prg_node* enclosing_program(prg_node* root, dbi_ref ref) {
  prg_node* best = root;
  for (prg_node* at = prg_walk_next(root, nullptr); at != nullptr; at = prg_walk_next(root, at))
    if (at->stmt_ref < ref && ref < at->stmt_end_ref && at->level > best->level) best = at;
  return best;
}

bool is_inclusion(uint16_t kind) {
  return kind == 120 || kind == 250 || kind == 450 || kind == 476 || kind == 478 || kind == 1010;
}

int16_t position_width(prg_node* root, uint32_t n, const uint8_t* entry) {
  uint16_t kind = rec_entry_kind(entry);
  for (uint16_t none : {476, 475, 1003, 1005, 1006, 1007, 1011})
    if (kind == none) return 0;
  uint32_t at = n + 1;
  if (kind == 450 || kind == 478 || kind == 1010) {
    // Past the text the statement includes: its matching end of included text.
    for (int depth = 1; depth > 0; ++at) {
      const uint8_t* e = rec_stmt_entry(root, at);
      if (e == nullptr) return 0;
      if (rec_is_control(e)) continue;
      if (is_inclusion(rec_entry_kind(e))) ++depth;
      if (rec_entry_kind(e) == 1003) --depth;
    }
  }
  for (;; ++at) {
    const uint8_t* e = rec_stmt_entry(root, at);
    if (e == nullptr || rec_is_control(e)) return 0;
    uint16_t k = rec_entry_kind(e);
    int16_t column = static_cast<int16_t>(get_u16(e + 18));
    if (column != 0) {
      return rec_is_continuation(e) ? static_cast<int16_t>(column - static_cast<int16_t>(get_u16(entry + 18))) : 0;
    }
    if (k == 1005 || k == 1003) return 0;
  }
}

// Kinds that count towards the ordinal in a line besides 300-399.
bool counts_in_line(uint16_t kind) {
  for (uint16_t k : {476, 450, 459, 460, 408, 478, 1009, 1010, 407, 438, 410, 404, 405, 436})
    if (kind == k) return true;
  return false;
}

bool is_statement_kind(uint16_t kind) {
  if (kind >= 301 && kind <= 399) return true;
  for (uint16_t k : {476, 450, 459, 460, 408, 478, 475, 471, 473, 1009, 1010, 430, 431, 432, 434, 435, 407, 438,
                     410, 436, 404, 405})
    if (kind == k) return true;
  return false;
}

}  // namespace

dbi_ref rec_ref_add(dbi_ref ref, uint32_t length) { return ref + length; }

uint32_t rec_entry_index(dbi_ref first, dbi_ref ref) { return (ref - first) / kEntrySize + 1; }

uint32_t rec_last_entry(prg_node* node) {
  prg_node* root = prg_root(node);
  if (root->stmt_ref == 0 || root->stmt_end_ref < root->stmt_ref) return 0;
  return rec_entry_index(root->stmt_ref, root->stmt_end_ref);
}

const uint8_t* rec_stmt_entry(prg_node* node, uint32_t n) {
  prg_node* root = prg_root(node);
  if (n == 0 || n > rec_last_entry(root)) return nullptr;
  return dbi_area_span(root, rec_ref_add(root->stmt_ref, (n - 1) * kEntrySize), kEntrySize);
}

bool rec_is_control(const uint8_t* entry) { return (entry[0] & kControlBit) != 0; }
uint8_t rec_control_kind(const uint8_t* entry) { return control_class(entry[0]); }
uint16_t rec_entry_kind(const uint8_t* entry) { return rec_is_control(entry) ? 0 : get_u16(entry + 2); }
uint32_t rec_entry_line(const uint8_t* entry) { return get_u32(entry + 8); }
uint16_t rec_entry_offset(const uint8_t* entry) { return get_u16(entry + 12); }
int16_t rec_entry_file(const uint8_t* entry) { return static_cast<int16_t>(get_u16(entry + 16)); }
bool rec_is_continuation(const uint8_t* entry) { return !rec_is_control(entry) && (entry[0] & 0x20) != 0; }

void rec_fill_position(prg_node* program, const uint8_t* entry, uint32_t n, stmt_pos* position) {
  prg_node* root = prg_root(program);
  *position = {};
  position->tag = kPositionTag;
  segment_record segment{};
  rec_segment_of(root, n, &segment);
  uint8_t bits = entry[0];
  for (int i = 0; i < 5; ++i)
    if ((bits & (0x40 >> i)) != 0) position->attr = static_cast<uint8_t>(position->attr | 1 << i);
  position->stmt_no = n;
  position->code_section = segment.section;
  position->program = enclosing_program(root, rec_ref_add(root->stmt_ref, (n - 1) * kEntrySize));
  if (rec_is_control(entry)) return;
  position->file_no = rec_entry_file(entry);
  position->kind = rec_entry_kind(entry);
  position->code_offset = rec_entry_offset(entry) + segment.base;
  position->file_line = get_u32(entry + 4);
  position->line = rec_entry_line(entry);
  position->stmt_id = get_u16(entry + 14) + segment.id_base;
  position->column = static_cast<int16_t>(get_u16(entry + 18));
  position->extent = static_cast<int16_t>(get_u16(entry + 20));
  position->width = position_width(root, n, entry);
}

int rec_get_statement(prg_node* program, uint32_t n, stmt_pos* position) {
  const uint8_t* entry = rec_stmt_entry(program, n);
  if (entry == nullptr) {
    *position = {};
    return 0;
  }
  rec_fill_position(program, entry, n, position);
  position->in_line = 1;
  if (!rec_is_continuation(entry)) return 1;
  int nesting = 0;
  for (uint32_t at = n - 1; at >= 1; --at) {
    const uint8_t* e = rec_stmt_entry(program, at);
    if (e == nullptr) break;
    if (rec_is_control(e)) continue;
    uint16_t kind = rec_entry_kind(e);
    if (kind == 1003) {
      ++nesting;
      continue;
    }
    if (kind < 300 || (kind >= 400 && !counts_in_line(kind))) continue;
    if (kind == 450 || kind == 478 || kind == 476 || kind == 1010) {
      if (--nesting < 0) break;
      continue;
    }
    if (nesting != 0) continue;
    if (rec_entry_line(e) != position->line) break;
    ++position->in_line;
  }
  return 1;
}

int rec_locate_statement(stmt_pos* position) {
  auto* program = static_cast<prg_node*>(position->program);
  if (program == nullptr) svc_abort(17070);
  if (entry_number(program, program->stmt_end_ref) <= entry_number(program, program->stmt_ref) + 1) return 4;
  uint32_t n = position->stmt_no;
  if (n == 0) {
    n = program->level == 0 ? 1 : entry_number(program, program->stmt_ref);
    if (program->level == 0) position->line = 0;
  }
  const uint32_t kept_line = position->line, kept_file_line = position->file_line, kept_id = position->stmt_id;
  const int32_t kept_in_line = position->in_line;
  const uint16_t previous_kind = position->kind;
  prg_node* current = program;
  const uint8_t* entry = nullptr;
  for (;;) {
    entry = rec_stmt_entry(program, ++n);
    if (entry == nullptr) return 4;
    if (!rec_is_control(entry)) break;
    if (is_end_switch(entry)) {
      if (current->level == 0) return 4;
      current = current->parent;
    } else if (is_begin_switch(entry)) {
      prg_node* child = prg_find_id_in_tree(static_cast<int16_t>(get_u16(entry + 2)), current->first_child);
      if (child != nullptr) current = child;
    } else if (!is_marker(entry)) {
      return 4;  // a table boundary
    }
  }
  uint16_t kind = rec_entry_kind(entry);
  if (rec_is_continuation(entry) && previous_kind == 1003) {
    rec_get_statement(program, n, position);
    if (position->in_line > 0 && rec_is_verb_kind(position->kind) == 0) --position->in_line;
  } else if (!is_statement_kind(kind)) {
    rec_fill_position(program, entry, n, position);
    if (position->line != kept_line) position->column = 32767;
    position->line = kept_line;
    position->file_line = kept_file_line;
    position->stmt_id = kept_id;
    position->in_line = kept_in_line;
  } else {
    bool restart = previous_kind == 120 || previous_kind == 250 || rec_entry_file(entry) != position->file_no ||
                   rec_entry_line(entry) != position->line;
    int32_t in_line = restart ? 1 : kept_in_line + 1;
    rec_fill_position(program, entry, n, position);
    position->in_line = in_line;
  }
  return 0;
}

prg_node* rec_program_of_stmt(prg_node* root, uint32_t n) {
  if (root->level != 0) svc_abort(17999);
  int count = 0;
  for (uint32_t at = n; at >= 1; --at) {
    const uint8_t* e = rec_stmt_entry(root, at);
    if (e == nullptr) return nullptr;
    if (!is_switch(e)) continue;
    if (is_end_switch(e)) {
      ++count;
    } else if (count != 0) {
      --count;
    } else {
      int16_t id = static_cast<int16_t>(get_u16(e + 2));
      if (prg_node* node = prg_find_by_number(id, root)) return node;
      return root->id == id ? root : nullptr;
    }
  }
  return nullptr;
}

int rec_stmt_in_program(prg_node* program, uint32_t n) {
  uint32_t first = entry_number(program, program->stmt_ref), last = entry_number(program, program->stmt_end_ref);
  if (n < first || n > last) return 0;
  for (prg_node* child = program->first_child; child != nullptr; child = child->next) {
    if (n > entry_number(child, child->stmt_ref) && n < entry_number(child, child->stmt_end_ref)) return 0;
  }
  return 1;
}

uint16_t rec_reported_kind(uint16_t kind) {
  static constexpr uint16_t kTable[] = {
      301, 302, 303, 304, 384, 385, 402, 403, 476, 305, 306, 307, 308, 309, 310, 450, 471, 311, 312, 313,
      314, 491, 472, 451, 452, 430, 453, 473, 454, 474, 455, 456, 496, 431, 457, 432, 433, 434, 458, 435,
      459, 460, 461, 462, 463, 464, 465, 466, 467, 468, 469, 316, 317, 318, 408, 409, 319, 320, 396, 322,
      407, 397, 323, 324, 398, 325, 326, 394, 327, 328, 330, 331, 475, 332, 333, 478, 334, 335, 336, 412,
      438, 337, 338, 339, 340, 341, 342, 414, 415, 416, 417, 418, 419, 420, 421, 422, 344, 345, 410, 346,
      347, 348, 350, 470, 436, 395, 353, 354, 355, 356, 426, 427, 362, 363, 364, 365, 366, 367, 368, 369,
      370, 371, 372, 373, 390, 375, 376, 404, 381, 382, 377, 378, 405, 379, 380, 392, 383, 1009, 1010};
  static_assert(sizeof(kTable) / sizeof(kTable[0]) == 139);
  for (uint16_t k : kTable) {
    if (k != kind) continue;
    switch (kind) {
      case 303: return 302;
      case 340: return 339;
      case 356: return 355;
      case 366: return 365;
      case 370: return 369;
      case 427: return 426;
      case 376: return 0;
      default: return kind;
    }
  }
  return 0;
}

}  // namespace debugengine
