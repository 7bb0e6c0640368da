// The statement where execution goes on after the current one, read
// forward along the statement table with the walk state the caller keeps
// between calls.
#include <initializer_list>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/flow_steps/flow_steps.h"
#include "debugger/engine/debug_info/flow_steps/flow_table.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/debug_info/statements/record_lists.h"
#include "debugger/engine/debug_info/statements/statement_table.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoMemory = 100;
constexpr uint16_t kPerform = 345;
constexpr uint16_t kPopAll = 1008;
constexpr uint16_t kKeepsVerb = 1007;
constexpr uint32_t kNameHead = 8;
constexpr uint32_t kScopeRecord = 16;

bool one_of(uint16_t kind, std::initializer_list<uint16_t> kinds) {
  for (uint16_t k : kinds)
    if (k == kind) return true;
  return false;
}

bool sets_stop_ready(uint16_t kind) { return one_of(kind, {1005, 404, 381, 382, 377, 378, 405, 379, 380, 392, 473}); }

bool is_terminator_kind(uint16_t kind) { return rec_is_terminator(kind, 0) != 0; }

bool is_verb(uint16_t kind) {
  return one_of(kind, {301, 302, 303, 305, 308, 311, 313, 314, 438, 341, 346, 354, 364, 368, 369, 370, 375, 383});
}

// A conditional phrase that follows its verb, or an inline scope.
bool opens_scope(uint16_t kind, uint16_t verb) {
  if (one_of(kind, {318, 332, 353, 355, 356})) return true;
  if (one_of(kind, {420, 417})) return one_of(verb, {301, 305, 313, 314});
  if (one_of(kind, {422, 419})) return one_of(verb, {302, 303, 308, 341, 369, 370});
  if (kind == 421) return one_of(verb, {305, 368, 375});
  if (kind == 418) return one_of(verb, {368, 375});
  if (one_of(kind, {412, 416})) return one_of(verb, {311, 346, 354, 364, 383});
  if (one_of(kind, {402, 414})) return verb == 346;
  if (one_of(kind, {403, 415})) return verb == 383;
  return false;
}

// Closes the innermost pending scope: its reached flag goes into the
// stop-ready state and into the scope around it.
void pop(flow_walk_state* state) {
  pending_scope* closed = state->pending;
  state->pending = closed->next;
  if (closed->reached != 0) {
    state->stop_ready = 1;
    if (state->pending != nullptr) state->pending->reached = 1;
  }
  svc_free(closed);
}

// The scope record that starts at statement n, searched from the cursor
// onwards (the cursor moves to it): its last statement, or -1 when none.
int64_t scope_last_statement(prg_node* program, dbi_ref* cursor, uint32_t n) {
  dbi_ref ref = *cursor != 0 ? *cursor : program->sec13_ref;
  if (ref == 0) return -1;
  for (;;) {
    const uint8_t* record = rec_list_record(program, &ref, kScopeRecord);
    if (record == nullptr) return -1;
    if (get_u32(record + 4) == n) {
      *cursor = ref;
      return get_u32(record + 8);
    }
    ref += kScopeRecord;
  }
}

enum class step { go_on, end_here, end_after, fail };

// One statement at depth 0 (steps in the order the walk takes them).
step statement(prg_node* program, flow_walk_state* state, uint32_t n, const flow_view& entry, int* result) {
  bool end_after = false;
  if (state->stop_ready != 0 && entry.stop_point) {
    state->stop_ready = 0;
    end_after = true;
  }
  const uint16_t kind = entry.kind;
  if (sets_stop_ready(kind)) state->stop_ready = 1;
  if (opens_scope(kind, state->last_verb)) {
    auto* scope = static_cast<pending_scope*>(svc_alloc(sizeof(pending_scope), kSessionPool, 1, 0));
    if (scope == nullptr) {
      *result = kNoMemory;
      return step::fail;
    }
    scope->next = state->pending;
    state->pending = scope;
  }
  if (is_terminator_kind(kind) && rec_is_terminator(kind, state->last_verb) != 0) {
    if (state->pending != nullptr) pop(state);
    else state->stop_ready = 1;
  }
  if (kind == kPopAll) {
    if (state->pending == nullptr) state->stop_ready = 1;
    while (state->pending != nullptr) pop(state);
  }
  bool unbounded = one_of(kind, {363, 337, 327});
  if (kind == kPerform) {
    const int64_t last = scope_last_statement(program, &state->scope_cursor, n);
    if (last < 0 && rec_perform_in_nested(program, n) != 0) {
      *result = 2;
      return step::fail;
    }
    // A scope found only in another program of the unit is taken as a
    // procedure with an end.
    if (last == 0) unbounded = true;
    else if (state->stop_ready != 0 && entry.stop_point) return step::end_here;
  }
  if (unbounded) {
    if (entry.stop_point && state->pending != nullptr) state->pending->reached = 1;
    if (state->stop_ready == 0) state->stop_ready = 1;
    else if (entry.stop_point) return step::end_here;
  }
  if (is_verb(kind)) state->last_verb = kind;
  else if (kind != kKeepsVerb) state->last_verb = 0;
  return end_after ? step::end_after : step::go_on;
}

// From statement `from` on, the first stop point at depth 0 into *position.
int first_stop_point(prg_node* program, uint32_t from, stmt_pos* position) {
  return rec_flow_forward(program, from, [&](uint32_t n, const flow_view& entry) {
    if (!entry.stop_point) return -1;
    rec_get_statement(program, n, position);
    return 0;
  });
}

bool has_code(const stmt_pos* position) { return position->code_offset != 0 || position->code_section != 0; }

int next_paragraph(prg_node* program, flow_walk_state* state, stmt_pos* position) {
  if (program->sec4_ref == 0) return 1;
  dbi_ref ref = has_code(position) && state->name_cursor != 0 ? state->name_cursor : program->sec4_ref;
  for (;;) {
    const uint8_t* record = rec_list_record(program, &ref, kNameHead);
    if (record == nullptr) return 1;
    const uint32_t at = get_u32(record + 4);
    state->name_cursor = ref;
    if (at > position->stmt_no) return first_stop_point(program, at, position);
    ref += kNameHead + ((get_u16(record + 2) + 3u) & ~3u);
  }
}

}  // namespace

int rec_perform_in_nested(prg_node* program, uint32_t n) {
  prg_node* root = prg_root(program);
  for (prg_node* node = root; node != nullptr; node = prg_walk_next(root, node)) {
    dbi_ref cursor = 0;
    if (scope_last_statement(node, &cursor, n) >= 0) return 0;
  }
  return 2;
}

int rec_build_stmt_list(prg_node* program, uint16_t next_paragraph_flag, flow_walk_state* state,
                        stmt_pos* position) {
  if (next_paragraph_flag != 0) return next_paragraph(program, state, position);
  const uint32_t from = position->stmt_no != 0 ? position->stmt_no : rec_begin_number(program);
  int depth = 0;
  for (uint32_t n = from + 1;; ++n) {
    const flow_view entry = rec_flow_entry(program, n);
    switch (entry.what) {
      case flow_entry::own_end: return 1;
      case flow_entry::boundary:
      case flow_entry::own_begin: return 2;
      case flow_entry::nested_begin:
      case flow_entry::nested_end:
        depth += entry.what == flow_entry::nested_begin ? 1 : -1;
        state->last_verb = 0;
        state->stop_ready = 0;
        continue;
      case flow_entry::marker: continue;
      case flow_entry::statement: break;
    }
    if (depth != 0) continue;
    int result = 0;
    switch (statement(program, state, n, entry, &result)) {
      case step::go_on: continue;
      case step::fail: return result;
      case step::end_here:
      case step::end_after: rec_get_statement(program, n, position); return 0;
    }
  }
}

void rec_free_pending(flow_walk_state* state) {
  while (state->pending != nullptr) {
    pending_scope* next = state->pending->next;
    svc_free(state->pending);
    state->pending = next;
  }
}

}  // namespace debugengine
