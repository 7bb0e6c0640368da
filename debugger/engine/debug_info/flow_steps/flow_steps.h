// Where execution stops next for the temporary points of flow traces, data
// traces, data checks and the run target: the first statement of the scope
// that holds a stop, and the statement where execution goes on after the
// current one, with conditional phrases, scope terminators and performed
// procedures taken into account.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

// A scope opened by a conditional phrase or an inline verb and not yet
// closed; `reached` when a performed procedure inside it was reached.
struct pending_scope {
  pending_scope* next;  // the next outer scope
  uint8_t reached;
};

// What the caller keeps between calls of rec_build_stmt_list.
struct flow_walk_state {
  dbi_ref name_cursor;      // in the program's paragraph and section names
  dbi_ref scope_cursor;     // in its scope list; 0 at the start
  pending_scope* pending;   // innermost first (pool 3)
  uint16_t last_verb;
  uint16_t stop_ready;      // 0 or 1
};

// 0 for a kind that is no scope terminator and for a terminator that closes
// `last_verb`; 1 for any other terminator and for 456, 457, 462, 464.
int rec_is_terminator(uint16_t kind, uint16_t last_verb);

// 0 when a scope record whose first statement is `n` is in the scope list
// of any program of the unit, 2 when none is.
int rec_perform_in_nested(prg_node* program, uint32_t n);

// The statement where execution goes on after *position (with
// `next_paragraph`, the first stop point of the next paragraph or section)
// into *position: 0; 1 the program ends first; 2 a table boundary or a
// PERFORM of a statement without a scope record; 100 no memory.
int rec_build_stmt_list(prg_node* program, uint16_t next_paragraph, flow_walk_state* state, stmt_pos* position);

// The first statement of the scope that holds the stop `stop` (modes a and
// b as the planner gives them) into *position, and in *reference the name
// record of its paragraph or section (0 at a control entry, -1 at kind
// 473): 0; 1 none; 2 a table boundary; 100.
int rec_walk_scopes(prg_node* program, uint16_t mode_a, uint16_t mode_b, const stmt_pos* stop, stmt_pos* position,
                    int64_t* reference);

// Frees the pending scopes of a walk state.
void rec_free_pending(flow_walk_state* state);

}  // namespace debugengine
