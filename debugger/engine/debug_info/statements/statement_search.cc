#include "debugger/engine/debug_info/statements/statement_search.h"

#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/debug_info/statements/statement_walks.h"

namespace debugengine {
namespace {

constexpr uint8_t kNoStopPoint = 0x04;  // stmt_pos::attr
constexpr uint16_t kMainEntryKinds[] = {5, 96, 78, 222, 475, 1011};
constexpr uint16_t kSecondaryEntryKinds[] = {2, 73, 316};
constexpr uint16_t kAnyEntryKinds[] = {7, 96, 78, 222, 475, 1011, 73, 316};

bool is_stop_point(const stmt_pos& position) {
  const stmt_pos* last = &position;
  while (last->route_next != nullptr) last = last->route_next;
  return (last->attr & kNoStopPoint) == 0;
}

// The number of the last ordinary entry before the program's end entry. A
// program whose end entry the reader did not find (a damaged unit) ends
// with the table: the search never starts past it.
uint32_t last_statement(prg_node* program) {
  uint32_t first = rec_entry_index(prg_root(program)->stmt_ref, program->stmt_ref);
  const uint32_t end = rec_entry_index(prg_root(program)->stmt_ref, program->stmt_end_ref);
  const uint32_t table_end = rec_last_entry(program) + 1;
  for (uint32_t n = (end < table_end ? end : table_end) - 1; n > first; --n) {
    const uint8_t* e = rec_stmt_entry(program, n);
    if (e != nullptr && !rec_is_control(e)) return n;
  }
  return 0;
}

prg_node* program_of(const stmt_pos& position) { return static_cast<prg_node*>(position.program); }

bool kind_listed(uint16_t kind, const uint16_t* kinds) {
  for (uint16_t i = 1; i <= kinds[0]; ++i)
    if (kinds[i] == kind) return true;
  return false;
}

}  // namespace

int rec_next_statement(prg_node* program, const stmt_pos* from, const stmt_pos* to, int mode, stmt_pos* found) {
  stmt_pos position{};
  if (from == nullptr) {
    position.program = program;
  } else {
    position = *from;
    position.request = 0;
    position.section_name = nullptr;
    position.paragraph_name = nullptr;
    position.route_next = nullptr;
  }
  const uint32_t limit = to != nullptr ? to->stmt_no : last_statement(program);
  if (to != nullptr && limit < position.stmt_no) svc_abort(17050);
  if (rec_locate_statement(&position) != 0) return 8;
  for (;;) {
    if (position.stmt_no > limit) return 8;
    if ((mode == kAnyProgram || position.program == program) && is_stop_point(position)) {
      *found = position;
      return position.stmt_no == limit ? 4 : 0;
    }
    if (rec_locate_statement(&position) != 0) return 8;
  }
}

int rec_first_statement(prg_node* program, stmt_pos* found) {
  prg_node* root = prg_root(program);
  stmt_pos position{};
  int result = rec_next_statement(root, nullptr, nullptr, kAnyProgram, &position);
  bool any = false;
  while (result == 0 || result == 4) {
    *found = position;
    any = true;
    if (result == 4) break;
    stmt_pos from = position;
    result = rec_next_statement(root, &from, nullptr, kAnyProgram, &position);
    if (result != 0 && result != 4 && result != 8) svc_abort(17040);
  }
  return any ? 1 : 0;
}

int rec_has_statements(prg_node* program, stmt_pos* first) {
  int result = rec_next_statement(prg_root(program), nullptr, nullptr, kAnyProgram, first);
  return result == 0 || result == 4 ? 1 : 0;
}

int rec_find_kind(prg_node* program, const stmt_pos* from, const uint16_t* kinds, stmt_pos* position) {
  if (from != nullptr) {
    *position = *from;
    position->route_next = nullptr;
    position->section_name = position->paragraph_name = nullptr;
  } else {
    position->program = program;
  }
  while (rec_locate_statement(position) == 0)
    if (kind_listed(position->kind, kinds)) return 0;
  return 8;
}

int rec_find_entry_point(prg_node* program, uint32_t n, const stmt_pos* from, stmt_pos* found) {
  if (n <= 1 && from == nullptr) {
    if (program->language == 1 && program->kind_flag) {
      stmt_pos first{};
      if (rec_has_statements(program, &first) == 0 || rec_within_program(program, &first) != 0) return 8;
      if (first.program == program) {
        *found = first;
        return 0;
      }
    }
    stmt_pos position{}, previous{};
    for (const stmt_pos* after = nullptr; rec_find_kind(program, after, kMainEntryKinds, &position) == 0;
         after = &previous) {
      if (program_of(position)->level < program->level) return 8;
      if (position.program == program) {
        *found = position;
        return 0;
      }
      previous = position;
    }
    return 8;
  }
  if (n == 1) return 8;
  // Each search goes on from the statement found, in that statement's
  // program: one found in a nested program is followed out through its end.
  const auto search = [&](const uint16_t* kinds, uint32_t skipped) {
    uint32_t wanted = n == 0 ? 1 : n - 1;
    stmt_pos position{}, previous{};
    for (const stmt_pos* after = from; rec_find_kind(program, after, kinds, &position) == 0; after = &previous) {
      if (program_of(position)->level < program->level) return 8;
      if (position.program == program && position.stmt_no != skipped && --wanted == 0) {
        *found = position;
        return 0;
      }
      previous = position;
    }
    return 8;
  };
  if (search(kSecondaryEntryKinds, 0) == 0) return 0;
  // A program whose secondary entries carry a main entry's kind: they are
  // the entry statements after the primary one.
  stmt_pos primary{};
  if (rec_find_entry_point(program, 1, nullptr, &primary) != 0) return 8;
  return search(kAnyEntryKinds, primary.stmt_no);
}

int rec_stmt_by_number(prg_node* program, uint32_t n, stmt_pos* found) {
  *found = {};
  if (rec_find_entry_point(program, n, nullptr, found) != 0) return 1;
  return rec_stmt_names(program, found->stmt_no, found) == 100 ? 100 : 0;
}

int rec_scope_kind_before(prg_node* program, int16_t section, uint32_t offset) {
  stmt_pos at{};
  if (rec_stmt_by_offset(program, section, offset, &at) != 0) return 0;
  const uint32_t found = at.stmt_no;
  svc_free_position(&at);
  stmt_pos start{};
  rec_get_statement(program, found, &start);
  for (uint32_t n = start.stmt_no; n >= 1; --n) {
    const uint8_t* e = rec_stmt_entry(program, n);
    if (e == nullptr) return 0;
    if (rec_is_control(e)) continue;
    stmt_pos position{};
    rec_get_statement(program, n, &position);
    if (position.program != start.program) return 0;
    uint16_t kind = position.kind;
    if (kind == 382) return 1;
    if (kind == 404 || kind == 405 || kind == 471 || kind == 475) return 0;
    if ((kind >= 376 && kind <= 381) || kind == 392) return 0;
  }
  return 0;
}

}  // namespace debugengine
